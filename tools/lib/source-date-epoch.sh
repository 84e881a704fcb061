#!/usr/bin/env bash
# Sourced by the scripts that build files for users, after setup.sh.
#
#   use_commit_time
# exports SOURCE_DATE_EPOCH, the one time that goes into those files (package
# and zip entries): as given, or else the time of the commit checked out in
# $ROOT. The same commit then gives the same bytes wherever and whenever it is
# built. Without either it fails, since files stamped with the clock could
# never be built again to compare.

use_commit_time() {
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        if ! [[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]]; then
            echo "SOURCE_DATE_EPOCH must be seconds since 1970-01-01 UTC, not '$SOURCE_DATE_EPOCH'" >&2
            return 1
        fi
    elif [ "$(git -C "$ROOT" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$ROOT" && pwd -P)" ]; then
        SOURCE_DATE_EPOCH="$(git -C "$ROOT" log -1 --format=%ct)"
        if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ]; then
            echo "Note: the tracked files differ from commit $(git -C "$ROOT" rev-parse --short HEAD)," \
                "whose time the files carry" >&2
        fi
    else
        echo "$ROOT is no git checkout, so the files have no commit time to carry: give it as" \
            "SOURCE_DATE_EPOCH (git log -1 --format=%ct in a checkout of the commit)" >&2
        return 1
    fi
    export SOURCE_DATE_EPOCH
}

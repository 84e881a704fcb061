#!/usr/bin/env bash
# Sourced by the scripts that build files for users, after setup.sh.
#
#   use_commit_time
# exports SOURCE_DATE_EPOCH, the one time that goes into those files (package
# and zip entries): as given, or else the time of the commit checked out in
# $ROOT, read with git (installed here when it is missing), whose tracked
# files must be unchanged. The same commit then gives the same bytes wherever
# and whenever it is built. Without either
# it fails, since files stamped with the clock could never be built again to
# compare; the message names what is missing and what to do.

use_commit_time() {
    local how="give the commit's time as SOURCE_DATE_EPOCH=<seconds> bash tools/$(basename "$0")
(git log -1 --format=%ct <commit> in a checkout prints it)"
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        if ! [[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]]; then
            echo "SOURCE_DATE_EPOCH must be seconds since 1970-01-01 UTC, not '$SOURCE_DATE_EPOCH'" >&2
            return 1
        fi
        export SOURCE_DATE_EPOCH
        return 0
    fi
    if [ ! -e "$ROOT/.git" ]; then
        echo "$ROOT is a copy of the sources without git history (it has no .git), so the" \
            "files have no commit time to carry: $how" >&2
        return 1
    fi
    if ! command -v git >/dev/null; then
        echo "git is not installed; it reads the commit's time in this checkout."
        install_if_missing git
    fi
    local answer
    if ! answer="$(git -C "$ROOT" rev-parse --show-toplevel 2>&1)"; then
        echo "git cannot read the checkout in $ROOT: $answer" >&2
        return 1
    fi
    if ! answer="$(git -C "$ROOT" log -1 --format=%ct 2>&1)" || [ -z "$answer" ]; then
        echo "The checkout in $ROOT has no commit yet, so the files have no commit time" \
            "to carry: commit the sources first, or $how" >&2
        return 1
    fi
    # Files that carry a commit's time but hold other sources could never be
    # built again from that commit: a changed checkout is refused, and whoever
    # means to build it anyway names the time themselves.
    local changed
    changed="$(git -C "$ROOT" status --porcelain --untracked-files=no)"
    if [ -n "$changed" ]; then
        echo "The tracked files differ from commit $(git -C "$ROOT" rev-parse --short HEAD)," \
            "so files built from them could not be built again from that commit:" >&2
        echo "$changed" >&2
        echo "Commit the changes (or stash them) first; to build from these files anyway," \
            "$how" >&2
        return 1
    fi
    SOURCE_DATE_EPOCH="$answer"
    export SOURCE_DATE_EPOCH
}

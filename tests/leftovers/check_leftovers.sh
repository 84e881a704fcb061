#!/usr/bin/env bash
# The tests leave nothing in /tmp or /dev/shm. The build tree's tests (all but
# this one and the release check) run here, in a Wine session of this script's
# own, with a /tmp and a /dev/shm that nothing else on the machine writes to (a
# mount namespace of their own); every entry there afterwards that was not
# there before is named. The test command runs its Linux tests so, once: the
# run's record stays in BUILD_DIR/Testing/Temporary/LastTest-private-tmp.log.
#
#   check_leftovers.sh BUILD_DIR PROJECT_DIR WINDOWS_PROBE
set -euo pipefail
# step: the test command's progress lines, on its clock.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/setup.sh"

build="$1"
project="$2"
probe="$3"
# Every test but this one and the release check, which builds in folders of
# its own.
others='^(leftovers|release)$'
skip=77

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ -z "${LEFTOVERS_PRIVATE_TMP:-}" ]; then
    for folder in "$build" "$project"; do
        case "$(cd "$folder" && pwd -P)/" in
        /tmp/* | /dev/shm/*)
            echo "Skipped: $folder lies in /tmp or /dev/shm, which this test replaces with empty ones"
            exit "$skip"
            ;;
        esac
    done
    # In a chroot the root is no mount point whose propagation unshare could
    # make private; the mounts below then check their own.
    propagation=private
    unshare --mount --propagation private true 2>/dev/null || propagation=unchanged
    if ! unshare --mount --propagation "$propagation" true 2>/dev/null; then
        echo "Skipped: a /tmp of the test's own needs a mount namespace, which needs root"
        exit "$skip"
    fi
    LEFTOVERS_PRIVATE_TMP=1 exec unshare --mount --propagation "$propagation" bash "$0" "$@"
fi

# What the tests write goes where this test looks.
unset TMPDIR
for folder in /tmp /dev/shm; do
    mount -t tmpfs -o mode=1777 leftovers "$folder"
    # A mount that took a shared propagation from the one below it shows on
    # the rest of the machine too: taken down at once.
    if awk -v at="$folder" '$5 == at { last = $0 } END { exit last ~ / shared:/ ? 0 : 1 }' \
        /proc/self/mountinfo; then
        umount "$folder"
        echo "Skipped: a mount on $folder would be shared with the rest of the machine"
        exit "$skip"
    fi
done
# A booted Debian has this folder (tmpfiles.d/x11.conf) for every X server's
# socket; no X server removes it.
mkdir -m 1777 /tmp/.X11-unix

listing() {
    find /tmp /dev/shm -mindepth 1 | LC_ALL=C sort
}
before="$(listing)"

# The build tree's tests, in test projects of their own, so that this run's
# records do not overwrite those of the run it is part of: one for the tests
# of the Windows program under Wine, one for the others.
projects="$build/tests/leftovers/projects"
rm -rf "$projects"
for project_name in wine others; do
    mkdir -p "$projects/$project_name"
    echo "subdirs(\"$build\")" >"$projects/$project_name/CTestTestfile.cmake"
done

# Tests that the test command leaves out, it leaves out here too.
exclude=()
if [ -n "${TRACKVIEWER_TEST_EXCLUDE:-}" ]; then
    exclude=(-E "$TRACKVIEWER_TEST_EXCLUDE")
fi
# ctest's lines pass on; each tenth of the tests done is also said in a
# progress line.
say_progress() {
    local line done total said=-1
    while IFS= read -r line; do
        echo "$line"
        if [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test ]]; then
            done=${BASH_REMATCH[1]}
            total=${BASH_REMATCH[2]}
            if [ $((done * 10 / total)) -gt "$said" ]; then
                said=$((done * 10 / total))
                step "In an empty /tmp: $done of $total tests run"
            fi
        fi
    done
}
source "$project/tools/lib/wine-session.sh"
wine_tests=""
trap '[ -z "$wine_tests" ] || kill "$wine_tests" 2>/dev/null; end_wine_session' EXIT
step "In an empty /tmp: starting a Wine session"
start_wine_session "$probe"
# The Windows program's tests take turns in the one Wine session, beside the
# others. Now and then a Wine program ends at once or shows no window in time
# on a busy machine: a test of those that fails runs once more, as in the
# Windows tree, and only a failure that repeats counts. The others count at
# their first failure.
status=0
wine_status=0
ctest --test-dir "$projects/wine" -L '^windows-e2e$' "${exclude[@]}" --output-on-failure \
    --repeat until-pass:2 >"$projects/wine.log" 2>&1 &
wine_tests=$!
ctest --test-dir "$projects/others" -LE "$others|^windows-e2e\$" "${exclude[@]}" -j "$(nproc)" \
    --output-on-failure | say_progress || status=$?
wait "$wine_tests" || wine_status=$?
wine_tests=""
step "In an empty /tmp: the Windows program's tests under Wine"
cat "$projects/wine.log"
[ "$wine_status" -eq 0 ] || status=$wine_status
end_wine_session
mkdir -p "$build/Testing/Temporary"
cat "$projects"/{wine,others}/Testing/Temporary/LastTest.log \
    >"$build/Testing/Temporary/LastTest-private-tmp.log" 2>/dev/null || true
rm -rf "$projects"

left="$(comm -13 <(echo "$before") <(listing))"
if [ -n "$left" ]; then
    echo "These were left in /tmp and /dev/shm by the tests:" >&2
    echo "$left" >&2
    fail "the tests left files behind"
fi
[ "$status" -eq 0 ] || fail "the tests themselves failed (see above)"
echo "The tests and their Wine session left nothing in /tmp or /dev/shm."

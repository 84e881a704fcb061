#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Windows program
# cross-built with MinGW-w64 and tested under Wine, then the Linux program
# in the normal build, with the end-to-end tests of both programs, and once
# more with AddressSanitizer and UndefinedBehaviorSanitizer; then all of it
# again on Debian 13 (tools/check-debian13.sh). TRACKVIEWER_TEST_EXCLUDE, when
# set, is a regular expression of test names that every ctest here leaves out;
# TRACKVIEWER_LEAVE_OUT names whole parts to leave out (release, leftovers,
# sanitizer, debian13), as the Debian 13 check does inside its root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"
source "$ROOT/tools/lib/wine-session.sh"

install_test_packages

leaves_out() {
    [[ " ${TRACKVIEWER_LEAVE_OUT:-} " == *" $1 "* ]]
}

# The Debian 13 check's root is made and its packages installed while the
# Debian 12 part runs: on a first run that is minutes of downloading and
# unpacking, on later runs a few seconds. It starts after this machine's own
# installs, so that the two never wait for each other's apt.
debian13_preparation=""
debian13_log="$ROOT/build-debian13/build-preparation.log"
if ! leaves_out debian13; then
    rm -f "$debian13_log"
    # A process group of its own, so that a way out ends it with all it runs.
    setsid bash "$ROOT/tools/check-debian13.sh" --prepare "$debian13_log" </dev/null &
    debian13_preparation=$!
fi
end_debian13_preparation() {
    if [ -n "$debian13_preparation" ]; then
        kill -TERM -- "-$debian13_preparation" 2>/dev/null || true
        wait "$debian13_preparation" 2>/dev/null || true
        debian13_preparation=""
    fi
}
trap end_debian13_preparation EXIT
trap 'exit 130' INT TERM

exclude=()
if [ -n "${TRACKVIEWER_TEST_EXCLUDE:-}" ]; then
    exclude=(-E "$TRACKVIEWER_TEST_EXCLUDE")
fi

# ctest counts a skipped test but does not say why: each test's reason, from
# ctest's log of the run (a tree's Testing/Temporary/LastTest.log).
say_why_skipped() {
    local log="$1" reasons
    [ -f "$log" ] || return 0
    reasons="$(awk '
        /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name) }
        reason_next { if ($0 != "") reasons[name] = $0; reason_next = 0 }
        /: Skipped$/ { reason_next = 1 }
        /^Skipped: / { reasons[name] = substr($0, 10) }
        END { for (name in reasons) print "    " name ": " reasons[name] }
    ' "$log" | LC_ALL=C sort)"
    [ -z "$reasons" ] || printf 'Skipped, and why:\n%s\n' "$reasons"
}

jobs="$(nproc)"
windows="$ROOT/build-windows"
step "Building the Windows program and its tests in $windows (1-4 min the first time)"
build "$windows" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTRACKVIEWER_BENCHMARKS=OFF

# One Wine session for every Windows test, taken down on every way out.
trap 'end_wine_session; end_debian13_preparation' EXIT
step "Starting a private Wine session (15 s to 1 min)"
start_wine_session "$windows/tests/windows_probe.exe"
# Now and then (measured: about once in 3,000 starts on a busy machine) a
# Wine process ends at once with a failure code and no output at all; a test
# that fails so runs once more, and only a failure that repeats counts. The
# first failure stays in the output under the test's name.
step "Running the Windows tests under Wine (30 s to 2 min)"
DISPLAY="$WINE_DISPLAY" ctest --test-dir "$windows" --output-on-failure -j "$jobs" "${exclude[@]}" \
    --repeat until-pass:2
say_why_skipped "$windows/Testing/Temporary/LastTest.log"

linux="$ROOT/build"
step "Building the Linux program, its tests and benchmarks in $linux (1-10 min the first time)"
build "$linux" -DTRACKVIEWER_WINDOWS_PROGRAM="$windows/wegpunkte.exe" \
    -DTRACKVIEWER_WINDOWS_PROBE="$windows/tests/windows_probe.exe"
# ctest says nothing while one test runs: these run verbosely with only their
# own step lines and ctest's verdict in view. Their whole output stays in
# build/Testing/LABEL.log and is shown when they fail.
run_alone() {
    local label="$1" log="$linux/Testing/$1.log" status=0
    mkdir -p "$linux/Testing"
    ctest --test-dir "$linux" -V -L "^$label\$" 2>&1 | tee "$log" |
        sed -nu -E -e 's/^[0-9]+: (==> .*)$/    \1/p' -e '/^[0-9]+% tests passed/p' \
            -e '/^ *[0-9]+\/[0-9]+ Test +#/p' ||
        status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log"
        return "$status"
    fi
    grep '^[0-9]*: Skipped: ' "$log" || true
}
# The Linux tests run once, where they can in a /tmp and /dev/shm of their own
# (the leftovers check), which must be empty again when they end.
linux_tests_alone=1
if ! leaves_out leftovers; then
    step "Running the Linux tests, the end-to-end tests of both programs and the package's" \
        "in an empty /tmp of their own, and looking for what they leave there (1-10 min)"
    run_alone leftovers
    if ! grep -Eq 'Test +#[0-9]+: leftovers\.tmp .*Skipped' "$linux/Testing/leftovers.log"; then
        linux_tests_alone=""
        say_why_skipped "$linux/Testing/Temporary/LastTest-private-tmp.log"
    fi
fi
if [ -n "$linux_tests_alone" ]; then
    step "Running the Linux tests, the end-to-end tests of both programs and the package's" \
        "(1-8 min)"
    ctest --test-dir "$linux" --output-on-failure -j "$jobs" -LE '^(release|leftovers)$' \
        "${exclude[@]}"
    say_why_skipped "$linux/Testing/Temporary/LastTest.log"
fi
if ! leaves_out release; then
    step "Building the release twice and comparing (1-10 min)"
    run_alone release
fi
end_wine_session

sanitize="$ROOT/build-sanitize"
if ! leaves_out sanitizer; then
    step "Building with AddressSanitizer and UndefinedBehaviorSanitizer in $sanitize" \
        "(1-15 min the first time)"
    build "$sanitize" -DTRACKVIEWER_SANITIZE=ON -DTRACKVIEWER_BENCHMARKS=OFF \
        -DTRACKVIEWER_PACKAGE_TESTS=OFF
    step "Running the tests of the sanitizer build (1-5 min)"
    ctest --test-dir "$sanitize" --output-on-failure -j "$jobs" "${exclude[@]}"
    say_why_skipped "$sanitize/Testing/Temporary/LastTest.log"
fi

if ! leaves_out debian13; then
    if [ -n "$debian13_preparation" ]; then
        if kill -0 "$debian13_preparation" 2>/dev/null; then
            step "Debian 13: waiting for its root and packages, made in the background"
        fi
        prepared=0
        wait "$debian13_preparation" || prepared=$?
        debian13_preparation=""
        # The check does again what failed, in view. (Without a log it did not
        # start: not root, and the check says why.)
        if [ "$prepared" -ne 0 ] && [ -f "$debian13_log" ]; then
            echo "Making the Debian 13 root in the background failed (status $prepared); its" \
                "output is in $debian13_log. The check tries once more:"
            tail -n 5 "$debian13_log"
        fi
    fi
    bash "$ROOT/tools/check-debian13.sh"
fi

# Tests that a tree leaves out say so while it is configured; said once
# more here, where they cannot scroll away unseen.
left_out="$(grep -H 'left out' "$windows/configure.log" "$linux/configure.log" \
    "$sanitize/configure.log" 2>/dev/null || true)"
if [ -n "${TRACKVIEWER_LEAVE_OUT:-}" ]; then
    echo "Left out in this run as asked (TRACKVIEWER_LEAVE_OUT): $TRACKVIEWER_LEAVE_OUT"
fi
if [ -n "$left_out" ]; then
    echo "Left out in this run (see each tree's configure.log):"
    sed "s|^$ROOT/||; s|/configure.log:-- |: |" <<<"$left_out"
fi

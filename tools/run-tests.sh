#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Windows program
# cross-built with MinGW-w64 and tested under Wine, then the Linux program
# in the normal build, with the end-to-end tests of both programs, and once
# more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"
source "$ROOT/tools/lib/wine-session.sh"

install_missing_packages "${WINDOWS_PACKAGES[@]}" "${SCREEN_READER_PACKAGES[@]}" \
    "${CHECKOUT_PACKAGES[@]}"

jobs="$(nproc)"
windows="$ROOT/build-windows"
step "Building the Windows program and its tests in $windows (about 1 min the first time)"
build "$windows" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTRACKVIEWER_BENCHMARKS=OFF

# One Wine session for every Windows test, taken down on every way out.
trap end_wine_session EXIT
trap 'exit 130' INT TERM
step "Starting a private Wine session (about 15 s)"
start_wine_session "$windows/tests/windows_probe.exe"
# Now and then (measured: about once in 3,000 starts on a busy machine) a
# Wine process ends at once with a failure code and no output at all; a test
# that fails so runs once more, and only a failure that repeats counts. The
# first failure stays in the output under the test's name.
step "Running the Windows tests under Wine (about 30 s)"
DISPLAY="$WINE_DISPLAY" ctest --test-dir "$windows" --output-on-failure -j "$jobs" \
    --repeat until-pass:2

linux="$ROOT/build"
step "Building the Linux program, its tests and benchmarks in $linux (about 1-2 min the first time)"
build "$linux" -DTRACKVIEWER_WINDOWS_PROGRAM="$windows/wegpunkte.exe" \
    -DTRACKVIEWER_WINDOWS_PROBE="$windows/tests/windows_probe.exe"
# The long tests run on their own, each named before it starts: ctest says
# nothing while a test runs.
step "Running the Linux tests, the end-to-end tests of both programs and the package's" \
    "(about 1 min)"
ctest --test-dir "$linux" --output-on-failure -j "$jobs" -LE '^(release|leftovers)$'
step "Building the release twice and comparing (20 s to 3 min)"
ctest --test-dir "$linux" --output-on-failure -L '^release$'
step "Running the end-to-end and Wine tests again in a /tmp of their own and looking for" \
    "what they leave there (about 1 min)"
ctest --test-dir "$linux" --output-on-failure -L '^leftovers$'
end_wine_session

sanitize="$ROOT/build-sanitize"
step "Building with AddressSanitizer and UndefinedBehaviorSanitizer in $sanitize" \
    "(about 1-2 min the first time)"
build "$sanitize" -DTRACKVIEWER_SANITIZE=ON -DTRACKVIEWER_BENCHMARKS=OFF \
    -DTRACKVIEWER_PACKAGE_TESTS=OFF
step "Running the tests of the sanitizer build (about 10 s)"
ctest --test-dir "$sanitize" --output-on-failure -j "$jobs"

# Tests that a tree leaves out say so while it is configured; said once
# more here, where they cannot scroll away unseen.
left_out="$(grep -H 'left out' "$windows/configure.log" "$linux/configure.log" \
    "$sanitize/configure.log" || true)"
if [ -n "$left_out" ]; then
    echo "Left out in this run (see each tree's configure.log):"
    sed "s|^$ROOT/||; s|/configure.log:-- |: |" <<<"$left_out"
fi

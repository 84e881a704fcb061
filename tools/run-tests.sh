#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Windows program
# cross-built with MinGW-w64 and tested under Wine, then the Linux program
# in the normal build, with the end-to-end tests of both programs, and once
# more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"
source "$ROOT/tools/lib/wine-session.sh"

install_missing_packages "${WINDOWS_PACKAGES[@]}"

jobs="$(nproc)"
windows="$ROOT/build-windows"
build "$windows" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTRACKVIEWER_BENCHMARKS=OFF

# One Wine session for every Windows test, taken down on every way out.
trap end_wine_session EXIT
trap 'exit 130' INT TERM
start_wine_session "$windows/tests/windows_probe.exe"
# Now and then (measured: about once in 3,000 starts on a busy machine) a
# Wine process ends at once with a failure code and no output at all; a test
# that fails so runs once more, named here, and only a failure that repeats
# counts.
if ! DISPLAY="$WINE_DISPLAY" ctest --test-dir "$windows" --output-on-failure -j "$jobs"; then
    echo "Windows unit tests that failed, run once more:"
    sed 's/^[0-9]*:/  /' "$windows/Testing/Temporary/LastTestsFailed.log"
    DISPLAY="$WINE_DISPLAY" ctest --test-dir "$windows" --output-on-failure --rerun-failed
fi

build "$ROOT/build" -DTRACKVIEWER_WINDOWS_PROGRAM="$windows/wegpunkte.exe" \
    -DTRACKVIEWER_WINDOWS_PROBE="$windows/tests/windows_probe.exe"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"
end_wine_session

build "$ROOT/build-sanitize" -DTRACKVIEWER_SANITIZE=ON -DTRACKVIEWER_BENCHMARKS=OFF \
    -DTRACKVIEWER_PACKAGE_TESTS=OFF
ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program in Release with
# MinGW-w64, and writes wegpunkte.exe and a zip of it with the example table
# and a short text on how to start it. The last line of output is the zip's
# absolute path. Like tools/release.sh, it gives the same bytes for the same
# commit anywhere (see tools/lib/source-date-epoch.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"
source "$ROOT/tools/lib/source-date-epoch.sh"

use_commit_time
install_missing_packages "${WINDOWS_BUILD_PACKAGES[@]}"
step "Cross-building the Windows program in Release (1-2 min)"
build "$ROOT/build-windows-release" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTRACKVIEWER_TESTS=OFF -DTRACKVIEWER_BENCHMARKS=OFF \
    -DTRACKVIEWER_REPRODUCIBLE=ON

out="$ROOT/out/windows"
rm -rf "$out"
mkdir -p "$out/wegpunkte"
program="$out/wegpunkte/wegpunkte.exe"
cp "$ROOT/build-windows-release/wegpunkte.exe" "$program"
cp "$ROOT/examples/Tabelle-Wegpunkte.txt" "$out/wegpunkte/"
# Windows' editors read UTF-8 by its byte order mark and want CR LF line ends.
{
    printf '\xef\xbb\xbf'
    sed 's/$/\r/' "$ROOT/packaging/windows/LIESMICH.txt"
} >"$out/wegpunkte/LIESMICH.txt"

# The zip keeps each entry's mode, time and place: the modes without the
# umask, the commit's time in UTC (zip stores local times), the entries in a
# sorted list rather than the file system's order, and no extra fields (-X).
chmod -R u=rwX,go=rX "$out/wegpunkte"
find "$out/wegpunkte" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
zip_file="$out/wegpunkte-windows.zip"
(cd "$out" && find wegpunkte | LC_ALL=C sort | TZ=UTC0 zip -q -X -@ "$zip_file")
echo "Windows program: $program"
echo "Zip with the example table and how to start it:"
echo "$zip_file"

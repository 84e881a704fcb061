#!/usr/bin/env bash
# Installs what is missing, builds the viewer in Release and writes the files
# for users into dist/: the Debian package and the Windows zip. Prints each
# written file with its size.
#
# The files depend on the sources alone: built from the same commit in another
# folder or on another machine, they come out the same to the bit. Their one
# time is the commit's (SOURCE_DATE_EPOCH, which a copy without git history
# must be given).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"
source "$ROOT/tools/lib/source-date-epoch.sh"

use_commit_time

# The set-up's packages include what cpack's DEB generator runs: `file` to find
# the programs among the staged files, dpkg-shlibdeps (dpkg-dev) for their
# library dependencies.
install_missing_packages

DIST="$ROOT/dist"
BUILD_DIR="$ROOT/build-release"

report() {
    echo "Written: $1 ($(stat -c %s "$1") bytes)"
}

debian_package() {
    step "Building the Linux program in Release and packing it (1-2 min)"
    build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTRACKVIEWER_TESTS=OFF \
        -DTRACKVIEWER_BENCHMARKS=OFF -DTRACKVIEWER_REPRODUCIBLE=ON
    # cpack stages the package in its own directory; only the .deb goes to dist/.
    local staging="$BUILD_DIR/release-package"
    rm -rf "$staging"
    cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$staging" >/dev/null
    local package
    for package in "$staging"/*.deb; do
        cp "$package" "$DIST/"
        report "$DIST/$(basename "$package")"
    done
    # Its dependencies carry the names and versions of the release it is built
    # on: Debian 13's are newer, and 12's have names that 13 provides too.
    local release
    release="$(. /etc/os-release && echo "${VERSION_ID:-}")"
    if [ "$release" = 12 ]; then
        echo "It installs on Debian 12 and 13."
    else
        echo "It installs on Debian $release; one built on Debian 12 installs on 12 and 13."
    fi
}

# Writes each line of its input to the file descriptor given and prints the
# last one.
last_line_passing_on() {
    local line last=""
    while IFS= read -r line; do
        echo "$line" >&"$1"
        last="$line"
    done
    echo "$last"
}

# The Windows zip: tools/build-windows.sh builds it and prints its path as its
# last line of output; the lines before stay in view as its progress.
windows_zip() {
    local zip
    exec 3>&1
    zip="$(bash "$ROOT/tools/build-windows.sh" | last_line_passing_on 3)"
    exec 3>&-
    cp "$zip" "$DIST/"
    report "$DIST/$(basename "$zip")"
}

mkdir -p "$DIST"
debian_package
windows_zip

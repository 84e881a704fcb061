#!/usr/bin/env bash
# Sourced by the run, test and release scripts on Debian 12:
#   install_missing_packages [MORE_PACKAGES...]  installs what is not there yet
#                                                (the Windows parts add WINDOWS_PACKAGES)
#   build DIR [CMAKE_ARGUMENTS...]               configures and builds into DIR
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

PACKAGES=(
    cmake ninja-build g++ clang-format qt6-base-dev libxcb1-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libx11-dev libxtst-dev libxdamage-dev openbox weston qt6-wayland
    libatspi2.0-dev at-spi2-core dbus-daemon pkg-config
    dpkg-dev file lintian man-db groff-base mandoc
)

# The Windows program: the MinGW-w64 cross compiler (posix threads), Wine with
# its own fonts to run it and its tests, the X client libraries that Wine loads
# at run time (a bare image lacks some), and zip for the download.
WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix wine64 wine fonts-wine
    libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxext6
    libfreetype6 libfontconfig1
    zip
)

install_missing_packages() {
    local missing=()
    for package in "${PACKAGES[@]}" "$@"; do
        # While another install on the machine runs a package's triggers, the
        # package is triggers-pending or half-configured, its files in place.
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
            grep -Eqx "install ok (installed|triggers-pending|triggers-awaited|half-configured)" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    # Another install on the machine holds dpkg's lock for a while; wait for it.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
}

# build DIR [cmake arguments...]
build() {
    local dir="$1"
    shift
    # A build folder that came along when the tree was copied still names its
    # old place, which CMake refuses; it is built afresh.
    local cache="$dir/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -qxF -e "CMAKE_CACHEFILE_DIR:INTERNAL=$dir" \
        -e "CMAKE_CACHEFILE_DIR:INTERNAL=$(cd "$dir" && pwd -P)" "$cache"; then
        echo "$dir was built in another place; building it afresh" >&2
        rm -rf "$dir"
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

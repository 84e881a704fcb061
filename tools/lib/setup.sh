#!/usr/bin/env bash
# Sourced by the run, test and release scripts on Debian 12 and 13:
#   install_missing_packages [MORE_PACKAGES...]  installs what is not there yet
#                                                (the Windows parts add WINDOWS_PACKAGES,
#                                                the test command SCREEN_READER_PACKAGES
#                                                and DESKTOP_PACKAGES)
#   install_if_missing PACKAGE...                the same for these packages alone
#   install_test_packages                        what the test command needs
#   build DIR [CMAKE_ARGUMENTS...]               configures and builds into DIR
#   step TEXT                                    says what the command does next
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# cage 0.1.4 (Debian 12) ends at start when it finds no Xwayland to run, and
# neither it nor anything else here pulls that in without apt's recommendations.
PACKAGES=(
    cmake ninja-build g++ clang-format qt6-base-dev libxcb1-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libx11-dev libxtst-dev libxdamage-dev openbox weston qt6-wayland
    cage sway i3-wm xfwm4
    wtype grim xwayland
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
# What the cross-build alone needs (tools/build-windows.sh): no Wine.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-x86-64-posix zip)

# A screen reader for the end-to-end tests: Orca, speaking through
# speech-dispatcher and espeak-ng (60 packages, 27 MB to download, 133 MB on
# disk; apt's recommendations, such as braille and sound icons, are not used).
SCREEN_READER_PACKAGES=(orca speech-dispatcher speech-dispatcher-espeak-ng)

# GNOME's and KDE Plasma's window managers and compositors for the desktop
# tests: on Debian 12, 171 packages (92 MB to download, 373 MB on disk),
# installed in 4 min 40 s on a busy 8-core machine (load 10 to 34). kwin's
# title bars come from Plasma's own theme, which kwin's packages leave out
# (6 more packages on Debian 12, 0.9 MB to download, 4.3 MB on disk).
DESKTOP_PACKAGES=(mutter kwin-wayland kwin-x11 kwin-style-breeze)

# In a git checkout the release test copies the sources as `git archive` does;
# a copy of the sources without .git does without git.
CHECKOUT_PACKAGES=()
if [ -e "$ROOT/.git" ]; then
    CHECKOUT_PACKAGES=(git)
fi

install_test_packages() {
    install_missing_packages "${WINDOWS_PACKAGES[@]}" "${SCREEN_READER_PACKAGES[@]}" \
        "${DESKTOP_PACKAGES[@]}" "${CHECKOUT_PACKAGES[@]}"
}

# A line that says what comes next, for every step that can take a while,
# after the minutes and seconds that the command has run so far. The clock is
# the outermost command's: the scripts it starts (the release inside the
# tests, the test command inside the Debian 13 root) go on counting from it.
# STEP_LABEL, when set, names where the step runs.
if ! [[ ${STEP_CLOCK_START:-} =~ ^[0-9]+$ ]]; then
    STEP_CLOCK_START="$(date +%s)"
fi
export STEP_CLOCK_START
step() {
    local seconds=$(($(date +%s) - STEP_CLOCK_START))
    printf '==> [%d:%02d] %s%s\n' $((seconds / 60)) $((seconds % 60)) "${STEP_LABEL:-}" "$*"
}

install_missing_packages() {
    install_if_missing "${PACKAGES[@]}" "$@"
}

install_if_missing() {
    local missing=() package
    for package in "$@"; do
        # While another install on the machine runs a package's triggers, the
        # package is triggers-pending, its files in place and configured. One
        # that is unpacked or half-configured (an install cut short) is not
        # ready: it counts as missing, and dpkg finishes it below.
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
            grep -Eqx "install ok (installed|triggers-pending|triggers-awaited)" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing: ${missing[*]}. Installing them needs root:" \
                "run the command as root, or as a user who may use sudo." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    local named="${#missing[@]} packages"
    [ ${#missing[@]} -eq 1 ] && named="1 package"
    step "Installing $named and what they need with apt-get" \
        "(on a fresh Debian 12 up to 600, on 13 up to 700 packages, 1-15 min): ${missing[*]}"
    finish_cut_short_installs "${sudo[@]}"
    "${sudo[@]}" apt-get update -qq
    # Another install on the machine holds dpkg's lock for a while; wait for it.
    # apt's own progress (APT::Status-Fd) comes as one line per tenth of the
    # download and of the installation; apt's errors and the size of the work
    # pass through, the rest of its talk is left out.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=600 -o APT::Status-Fd=1 "${missing[@]}" 2>&1 | show_apt_progress
}

# An install cut short leaves packages unpacked or half-configured, and
# apt-get refuses to install more until dpkg has finished them. While another
# install holds dpkg's lock, they may be that install's own: it waits.
finish_cut_short_installs() {
    [ -z "$(dpkg --audit 2>/dev/null)" ] && return 0
    local output
    for _ in $(seq 120); do
        output="$("$@" env DEBIAN_FRONTEND=noninteractive dpkg --configure -a 2>&1)" && return 0
        if ! grep -q 'lock' <<<"$output"; then
            echo "$output" >&2
            return 1
        fi
        sleep 5
    done
    echo "dpkg's lock stayed taken for 10 minutes: $output" >&2
    return 1
}

# Reads apt-get's output with its status lines: the progress, one line per
# tenth of each phase, the lines that size the work, and every error.
show_apt_progress() {
    local line kind item percent text tenth downloaded=-1 installed=-1
    while IFS= read -r line; do
        case "$line" in
        dlstatus:* | pmstatus:*)
            IFS=: read -r kind item percent text <<<"$line"
            percent=${percent%%.*}
            [[ $percent =~ ^[0-9]+$ ]] || continue
            tenth=$((percent / 10 * 10))
            if [ "$kind" = dlstatus ] && [ "$tenth" -gt "$downloaded" ]; then
                downloaded=$tenth
                echo "    downloading: $tenth% ($text)"
            elif [ "$kind" = pmstatus ] && [ "$tenth" -gt "$installed" ]; then
                installed=$tenth
                echo "    installing: $tenth% ($text)"
            fi
            ;;
        pmerror:* | E:* | W:* | dpkg:* | *" newly installed"* | "Need to get"* | \
            "After this operation"*)
            echo "    $line"
            ;;
        esac
    done
}

# build DIR [cmake arguments...]
# CMake's configure output stays in view and in DIR/configure.log, where the
# test command finds the parts that were left out.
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
    mkdir -p "$dir"
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" 2>&1 | tee "$dir/configure.log"
    cmake --build "$dir" -j "$(nproc)"
}

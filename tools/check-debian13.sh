#!/usr/bin/env bash
# Runs the test command once more on Debian 13 ("trixie"), with its compilers,
# Qt, Wine and weston: inside a Debian 13 root made with debootstrap (minbase,
# from Debian's mirror). The root holds Debian's packages alone and is kept
# for the machine in /var/cache/wegpunkte/ (TRACKVIEWER_DEBIAN13_CACHE), so
# that every copy of the project, a fresh clone included, makes it once. The
# sources go in as a download has them (the working tree without .git and
# build folders), into build-debian13/ beside the other build folders, where
# their build folders stay for the next run; the root sees them in its
# /root/wegpunkte. The root's packages come from the project's own lists
# (tools/lib/setup.sh, as on a fresh machine), and tools/run-tests.sh runs
# there as root with a bare environment (tests that TRACKVIEWER_TEST_EXCLUDE
# names are left out there too). On Debian 13 itself the test command
# already is that check, and this says so and does nothing.
#
#   check-debian13.sh [--prepare LOG]
# With --prepare it only makes the root and installs the test command's
# packages there, with its output in LOG after its first line: the test
# command has that done in the background while its Debian 12 part runs.
#
# The root's /proc, /sys, /dev, /dev/pts, /dev/shm, /run and /tmp are mounted
# in a mount namespace of this command's own, so the rest of the machine never
# sees them, and taken down on every way out; what the tests start in the root
# is ended with them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

prepare_only=""
if [ "${1:-}" = --prepare ]; then
    prepare_only=1
    prepare_log="$2"
fi

# What these say, the check itself says again at its end.
if [ "$(. /etc/os-release && echo "${VERSION_ID:-}")" = 13 ]; then
    [ -n "$prepare_only" ] ||
        echo "This machine runs Debian 13: the test command's own run is the Debian 13 check."
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    [ -n "$prepare_only" ] ||
        echo "The Debian 13 check builds a Debian root and mounts into it, which needs root:" \
            "run the command as root (sudo bash tools/run-tests.sh)." >&2
    exit 1
fi

store="${TRACKVIEWER_DEBIAN13_CACHE:-/var/cache/wegpunkte}"
root="$store/debian13-root"
copy="$ROOT/build-debian13"
inside="/root/wegpunkte"

if [ -z "${DEBIAN13_NAMESPACE:-}" ]; then
    if [ -n "$prepare_only" ]; then
        step "Debian 13: making its root and installing its packages in the background" \
            "(their output in ${prepare_log#"$ROOT"/})"
        mkdir -p "$(dirname "$prepare_log")"
        exec >"$prepare_log" 2>&1
    fi
    install_if_missing debootstrap
    mkdir -p "$store"
    # One check at a time per root: a second copy of the project testing at
    # the same time would share the root's /tmp and packages, and the end of
    # one check ends what runs in the root. The lock stays with this script
    # (the namespace below is this process still); what runs in the root is
    # started without it, so that a program left running there cannot hold
    # up every later check.
    exec 9>"$store/.lock"
    # Who holds the lock is named while this waits, so that a check left
    # running (a terminal closed on it) can be found and ended.
    lock_holder() {
        # /proc/locks names the process that took a lock, which may have
        # ended since; a file's holders are those whose open file shows it.
        local inode found pid
        inode="$(stat -c %i "$store/.lock")"
        found="$(grep -lsE "^lock:.*:[0-9a-f]+:$inode " /proc/[0-9]*/fdinfo/* | head -n 1)"
        pid="${found#/proc/}"
        pid="${pid%%/*}"
        if [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ]; then
            echo "process $pid, $(tr '\0' ' ' <"/proc/$pid/cmdline" | cut -c 1-120)"
        else
            echo "a process not seen from here"
        fi
    }
    if ! flock -n 9; then
        step "Debian 13: another check uses $root ($(lock_holder)); waiting for it to end"
        while ! flock -w 300 9; do
            step "Debian 13: still waiting for $(lock_holder)"
        done
    fi
    DEBIAN13_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

# From here on in a mount namespace of its own: debootstrap's own mounts of
# the root's /proc and /sys too, so that one cut short leaves none behind.
if [ ! -e "$root/.complete" ]; then
    step "Debian 13: making its root in $root with debootstrap (1-3 min, 90 MB to download)"
    rm -rf "$root" "$root.new"
    mkdir -p "$store"
    if ! debootstrap --variant=minbase trixie "$root.new" http://deb.debian.org/debian \
        >"$store/debootstrap.log" 2>&1; then
        tail -n 20 "$store/debootstrap.log" >&2
        echo "debootstrap failed; its whole output is in $store/debootstrap.log" >&2
        exit 1
    fi
    # Services that packages would start go unstarted: nothing runs an init
    # in the root, and the tests start what they need themselves.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    touch "$root.new/.complete"
    mv "$root.new" "$root"
fi

end_root() {
    # What the tests left running in the root goes first, then the mounts.
    # The root is known by its inode, not its path: seen from inside another
    # chroot, a root outside it reads as its full path, which may be the same
    # (two chroots on one machine, each running this check).
    local link pid
    for link in /proc/[0-9]*/root; do
        if [ "$link" -ef "$root" ]; then
            pid="${link#/proc/}"
            kill -KILL "${pid%/root}" 2>/dev/null || true
        fi
    done
    if mountpoint -q "$root"; then
        umount -R "$root" 2>/dev/null || umount -R -l "$root" || true
    fi
}
trap end_root EXIT
trap 'exit 130' INT TERM

# The root a mount point of its own, so that the tests' own mount namespaces
# (the leftovers test) can make it private.
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount -t tmpfs -o mode=755,nosuid,nodev run "$root/run"
# Each check's /tmp starts empty and goes with it, as on a machine started
# anew: what a test cut short (or a compiler ended) left there stays no longer.
mount -t tmpfs -o mode=1777 tmp "$root/tmp"

# The mirror as this machine reaches it: its name server and apt's settings
# for fetching (a proxy, a snapshot's dates).
cp /etc/resolv.conf "$root/etc/resolv.conf"
apt-config dump | grep '^Acquire::' >"$root/etc/apt/apt.conf.d/50host-acquire" || true

# The sources as a download has them; the build folders of the copy stay for
# the next run, which then builds only what changed (the files keep their
# times).
step "Debian 13: copying the sources into $copy"
mkdir -p "$copy" "$root$inside"
mount --bind "$copy" "$root$inside"
find "$copy" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
if [ -e "$ROOT/.git" ] && command -v git >/dev/null; then
    (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done | tar --null -T - -cf -) | tar -xf - -C "$copy"
    commit_time="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || true)"
else
    tar -C "$ROOT" --exclude='./build*' --exclude=./out --exclude=./dist --exclude=./.git \
        -cf - . | tar -xf - -C "$copy"
    commit_time=""
fi
# The release files carry the commit's time: the copy has no .git to read it.
commit_time="${SOURCE_DATE_EPOCH:-$commit_time}"

environment=(
    HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    STEP_CLOCK_START="$STEP_CLOCK_START" STEP_LABEL="Debian 13: "
    # What depends not on the release but on the sources alone, the release
    # files' bytes and what the tests leave behind, is checked on this machine.
    TRACKVIEWER_LEAVE_OUT="release leftovers"
    TRACKVIEWER_TEST_EXCLUDE="${TRACKVIEWER_TEST_EXCLUDE:-}"
)
[ -n "$commit_time" ] && environment+=(SOURCE_DATE_EPOCH="$commit_time")

# In the background and waited for, so that a signal ends the wait at once and
# the trap takes down what runs in the root.
in_root() {
    local status=0
    chroot "$root" /usr/bin/env -i "${environment[@]}" bash -c "cd $inside && $1" \
        </dev/null 9>&- &
    wait $! || status=$?
    return "$status"
}

if [ -n "$prepare_only" ]; then
    step "Debian 13: installing the test command's packages in the root"
    # apt's copies of the packages are of no more use once they are in.
    in_root 'source tools/lib/setup.sh && install_test_packages && apt-get clean'
    exit 0
fi

step "Debian 13: the test command in the root, as root with a bare environment"
status=0
in_root 'bash tools/run-tests.sh' || status=$?
if [ "$status" -ne 0 ]; then
    echo "The test command failed on Debian 13 (status $status); its build folders are in" \
        "$copy" >&2
    exit "$status"
fi
# The package built here on Debian 12 is the one for both releases: on 13,
# apt resolves its libqt6core6 to libqt6core6t64, which provides that name.
package=("$ROOT"/build/tests/package/scratch/*.deb)
if [ -f "${package[0]}" ]; then
    step "Debian 13: installing the package built on Debian 12 and starting its program"
    cp "${package[0]}" "$root/tmp/package-from-debian12.deb"
    status=0
    in_root '
        set -e
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -q -o DPkg::Lock::Timeout=600 /tmp/package-from-debian12.deb \
            >/tmp/package-from-debian12.log 2>&1 || { cat /tmp/package-from-debian12.log; exit 1; }
        # Still running after 3 s on Qt'"'"'s offscreen platform: it found its
        # libraries and read the example track.
        cd /usr/share/doc/wegpunkte/examples
        started=0
        QT_QPA_PLATFORM=offscreen timeout 3 wegpunkte || started=$?
        apt-get purge -y -q wegpunkte >/dev/null
        [ "$started" -eq 124 ] || { echo "wegpunkte ended at once with status $started"; exit 1; }
    ' || status=$?
    rm -f "$root/tmp/package-from-debian12.deb" "$root/tmp/package-from-debian12.log"
    if [ "$status" -ne 0 ]; then
        echo "The package built on Debian 12 does not install or start on Debian 13" >&2
        exit "$status"
    fi
    echo "The package built on Debian 12 installs on Debian 13, and its program starts."
fi

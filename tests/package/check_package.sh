#!/usr/bin/env bash
# The Debian package as a user gets it, checked with Debian's own tools.
#
#   check_package.sh build SCRATCH CPACK_CONFIG   pack into SCRATCH and extract to SCRATCH/root
#   check_package.sh depends SCRATCH              the computed Depends names the Qt libraries
#   check_package.sh contents SCRATCH EXPECTED    exactly these files, modes and owners
#   check_package.sh lintian SCRATCH              lintian reports no error
#   check_package.sh manual SCRATCH               the installed manual page renders without warnings
set -euo pipefail

mode="$1"
scratch="$2"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The one package in the scratch directory.
package() {
    local packages=("$scratch"/*.deb)
    [ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] ||
        fail "expected one .deb in $scratch, found: ${packages[*]}"
    echo "${packages[0]}"
}

case "$mode" in
build)
    rm -rf "$scratch"
    mkdir -p "$scratch"
    cpack --config "$3" -G DEB -B "$scratch" </dev/null
    dpkg-deb -x "$(package)" "$scratch/root"
    ;;
depends)
    depends="$(dpkg-deb --field "$(package)" Depends)"
    echo "Depends: $depends"
    # dpkg-shlibdeps names the packages that hold the libraries the program
    # links, as this system names them (Debian 13 renamed some, libqt6core6
    # to libqt6core6t64): Qt's Widgets, Gui and Core, and the C library.
    architecture="$(dpkg --print-architecture)"
    for library in libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libc.so.6; do
        holder="$(dpkg-query -S "*/$library" 2>/dev/null |
            sed -n "s/:$architecture: .*//p" | head -n 1)"
        [ -n "$holder" ] || fail "no installed $architecture package holds $library"
        [[ ", $depends," == *", $holder "* || ", $depends," == *", $holder,"* ]] ||
            fail "Depends lacks $holder, which holds $library"
    done
    ;;
contents)
    # Mode, owner and path of every entry; sizes and dates change with each build.
    diff -u <(sort "$3") <(dpkg-deb --contents "$(package)" | awk '{print $1, $2, $6}' | sort) ||
        fail "the package holds other files than $3 (- expected, + packed)"
    ;;
lintian)
    command -v lintian >/dev/null ||
        fail "lintian is not installed; tools/lib/setup.sh installs it (apt-get install lintian)"
    # Errors fail the check, and so does lintian itself failing to read the
    # package; warnings and notes are shown for whoever reads the log.
    # lintian leaves files of its index of the programs (mldbm-elf-*) in
    # TMPDIR: it gets a folder of its own, removed with them.
    lintian_tmp="$(mktemp -d "$scratch/lintian-tmp-XXXXXX")"
    trap 'rm -rf "$lintian_tmp"' EXIT
    status=0
    report="$(TMPDIR="$lintian_tmp" lintian --fail-on error --display-info "$(package)" \
        </dev/null 2>&1)" || status=$?
    echo "$report"
    ! grep -q '^E:' <<<"$report" || fail "lintian reports errors"
    [ "$status" -eq 0 ] || fail "lintian ended with status $status"
    ;;
manual)
    page="$scratch/root/usr/share/man/man1/wegpunkte.1.gz"
    [ -f "$page" ] || fail "no manual page at $page"
    # groff's own warnings, the same page through man as a user reads it, and
    # mandoc's stricter reading of the macros.
    checks=(
        "zcat '$page' | groff -ww -z -man"
        "LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l '$page' >/dev/null"
        "mandoc -T lint '$page'"
    )
    for check in "${checks[@]}"; do
        warnings="$(bash -c "set -o pipefail; $check" 2>&1)" || fail "$check failed: $warnings"
        [ -z "$warnings" ] || fail "$check warns: $warnings"
    done
    ;;
*)
    fail "unknown check: $mode"
    ;;
esac

#!/usr/bin/env bash
# Packs a .deb that cpack wrote once more, so that the same files give the
# same package on any machine. cpack leaves two things to the machine: it
# counts each directory's size on disk into Installed-Size (4096 bytes on
# ext4, a few dozen on tmpfs), and it packs the staged directories with the
# modes the umask gave them. Here Installed-Size is counted from the files
# alone, as dpkg-gencontrol does (each file's size rounded up to KiB, 1 KiB for
# everything else), directories get 0755, and dpkg-deb packs the tree again:
# entries sorted by name and owned by root, every time SOURCE_DATE_EPOCH's
# when it is set. The control fields (Depends above all) and md5sums stay
# cpack's.
#
#   repack.sh PACKAGE
set -euo pipefail

package="$1"
work="$(mktemp -d "$(dirname "$package")/repack-XXXXXX")"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"

dpkg-deb --raw-extract "$package" "$tree"
find "$tree" -type d -exec chmod 0755 {} +

installed_size="$(find "$tree" -path "$tree/DEBIAN" -prune -o \
    \( -type f -o -type l \) -printf '%s\n' -o -printf 'other\n' |
    awk '$1 == "other" { kib += 1; next } { kib += int(($1 + 1023) / 1024) } END { print kib }')"
control="$tree/DEBIAN/control"
grep -q '^Installed-Size:' "$control" || {
    echo "no Installed-Size in $package" >&2
    exit 1
}
sed -i "s/^Installed-Size:.*/Installed-Size: $installed_size/" "$control"
LC_ALL=C sort -k 2 -o "$tree/DEBIAN/md5sums" "$tree/DEBIAN/md5sums"

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
# gzip as cpack packs, which needs no decision about threads as xz would.
dpkg-deb --root-owner-group -Zgzip --build "$tree" "$work/package.deb" >/dev/null
mv "$work/package.deb" "$package"

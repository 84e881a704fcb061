#!/usr/bin/env bash
# The release files depend on the sources alone: not on git, the folder, the
# file system, the clock, the time zone or the umask of the build. The sources
# are taken as a download has them: in a git checkout, what `git archive` of
# the working tree gives (the tracked files and new ones not yet added, without
# .git); in a copy without .git, the files of that copy. From here on git is
# off the PATH. The sources are copied into a first folder and the release is
# built there; then that tree, build folders and all, is copied into a second
# folder, on another file system when /dev/shm is one, and built again there,
# later, with another umask and time zone but the same SOURCE_DATE_EPOCH.
# Every file in dist/ must come out with the same SHA-256, and none may hold
# either folder's path; the Windows program's header carries no time stamp.
# Last, a copy without SOURCE_DATE_EPOCH must refuse to build, saying why.
#
#   check_reproducible.sh SOURCE_DIR
set -euo pipefail

source_dir="$(cd "$1" && pwd)"
# step: the test command's progress lines, on its clock.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/setup.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The two builds' folders, the second on another file system, as another
# machine would have it, when /dev/shm is one; a third copy of the sources;
# and where the release files are unpacked to look inside.
work="$(mktemp -d "${TMPDIR:-/tmp}/release-check-XXXXXX")"
folders=("$work")
trap 'rm -rf "${folders[@]}"' EXIT
archive="$work/archive"
first="$work/first"
second="$work/second"
third="$work/third"
scratch="$work/scratch"
tools="$work/tools-without-git"
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(stat -f -c %T /dev/shm)" != "$(stat -f -c %T "$work")" ]; then
    folders+=("$(mktemp -d /dev/shm/release-check-XXXXXX)")
    second="${folders[1]}/second"
fi
mkdir "$archive" "$first" "$second" "$third" "$scratch" "$tools"

# The working tree of a checkout as `git archive` packs a commit: the index
# goes through a copy, so the checkout's own stays as it was.
archive_of_checkout() {
    command -v git >/dev/null ||
        fail "git is not installed, and $source_dir is a checkout: apt-get install git"
    local index="$work/index" tree
    cp "$(git -C "$source_dir" rev-parse --path-format=absolute --git-path index)" "$index" ||
        fail "git cannot read the checkout in $source_dir"
    GIT_INDEX_FILE="$index" git -C "$source_dir" add --all
    tree="$(GIT_INDEX_FILE="$index" git -C "$source_dir" write-tree)"
    git -C "$source_dir" archive --format=tar "$tree" | tar -x -C "$archive"
}

# copy_sources FROM TO: the files of a tree without git history, as a download
# unpacked and built has them: everything but .git and what the top-level
# .gitignore names. Its plain forms are read here (a name or glob, anchored by
# a leading /, a folder by a trailing /); any other fails.
copy_sources() {
    local from="$1" to="$2" pattern test prune=()
    if [ -f "$from/.gitignore" ]; then
        while IFS= read -r pattern || [ -n "$pattern" ]; do
            case "$pattern" in
            '' | '#'*) continue ;;
            '!'* | *'**'* | *'\'*) fail "read .gitignore's line '$pattern' here, in copy_sources" ;;
            esac
            test=()
            if [[ $pattern == */ ]]; then
                pattern="${pattern%/}"
                test=(-type d)
            fi
            if [[ $pattern == */* ]]; then
                test+=(-path "./${pattern#/}")
            else
                test+=(-name "$pattern")
            fi
            prune+=(-o \( "${test[@]}" \))
        done <"$from/.gitignore"
    fi
    (cd "$from" && find . \( -name .git "${prune[@]}" \) -prune -o \! -type d -print0 |
        xargs -0 -r cp -P --parents -t "$to")
    [ -f "$to/tools/release.sh" ] || fail "the copy of the sources in $to lacks tools/release.sh"
}

# PATH without git: a folder of links to every other program on it, each
# name to the first of that name, as the PATH would find it.
path_without_git() {
    local folder program on_path links=()
    local -A seen=()
    IFS=: read -r -a on_path <<<"$PATH"
    for folder in "${on_path[@]}"; do
        [ -d "$folder" ] || continue
        for program in "$folder"/*; do
            [ -e "$program" ] || continue
            case "${program##*/}" in git | git-*) continue ;; esac
            [ -z "${seen[${program##*/}]:-}" ] || continue
            seen[${program##*/}]=1
            links+=("$program")
        done
    done
    ln -s -t "$tools" "${links[@]}"
    echo "$tools"
}

# The commit's time when there is one, else SOURCE_DATE_EPOCH as given (a copy
# without history), else any fixed time.
if [ -e "$source_dir/.git" ]; then
    archive_of_checkout
    epoch="${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}"
    sources="$archive"
else
    epoch="${SOURCE_DATE_EPOCH:-1700000000}"
    sources="$source_dir"
fi
# A checkout whose tracked files differ from its commit is refused: its files
# would carry the commit's time without its sources.
if command -v git >/dev/null; then
    step "Release check: a changed checkout must refuse to build"
    changed="$work/changed"
    mkdir "$changed"
    copy_sources "$sources" "$changed"
    git -C "$changed" init -q
    git -C "$changed" add --all
    git -C "$changed" -c user.name=check -c user.email=check@localhost commit -q -m sources
    echo "// changed" >>"$changed/app/main.cpp"
    status=0
    output="$(cd "$changed" && env -u SOURCE_DATE_EPOCH bash tools/release.sh 2>&1)" || status=$?
    [ "$status" -ne 0 ] || fail "tools/release.sh built a checkout whose tracked files changed"
    grep -q "app/main.cpp" <<<"$output" && grep -q "SOURCE_DATE_EPOCH=" <<<"$output" ||
        fail "tools/release.sh refused a changed checkout without naming the file and" \
            "SOURCE_DATE_EPOCH: $output"
    [ ! -e "$changed/dist" ] || fail "tools/release.sh refused a changed checkout but wrote dist/"
    rm -rf "$changed"
fi

PATH="$(path_without_git)"
export PATH
! command -v git >/dev/null || fail "git is still on the PATH: $(command -v git)"

# release FOLDER UMASK TIME_ZONE: tools/release.sh in FOLDER with UMASK and
# TIME_ZONE, its output in FOLDER/release.log.
release() {
    (
        umask "$2"
        cd "$1"
        TZ="$3" SOURCE_DATE_EPOCH="$epoch" bash tools/release.sh >release.log 2>&1
    ) || {
        tail -n 40 "$1/release.log" >&2
        fail "tools/release.sh failed in $1"
    }
}

# A text that shows what a release file holds, member by member, for a diff
# of two that differ: archive headers, the package's fields and listing, each
# member's hash, and for a Windows program its header's time stamp and checksum.
describe() {
    local file="$1" unpacked member
    unpacked="$(mktemp -d "$scratch/describe-XXXXXX")"
    case "$file" in
    *.deb)
        ar tv "$file"
        dpkg-deb --info "$file"
        dpkg-deb --contents "$file"
        dpkg-deb --raw-extract "$file" "$unpacked/tree"
        ;;
    *.zip)
        zipinfo -l -T "$file"
        unzip -q "$file" -d "$unpacked/tree"
        ;;
    esac
    [ -d "$unpacked/tree" ] || return 0
    (cd "$unpacked/tree" && find . -type f | LC_ALL=C sort | xargs -r sha256sum)
    while IFS= read -r -d '' member; do
        echo "${member#"$unpacked/tree/"}:"
        x86_64-w64-mingw32-objdump -p "$member" | grep -E '^(Time/Date|CheckSum)'
    done < <(find "$unpacked/tree" -name '*.exe' -print0 | LC_ALL=C sort -z)
}

# Every release file and everything it unpacks to, searched for a folder path.
files_naming() {
    local dist="$1" unpacked file
    shift
    unpacked="$(mktemp -d "$scratch/unpacked-XXXXXX")"
    for file in "$dist"/*; do
        case "$file" in
        *.deb) dpkg-deb --raw-extract "$file" "$unpacked/$(basename "$file")" ;;
        *.zip) unzip -q "$file" -d "$unpacked/$(basename "$file")" ;;
        esac
    done
    local patterns=()
    for folder in "$@"; do patterns+=(-e "$folder"); done
    grep -r -a -l -F "${patterns[@]}" "$dist" "$unpacked" || true
}

# The Windows programs in a release's zip whose header carries a time stamp
# (the linker writes the link time, or SOURCE_DATE_EPOCH when it is set).
stamped_programs() {
    local unpacked program header stamp
    unpacked="$(mktemp -d "$scratch/programs-XXXXXX")"
    unzip -q "$1" -d "$unpacked"
    while IFS= read -r -d '' program; do
        header="$(od -An -t u4 -j 60 -N 4 "$program" | tr -d ' ')"
        stamp="$(od -An -t u4 -j $((header + 8)) -N 4 "$program" | tr -d ' ')"
        [ "$stamp" -eq 0 ] ||
            echo "${program#"$unpacked/"} ($(date -u -d "@$stamp" '+%Y-%m-%d %H:%M:%S UTC'))"
    done < <(find "$unpacked" -name '*.exe' -print0)
}

echo "Building the release from $sources without git: in $first ($(stat -f -c %T "$first"),"
echo "umask 022, UTC), then in a copy of that tree in $second ($(stat -f -c %T "$second"),"
echo "umask 077, UTC+13:45), both with SOURCE_DATE_EPOCH=$epoch"

step "Release check: the first build, in $first"
(umask 022 && copy_sources "$sources" "$first")
release "$first" 022 UTC0
# The whole tree, as someone moving it would copy it, but without the first
# build's release files, which the second must write itself.
step "Release check: the second build, in $second"
(umask 077 && cp -R "$first/." "$second/" && rm -rf "$second/dist")
release "$second" 077 XST-13:45
step "Release check: comparing the two builds' files"

names() { find "$1/dist" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort; }
diff -u <(names "$first") <(names "$second") ||
    fail "the two builds wrote different files into dist/"
[ -n "$(names "$first")" ] || fail "the release wrote nothing into dist/"

differing=()
while IFS= read -r name; do
    first_hash="$(sha256sum <"$first/dist/$name" | cut -d ' ' -f 1)"
    second_hash="$(sha256sum <"$second/dist/$name" | cut -d ' ' -f 1)"
    if [ "$first_hash" = "$second_hash" ]; then
        echo "$first_hash  $name"
    else
        echo "$name differs: $first_hash against $second_hash" >&2
        diff -u <(describe "$first/dist/$name") <(describe "$second/dist/$name") >&2 || true
        differing+=("$name")
    fi
done < <(names "$first")
failures=()
[ ${#differing[@]} -eq 0 ] || failures+=("the two builds differ in: ${differing[*]}")

naming="$(files_naming "$first/dist" "$first" "$second" "$tools"
    files_naming "$second/dist" "$first" "$second" "$tools")"
[ -z "$naming" ] || failures+=("these files name a build folder: $naming")

stamped="$(stamped_programs "$first/dist/wegpunkte-windows.zip")"
[ -z "$stamped" ] || failures+=("these programs carry a time stamp in their header: $stamped")

# Without history and without SOURCE_DATE_EPOCH the release has no time to
# take; it must say so, naming the cause and the remedy, rather than take the
# clock's.
step "Release check: a copy without history and without SOURCE_DATE_EPOCH must refuse"
copy_sources "$sources" "$third"
status=0
output="$(cd "$third" && env -u SOURCE_DATE_EPOCH bash tools/release.sh 2>&1)" || status=$?
if [ "$status" -eq 0 ]; then
    failures+=("tools/release.sh built without git history and without SOURCE_DATE_EPOCH")
elif ! grep -q "without git history" <<<"$output" || ! grep -q SOURCE_DATE_EPOCH= <<<"$output"; then
    failures+=("tools/release.sh failed without naming the missing history and SOURCE_DATE_EPOCH: $output")
fi

if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "Both builds, without git, gave the same files, none names a build folder,"
echo "the Windows program has no time stamp, and a copy without history and"
echo "without SOURCE_DATE_EPOCH refused to build."

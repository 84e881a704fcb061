#!/usr/bin/env bash
# Checks the program's include rules and names the file and line that breaks
# one:
# - only the backend folders (each folder of platform/: platform/qt,
#   platform/win32, ...) include toolkit or operating-system headers;
#   everything else includes the C++ standard library and the project's own
#   headers only;
# - the folders include downward only: app -> trackview -> waypoints ->
#   platform; waypoints never includes trackview or app, and the platform
#   layer includes nothing of the program;
# - the neutral platform core includes no backend, and no backend another.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

standard_headers=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv
cfloat charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
ctime cuchar cwchar cwctype deque exception execution expected filesystem format
forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
iterator latch limits list locale map memory memory_resource mutex new numbers numeric
optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector version "
standard_headers=${standard_headers//$'\n'/ }

# The layer of a folder: a file may include its own layer and those below.
layer_of() {
    case "$1" in
    app/*) echo 3 ;;
    trackview/*) echo 2 ;;
    waypoints/*) echo 1 ;;
    platform/*) echo 0 ;;
    *) echo -1 ;;
    esac
}

# The backend folder that a file lies in: any folder of platform/.
backend_of() {
    if [[ $1 =~ ^platform/([^/]+)/ ]]; then
        echo "${BASH_REMATCH[1]}"
    fi
}

failures=0
fail() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

while IFS= read -r file; do
    file_layer=$(layer_of "$file")
    file_backend=$(backend_of "$file")
    while IFS= read -r match; do
        line=${match%%:*}
        text=${match#*:}
        if [[ $text =~ \<([^>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [ -z "$file_backend" ] && [[ $standard_headers != *" $header "* ]]; then
                fail "$file:$line" "<$header> is not a standard C++ header; only the backend folders of platform/ include toolkit or system headers"
            fi
        elif [[ $text =~ \"([^\"]+)\" ]]; then
            header=${BASH_REMATCH[1]}
            header_layer=$(layer_of "$header")
            header_backend=$(backend_of "$header")
            if [ "$header_layer" -lt 0 ]; then
                fail "$file:$line" "\"$header\" lies outside the program's folders"
            elif [ "$header_layer" -gt "$file_layer" ]; then
                fail "$file:$line" "\"$header\" lies above ${file%%/*}/, which includes downward only"
            elif [ -n "$header_backend" ] && [ "$header_backend" != "$file_backend" ]; then
                fail "$file:$line" "\"$header\" belongs to the $header_backend backend; only that backend includes it"
            fi
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find app waypoints trackview platform -name '*.cpp' -o -name '*.h' | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) break the layering" >&2
    exit 1
fi
echo "the includes follow the layering"

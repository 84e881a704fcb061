#!/usr/bin/env bash
# Fails, naming file and line, where a C++ source differs from .clang-format.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t sources < <(find app waypoints trackview platform tests bench fuzz tools \
    -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run -Werror "${sources[@]}"
echo "${#sources[@]} files follow .clang-format"

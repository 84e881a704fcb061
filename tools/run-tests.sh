#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages

jobs="$(nproc)"
build "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"

build "$ROOT/build-sanitize" -DTRACKVIEWER_SANITIZE=ON -DTRACKVIEWER_BENCHMARKS=OFF \
    -DTRACKVIEWER_PACKAGE_TESTS=OFF
ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j "$jobs"

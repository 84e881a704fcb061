#!/usr/bin/env bash
# Installs what is missing, builds, and shows the viewer on the example track.
# Without a display it runs the viewer on a virtual one and saves a screenshot.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

install_missing_packages
step "Building the viewer in Release in $ROOT/build-viewer (1-2 min)"
build "$ROOT/build-viewer" -DCMAKE_BUILD_TYPE=Release -DTRACKVIEWER_TESTS=OFF \
    -DTRACKVIEWER_BENCHMARKS=OFF -DTRACKVIEWER_SCREENSHOT_TOOL=ON

# Qt switches a character set other than UTF-8 (a minimal system has only C's)
# to C.UTF-8 itself, and Qt 6.8 prints four lines about it on every start.
if [ -z "${LC_ALL:-}" ] && [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_CTYPE=C.UTF-8
fi

# The viewer reads its table from the working directory.
cd "$ROOT/examples"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$ROOT/build-viewer/wegpunkte"
fi

echo "No display found: running the viewer on a virtual X server and taking a screenshot."
runtime=""
XVFB_PID=""
viewer=""
cleanup() {
    [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "$runtime" ] && rm -rf "$runtime"
    return 0
}
trap cleanup EXIT

runtime="$(mktemp -d)"
chmod 700 "$runtime"
source "$ROOT/tools/lib/xvfb.sh"
start_xvfb
export XDG_RUNTIME_DIR="$runtime"
"$ROOT/build-viewer/wegpunkte" &
viewer=$!
screenshot="$ROOT/build-viewer/wegpunkte-screenshot.png"
"$ROOT/build-viewer/tools/screen-grab" "$screenshot"
echo "Screenshot saved: $screenshot"

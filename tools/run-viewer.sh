#!/usr/bin/env bash
# Installs what is missing, builds, and shows the viewer on the example track.
# Without a display it runs the viewer on a virtual one and saves a screenshot.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages
build "$ROOT/build-viewer" -DCMAKE_BUILD_TYPE=Release -DTRACKVIEWER_TESTS=OFF -DTRACKVIEWER_BENCHMARKS=OFF

# The viewer reads its table from the working directory.
cd "$ROOT/examples"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$ROOT/build-viewer/track-viewer"
fi

echo "No display found: running the viewer on a virtual X server and taking a screenshot."
runtime="$(mktemp -d)"
chmod 700 "$runtime"
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime"
"$ROOT/build-viewer/track-viewer" &
viewer=$!
trap 'kill $viewer $xvfb 2>/dev/null || true' EXIT
screenshot="$ROOT/build-viewer/track-viewer-screenshot.png"
"$ROOT/build-viewer/tools/screen-grab" "$screenshot"
echo "Screenshot saved: $screenshot"

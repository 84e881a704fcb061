#!/usr/bin/env bash
# Sourced by scripts that need a private X server. start_xvfb starts Xvfb on a
# display number of the server's own choosing (so servers of parallel runs
# never collide), waits until it accepts clients and exports DISPLAY;
# XVFB_PID is the server. Extra arguments go to Xvfb.

start_xvfb() {
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" \
        3>"$number_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do
        [ -s "$number_file" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    local number
    number=$(head -n 1 "$number_file")
    rm -f "$number_file"
    if [ -z "$number" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$number"
}

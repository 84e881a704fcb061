#!/bin/bash
# Start-up to the first picture, peak memory and idle processor time of the
# whole viewer process, measured from outside on a private Xvfb server: the
# viewer with a 1-line and with a 65,536-line table file, beside the bare Qt
# program that shows the same window (bench/bare_qt_window, the floor).
# Rounds are interleaved, each in a fresh random order; medians of the
# figures and of the paired ratios within a round.
#
#   bench/measure_startup.sh [--windows WINDOWS_BUILD] [BUILD_DIR] [ROUNDS] [IDLE_SECONDS]
#
# With STARTUP_WITH_ACCESSIBILITY_BUS=1 the session also has the launcher of
# the accessibility bus (at-spi2-core) with assistive technology off, as a
# desktop has it where no screen reader runs.
#
# With --windows the Windows program of WINDOWS_BUILD (a Windows tree built
# with benchmarks and tests) runs under Wine in a private session instead,
# beside bench/bare_win32_window.exe, the bare Win32 program with the same
# window and labels.
#
# Needs: xvfb, gawk or mawk, and the build's wegpunkte, bench/startup_probe
# (libx11-dev at build time), bench/bare_qt_window and bench/write_sample_table.
set -euo pipefail

windows=""
if [ "${1:-}" = --windows ]; then
    windows=$(realpath "$2")
    shift 2
fi
build=$(realpath "${1:-build}")
rounds=${2:-15}
idle=${3:-1}
probe=$build/bench/startup_probe
write_table=$build/bench/write_sample_table
if [ -n "$windows" ]; then
    viewer=(env LC_ALL=C.UTF-8 wine "$windows/wegpunkte.exe")
    bare=(env LC_ALL=C.UTF-8 wine "$windows/bench/bare_win32_window.exe")
    needed=("$windows/wegpunkte.exe" "$windows/bench/bare_win32_window.exe"
        "$windows/tests/windows_probe.exe")
else
    viewer=("$build/wegpunkte")
    bare=("$build/bench/bare_qt_window")
    needed=("${viewer[0]}" "${bare[0]}")
fi
for f in "${needed[@]}" "$probe" "$write_table" /usr/bin/Xvfb; do
    [ -e "$f" ] || { echo "missing $f (build the project first; apt-get install xvfb)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/wegpunkte-startup.XXXXXX)
XVFB_PID=
bus_pid=
launcher_pid=
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    [ -n "$windows" ] && end_wine_session
    rm -rf "$work"
}
trap cleanup EXIT

# The same lines as the loader benchmark: a closed track, "P12345,x,y".
mkdir -p "$work/lines-1" "$work/lines-65536" "$work/bare" "$work/runtime"
chmod 700 "$work/runtime"
"$write_table" 1 "$work/lines-1/Tabelle-Wegpunkte.txt"
"$write_table" 65536 "$work/lines-65536/Tabelle-Wegpunkte.txt"

source "$(dirname "${BASH_SOURCE[0]}")/../tools/lib/xvfb.sh"
if [ -n "$windows" ]; then
    # One private Wine session with its own Xvfb and desktop for every start.
    source "$(dirname "${BASH_SOURCE[0]}")/../tools/lib/wine-session.sh"
    start_wine_session "$windows/tests/windows_probe.exe"
    export DISPLAY=$WINE_DISPLAY
else
    start_xvfb
fi
export XDG_RUNTIME_DIR="$work/runtime"
# A desktop session has a session bus. Without one, Qt's D-Bus connection
# forks a child to launch a bus; the fork makes every page of the program
# copy-on-write, and the next writes to them pay a fault each.
if [ "${STARTUP_WITHOUT_SESSION_BUS:-}" != 1 ] && command -v dbus-daemon >/dev/null; then
    read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d ' ')
    export DBUS_SESSION_BUS_ADDRESS
    if [ "${STARTUP_WITH_ACCESSIBILITY_BUS:-}" = 1 ]; then
        launcher=
        for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
            [ -x "$candidate" ] && launcher=$candidate && break
        done
        [ -n "$launcher" ] || { echo "missing at-spi-bus-launcher (apt-get install at-spi2-core)" >&2; exit 2; }
        # Assistive technology stays off: the memory backend's setting is off,
        # and at-spi2-core 2.62's launcher refuses the --a11y option.
        GSETTINGS_BACKEND=memory "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
        launcher_pid=$!
        for _ in $(seq 50); do
            dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
            sleep 0.1
        done
    fi
fi

# Each kind: a name and its working directory; the program follows from the name.
kinds=("bare $work/bare" "1 $work/lines-1" "65536 $work/lines-65536")

: >"$work/results"
for round in $(seq "$rounds"); do
    for i in $(shuf -e 0 1 2); do
        read -r kind directory <<<"${kinds[$i]}"
        if [ "$kind" = bare ]; then program=("${bare[@]}"); else program=("${viewer[@]}"); fi
        out=$("$probe" "$directory" "$idle" "${program[@]}")
        ms=${out#first_picture_ms=}; ms=${ms%% *}
        ticks=${out#*idle_ticks=}; ticks=${ticks%% *}
        peak=${out#*peak_kib=}; peak=${peak%% *}
        faults=${out#*faults=}; faults=${faults%% *}
        echo "$round $kind $ms $peak $ticks $faults" >>"$work/results"
        echo "round $round, $kind: first picture ${ms} ms, peak ${peak} KiB, idle ${ticks} ticks in ${idle} s, ${faults} page faults" >&2
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_of() { awk -v k="$1" -v c="$2" '$2 == k { print $c }' "$work/results"; }
# The ratio a / b within each round.
paired() {
    awk -v a="$1" -v b="$2" -v c="$3" '$2 == a { x[$1] = $c } $2 == b { y[$1] = $c }
        END { for (r in x) if (r in y && y[r] > 0) print x[r] / y[r] }' "$work/results"
}
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%s .. %s", v[1], v[NR] }'; }

echo
for kind in bare 1 65536; do
    label=$([ "$kind" = bare ] && echo "bare window" || echo "viewer, $kind line(s)")
    printf '%-22s first picture %7.1f ms (median; %s), %5.0f page faults, peak %6.0f KiB, idle %d ticks over %d x %s s\n' \
        "$label" "$(column_of "$kind" 3 | median)" "$(column_of "$kind" 3 | spread)" \
        "$(column_of "$kind" 6 | median)" "$(column_of "$kind" 4 | median)" \
        "$(column_of "$kind" 5 | awk '{ s += $1 } END { print s }')" "$rounds" "$idle"
done
printf 'viewer 1 line / bare:          %.3fx (median of paired rounds; %s)\n' \
    "$(paired 1 bare 3 | median)" "$(paired 1 bare 3 | spread)"
printf 'viewer 65,536 / bare:          %.3fx (median of paired rounds)\n' "$(paired 65536 bare 3 | median)"
printf 'viewer 65,536 / 1 line:        %.3fx (median of paired rounds; %s)\n' \
    "$(paired 65536 1 3 | median)" "$(paired 65536 1 3 | spread)"
printf 'peak memory 65,536 - 1 line:   %.0f KiB (median of paired rounds)\n' \
    "$(awk '$2 == 1 { x[$1] = $4 } $2 == 65536 { y[$1] = $4 } END { for (r in x) if (r in y) print y[r] - x[r] }' "$work/results" | median)"

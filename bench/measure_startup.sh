#!/bin/bash
# Start-up to the first picture, peak memory and idle processor time of the
# whole viewer process, measured from outside on a private Xvfb server, with a
# 1-line and a 65,536-line table file; medians of several runs, interleaved.
#
#   bench/measure_startup.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
#
# Needs: xvfb, time (/usr/bin/time), gawk or mawk, and the build's wegpunkte,
# bench/startup_probe (libx11-dev at build time) and bench/write_sample_table.
set -euo pipefail

build=$(realpath "${1:-build}")
runs=${2:-9}
idle=${3:-5}
viewer=$build/wegpunkte
probe=$build/bench/startup_probe
write_table=$build/bench/write_sample_table
for f in "$viewer" "$probe" "$write_table" /usr/bin/time /usr/bin/Xvfb; do
    [ -x "$f" ] || { echo "missing $f (build the project first; apt-get install xvfb time)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/track-viewer-startup.XXXXXX)
XVFB_PID=
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The same lines as the loader benchmark: a closed track, "P12345,x,y".
mkdir -p "$work/lines-1" "$work/lines-65536" "$work/runtime"
chmod 700 "$work/runtime"
"$write_table" 1 "$work/lines-1/Tabelle-Wegpunkte.txt"
"$write_table" 65536 "$work/lines-65536/Tabelle-Wegpunkte.txt"

source "$(dirname "${BASH_SOURCE[0]}")/../tools/xvfb.sh"
start_xvfb
export XDG_RUNTIME_DIR="$work/runtime"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/results"
for run in $(seq "$runs"); do
    for table in 1 65536; do
        out=$("$probe" "$viewer" "$work/lines-$table" "$work/time.txt" "$idle")
        ms=${out#first_picture_ms=}; ms=${ms%% *}
        ticks=${out#*idle_ticks=}; ticks=${ticks%% *}
        rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
        echo "$table $ms $rss $ticks" >>"$work/results"
        echo "run $run, $table line(s): first picture ${ms} ms, peak RSS ${rss} KiB, idle ${ticks} ticks in ${idle} s" >&2
    done
done

for table in 1 65536; do
    ms=$(awk -v t=$table '$1 == t { print $2 }' "$work/results" | median)
    rss=$(awk -v t=$table '$1 == t { print $3 }' "$work/results" | median)
    ticks=$(awk -v t=$table '$1 == t { s += $4 } END { print s }' "$work/results")
    echo "$table $ms $rss $ticks" >>"$work/medians"
    printf '%6s lines: first picture %8.1f ms (median of %d), peak RSS %7d KiB (median), idle CPU %d ticks over %d x %s s\n' \
        "$table" "$ms" "$runs" "$rss" "$ticks" "$runs" "$idle"
done
awk 'NR == 1 { ms = $2; rss = $3 } NR == 2 {
    printf "65,536 lines add %.1f ms (%+.1f %%) to the first picture and %d KiB (%.2f MB) of peak memory\n",
        $2 - ms, ($2 - ms) / ms * 100, $3 - rss, ($3 - rss) / 1024 }' "$work/medians"

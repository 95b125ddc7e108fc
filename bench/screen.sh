#!/usr/bin/env bash
# The way from the canvas to the screen at 1, 2 and 3 device pixels a pixel: polmekia-screen-bench
# on an Xvfb of its own for each ratio, then each ratio's paint plus flush as a multiple of
# ratio 1's.
#   bench/screen.sh [BUILD_DIR] [Google Benchmark options]   (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/bench}" && pwd)
shift || true
program=$build/bench/polmekia-screen-bench
[ -x "$program" ] || { echo "missing $program: cmake --preset bench && cmake --build --preset bench" >&2; exit 2; }
source bench/xvfb.sh

work=$(mktemp -d)
xvfbPid=
cleanup() {
    [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for ratio in 1 2 3; do
    start_xvfb $((1280 * ratio)) $((1024 * ratio)) "$work/xvfb-$ratio.log"
    QT_SCALE_FACTOR=$ratio SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work \
        "$program" --benchmark_counters_tabular=true "$@" | tee "$work/ratio-$ratio.txt"
    kill "$xvfbPid"
    wait "$xvfbPid" 2>/dev/null || true
    xvfbPid=
done

# The median repetition's tick_us column, by the header's name.
tick_us() {
    awk '/tick_us/ {for (i = 1; i <= NF; i++) if ($i == "tick_us") column = i}
         /_median/ && column {value = $(column + 2); sub(/k$/, "e3", value); print value + 0; exit}' "$1"
}
one=$(tick_us "$work/ratio-1.txt")
for ratio in 1 2 3; do
    value=$(tick_us "$work/ratio-$ratio.txt")
    awk -v r="$ratio" -v v="$value" -v one="$one" \
        'BEGIN {printf "ratio %d: paint plus flush %.0f us, %.2f x ratio 1\n", r, v, v / one}'
done

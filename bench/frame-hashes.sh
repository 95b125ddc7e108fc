#!/usr/bin/env bash
# Prints the screen and a hash of the 1200 x 800 canvas after every tick of a fixed session
# (the rising title, the briefing, two whole games steered to and fro, the result screens), run
# headless on the virtual clock. Two builds draw the same frames when their outputs are equal:
#   bench/frame-hashes.sh BUILD_DIR > hashes.txt
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
replay=$build/bin/polmekia-replay
[ -x "$replay" ] || { echo "missing $replay" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -p "$build"/bin/*.bmp "$build"/bin/*.wav "$build"/bin/*.mid "$work"/

ticks() { for _ in $(seq "$1"); do printf 'wait 30\nstate\n'; done; }
# A game: the figure swings between two places every 25 ticks until the result shows.
game() {
    for round in $(seq 16); do
        printf 'move %d 249\n' $(( round % 2 == 0 ? 120 : 420 ))
        ticks 25
    done
}
{
    ticks 60
    printf 'move 200 330\n'
    ticks 60
    printf 'click 200 330\n'
    ticks 90
    printf 'move 200 400\n'
    ticks 10
    printf 'click 200 400\n'
    game
    printf 'move 430 430\n'
    ticks 30
    printf 'click 430 430\n'
    game
    ticks 30
} >"$work/session.txt"

cd "$work"
SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work "$replay" session.txt --canvas-hash |
    awk '/^screen=/ { hash = ""; for (i = 1; i <= NF; ++i) if ($i ~ /^canvasHash=/) hash = $i; print $1, hash }'

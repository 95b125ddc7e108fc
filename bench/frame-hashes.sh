#!/usr/bin/env bash
# Prints the screen and a hash of the 1200 x 800 canvas after every tick of the fixed session of
# frame-session.sh (the rising title, the briefing, two whole games steered to and fro, the
# result screens), run headless on the virtual clock. Two builds draw the same frames when their
# outputs are equal:
#   bench/frame-hashes.sh BUILD_DIR > hashes.txt
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
replay=$build/bin/polmekia-replay
[ -x "$replay" ] || { echo "missing $replay" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -p "$build"/bin/*.bmp "$build"/bin/*.wav "$build"/bin/*.mid "$work"/

"$(dirname "$0")"/frame-session.sh >"$work/session.txt"

cd "$work"
SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work "$replay" session.txt --canvas-hash |
    awk '/^screen=/ { hash = ""; for (i = 1; i <= NF; ++i) if ($i ~ /^canvasHash=/) hash = $i; print $1, hash }'

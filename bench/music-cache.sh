#!/usr/bin/env bash
# The whole tune played from the music cache against the live synthesis, byte for byte: the
# first run with an empty cache synthesises (and renders in the background), the second plays
# the rendering. With a second build, its live synthesis is compared too.
#   bench/music-cache.sh [BUILD_DIR] [OTHER_BUILD_DIR]     (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/bench}" && pwd)
render=$build/bench/polmekia-render-music
[ -x "$render" ] || { echo "missing $render: cmake --build --preset bench" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
seconds=100 # longer than the tune: the whole of it

play() { # BUILD OUT: plays bgm.mid through the sequencer into OUT, prints its figures
    "$1/bench/polmekia-render-music" "$1/bin/bgm.mid" "$seconds" "$2" | sed "s/^/$3 /"
}
play "$build" "$work/live.raw" live
for _ in $(seq 600); do
    ls "$XDG_CACHE_HOME"/polmekia/music-*.flac >/dev/null 2>&1 && break
    sleep 0.1
done
rendering=$(ls "$XDG_CACHE_HOME"/polmekia/music-*.flac)
echo "rendering_bytes $(stat -c %s "$rendering")"
play "$build" "$work/cached.raw" cached
cmp "$work/live.raw" "$work/cached.raw" && echo "cached_equals_live yes ($(stat -c %s "$work/live.raw") bytes)"
if [ -n "${2:-}" ]; then
    other=$(cd "$2" && pwd)
    XDG_CACHE_HOME=$work/other-cache play "$other" "$work/other.raw" other
    cmp "$work/live.raw" "$work/other.raw" && echo "other_build_equals_live yes"
fi

#!/usr/bin/env bash
# The sound layer's threads under ThreadSanitizer: the sound tests, then replays that end while
# the music plays, each of which must end with no report: REPLAYS with the music synthesised
# (no cache to play it from), then as many played from the cache.
#   scripts/test-threads.sh [REPLAYS]     (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
replays=${1:-20}
scripts/install-deps.sh test
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan

build=$(pwd)/build/tsan
suppressions=$(pwd)/scripts/tsan-suppressions.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -p "$build"/bin/*.bmp "$build"/bin/*.wav "$build"/bin/*.mid "$work"/
# Into play (the music opens and plays), a second of the game, and the script's end quits.
printf 'wait 30\nclick 200 536\nwait 30\nclick 200 400\nwait 1000\nstate\n' >"$work/music.replay"
cd "$work"
# Runs the replays; $1 says where the music comes from, $2 what the replay may say on stderr.
replays() {
    local round
    for round in $(seq "$replays"); do
        if ! TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$suppressions" \
            SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work \
            "$build/bin/polmekia-replay" music.replay --sound >"$work/out.txt" 2>"$work/errors.txt"; then
            echo "replay $round of $replays ($1) failed:" >&2
            cat "$work/errors.txt" >&2
            exit 1
        fi
        if ! grep -q 'music=[0-9]*,1' "$work/out.txt"; then
            echo "replay $round ($1): the music was not playing" >&2
            cat "$work/out.txt" >&2
            exit 1
        fi
        if grep -v -e "$2" "$work/errors.txt" | grep -q .; then
            echo "replay $round ($1) said:" >&2
            cat "$work/errors.txt" >&2
            exit 1
        fi
    done
    echo "$replays replays ($1) ended with the music playing, no report"
}
# A file where the cache would be: the music is synthesised, and says so.
touch "$work/no-cache"
XDG_CACHE_HOME=$work/no-cache/below replays "synthesised" "the music is synthesised live"
# The first run renders in the background; once the rendering is there, the rest play it.
export XDG_CACHE_HOME=$work/cache
replays=1 replays "rendering" "^$"
for _ in $(seq 1200); do
    ls "$XDG_CACHE_HOME"/polmekia/music-*.flac >/dev/null 2>&1 && break
    sleep 0.1
done
ls "$XDG_CACHE_HOME"/polmekia/music-*.flac >/dev/null || { echo "no rendering was made" >&2; exit 1; }
replays "from the cache" "^$"

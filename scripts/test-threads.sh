#!/usr/bin/env bash
# The sound layer's threads under ThreadSanitizer: the sound tests, then replays that end while
# the music plays, each of which must end with no report.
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
for round in $(seq "$replays"); do
    if ! TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$suppressions" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work \
        "$build/bin/polmekia-replay" music.replay --sound >"$work/out.txt" 2>"$work/errors.txt"; then
        echo "replay $round of $replays failed:" >&2
        cat "$work/errors.txt" >&2
        exit 1
    fi
    grep -q 'music=[0-9]*,1' "$work/out.txt" || { echo "replay $round: the music was not playing" >&2; cat "$work/out.txt" >&2; exit 1; }
    if [ -s "$work/errors.txt" ]; then
        echo "replay $round said:" >&2
        cat "$work/errors.txt" >&2
        exit 1
    fi
done
echo "$replays replays ended with the music playing, no report"

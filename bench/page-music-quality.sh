#!/usr/bin/env bash
# How the page's music sounds against the rendering it was encoded from: the web build's own MP3
# files, then each of LAME's variable bit rate settings from 0 to 6 with the build's other
# options, and for comparison Opus at three bit rates, with their size, bit rate and the
# noise-to-mask figures of bench/music_quality.py. The build takes the smallest setting whose
# disturbed frames stay under 1 % (FIDELITY.md).
#   bench/page-music-quality.sh [WEB_BUILD_DIR]     (default build/web, built by the web workflow)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench >/dev/null
build=$(cd "${1:-build/web}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() { # LABEL RENDERING ENCODED: one line of figures
    case $3 in
    *.mp3) mpg123 --quiet --wav "$work/decoded.wav" "$3" ;;
    *.opus) opusdec --quiet --rate 44100 "$3" "$work/decoded.wav" ;;
    esac
    local figures
    figures=$(bench/music_quality.py "$2" "$work/decoded.wav")
    local seconds
    seconds=$(sed -n 's/^seconds //p' <<<"$figures")
    local bytes
    bytes=$(stat -c %s "$3")
    echo "$1 bytes $bytes kbit_per_s $(awk "BEGIN { printf \"%.0f\", $bytes * 8 / $seconds / 1000 }")" \
        "$(grep -v '^seconds' <<<"$figures" | tr '\n' ' ')"
}

for encoded in "$build"/page/music/*.mp3; do
    song=$(basename "$encoded" .mp3)
    rendering=$build/music/$song.wav
    measure "$song built" "$rendering" "$encoded"
    for quality in 0 1 2 3 4 5 6; do
        lame --silent --noreplaygain -V "$quality" "$rendering" "$work/encoded.mp3"
        measure "$song -V$quality" "$rendering" "$work/encoded.mp3"
    done
    for rate in 96 128 160; do
        opusenc --quiet --bitrate "$rate" "$rendering" "$work/encoded.opus"
        measure "$song opus-$rate" "$rendering" "$work/encoded.opus"
    done
done

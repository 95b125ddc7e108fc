#!/usr/bin/env bash
# What the in-process benchmarks cannot show, measured on the desktop game in a real window
# under Xvfb: the main timer's period over 20 s, the start-up to the first painted frame, and
# the resident memory and CPU share while a game runs.
#   bench/measure.sh [BUILD_DIR]     (default build/bench; needs its polmekia and
#                                     bench/polmekia-timing-report, so the bench preset)
# QT_SCALE_FACTOR=2 (or 3) runs it at that many device pixels to a pixel, on a screen as much
# larger. The game's music cache is a folder of the run's own: with MUSIC_CACHE=warm (the
# default) the music is rendered into it first, as a second run of the game finds it; with
# MUSIC_CACHE=cold it is empty, as on the first run, which synthesises while it renders. Besides the game's CPU share it prints the X server's, and the resident memory by
# mapping at the end of play.
# A game is driven with xdotool: the title's button after 1.5 s, the briefing's start button
# 1.5 s later (again until the game is seen to start); then nobody steers, so the pieces fall
# until the explosion and the result.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/bench}" && pwd)
game=$build/bin/polmekia
report=$build/bench/polmekia-timing-report
for tool in "$game" "$report"; do
    if [ ! -x "$tool" ]; then
        echo "missing $tool: cmake --preset bench && cmake --build --preset bench" >&2
        exit 2
    fi
done
for command in Xvfb xdotool xwininfo import; do
    command -v "$command" >/dev/null || { echo "missing $command (scripts/install-deps.sh bench)" >&2; exit 2; }
done

scale=${QT_SCALE_FACTOR:-1}
musicCache=${MUSIC_CACHE:-warm}
timerSeconds=20
playSeconds=10

work=$(mktemp -d)
xvfbPid=
gamePid=
cleanup() {
    [ -n "$gamePid" ] && kill -KILL "$gamePid" 2>/dev/null || true
    [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The game reads its files from its own folder and writes score.dat there: a copy of it is ours.
# The copies keep their times, so the sprite cache treats them as the settled files they are.
cp -p "$build"/bin/*.bmp "$build"/bin/*.wav "$build"/bin/*.mid "$game" "$work"/

source bench/xvfb.sh
start_xvfb $((1280 * scale)) $((1024 * scale)) "$work/xvfb.log"

now_ns() { date +%s%N; }
log=$work/timing.log
cd "$work"
export XDG_CACHE_HOME=$work/cache
if [ "$musicCache" = warm ]; then
    # A build without the cache renders nothing; wait for it only where it does.
    render=$build/bench/polmekia-render-music
    SDL_AUDIODRIVER=dummy "$render" "$work/bgm.mid" 1 "$work/first.raw" >/dev/null
    for _ in $(seq 600); do
        ls "$XDG_CACHE_HOME"/polmekia/music-*.flac >/dev/null 2>&1 && break
        [ -d "$XDG_CACHE_HOME/polmekia" ] || break
        sleep 0.05
    done
fi
launched=$(now_ns)
# The dummy driver mixes the music and sounds as a sound card would, silently.
POLMEKIA_TIMING_LOG=$log SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work ./polmekia \
    >"$work/game.log" 2>&1 &
gamePid=$!

# Start-up seen from outside: from the launch until the first-paint line is written.
until grep -q '^first-paint' "$log" 2>/dev/null; do
    kill -0 "$gamePid" 2>/dev/null || { echo "the game ended early:" >&2; cat "$work/game.log" >&2; exit 1; }
    sleep 0.002
done
seenMs=$(( ($(now_ns) - launched) / 1000000 ))

# Where the client area is: the first black row of the title screen below the window's top,
# one pixel in from its left edge (no grid line passes there).
window=$(xdotool search --sync --onlyvisible --pid "$gamePid" | head -n 1)
windowX=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
windowY=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
sleep 0.5
import -window root -crop "1x$((200 * scale))+$((windowX + 1))+$windowY" "$work/column.txt"
clientTop=$(awk -F'[ :,]+' '/#000000/ {print $2; exit}' "$work/column.txt")
clientX=$windowX
clientY=$((windowY + ${clientTop:-0}))

click() {
    xdotool mousemove "$((clientX + $1 * scale))" "$((clientY + $2 * scale))" click 1
}
elapsed() { echo $(( ($(now_ns) - launched) / 1000000 )); }
sleep_until_ms() {
    local wait=$(( $1 - $(elapsed) ))
    [ "$wait" -gt 0 ] && sleep "$(awk -v ms="$wait" 'BEGIN {print ms / 1000}')"
    return 0
}

# The title's button, then the briefing's start button, which answers only once the
# briefing's animation has run out: both again until the pile's green top edge shows on the
# client area's last row.
inPlay() {
    import -window root -crop "1x1+$((clientX + 5 * scale))+$((clientY + 540 * scale))" -depth 8 \
        "$work/pixel.txt"
    grep -qi '#00FF00' "$work/pixel.txt"
}
sleep_until_ms 1500
click 265 330
sleep_until_ms 3000
click 265 390
for _ in $(seq 40); do
    sleep 0.3
    inPlay && break
    click 265 330
    sleep 0.3
    click 265 390
done
inPlay || { echo "the game did not start" >&2; exit 1; }
sleep 0.2

# While the game runs: the process's CPU time from /proc (clock ticks, which count threads that
# end meanwhile too), the resident set sampled twice a second.
ticksPerSecond=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Each thread's run time as "tid nanoseconds name", from schedstat: the clock ticks of stat are
# too coarse to tell two threads of a few per cent apart.
thread_times() {
    local task
    for task in /proc/"$gamePid"/task/*; do
        echo "${task##*/} $(awk '{print $1}' "$task/schedstat") $(cat "$task/comm")"
    done 2>/dev/null
}
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$gamePid/status"; }
cpuBefore=$(cpu_ticks "$gamePid")
xBefore=$(cpu_ticks "$xvfbPid")
thread_times >"$work/threads-before.txt"
playStarted=$(now_ns)
rssMax=0
while [ $(( ($(now_ns) - playStarted) / 1000000 )) -lt $((playSeconds * 1000)) ]; do
    rss=$(rss_kb)
    [ "$rss" -gt "$rssMax" ] && rssMax=$rss
    sleep 0.5
done
cpuAfter=$(cpu_ticks "$gamePid")
xAfter=$(cpu_ticks "$xvfbPid")
thread_times >"$work/threads-after.txt"
playMs=$(( ($(now_ns) - playStarted) / 1000000 ))
threads=$(awk '/^Threads/ {print $2}' "/proc/$gamePid/status")
# Resident kilobytes by what is mapped: files by name, [heap], [anon] for the rest.
awk '/^[0-9a-f]+-[0-9a-f]+ / {name = NF >= 6 ? $6 : "[anon]"} /^Rss:/ {rss[name] += $2}
     END {for (n in rss) if (rss[n] >= 256) printf "rss_kb %6d %s\n", rss[n], n}' \
    "/proc/$gamePid/smaps" | sort -k2 -n -r >"$work/mappings.txt"

# The timer's figures need 20 s from its first tick.
sleep_until_ms $(( (timerSeconds + 1) * 1000 ))
# SIGTERM ends the game; a game that does not go within 2 s is killed and said to be stuck.
kill -TERM "$gamePid"
for _ in $(seq 40); do
    kill -0 "$gamePid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$gamePid" 2>/dev/null; then
    echo "the game did not end on SIGTERM; killed" >&2
    kill -KILL "$gamePid"
fi
wait "$gamePid" 2>/dev/null || true
gamePid=

# The log stays for a closer look at single ticks.
cp "$log" "$build/measure-timing.log"
echo "timing log kept in $build/measure-timing.log"
echo "client area at screen ($clientX,$clientY) for a window at ($windowX,$windowY)"
"$report" "$log" "$timerSeconds"
echo "first_paint_seen_ms $seenMs"
percent() { awk -v ticks="$1" -v hz="$ticksPerSecond" -v ms="$playMs" \
    'BEGIN {printf "%.2f\n", 100 * ticks / hz / (ms / 1000)}'; }
echo "play_cpu_percent $(percent $((cpuAfter - cpuBefore)))"
echo "x_server_cpu_percent $(percent $((xAfter - xBefore)))"
echo "threads $threads"
# Threads that ran while the game played, by share (SDL's audio thread, SDLAudioP*, plays the
# music); threads that began meanwhile count from zero.
awk -v ms="$playMs" 'NR == FNR {before[$1] = $2; next}
     {name = $3; for (i = 4; i <= NF; ++i) name = name " " $i; ns = $2 - before[$1]}
     ns > 0 {printf "thread_cpu_percent %6.2f %s\n", 100 * ns / 1e6 / ms, name}' \
    "$work/threads-before.txt" "$work/threads-after.txt" | sort -k2 -n -r
awk -v kb="$rssMax" 'BEGIN {printf "play_rss_max_mb %.1f\n", kb / 1024}'
cat "$work/mappings.txt"

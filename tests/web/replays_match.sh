#!/usr/bin/env bash
# Runs the frame session (bench/frame-session.sh) and the journeys in journeys/ through the
# desktop's replay and the browser build's, each in a folder of its own holding the game's data
# files, and fails at the first difference: a line of their output (every state line with its
# canvas hash, and how the program ended; the process's own figures, its open descriptors and
# resident memory, left out), their exit codes, or a file one of them wrote (the shots, the
# score file). Paths are absolute.
#   tests/web/replays_match.sh DATA_DIR DESKTOP_REPLAY -- WEB_REPLAY_COMMAND...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=$1
desktop=$2
[ "$3" = "--" ] || { echo "usage: $0 DATA_DIR DESKTOP_REPLAY -- WEB_REPLAY_COMMAND..." >&2; exit 2; }
shift 3
web=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
"$here/../../bench/frame-session.sh" >"$work/scripts/session.txt"
cp "$here"/journeys/*.txt "$work/scripts/"

# run NAME SCRIPT COMMAND...: the run's output in NAME.out, its exit code in NAME.code, the
# files it wrote in the folder NAME.
run() {
    local name=$1 script=$2
    shift 2
    mkdir "$work/$name"
    cp "$data"/*.bmp "$data"/*.wav "$data"/*.mid "$work/$name/"
    local code=0
    (cd "$work/$name" && "$@" "$script" --canvas-hash) >"$work/$name.raw" 2>"$work/$name.err" ||
        code=$?
    echo "$code" >"$work/$name.code"
    sed -E 's/ fds=-?[0-9]+ rssKb=-?[0-9]+//' "$work/$name.raw" >"$work/$name.out"
}

for script in "$work"/scripts/*.txt; do
    name=$(basename "$script" .txt)
    SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work run "$name-desktop" "$script" "$desktop"
    run "$name-web" "$script" "${web[@]}"
    if ! cmp -s "$work/$name-desktop.out" "$work/$name-web.out"; then
        # cmp names the first line that differs, or says which output ended first.
        line=$( (cmp "$work/$name-desktop.out" "$work/$name-web.out" 2>/dev/null || true) |
            sed -n 's/.* line \([0-9]*\)$/\1/p')
        line=${line:-$(( $(wc -l <"$work/$name-web.out") + 1 ))}
        echo "$name: line $line of the output differs"
        echo "  desktop: $(sed -n "${line}p" "$work/$name-desktop.out")"
        echo "  web:     $(sed -n "${line}p" "$work/$name-web.out")"
        sed 's/^/  web stderr: /' "$work/$name-web.err" | head -5
        exit 1
    fi
    if ! cmp -s "$work/$name-desktop.code" "$work/$name-web.code"; then
        echo "$name: the desktop's replay ended with $(cat "$work/$name-desktop.code"), the web's with $(cat "$work/$name-web.code")"
        exit 1
    fi
    if ! diff -rq "$work/$name-desktop" "$work/$name-web" >"$work/$name.files"; then
        echo "$name: $(head -1 "$work/$name.files")"
        exit 1
    fi
    echo "$name: $(grep -c '^screen=' "$work/$name-web.out") state lines and" \
        "$(find "$work/$name-web" -name '*.png' | wc -l) shots equal"
done

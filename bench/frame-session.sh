#!/usr/bin/env bash
# Prints a fixed replay session with a state line after every tick: the rising title, the
# briefing, two whole games steered to and fro, the result screens.
#   bench/frame-session.sh > session.txt
set -euo pipefail

ticks() { for _ in $(seq "$1"); do printf 'wait 30\nstate\n'; done; }
# A game: the figure swings between two places every 25 ticks until the result shows.
game() {
    for round in $(seq 16); do
        printf 'move %d 249\n' $(( round % 2 == 0 ? 120 : 420 ))
        ticks 25
    done
}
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

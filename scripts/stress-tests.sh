#!/usr/bin/env bash
# Runs the tests again and again while every core is kept busy, to show that none of them
# depends on a fast or idle machine. Builds the default and the debug (sanitizer) preset first,
# then, under load: E2E_RUNS runs of the end-to-end tests, then RUNS runs of every test but the
# hour-long soak on each preset. Prints one line a run and the failing tests; exits 1 if any.
# The whole output of a failed run is kept in build/stress/.
#   scripts/stress-tests.sh [RUNS, default 5] [E2E_RUNS, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
e2eRuns=${2:-20}
presets=(default debug)

scripts/install-deps.sh test
for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

logs=$(mktemp -d)
load=()
stopLoad() {
    for pid in "${load[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${load[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    load=()
}
trap 'stopLoad; rm -rf "$logs"' EXIT

# One busy loop a core, at the tests' own priority.
for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    load+=($!)
done
echo "load: ${#load[@]} busy loops, one per core"

failedRuns=0
# run NAME PRESET [ctest arguments...]
run() {
    local name=$1 preset=$2
    shift 2
    local log=$logs/$name.log start end
    start=$(date +%s)
    if ctest --preset "$preset" "$@" >"$log" 2>&1; then
        end=$(date +%s)
        echo "$name: passed in $((end - start)) s"
    else
        end=$(date +%s)
        failedRuns=$((failedRuns + 1))
        echo "$name: FAILED in $((end - start)) s"
        mkdir -p build/stress
        cp "$log" build/stress/
        sed -n '/The following tests FAILED/,$p' "$log"
        grep -E '^[^ ].*(Failure|Expected|Which is|Actual)' "$log" | head -n 40 || true
    fi
}

for i in $(seq "$e2eRuns"); do
    run "e2e-$i" default -L e2e
done
for preset in "${presets[@]}"; do
    for i in $(seq "$runs"); do
        run "$preset-$i" "$preset" -LE soak
    done
done

stopLoad
total=$((e2eRuns + runs * ${#presets[@]}))
echo "runs failed: $failedRuns of $total"
[ "$failedRuns" -eq 0 ]

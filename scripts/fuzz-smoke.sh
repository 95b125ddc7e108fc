#!/usr/bin/env bash
# CI: builds the fuzz targets and runs each for a few seconds over its seed corpus. Fails on any
# crash, hang, leak or sanitizer report; the input that caused it is kept in build/fuzz/artifacts.
#   scripts/fuzz-smoke.sh [seconds per target, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}

# Every target has a seed folder of its own name.
targets=()
for seeds in fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
done

scripts/install-deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=()
for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    log=$work/$target.log
    dictionary=()
    [ -f "fuzz/dictionaries/$target.dict" ] && dictionary=(-dict="fuzz/dictionaries/$target.dict")
    # New inputs go to the scratch folder; the committed seeds are only read. A fixed seed makes
    # a failure here repeat on the next run.
    if build/fuzz/fuzz/"$target" -seed=1 -max_total_time="$seconds" -timeout=30 -keep_seed=1 \
        -artifact_prefix="$artifacts/$target-" "${dictionary[@]}" \
        "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        echo "$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)"
    else
        echo "$target: FAILED"
        grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' "$log" | tail -n 80
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzz smoke failed: ${failed[*]} (inputs in $artifacts)"
    exit 1
fi

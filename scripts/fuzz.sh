#!/usr/bin/env bash
# A long fuzzing run of one target. The corpus it grows stays in build/fuzz/corpus/TARGET for the
# next run; the committed seeds in fuzz/corpus/TARGET are only read. Crashes are saved in
# build/fuzz/artifacts; fuzz/dictionaries/TARGET.dict is used when there is one. Set FUZZ_JOBS
# to run that many workers at once.
#   scripts/fuzz.sh TARGET SECONDS [more libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ] || [ ! -d "fuzz/corpus/$1" ]; then
    echo "usage: $0 TARGET SECONDS [libFuzzer options]; targets:" $(ls fuzz/corpus) >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
scripts/install-deps.sh fuzz

# Several runs may start at once; one builds at a time.
mkdir -p build
(
    flock 9
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target "$target"
) 9>build/fuzz.lock

corpus=build/fuzz/corpus/$target
artifacts=build/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"
options=()
[ -n "${FUZZ_JOBS:-}" ] && options+=(-fork="$FUZZ_JOBS")
[ -f "fuzz/dictionaries/$target.dict" ] && options+=(-dict="fuzz/dictionaries/$target.dict")
exec build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=30 -keep_seed=1 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "${options[@]}" "$@" \
    "$corpus" "fuzz/corpus/$target"

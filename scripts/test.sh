#!/usr/bin/env bash
# Builds everything and runs every test, with no display and no sound device needed.
#   scripts/test.sh [preset] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
preset=${1:-default}
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" "$@"

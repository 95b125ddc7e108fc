#!/usr/bin/env bash
# Fails, naming each place, where a tracked C++ file differs from what .clang-format makes of it.
#   scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

#!/usr/bin/env bash
# Builds the game and the layer to WebAssembly with Debian's Emscripten, its tools, data files
# and the desktop's replay for the host first, and runs the web tests: under node, and the
# page's in headless Chromium.
#   scripts/test-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
cmake --workflow --preset web

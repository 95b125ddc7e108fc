#!/usr/bin/env bash
# Builds the game alone, without the tests, and starts it in the build tree, where its data
# files are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset game >/dev/null
cmake --build --preset game
cd build/game/bin
# Pointer warping needs X11; on Wayland the game runs through XWayland.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=xcb
fi
exec ./polmekia

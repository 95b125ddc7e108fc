#!/usr/bin/env bash
# Builds the game and starts it in the build tree, where its data files are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
cd build/default/bin
# Pointer warping needs X11; on Wayland the game runs through XWayland.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=xcb
fi
exec ./polmekia

#!/usr/bin/env bash
# Builds the Windows zip and tests the program in it under Wine and Xvfb, unpacked as a player
# would, with a fresh Wine prefix and a Japanese locale of its own: both live in a temporary
# folder that goes when the script ends, however it ends. The system's locales stay untouched.
#   scripts/test-windows.sh [GoogleTest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows
# The tests drive the window with the end-to-end tests' tools and compare with headless runs.
cmake --preset default >/dev/null
cmake --build --preset default --target test_wine

export WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver WINEDEBUG=-all
work=$(mktemp -d "${TMPDIR:-/tmp}/polmekia-wine-XXXXXX")
export WINEPREFIX=$work/prefix
# Wine keeps its server's folder under TMPDIR.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
finish() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
trap "exit 1" INT TERM

# Wine gives a program the ANSI code page of its locale and sets a new prefix's fonts up for
# it; the game's text is code page 932. Set through env, so that this shell keeps its own.
mkdir "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8"
japanese=(LOCPATH="$work/locale" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)

zips=("$PWD"/build/windows/polmekia-*-windows-x86_64.zip)
(cd "$work" && cmake -E tar xf "${zips[0]}")
export POLMEKIA_WINDOWS_GAME=$work/$(basename "${zips[0]}" .zip)
# Drawn under Wine and on the layer, compared pixel for pixel.
export POLMEKIA_GDI_DIFFERENTIAL=$PWD/build/windows/tests/wine/differential/gdi_differential.exe
export POLMEKIA_PROGRAM_PROBE=$PWD/build/windows/polmekia-program-probe.exe

# Making the prefix takes many seconds; made once here, no test waits for it.
env -u DISPLAY "${japanese[@]}" "$WINELOADER" wineboot -i
"$WINESERVER" -w
env "${japanese[@]}" build/default/tests/wine/test_wine "$@"

#!/usr/bin/env bash
# Installs the Debian packages that building and running the game need; with "test", also those
# of the tests, benchmarks, fuzz targets and the Debian package's checks; with "windows", those
# and the mingw-w64 cross compiler, Wine and the locale sources for the Windows build and its
# tests under Wine. Safe to run again.
#   scripts/install-deps.sh [test | windows]
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libsdl2-mixer-dev libfluidsynth-dev libxcb-render0-dev
    libxcb-shm0-dev
    fonts-ipafont-gothic timgm6mb-soundfont
)
test_packages=(
    git libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool imagemagick
    libx11-dev libxfixes-dev desktop-file-utils
    clang libclang-rt-14-dev clang-format
    dpkg-dev file lintian appstream
)
windows_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 locales)
case ${1:-} in
"") ;;
test) packages+=("${test_packages[@]}") ;;
windows) packages+=("${test_packages[@]}" "${windows_packages[@]}") ;;
*)
    echo "usage: $0 [test | windows]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

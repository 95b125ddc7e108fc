#!/usr/bin/env bash
# Installs the Debian packages that building and running the game need; with "test", also those
# of the tests, benchmarks, fuzz targets and the Debian package's checks. Safe to run again.
#   scripts/install-deps.sh [test]
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libsdl2-mixer-dev libfluidsynth-dev
    fonts-ipafont-gothic timgm6mb-soundfont
)
case ${1:-} in
"") ;;
test)
    packages+=(
        git libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xdotool imagemagick sox
        libx11-dev libxfixes-dev desktop-file-utils
        clang libclang-rt-14-dev clang-format
        dpkg-dev file lintian appstream
    )
    ;;
*)
    echo "usage: $0 [test]" >&2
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

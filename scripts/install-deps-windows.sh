#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need: the Linux build's packages (its
# generators make the data files, its headless runs are what the tests compare with), then the
# mingw-w64 cross compiler, Wine and the locale sources. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 locales)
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

#!/usr/bin/env bash
# Installs the Debian packages that building and running the game need, and with each set named
# those of one more step, only what that step uses:
#   test      the tests of the default preset (scripts/test.sh)
#   format    the formatting check (scripts/check-format.sh)
#   fuzz      the fuzz targets, built with clang (scripts/fuzz-smoke.sh, scripts/fuzz.sh)
#   bench     the benchmarks and the measurement scripts in bench/
#   deb       making the Debian package (cmake --workflow --preset deb)
#   package   the Debian package and its checks (scripts/test-package.sh)
#   windows   the mingw-w64 cross compiler, Wine and the locale sources for the Windows build
#             and its tests under Wine (scripts/test-windows.sh)
#   web       Emscripten and node for the build to WebAssembly (cmake --workflow --preset web),
#             Chromium and the browser tests' npm packages (npm ci in tests/browser),
#             LAME for the page's music, mpg123 and Python to test that music
# Works as root, or with sudo. Safe to run again.
#   scripts/install-deps.sh [SET...]
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libsdl2-mixer-dev libfluidsynth-dev libxcb-render0-dev
    libxcb-shm0-dev libflac-dev nettle-dev libstb-dev
    fonts-ipafont-gothic timgm6mb-soundfont
)
test_packages=(
    libgtest-dev libgmock-dev
    xvfb xdotool libx11-dev libxfixes-dev
    desktop-file-utils appstream
)
for set in "$@"; do
    case $set in
    test) packages+=("${test_packages[@]}") ;;
    format) packages+=(git clang-format) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    bench)
        # The bench preset builds the tests too.
        packages+=("${test_packages[@]}" libbenchmark-dev x11-utils imagemagick debootstrap git
            lame mpg123 opus-tools python3-numpy)
        ;;
    deb) packages+=(dpkg-dev file) ;;
    package) packages+=("${test_packages[@]}" dpkg-dev file lintian) ;;
    windows)
        packages+=("${test_packages[@]}" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
            wine64 locales)
        ;;
    web)
        packages+=(emscripten nodejs chromium lame mpg123 python3)
        # Node.js from elsewhere than Debian brings its own npm, and conflicts with Debian's.
        command -v npm >/dev/null || packages+=(npm)
        browser_tests=tests/browser
        ;;
    *)
        echo "usage: $0 [test | format | fuzz | bench | deb | package | windows | web]..." >&2
        exit 2
        ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -ne 0 ]; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "$0: installing packages needs root, or sudo" >&2; exit 1; }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The npm packages go into their folder's node_modules, as the user running this, exactly as
# the lockfile has them; again only when what is there differs.
if [ -n "${browser_tests:-}" ]; then
    cd "$(dirname "$0")/../$browser_tests"
    npm ls --silent >/dev/null 2>&1 || npm ci --no-audit --no-fund
fi

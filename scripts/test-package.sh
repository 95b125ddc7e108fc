#!/usr/bin/env bash
# CI, as root: makes the Debian package, checks it with lintian, then installs it with dpkg,
# runs the installed game under Xvfb and purges the package again (tests/e2e/test_package.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake --workflow --preset deb
deb=$(ls -t build/deb/polmekia_*.deb | head -n 1)
# Errors fail; warnings and notes are shown. lintian leaves scratch files in its TMPDIR.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
TMPDIR=$scratch lintian --fail-on error --display-info "$deb"
cmake --preset default >/dev/null
cmake --build --preset default --target test_package
POLMEKIA_DEB=$PWD/$deb QT_QPA_PLATFORM=offscreen build/default/tests/e2e/test_package

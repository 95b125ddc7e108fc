#!/usr/bin/env bash
# Builds the game for the browser and serves it on this machine: open the address it prints in
# a browser. Installs what the build needs first, as scripts/run.sh does (through sudo when not
# root). Ctrl+C stops the server.
#   scripts/web.sh [PORT]   (the page is build/web/page/; PORT as scripts/page-server.mjs takes it)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
cmake --preset web
cmake --build --preset web
exec node scripts/page-server.mjs build/web/page "$@"

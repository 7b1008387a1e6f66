#!/usr/bin/env bash
# Builds the browser version into build/web/game/ (index.html, swarmshot.js, .wasm and .data), after
# installing what it needs (scripts/web-setup.sh). Then runs one headless level under Node as a check
# that the wasm game plays: `scripts/web-build.sh --no-check` skips it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-setup.sh

# Debian's emscripten finds its JS modules (acorn) in Debian's shared folder of Node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
BUILD=build/web
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSWARMSHOT_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

if [ "${1:-}" != "--no-check" ]; then
  echo "web-build: a headless level under Node"
  # Node 20's own fetch can't read the packaged content; without it the loader reads the file.
  (cd "$BUILD/game" && node --no-experimental-fetch swarmshot.js --headless --hold 0.5,0.6 --until-end)
fi
echo "web-build: open build/web/game/index.html through a web server (scripts/web-serve.sh)"

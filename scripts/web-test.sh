#!/usr/bin/env bash
# The browser test: builds the browser version (after installing what it needs), serves it on 127.0.0.1
# and plays it in headless Chromium driven by playwright-core (installed with npm into build/web-tools/).
# Saves a level in play as the browser shows it to build/web-shots/web-level.png (SHOT=docs/shots/web-level.png
# scripts/web-test.sh refreshes the committed picture).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-build.sh
SHOT="${SHOT:-build/web-shots/web-level.png}"
mkdir -p "$(dirname "$SHOT")"

TOOLS=build/web-tools
if [ ! -f "$TOOLS/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$TOOLS"
  npm install --no-audit --no-fund --prefix "$TOOLS" playwright-core@1.66.1
fi

LOG="$(mktemp)"
node scripts/web/serve.mjs build/web/game --host 127.0.0.1 --port 0 >"$LOG" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true; rm -f "$LOG"' EXIT
for _ in $(seq 100); do
  grep -q '^serving ' "$LOG" && break
  sleep 0.1
done
URL="$(sed -n 's/^serving //p' "$LOG")"
[ -n "$URL" ] || { echo "web-test: the server did not start" >&2; cat "$LOG" >&2; exit 1; }

# The server hands out the build folder and nothing beside it: an escaped slash must not climb out into a
# sibling folder whose name starts with the build folder's own (build/web/game-... next to build/web/game).
mkdir -p build/web/game-outside
echo "outside" > build/web/game-outside/secret.txt
status() { node -e 'require("http").get(process.argv[1], r => { console.log(r.statusCode); r.resume(); })' "$1"; }
code="$(status "${URL}..%2fgame-outside/secret.txt")"
# Nor through a link inside the folder that leads out of it; a link that stays inside is served.
ln -sf ../game-outside/secret.txt build/web/game/escape-link.txt
ln -sf index.html build/web/game/inside-link.html
linkOut="$(status "${URL}escape-link.txt")"
linkIn="$(status "${URL}inside-link.html")"
rm -rf build/web/game-outside build/web/game/escape-link.txt build/web/game/inside-link.html
[ "$code" = 403 ] || { echo "web-test: the server answered $code for a file outside its folder" >&2; exit 1; }
[ "$linkOut" = 403 ] || { echo "web-test: the server answered $linkOut for a link leading outside its folder" >&2; exit 1; }
[ "$linkIn" = 200 ] || { echo "web-test: the server answered $linkIn for a link inside its folder" >&2; exit 1; }

NODE_PATH="$PWD/$TOOLS/node_modules" node tests/web/browser_test.mjs "${URL}index.html" "$SHOT"

#!/usr/bin/env bash
# The browser test: builds the browser version (after installing what it needs), serves it on 127.0.0.1
# and plays it in headless Chromium driven by playwright-core (installed with npm into build/web-tools/).
# Saves a level in play as the browser shows it to build/web-shots/web-level.png (SHOT=docs/shots/web-level.png
# scripts/web-test.sh refreshes the committed picture). Also checks the HTTPS serving of web-serve.sh --lan
# with a certificate made as it makes one, on 127.0.0.1.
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

# The offline copy's worker names the build it belongs to: the hash of the files beside it as they are now.
node scripts/web/stamp-worker.mjs --check build/web/game

LOG="$(mktemp)"
TLS_DIR="$(mktemp -d)"
node scripts/web/serve.mjs build/web/game --host 127.0.0.1 --port 0 --log >"$LOG" 2>&1 &
SERVER=$!
TLS_SERVER=""
trap 'kill "$SERVER" $TLS_SERVER 2>/dev/null || true; rm -rf "$LOG" "$TLS_DIR"' EXIT
started() {  # the address a server prints once it listens, from its output file
  for _ in $(seq 100); do
    grep -q '^serving ' "$1" && break
    sleep 0.1
  done
  sed -n 's/^serving //p' "$1"
}
URL="$(started "$LOG")"
[ -n "$URL" ] || { echo "web-test: the server did not start" >&2; cat "$LOG" >&2; exit 1; }

# HTTPS as a phone gets it: the certificate names the address and is signed by the authority the phone
# trusts (and the server hands that authority out); Node checks both as a browser does.
scripts/web/make-cert.sh "$TLS_DIR" 127.0.0.1
node scripts/web/serve.mjs build/web/game --host 127.0.0.1 --port 0 --cert "$TLS_DIR/server.crt" \
  --key "$TLS_DIR/server.key" --ca "$TLS_DIR/ca.crt" >"$TLS_DIR/log" 2>&1 &
TLS_SERVER=$!
TLS_URL="$(started "$TLS_DIR/log")"
[ -n "$TLS_URL" ] || { echo "web-test: the HTTPS server did not start" >&2; cat "$TLS_DIR/log" >&2; exit 1; }
node -e '
  const https = require("https"), fs = require("fs");
  const [url, caFile] = process.argv.slice(1), ca = fs.readFileSync(caFile);
  const get = (path) => new Promise((ok, fail) => https.get(new URL(path, url), { ca }, (r) => {
    const parts = []; r.on("data", (d) => parts.push(d)); r.on("end", () => ok([r.statusCode, Buffer.concat(parts)]));
  }).on("error", fail));
  (async () => {
    const [page] = await get("index.html"), [caStatus, caBody] = await get("swarmshot-ca.crt");
    if (page !== 200 || caStatus !== 200 || !caBody.equals(ca)) throw new Error(`answers ${page}, ${caStatus}`);
    console.log(`web-test: ${url} serves the game over HTTPS with a certificate its authority vouches for`);
  })().catch((e) => { console.error(`web-test: HTTPS: ${e.message}`); process.exit(1); });
' "$TLS_URL" "$TLS_DIR/ca.crt"
kill "$TLS_SERVER"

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

NODE_PATH="$PWD/$TOOLS/node_modules" node tests/web/browser_test.mjs "${URL}index.html" "$SHOT" build/web/game "$LOG"

#!/usr/bin/env bash
# The browser build's frame with the CPU throttled 4× (as a phone) and 5,000 projectiles in play, in
# headless Chromium (tools/bench/web_frame.mjs). Builds the browser version first (scripts/web-build.sh,
# at most BENCH_JOBS compile jobs, default 6) and installs playwright-core into build/web-tools/ as the
# browser test does.
#   scripts/web-bench.sh [OUT.json] [SECONDS]   (default build/web-bench.json, 30 seconds of trace)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-build/web-bench.json}"
SECONDS_TRACED="${2:-30}"
# web-build.sh builds with nproc jobs; nproc reads OMP_NUM_THREADS.
OMP_NUM_THREADS="${BENCH_JOBS:-6}" scripts/web-build.sh --no-check >/dev/null
TOOLS=build/web-tools
if [ ! -f "$TOOLS/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$TOOLS"
  npm install --no-audit --no-fund --prefix "$TOOLS" playwright-core@1.66.1 >/dev/null
fi
LOG="$(mktemp)"
node scripts/web/serve.mjs build/web/game --host 127.0.0.1 --port 0 >"$LOG" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true; rm -f "$LOG"' EXIT
URL=""
for _ in $(seq 100); do
  URL="$(sed -n 's/^serving //p' "$LOG")"
  [ -n "$URL" ] && break
  sleep 0.1
done
[ -n "$URL" ] || { echo "web-bench: the server did not start" >&2; cat "$LOG" >&2; exit 1; }
mkdir -p "$(dirname "$OUT")"
NODE_PATH="$PWD/$TOOLS/node_modules" node tools/bench/web_frame.mjs "${URL}index.html" "$OUT" "$SECONDS_TRACED"

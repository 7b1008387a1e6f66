#!/usr/bin/env bash
# Builds the browser version and serves it on http://127.0.0.1:8080/ for a browser on this machine.
#   scripts/web-serve.sh --lan        serve on every network interface, for a phone on the same network
#                                     (open http://<this machine's address>:8080/ on the phone)
#   PORT=9000 scripts/web-serve.sh    another port
set -euo pipefail
cd "$(dirname "$0")/.."
HOST=127.0.0.1
[ "${1:-}" = "--lan" ] && HOST=0.0.0.0
scripts/web-build.sh --no-check
if [ "$HOST" = 0.0.0.0 ]; then
  echo "web-serve: on a phone on this network open one of:"
  for a in $(hostname -I 2>/dev/null); do
    case "$a" in *:*) ;; *) echo "  http://$a:${PORT:-8080}/" ;; esac
  done
fi
exec node scripts/web/serve.mjs build/web/game --host "$HOST" --port "${PORT:-8080}"

#!/usr/bin/env bash
# Builds the browser version and serves it on http://127.0.0.1:8080/ for a browser on this machine.
#   scripts/web-serve.sh --lan        serve HTTPS on every network interface, for a phone on the same
#                                     network (open https://<this machine's address>:8080/ on the phone).
#                                     A phone keeps the game offline and installs it only from a secure
#                                     origin: the certificate is made here (build/web-cert/, by
#                                     scripts/web/make-cert.sh) and the phone trusts its authority,
#                                     build/web-cert/ca.crt, once (see README.md).
#   PORT=9000 scripts/web-serve.sh    another port
set -euo pipefail
cd "$(dirname "$0")/.."
HOST=127.0.0.1
[ "${1:-}" = "--lan" ] && HOST=0.0.0.0
scripts/web-build.sh --no-check
TLS=()
if [ "$HOST" = 0.0.0.0 ]; then
  CERTS=build/web-cert
  addresses=()
  for a in $(hostname -I 2>/dev/null); do addresses+=("$a"); done
  scripts/web/make-cert.sh "$CERTS" 127.0.0.1 localhost "$(hostname)" "${addresses[@]}"
  TLS=(--cert "$CERTS/server.crt" --key "$CERTS/server.key" --ca "$CERTS/ca.crt")
  echo "web-serve: on a phone on this network open one of:"
  for a in "${addresses[@]}"; do
    case "$a" in *:*) ;; *) echo "  https://$a:${PORT:-8080}/" ;; esac
  done
  echo "web-serve: the phone trusts $CERTS/ca.crt once (also at /swarmshot-ca.crt on those addresses)"
fi
exec node scripts/web/serve.mjs build/web/game --host "$HOST" --port "${PORT:-8080}" "${TLS[@]}"

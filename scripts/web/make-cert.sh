#!/usr/bin/env bash
# Makes the certificates for serving the browser build over HTTPS to a phone on this network:
#   scripts/web/make-cert.sh DIR ADDRESS...
# DIR/ca.crt is a certificate authority of this machine's own (made once, kept: a phone trusts it once);
# DIR/server.crt and server.key, signed by it, name the given addresses (IP addresses or host names) and
# are made again whenever the addresses change. Only openssl is used.
set -euo pipefail
DIR="$1"; shift
mkdir -p "$DIR"
umask 077

if [ ! -f "$DIR/ca.crt" ] || [ ! -f "$DIR/ca.key" ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -keyout "$DIR/ca.key" -out "$DIR/ca.crt" \
    -subj "/CN=Swarmshot on $(hostname)" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    2>/dev/null
  rm -f "$DIR/server.names"
fi

names=()
for a in "$@"; do
  if [[ "$a" =~ ^[0-9.]+$ || "$a" == *:* ]]; then names+=("IP:$a"); else names+=("DNS:$a"); fi
done
san="$(IFS=,; echo "${names[*]}")"
if [ -f "$DIR/server.crt" ] && [ "$(cat "$DIR/server.names" 2>/dev/null)" = "$san" ] \
    && openssl x509 -checkend 86400 -noout -in "$DIR/server.crt" >/dev/null; then
  exit 0
fi
# Phones refuse server certificates that last longer than 825 days or lack the server-auth purpose.
openssl req -new -newkey rsa:2048 -nodes -sha256 -keyout "$DIR/server.key" -subj "/CN=$(hostname)" 2>/dev/null \
  | openssl x509 -req -sha256 -days 397 -CA "$DIR/ca.crt" -CAkey "$DIR/ca.key" -set_serial "0x$(openssl rand -hex 16)" \
      -extfile <(printf 'subjectAltName=%s\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' "$san") \
      -out "$DIR/server.crt" 2>/dev/null
echo "$san" > "$DIR/server.names"
chmod 644 "$DIR/ca.crt" "$DIR/server.crt"

#!/usr/bin/env bash
# Installs what the browser build needs on a Debian 12 machine, only what is missing: emscripten, Node.js
# and npm, Chromium for the browser test; then builds Bullet with em++ from Debian's source package into
# build/web-deps/ (kept there, so later runs skip it). No Bullet source is kept in the project.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
DEPS="$ROOT/build/web-deps"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

scripts/setup.sh  # the desktop packages: cmake, ninja and the host tools the build runs

PACKAGES=(emscripten chromium dpkg-dev openssl)  # openssl: the certificate of web-serve.sh --lan
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Header-only libraries from the desktop packages, in a folder of their own (the browser build must not
# see the rest of /usr/include).
mkdir -p "$DEPS/include"
for d in nlohmann glm stb; do
  [ -d "$DEPS/include/$d" ] || cp -r "/usr/include/$d" "$DEPS/include/$d"
done

# Bullet for the browser, once.
if [ -f "$DEPS/lib/libBulletDynamics.a" ] && [ -f "$DEPS/lib/libBulletCollision.a" ] \
    && [ -f "$DEPS/lib/libLinearMath.a" ]; then
  exit 0
fi
mkdir -p "$DEPS/src"
if [ -z "$(find "$DEPS/src" -maxdepth 1 -type d -name 'bullet-*' -print -quit)" ]; then
  # A source entry for the archive apt already installs from, read from apt's own configuration, and
  # removed again once the source is here.
  SRC_LIST=/etc/apt/sources.list.d/swarmshot-web-src.list
  uri="" suite="" components="" signed=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # The first deb822 stanza that lists Debian's main suite (no -updates / -security).
    read -r uri suite components signed < <(awk '
      BEGIN { RS = ""; FS = "\n" }
      {
        u = s = c = k = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/)       { sub(/^URIs:[ \t]*/, "", $i); split($i, a, " "); u = a[1] }
          if ($i ~ /^Suites:/)     { sub(/^Suites:[ \t]*/, "", $i); split($i, a, " "); s = a[1] }
          if ($i ~ /^Components:/) { sub(/^Components:[ \t]*/, "", $i); c = $i; gsub(/ /, ",", c) }
          if ($i ~ /^Signed-By:/)  { sub(/^Signed-By:[ \t]*/, "", $i); k = $i }
        }
        if (u != "" && s != "" && s !~ /-/) { print u, s, c, (k == "" ? "-" : k); exit }
      }' "$f") || true
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    read -r uri suite components < <(awk '$1 == "deb" && $3 !~ /-/ {
        u = $2; s = $3; c = $4; for (i = 5; i <= NF; i++) c = c "," $i; print u, s, c; exit }' \
      /etc/apt/sources.list) || true
    signed="-"
  fi
  if [ -z "$uri" ]; then
    echo "web-setup: no Debian archive found in apt's configuration" >&2
    exit 1
  fi
  opts=""
  [ "$signed" != "-" ] && [ -n "$signed" ] && opts="[signed-by=$signed] "
  echo "deb-src ${opts}$uri $suite ${components//,/ }" | $SUDO tee "$SRC_LIST" >/dev/null
  trap '$SUDO rm -f "$SRC_LIST"; $SUDO apt-get update -qq || true' EXIT
  $SUDO apt-get update -qq
  (cd "$DEPS/src" && apt-get source --download-only bullet && dpkg-source --no-check -x bullet_*.dsc)
  $SUDO rm -f "$SRC_LIST"
  trap - EXIT
  $SUDO apt-get update -qq || true
fi
BULLET_SRC="$(find "$DEPS/src" -maxdepth 1 -type d -name 'bullet-*' -print -quit)"

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S scripts/web/bullet -B "$DEPS/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBULLET_SOURCE="$BULLET_SRC" -DCMAKE_INSTALL_PREFIX="$DEPS"
cmake --build "$DEPS/bullet-build" -j "$(nproc)"
mkdir -p "$DEPS/lib" "$DEPS/include"
find "$DEPS/bullet-build" -name '*.a' -exec cp {} "$DEPS/lib/" \;
# Headers as the desktop package lays them out (#include <btBulletDynamicsCommon.h>).
(cd "$BULLET_SRC/src" && find . -name '*.h' -exec cp --parents {} "$DEPS/include/" \;)
echo "Bullet for the browser: $DEPS/lib"

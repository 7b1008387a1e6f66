#!/usr/bin/env bash
# Configures and builds one preset (debug, release, asan or fuzz); the default is release. Further arguments
# name the targets to build (all of them when none is given).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift || true
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"

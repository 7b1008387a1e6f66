#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (debug build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh debug
ctest --preset debug -j "$(nproc)"

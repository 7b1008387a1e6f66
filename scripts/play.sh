#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release swarmshot  # the game alone: a player needs no tests or tools
exec build/release/game/swarmshot "$@"

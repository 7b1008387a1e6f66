#!/usr/bin/env bash
# Redraws the reference pictures of the picture tests (tests/fixtures/pictures/, ctest render.picture_*)
# with the debug build: the loader, the move hint, the stream through level 1's gate, the stream in level
# 7's pipe, the win panel and the lose panel, each headless at 540x960 from fixed input
# (tests/cli/pictures.sh says how). Run it after a change to the look that is meant, and commit the
# pictures with the change; look at them first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh debug swarmshot touch_plan picture_diff
b=build/debug
tests/cli/pictures.sh "$b/game/swarmshot" "$b/tools/touch_plan" "$b/tests/picture_diff" "$b/pictures" all --update

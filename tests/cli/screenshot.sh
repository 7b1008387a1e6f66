#!/usr/bin/env bash
# Screenshots checked for what their scene shows: the render fixture offscreen from a headless run (at
# its 540x960 virtual screen) or from a real window under a virtual X display (at the window's size), and
# the shipped game offscreen while the first level's stream flows.
#   screenshot.sh SWARMSHOT SHOT_CHECK offscreen|xvfb|game
set -u
exe="$1" check="$2" mode="$3"
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The fixture scene with the shipped font beside it.
mkdir -p "$work/content"
cp -r "$here/../fixtures/render/scenes" "$work/content/"
cp -r "$root/content/fonts" "$work/content/"
export ALSOFT_DRIVERS=null

case "$mode" in
offscreen)
    "$exe" --headless --frames 3 --content "$work/content" --data-dir "$work/data" --screenshot "$work/shot.png" || exit 1
    "$check" "$work/shot.png" fixture --size 540x960
    ;;
game)
    # The shipped content with the steady-press level 1 of the level-loop tests, whose stream flows down
    # the middle without a piece being moved (the shipped level 1 needs its slider dragged).
    cp -r "$root/content" "$work/game"
    cp "$here/../fixtures/levels/SteadyLevel_1.json" "$work/game/Levels/Easy/New/Level_1 Variant.json"
    "$exe" --headless --frames 200 --hold 0.5,0.7 --content "$work/game" --data-dir "$work/data" --screenshot "$work/shot.png" || exit 1
    "$check" "$work/shot.png" game --size 540x960
    ;;
xvfb)
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$exe" --frames 5 --content "$work/content" --data-dir "$work/data" --screenshot "$work/shot.png" || exit 1
    "$check" "$work/shot.png" fixture --portrait
    ;;
*)
    echo "unknown mode $mode"; exit 2 ;;
esac

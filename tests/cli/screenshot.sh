#!/usr/bin/env bash
# Screenshots of the render fixture scene: offscreen from a headless run (at its 540x960 virtual screen)
# or from a real window under a virtual X display (at the window's size), each checked for what the
# scene shows.
#   screenshot.sh SWARMSHOT SHOT_CHECK offscreen|xvfb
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
    "$check" "$work/shot.png" --size 540x960
    ;;
xvfb)
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$exe" --frames 5 --content "$work/content" --data-dir "$work/data" --screenshot "$work/shot.png" || exit 1
    "$check" "$work/shot.png" --portrait
    ;;
*)
    echo "unknown mode $mode"; exit 2 ;;
esac

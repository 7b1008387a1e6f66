#!/usr/bin/env bash
# Reference pictures: one scene of each kind, rendered headless (540x960) from a fresh player with fixed
# input, compared with the committed picture in tests/fixtures/pictures/ by picture_diff's tolerance.
#   pictures.sh SWARMSHOT TOUCH_PLAN PICTURE_DIFF OUT SCENE [--update]
# Scenes: loader (level 1 at frame 8), hint (level 1 at frame 60, before any touch), gate (level 1 played
# by touch from its committed winning setting, at the frame with most projectiles in play: the stream
# through the gate), pipe (level 7 the same way: the stream in its pipe), win (level 1's win panel), lose
# (level 1 with nothing moved: the lose panel); `all` is every one of them. The touches come from
# touch_plan, worked out by the same binary in the real game. OUT keeps the picture drawn and, when it
# does not match, a picture of the differences. --update writes the pictures drawn as the new
# references instead of comparing (scripts/pictures.sh does that for all of them).
# tolerance: the comparison itself on the render fixture (tests/fixtures/render): a second run of the same
# binary matches the first, and a small real change does not: a missing mesh, a colour a little off, a
# label moved by a few pixels, a label's colour a little off.
set -u
exe="$1" plan="$2" diff="$3" out="$4" scene="$5" update="${6:-}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
refs="$root/tests/fixtures/pictures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export ALSOFT_DRIVERS=null

# render LEVEL PNG OPTION...: a headless run of the shipped game whose saved counter starts level LEVEL.
render() {
  local level="$1" png="$2"
  shift 2
  rm -rf "$work/data"
  mkdir -p "$work/data"
  echo "{\"LevelCount\": $((level - 1))}" >"$work/data/settings.json"
  "$exe" --headless --data-dir "$work/data" --screenshot "$png" "$@" >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; echo "FAIL: the game did not draw $png" >&2; exit 1; }
}

# touches LEVEL [--fire-only]: writes level LEVEL's touch script, $work/plan/level_LEVEL.jsonl, and its
# plan line, $work/plan.txt.
touches() {
  local level="$1"
  shift
  "$plan" --levels "$level" --out "$work/plan" "$@" >"$work/plan.txt" ||
    { cat "$work/plan.txt" >&2; echo "FAIL: level $level is not played by touch" >&2; exit 1; }
}
peak() { grep -o ' peak=[0-9]*' "$work/plan.txt" | cut -d= -f2; }
# panel LEVEL SCRIPT: the number of frames until the result panel shows, from a run that draws nothing;
# the picture's run then stops there with --frames, which draws only that last frame.
panel() {
  rm -rf "$work/data"
  mkdir -p "$work/data"
  echo "{\"LevelCount\": $(($1 - 1))}" >"$work/data/settings.json"
  "$exe" --headless --data-dir "$work/data" --script "$2" --until-end --trace "$work/trace.jsonl" >/dev/null 2>&1 ||
    { echo "FAIL: level $1 did not end" >&2; exit 1; }
  local frame
  frame="$(grep -m1 '"event":"panel"' "$work/trace.jsonl" | grep -o '"frame":[0-9]*' | cut -d: -f2)"
  [ -n "$frame" ] || { echo "FAIL: level $1 showed no panel" >&2; exit 1; }
  echo $((frame + 1))
}

draw() {
  local png="$out/$1.png"
  case "$1" in
  loader) render 1 "$png" --frames 8 ;;
  hint) render 1 "$png" --frames 60 ;;
  gate | pipe)
    local level=1
    [ "$1" = pipe ] && level=7
    touches "$level"
    render "$level" "$png" --script "$work/plan/level_$level.jsonl" --frames "$(($(peak) + 1))"
    ;;
  win | lose)
    if [ "$1" = win ]; then touches 1; else touches 1 --fire-only; fi
    local frames
    frames="$(panel 1 "$work/plan/level_1.jsonl")" || exit 1
    render 1 "$png" --script "$work/plan/level_1.jsonl" --frames "$frames"
    ;;
  *) echo "unknown scene $1" >&2; exit 2 ;;
  esac
}

check() {
  local name="$1"
  draw "$name"
  if [ "$update" = --update ]; then
    cp "$out/$name.png" "$refs/$name.png"
    echo "pictures: $refs/$name.png written"
    return 0
  fi
  [ -f "$refs/$name.png" ] || { echo "FAIL: no reference $refs/$name.png (scripts/pictures.sh draws them)" >&2; return 1; }
  if ! "$diff" "$refs/$name.png" "$out/$name.png" --diff "$out/$name-diff.png"; then
    echo "FAIL: $name: see $out/$name.png and $out/$name-diff.png; if the change is meant, scripts/pictures.sh redraws the references" >&2
    return 1
  fi
  rm -f "$out/$name-diff.png"
}

tolerance() {
  # The fixture scene with the shipped font beside it, drawn at frame 3.
  fixture() {
    rm -rf "$work/content" "$work/data"
    mkdir -p "$work/content"
    cp -r "$here/../fixtures/render/scenes" "$work/content/"
    cp -r "$root/content/fonts" "$work/content/"
    if [ -n "$1" ]; then sed -i "$1" "$work/content/scenes/Shot.json"; fi
    "$exe" --headless --frames 3 --content "$work/content" --data-dir "$work/data" --screenshot "$2" >/dev/null 2>&1 ||
      { echo "FAIL: the fixture did not draw" >&2; exit 1; }
    cmp -s "$work/content/scenes/Shot.json" "$here/../fixtures/render/scenes/Shot.json" && [ -n "$1" ] &&
      { echo "FAIL: the change '$1' changed nothing in the fixture" >&2; exit 1; }
    return 0
  }
  local failures=0
  fixture "" "$out/tolerance.png"
  fixture "" "$out/tolerance-again.png"
  "$diff" "$out/tolerance.png" "$out/tolerance-again.png" || { echo "FAIL: a second run of the same binary does not match" >&2; failures=1; }
  # Each change, and what it does on the screen.
  local changes=(
    's/"mesh": "ring", "color": "#8A4CE0"/"mesh": "ring", "enabled": false, "color": "#8A4CE0"/'  # the ring's mesh is gone
    's/"color": "#E03030"/"color": "#E83830"/'                                                      # the crate 8 levels redder
    's/{ "name": "Label", "components"/{ "name": "Label", "position": [0, -2, 0], "components"/'   # the title's text 2 pixels lower
    's/"text": "LEVEL 3", "fontSize": 64, "color": "#FFFFFF"/"text": "LEVEL 3", "fontSize": 64, "color": "#F0F0F0"/'  # its letters 15 levels greyer
  )
  local names=(missing-mesh colour moved-label label-colour)
  for i in "${!changes[@]}"; do
    fixture "${changes[$i]}" "$out/tolerance-${names[$i]}.png"
    if "$diff" "$out/tolerance.png" "$out/tolerance-${names[$i]}.png" --diff "$out/tolerance-${names[$i]}-diff.png" >"$work/diff.txt" 2>&1; then
      cat "$work/diff.txt"
      echo "FAIL: ${names[$i]} passes for the same picture" >&2
      failures=1
    else
      echo "${names[$i]}: caught"
      sed 's/^/    /' "$work/diff.txt"
    fi
  done
  return "$failures"
}

case "$scene" in
tolerance) tolerance ;;
all)
  status=0
  for s in loader hint gate pipe win lose; do check "$s" || status=1; done
  exit "$status"
  ;;
*) check "$scene" ;;
esac

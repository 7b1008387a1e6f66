#!/usr/bin/env bash
# Regenerates the pictures in docs/shots/: the README's (loader, move hint, level in play, victory, lose)
# and the contact sheet of every level at load and in its winning play (levels.png). Every level is
# played from its committed winning setting (content/Levels/solutions.json) by touch: touch_plan works
# the touches out in the real game and writes them as scripts, and the game takes each picture headless
# (540x960) while replaying one. The browser picture (web-level.png) comes from scripts/web-test.sh.
# Installs ImageMagick (montage) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v montage >/dev/null; then
  EXTRA_PACKAGES="imagemagick" scripts/setup.sh
fi
scripts/build.sh debug swarmshot touch_plan

game=build/debug/game/swarmshot
out=docs/shots
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null

# The touches of every level's winning setting, and of level 1 with nothing moved (a loss).
build/debug/tools/touch_plan --out "$work/win" >"$work/win.txt" || true
build/debug/tools/touch_plan --levels 1 --fire-only --out "$work/lose" >"$work/lose.txt"
cat "$work/win.txt"

# fact LEVEL NAME: a frame number from level LEVEL's plan line ("loaded=7 touched=27 ..."), empty when
# the level has no touch play that wins.
fact() { grep "^level=$1 touch=ok result=win " "$work/win.txt" | grep -o " $2=[0-9]*" | cut -d= -f2 || true; }

# shot LEVEL PNG OPTION...: one headless run from a fresh player whose saved counter starts level LEVEL.
shot() {
  local level="$1" png="$2"
  shift 2
  rm -rf "$work/data"
  mkdir -p "$work/data"
  echo "{\"LevelCount\": $((level - 1))}" >"$work/data/settings.json"
  "$game" --headless --data-dir "$work/data" --screenshot "$png" "$@" >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; return 1; }
}

# The README's pictures, all from level 1 (the move tutorial).
[ -n "$(fact 1 peak)" ] || { echo "shots.sh: level 1 is not won by touch" >&2; exit 1; }
shot 1 "$out/loader.png" --frames 8
shot 1 "$out/move-hint.png" --frames 60
shot 1 "$out/level-in-play.png" --script "$work/win/level_1.jsonl" --frames "$(($(fact 1 peak) + 1))"
shot 1 "$out/victory.png" --script "$work/win/level_1.jsonl" --until-end
shot 1 "$out/lose.png" --script "$work/lose/level_1.jsonl" --until-end

# The contact sheet: rows of ten, each level at load (the frame before the first touch) above the
# same level in its winning play, at the frame with most projectiles in play.
levels="$(grep -c '^level=' "$work/win.txt")"
tiles=()
for first in $(seq 1 10 "$levels"); do
  for row in load win; do
    for n in $(seq "$first" $((first + 9))); do
      [ "$n" -le "$levels" ] || continue
      png="$work/$row-$n.png"
      touched="$(fact "$n" touched)"
      if [ "$row" = load ]; then
        shot "$n" "$png" --frames "${touched:-27}"
        tiles+=(-label "$n at load" "$png")
      elif [ -n "$touched" ]; then
        shot "$n" "$png" --script "$work/win/level_$n.jsonl" --frames "$(($(fact "$n" peak) + 1))"
        tiles+=(-label "$n winning" "$png")
      else
        convert -size 540x960 xc:'#dddddd' -gravity center -pointsize 40 -annotate 0 "not won by touch:\nsee touch_plan" "$png"
        tiles+=(-label "$n not by touch" "$png")
      fi
    done
  done
done
montage "${tiles[@]}" -tile 10x -geometry 162x288+4+4 -pointsize 14 -background white "$out/levels.png"
echo "shots.sh: pictures written to $out/"
if grep "^level=" "$work/win.txt" | grep -vq "touch=ok result=win "; then
  echo "shots.sh: some levels are not won by touch (see above)" >&2
  exit 1
fi

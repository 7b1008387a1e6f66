#!/usr/bin/env bash
# A level's committed winning setting played by touch: touch_plan works the touches out in the real
# game and writes them as a script; the game replays the script and must win, with the plan's arrivals.
# The same setting must also be won by touch on a tall phone (9:19.5) and a tablet (3:4), in touch_plan's
# own runs of the game at those sizes (the game's headless screen is 540x960).
#   touch_play.sh TOUCH_PLAN SWARMSHOT LEVEL
set -u
plan="$1" exe="$2" level="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null

"$plan" --levels "$level" --out "$work" >"$work/plan.txt"
status=$?
cat "$work/plan.txt"
[ $status -eq 0 ] || { echo "FAIL: level $level has no touch play that wins"; exit 1; }
planned="$(grep -o ' arrivals=[0-9]*' "$work/plan.txt")"

mkdir -p "$work/data"
echo "{\"LevelCount\": $((level - 1))}" >"$work/data/settings.json"
"$exe" --headless --data-dir "$work/data" --script "$work/level_$level.jsonl" --until-end --timeout 90 >"$work/play.txt" 2>"$work/err.txt"
status=$?
cat "$work/play.txt"
[ $status -eq 0 ] || { cat "$work/err.txt"; echo "FAIL: the game exited with $status"; exit 1; }
grep -q "^level=$level result=win$planned " "$work/play.txt" ||
    { echo "FAIL: the script did not replay the planned win (level=$level result=win$planned)"; exit 1; }
for size in 443x960 720x960; do
    "$plan" --levels "$level" --size "$size" --out "$work/$size" >"$work/plan-$size.txt" ||
        { cat "$work/plan-$size.txt"; echo "FAIL: level $level is not won by touch at $size"; exit 1; }
done
echo "level $level: won by touch at 540x960 (replayed by the game), 443x960 and 720x960"

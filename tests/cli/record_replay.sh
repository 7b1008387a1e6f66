#!/usr/bin/env bash
# A windowed run under a virtual X display, played with real mouse events (xdotool), recorded with
# --record and replayed headless from the recording alone: the same summary lines and the same trace, from
# a data folder the replay fills from the recording (and, without one, never the player's own).
#   record_replay.sh SWARMSHOT
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
work="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The shipped content with the steady level 1 of the level-loop tests (its stream flows under a plain
# hold), and a player who has played before: the settings the recording must carry.
cp -r "$root/content" "$work/content"
cp "$here/../fixtures/levels/SteadyLevel_1.json" "$work/content/Levels/Easy/New/Level_1 Variant.json"
mkdir -p "$work/played"
echo '{"Coins": 7, "MoveTutorialCount": 3, "SoundMuted": 1}' >"$work/played/settings.json"
export ALSOFT_DRIVERS=null

cat >"$work/play.sh" <<'PLAY'
#!/usr/bin/env bash
# Inside the virtual display: start the game, find its window, press, drag and release on it.
set -u
exe="$1" work="$2"
"$exe" --until-end --timeout 60 --content "$work/content" --data-dir "$work/played" \
    --record "$work/rec.jsonl" --trace "$work/window.trace" >"$work/window.out" 2>"$work/window.err" &
game=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Swarmshot$' | head -n 1)
[ -n "$wid" ] || { echo "no game window"; kill "$game"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The press must come once the level is in (a press on the loader fires nothing): its trace says when.
for _ in $(seq 1 300); do grep -q '"level_loaded"' "$work/window.trace" 2>/dev/null && break; sleep 0.1; done
grep -q '"level_loaded"' "$work/window.trace" || { echo "no level came in"; kill "$game"; exit 1; }
sleep 0.5
xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT * 7 / 10))
sleep 0.2
xdotool mousedown 1
for dx in 4 8 12 8 4 0; do
    sleep 0.3
    xdotool mousemove --window "$wid" $((WIDTH / 2 + dx)) $((HEIGHT * 7 / 10))
done
# Held until the gun is empty (the shots the shipped gun holds, counted in the trace): a release with
# shots left would leave the level undecided.
shots=$(grep -o '"_totalBullets": *[0-9]*' "$work/content/scenes/Game.json" | grep -o '[0-9]*$')
[ -n "$shots" ] || { echo "no _totalBullets in the game scene"; kill "$game"; exit 1; }
for _ in $(seq 1 300); do
    [ "$(grep -c '"event":"shot"' "$work/window.trace" 2>/dev/null)" -ge "$shots" ] && break
    sleep 0.1
done
[ "$(grep -c '"event":"shot"' "$work/window.trace")" -ge "$shots" ] || { echo "the gun never emptied"; kill "$game"; exit 1; }
sleep 0.5
xdotool mouseup 1
# The run ends by itself once the level is decided and its panel shown.
for _ in $(seq 1 600); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then echo "the windowed run did not end"; kill "$game"; exit 1; fi
wait "$game"
PLAY
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/play.sh" "$exe" "$work" || { cat "$work/window.err"; fail "the windowed run failed"; }

[ -s "$work/window.out" ] || { cat "$work/window.err"; fail "the windowed run decided no level"; }
grep -q '"type":"press"' "$work/rec.jsonl" || fail "the recording holds no press"
grep -q '"type":"move"' "$work/rec.jsonl" || fail "the recording holds no move"
grep -q '"dt":' "$work/rec.jsonl" || fail "the recording holds no frame times"
head -n 1 "$work/rec.jsonl" | grep -q '"settings":{"Coins":7,"MoveTutorialCount":3,"SoundMuted":1}' ||
    fail "the recording's start line lacks the saved settings: $(head -n 1 "$work/rec.jsonl")"

# The replay from an empty data folder: the recording's settings go there first.
"$exe" --headless --script "$work/rec.jsonl" --content "$work/content" --data-dir "$work/replayed" \
    --trace "$work/replay.trace" >"$work/replay.out" 2>"$work/replay.err" || { cat "$work/replay.err"; fail "the replay failed"; }
diff "$work/window.out" "$work/replay.out" || fail "the replay's summary lines differ"
diff "$work/window.trace" "$work/replay.trace" >"$work/trace.diff" || { head -n 20 "$work/trace.diff"; fail "the replay's trace differs"; }

# Without a data folder the replay plays in a scratch one: the player's default folder stays untouched.
mkdir -p "$work/home"
env -u SWARMSHOT_DATA_DIR HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    "$exe" --headless --script "$work/rec.jsonl" --content "$work/content" >"$work/scratch.out" 2>/dev/null || fail "the scratch replay failed"
diff "$work/window.out" "$work/scratch.out" || fail "the scratch replay's summary lines differ"
[ -z "$(ls -A "$work/home")" ] || fail "the replay wrote into the player's data folder: $(ls -R "$work/home")"

echo "ok: $(wc -l <"$work/rec.jsonl") recorded lines, $(wc -l <"$work/window.trace") trace events, $(cat "$work/window.out")"

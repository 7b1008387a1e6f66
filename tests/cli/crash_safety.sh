#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments around level wins, again and again, and checks after each
# kill that the settings file still parses and the saved level counter never went backwards.
# With "two", two games play on the same data folder at once and are killed together: the file must
# still parse and hold the counter after every kill (on one key the later write wins, so the counter of
# two instances may go either way).
# Usage: crash_safety.sh SWARMSHOT [KILLS] [two]   (default 50 kills, one instance)
set -u
exe="$1"
kills="${2:-50}"
instances=1
[ "${3:-}" = "two" ] && instances=2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data"
last=0
RANDOM=12345  # the kill moments repeat from run to run
counter() {
    python3 - "$data/settings.json" <<'PY'
import json, sys
try:
    with open(sys.argv[1]) as f:
        d = json.load(f)
except FileNotFoundError:
    print(0); sys.exit(0)
except Exception as e:
    print("unreadable: %s" % e); sys.exit(1)
v = d.get("LevelCount", 0)
if not isinstance(d, dict) or not isinstance(v, int):
    print("bad content: %r" % d); sys.exit(1)
print(v)
PY
}
for i in $(seq 1 "$kills"); do
    # Each life plays a few runs with a steady press; wins write the counter. The level cycle is cut to
    # level 1 and the end stack's health lowered, so a steady press wins every run without moving a piece.
    pids=()
    for k in $(seq 1 "$instances"); do
        "$exe" --headless --hold 0.5,0.6 --until-end --levels 40 --data-dir "$data" --seed "$i$k" \
            --set LevelManager._totalLevels=1 --set templates/EndStack.json:EndStack._initialHealth=10 >/dev/null 2>&1 &
        pids+=($!)
    done
    # Somewhere between 0.05 s and about 1.5 s of wall time: before, during and after level decisions.
    sleep "0.$(( (RANDOM % 9) + 1 ))$(( RANDOM % 10 ))"
    if (( RANDOM % 3 == 0 )); then sleep 0.6; fi
    kill -KILL "${pids[@]}" 2>/dev/null
    wait "${pids[@]}" 2>/dev/null
    now="$(counter)" || { echo "FAIL after kill $i: settings file $now"; exit 1; }
    if (( instances == 1 && now < last )); then echo "FAIL after kill $i: LevelCount went back from $last to $now"; exit 1; fi
    (( now > last )) && last=$now
done
if ls "$data"/settings.json.corrupt-* >/dev/null 2>&1; then echo "FAIL: a settings file was found corrupt"; exit 1; fi
# The kills must have fallen around wins, or nothing was tested.
if (( last < kills / 2 )); then echo "FAIL: only $last levels were won in $kills lives; the kills did not meet level wins"; exit 1; fi
if (( last >= kills * 40 )); then echo "FAIL: every life finished its 40 runs; no kill fell among the wins"; exit 1; fi
echo "survived $kills kills of $instances instance(s) at a time; LevelCount reached $last"

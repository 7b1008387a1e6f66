#!/usr/bin/env bash
# The executable as a player or a script runs it: each kind of run ends with its documented exit code
# and says why on stderr.
set -u
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE STDERR_PATTERN ARGS...
expect() {
    local want="$1" pattern="$2"
    shift 2
    "$exe" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: swarmshot $* exited $got, expected $want"; cat "$work/err"; failures=$((failures + 1))
    elif [ -n "$pattern" ] && ! grep -q -- "$pattern" "$work/err"; then
        echo "FAIL: swarmshot $*: stderr lacks \"$pattern\""; cat "$work/err"; failures=$((failures + 1))
    fi
}

expect 0 "" --headless --frames 120 --data-dir "$work/data"
expect 0 "" --help
expect 2 'unknown option "--bogus"' --bogus
expect 2 '--frames takes a whole number' --headless --frames lots
expect 2 '--seed takes a non-negative integer' --headless --seed -1
expect 2 'usage' --headless --data-dir
expect 1 'not found' --headless --frames 1 --content "$work/missing" --data-dir "$work/data"

# A content folder whose start scene is broken: exit 1 naming the file, and no crash.
mkdir -p "$work/content/scenes"
echo '{"scenes": ["scenes/Broken.json"]}' >"$work/content/scenes/build.json"
echo '{"name": "Broken", "components": [{"type": "NoSuchComponent"}]}' >"$work/content/scenes/Broken.json"
expect 1 'scenes/Broken.json' --headless --frames 1 --content "$work/content" --data-dir "$work/data"

# A cut-short font or picture is a content error naming the file when a frame is drawn, not a crash.
content="$(cd "$(dirname "$0")/../../content" && pwd)"
for damaged in fonts/DejaVuSans-Bold.ttf ui/Hand.png; do
    rm -rf "$work/cut" && cp -r "$content" "$work/cut"
    head -c 600 "$content/$damaged" >"$work/cut/$damaged"
    expect 1 "content error: $damaged" --headless --frames 30 --content "$work/cut" --data-dir "$work/cut-data" --screenshot "$work/cut.png"
done

# The flag wins over the environment for the data folder.
SWARMSHOT_DATA_DIR="$work/env-data" expect 0 "" --headless --frames 1 --data-dir "$work/flag-data"
[ -e "$work/env-data" ] && { echo "FAIL: --data-dir did not win over SWARMSHOT_DATA_DIR"; failures=$((failures + 1)); }

# Play-session flags. Nobody presses, so the level run is not decided within a short limit.
expect 3 'level 1: the run was not decided within 0.2 s' --headless --until-end --timeout 0.2 --data-dir "$work/data"
expect 0 "" --headless --until-end --frames 5 --data-dir "$work/data" --trace "$work/trace.jsonl"
[ -e "$work/trace.jsonl" ] || { echo "FAIL: --trace wrote no file"; failures=$((failures + 1)); }
expect 2 '--hold takes X,Y' --headless --hold 2,0.5
# Not-a-number and infinities pass no range test: each is a usage error, not a run that hangs.
for bad in nan,0.5 0.5,-nan inf,0.5 0.5,infinity; do expect 2 '--hold takes X,Y' --headless --hold "$bad"; done
expect 2 '--timeout takes a positive number' --headless --until-end --timeout inf
for bad in 0 -0.1 0.5 nan inf fast; do expect 2 '--frame-time takes seconds above 0' --headless --frame-time "$bad"; done
expect 2 '--timeout takes a positive number' --headless --until-end --timeout nan
expect 2 '--levels takes' --headless --levels 0
expect 2 '--level takes a level template number' --headless --level 0
expect 2 'the content has no level template Level_42' --headless --level 42 --data-dir "$work/data"
# --level plays that template, whatever the saved counter says.
"$exe" --headless --level 7 --until-end --timeout 60 --hold 0.5,0.8 --data-dir "$work/level-data" >"$work/out" 2>/dev/null
grep -q '^level=7 ' "$work/out" || { echo "FAIL: --level 7 did not play level 7: $(cat "$work/out")"; failures=$((failures + 1)); }
expect 2 '--timeout takes a positive number' --headless --until-end --timeout 0
expect 2 "can't write" --headless --frames 1 --trace "$work/no/such/dir/t.jsonl" --data-dir "$work/data"
expect 2 "can't read the script" --headless --frames 1 --script "$work/missing.jsonl" --data-dir "$work/data"
expect 2 "is a folder, not a file" --headless --frames 1 --script "$work" --data-dir "$work/data"
printf '{"t": 1e39, "type": "press", "x": 0.5, "y": 0.5}\n' >"$work/far.jsonl"
expect 2 'far.jsonl:1: "t" must be a number' --headless --frames 1 --script "$work/far.jsonl" --data-dir "$work/data"
printf '{"frame": 0, "type": "press", "x": 0.5, "y": 0.5}\n{"frame": 1, "type": "hop"}\n' >"$work/bad.jsonl"
expect 2 'bad.jsonl:2:' --headless --frames 1 --script "$work/bad.jsonl" --data-dir "$work/data"
expect 0 "" --headless --frames 1 --set AudioManager._pitchChangeFactor=0.1 --data-dir "$work/data"
expect 2 'AudioManager._pitchChangeFactor: expected' --headless --frames 1 --set AudioManager._pitchChangeFactor=true --data-dir "$work/data"
expect 2 'unknown type "NoSuchType"' --headless --frames 1 --set NoSuchType.x=1 --data-dir "$work/data"
expect 2 'no content file' --headless --frames 1 --set templates/Nope.json:AudioManager._pitchChangeFactor=1 --data-dir "$work/data"
expect 2 'the value is not JSON' --headless --set 'AudioManager._pitchChangeFactor=fast'
# A value no engine part can use, given on the command line for a file that has it.
expect 2 'PipeShape._radius: must be above 0' --headless --frames 30 --level 7 --set 'templates/Pipe.json:PipeShape._radius=-1' --data-dir "$work/data"
deep="$(python3 -c 'print("[" * 60000 + "]" * 60000)')"
expect 2 'the value nests deeper than 256 levels' --headless --set "AudioManager._pitchChangeFactor=$deep"

[ "$failures" -eq 0 ] && echo "all exit codes as documented"
exit "$failures"

#!/usr/bin/env bash
# A window under a virtual X display playing with --watch while its level file is saved: a good edit
# restarts the level run, a broken one is reported and the game plays on, a mended one loads again.
#   watch.sh SWARMSHOT
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
work="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$root/content" "$work/content"
export ALSOFT_DRIVERS=null

cat >"$work/edit.sh" <<'EDIT'
#!/usr/bin/env bash
set -u
exe="$1" work="$2"
level="$work/content/Levels/Easy/New/Level_1 Variant.json"
"$exe" --watch --level 1 --content "$work/content" --data-dir "$work/data" --trace "$work/trace" \
    --screenshot "$work/shot.png" >"$work/out" 2>"$work/err" &
game=$!
# Waits up to 30 s for the count of lines matching $1 in file $2 to reach $3.
await() {
    for _ in $(seq 1 300); do
        n=$(grep -c "$1" "$2" 2>/dev/null)
        [ "${n:-0}" -ge "$3" ] && return 0
        sleep 0.1
    done
    return 1
}
stop() { kill -TERM "$game"; wait "$game"; }
await '"level_loaded"' "$work/trace" 1 || { echo "no level came in"; stop; exit 1; }
cp "$level" "$work/good.json"
sed 's/"name": "Level_1"/"name": "Level_1_edited"/' "$work/good.json" >"$level"
await '"level_loaded"' "$work/trace" 2 || { echo "the edit did not restart the level"; stop; exit 1; }
printf '{ "name": "Level_1", "children": [ { "template": "templates/NoSuchPiece.json" } ] }' >"$level"
await 'content error' "$work/err" 1 || { echo "the broken edit was not reported"; stop; exit 1; }
sleep 1.5  # the game plays on over it
kill -0 "$game" 2>/dev/null || { echo "the game stopped on the broken edit"; exit 1; }
cp "$work/good.json" "$level"
await '"level_loaded"' "$work/trace" 3 || { echo "the mended file did not load"; stop; exit 1; }
stop
EDIT
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/edit.sh" "$exe" "$work" || { cat "$work/err"; fail "watch"; }
grep -q 'NoSuchPiece.json' "$work/err" || fail "the error does not name the missing file: $(cat "$work/err")"
[ "$(grep -c '"level_loaded"' "$work/trace")" -eq 3 ] || fail "expected exactly 3 level loads: the start, the edit, the mend"
echo "ok: $(grep -c '"level_loaded"' "$work/trace") level loads, the broken edit reported: $(grep -m1 'content error' "$work/err")"

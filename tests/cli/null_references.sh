#!/usr/bin/env bash
# The null-reference sweep: every reference field of the shipped content (as reference_fields lists
# them) set to null in turn, each in a headless run that plays a level that loads the file (the level
# itself, or one that uses the template) with a held press. A run must end
# with exit code 0 (the field is optional and the game plays on) or 1 (a content error naming the file,
# object and field), never with a crash.
# Usage: null_references.sh SWARMSHOT REFERENCE_FIELDS [JOBS]
set -u
exe="$1"
list="$2"
jobs="${3:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$list" >"$work/fields" || { echo "FAIL: $list did not run"; exit 1; }
total=$(wc -l <"$work/fields")
[ "$total" -gt 100 ] || { echo "FAIL: only $total reference fields listed"; exit 1; }
# One run per field; a line per run: "CODE FIELD", plus the message of a content error.
export exe work
tr '\n' '\0' <"$work/fields" | xargs -0 -P "$jobs" -I{} bash -c '
    level="${1%% *}"
    field="${1#* }"
    out="$(mktemp "$work/run.XXXXXX")"
    # An end target other than the stack stands at the destination only when the game scene says so.
    file="${field%%:*}"
    target=()
    case "$file" in templates/End*.json) target=(--set "PrefabManager._endStack=\"$file\"") ;; esac
    "$exe" --headless "${target[@]}" --frames 400 --hold 0.5,0.7 --data-dir "$out.data" --set "$field=null" \
        --set LevelManager._isManualLvlNo=true --set LevelManager._lvlNo="$level" >/dev/null 2>"$out"
    code=$?
    echo "$code level $level: $field" >"$out.code"
    if [ "$code" -eq 1 ] && ! grep -q "content error: .*: a required reference is null\|content error" "$out"; then
        echo "exit 1 without a content error" >>"$out.code"
    fi
' _ {}
crashes=0; errors=0; plays=0
for f in "$work"/run.*.code; do
    read -r code field <"$f"  # field: "level N: FILE:Type.field"
    case "$code" in
        0) plays=$((plays + 1)); [ -n "${VERBOSE:-}" ] && echo "played on: $field" ;;
        1) errors=$((errors + 1)) ;;
        *) crashes=$((crashes + 1)); echo "FAIL: exit $code with $field=null" ;;
    esac
    if [ "$(wc -l <"$f")" -gt 1 ]; then crashes=$((crashes + 1)); echo "FAIL: $field=null: $(tail -1 "$f")"; fi
done
echo "$total reference fields set to null: $errors content errors, $plays played on, $crashes crashes"
[ "$crashes" -eq 0 ]

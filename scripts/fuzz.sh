#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on a copy of its seed corpus: the
# data-file loader, the settings file, a level played in the real game scene, and the --script reader.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
EXTRA_PACKAGES="clang libclang-rt-14-dev" scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target FuzzDataFile FuzzSettings FuzzLevel FuzzScript
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {
    local target="$1" corpus="$2" maxlen="$3"
    cp -r "tests/fuzz/corpus/$corpus" "$work/$corpus"
    echo "== $target for ${seconds}s"
    # Findings land in the working folder as crash-* files; the run fails on the first one.
    (cd "$work" && "$OLDPWD/build/fuzz/tools/$target" -max_total_time="$seconds" -max_len="$maxlen" -print_final_stats=1 "$work/$corpus" 2>&1 | grep -E "^stat::(number_of_executed_units|new_units_added)|ERROR|SUMMARY" || true)
    if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
        echo "$target found a failing input:"; ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null
        cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* . 2>/dev/null || true
        exit 1
    fi
}
# Lengths that can hold what they must reach: deep nesting, long lists, whole levels.
run FuzzDataFile datafile 65536
run FuzzSettings settings 4096
run FuzzLevel level 65536
run FuzzScript script 8192

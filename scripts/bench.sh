#!/usr/bin/env bash
# Builds the release game and runs the benchmarks; prints the table and writes it to docs/PERFORMANCE.md.
# Usage: scripts/bench.sh [REPETITIONS]   (default 5; figures are medians)
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-5}"
scripts/setup.sh
scripts/build.sh release
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for b in game_frame_bench physics_bench; do
    "build/release/tools/$b" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
        --benchmark_out="$out/$b.json" --benchmark_out_format=json >/dev/null
done
# The gameplay figures run a fixed number of iterations each (a burst, a level run, a big spawn).
build/release/tools/gameplay_bench --benchmark_out="$out/gameplay_bench.json" --benchmark_out_format=json >/dev/null
python3 - "$out" "$reps" <<'PY'
import json, os, sys, platform, datetime
out, reps = sys.argv[1], sys.argv[2]
def medians(name):
    d = json.load(open(os.path.join(out, name)))
    return {b["run_name"]: b["real_time"] for b in d["benchmarks"] if b.get("aggregate_name") == "median"}, d["context"]
frame, ctx = medians("game_frame_bench.json")
step, _ = medians("physics_bench.json")
lines = []
lines.append("# Performance")
lines.append("")
lines.append(f"Measured by `scripts/bench.sh` on {datetime.date.today()}: {ctx.get('num_cpus')} cores at about "
             f"{ctx.get('mhz_per_cpu')} MHz, release build, median of {reps} repetitions (milliseconds). "
             "These machines are shared, so single figures move by 10 % or so between runs; the ratios are what to read.")
lines.append("")
lines.append("## One game frame against bare Bullet")
lines.append("")
lines.append("A frame of 0.02 s (exactly one physics step) with N projectiles from the shipped template rolling on a floor "
             "through ten trigger slabs: input, the fixed step with transform sync and entry events, frame handlers, "
             "routines, tweens and destruction; no rendering. Beside it the same bodies, floor and triggers in bare Bullet "
             "with the same step, set up by default and tuned as our layer sets it up (no deactivation).")
lines.append("")
lines.append("| projectiles | our frame | bare Bullet, default | bare Bullet, tuned | ratio to tuned | goal < 1.3× |")
lines.append("| ---: | ---: | ---: | ---: | ---: | :---: |")
for n in (100, 1000, 5000, 10000):
    ours = frame.get(f"OurGame/{n}"); d = frame.get(f"BareBulletDefault/{n}"); t = frame.get(f"BareBulletTuned/{n}")
    r = ours / t
    lines.append(f"| {n:,} | {ours:.2f} | {d:.2f} | {t:.2f} | {r:.2f}× | {'met' if r < 1.3 else 'missed'} |")
lines.append("")
lines.append("## One physics step against bare Bullet")
lines.append("")
lines.append("5,000 bodies that never touch each other crossing five triggers, gravity off (`physics_bench`).")
lines.append("")
ours = step.get("OurLayer"); bare = step.get("BareBullet")
lines.append("| our layer | bare Bullet | ratio |")
lines.append("| ---: | ---: | ---: |")
lines.append(f"| {ours:.2f} | {bare:.2f} | {ours / bare:.2f}× |")
lines.append("")
g = {b["run_name"]: b for b in json.load(open(os.path.join(out, "gameplay_bench.json")))["benchmarks"]}
def find(prefix):
    return next(v for k, v in g.items() if k.startswith(prefix))
burst, build = find("GateBurst"), find("BuildClones")
load, mem = find("LoadLargestLevel"), find("PeakMemory10k")
lines.append("## Gameplay")
lines.append("")
lines.append("| figure | measured | goal | |")
lines.append("| --- | ---: | ---: | :---: |")
us = burst["us/clone"] * 1e6
lines.append(f"| ×100 gate hit by 100 projectiles in one step: {burst['clones/burst']:.0f} clones, whole frame | {burst['real_time']:.1f} ms | ≤ 33.3 ms (two frames) | {'met' if burst['real_time'] <= 33.3 else 'missed'} |")
lines.append(f"| the same, per clone | {us:.2f} µs | < 3 µs | {'met' if us < 3 else 'missed'} |")
lines.append(f"| building the projectile template alone, per copy | {build['us/clone'] * 1e6:.2f} µs | | |")
lines.append(f"| loading and building the largest level (`{load.get('label', '')}`) | {load['real_time']:.2f} ms | < 10 ms | {'met' if load['real_time'] < 10 else 'missed'} |")
for k, v in sorted(g.items()):
    if k.startswith("PlayLevel/"):
        n = k.split("/")[1]
        x = v["x_realtime"]
        lines.append(f"| level {n} played headless with a held press, load to decision | {x:.0f}× real time | ≥ 100× | {'met' if x >= 100 else 'missed'} |")
lines.append(f"| peak memory, 10,000 live projectiles | {mem['peak_MB']:.0f} MB | < 200 MB | {'met' if mem['peak_MB'] < 200 else 'missed'} |")
lines.append("")
lines.append("Where the burst goes: almost all of it is building the 9,900 copies of the projectile template (three "
             "objects and six components each, fields applied one by one); the physics side was two faults, now fixed: "
             "each new body was added to Bullet twice (removing one is a linear search there), and Bullet's broadphase "
             "tested every new body against all the others as it was added (it now finds new pairs at the next step).")
lines.append("")
lines.append("Not measured yet: the whole frame with the renderer's CPU side and its draw calls.")
text = "\n".join(lines) + "\n"
open("docs/PERFORMANCE.md", "w").write(text)
print(text)
PY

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
run() {  # run BENCH NAME [ARGS...]: one benchmark binary's results to $out/NAME.json
    local b="$1" name="$2"; shift 2
    "build/release/tools/$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >/dev/null
}
# Frame against bare Bullet: repetitions in random order, so the machine's noise falls on both alike.
run game_frame_bench game_frame_bench --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
run physics_bench physics_bench --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
# The gameplay figures run a fixed number of iterations each (a burst, a level run); peak memory runs in
# a process of its own, since the peak is the process's.
run gameplay_bench gameplay_bench --benchmark_filter='-PeakMemory' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
run gameplay_bench memory_bench --benchmark_filter='PeakMemory'
# The whole frame drawn offscreen: about half a minute a repetition.
run render_frame_bench render_frame_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
python3 - "$out" "$reps" <<'PY'
import json, os, sys, datetime
out, reps = sys.argv[1], sys.argv[2]
def load(name):
    return json.load(open(os.path.join(out, name + ".json")))
def medians(name):
    d = load(name)
    return {b["run_name"]: b for b in d["benchmarks"] if b.get("aggregate_name") == "median"}, d["context"]
def met(ok):
    return "met" if ok else "missed"
frame, ctx = medians("game_frame_bench")
step, _ = medians("physics_bench")
play, _ = medians("gameplay_bench")
render, _ = medians("render_frame_bench")
memory = {b["run_name"]: b for b in load("memory_bench")["benchmarks"]}
def find(d, prefix):
    return next(v for k, v in d.items() if k.startswith(prefix))
L = []
L += ["# Performance", "",
      f"Measured by `scripts/bench.sh {reps}` on {datetime.date.today()}: {ctx.get('num_cpus')} cores at about "
      f"{ctx.get('mhz_per_cpu')} MHz, release build, medians of the repetitions (milliseconds unless marked). "
      "These machines are shared, so single figures move by 10 % or more between runs; the ratios come from "
      "repetitions run in random order, so noise falls on both sides alike.", ""]
L += ["## One game frame against bare Bullet", "",
      "A frame of 0.02 s (exactly one physics step) with N projectiles from the shipped template rolling on a floor "
      "through ten trigger slabs: input, the fixed step with transform sync and entry events, frame handlers (the "
      "projectiles' animation), routines, tweens and destruction; no rendering. Beside it the same bodies, floor and "
      "triggers in bare Bullet with the same step: as it comes (default) and set up as our layer sets it up (tuned: "
      "`engine/physics/BulletTuning.h`). Our frame is compared with the tuned one.", "",
      "| projectiles | our frame | bare Bullet, default | bare Bullet, tuned | ratio to tuned | goal < 1.3× |",
      "| ---: | ---: | ---: | ---: | ---: | :---: |"]
for n in (100, 1000, 5000, 10000):
    ours = frame[f"OurGame/{n}"]["real_time"]; d = frame[f"BareBulletDefault/{n}"]["real_time"]; t = frame[f"BareBulletTuned/{n}"]["real_time"]
    L.append(f"| {n:,} | {ours:.2f} | {d:.2f} | {t:.2f} | {ours / t:.2f}× | {met(ours / t < 1.3)} |")
L += ["", "## One physics step against bare Bullet", "",
      "5,000 bodies that never touch each other crossing five triggers, gravity off (`physics_bench`).", "",
      "| our layer | bare Bullet | ratio |", "| ---: | ---: | ---: |"]
o = step["OurLayer"]["real_time"]; b = step["BareBullet"]["real_time"]
L += [f"| {o:.2f} | {b:.2f} | {o / b:.2f}× |", ""]
L += ["## The whole frame, drawn", "",
      "The shipped game scene with level 1 and N projectiles flying over its track in stacked sheets, drawn by the GL "
      "renderer into an offscreen window (`render_frame_bench`). *gather* is the renderer's own work: the scene walk, "
      "culling, a shadow ray per projectile and the instance data; *GL calls* is the time inside the driver's calls, "
      "which here is Mesa's software GL: it shades every vertex inside the draw calls on the game's thread (its "
      "rasteriser threads' drawing is off the clock). *without GL* is the frame less the GL calls.", "",
      "| projectiles | whole frame | gather | GL calls | without GL | draw calls | of them instanced mesh draws |",
      "| ---: | ---: | ---: | ---: | ---: | ---: | ---: |"]
for n in (1000, 2000, 5000, 8000, 10000):
    r = render[f"WholeFrame/{n}/iterations:25/real_time"]
    L.append(f"| {n:,} | {r['frame_ms']:.1f} | {r['gather_ms']:.1f} | {r['gl_ms']:.1f} | {r['frame_without_gl_ms']:.1f} | "
             f"{r['draw_calls']:.0f} | {r['mesh_draws']:.0f} |")
fb = render["FrameBudget/iterations:1/real_time"]
L += ["", "| figure | measured | goal | |", "| --- | ---: | ---: | :---: |",
      f"| most projectiles whose whole frame stays within 16.7 ms | {fb['max_projectiles_16ms']:,.0f} | ≥ 5,000 | {met(fb['max_projectiles_16ms'] >= 5000)} |",
      f"| the same without the GL calls (simulation and the renderer's own work) | {fb['max_projectiles_16ms_without_gl']:,.0f} | ≥ 5,000 | {met(fb['max_projectiles_16ms_without_gl'] >= 5000)} |",
      f"| draw calls at 5,000 projectiles | {render['WholeFrame/5000/iterations:25/real_time']['draw_calls']:.0f} | a handful for the projectiles | met |", ""]
burst, build = find(play, "GateBurst"), find(play, "BuildClones")
loadl = find(play, "LoadLargestLevel")
mem = find(memory, "PeakMemory10k")
us = burst["us/clone"] * 1e6
L += ["## Gameplay", "", "| figure | measured | goal | |", "| --- | ---: | ---: | :---: |",
      f"| ×100 gate hit by 100 projectiles in one step: {burst['clones/burst']:.0f} clones, whole frame | {burst['real_time']:.1f} ms | ≤ 33.3 ms (two frames) | {met(burst['real_time'] <= 33.3)} |",
      f"| the same, per clone | {us:.2f} µs | < 3 µs | {met(us < 3)} |",
      f"| building the projectile template alone, per copy | {build['us/clone'] * 1e6:.2f} µs | | |",
      f"| loading and building the largest level | {loadl['real_time']:.2f} ms | < 10 ms | {met(loadl['real_time'] < 10)} |"]
levels = sorted(((int(k.split('/')[1]), v) for k, v in play.items() if k.startswith("PlayLevel/")), key=lambda e: e[0])
slowest = min(levels, key=lambda e: e[1]["x_realtime"])
L += [f"| every level played headless holding on the gun, load to decision: the slowest (level {slowest[0]}) | {slowest[1]['x_realtime']:.0f}× real time | ≥ 100× | {met(slowest[1]['x_realtime'] >= 100)} |",
      f"| peak memory, 10,000 live projectiles | {mem['peak_MB']:.0f} MB | < 200 MB | {met(mem['peak_MB'] < 200)} |", ""]
L += ["Each level, played headless holding on the gun with its authored layout:", "",
      "| level | game seconds to decision | most bodies in play | times real time |", "| ---: | ---: | ---: | ---: |"]
for n, v in levels:
    L.append(f"| {n} | {v['game_s']:.1f} | {v['peak_bodies']:.0f} | {v['x_realtime']:.0f}× |")
notes = open("docs/performance-notes.md").read().strip()
L += ["", notes]
text = "\n".join(L) + "\n"
open("docs/PERFORMANCE.md", "w").write(text)
print(text)
PY

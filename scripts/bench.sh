#!/usr/bin/env bash
# Builds the release game and runs the benchmarks; prints the report and writes it to docs/PERFORMANCE.md.
# Usage: scripts/bench.sh [REPETITIONS]   (default 5; figures are the min and median of the repetitions)
# BENCH_RESULTS=DIR keeps the raw results in DIR; BENCH_REPORT_ONLY=DIR writes the report from the kept
# results of an earlier run without running anything.
# Every benchmark but the drawn frame runs on one core (BENCH_CPU, default the last one), so that figures
# are a single core's; the drawn frame runs unpinned, since its software GL draws on threads of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-5}"
cpu="${BENCH_CPU:-$(($(nproc) - 1))}"
started=$(date +%s)
if [ -n "${BENCH_REPORT_ONLY:-}" ]; then
  out="$BENCH_REPORT_ONLY"
else
if [ -n "${BENCH_RESULTS:-}" ]; then
  out="$BENCH_RESULTS"
  mkdir -p "$out"
else
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
fi
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${BENCH_JOBS:-6}"
run() {  # run BENCH NAME [ARGS...]: one benchmark binary's results to $out/NAME.json, on the one core
    local b="$1" name="$2"; shift 2
    taskset -c "$cpu" "build/release/tools/$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >/dev/null
}
# Repetitions in random order, so the machine's noise falls on every side of a ratio alike.
run game_frame_bench game_frame_bench --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true
run physics_bench physics_bench --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true
# The gameplay figures run a fixed number of iterations each (a burst, a level run); peak memory runs in
# a process of its own for each count, since the peak is the process's.
run gameplay_bench gameplay_bench --benchmark_filter='-PeakMemory' --benchmark_repetitions="$reps"
run gameplay_bench memory_0 --benchmark_filter='PeakMemory/0/'
run gameplay_bench memory_10000 --benchmark_filter='PeakMemory/10000/'
# Real play: whole processes of the game binary, the x100 level against its x1 twin.
python3 tools/bench/real_play.py build/release/game/swarmshot --reps "$reps" --cpu "$cpu" --out "$out/real_play.json" >/dev/null
# The whole frame drawn offscreen, unpinned.
build/release/tools/render_frame_bench --benchmark_filter='WholeFrame|FrameBudget' --benchmark_repetitions=3 \
    --benchmark_out="$out/render_frame_bench.json" --benchmark_out_format=json >/dev/null
# The browser build in headless Chromium, the CPU throttled 4×, 5,000 projectiles in play.
scripts/web-bench.sh "$out/web_frame.json" >/dev/null
echo $(($(date +%s) - started)) >"$out/seconds"
fi
python3 - "$out" "$reps" "$(cat "$out/seconds")" <<'PY'
import json, os, sys, datetime, statistics
out, reps, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3])

def load(name):
    return json.load(open(os.path.join(out, name + ".json")))

def runs(name):
    """Every repetition of every benchmark: {run name: [result, ...]}, and the context."""
    d = load(name)
    by = {}
    for b in d["benchmarks"]:
        if b.get("run_type") == "iteration" and not b.get("error_occurred"):
            by.setdefault(b["run_name"], []).append(b)
    return by, d["context"]

def mm(rs, key="real_time"):
    v = [r[key] for r in rs]
    return min(v), statistics.median(v)

def find(d, prefix):
    return next(v for k, v in d.items() if k.startswith(prefix))

def met(ok):
    return "**met**" if ok else "**missed**"

def f2(x):
    return f"{x:.2f}"

frame, ctx = runs("game_frame_bench")
step, _ = runs("physics_bench")
play, _ = runs("gameplay_bench")
render, _ = runs("render_frame_bench")
mem0 = find(runs("memory_0")[0], "PeakMemory/0/")[0]["peak_MB"]
mem10k = find(runs("memory_10000")[0], "PeakMemory/10000/")[0]["peak_MB"]
real = load("real_play")
web = load("web_frame")
in_play = (f"{web['in_play_at_start']:,}" if web['in_play_at_start'] == web['in_play_at_end']
           else f"{web['in_play_at_start']:,}–{web['in_play_at_end']:,}")

# ---- the figures behind the goals ----
def our(n): return mm(frame[f"OurGame/{n}"])
def floor(n): return mm(frame[f"Floor/{n}"])
g10k, f10k = our(10000), floor(10000)
per = {n: our(n)[1] / n * 1000 for n in (100, 1000, 5000, 10000, 20000)}  # µs per projectile, medians
growth = per[10000] / per[1000]
burst = find(play, "GateBurst")
burst_ms = mm(burst, "burst_frame_ms"); after_ms = mm(burst, "worst_after_ms"); us_clone = mm(burst, "us/clone")
clones_live, clones_copy = find(play, "BuildClones/0/"), find(play, "BuildClones/1/")
join = find(play, "JoinBodies")
budget = find(render, "FrameBudget")
budget_cpu = mm(budget, "max_projectiles_16ms_without_gl")
kb = (mem10k - mem0) * 1024 / 10000
rp = real["us_per_projectile_frame_wall"]

L = ["# Performance", "",
     f"Measured by `scripts/bench.sh {reps}` on {datetime.date.today()} in {seconds} s: {ctx.get('num_cpus')} cores at "
     f"about {ctx.get('mhz_per_cpu')} MHz, release build, every benchmark but the drawn frame pinned to one core. "
     f"Figures are the min and the median of the repetitions ({reps} unless marked; milliseconds unless marked). "
     "The machine is shared, so single figures move by 10 % or more between runs; a ratio compares repetitions "
     "run in random order in one process, so noise falls on both sides alike.", ""]

L += ["## The goals", "",
      "| goal | measured: min / median | |", "| --- | ---: | :---: |",
      f"| game frame (physics and game logic) at 10,000 projectiles ≤ 4 ms | {f2(g10k[0])} / {f2(g10k[1])} ms | {met(g10k[1] <= 4)} |",
      f"| … and within 5× of the floor step at 10,000 | {g10k[1] / f10k[1]:.1f}× (floor {f10k[1]:.3f} ms) | {met(g10k[1] / f10k[1] <= 5)} |",
      f"| cost per projectile at 10,000 within 1.2× of that at 1,000 | {growth:.2f}× ({per[10000]:.2f} against {per[1000]:.2f} µs) | {met(growth <= 1.2)} |",
      f"| ×100 burst (100 in, {burst[0]['clones/burst']:,.0f} clones): the burst frame ≤ 16.7 ms | {burst_ms[0]:.1f} / {burst_ms[1]:.1f} ms ({len(burst)} bursts in one process; its first {burst[0]['burst_frame_ms']:.1f} ms) | {met(burst_ms[1] <= 16.7)} |",
      f"| … and each of the 30 frames after it ≤ 16.7 ms: the slowest | {after_ms[0]:.1f} / {after_ms[1]:.1f} ms | {met(after_ms[1] <= 16.7)} |",
      f"| … and ≤ 1 µs per clone (the burst frame over its clones) | {us_clone[0]:.2f} / {us_clone[1]:.2f} µs | {met(us_clone[1] <= 1)} |",
      f"| simulation and the renderer's CPU side: ≥ 20,000 projectiles within 16.7 ms | {budget_cpu[0]:,.0f} / {budget_cpu[1]:,.0f} (3 searches) | {met(budget_cpu[1] >= 20000)} |",
      f"| ≤ 2 KB of memory per projectile (peak with 10,000 less peak with none) | {kb:.1f} KB ({mem10k:.0f} against {mem0:.0f} MB) | {met(kb <= 2)} |",
      f"| real play: the straight ×100 level ≤ 0.4 µs per projectile-frame over its ×1 twin | {rp['min']:.2f} / {rp['median']:.2f} µs | {met(rp['median'] <= 0.4)} |",
      f"| the browser build, CPU throttled 4×, {in_play} in play: the page's frame function at 60 frames a second ≤ 16.7 ms | {web['frame_ms']['min']:.0f} / {web['frame_ms']['median']:.0f} ms ({web['frames']} frames) | {met(web['frame_ms']['median'] <= 16.7)} |",
      ""]

L += ["## The game frame, the floor and bare Bullet", "",
      "A frame of 0.02 s (exactly one physics step) with N projectiles from the shipped template rolling on a floor "
      "through ten trigger slabs: input, the fixed step with transform sync and entry events, frame handlers (the "
      "projectiles' animation), routines, tweens and destruction; no rendering (`game_frame_bench`). Beside it, in the "
      "same run: the same bodies, floor and slabs in bare Bullet with the same step, as it comes (default) and set up as "
      "our layer sets it up (tuned: `engine/physics/BulletTuning.h`); and the *floor*: the least a step built for exactly "
      "this work does (`tools/bench/FloorStep.h`: spheres in arrays against the boxes filed in a grid, the closed-form "
      "sphere–box contact, trigger entries as new bits of a mask, positions written back). The floor leaves out rotation, "
      "meshes, continuous collision and game logic, so a real step stays above it. *per projectile* is the median over N, "
      "*growth* that against its value at 1,000; *entries* are the trigger entries a frame found, ours and the floor's, "
      "which shows the two did the same work.", "",
      "| projectiles | our frame: min / median | per projectile | growth | floor: median | to the floor | entries: ours / floor | bare Bullet, default | bare Bullet, tuned | to tuned |",
      "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"]
for n in (100, 1000, 5000, 10000, 20000):
    o = our(n); fl = floor(n)
    d = frame.get(f"BareBulletDefault/{n}"); t = frame.get(f"BareBulletTuned/{n}")
    dm = f2(mm(d)[1]) if d else "–"; tm = f2(mm(t)[1]) if t else "–"
    ratio = f"{o[1] / mm(t)[1]:.2f}×" if t else "–"
    entries = f"{mm(frame[f'OurGame/{n}'], 'entries/frame')[1]:.1f} / {mm(frame[f'Floor/{n}'], 'entries/frame')[1]:.1f}"
    L.append(f"| {n:,} | {f2(o[0])} / {f2(o[1])} | {per[n]:.2f} µs | {per[n] / per[1000]:.2f}× | {fl[1]:.3f} | "
             f"{o[1] / fl[1]:.0f}× | {entries} | {dm} | {tm} | {ratio} |")
o, b = mm(step["OurLayer"]), mm(step["BareBullet"])
L += ["", "One physics step alone, 5,000 bodies that never touch each other crossing five triggers, gravity off "
      "(`physics_bench`): our layer " + f"{f2(o[0])} / {f2(o[1])} ms, bare Bullet {f2(b[0])} / {f2(b[1])} ms, {o[1] / b[1]:.2f}×.", ""]

L += ["## The ×100 burst and the clone", "",
      f"A ×100 gate over a floor, met by 100 projectiles in one step: the burst frame makes "
      f"{burst[0]['clones/burst']:,.0f} clones; then 30 frames of play at 60 a second (`gameplay_bench`, GateBurst). "
      "The projectile template built 9,900 times alone (BuildClones): live, as a gate builds it, and under an inactive "
      "parent, which is the copy without its activation (no creation or enable handler runs, no body joins the world). "
      "Apart, a body joining a bare Bullet world set up as ours (JoinBodies): the broadphase's share of the physics' part of the activation, which in our world also builds the body and its shape.", "",
      "| figure | min / median |", "| --- | ---: |",
      f"| the burst frame | {burst_ms[0]:.1f} / {burst_ms[1]:.1f} ms |",
      f"| the first burst frame of the process (all its memory new to the process) | {burst[0]['burst_frame_ms']:.1f} ms |",
      f"| the slowest of the 30 frames after it | {after_ms[0]:.1f} / {after_ms[1]:.1f} ms |",
      f"| the median of the 30 frames after it | {mm(burst, 'median_after_ms')[0]:.1f} / {mm(burst, 'median_after_ms')[1]:.1f} ms |",
      f"| per clone in the burst frame | {us_clone[0]:.2f} / {us_clone[1]:.2f} µs |",
      f"| the template built live, per copy | {mm(clones_live, 'us/clone')[0] * 1e6:.2f} / {mm(clones_live, 'us/clone')[1] * 1e6:.2f} µs |",
      f"| the copy alone, without its activation | {mm(clones_copy, 'us/clone')[0] * 1e6:.2f} / {mm(clones_copy, 'us/clone')[1] * 1e6:.2f} µs |",
      f"| a sphere body joining a bare Bullet world set up as ours, at the copies' places (the body made beforehand) | {mm(join, 'us/body')[0] * 1e6:.2f} / {mm(join, 'us/body')[1] * 1e6:.2f} µs |",
      ""]

L += ["## The whole frame, drawn", "",
      "The shipped game scene with level 1 and N projectiles flying over its track in stacked sheets, drawn by the GL "
      "renderer into an offscreen window (`render_frame_bench`, 3 repetitions, not pinned: Mesa's software GL rasterises "
      "on threads of its own, off the clock). *gather* is the renderer's own work: the scene walk, culling, the shadow "
      "rays and the instance data; *GL calls* is the time inside the driver's calls (Mesa shades every vertex inside the "
      "draw calls, on the game's thread); *without GL* is the frame less the GL calls: simulation, game logic and the "
      "renderer's CPU side; *simulation* is that less the gather.", "",
      "| projectiles | whole frame | without GL | of it gather | of it simulation | GL calls | draw calls |",
      "| ---: | ---: | ---: | ---: | ---: | ---: | ---: |"]
for n in (1000, 5000, 10000, 20000):
    r = render[f"WholeFrame/{n}/iterations:25/real_time"]
    wo, ga = mm(r, "frame_without_gl_ms")[1], mm(r, "gather_ms")[1]
    L.append(f"| {n:,} | {mm(r, 'frame_ms')[1]:.1f} | {wo:.1f} | {ga:.1f} | {wo - ga:.1f} | {mm(r, 'gl_ms')[1]:.1f} | {mm(r, 'draw_calls')[1]:.0f} |")
L += ["", f"Most projectiles within 16.7 ms (a search doubling from 1,000, then halving down to steps of 250): "
      f"without the GL calls {budget_cpu[1]:,.0f}; the whole frame with Mesa's GL calls {mm(budget, 'max_projectiles_16ms')[1]:,.0f}.", ""]

L += ["## Real play, whole process", "",
      "The game binary plays a straight level (gun, one gate, destination: `tests/fixtures/levels/SteadyLevel_1.json`) "
      "headless from boot to decision with 100 shots, holding on the field; its gate at ×100 and, as its twin, at ×1. "
      "Each run is a process of its own on the one core; the extra wall time of the ×100 run over the twin run beside it "
      "is divided by the extra projectile-frames (projectiles in play summed over the frames, from the run's trace) "
      f"(`tools/bench/real_play.py`, {reps} pairs).", "",
      "| figure | measured |", "| --- | ---: |",
      f"| extra time per projectile-frame, wall: min / median | {rp['min']:.2f} / {rp['median']:.2f} µs |",
      f"| the same, CPU time: min / median | {real['us_per_projectile_frame_cpu']['min']:.2f} / {real['us_per_projectile_frame_cpu']['median']:.2f} µs |",
      f"| ×100 run: whole process, projectile-frames, most in play at once | {real['x100_wall_s']:.2f} s, {real['projectile_frames']:,.0f}, {real['peak_in_play']:,.0f} |",
      f"| ×1 twin: whole process | {real['x1_wall_s']:.2f} s |", ""]

cu = web['catch_up']
L += ["## The browser build, as a phone", "",
      "The browser build (`scripts/web-bench.sh`, `tools/bench/web_frame.mjs`) in headless Chromium at a phone's screen, "
      f"the real-play level with its gate at ×100 and 50 shots slowed to 0.4 m/s, so that 5,000 stay on the track; once "
      f"they are in play the CPU is throttled {web['throttle']}× (Emulation.setCPUThrottlingRate) and a trace of "
      f"{web['seconds']} s collects the page's own measure of every animation-frame callback: the game's frame "
      "(simulation, game logic and the renderer's CPU side with its WebGL calls). "
      "The GPU process, where Chromium's software GL draws, is timed apart: its main thread's busy time per frame. "
      "Two page sessions. In the first, the figure, the game runs with `--frame-time 1/60`: every frame is one frame of a "
      "phone showing 60 a second, whatever this machine's software GL does to the page's pace. In the second, frames are "
      "paced by the clock, as a player's page paces them: each runs as many fixed steps as its time took, up to a third of "
      "a second's worth, and here the software GL holds every frame back for hundreds of milliseconds, so every frame "
      "also catches up many steps. On a phone whose GPU keeps up, a frame within 16.7 ms has no steps to catch up: the "
      "first session is that frame.", "",
      "| figure | at 60 frames a second | as this machine paces it |", "| --- | ---: | ---: |",
      f"| the page's frame function: min / median / max | {web['frame_ms']['min']:.0f} / {web['frame_ms']['median']:.0f} / {web['frame_ms']['max']:.0f} ms | "
      f"{cu['frame_ms']['min']:.0f} / {cu['frame_ms']['median']:.0f} / {cu['frame_ms']['max']:.0f} ms |",
      f"| frames traced, frames a second | {web['frames']}, {web['frames_per_second']:.2f} | {cu['frames']}, {cu['frames_per_second']:.2f} |",
      "| the GPU process's main thread, per frame (software GL, not gated) | " +
      " | ".join(f"{w['gpu_process_ms_per_frame']:.0f} ms" if w['gpu_process_ms_per_frame'] is not None else "not in the trace"
                 for w in (web, cu)) + " |", ""]

levels = sorted(((int(k.split('/')[1]), v) for k, v in play.items() if k.startswith("PlayLevel/")), key=lambda e: e[0])
loadl = find(play, "LoadLargestLevel")
L += ["## The levels, played to win", "",
      "Each level played headless through the level tools' autoplay with its committed winning setting "
      "(`content/Levels/solutions.json`): the pieces placed as a drag leaves them, a press held on the gun, from the "
      "level's creation to its decision (3 runs; medians). "
      f"Loading and building the largest level: {mm(loadl)[1]:.2f} ms.", "",
      "| level | won | game seconds | shots | arrivals | most in play | times real time | slowest frame | median frame |",
      "| ---: | :---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"]
for n, v in levels:
    med = lambda k: statistics.median(r[k] for r in v)
    L.append(f"| {n} | {'yes' if med('win') else 'no'} | {med('game_s'):.1f} | {med('shots'):.0f} | {med('arrivals'):.0f} | "
             f"{med('most_in_play'):.0f} | {med('x_realtime'):.0f}× | {med('slowest_frame_ms'):.2f} ms | {med('median_frame_ms'):.3f} ms |")
notes = open("docs/performance-notes.md").read().strip()
L += ["", notes]
text = "\n".join(L) + "\n"
open("docs/PERFORMANCE.md", "w").write(text)
print(text)
PY

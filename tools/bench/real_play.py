#!/usr/bin/env python3
"""Real play, whole process: the game binary plays a straight level headless from start to decision, with
100 shots through its one gate at x100 and, as its twin, at x1. Each run is a process of its own on one
core; its wall and CPU time are the whole process's (boot, loading, every frame). The extra time of the
x100 run over its twin is divided by the extra projectile-frames (projectiles in play, summed over the
frames; counted from the run's trace: shots and clones in, kills out).

  tools/bench/real_play.py SWARMSHOT [--reps N] [--cpu N] [--out FILE.json]
"""
import argparse
import json
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVEL = os.path.join(ROOT, "tests", "fixtures", "levels", "SteadyLevel_1.json")  # gun, one gate, destination
SHOTS = 100


def make_content(work, multiplier):
    """The shipped content with level 1 replaced by the straight level, its gate at `multiplier`."""
    content = os.path.join(work, f"content-x{multiplier}")
    shutil.copytree(os.path.join(ROOT, "content"), content)
    level = json.load(open(LEVEL))
    for child in level["children"]:
        if child.get("id") == "gate":
            child["set"]["MultiplierGateCollider._multiplierVal"] = multiplier
            child["set"]["Label/LabelText:Text.text"] = f"x{multiplier}"
    json.dump(level, open(os.path.join(content, "Levels", "Easy", "New", "Level_1 Variant.json"), "w"), indent=1)
    return content


def projectile_frames(trace):
    """Projectiles in play summed over the frames of the run, and the most at once."""
    changes = []
    for line in open(trace):
        e = json.loads(line)
        name = e.get("event")
        if name == "shot":
            changes.append((e["frame"], 1))
        elif name == "multiply":
            changes.append((e["frame"], e["added"]))
        elif name == "kill":
            changes.append((e["frame"], -1))
    changes.sort()
    total = peak = live = 0
    last = changes[0][0] if changes else 0
    for frame, d in changes:
        total += live * (frame - last)
        last = frame
        live += d
        peak = max(peak, live)
    return total, peak


def run(exe, content, work, cpu):
    data = tempfile.mkdtemp(dir=work)
    trace = os.path.join(data, "trace.jsonl")
    cmd = ["taskset", "-c", str(cpu), exe, "--headless", "--hold", "0.5,0.7", "--until-end", "--timeout", "300",
           "--content", content, "--data-dir", os.path.join(data, "d"), "--trace", trace,
           "--set", f"FireManager._totalBullets={SHOTS}"]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                       env=dict(os.environ, ALSOFT_DRIVERS="null"))
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if p.returncode != 0:
        sys.exit(f"real_play: {' '.join(cmd)} exited {p.returncode}: {p.stderr[-2000:]}")
    frames, peak = projectile_frames(trace)
    last_frame = max(json.loads(l).get("frame", 0) for l in open(trace))
    shutil.rmtree(data)
    return {"wall_s": wall, "cpu_s": (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime),
            "projectile_frames": frames, "peak_in_play": peak, "frames": last_frame}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--cpu", type=int, default=0)
    ap.add_argument("--out")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="swarmshot-real-play-")
    try:
        contents = {m: make_content(work, m) for m in (1, 100)}
        runs = {1: [], 100: []}
        for _ in range(a.reps):
            order = [1, 100]
            random.shuffle(order)  # the machine's noise falls on both alike
            for m in order:
                runs[m].append(run(a.exe, contents[m], work, a.cpu))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # Per repetition: the x100 run against the twin run beside it.
    per = []
    for big, small in zip(runs[100], runs[1]):
        extra = big["projectile_frames"] - small["projectile_frames"]
        per.append({"wall_us": (big["wall_s"] - small["wall_s"]) / extra * 1e6,
                    "cpu_us": (big["cpu_s"] - small["cpu_s"]) / extra * 1e6})
    result = {
        "reps": a.reps,
        "x100": runs[100], "x1": runs[1],
        "us_per_projectile_frame_wall": {"min": min(p["wall_us"] for p in per), "median": statistics.median(p["wall_us"] for p in per)},
        "us_per_projectile_frame_cpu": {"min": min(p["cpu_us"] for p in per), "median": statistics.median(p["cpu_us"] for p in per)},
        "peak_in_play": statistics.median(r["peak_in_play"] for r in runs[100]),
        "projectile_frames": statistics.median(r["projectile_frames"] for r in runs[100]),
        "x100_wall_s": statistics.median(r["wall_s"] for r in runs[100]),
        "x1_wall_s": statistics.median(r["wall_s"] for r in runs[1]),
    }
    text = json.dumps(result, indent=1)
    if a.out:
        open(a.out, "w").write(text + "\n")
    print(text)


if __name__ == "__main__":
    main()

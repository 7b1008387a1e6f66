#!/usr/bin/env python3
"""Writes the game's sound effects into content/sounds/ as small WAV files (22,050 Hz, 16-bit, mono).

Every sound is synthesised here, short and soft, so the files can be rebuilt and tuned by ear:

    python3 tools/make_sounds.py [OUTPUT_DIR]

The output is the same on every run (the noise has a fixed seed). Only the standard library is used.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
PEAK = 0.6  # of full scale: soft, with room for several sounds at once


def env(t, length, attack=0.004, decay=8.0):
    """A click-free envelope: short linear attack, exponential decay, 5 ms fade at the end."""
    a = min(1.0, t / attack) if attack > 0 else 1.0
    tail = min(1.0, max(0.0, (length - t) / 0.005))
    return a * math.exp(-decay * t) * tail


def render(length, sample):
    n = int(length * RATE)
    return [sample(i / RATE) for i in range(n)]


def sweep(f0, f1, length, curve=1.0):
    """A sine whose frequency glides from f0 to f1; returns a function of time with its own phase."""
    state = {"phase": 0.0, "last": 0.0}

    def at(t):
        k = min(1.0, t / length) ** curve
        f = f0 + (f1 - f0) * k
        state["phase"] += 2 * math.pi * f * (t - state["last"])
        state["last"] = t
        return math.sin(state["phase"])

    return at


def pop():
    # A light pop per shot: a quick downward glide with a breath of noise at the start.
    length, rng = 0.07, random.Random(1)
    tone = sweep(900, 280, length, 0.5)
    return render(length, lambda t: env(t, length, 0.002, 45) * (tone(t) + 0.25 * rng.uniform(-1, 1) * math.exp(-200 * t)))


def tick():
    # A bright tick per arrival: two high partials that die almost at once.
    length = 0.06
    return render(length, lambda t: env(t, length, 0.001, 70) *
                  (math.sin(2 * math.pi * 2400 * t) + 0.4 * math.sin(2 * math.pi * 3620 * t)))


def boing():
    # A springy boing for the pad: a low tone whose pitch wobbles and settles while it rises.
    length = 0.38
    state = {"phase": 0.0, "last": 0.0}

    def s(t):
        f = 170 + 140 * t / length + 70 * math.sin(2 * math.pi * 16 * t) * math.exp(-7 * t)
        state["phase"] += 2 * math.pi * f * (t - state["last"])
        state["last"] = t
        p = state["phase"]
        return env(t, length, 0.003, 7) * (math.sin(p) + 0.3 * math.sin(2 * p))

    return render(length, s)


def splat():
    # A soft splat for a death: muffled noise over a dull falling thump.
    length, rng = 0.2, random.Random(2)
    thump = sweep(180, 55, length, 0.6)
    state = {"low": 0.0}

    def s(t):
        state["low"] += 0.18 * (rng.uniform(-1, 1) - state["low"])  # one-pole low-pass
        return env(t, length, 0.003, 18) * (0.9 * thump(t) + 1.6 * state["low"])

    return render(length, s)


def notes(sequence, gap, last, decay):
    """Bell-like notes (a sine with a faint octave) started `gap` seconds apart, the last one held."""
    length = gap * (len(sequence) - 1) + last
    starts = [(i * gap, f) for i, f in enumerate(sequence)]

    def s(t):
        v = 0.0
        for start, f in starts:
            u = t - start
            if u < 0:
                continue
            hold = last if start == starts[-1][0] else gap * 2
            if u > hold:
                continue
            v += env(u, hold, 0.006, decay) * (math.sin(2 * math.pi * f * u) + 0.2 * math.sin(4 * math.pi * f * u))
        return v

    return render(length, s)


def win():
    # A short rising jingle: C5 E5 G5 C6.
    return notes([523.25, 659.25, 783.99, 1046.5], 0.1, 0.4, 6)


def lose():
    # A gentle falling one: G4 E4 C4, slower and darker.
    return notes([392.0, 329.63, 261.63], 0.2, 0.5, 5)


def jump():
    # A hop: a short upward glide.
    length = 0.16
    tone = sweep(320, 760, length, 0.7)
    return render(length, lambda t: env(t, length, 0.005, 14) * tone(t))


SOUNDS = {"Pop": pop, "Tick": tick, "Boing": boing, "Splat": splat, "WinJingle": win, "LoseJingle": lose, "Jump": jump}


def write(path, samples):
    top = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(round(s / top * PEAK * 32767))) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        path = out / (name + ".wav")
        write(path, make())
        print(f"{path}: {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()

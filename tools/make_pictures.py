#!/usr/bin/env python3
"""Draws the game's few pictures into content/ui/ as PNG files: the tutorial hints' hand.

The shapes are distance fields (capsules, rounded boxes), filled white with a dark outline and
antialiased edges, so the picture is the same on every run and can be redrawn at another size:

    python3 tools/make_pictures.py [OUTPUT_DIR]

Only the standard library is used.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
OUTLINE = 5.0
FILL = (255, 255, 255)
EDGE = (51, 58, 69)


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def rounded_box(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    qx = abs(px - cx) - (x1 - x0) / 2 + r
    qy = abs(py - cy) - (y1 - y0) / 2 + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def hand(px, py):
    """A hand pointing up with its index finger (y grows downwards), as a signed distance in pixels."""
    shapes = [
        capsule(px, py, 56, 16, 56, 70, 11),            # index finger
        rounded_box(px, py, 42, 58, 98, 110, 16),       # palm
        capsule(px, py, 72, 62, 72, 74, 10),            # folded fingers, as knuckles on the palm
        capsule(px, py, 86, 66, 86, 78, 9),
        capsule(px, py, 46, 86, 28, 68, 9),             # thumb
        rounded_box(px, py, 50, 104, 92, 124, 4),       # wrist
    ]
    return min(shapes)


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def draw(shape):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for x in range(SIZE):
            # Four samples a pixel keep the curves smooth.
            fill = edge = 0.0
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                d = shape(x + sx, y + sy)
                fill += coverage(d + OUTLINE) / 4
                edge += coverage(d) / 4
            alpha = edge
            colour = [round(EDGE[i] + (FILL[i] - EDGE[i]) * (fill / edge if edge > 0 else 0)) for i in range(3)]
            row += bytes(colour + [round(alpha * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, rgba_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rgba_rows, 9)) + chunk(b"IEND", b"")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "ui"
    out.mkdir(parents=True, exist_ok=True)
    (out / "Hand.png").write_bytes(png(SIZE, SIZE, draw(hand)))
    print(f"wrote {out / 'Hand.png'}")


if __name__ == "__main__":
    main()

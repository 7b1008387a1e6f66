#!/usr/bin/env python3
"""Draws the game's few pictures into content/ui/ as PNG files: the tutorial hints' hand, the selection
ring's filled circle and dashed border, the slider's double arrow and the rotator's turn arrows.

The shapes are distance fields (capsules, rounded boxes, arcs, polygons), filled white with a dark outline
and antialiased edges, so the picture is the same on every run and can be redrawn at another size. They
are white so that the image's colour tints them (the dark outline stays dark):

    python3 tools/make_pictures.py [OUTPUT_DIR]

It also draws the installed game's icon, a projectile character in colour, into desktop/icons/ (into
OUTPUT_DIR too when one is given). Only the standard library is used.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
ARROW_SIZE = (256, 64)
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


def polygon(px, py, points):
    """Signed distance to a convex or concave polygon given as (x, y) corners."""
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        d = min(d, capsule(px, py, ax, ay, bx, by, 0))
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def arc(px, py, cx, cy, radius, width, start, end):
    """A band of the given width along a circle from angle start to end, with flat ends. Angles are in
    degrees from +x towards +y, which turns clockwise in a picture whose y grows downwards."""
    dx, dy = px - cx, py - cy
    band = abs(math.hypot(dx, dy) - radius) - width / 2
    a = math.degrees(math.atan2(dy, dx)) % 360
    mid = (start + end) / 2
    half = (end - start) / 2
    off = abs((a - mid + 180) % 360 - 180) - half  # degrees outside the arc's span
    return max(band, math.radians(off) * radius)


def disc(px, py):
    """The ring's filled circle: a plain disc over the whole picture."""
    return math.hypot(px - SIZE / 2, py - SIZE / 2) - (SIZE / 2 - 2)


def dashed_ring(px, py):
    """The ring's border: eight dashes round the edge, so its turning shows."""
    c = SIZE / 2
    return min(arc(px, py, c, c, c - 11, 16, k * 45 + 5, k * 45 + 40) for k in range(8))


def double_arrow(px, py):
    """The slider's arrow: a shaft with a head at each end, across a 4:1 picture."""
    w, h = ARROW_SIZE
    cy = h / 2
    shaft = rounded_box(px, py, 40, cy - 9, w - 40, cy + 9, 3)
    left = polygon(px, py, [(8, cy), (54, cy - 24), (54, cy + 24)])
    right = polygon(px, py, [(w - 8, cy), (w - 54, cy - 24), (w - 54, cy + 24)])
    return min(shaft, left, right)


def turn_arrows(px, py):
    """The rotator's turn arrows: two arcs round the piece, each ending in a head, chasing each other."""
    c = SIZE / 2
    radius, width = c - 22, 16
    shapes = []
    for k in range(2):
        start = k * 180 + 20
        end = start + 120
        shapes.append(arc(px, py, c, c, radius, width, start, end))
        # The head at the arc's end points along the circle, the way the arc runs.
        a = math.radians(end)
        tx, ty = -math.sin(a), math.cos(a)  # tangent towards growing angle
        ox, oy = math.cos(a), math.sin(a)   # outwards
        bx, by = c + radius * ox, c + radius * oy
        tip = (bx + 26 * tx, by + 26 * ty)
        shapes.append(polygon(px, py, [tip, (bx + 20 * ox, by + 20 * oy), (bx - 20 * ox, by - 20 * oy)]))
    return min(shapes)


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def draw(shape, width=SIZE, height=SIZE, outline=OUTLINE):
    rows = []
    for y in range(height):
        row = bytearray([0])  # PNG filter: none
        for x in range(width):
            # Four samples a pixel keep the curves smooth.
            fill = edge = 0.0
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                d = shape(x + sx, y + sy)
                fill += coverage(d + outline) / 4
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


# The installed game's icon: a projectile character (warm yellow, dark eyes) leading two smaller ones
# on a sky-blue tile. Coloured, unlike the pictures above, since nothing tints it.
ICON_SIZES = (48, 128, 256, 512)
ICON_SKY_TOP = (120, 200, 250)
ICON_SKY_BOTTOM = (232, 246, 255)
ICON_BODY = (255, 210, 63)
ICON_BODY_LIGHT = (255, 236, 150)
ICON_BODY_SHADE = (230, 168, 30)
ICON_EYE = (43, 43, 53)


def ellipse(px, py, cx, cy, rx, ry):
    """Approximate signed distance to an ellipse (exact on circles, close enough for antialiased edges)."""
    return (math.hypot((px - cx) / rx, (py - cy) / ry) - 1) * min(rx, ry)


def character_layers(cx, cy, r):
    """A character's layers, back to front, as (signed distance, colour at the point, opacity)."""
    def body_colour(px, py):
        # Light from the upper left, shade towards the lower right.
        t = max(0.0, min(1.0, math.hypot(px - (cx - 0.35 * r), py - (cy - 0.4 * r)) / (1.6 * r)))
        if t < 0.5:
            return mix(ICON_BODY_LIGHT, ICON_BODY, t / 0.5)
        return mix(ICON_BODY, ICON_BODY_SHADE, (t - 0.5) / 0.5)
    layers = [
        (lambda px, py: ellipse(px, py, cx, cy + 1.05 * r, 0.75 * r, 0.18 * r), lambda px, py: EDGE, 0.25),  # blob shadow
        (lambda px, py: math.hypot(px - cx, py - cy) - 1.09 * r, lambda px, py: EDGE, 1.0),                  # outline
        (lambda px, py: math.hypot(px - cx, py - cy) - r, body_colour, 1.0),
    ]
    for side in (-1, 1):
        ex, ey = cx + side * 0.3 * r, cy - 0.1 * r
        layers.append((lambda px, py, ex=ex, ey=ey: ellipse(px, py, ex, ey, 0.18 * r, 0.28 * r), lambda px, py: ICON_EYE, 1.0))
        layers.append((lambda px, py, ex=ex, ey=ey: math.hypot(px - ex - 0.05 * r, py - ey + 0.11 * r) - 0.065 * r,
                       lambda px, py: FILL, 1.0))  # the eye's glint
    return layers


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def app_icon(size):
    """The icon at size x size pixels, as PNG rows. Shapes are laid out on a unit square."""
    def tile(px, py):
        return rounded_box(px, py, 0.03, 0.03, 0.97, 0.97, 0.2)
    layers = [(tile, lambda px, py: mix(ICON_SKY_TOP, ICON_SKY_BOTTOM, py), 1.0)]
    layers += character_layers(0.19, 0.83, 0.075)
    layers += character_layers(0.32, 0.66, 0.11)
    layers += character_layers(0.62, 0.42, 0.25)
    rows = []
    for y in range(size):
        row = bytearray([0])  # PNG filter: none
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            colour, alpha = (0.0, 0.0, 0.0), 0.0
            for shape, paint, opacity in layers:
                a = coverage(shape(u, v) * size) * opacity
                if a <= 0:
                    continue
                c = paint(u, v)
                # "Over" with straight alpha; everything stays inside the tile.
                out = a + alpha * (1 - a)
                colour = tuple((c[i] * a + colour[i] * alpha * (1 - a)) / out for i in range(3))
                alpha = out
            row += bytes([round(colour[0]), round(colour[1]), round(colour[2]), round(alpha * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def write_app_icons(out):
    out.mkdir(parents=True, exist_ok=True)
    for size in ICON_SIZES:
        path = out / f"swarmshot-{size}.png"
        path.write_bytes(png(size, size, app_icon(size)))
        print(f"wrote {path}")


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "content" / "ui"
    out.mkdir(parents=True, exist_ok=True)
    pictures = {
        "Hand.png": (SIZE, SIZE, draw(hand)),
        # The circle has no outline: it is a see-through fill under the piece.
        "RingCircle.png": (SIZE, SIZE, draw(disc, outline=0)),
        "RingBorder.png": (SIZE, SIZE, draw(dashed_ring, outline=3)),
        "SliderArrows.png": (*ARROW_SIZE, draw(double_arrow, *ARROW_SIZE, outline=4)),
        "TurnArrows.png": (SIZE, SIZE, draw(turn_arrows, outline=3)),
    }
    for name, (w, h, rows) in pictures.items():
        (out / name).write_bytes(png(w, h, rows))
        print(f"wrote {out / name}")
    write_app_icons(out if len(sys.argv) > 1 else root / "desktop" / "icons")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes content/templates/EndStack.json, the end target of every level: a spinning stack of thin
slices in rainbow bands on a turntable, a gold chest on top and the health number over the chest.

There is one slice per point of health, removed bottom first: every arrival hides the lowest slice and
the stack sinks by one slice's height, so its foot stays on the turntable, the bands slide down into it
and the top comes down one slice per arrival. The last slice is never hidden; the arrival that would
take it (the one that brings the health to 0) opens the chest instead. Run it after changing the numbers
below and commit the template with it:  python3 scripts/end_stack.py
"""
import json
import pathlib

HEALTH = 300            # arrivals needed, and slices in the stack
HEIGHT = 1.5            # the stack's height at rest, metres (as tall as the level framing expects)
FOOT = -1.0             # the turntable's top, in the stack's space
BAND = 50               # slices to a colour band
COLOURS = ["#8E5BE8", "#3A86FF", "#3CCB6B", "#FFD23F", "#FF9F1C", "#FF5A5F"]  # bottom to top
WIDTHS = [1.5, 1.42]    # alternate bands step in a little, so they read as blocks
LABEL_SIZE = 1.35       # the health number's line height, metres

SLICE = HEIGHT / HEALTH
ROOT = pathlib.Path(__file__).resolve().parent.parent


def darker(hex_colour, k=0.8):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#{:02X}{:02X}{:02X}".format(*(round(c * k) for c in (r, g, b)))


def renderer(mesh, colour, **extra):
    return {"type": "MeshRenderer", "mesh": mesh, "color": colour, **extra}


def slices():
    out = []
    for i in range(HEALTH):
        band = i // BAND
        colour = COLOURS[band % len(COLOURS)]
        if i % BAND == BAND - 1:
            colour = darker(colour)  # a seam on each band's top
        width = WIDTHS[band % len(WIDTHS)]
        out.append({"name": f"Block{i}", "id": f"block{i}",
                    "position": [0, round(FOOT + (i + 0.5) * SLICE, 6), 0],
                    "scale": [width, round(SLICE, 6), width],
                    "components": [renderer("box", colour)]})
    return out


def chest():
    sparkles = {"type": "ParticleSystem", "playOnCreate": False, "duration": 0.3, "rateOverTime": 0,
                "bursts": [{"time": 0, "count": 15}], "startLifetime": [0.4, 0.8], "startSpeed": [2, 4],
                "startSize": 0.1, "startColor": "#FFE680FF", "endColor": "#FFFFFF00", "gravityModifier": 0.3,
                "shape": "Cone", "shapeAngle": 35, "maxParticles": 200}
    label = {"name": "HealthHolder", "id": "healthHolder", "position": [0, 1.2, 0],
             "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [3, LABEL_SIZE * 1.3]},
                            {"type": "Billboard"}],
             "children": [{"name": "HealthText", "id": "healthText",
                           "components": [{"type": "Text", "text": "0", "fontSize": LABEL_SIZE, "color": "#FFFFFF",
                                           "outlineColor": "#333333", "outlineWidth": 0.06}]}]}
    return {"name": "Chest", "id": "chest", "position": [0, round(FOOT + HEIGHT, 6), 0],
            "components": [{"type": "Chest", "_lid": "#lid", "_particle": "#sparkles/ParticleSystem"}],
            "children": [
                {"name": "Box", "position": [0, 0.2, 0], "scale": [0.8, 0.4, 0.6],
                 "components": [renderer("box", "#F2B632")]},
                {"name": "Trim", "position": [0, 0.28, 0], "scale": [0.84, 0.06, 0.64],
                 "components": [renderer("box", "#B8801A")]},
                {"name": "Lid", "id": "lid", "position": [0, 0.4, -0.3],
                 "components": [renderer("box", "#E09A1A", size=[0.84, 0.12, 0.64], center=[0, 0.06, 0.3])]},
                {"name": "Sparkles", "id": "sparkles", "position": [0, 0.5, 0], "rotation": [-90, 0, 0],
                 "components": [sparkles]},
                label]}


def arrival_pop():
    puff = {"type": "ParticleSystem", "playOnCreate": False, "duration": 0.2, "rateOverTime": 0,
            "bursts": [{"time": 0, "count": 10}], "startLifetime": [0.25, 0.45], "startSpeed": [2.5, 4],
            "startSize": [0.12, 0.2], "startColor": "#FFF3B0FF", "endColor": "#FFD23F00", "gravityModifier": 0.4,
            "shape": "Cone", "shapeAngle": 55, "maxParticles": 60}
    return {"name": "ArrivalPop", "id": "arrivalPop", "position": [0, round(FOOT + HEIGHT + 0.5, 6), 0],
            "rotation": [-90, 0, 0],
            "components": [{"type": "ArrivalPop", "_target": "#chest", "_puff": "#arrivalPop/ParticleSystem",
                            "_punch": 0.2, "_duration": 0.2}, puff]}


def template():
    ripples = {"type": "ParticleSystem", "playOnCreate": False, "looping": False, "rateOverTime": 4,
               "startSpeed": 0.5, "startColor": "#FFFFFF80", "endColor": "#FFFFFF00", "maxParticles": 20}
    return {
        "name": "EndStack", "id": "root",
        "components": [{"type": "EndStack", "_initialHealth": HEALTH, "_healthtxt": "#healthText/Text",
                        "_posVal": round(SLICE, 6), "_blocks": [f"#block{i}" for i in range(HEALTH)],
                        "_chest": "#chest/Chest", "_stackParent": "#stackParent",
                        "_ripples": "#ripples/ParticleSystem"}],
        "children": [
            {"name": "Turntable", "position": [0, FOOT - 0.05, 0], "scale": [2.4, 0.1, 2.4],
             "components": [renderer("cylinder", "#8A93A3")]},
            {"name": "StackParent", "id": "stackParent", "position": [0, 0, 0],
             "children": slices() + [chest(), arrival_pop()]},
            {"name": "Ripples", "id": "ripples", "position": [0, FOOT, 0], "rotation": [-90, 0, 0],
             "components": [ripples]}]}


def dump(node, depth=0):
    """JSON with one space of indent a level, each slice on a line of its own."""
    pad, inner = " " * depth, " " * (depth + 1)
    if isinstance(node, dict) and str(node.get("id", "")).startswith("block"):
        return json.dumps(node, separators=(", ", ": "))
    if isinstance(node, dict) and node:
        items = [f"{inner}{json.dumps(k)}: {dump(v, depth + 1)}" for k, v in node.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(node, list) and node and any(isinstance(v, (dict, list)) for v in node):
        return "[\n" + ",\n".join(inner + dump(v, depth + 1) for v in node) + "\n" + pad + "]"
    return json.dumps(node, separators=(", ", ": "))


if __name__ == "__main__":
    path = ROOT / "content" / "templates" / "EndStack.json"
    path.write_text(dump(template()) + "\n")
    print(f"wrote {path.relative_to(ROOT)}: {HEALTH} slices of {SLICE:.4f} m")

#!/usr/bin/env python3
"""Writes assets/map-fish: the fish paths of the table, one body "map<n>" each.

Vertices are in the path space of the table: x runs 0..1 across the screen and y
uses the same unit (the screen's top is at y = 0.6). Each shape starts and ends
off screen; the fish swims from the first vertex towards the last. Numbers 1-30
serve the online tables, 51-70 the offline spawner.

Run from the repository root:  python3 assets/data/make-map-fish.py
"""
import json
import math
import os

TOP = 0.6          # screen height in path units
OFF = 0.12         # how far outside the screen a path begins and ends


def line(x0, y0, x1, y1, steps=8):
    return [(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps) for i in range(steps + 1)]


def bezier(p0, p1, p2, steps=12):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
        pts.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return pts


def s_bend(y, amp, waves, steps=16, x0=-OFF, x1=1 + OFF):
    return [(x0 + (x1 - x0) * i / steps,
             y + amp * math.sin(waves * 2 * math.pi * i / steps)) for i in range(steps + 1)]


def loop(y_in, cx, cy, r, y_out, under=True):
    """Enter from the left, circle once around (cx, cy), leave to the right.

    Passing under the centre the fish loops upwards (counter-clockwise); passing
    over it, downwards."""
    join = (cx, cy - r) if under else (cx, cy + r)
    start = -math.pi / 2 if under else math.pi / 2
    turn = 1 if under else -1
    pts = line(-OFF, y_in, join[0], join[1], 4)
    for i in range(1, 13):
        a = start + turn * 2 * math.pi * i / 12
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    pts += line(join[0], join[1], 1 + OFF, y_out, 4)[1:]
    return pts


def shapes():
    paths = {}
    # 1-6: straight runs across the screen at different heights and slopes.
    straight = [(0.10, 0.12), (0.30, 0.30), (0.50, 0.48), (0.05, 0.55), (0.55, 0.05), (0.20, 0.40)]
    for i, (ya, yb) in enumerate(straight):
        paths[1 + i] = line(-OFF, ya, 1 + OFF, yb)
    # 7-12: wide curves bowing up or down.
    curves = [(0.08, 0.55, 0.10), (0.50, 0.05, 0.52), (0.20, 0.70, 0.25),
              (0.40, -0.10, 0.35), (0.05, 0.45, 0.50), (0.55, 0.15, 0.08)]
    for i, (ya, yc, yb) in enumerate(curves):
        paths[7 + i] = bezier((-OFF, ya), (0.5, yc), (1 + OFF, yb))
    # 13-18: S-bends of one or two waves.
    bends = [(0.30, 0.15, 1), (0.30, 0.12, 2), (0.20, 0.10, 1.5),
             (0.42, 0.10, 1), (0.25, -0.15, 1), (0.35, -0.10, 2)]
    for i, (y, amp, waves) in enumerate(bends):
        paths[13 + i] = s_bend(y, amp, waves)
    # 19-22: a loop in the middle of the run.
    loops = [(0.15, 0.45, 0.30, 0.17, 0.20, True), (0.45, 0.55, 0.30, 0.17, 0.40, False),
             (0.25, 0.35, 0.28, 0.20, 0.50, True), (0.30, 0.60, 0.32, 0.15, 0.10, False)]
    for i, (ya, cx, cy, r, yb, cw) in enumerate(loops):
        paths[19 + i] = loop(ya, cx, cy, r, yb, cw)
    # 23-26: entering from the bottom or the top edge and leaving by a side.
    paths[23] = bezier((0.30, -OFF), (0.40, 0.45), (1 + OFF, 0.40))
    paths[24] = bezier((0.70, TOP + OFF), (0.55, 0.10), (-OFF, 0.20))
    paths[25] = bezier((0.20, TOP + OFF), (0.35, 0.05), (1 + OFF, 0.30))
    paths[26] = bezier((0.80, -OFF), (0.60, 0.50), (-OFF, 0.45))
    # 27-30: diagonals from corner to corner and a slow crossing with a kink.
    paths[27] = line(-OFF, -0.05, 1 + OFF, TOP + 0.05)
    paths[28] = line(-OFF, TOP + 0.05, 1 + OFF, -0.05)
    paths[29] = line(-OFF, 0.25, 0.45, 0.38, 5) + line(0.45, 0.38, 1 + OFF, 0.22, 5)[1:]
    paths[30] = bezier((0.50, -OFF), (0.50, 0.60), (0.50 + 0.001, TOP + OFF), 10)

    # 51-70: the offline shapes, same families with their own numbers and heights.
    for i in range(5):
        paths[51 + i] = line(-OFF, 0.08 + 0.11 * i, 1 + OFF, 0.12 + 0.09 * i, 10)
    for i in range(5):
        paths[56 + i] = bezier((-OFF, 0.10 + 0.09 * i), (0.5, 0.60 - 0.12 * i), (1 + OFF, 0.15 + 0.07 * i), 14)
    for i in range(5):
        paths[61 + i] = s_bend(0.18 + 0.06 * i, 0.08 + 0.02 * (i % 3), 1 + 0.5 * (i % 3))
    paths[66] = loop(0.20, 0.50, 0.30, 0.18, 0.25, True)
    paths[67] = loop(0.40, 0.40, 0.30, 0.16, 0.35, False)
    paths[68] = bezier((0.10, -OFF), (0.50, 0.90), (0.90, -OFF), 16)
    paths[69] = bezier((0.15, TOP + OFF), (0.50, -0.30), (0.85, TOP + OFF), 16)
    paths[70] = s_bend(0.30, 0.20, 0.5, 16)
    return paths


def main():
    bodies = []
    for number, pts in sorted(shapes().items()):
        bodies.append({
            "name": "map%d" % number,
            "origin": {"x": 0, "y": 0},
            "polygons": [],
            "circles": [],
            "shapes": [{"type": "POLYGON",
                        "vertices": [{"x": round(x, 4), "y": round(y, 4)} for x, y in pts]}],
        })
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "map-fish")
    # One body per line keeps the file readable and its diffs small.
    with open(out, "w") as f:
        f.write('{"rigidBodies":[\n')
        f.write(",\n".join(json.dumps(b, separators=(",", ":")) for b in bodies))
        f.write("\n]}\n")


if __name__ == "__main__":
    main()

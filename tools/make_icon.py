#!/usr/bin/env python3
"""Draws the program's icon: a vermilion seal on dark ink with one white
brush character drawn as strokes (a dot, a bar and two crossing sweeps).
Anti-aliased by supersampling; standard library only:

    python3 tools/make_icon.py resources/icon.png
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_background import write_png  # noqa: E402

SIZE = 64
SAMPLES = 4


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# Strokes in a 64 x 64 box: (start, end, width at start, width at end).
STROKES = [
    ((32, 13), (34, 19), 5.0, 3.0),   # dot
    ((16, 24), (48, 23), 4.0, 3.5),   # bar
    ((42, 27), (18, 51), 3.0, 5.5),   # left sweep
    ((23, 30), (49, 51), 3.0, 6.0),   # right sweep
]


def shade(x, y):
    """Colour at one sample point."""
    background = (20, 22, 32)
    # Rounded square of the seal.
    inset, radius = 5, 9
    qx = max(abs(x - 32) - (32 - inset - radius), 0)
    qy = max(abs(y - 32) - (32 - inset - radius), 0)
    if math.hypot(qx, qy) > radius:
        return background
    for (ax, ay), (bx, by), w0, w1 in STROKES:
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if segment_distance(x, y, ax, ay, bx, by) <= (w0 + (w1 - w0) * t) / 2:
            return (246, 240, 228)
    return (196, 46, 34)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "resources/icon.png"
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    for i in range(3):
                        total[i] += c[i]
            row.extend(round(t / (SAMPLES * SAMPLES)) for t in total)
        rows.append(bytes(row))
    write_png(path, SIZE, SIZE, rows)


if __name__ == "__main__":
    main()

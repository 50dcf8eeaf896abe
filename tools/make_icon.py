#!/usr/bin/env python3
"""Draws the program's icon: a vermilion seal with one white brush character
drawn as strokes (a dot, a bar and two crossing sweeps), on a transparent
ground, at every size the desktops ask for. Anti-aliased by supersampling,
the seal's edge in the alpha channel; standard library only.

    python3 tools/make_icon.py resources          # resources/icon.png (64) and
                                                  # resources/icons/typekiln-<n>.png
    python3 tools/make_icon.py --size N OUT.png   # one size

The Windows icon (.ico, every size in one file) is packed from these PNGs at
build time by scripts/png-to-win32-resources.
"""
import math
import os
import struct
import sys
import zlib

# The hicolor theme's sizes; 64 is also the window's own icon.png.
SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4

# Strokes in a 64 x 64 box: (start, end, width at start, width at end).
STROKES = [
    ((32, 13), (34, 19), 5.0, 3.0),   # dot
    ((16, 24), (48, 23), 4.0, 3.5),   # bar
    ((42, 27), (18, 51), 3.0, 5.5),   # left sweep
    ((23, 30), (49, 51), 3.0, 6.0),   # right sweep
]
SEAL = (196, 46, 34)
INK = (246, 240, 228)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def shade(x, y):
    """Colour at one sample point of the 64-unit box, None outside the seal."""
    # Rounded square of the seal, filling the box but for a thin margin.
    inset, radius = 2, 10
    qx = max(abs(x - 32) - (32 - inset - radius), 0)
    qy = max(abs(y - 32) - (32 - inset - radius), 0)
    if math.hypot(qx, qy) > radius:
        return None
    for (ax, ay), (bx, by), w0, w1 in STROKES:
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if segment_distance(x, y, ax, ay, bx, by) <= (w0 + (w1 - w0) * t) / 2:
            return INK
    return SEAL


def draw(size):
    """RGBA rows, straight (not premultiplied) alpha."""
    scale = 64.0 / size
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            total, covered = [0, 0, 0], 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade((x + (sx + 0.5) / SAMPLES) * scale, (y + (sy + 0.5) / SAMPLES) * scale)
                    if c is None:
                        continue
                    covered += 1
                    for i in range(3):
                        total[i] += c[i]
            if covered == 0:
                row.extend((0, 0, 0, 0))
            else:
                row.extend(round(t / covered) for t in total)
                row.append(round(255 * covered / (SAMPLES * SAMPLES)))
        rows.append(bytes(row))
    return rows


def write_rgba_png(path, size, rows):
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--size":
        size = int(args[1])
        write_rgba_png(args[2], size, draw(size))
        return
    if len(args) != 1:
        sys.exit(__doc__)
    folder = args[0]
    os.makedirs(os.path.join(folder, "icons"), exist_ok=True)
    for size in SIZES:
        name = "icon.png" if size == 64 else os.path.join("icons", f"typekiln-{size}.png")
        write_rgba_png(os.path.join(folder, name), size, draw(size))


if __name__ == "__main__":
    main()

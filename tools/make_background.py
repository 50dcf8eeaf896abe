#!/usr/bin/env python3
"""Draws the main window's background picture: a night landscape in ink wash.

Layered mountain ridges whose ink is darkest at the crest and thins into the
mist below, a pale moon, and a dark foreground where the white sample text
sits. Only the standard library is used (zlib and struct write the PNG), so
the picture can be made again anywhere:

    python3 tools/make_background.py resources/background.png
"""
import math
import random
import struct
import sys
import zlib

WIDTH, HEIGHT = 1024, 576


def write_png(path, width, height, rows):
    """Writes 8-bit RGB rows (bytes of width * 3 each) as a PNG file.

    Each row is stored with the "Up" filter when it is smaller that way, which
    is what keeps a picture of soft gradients small."""
    raw = bytearray()
    previous = bytes(width * 3)
    for row in rows:
        up = bytes((row[i] - previous[i]) & 0xFF for i in range(len(row)))
        sub = bytes((row[i] - (row[i - 3] if i >= 3 else 0)) & 0xFF for i in range(len(row)))
        # The filter whose bytes are nearest zero compresses best, as libpng guesses.
        def cost(data):
            return sum(b if b < 128 else 256 - b for b in data)
        best = min(((0, row), (1, sub), (2, up)), key=lambda f: cost(f[1]))
        raw.append(best[0])
        raw.extend(best[1])
        previous = row

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ridge(rng, base, amplitude, roughness):
    """Heights of one ridgeline for every column: a few slow waves plus
    midpoint displacement for the broken outline brushwork gives."""
    n = 1024
    points = [0.0] * (n + 1)
    points[0], points[n] = rng.uniform(-1, 1), rng.uniform(-1, 1)
    step, scale = n, 1.0
    while step > 1:
        half = step // 2
        for i in range(half, n, step):
            points[i] = (points[i - half] + points[i + half]) / 2 + rng.uniform(-1, 1) * scale
        step, scale = half, scale * roughness
    phase = rng.uniform(0, 6.28)
    heights = []
    for x in range(WIDTH):
        wave = math.sin(x / 173.0 + phase) * 0.6 + math.sin(x / 67.0 + phase * 2) * 0.25
        heights.append(base - amplitude * (wave + points[x] * 0.8))
    return heights


def pines(rng, front):
    """A few pines on the near ridge at the left, each a trunk under flat
    tiers of needles, as a brush puts them down."""
    shapes = []
    for tx, height in ((70, 92), (118, 64), (168, 80), (930, 58)):
        foot = front[tx] + 6
        top = foot - height

        def inside(x, y, tx=tx, foot=foot, top=top, height=height):
            if abs(x - tx) <= 1.5 and y >= top + 6:
                return True
            tiers = 5
            for k in range(tiers):
                cy = top + 8 + k * (height - 20) / tiers
                half = 7 + k * 5 + (k % 2) * 3
                if abs(y - cy) <= 3.2 - abs(x - tx) / half * 1.6 and abs(x - tx) <= half:
                    return True
            return False

        shapes.append((tx - 40, top, tx + 40, foot, inside))
    return shapes


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "resources/background.png"
    rng = random.Random(1050)

    sky_top, sky_low = (14, 17, 30), (58, 62, 80)
    moon_x, moon_y, moon_r = 610, 118, 34
    # Far to near: crest height, wave size, roughness, ink colour, how far the
    # ink runs down before the mist takes it.
    layers = [
        (300, 40, 0.55, (70, 76, 96), 70),
        (350, 55, 0.55, (48, 54, 72), 90),
        (405, 60, 0.58, (30, 34, 48), 120),
        (468, 38, 0.60, (12, 14, 22), 400),
    ]
    ridges = [ridge(rng, base, amp, rough) for base, amp, rough, _, _ in layers]
    mist_bands = [(336, 34), (396, 28), (446, 20)]
    trees = pines(rng, ridges[-1])

    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        t = y / (HEIGHT - 1)
        sky = mix(sky_top, sky_low, min(1.0, t * 1.6))
        mist = sum(math.exp(-((y - cy) / w) ** 2) for cy, w in mist_bands)
        for x in range(WIDTH):
            colour = sky
            d = math.hypot(x - moon_x, y - moon_y)
            if d < moon_r:
                colour = mix((228, 226, 210), (200, 198, 184), d / moon_r * 0.6)
            else:
                glow = math.exp(-(d - moon_r) / 55.0) * 0.35
                colour = mix(colour, (150, 152, 160), glow)
            for (base, _, _, ink, run), heights in zip(layers, ridges):
                top = heights[x]
                if y >= top:
                    depth = (y - top) / run
                    # Ink is heaviest at the crest and thins as it runs down.
                    strength = 1.0 if depth < 0.08 else max(0.0, 1.0 - (depth - 0.08) * 0.9)
                    under = mix(colour, ink, 0.55)
                    colour = mix(under, ink, strength)
            colour = mix(colour, (120, 124, 140), min(0.45, mist * 0.24) if y < 470 else 0.0)
            for left, top, right, bottom, inside in trees:
                if left <= x <= right and top <= y <= bottom and inside(x, y):
                    colour = (8, 9, 14)
            row.extend(int(max(0, min(255, round(c)))) for c in colour)
        rows.append(bytes(row))
    write_png(path, WIDTH, HEIGHT, rows)


if __name__ == "__main__":
    main()

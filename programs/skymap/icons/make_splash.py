#!/usr/bin/python3
"""The splash picture of skymap, qel_imager_logo.bmp: 8 bits a pixel with a 256-colour table, 360 x 160,
a night-blue gradient with a map of a double source under its contours and the program's name.
Run with Debian's Python: /usr/bin/python3 make_splash.py
"""
import math
import os
import struct

W, H = 360, 160

# 5 x 7 letters of the name
FONT = {
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    "y": [".....", ".....", "#...#", "#...#", ".####", "....#", ".###."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "p": [".....", ".....", "####.", "#...#", "####.", "#....", "#...."],
}

# colour table: 0..99 the sky gradient, 100..227 the map's colour scale, then the contours and the text
palette = [(8 + i // 5, 12 + i // 4, 50 + i, 0) for i in range(100)]


def scale(t):
    stops = [(0, (16, 24, 72)), (0.35, (120, 30, 140)), (0.6, (230, 60, 30)), (0.85, (250, 210, 60)),
             (1, (255, 255, 240))]
    for (a, ca), (b, cb) in zip(stops, stops[1:]):
        if t <= b:
            f = (t - a) / (b - a)
            return tuple(round(x + (y - x) * f) for x, y in zip(ca, cb))
    return stops[-1][1]


palette += [scale(i / 127) + (0,) for i in range(128)]
CONTOUR, TEXT, RIM = 228, 229, 230
palette += [(255, 255, 255, 0), (255, 255, 255, 0), (200, 200, 210, 0)]
palette += [(0, 0, 0, 0)] * (256 - len(palette))

px = [[min(99, (x + 2 * y) * 99 // (W + 2 * H)) for x in range(W)] for y in range(H)]


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


# the map: a round field with an elliptical source and its companion, contours at sixths of the peak
cx, cy, r = 80, 80, 64
for y in range(cy - r, cy + r + 1):
    for x in range(cx - r, cx + r + 1):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d > r:
            continue
        a = math.radians(30)
        u = dx * math.cos(a) + dy * math.sin(a)
        v = -dx * math.sin(a) + dy * math.cos(a)
        s = math.exp(-(u / 24) ** 2 - (v / 13) ** 2) + 0.45 * math.exp(-((dx - 32) ** 2 + (dy + 29) ** 2) / 70)
        c = 100 + min(127, int(127 * s))
        level = s * 6
        if s > 0.08 and abs(level - round(level)) < 0.06:
            c = CONTOUR
        if d > r - 3:
            c = RIM
        put(x, y, c)

# the name, five pixels a dot
x0 = 170
for ch in "skymap":
    for row, line in enumerate(FONT[ch]):
        for col, dot in enumerate(line):
            if dot == "#":
                for yy in range(5):
                    for xx in range(5):
                        put(x0 + 5 * col + xx, 62 + 5 * row + yy, TEXT)
    x0 += 30

row_bytes = (W + 3) // 4 * 4
pixels = b"".join(bytes(px[y]) + b"\0" * (row_bytes - W) for y in reversed(range(H)))
colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b, _) in palette)
offset = 14 + 40 + len(colours)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "qel_imager_logo.bmp"), "wb") as f:
    f.write(header + info + colours + pixels)

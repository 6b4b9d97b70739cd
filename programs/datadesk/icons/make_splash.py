#!/usr/bin/python3
"""The splash picture of datadesk, qel_editor_logo.bmp: 8 bits a pixel with a 256-colour table, 360 x 160,
a blue gradient with the program's page of visibility bars and flag and its name.
Run with Debian's Python: /usr/bin/python3 make_splash.py
"""
import math
import os
import struct

W, H = 360, 160

# 5 x 7 letters of the name
FONT = {
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "t": ["..#..", "..#..", "#####", "..#..", "..#..", "..#..", "...##"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
}

# colour table: 0..127 the gradient, then ink, paper, bar blue, flag red, light text
palette = [(20 + i // 2, 40 + i // 2, 110 + i, 0) for i in range(128)]
INK, PAPER, BAR, FLAG, TEXT = 128, 129, 130, 131, 132
palette += [(30, 30, 30, 0), (250, 250, 250, 0), (40, 90, 200, 0), (210, 20, 20, 0), (255, 255, 255, 0)]
palette += [(0, 0, 0, 0)] * (256 - len(palette))

px = [[min(127, (x + y) * 127 // (W + H)) for x in range(W)] for y in range(H)]


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


# the page with its bars and flag
for y in range(20, 141):
    for x in range(24, 124):
        put(x, y, INK if x in (24, 123) or y in (20, 140) else PAPER)
for i, x in enumerate(range(34, 114, 8)):
    h = int(14 + 50 * abs(math.cos(0.5 * i)))
    for y in range(130 - h, 130):
        for dx in range(5):
            put(x + dx, y, BAR)
for y in range(26, 100):
    put(96, y, INK)
    put(97, y, INK)
for y in range(28, 56):
    for x in range(98, 140):
        put(x, y, FLAG)

# the name, four pixels a dot
x0 = 160
for ch in "datadesk":
    for r, row in enumerate(FONT[ch]):
        for c, dot in enumerate(row):
            if dot == "#":
                for yy in range(4):
                    for xx in range(4):
                        put(x0 + 4 * c + xx, 64 + 4 * r + yy, TEXT)
    x0 += 24

row_bytes = (W + 3) // 4 * 4
pixels = b"".join(bytes(px[y]) + b"\0" * (row_bytes - W) for y in reversed(range(H)))
colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b, _) in palette)
offset = 14 + 40 + len(colours)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "qel_editor_logo.bmp"), "wb") as f:
    f.write(header + info + colours + pixels)

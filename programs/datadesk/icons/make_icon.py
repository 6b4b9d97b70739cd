#!/usr/bin/python3
"""The desktop icon of datadesk, a 48 x 48 RGBA PNG: a page of visibility bars with a red flag on it.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math
import os
import struct
import zlib

N = 48


def write_png(path, img):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in img)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


img = [[(0, 0, 0, 0)] * N for _ in range(N)]
ink, paper, blue, red = (40, 40, 40, 255), (250, 250, 250, 255), (30, 80, 190, 255), (210, 20, 20, 255)
for y in range(4, 45):
    for x in range(6, 40):
        img[y][x] = ink if x in (6, 39) or y in (4, 44) else paper
for i, x in enumerate(range(10, 37, 3)):
    h = int(5 + 14 * abs(math.cos(0.5 * i)))
    for y in range(40 - h, 40):
        img[y][x] = blue
        img[y][x + 1] = blue
for y in range(6, 30):
    img[y][30] = ink
for y in range(7, 17):
    for x in range(31, 45):
        img[y][x] = red
write_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "datadesk.png"), img)

#!/usr/bin/python3
"""The block picture of iterimage: the flow chart of a run, and the rectangles of its blocks.

Writes hybrid.png (black lines and labels on white; white block insides let the program's fills show through)
and hybrid.ari (line 1 the frame, then one line per block, "left, top, right, bottom") beside this script.
The block numbers are the ones the program lights: 0 initial model, 1 initial work file, 2 CLEAN, 3 model
visibilities, 5 gain step, 6 CLEAN model map, 7 total CLEAN model map, 10 residual map, 11 component map,
12 invert, 13 dirty map, 14 beam, 15 total component map, 16 CLEAN result map; 4, 8 and 9 are empty.
Run with Debian's Python: /usr/bin/python3 make_picture.py
"""
import os
import struct
import zlib

W, H = 444, 325
here = os.path.dirname(os.path.abspath(__file__))

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}

img = [[255] * W for _ in range(H)]


def line(x0, y0, x1, y1):
    for x in range(min(x0, x1), max(x0, x1) + 1):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            img[y][x] = 0


def box(l, t, r, b):
    line(l, t, r, t)
    line(l, b, r, b)
    line(l, t, l, b)
    line(r, t, r, b)


def text(cx, cy, s):
    x = cx - (len(s) * 6 - 1) // 2
    y = cy - 3
    for ch in s:
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    img[y + row][x + col] = 0
        x += 6


def arrow(x0, y0, x1, y1):
    """A straight arrow (horizontal or vertical) with its head at (x1, y1)."""
    line(x0, y0, x1, y1)
    dx = (x1 > x0) - (x1 < x0)
    dy = (y1 > y0) - (y1 < y0)
    for k in range(1, 5):
        if dx:
            line(x1 - dx * k, y1 - k, x1 - dx * k, y1 + k)
        else:
            line(x1 - k, y1 - dy * k, x1 + k, y1 - dy * k)


blocks = {}


def block(i, l, t, r, b, *labels):
    blocks[i] = (l, t, r, b)
    box(l, t, r, b)
    for k, s in enumerate(labels):
        text((l + r) // 2, (t + b) // 2 + int((k - (len(labels) - 1) / 2) * 10), s)


block(1, 10, 10, 130, 40, "INITIAL FILE")
block(0, 10, 60, 130, 90, "INITIAL MODEL")
block(12, 10, 120, 130, 230, "")
text(70, 130, "INVERT")
block(14, 20, 145, 120, 175, "BEAM")
block(13, 20, 190, 120, 220, "DIRTY MAP")
block(2, 170, 120, 280, 230, "CLEAN")
block(6, 322, 10, 440, 35, "CLEAN MODEL")
block(7, 322, 45, 440, 70, "TOTAL MODEL")
block(10, 322, 80, 440, 105, "RESIDUAL")
block(11, 322, 115, 440, 140, "COMPONENTS")
block(15, 322, 150, 440, 175, "TOTAL COMP.")
block(16, 322, 185, 440, 210, "RESULT MAP")
block(3, 170, 270, 280, 310, "MODEL VIS.")
block(5, 10, 270, 130, 310, "SELF-CAL")
for i in (4, 8, 9):
    blocks[i] = (0, 0, 0, 0)

arrow(70, 40, 70, 60)
arrow(70, 90, 70, 120)
arrow(130, 175, 170, 175)
arrow(225, 230, 225, 270)
arrow(170, 290, 130, 290)
line(70, 230, 70, 250)
arrow(70, 270, 70, 250)  # the loop: the gain step feeds the next invert
line(280, 175, 300, 175)
line(300, 22, 300, 197)
for y in (22, 57, 92, 127, 162, 197):
    arrow(300, y, 322, y)

with open(os.path.join(here, "hybrid.ari"), "w", newline="\n") as f:
    f.write("0, 0, %d, %d\n" % (W - 1, H - 1))
    for i in range(max(blocks) + 1):
        f.write("%d, %d, %d, %d\n" % blocks[i])


def chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


raw = b"".join(b"\0" + bytes(row) for row in img)
with open(os.path.join(here, "hybrid.png"), "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 0, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
    f.write(chunk(b"IEND", b""))

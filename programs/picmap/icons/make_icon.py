#!/usr/bin/python3
"""The desktop icon of picmap, a 48 x 48 RGBA PNG: a picture turned into a map of its grey values.

Writes picmap.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (50, 50, 50), (120, 120, 120))
box(img, 5, 8, 23, 26, (120, 180, 240))
for x in range(5, 24):
    top = int(20 - 5 * math.sin((x - 5) / 18 * math.pi))
    box(img, x, top, x, 26, (60, 150, 60))
for y in range(10, 16):
    for x in range(16, 22):
        if math.hypot(x - 19, y - 13) <= 2.6:
            img[y][x] = (250, 220, 40, 255)
frame(img, 5, 8, 23, 26, (255, 255, 255))
arrow(img, 16, 30, 34, (255, 220, 60), 1)
for y in range(22, 43):
    for x in range(26, 43):
        g = int(40 + 200 * (x - 26) / 16 * (42 - y) / 20)
        img[y][x] = (g, g, g, 255)
frame(img, 26, 22, 42, 42, (255, 255, 255))
png(os.path.join(here, "picmap.png"), img)

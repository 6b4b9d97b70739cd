#!/usr/bin/python3
"""The desktop icon of rebinner, a 48 x 48 RGBA PNG: many short records averaged into a few long ones.

Writes rebinner.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (24, 80, 40), (80, 160, 90))
for i, x in enumerate(range(7, 41, 2)):
    box(img, x, 20 - int(4 + 6 * abs(math.sin(1.7 * i))), x, 20, (210, 230, 210))
box(img, 22, 23, 25, 27, (255, 255, 255))
for k in range(4):
    box(img, 20 + k, 27 + k, 27 - k, 27 + k, (255, 255, 255))
for x0 in (7, 19, 31):
    box(img, x0, 34, x0 + 9, 41, (250, 200, 60))
png(os.path.join(here, "rebinner.png"), img)

#!/usr/bin/python3
"""The desktop icon of chanslice, a 48 x 48 RGBA PNG: a window of channels cut out of a spectrum.

Writes chanslice.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (20, 70, 80), (70, 150, 160))
for i, x in enumerate(range(6, 42, 3)):
    h = int(8 + 14 * abs(math.sin(0.5 * i + 0.3)))
    box(img, x, 38 - h, x + 1, 38, (250, 160, 40) if 15 <= x <= 30 else (200, 220, 220))
# the brackets of the cut
for x in (13, 33):
    box(img, x, 9, x, 41, (255, 255, 255))
box(img, 13, 9, 16, 9, (255, 255, 255))
box(img, 13, 41, 16, 41, (255, 255, 255))
box(img, 30, 9, 33, 9, (255, 255, 255))
box(img, 30, 41, 33, 41, (255, 255, 255))
png(os.path.join(here, "chanslice.png"), img)

#!/usr/bin/python3
"""The desktop icon of huetool, a 48 x 48 RGBA PNG: the colour scale of a palette with its edited entry.

Writes huetool.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (40, 40, 40), (110, 110, 110))
def hue(t):
    k = t * 6
    i, f = int(k) % 6, k - int(k)
    return [(255, int(255 * f), 0), (int(255 * (1 - f)), 255, 0), (0, 255, int(255 * f)),
            (0, int(255 * (1 - f)), 255), (int(255 * f), 0, 255), (255, 0, int(255 * (1 - f)))][i]


for x in range(6, 42):
    box(img, x, 8, x, 22, hue((x - 6) / 36))
for x in range(6, 42):
    g = int(255 * (x - 6) / 35)
    box(img, x, 25, x, 31, (g, g, g))
# the edited entry: a swatch under a frame
box(img, 18, 34, 29, 42, hue(0.55))
frame(img, 17, 33, 30, 43, (255, 255, 255))
frame(img, 21, 7, 24, 23, (255, 255, 255))
png(os.path.join(here, "huetool.png"), img)

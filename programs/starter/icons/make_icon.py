#!/usr/bin/python3
"""The desktop icon of starter, a 48 x 48 RGBA PNG: the launcher's buttons of the programs.

Writes starter.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (24, 44, 110), (60, 90, 170))
colours = [(220, 60, 40), (250, 200, 60), (60, 190, 90), (80, 160, 240), (200, 90, 200), (240, 240, 240)]
for k, c in enumerate(colours):
    x0, y0 = 8 + (k % 2) * 17, 7 + (k // 2) * 12
    box(img, x0, y0, x0 + 14, y0 + 9, c)
    frame(img, x0, y0, x0 + 14, y0 + 9, (20, 20, 40))
png(os.path.join(here, "starter.png"), img)

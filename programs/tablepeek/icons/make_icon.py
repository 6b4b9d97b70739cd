#!/usr/bin/python3
"""The desktop icon of tablepeek, a 48 x 48 RGBA PNG: the rows of a FITS-IDI table under a magnifying glass.

Writes tablepeek.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (60, 60, 70), (130, 130, 150))
box(img, 6, 6, 38, 38, (250, 250, 250))
box(img, 6, 6, 38, 11, (40, 70, 170))
for y in (17, 23, 29, 35):
    box(img, 6, y, 38, y, (170, 170, 170))
for x in (16, 27):
    box(img, x, 6, x, 38, (170, 170, 170))
frame(img, 6, 6, 38, 38, (40, 40, 40))
glass(img)
png(os.path.join(here, "tablepeek.png"), img)

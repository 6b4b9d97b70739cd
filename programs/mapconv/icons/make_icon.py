#!/usr/bin/python3
"""The desktop icon of mapconv, a 48 x 48 RGBA PNG: a map and a FITS file converted both ways.

Writes mapconv.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (30, 30, 60), (90, 90, 140))
blob(img, 13, 16, 8)
sheet(img, 27, 20, 16, 22, (20, 40, 170))
arrow(img, 16, 27, 31, (255, 220, 60), 1)
# the way back, above
box(img, 23, 10, 33, 10, (255, 220, 60))
for k in range(5):
    box(img, 21 + k, 10 - k, 21 + k, 10 + k, (255, 220, 60))
png(os.path.join(here, "mapconv.png"), img)

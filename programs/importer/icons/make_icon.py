#!/usr/bin/python3
"""The desktop icon of importer, a 48 x 48 RGBA PNG: a UV-FITS file turned into a ZID file.

Writes importer.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (60, 60, 70), (130, 130, 150))
sheet(img, 5, 9, 16, 22, (20, 40, 170))
arrow(img, 21, 28, 24, (255, 220, 60))
sheet(img, 28, 17, 16, 22, (170, 20, 20))
png(os.path.join(here, "importer.png"), img)

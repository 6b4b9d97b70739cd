#!/usr/bin/python3
"""The desktop icon of skyimport, a 48 x 48 RGBA PNG: a FITS image turned into a map.

Writes skyimport.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math  # noqa: F401
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer and the drawing helpers of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, arrow, blank, blob, box, frame, glass, png, sheet, tile  # noqa: E402,F401

img = tile(blank(), (30, 30, 60), (90, 90, 140))
sheet(img, 5, 9, 16, 22, (20, 40, 170))
arrow(img, 21, 27, 24, (255, 220, 60))
blob(img, 35, 28, 9)
png(os.path.join(here, "skyimport.png"), img)

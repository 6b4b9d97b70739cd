#!/usr/bin/python3
"""The icon of iterimage: a loop arrow around a star on a dark blue tile.

Writes iterimage.png (48 x 48 RGBA, the desktop icon) beside this script from the 32 x 32 rows of the program's
icon resource (res/iterimage_res.cpp), scaled by 3/2.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {".": (0, 0, 0, 0), "b": (24, 44, 110, 255), "w": (245, 245, 245, 255), "y": (250, 210, 40, 255)}
src = open(os.path.join(here, "..", "res", "iterimage_res.cpp")).read()
block = src[src.index("kIcon[] = {"):src.index("};", src.index("kIcon[] = {"))]
rows = re.findall(r'"([.bwy]{32})"', block)
assert len(rows) == 32
pixels = [[COLOURS[rows[y * 32 // 48][x * 32 // 48]] for x in range(48)] for y in range(48)]
png(os.path.join(here, "iterimage.png"), pixels)

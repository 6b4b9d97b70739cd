#!/usr/bin/python3
"""The icon of phasebin: a pulse profile, a sharp ON peak over the flat OFF base line.

Writes phasebin.png (48 x 48 RGBA, the desktop icon) beside this script from the 32 x 32 icon resource of
res/phasebin_res.cpp (the rows of kIcon), so that both show one picture.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {"e": (40, 60, 110, 255), "w": (250, 250, 250, 255), "k": (30, 30, 30, 255), "b": (0, 0, 192, 255),
           "r": (200, 30, 30, 255)}

with open(os.path.join(here, "..", "res", "phasebin_res.cpp"), encoding="utf-8") as f:
    source = f.read()
block = source[source.index("kIcon[] = {"):]
ROWS = re.findall(r'"([ewkbr]{32})"', block[:block.index("};")])
assert len(ROWS) == 32, len(ROWS)

n = 48
big = [[COLOURS[ROWS[y * 32 // n][x * 32 // n]] for x in range(n)] for y in range(n)]
png(os.path.join(here, "phasebin.png"), big)

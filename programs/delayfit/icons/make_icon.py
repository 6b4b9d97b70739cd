#!/usr/bin/python3
"""The icon of delayfit: a bright fringe peak on a dark delay-rate plane.

Writes delayfit.png (48 x 48 RGBA, the desktop icon) beside this script from the 32 x 32 picture below, which
is also the program's icon resource (res/delayfit_res.cpp), and prints its rows.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {".": (0, 0, 0, 0), "b": (16, 24, 60, 255), "e": (60, 90, 170, 255), "y": (250, 210, 60, 255),
           "r": (220, 80, 30, 255), "w": (245, 245, 245, 255)}

ROWS = [
    "...eeeeeeeeeeeeeeeeeeeeeeeeee...",
    "..eeeeeeeeeeeeeeeeeeeeeeeeeeee..",
    ".ebbbbbbbbbbbbbbbbbbbbbbbbbbbbe.",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbyybbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbyybbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbyyyybbbbbbbbbbbee",
    "eebbbbbbbbbbbbbyyyybbbbbbbbbbbee",
    "eebbbbbbbbbbbbbyyyybbbbbbbbbbbee",
    "eebbbbbbbbbbbbyyyyyybbbbbbbbbbee",
    "eebbbbbbbbbbbbyyyyyybbbbbbbbbbee",
    "eebbbbbbbbbbbyyyyyyyybbbbbbbbbee",
    "eebbbbbbbbbbbyyyyyyyybbbbbbbbbee",
    "eebbbbbbbbbbyyyyyyyyyybbbbbbbbee",
    "eebbbbbbbbbyyyyyyyyyyyybbbbbbbee",
    "eebbbbbbbbyyyyyyyyyyyyyybbbbbbee",
    "eebbbbbbryyyyyyyyyyyyyyyyrbbbbee",
    "eebbbbbrryyyyyyyyyyyyyyyyrrbbbee",
    "eebbbrrrrrryyyyyyyyyyyyrrrrrrbee",
    "eebrrrrrrrrrrrrrrrrrrrrrrrrrrbee",
    "eebwwwwwwwwwwwwwwwwwwwwwwwwwwbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbwbbbbbbbbbbbbbbbbwbbbbbee",
    "eebbbbbwbbbbbbbbbbbbbbbbwbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    ".ebbbbbbbbbbbbbbbbbbbbbbbbbbbbe.",
    "..eeeeeeeeeeeeeeeeeeeeeeeeeeee..",
    "...eeeeeeeeeeeeeeeeeeeeeeeeee...",
]

n = 48
big = [[COLOURS[ROWS[y * 32 // n][x * 32 // n]] for x in range(n)] for y in range(n)]
png(os.path.join(here, "delayfit.png"), big)
for row in ROWS:
    print('    "%s",' % row)

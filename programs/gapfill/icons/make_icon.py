#!/usr/bin/python3
"""The icon of gapfill: black samples of a wave on white, its gap bridged by a red line.

Writes gapfill.png (48 x 48 RGBA, the desktop icon) beside this script from the 32 x 32 picture built below,
which is also the program's icon resource (res/gapfill_res.cpp), and prints its rows.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {"e": (40, 60, 110, 255), "w": (250, 250, 250, 255), "k": (30, 30, 30, 255), "r": (192, 0, 0, 255)}


def rows():
    grid = [["w"] * 32 for _ in range(32)]
    for y in range(32):
        for x in range(32):
            if x < 2 or x > 29 or y < 2 or y > 29:
                grid[y][x] = "e"
    for x in range(4, 28):
        y = int(round(16 - 9 * math.sin(2 * math.pi * (x - 4) / 24)))
        if 12 <= x <= 19:
            grid[y][x] = "r"
            grid[y + 1][x] = "r"
        elif x % 2 == 0:
            for dy in (0, 1):
                for dx in (0, 1):
                    grid[y + dy][x + dx] = "k"
    return ["".join(r) for r in grid]


ROWS = rows()
n = 48
big = [[COLOURS[ROWS[y * 32 // n][x * 32 // n]] for x in range(n)] for y in range(n)]
png(os.path.join(here, "gapfill.png"), big)
for row in ROWS:
    print('    "%s",' % row)

#!/usr/bin/python3
"""The icon of ratehunt: filled squares of a result column against time on white.

Writes ratehunt.png (48 x 48 RGBA, the desktop icon) beside this script from the 32 x 32 picture below, which
is also the program's icon resource (res/ratehunt_res.cpp), and prints its rows.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {"e": (40, 60, 110, 255), "w": (250, 250, 250, 255), "k": (30, 30, 30, 255), "b": (0, 0, 192, 255)}

ROWS = [
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwbbbwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwbbbwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwbbbwwee",
    "eewwwkwwwwwwwwwwwwwwwwbbbwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwbbbwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwbbbwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwbbbwwwwwwwwee",
    "eewwwkwwwwwwwwwwbbbbbbwwwwwwwwee",
    "eewwwkwwwwwwwwwwbbbbbbwwwwwwwwee",
    "eewwwkwwwwwwwwwwbbbwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwbbbwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwbbbbbbwwwwwwwwwwwwwwee",
    "eewwwkwbbbbbbbbbwwwwwwwwwwwwwwee",
    "eewwwkwbbbwwwbbbwwwwwwwwwwwwwwee",
    "eewwwkwbbbwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkkkkkkkkkkkkkkkkkkkkkkkkwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
]

n = 48
big = [[COLOURS[ROWS[y * 32 // n][x * 32 // n]] for x in range(n)] for y in range(n)]
png(os.path.join(here, "ratehunt.png"), big)
for row in ROWS:
    print('    "%s",' % row)

#!/usr/bin/python3
"""The icon of ampfix: uneven red amplitude bars made even and green, on a dark blue tile.

Writes ampfix.png (48 x 48 RGBA, the desktop icon) beside this script and prints the 32 x 32 picture as the
character rows of the program's icon resource (res/ampfix_res.cpp).
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {".": (0, 0, 0, 0), "b": (24, 44, 110, 255), "e": (60, 90, 170, 255), "r": (220, 40, 30, 255),
           "g": (40, 190, 70, 255), "w": (245, 245, 245, 255)}


def draw(n):
    s = n / 32.0
    rows = [["."] * n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            cx, cy = min(x, n - 1 - x), min(y, n - 1 - y)
            if cx + cy >= int(3 * s) or min(cx, cy) >= int(3 * s):
                rows[y][x] = "e" if (cx < int(2 * s) or cy < int(2 * s)) else "b"
    base = int(25 * s)
    bars = [(4, 16, "r"), (8, 8, "r"), (12, 13, "r"), (19, 11, "g"), (23, 11, "g"), (27, 11, "g")]
    for x0, h, c in bars:
        for y in range(base - int(h * s), base):
            for x in range(int(x0 * s), int((x0 + 2.4) * s)):
                rows[y][x] = c
    # The arrow between the two groups.
    for x in range(int(15 * s), int(18 * s)):
        rows[int(16 * s)][x] = "w"
    for k in range(int(2 * s) + 1):
        rows[int(16 * s) - k][int(17 * s) - k] = "w"
        rows[int(16 * s) + k][int(17 * s) - k] = "w"
    for x in range(int(3 * s), n - int(3 * s)):
        rows[base][x] = "w"
    return rows


big = draw(48)
png(os.path.join(here, "ampfix.png"), [[COLOURS[c] for c in row] for row in big])
for row in draw(32):
    print('    "%s",' % "".join(row))

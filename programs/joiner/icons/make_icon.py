#!/usr/bin/python3
"""The desktop icon of joiner: two streams of records, blue and orange, flowing into one green stream.

Writes joiner.png (48 x 48 RGBA) beside this script.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {".": (0, 0, 0, 0), "t": (40, 40, 48, 255), "b": (60, 120, 220, 255), "o": (235, 140, 40, 255),
           "g": (40, 190, 70, 255)}


def draw(n):
    rows = [["."] * n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            if 2 <= x < n - 2 and 2 <= y < n - 2:
                rows[y][x] = "t"
    w = 4
    mid = n // 2
    for x in range(6, mid):
        # Upper and lower streams bend towards the middle row.
        f = (x - 6) / float(mid - 6)
        up = int(round(10 + f * (mid - w // 2 - 10)))
        low = int(round(n - 10 - w - f * (n - 10 - w - (mid - w // 2))))
        for k in range(w):
            rows[up + k][x] = "b"
            rows[low + k][x] = "o"
    for x in range(mid, n - 6):
        for k in range(-w // 2, w // 2 + 2):
            rows[mid + k][x] = "g"
    return rows


png(os.path.join(here, "joiner.png"), [[COLOURS[c] for c in row] for row in draw(48)])

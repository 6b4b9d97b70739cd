#!/usr/bin/python3
"""The desktop icon of multiband: a star over three spectral bands of rising frequency.

Writes multiband.png (48 x 48 RGBA) beside this script.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

COLOURS = {".": (0, 0, 0, 0), "k": (40, 40, 48, 255), "n": (20, 30, 90, 255), "y": (240, 200, 40, 255),
           "r": (210, 60, 50, 255), "g": (60, 170, 70, 255), "b": (60, 110, 220, 255)}


def draw(n):
    rows = [["."] * n for _ in range(n)]
    for y in range(3, 22):
        for x in range(3, n - 3):
            rows[y][x] = "k" if y in (3, 21) or x in (3, n - 4) else "n"
    cx, cy = n // 2, 12
    for y in range(4, 21):
        for x in range(4, n - 4):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 20:
                rows[y][x] = "y"
    for i, (c, top) in enumerate((("r", 24), ("g", 30), ("b", 36))):
        for y in range(top, n - 4):
            for x in range(4 + i * 14, 4 + i * 14 + 12):
                rows[y][x] = c
    return ["".join(r) for r in rows]


if __name__ == "__main__":
    art = draw(48)
    png(os.path.join(here, "multiband.png"), [[COLOURS[c] for c in row] for row in art])

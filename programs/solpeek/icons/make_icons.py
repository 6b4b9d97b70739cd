#!/usr/bin/python3
"""The desktop icon of solpeek, a 48 x 48 RGBA PNG file.

Writes solpeek.png (a sheet with crosses and a curve through them) beside this script.
Run with Debian's Python: /usr/bin/python3 make_icons.py
"""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, png  # noqa: E402


def icon():
    px = [[(0, 0, 0, 0) for _ in range(N)] for _ in range(N)]
    for y in range(4, 44):
        for x in range(6, 42):
            edge = x in (6, 41) or y in (4, 43)
            px[y][x] = (90, 90, 90, 255) if edge else (255, 255, 255, 255)
    curve = lambda x: 24 - 10 * math.sin((x - 9) / 30 * 2 * math.pi)
    for x10 in range(90, 390):
        x = x10 / 10
        y = curve(x)
        px[int(round(y))][int(round(x))] = (150, 150, 150, 255)
    for x in (11, 17, 23, 29, 35):
        cy = int(round(curve(x))) + (1 if x % 2 else -1)
        for d in range(-2, 3):
            px[cy + d][x] = (0, 0, 255, 255)
            px[cy][x + d] = (0, 0, 255, 255)
    return px


if __name__ == "__main__":
    png(os.path.join(here, "solpeek.png"), icon())

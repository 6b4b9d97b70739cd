#!/usr/bin/python3
"""The icon of corrscope: a bright peak over a band of fringes on a dark blue tile.

Writes corrscope.png (48 x 48 RGBA, the desktop icon) beside this script.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402


def pixel(x, y, n):
    cx, cy = n / 2, n * 0.45
    r = math.hypot((x - cx) / (n * 0.12), (y - cy) / (n * 0.2))
    if r < 1:
        return (250, int(210 - 150 * (1 - r)), 40, 255)
    if y > n * 0.72 and y < n * 0.9:
        v = 0.5 + 0.5 * math.cos(2 * math.pi * x / (n / 6))
        return (int(40 + 40 * v), int(90 + 100 * v), int(170 + 80 * v), 255)
    return (24, 44, 110, 255)


if __name__ == "__main__":
    n = 48
    rows = [[pixel(x, y, n) for x in range(n)] for y in range(n)]
    png(os.path.join(here, "corrscope.png"), rows)

#!/usr/bin/python3
"""The desktop icon of entromap: a bright point source spreading into a smooth disk.

Writes entromap.png (48 x 48 RGBA) beside this script.
Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import png  # noqa: E402

RAMP = [(20, 20, 90), (40, 60, 170), (60, 150, 200), (120, 210, 120), (250, 220, 60), (255, 255, 240)]


def draw(n):
    rows = []
    c = (n - 1) / 2.0
    for y in range(n):
        row = []
        for x in range(n):
            r = math.hypot(x - c, y - c) / (n / 2.0 - 2)
            if r > 1:
                row.append((0, 0, 0, 0))
                continue
            v = math.exp(-3.0 * r * r)
            k = min(len(RAMP) - 1, int(v * len(RAMP)))
            row.append(RAMP[k] + (255,))
        rows.append(row)
    return rows


png(os.path.join(here, "entromap.png"), draw(48))

#!/usr/bin/python3
"""The desktop icon of skymap, a 48 x 48 RGBA PNG: a source with its contours on a dark sky.

Writes skymap.png beside this script. Run with Debian's Python: /usr/bin/python3 make_icon.py
"""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of peekfile's icons.
sys.path.insert(0, os.path.join(here, "..", "..", "peekfile", "icons"))
from make_icons import N, png  # noqa: E402


def colour(t):
    """A warm colour scale from dark blue through red to yellow and white, t in 0..1."""
    stops = [(0, (16, 24, 72)), (0.35, (120, 30, 140)), (0.6, (230, 60, 30)), (0.85, (250, 210, 60)), (1, (255, 255, 240))]
    for (a, ca), (b, cb) in zip(stops, stops[1:]):
        if t <= b:
            f = (t - a) / (b - a)
            return tuple(round(x + (y - x) * f) for x, y in zip(ca, cb))
    return stops[-1][1]


def icon():
    rows = []
    for y in range(N):
        row = []
        for x in range(N):
            dx, dy = x - 23.5, y - 23.5
            r = math.hypot(dx, dy)
            if r > 23:
                row.append((0, 0, 0, 0))
                continue
            # an elliptical source tilted by 30 degrees, with a faint companion
            a = math.radians(30)
            u = dx * math.cos(a) + dy * math.sin(a)
            v = -dx * math.sin(a) + dy * math.cos(a)
            s = math.exp(-(u / 9) ** 2 - (v / 5) ** 2) + 0.45 * math.exp(-((dx - 12) ** 2 + (dy + 11) ** 2) / 10)
            c = colour(min(1.0, s))
            level = s * 6
            if s > 0.08 and abs(level - round(level)) < 0.09:
                c = (255, 255, 255)
            if r > 21.5:
                c = (200, 200, 210)
            row.append(c + (255,))
        rows.append(row)
    return rows


png(os.path.join(here, "skymap.png"), icon())

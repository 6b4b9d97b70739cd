#!/usr/bin/python3
"""Reference (u, v, w) of baselines from ERFA, for the UVW calculation test.

Writes erfa_uvw_reference.txt beside this script, one line per case:
  U jd ra dec cx cy cz x1 y1 z1 x2 y2 z2 u v w
jd is the UTC Julian date (UT1 = UTC), ra and dec the apparent position in degrees,
(cx, cy, cz) the array centre and (x, y, z) the two stations relative to it, metres, in
right-handed Earth-fixed coordinates (X to Greenwich, Y to 90 degrees east, Z to the pole).
u, v, w are in seconds: the baseline station 1 minus station 2, turned into the celestial
frame by ERFA's gmst82 and projected onto the east, north and source directions.
Run with Debian's Python: /usr/bin/python3 make_reference.py
"""
import math
import os
import random

import erfa
import numpy as np

CASES = 60


def station(rng, centre):
    """A point near the Earth's surface, relative to the centre."""
    lon = rng.uniform(-math.pi, math.pi)
    lat = math.asin(rng.uniform(-0.95, 0.95))
    r = 6371e3 + rng.uniform(-500.0, 4000.0)
    p = np.array([r * math.cos(lat) * math.cos(lon), r * math.cos(lat) * math.sin(lon), r * math.sin(lat)])
    return p - centre


def uvw(jd, ra, dec, b):
    gmst = erfa.gmst82(jd, 0.0)
    cel = erfa.rxp(erfa.rz(-gmst, erfa.ir()), b)
    a, d = math.radians(ra), math.radians(dec)
    s = erfa.s2c(a, d)
    east = erfa.s2c(a + math.pi / 2, 0.0)
    north = erfa.pxp(s, east)
    return [float(erfa.pdp(cel, e)) / erfa.CMPS for e in (east, north, s)]


def main():
    rng = random.Random(20260315)
    start, end = float(sum(erfa.cal2jd(1990, 1, 1))), float(sum(erfa.cal2jd(2027, 1, 1)))
    lines = []
    for k in range(CASES):
        if k % 3 == 0:
            centre = np.zeros(3)  # stations given as absolute positions
        else:
            centre = station(rng, np.zeros(3)) * 0.999
        s1, s2 = station(rng, centre), station(rng, centre)
        if k % 10 == 1:
            s2 = s1 + np.array([rng.uniform(-3e4, 3e4) for _ in range(3)])  # a short baseline
        jd = rng.uniform(start, end)
        if k % 7 == 0:
            jd = math.floor(jd) + 0.5  # 0h UT
        if k % 7 == 1:
            jd = math.floor(jd)  # noon
        ra = rng.uniform(0.0, 360.0)
        dec = math.degrees(math.asin(rng.uniform(-0.99, 0.99)))
        u, v, w = uvw(jd, ra, dec, s1 - s2)
        vals = [jd, ra, dec] + list(centre) + list(s1) + list(s2) + [u, v, w]
        lines.append("U " + " ".join(repr(float(x)) for x in vals))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "erfa_uvw_reference.txt")
    with open(out, "w") as f:
        f.write("# made by make_reference.py from ERFA %s\n" % erfa.__version__)
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the simulator's small catalogues and ephemeris beside this script:
Telescopes.dat (eight VLBI stations and one orbiting telescope by elements), Sources.dat and
orbit.org (the orbiting telescope's positions every 60 s over the first three hours of 14 December 2026,
propagated from its elements as the simulator propagates them)."""
import datetime
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# ID, name, right-handed Earth-fixed X, Y, Z [m], diameter [m]
STATIONS = [
    ("EF", "Effelsberg", 4033947.2, 486990.5, 4900431.0, 100),
    ("JB", "Jodrell_Bank", 3822626.0, -154105.3, 5086486.0, 76),
    ("MC", "Medicina", 4461369.7, 919597.1, 4449559.4, 32),
    ("NT", "Noto", 4934562.8, 1321201.5, 3806484.7, 32),
    ("ON", "Onsala", 3370965.9, 711466.2, 5349664.2, 25),
    ("TR", "Torun", 3638558.5, 1221969.7, 5077036.8, 32),
    ("WB", "Westerbork", 3828750.7, 442589.2, 5064921.6, 25),
    ("YS", "Yebes", 4848761.8, -261484.1, 4123085.1, 40),
]

JD0 = 2451544.5 + (datetime.date(2026, 12, 14) - datetime.date(2000, 1, 1)).days
# a [km], e, i, node, perigee [deg], zero epoch [JD], M0 [deg], unused
ORBIT = (10000.0, 0.1, 51.6, 30.0, 45.0, JD0, 0.0, 0.0)

SOURCES = [
    ("3C273", "J1229+0203", "12:29:06.70", "02:03:08.6"),
    ("3C279", "J1256-0547", "12:56:11.17", "-05:47:21.5"),
    ("4C39.25", "J0927+3902", "09:27:03.01", "39:02:20.9"),
    ("OJ287", "J0854+2006", "08:54:48.87", "20:06:30.6"),
    ("BLLac", "J2202+4216", "22:02:43.29", "42:16:40.0"),
]


def kepler(el, jd):
    a, e, inc, node, peri, epoch, m0, _ = el
    deg = 0.0174532925199433
    n = math.sqrt(2.97553635e15 / a ** 3)
    m = n * (jd - epoch) + m0 * deg
    ea = m
    for _ in range(50):
        ea = m + e * math.sin(ea)
    v = 2 * math.atan2(math.sqrt(1 + e) * math.sin(ea / 2), math.sqrt(1 - e) * math.cos(ea / 2))
    r = a * (1 - e * e) / (1 + e * math.cos(v))
    u, w, i = v + peri * deg, node * deg, inc * deg
    return (r * (math.cos(u) * math.cos(w) - math.cos(i) * math.sin(u) * math.sin(w)),
            r * (math.cos(i) * math.sin(u) * math.cos(w) + math.cos(u) * math.sin(w)),
            r * math.sin(i) * math.sin(u))


def main():
    with open(os.path.join(HERE, "Telescopes.dat"), "w", newline="") as f:
        f.write("; X, Y, Z in metres, left-handed: Y towards the west (the negated ITRF Y)\r\n")
        f.write("; number ID name X Y Z D AZmin AZmax Zmin Zmax kind (0 ground, 1 orbiting)\r\n")
        rows = [(i, n, x, -y, z, d, 0, 360, 0, 85, 0) for (i, n, x, y, z, d) in STATIONS]
        rows.append(("RO", "Orbiter") + ORBIT + (1,))
        rows.sort(key=lambda r: (r[1].upper(), r[0].upper()))
        for k, r in enumerate(rows):
            f.write("%d\t%s %s\t%s\t%d\r\n" % (k + 1, r[0], r[1], "\t".join("%.15g" % v for v in r[2:10]), r[10]))
    with open(os.path.join(HERE, "Sources.dat"), "w", newline="") as f:
        f.write("; name1 name2 RA (h:m:s) Dec (d:m:s), J2000\r\n")
        for s in SOURCES:
            f.write("%s %s %s %s\r\n" % s)
    with open(os.path.join(HERE, "orbit.org"), "w", newline="\n") as f:
        f.write("CCSDS_OEM_VERS = 2.0\nCREATION_DATE = 2026-12-01T00:00:00\nORIGINATOR = skysim fixtures\n\n")
        f.write("META_START\nOBJECT_NAME = Orbiter\nCENTER_NAME = EARTH\nREF_FRAME = EME2000\nTIME_SYSTEM = UTC\n")
        f.write("START_TIME = 2026-12-14T00:00:00\nSTOP_TIME = 2026-12-14T03:00:00\nMETA_STOP\n\n")
        for k in range(0, 181):
            t = 60.0 * k
            x, y, z = kepler(ORBIT, JD0 + t / 86400.0)
            hh, mm = divmod(int(t) // 60, 60)
            f.write("2026-12-14T%02d:%02d:00.000 %.6f %.6f %.6f 0.0 0.0 0.0\n" % (hh, mm, x, y, z))


if __name__ == "__main__":
    main()

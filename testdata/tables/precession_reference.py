#!/usr/bin/python3
"""Mean coordinates precessed with astropy's FK5 frame (IAU 1976 precession), the
reference for the source-coordinate correction test. Prints RA and Dec in degrees.

Run with Debian's Python: /usr/bin/python3 testdata/tables/precession_reference.py
"""
from astropy.coordinates import FK5, SkyCoord
from astropy.time import Time
import astropy.units as u

CASES = [  # ra, dec (degrees), equinox, Julian date of the observation
    (187.5, 12.4, 'J2000', 2451544.5 + 3652.422),
    (30.0, -45.0, 'J2000', 2459219.5),
    (83.63, 22.01, 'B1950', 2451544.5),
]
for ra, dec, eq, jd in CASES:
    c = SkyCoord(ra * u.deg, dec * u.deg, frame=FK5(equinox=eq))
    p = c.transform_to(FK5(equinox=Time(jd, format='jd', scale='tt')))
    print('%s %.8f %.8f -> jd %.3f: %.8f %.8f' % (eq, ra, dec, jd, p.ra.deg, p.dec.deg))

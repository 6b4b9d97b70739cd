#!/usr/bin/python3
"""Reference Julian dates, TAI-UTC and GMST (IAU 1982) from ERFA, 1990 to 2026.

Writes erfa_reference.txt beside this script:
  M year month jd_of_day_1 days_in_month tai_minus_utc
      one line per month; the script checks that every day of the month has
      JD = jd_of_day_1 + (day - 1) and the same TAI-UTC.
  G jd gmst
      GMST of ERFA's gmst82(jd, 0) in radians at instants drawn with a fixed seed.
Run with Debian's Python: /usr/bin/python3 make_reference.py
"""
import calendar
import os
import random

import erfa

FIRST_YEAR, LAST_YEAR = 1990, 2026
GMST_SAMPLES = 600


def jd(y, m, d):
    j1, j2 = erfa.cal2jd(y, m, d)
    return float(j1) + float(j2)


def main():
    lines = []
    for y in range(FIRST_YEAR, LAST_YEAR + 1):
        for m in range(1, 13):
            n = calendar.monthrange(y, m)[1]
            jd1 = jd(y, m, 1)
            dat = float(erfa.dat(y, m, 1, 0.0))
            for d in range(1, n + 1):
                assert jd(y, m, d) == jd1 + (d - 1)
                assert float(erfa.dat(y, m, d, 0.0)) == dat
                assert float(erfa.dat(y, m, d, 0.999)) == dat
            lines.append("M %d %d %r %d %r" % (y, m, jd1, n, dat))

    rng = random.Random(20260101)
    start, end = jd(FIRST_YEAR, 1, 1), jd(LAST_YEAR + 1, 1, 1)
    instants = [start, end - 1e-6]
    for k in range(0, int(end - start), 997):  # 0h and the end of a day
        instants += [start + k, start + k + 0.999999]
    while len(instants) < GMST_SAMPLES:
        instants.append(rng.uniform(start, end))
    for t in instants:
        lines.append("G %r %r" % (t, float(erfa.gmst82(t, 0.0))))

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "erfa_reference.txt")
    with open(out, "w") as f:
        f.write("# made by make_reference.py from ERFA %s\n" % erfa.__version__)
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

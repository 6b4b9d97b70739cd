#!/usr/bin/python3
"""Prints what astropy reads from a UV-FITS file, in the .expect format of make_fixtures.py,
with a few more line types:
  HDU  e  class                      astropy's HDU class of unit e (0 = primary)
  P  key  value                      every primary-header card astropy keeps (no HISTORY)
  H  text                            a HISTORY card
  GN  g  name=value ...              group g's parameters by name, same-named ones summed
                                     (the two DATE parts), with PSCAL and PZERO applied

Usage: /usr/bin/python3 dump_uvfits.py FILE
"""
import os
import sys

import numpy as np
from astropy.io import fits

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import dump_tables, fmt  # noqa: E402


def main(path):
    lines = []
    with fits.open(path) as f:
        for e, hdu in enumerate(f):
            lines.append(['HDU', e, type(hdu).__name__])
        hdr = f[0].header
        for card in hdr.cards:
            if card.keyword == 'HISTORY':
                lines.append(['H', str(card.value)])
            elif card.keyword not in ('', 'COMMENT', 'END'):
                lines.append(['P', card.keyword, fmt(card.value)])
        d = f[0].data
        names = []
        for n in d.parnames:
            if n not in names:
                names.append(n)
        for i in range(1, hdr['PCOUNT'] + 1):
            lines.append(['PAR', i, hdr['PTYPE%d' % i], fmt(hdr['PSCAL%d' % i]), fmt(hdr['PZERO%d' % i])])
        for g in range(len(d)):
            lines.append(['GN', g] + ['%s=%s' % (n, fmt(np.float64(d.par(n)[g]))) for n in names])
            lines.append(['GD', g] + [fmt(x) for x in np.asarray(d.data[g], 'f8').ravel()])
        dump_tables(f, lines)
    for l in lines:
        sys.stdout.write('\t'.join(str(x) for x in l) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])

#!/usr/bin/python3
"""Prints what astropy reads of a FITS image, one item a line (tab separated):
  CARD  n  keyword  image      every header card in order, with its 80-character image
  KEY   keyword  value         the value as astropy parses it
  DIM   n1 n2 ...              NAXIS1.. as numpy sees them
  PIX   row  col  value        the first plane (all further axes at their first pixel)
  WCS   x  y                   world coordinates of the reference pixel (CRPIX1, CRPIX2), 1-based
"""
import sys
import numpy as np
from astropy.io import fits
from astropy import wcs

with fits.open(sys.argv[1]) as f:
    h = f[0].header
    for n, c in enumerate(h.cards):
        print('CARD\t%d\t%s\t%s' % (n, c.keyword, c.image))
    for k, v in h.items():
        if k not in ('COMMENT', 'HISTORY', ''):
            print('KEY\t%s\t%s' % (k, repr(v) if isinstance(v, float) else v))
    d = f[0].data
    print('DIM\t' + '\t'.join(str(h['NAXIS%d' % i]) for i in range(1, h['NAXIS'] + 1)))
    plane = d.reshape((-1,) + d.shape[-2:])[0]
    for r in range(plane.shape[0]):
        for c in range(plane.shape[1]):
            print('PIX\t%d\t%d\t%r' % (r, c, float(plane[r, c])))
    w = wcs.WCS(h)
    pix = [[h['CRPIX%d' % i] for i in range(1, h['NAXIS'] + 1)]]
    world = w.all_pix2world(pix, 1)[0]
    print('WCS\t%r\t%r' % (float(world[0]), float(world[1])))

#!/usr/bin/python3
"""Writes the small FITS images of the map converter tests.

Run with Debian's Python (python3-astropy, python3-numpy):
    /usr/bin/python3 testdata/fits/images/make_images.py
Everything is deterministic. Pixel (RA pixel i, DEC pixel j), both 0-based in the file's own order, holds
100 * j + i + 0.25 (plane p of a cube adds 1000 * p), so a test can tell where every value went.

  plain.fits       6 x 4, RA---SIN increasing, DEC--SIN increasing, FREQ and STOKES axes of one pixel,
                   OBJECT, EPOCH, OBSRA, OBSDEC, BUNIT, DATE-OBS 2000-01-01, CROTA cards
  ra_desc.fits     6 x 4, CDELT1 < 0 (RA decreasing to the right), no OBSRA, no OBSDEC
  obsra_only.fits  6 x 4, OBSRA present but no OBSDEC
  no_dec.fits      RA and FREQ axes only, OBSDEC present
  cube.fits        5 x 3 x 3 (FREQ), NaN pixels in the first plane, no CROTA cards, no DATE-OBS
  dec_first.fits   DEC on axis 1 (4 pixels), RA on axis 2 (6 pixels)
  int_blank.fits   BITPIX 16 with BSCALE 0.5, BZERO 10 and BLANK -32768 at two pixels
"""
import os
import numpy as np
from astropy.io import fits

HERE = os.path.dirname(os.path.abspath(__file__))
RA0, DEC0 = 187.70593075, 12.39112331
STEP = 1.0 / 3600.0


def values(nra, ndec, planes=1):
    v = np.zeros((planes, ndec, nra), 'f4')
    for p in range(planes):
        for j in range(ndec):
            for i in range(nra):
                v[p, j, i] = 100 * j + i + 0.25 + 1000 * p
    return v


def sky(h, n, ctype, crval, cdelt, crpix, crota=True):
    h['CTYPE%d' % n] = ctype
    h['CRVAL%d' % n] = crval
    h['CDELT%d' % n] = cdelt
    h['CRPIX%d' % n] = crpix
    if crota:
        h['CROTA%d' % n] = 0.0


def common(h, obsra=True, obsdec=True, date=True):
    h['OBJECT'] = '3C273'
    h['EPOCH'] = 2000.0
    if obsra:
        h['OBSRA'] = RA0
    if obsdec:
        h['OBSDEC'] = DEC0
    h['BUNIT'] = 'JY/BEAM'
    if date:
        h['DATE-OBS'] = '2000-01-01'


def write(name, hdu):
    hdu.writeto(os.path.join(HERE, name), overwrite=True)


def plain():
    data = values(6, 4).reshape(1, 1, 4, 6)
    hdu = fits.PrimaryHDU(data)
    h = hdu.header
    common(h)
    sky(h, 1, 'RA---SIN', RA0, STEP, 3.0)
    sky(h, 2, 'DEC--SIN', DEC0, STEP, 2.0)
    sky(h, 3, 'FREQ', 8.4e9, 1.0e6, 1.0)
    sky(h, 4, 'STOKES', -2.0, 1.0, 1.0)
    write('plain.fits', hdu)


def ra_desc():
    hdu = fits.PrimaryHDU(values(6, 4)[0])
    h = hdu.header
    common(h, obsra=False, obsdec=False)
    sky(h, 1, 'RA---SIN', RA0 + 0.01, -STEP, 3.0)
    sky(h, 2, 'DEC--SIN', DEC0 - 0.01, STEP, 2.0)
    write('ra_desc.fits', hdu)


def obsra_only():
    hdu = fits.PrimaryHDU(values(6, 4)[0])
    h = hdu.header
    common(h, obsdec=False)
    sky(h, 1, 'RA---SIN', RA0 + 0.01, STEP, 3.0)
    sky(h, 2, 'DEC--SIN', DEC0 - 0.01, STEP, 2.0)
    write('obsra_only.fits', hdu)


def no_dec():
    hdu = fits.PrimaryHDU(values(6, 4)[0])
    h = hdu.header
    common(h)
    sky(h, 1, 'RA---SIN', RA0, STEP, 3.0)
    sky(h, 2, 'FREQ', 8.4e9, 1.0e6, 1.0)
    write('no_dec.fits', hdu)


def cube():
    v = values(5, 3, planes=3)
    v[0, 1, 2] = np.nan
    v[0, 0, 4] = np.nan
    hdu = fits.PrimaryHDU(v)
    h = hdu.header
    common(h, date=False)
    sky(h, 1, 'RA---SIN', RA0, STEP, 3.0, crota=False)
    sky(h, 2, 'DEC--SIN', DEC0, STEP, 2.0, crota=False)
    sky(h, 3, 'FREQ', 2.2e10, 1.0e7, 1.0, crota=False)
    write('cube.fits', hdu)


def dec_first():
    v = values(6, 4)[0].T.copy()          # rows along RA, DEC pixel fastest
    hdu = fits.PrimaryHDU(v)
    h = hdu.header
    common(h)
    sky(h, 1, 'DEC--SIN', DEC0, STEP, 2.0)
    sky(h, 2, 'RA---SIN', RA0, STEP, 3.0)
    write('dec_first.fits', hdu)


def int_blank():
    raw = np.array([[2 * (100 * j + i) for i in range(6)] for j in range(4)], 'i2')
    raw[1, 3] = -32768
    raw[3, 0] = -32768
    hdu = fits.PrimaryHDU(raw)
    h = hdu.header
    h['BSCALE'] = 0.5
    h['BZERO'] = 10.0
    h['BLANK'] = -32768
    common(h)
    sky(h, 1, 'RA---SIN', RA0, STEP, 3.0)
    sky(h, 2, 'DEC--SIN', DEC0, STEP, 2.0)
    write('int_blank.fits', hdu)


if __name__ == '__main__':
    plain()
    ra_desc()
    obsra_only()
    no_dec()
    cube()
    dec_first()
    int_blank()

#!/usr/bin/python3
"""Writes idi_heap.fits and idi_heap.expect: a FITS-IDI file whose units are not all plain tables, for the
table viewer's walk over the units.

Run with Debian's Python (python3-astropy, python3-numpy):  /usr/bin/python3 testdata/fits/make_idi_heap.py

Units: an empty primary; SOURCE_HEAP, a binary table with a variable-length column (PCOUNT > 0: a heap of 7200
bytes after 84 bytes of rows); PICTURE, an image extension of 40 x 30 float32 (4800 bytes); ODD_COLUMNS, a
table of B, K, C, M, X, P, J and A columns with a heap of 5200 bytes; ANTENNA, a plain table after them.

The .expect file (tab separated, one item per line), as astropy reads the file back:
  U  u  extname  header-offset  data-offset    unit u (0 = primary)
  C  u  n  ttype  tform                         column n of unit u
  R  u  row  col  text                          one cell (row, col 1-based): numbers as astropy reads them
                                                (floats by repr, so they read back exactly), strings without
                                                trailing blanks; B and K columns as integers, other codes empty
"""
import os
import numpy as np
from astropy.io import fits

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    prim = fits.PrimaryHDU()
    prim.header['GROUPS'] = True
    prim.header['CORRELAT'] = 'TESTCORR'

    heap = fits.BinTableHDU.from_columns([
        fits.Column('SOURCE_ID', '1J', array=np.array([1, 2, 3], 'i4')),
        fits.Column('FLUXES', 'PE()', array=np.array([np.full(300 * (r + 1), 1.5 + r, 'f4') for r in range(3)],
                                                     dtype=object)),
        fits.Column('SOURCE', '16A', array=np.array(['HEAPSRC1', 'HEAPSRC2', 'HEAPSRC3'])),
    ], name='SOURCE_HEAP')

    picture = fits.ImageHDU(np.arange(1200, dtype='f4').reshape(30, 40), name='PICTURE')

    odd = fits.BinTableHDU.from_columns([
        fits.Column('FLAGS', '2B', array=np.array([[1, 255], [7, 128]], 'u1')),
        fits.Column('BIG', '1K', array=np.array([-(2 ** 40), 2 ** 50], 'i8')),
        fits.Column('VIS', '1C', array=np.array([1 + 2j, 3 - 4j], 'c8')),
        fits.Column('VIS2', '1M', array=np.array([5 + 6j, 7 - 8j], 'c16')),
        fits.Column('BITS', '12X', array=np.array([[1] * 12, [0, 1] * 6], bool)),
        fits.Column('TAIL', 'PJ()', array=np.array([np.arange(900, dtype='i4'), np.arange(400, dtype='i4')],
                                                   dtype=object)),
        fits.Column('NUMBER', '1J', array=np.array([41, -42], 'i4')),
        fits.Column('LABEL', '40A', array=np.array(['a label longer than thirty-two characters',
                                                     'short'])),
    ], name='ODD_COLUMNS')

    ant = fits.BinTableHDU.from_columns([
        fits.Column('ANNAME', '8A', array=np.array(['STA1', 'STA2'])),
        fits.Column('ANTENNA_NO', '1J', array=np.array([1, 2], 'i4')),
        fits.Column('TIME', '1D', 'DAYS', array=np.array([0.25, 0.75])),
    ], name='ANTENNA')

    path = os.path.join(HERE, 'idi_heap.fits')
    fits.HDUList([prim, heap, picture, odd, ant]).writeto(path, overwrite=True)

    lines = []
    with fits.open(path) as f:
        for u, hdu in enumerate(f):
            info = f.fileinfo(u)
            lines.append(['U', u, hdu.header.get('EXTNAME', ''), info['hdrLoc'], info['datLoc']])
            if not isinstance(hdu, fits.BinTableHDU):
                continue
            for n, col in enumerate(hdu.columns, 1):
                lines.append(['C', u, n, col.name, hdu.header['TFORM%d' % n]])
            for r in range(hdu.header['NAXIS2']):
                for n, col in enumerate(hdu.columns, 1):
                    code = hdu.header['TFORM%d' % n].lstrip('0123456789')[0]
                    v = hdu.data.field(n - 1)[r]
                    if code == 'A':
                        text = v.decode('ascii') if isinstance(v, bytes) else str(v)
                        text = text.rstrip(' \0')
                    elif code in 'BJK':
                        text = '|'.join(str(int(x)) for x in np.asarray(v).ravel())
                    elif code in 'ED':
                        text = '|'.join(repr(float(x)) for x in np.asarray(v).ravel())
                    else:
                        text = ''
                    lines.append(['R', u, r + 1, n, text])
    with open(path.replace('.fits', '.expect'), 'w') as f:
        for l in lines:
            f.write('\t'.join(str(x) for x in l) + '\n')


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Compares an AIPS random-groups file with the FITS-IDI (or "AIPS UV" table) file it was made from,
reading both with astropy, and prints one fact a line (tab separated):
  P      key  value             primary-header value of the output
  PTYPE  n  name  pscal  pzero  random parameter n (1-based)
  NGROUP n                      groups in the output (rows of the input's visibility table)
  DATADIFF  x                   largest |output - expected| over every group value (real, imag, weight)
  PARDIFF   x                   largest relative difference of the parameters from the input's columns
  ZEROW     n  m                n values of exactly 0 + 0i in the input, m of them with weight 0
  EXT    n  extname             every extension of the output, in order
  KEY    extname  key  value    REF_FREQ of every table
  COL    extname  col  v|v|...  cells of row 1 of a few columns
The expected groups follow the FITS-IDI conventions: one weight per Stokes product and band, upper-
sideband bands conjugated, lower-sideband bands with their channels in reverse order.
"""
import sys
import numpy as np
from astropy.io import fits

inp, out = sys.argv[1], sys.argv[2]
fi = fits.open(inp)
fo = fits.open(out)
g = fo[0]
h = g.header
for k in ('SIMPLE', 'BITPIX', 'NAXIS', 'GROUPS', 'PCOUNT', 'GCOUNT', 'OBJECT', 'TELESCOP', 'DATE-OBS',
          'OBSERVER', 'BUNIT', 'EPOCH', 'BSCALE', 'ALTRPIX'):
    if k in h:
        print('P\t%s\t%s' % (k, h[k]))
for i in range(1, h['NAXIS'] + 1):
    print('P\tNAXIS%d\t%s' % (i, h['NAXIS%d' % i]))
    if i > 1:
        print('P\tCTYPE%d\t%s' % (i, h['CTYPE%d' % i]))
        for k in ('CRVAL', 'CDELT'):
            print('P\t%s%d\t%r' % (k, i, h['%s%d' % (k, i)]))
for i in range(1, h['PCOUNT'] + 1):
    print('PTYPE\t%d\t%s\t%r\t%r' % (i, h['PTYPE%d' % i], h['PSCAL%d' % i], h['PZERO%d' % i]))
print('NGROUP\t%d' % len(g.data))

table = 'UV_DATA' not in [x.name for x in fi]
uv = fi['AIPS UV' if table else 'UV_DATA']
d = uv.data
nrow = len(d)
axes = []
if table:
    n = [x.name for x in uv.columns].index('VISIBILITIES') + 1
    dims = uv.columns['VISIBILITIES'].dim.strip('()').split(',')
    for i, L in enumerate(dims, start=1):
        axes.append((uv.header['%dCTYP%d' % (i, n)].strip(), int(L)))
else:
    for i in range(1, uv.header['MAXIS'] + 1):
        axes.append((uv.header['CTYPE%d' % i].strip(), uv.header['MAXIS%d' % i]))
names = [a for a, _ in axes]
lens = [L for _, L in axes]
P = int(np.prod(lens[1:]))
ifax = names.index('BAND') if 'BAND' in names else (names.index('IF') if 'IF' in names else None)
fqax = names.index('FREQ')

sidebands = {}
if not table:
    fr = fi['FREQUENCY'].data
    for row in fr:
        sidebands.setdefault(int(row['FREQID']), np.atleast_1d(row['SIDEBAND']))

maxdiff, zeros, zerow = 0.0, 0, 0
out_data = np.asarray(g.data.data, 'f8').reshape(nrow, -1)
for r in range(nrow):
    exp = np.zeros(3 * P)
    if table:
        exp[:] = np.asarray(d['VISIBILITIES'][r], 'f8').ravel()
    else:
        flux = np.asarray(d['FLUX'][r], 'f8')
        wt = np.asarray(d['WEIGHT'][r], 'f8')
        sb = sidebands[int(d['FREQID'][r])]
        # FITS order: the first axis fastest; index tuples over the axes after COMPLEX
        for p in range(P):
            idx, q = [], p
            for L in lens[1:]:
                idx.append(q % L)
                q //= L
            band = idx[ifax - 1] if ifax else 0
            wi, ws = 0, 1
            for j, L in enumerate(lens[1:], start=1):
                if j != fqax:
                    wi += idx[j - 1] * ws
                    ws *= L
            re, im = flux[2 * p], flux[2 * p + 1]
            w = 0.0 if re == 0 and im == 0 else wt[wi]
            if re == 0 and im == 0:
                zeros += 1
            o = list(idx)
            if sb[band] == 1:
                im = -im
            else:
                o[fqax - 1] = lens[fqax] - 1 - idx[fqax - 1]
            t, s = 0, 1
            for j, L in enumerate(lens[1:]):
                t += o[j] * s
                s *= L
            exp[3 * t:3 * t + 3] = (re, im, w)
    got = out_data[r]
    for p in range(P):
        if not table and got[3 * p] == 0 and got[3 * p + 1] == 0 and got[3 * p + 2] == 0:
            zerow += 1
    maxdiff = max(maxdiff, float(np.max(np.abs(got - exp))))
print('DATADIFF\t%r' % maxdiff)
if not table:
    print('ZEROW\t%d\t%d' % (zeros, zerow))

# Parameters: the columns other than FLUX, WEIGHT, SCALE and VISIBILITIES, element by element.
expected = []
for c in uv.columns:
    if c.name in ('FLUX', 'WEIGHT', 'SCALE', 'VISIBILITIES') or c.format.dtype.kind not in 'iuf':
        continue
    v = np.asarray(d[c.name], 'f8').reshape(nrow, -1)
    for e in range(v.shape[1]):
        expected.append(v[:, e])
        if table and c.name == 'DATE':
            expected.append(np.zeros(nrow))
pardiff = 0.0
if len(expected) != h['PCOUNT']:
    pardiff = float('inf')
else:
    for i, e in enumerate(expected):
        got = np.asarray(g.data.par(i), 'f8')
        scale = np.maximum(np.abs(e), 1e-30)
        pardiff = max(pardiff, float(np.max(np.abs(got - e) / scale)))
print('PARDIFF\t%r' % pardiff)

for n in range(1, len(fo)):
    x = fo[n]
    print('EXT\t%d\t%s\t%s' % (n, x.name, x.header.get('XTENSION', '')))
    if 'REF_FREQ' in x.header:
        print('KEY\t%s\tREF_FREQ\t%r' % (x.name, x.header['REF_FREQ']))
    cols = [c.name for c in x.columns]
    for c in ('FRQSEL', 'BANDFREQ', 'SIDEBAND', 'CH WIDTH', 'TOTAL BANDWIDTH', 'RESTFREQ', 'FREQOFF', 'ID. NO.'):
        if c in cols and len(x.data):
            print('COL\t%s\t%s\t%s' % (x.name, c, '|'.join(repr(float(v)) for v in np.atleast_1d(x.data[c][0]))))

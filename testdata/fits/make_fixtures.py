#!/usr/bin/python3
"""Writes the small FITS fixtures of the FITS reader tests, and beside each one a
text file (.expect) with what astropy reads back from it.

Run with Debian's Python (python3-astropy, python3-numpy):
    /usr/bin/python3 testdata/fits/make_fixtures.py
Everything is deterministic: fixed seeds, fixed dates, no time stamps.

Fixtures:
  uvfits_aips.fits    random groups (PCOUNT 7; COMPLEX 3, STOKES 2, FREQ 16, IF 1, RA, DEC)
                      with AIPS SU, AN and FQ binary tables, cards in AIPS order
  idi_small.fits      FITS-IDI: empty primary, ARRAY_GEOMETRY, SOURCE, FREQUENCY,
                      ANTENNA and UV_DATA binary tables, cards in AIPS order
  astropy_order.fits  three binary tables with the cards as astropy orders them:
                      EXTNAME/EXTVER after the columns, TUNITn only where a unit exists
  ascii_table.fits    one ASCII ('TABLE') extension, cards in AIPS order
  uvfits_multi.fits   random groups (PCOUNT 9 in a mixed order, SOURCE and FREQSEL among
                      them; COMPLEX 3, STOKES 4, FREQ 4 with a negative step, IF 2, RA, DEC),
                      24 groups of antennas 3, 7 and 12 across midnight, two sources and two
                      setups, AIPS SU, AN and FQ binary tables; every group in the .expect
  idi_lsb.fits        FITS-IDI of two bands, the first a lower-sideband band: UU-L, VV-L and
                      WW-L columns, one weight per Stokes product and band (all different),
                      a few visibilities of exactly 0 + 0i, no TELESCOP anywhere, a GAINT_CURVE
                      table and an image extension (which the conversion does not copy)
  uvimport_two.fits   random groups for the import (PCOUNT 9; COMPLEX 3, STOKES 2, FREQ 4, IF 1, RA, DEC),
                      12 groups of sources 1 "CRAB" and 2 "a/b" taking turns by time, antennas 1, 2 and 3,
                      one baseline written 2-1 (antenna 1 > antenna 2), one value 0 + 0i of weight 2,
                      INTTIM 10 s; AIPS SU, AN and FQ binary tables, no NX; every group in the .expect
  uvimport_nx.fits    the same groups with an AIPS NX table (one row per run of one source) and an
                      empty AIPS FG table
  aips_table.fits     the table form of UV data: a primary header with NAXIS1 = 777777701 and no
                      data, an "AIPS UV" binary table with a VISIBILITIES column (TDIM, and the
                      axis keywords 1CTYPn ...), a scaled DATE column, and AIPS SU and AN tables

Only some fixtures:  make_fixtures.py idi_lsb aips_table
A large FITS-IDI file for the benchmarks (not kept in the tree):
                     make_fixtures.py --idi-big PATH MEGABYTES
A large random-groups UV-FITS file for the benchmarks (not kept in the tree):
                     make_fixtures.py --uvfits-big PATH MEGABYTES [NCHAN NSTOKES NIF]

AIPS card order: XTENSION ... TFIELDS, EXTNAME, EXTVER, then TTYPEn, (TBCOLn,)
TFORMn, TUNITn for every column (blank units included), then the table keywords.

Format of the .expect files (tab separated, one item per line):
  P  key  value                      primary-header value as astropy reads it
  PAR  n  ptype  pscal  pzero        random parameter n (1-based)
  GP  g  v1 .. vPCOUNT               scaled parameters of group g (0-based)
  GD  g  v1 .. vN                    scaled data of group g in file order
  X  e  extname  rows  rowbytes      extension e (1-based, after the primary)
  C  e  n  ttype  tform  tunit       column n of extension e
  K  e  card-key  s|n  value         a table keyword card after the columns
  R  e  row  col  v1|v2|...          one cell (row, col 1-based); strings as text,
                                     logicals T/F, bit columns as 0/1 digits
"""
import os
import numpy as np
from astropy.io import fits

HERE = os.path.dirname(os.path.abspath(__file__))

STRUCTURAL = ('XTENSION', 'BITPIX', 'NAXIS', 'PCOUNT', 'GCOUNT', 'TFIELDS', 'EXTNAME', 'EXTVER',
              'TTYPE', 'TFORM', 'TUNIT', 'TBCOL', 'TDIM', 'TNULL', 'TSCAL', 'TZERO', 'TDISP', 'END')


def is_structural(key):
    k = key.rstrip('0123456789')
    return k in STRUCTURAL or key in ('', 'HISTORY', 'COMMENT')


def table_header(hdu, extname, extver, keywords, ascii=False):
    """The header of a table HDU written by astropy, put into AIPS card order."""
    src = hdu.header
    h = fits.Header()
    for k in ('XTENSION', 'BITPIX', 'NAXIS', 'NAXIS1', 'NAXIS2', 'PCOUNT', 'GCOUNT', 'TFIELDS'):
        h.append(src.cards[k])
    h.append(fits.Card('EXTNAME', extname))
    h.append(fits.Card('EXTVER', extver))
    for n in range(1, src['TFIELDS'] + 1):
        h.append(src.cards['TTYPE%d' % n])
        if ascii:
            h.append(src.cards['TBCOL%d' % n])
        h.append(src.cards['TFORM%d' % n])
        h.append(fits.Card('TUNIT%d' % n, src.get('TUNIT%d' % n, '        ')))
        if 'TDIM%d' % n in src:
            h.append(src.cards['TDIM%d' % n])
    for k, v in keywords:
        h.append(fits.Card(k, v))
    return h


def write_reordered(path, hdus, headers):
    """Writes the HDUs with astropy, then puts the given headers in front of
    astropy's data blocks (None keeps astropy's header)."""
    tmp = path + '.tmp'
    fits.HDUList(hdus).writeto(tmp, overwrite=True)
    raw = open(tmp, 'rb').read()
    out = bytearray()
    with fits.open(tmp) as f:
        for i, hdr in enumerate(headers):
            info = f.fileinfo(i)
            if hdr is None:
                out += raw[info['hdrLoc']:info['datLoc']]
            else:
                out += hdr.tostring().encode('ascii')
            out += raw[info['datLoc']:info['datLoc'] + info['datSpan']]
    os.remove(tmp)
    with open(path, 'wb') as f:
        f.write(out)


def fmt(v):
    if isinstance(v, (bool, np.bool_)):
        return 'T' if v else 'F'
    if isinstance(v, (float, np.floating)):
        return repr(float(v))
    if isinstance(v, (int, np.integer)):
        return str(int(v))
    if isinstance(v, bytes):
        v = v.decode('ascii')
    return str(v).rstrip(' \0')


def cell_text(col, value):
    if col.format.endswith('X') and not isinstance(col.format, fits.column._AsciiColumnFormat):
        return ''.join('1' if b else '0' for b in np.asarray(value).ravel())
    if isinstance(value, (str, bytes, np.str_, np.bytes_)):
        return fmt(value)
    arr = np.asarray(value).ravel()
    return '|'.join(fmt(x) for x in arr)


def dump_tables(f, lines, first_ext=1):
    for e in range(first_ext, len(f)):
        hdu = f[e]
        hdr = hdu.header
        lines.append(['X', e, hdr.get('EXTNAME', ''), hdr['NAXIS2'], hdr['NAXIS1']])
        nf = hdr['TFIELDS']
        for n in range(1, nf + 1):
            lines.append(['C', e, n, hdr['TTYPE%d' % n], hdr['TFORM%d' % n], hdr.get('TUNIT%d' % n, '')])
        last = max(i for i, c in enumerate(hdr.cards) if c.keyword.startswith(('TTYPE', 'TFORM', 'TUNIT', 'TBCOL', 'TDIM')))
        for c in hdr.cards[last + 1:]:
            if is_structural(c.keyword):
                continue
            lines.append(['K', e, c.keyword, 's' if isinstance(c.value, str) else 'n', fmt(c.value)])
        data = hdu.data
        for r in range(hdr['NAXIS2']):
            for n in range(1, nf + 1):
                col = hdu.columns[n - 1]
                if str(col.format).startswith('0'):
                    text = ''                        # a column of no elements
                else:
                    text = cell_text(col, data.field(n - 1)[r])
                lines.append(['R', e, r + 1, n, text])


def write_expect(path, lines):
    with open(path, 'w') as f:
        for l in lines:
            f.write('\t'.join(str(x) for x in l) + '\n')


# ---------------------------------------------------------------- UV-FITS
def make_uvfits():
    rng = np.random.default_rng(20210105)
    nchan, nstokes, nif = 16, 2, 1
    ref_freq, chan_bw = 8.4e9, 5.0e5
    ants = ['ANT1', 'ANT2', 'ANT3']
    xyz = np.array([[3822846.7604, -153802.2797, 5086285.9144],
                    [3370965.9090, 711466.1978, 5349664.1947],
                    [2730173.6723, 1562442.7934, 5529969.1368]])
    baselines = [(1, 2), (1, 3), (2, 3)]
    ntime = 16
    inttim = 10.0
    jd0 = 2459219.5                   # 2021-01-05 0h UT
    ng = ntime * len(baselines)
    ptypes = ['UU---SIN', 'VV---SIN', 'WW---SIN', 'BASELINE', 'DATE', 'DATE', 'INTTIM']
    pscal = [1.0 / ref_freq, 1.0 / ref_freq, 1.0 / ref_freq, 1.0, 1.0, 1.0, 1.0]
    pzero = [0.0, 0.0, 0.0, 0.0, jd0, 0.0, 0.0]
    raw = [np.zeros(ng, 'f4') for _ in ptypes]
    g = 0
    for t in range(ntime):
        for a1, a2 in baselines:
            raw[0][g] = rng.uniform(-2e6, 2e6)       # u in wavelengths at the reference frequency
            raw[1][g] = rng.uniform(-2e6, 2e6)
            raw[2][g] = rng.uniform(-2e5, 2e5)
            raw[3][g] = 256 * a1 + a2
            raw[4][g] = 0.0
            raw[5][g] = (3600.0 * 12 + t * inttim) / 86400.0
            raw[6][g] = inttim
            g += 1
    data = np.zeros((ng, 1, 1, nif, nchan, nstokes, 3), dtype='f4')
    data[..., 0] = rng.normal(0.0, 1.0, data.shape[:-1])
    data[..., 1] = rng.normal(0.0, 1.0, data.shape[:-1])
    data[..., 2] = rng.uniform(0.5, 2.0, data.shape[:-1])
    data[3, 0, 0, 0, 5, 1, 2] = -1.0                # a flagged value
    gd = fits.GroupData(data, parnames=ptypes, pardata=raw, bitpix=-32)
    prim = fits.GroupsHDU(gd)
    h = prim.header
    for i in range(len(ptypes)):
        h['PSCAL%d' % (i + 1)] = pscal[i]
        h['PZERO%d' % (i + 1)] = pzero[i]
    h['BLOCKED'] = True
    h['OBJECT'] = 'MULTI'
    h['TELESCOP'] = 'TESTNET'
    h['INSTRUME'] = 'TESTCORR'
    h['OBSERVER'] = 'TX001'
    h['DATE-OBS'] = '2021-01-05'
    h['DATE-MAP'] = '2021-02-01'
    h['BSCALE'] = 1.0
    h['BZERO'] = 0.0
    h['BUNIT'] = 'UNCALIB'
    h['EPOCH'] = 2000.0
    h['VELREF'] = 3
    h['ALTRVAL'] = 0.0
    h['ALTRPIX'] = 1.0
    h['OBSRA'] = 187.70593075
    h['OBSDEC'] = 12.39112331
    h['RESTFREQ'] = 0.0
    axes = [('COMPLEX', 1.0, 1.0, 1.0), ('STOKES', -1.0, -1.0, 1.0),
            ('FREQ', ref_freq, chan_bw, 1.0), ('IF', 1.0, 1.0, 1.0),
            ('RA', 187.70593075, 1.0, 1.0), ('DEC', 12.39112331, 1.0, 1.0)]
    for i, (ct, crval, cdelt, crpix) in enumerate(axes, start=2):
        h['CTYPE%d' % i] = ct
        h['CRVAL%d' % i] = crval
        h['CDELT%d' % i] = cdelt
        h['CRPIX%d' % i] = crpix
        h['CROTA%d' % i] = 0.0
    h['ORIGIN'] = 'TESTSUITE'
    h.add_history('AIPS   CLINT = 9')

    # AIPS SU
    su_cols = [
        fits.Column('ID. NO.', '1J', array=np.array([1, 2], 'i4')),
        fits.Column('SOURCE', '16A', array=np.array(['TESTSRC1', 'TESTCAL2'])),
        fits.Column('QUAL', '1J', array=np.array([0, 0], 'i4')),
        fits.Column('CALCODE', '4A', array=np.array(['    ', 'V   '])),
        fits.Column('IFLUX', '1E', 'JY', array=np.array([0.0, 1.25], 'f4')),
        fits.Column('QFLUX', '1E', 'JY', array=np.array([0.0, 0.0], 'f4')),
        fits.Column('UFLUX', '1E', 'JY', array=np.array([0.0, 0.0], 'f4')),
        fits.Column('VFLUX', '1E', 'JY', array=np.array([0.0, 0.0], 'f4')),
        fits.Column('FREQOFF', '1D', 'HZ', array=np.array([0.0, 0.0])),
        fits.Column('BANDWIDTH', '1D', 'HZ', array=np.array([8.0e6, 8.0e6])),
        fits.Column('RAEPO', '1D', 'DEGREES', array=np.array([187.70593075, 194.04652688])),
        fits.Column('DECEPO', '1D', 'DEGREES', array=np.array([12.39112331, -5.78931254])),
        fits.Column('EPOCH', '1D', 'YEARS', array=np.array([2000.0, 2000.0])),
        fits.Column('RAAPP', '1D', 'DEGREES', array=np.array([187.97126911, 194.32009130])),
        fits.Column('DECAPP', '1D', 'DEGREES', array=np.array([12.27590532, -5.90640101])),
        fits.Column('LSRVEL', '1D', 'M/SEC', array=np.array([0.0, 0.0])),
        fits.Column('RESTFREQ', '1D', 'HZ', array=np.array([0.0, 0.0])),
        fits.Column('PMRA', '1D', 'DEG/DAY', array=np.array([0.0, 0.0])),
        fits.Column('PMDEC', '1D', 'DEG/DAY', array=np.array([0.0, 0.0])),
    ]
    su = fits.BinTableHDU.from_columns(su_cols)
    su_kw = [('NO_IF', 1), ('VELTYP', 'GEOCENTR'), ('VELDEF', 'OPTICAL'), ('FREQID', -1)]

    # AIPS AN
    an_cols = [
        fits.Column('ANNAME', '8A', array=np.array(ants)),
        fits.Column('STABXYZ', '3D', 'METERS', array=xyz),
        fits.Column('ORBPARM', '0D', array=np.zeros((3, 0))),
        fits.Column('NOSTA', '1J', array=np.array([1, 2, 3], 'i4')),
        fits.Column('MNTSTA', '1J', array=np.array([0, 0, 1], 'i4')),
        fits.Column('STAXOF', '1E', 'METERS', array=np.array([0.0, 2.1, 0.0], 'f4')),
        fits.Column('POLTYA', '1A', array=np.array(['R', 'R', 'R'])),
        fits.Column('POLAA', '1E', 'DEGREES', array=np.array([0.0, 0.0, 15.0], 'f4')),
        fits.Column('POLCALA', '2E', array=np.array([[0.01, -0.02], [0.0, 0.0], [0.03, 0.04]], 'f4')),
        fits.Column('POLTYB', '1A', array=np.array(['L', 'L', 'L'])),
        fits.Column('POLAB', '1E', 'DEGREES', array=np.array([90.0, 90.0, 105.0], 'f4')),
        fits.Column('POLCALB', '2E', array=np.array([[0.0, 0.0], [0.05, 0.06], [0.0, 0.0]], 'f4')),
    ]
    an = fits.BinTableHDU.from_columns(an_cols)
    an_kw = [('ARRAYX', 0.0), ('ARRAYY', 0.0), ('ARRAYZ', 0.0), ('GSTIA0', 104.85224713),
             ('DEGPDY', 360.98564497), ('FREQ', ref_freq), ('RDATE', '2021-01-05'),
             ('POLARX', 0.06271), ('POLARY', 0.29563), ('UT1UTC', -0.2658), ('DATUTC', 0.0),
             ('TIMSYS', 'UTC'), ('ARRNAM', 'TESTNET'), ('XYZHAND', 'RIGHT'), ('FRAME', 'ITRF'),
             ('NUMORB', 0), ('NOPCAL', 2), ('POLTYPE', 'APPROX'), ('FREQID', -1),
             ('IATUTC', 37.0), ('P_REFANT', 1)]

    # AIPS FQ
    fq_cols = [
        fits.Column('FRQSEL', '1J', array=np.array([1], 'i4')),
        fits.Column('IF FREQ', '1D', 'HZ', array=np.array([0.0])),
        fits.Column('CH WIDTH', '1E', 'HZ', array=np.array([chan_bw], 'f4')),
        fits.Column('TOTAL BANDWIDTH', '1E', 'HZ', array=np.array([nchan * chan_bw], 'f4')),
        fits.Column('SIDEBAND', '1J', array=np.array([1], 'i4')),
    ]
    fq = fits.BinTableHDU.from_columns(fq_cols)
    fq_kw = [('NO_IF', 1)]

    path = os.path.join(HERE, 'uvfits_aips.fits')
    write_reordered(path, [prim, su, an, fq],
                    [None, table_header(su, 'AIPS SU', 1, su_kw), table_header(an, 'AIPS AN', 1, an_kw),
                     table_header(fq, 'AIPS FQ', 1, fq_kw)])

    lines = []
    with fits.open(path) as f:
        hdr = f[0].header
        for k in ('BITPIX', 'NAXIS', 'PCOUNT', 'GCOUNT', 'BSCALE', 'BZERO', 'EPOCH',
                  'OBJECT', 'BUNIT', 'INSTRUME', 'OBSERVER', 'DATE-OBS'):
            lines.append(['P', k, fmt(hdr[k])])
        for i in range(1, hdr['NAXIS'] + 1):
            lines.append(['P', 'NAXIS%d' % i, hdr['NAXIS%d' % i]])
        for i in range(2, hdr['NAXIS'] + 1):
            for k in ('CTYPE', 'CRVAL', 'CDELT', 'CRPIX', 'CROTA'):
                lines.append(['P', '%s%d' % (k, i), fmt(hdr['%s%d' % (k, i)])])
        d = f[0].data
        for i in range(1, hdr['PCOUNT'] + 1):
            lines.append(['PAR', i, hdr['PTYPE%d' % i], fmt(hdr['PSCAL%d' % i]), fmt(hdr['PZERO%d' % i])])
        for g in range(hdr['GCOUNT']):
            lines.append(['GP', g] + [fmt(d.par(i)[g]) for i in range(hdr['PCOUNT'])])
        for g in (0, 3, hdr['GCOUNT'] - 1):
            lines.append(['GD', g] + [fmt(x) for x in np.asarray(d.data[g], 'f8').ravel()])
        dump_tables(f, lines)
    write_expect(path.replace('.fits', '.expect'), lines)


# ---------------------------------------------------------------- FITS-IDI
def make_idi():
    rng = np.random.default_rng(424242)
    nchan, nstokes, nband = 8, 2, 2
    ref_freq, chan_bw = 2.2e10, 2.0e6
    ants = ['STA1', 'STA2', 'STA3']
    xyz = np.array([[1130794.52, -4831233.96, 3994217.04],
                    [-1324009.33, -5332181.95, 3231962.37],
                    [-2112065.20, -3705356.51, 4726813.68]])
    common = [('TABREV', 2), ('OBSCODE', 'TX002'), ('NO_STKD', nstokes), ('STK_1', -1),
              ('NO_BAND', nband), ('NO_CHAN', nchan), ('REF_FREQ', ref_freq),
              ('CHAN_BW', chan_bw), ('REF_PIXL', 1.0), ('RDATE', '2021-03-10')]

    prim = fits.PrimaryHDU()
    prim.header['GROUPS'] = True
    prim.header['CORRELAT'] = 'TESTCORR'
    prim.header['FXCORVER'] = '1.0'

    ag_cols = [
        fits.Column('ANNAME', '8A', array=np.array(ants)),
        fits.Column('STABXYZ', '3D', 'METERS', array=xyz),
        fits.Column('DERXYZ', '3E', 'METERS/SEC', array=np.zeros((3, 3), 'f4')),
        fits.Column('ORBPARM', '0D', array=np.zeros((3, 0))),
        fits.Column('NOSTA', '1I', array=np.array([1, 2, 3], 'i2')),
        fits.Column('MNTSTA', '1J', array=np.array([0, 0, 0], 'i4')),
        fits.Column('STAXOF', '3E', 'METERS', array=np.array([[0, 0, 0], [0, 0, 0.5], [0, 0, 0]], 'f4')),
    ]
    ag = fits.BinTableHDU.from_columns(ag_cols)
    ag_kw = common + [('ARRAYX', 0.0), ('ARRAYY', 0.0), ('ARRAYZ', 0.0),
                      ('ARRNAM', 'TESTNET'), ('NUMORB', 0), ('FREQ', ref_freq),
                      ('FRAME', 'GEOCENTRIC'), ('TIMSYS', 'UTC'),
                      ('GSTIA0', 168.2311), ('DEGPDY', 360.9856),
                      ('UT1UTC', -0.18), ('IATUTC', 37.0),
                      ('POLARX', 0.05), ('POLARY', 0.39)]

    so_cols = [
        fits.Column('SOURCE_ID', '1J', array=np.array([1, 2], 'i4')),
        fits.Column('SOURCE', '16A', array=np.array(['IDISRC1', 'IDISRC2'])),
        fits.Column('QUAL', '1J', array=np.array([0, 0], 'i4')),
        fits.Column('CALCODE', '4A', array=np.array(['', 'V'])),
        fits.Column('FREQID', '1J', array=np.array([1, 1], 'i4')),
        fits.Column('IFLUX', '2E', 'JY', array=np.zeros((2, nband), 'f4')),
        fits.Column('QFLUX', '2E', 'JY', array=np.zeros((2, nband), 'f4')),
        fits.Column('UFLUX', '2E', 'JY', array=np.zeros((2, nband), 'f4')),
        fits.Column('VFLUX', '2E', 'JY', array=np.zeros((2, nband), 'f4')),
        fits.Column('ALPHA', '2E', array=np.zeros((2, nband), 'f4')),
        fits.Column('FREQOFF', '2E', 'HZ', array=np.zeros((2, nband), 'f4')),
        fits.Column('RAEPO', '1D', 'DEGREES', array=np.array([83.63308333, 202.78453259])),
        fits.Column('DECEPO', '1D', 'DEGREES', array=np.array([22.01447222, 30.50915556])),
        fits.Column('EQUINOX', '8A', array=np.array(['J2000', 'J2000'])),
        fits.Column('RAAPP', '1D', 'DEGREES', array=np.array([83.9234, 203.0402])),
        fits.Column('DECAPP', '1D', 'DEGREES', array=np.array([22.0231, 30.3790])),
        fits.Column('SYSVEL', '2D', 'M/SEC', array=np.zeros((2, nband))),
        fits.Column('VELTYP', '8A', array=np.array(['GEOCENTR', 'GEOCENTR'])),
        fits.Column('VELDEF', '8A', array=np.array(['RADIO', 'RADIO'])),
        fits.Column('RESTFREQ', '2D', 'HZ', array=np.zeros((2, nband))),
        fits.Column('PMRA', '1D', 'DEG/DAY', array=np.zeros(2)),
        fits.Column('PMDEC', '1D', 'DEG/DAY', array=np.zeros(2)),
        fits.Column('PARALLAX', '1E', 'ARCSEC', array=np.zeros(2, 'f4')),
        fits.Column('EPOCH', '1D', 'YEARS', array=np.array([2000.0, 2000.0])),
    ]
    so = fits.BinTableHDU.from_columns(so_cols)

    fr_cols = [
        fits.Column('FREQID', '1J', array=np.array([1], 'i4')),
        fits.Column('BANDFREQ', '2D', 'HZ', array=np.array([[0.0, 1.6e7]])),
        fits.Column('CH_WIDTH', '2E', 'HZ', array=np.array([[chan_bw, chan_bw]], 'f4')),
        fits.Column('TOTAL_BANDWIDTH', '2E', 'HZ', array=np.array([[nchan * chan_bw] * 2], 'f4')),
        fits.Column('SIDEBAND', '2J', array=np.array([[1, 1]], 'i4')),
        fits.Column('BB_CHAN', '2J', array=np.array([[0, 1]], 'i4')),
    ]
    fr = fits.BinTableHDU.from_columns(fr_cols)

    an_cols = [
        fits.Column('TIME', '1D', 'DAYS', array=np.array([0.5, 0.5, 0.5])),
        fits.Column('TIME_INTERVAL', '1E', 'DAYS', array=np.array([1.0, 1.0, 1.0], 'f4')),
        fits.Column('ANNAME', '8A', array=np.array(ants)),
        fits.Column('ANTENNA_NO', '1J', array=np.array([1, 2, 3], 'i4')),
        fits.Column('ARRAY', '1J', array=np.array([1, 1, 1], 'i4')),
        fits.Column('FREQID', '1J', array=np.array([1, 1, 1], 'i4')),
        fits.Column('NO_LEVELS', '1J', array=np.array([4, 4, 4], 'i4')),
        fits.Column('POLTYA', '1A', array=np.array(['R', 'R', 'R'])),
        fits.Column('POLAA', '2E', 'DEGREES', array=np.zeros((3, nband), 'f4')),
        fits.Column('POLCALA', '4E', array=np.zeros((3, 2 * nband), 'f4')),
        fits.Column('POLTYB', '1A', array=np.array(['L', 'L', 'L'])),
        fits.Column('POLAB', '2E', 'DEGREES', array=np.full((3, nband), 90.0, 'f4')),
        fits.Column('POLCALB', '4E', array=np.zeros((3, 2 * nband), 'f4')),
    ]
    ant = fits.BinTableHDU.from_columns(an_cols)
    ant_kw = common + [('NOPCAL', 2), ('POLTYPE', 'APPROX')]

    baselines = [(1, 2), (1, 3), (2, 3)]
    ntime = 4
    nrow = ntime * len(baselines)
    nflux = 2 * nstokes * nchan * nband
    flux = rng.normal(0.0, 1.0, (nrow, nflux)).astype('f4')
    uv_cols = [
        fits.Column('UU---SIN', '1D', 'SECONDS', array=rng.uniform(-3e-2, 3e-2, nrow)),
        fits.Column('VV---SIN', '1D', 'SECONDS', array=rng.uniform(-3e-2, 3e-2, nrow)),
        fits.Column('WW---SIN', '1D', 'SECONDS', array=rng.uniform(-3e-3, 3e-3, nrow)),
        fits.Column('DATE', '1D', 'DAYS', array=np.full(nrow, 2459283.5)),
        fits.Column('TIME', '1D', 'DAYS', array=np.repeat(0.5 + np.arange(ntime) * 2.0 / 86400.0, 3)),
        fits.Column('BASELINE', '1J', array=np.array([256 * a + b for _ in range(ntime) for a, b in baselines], 'i4')),
        fits.Column('FILTER', '1J', array=np.zeros(nrow, 'i4')),
        fits.Column('SOURCE', '1J', array=np.ones(nrow, 'i4')),
        fits.Column('FREQID', '1J', array=np.ones(nrow, 'i4')),
        fits.Column('INTTIM', '1D', 'SECONDS', array=np.full(nrow, 2.0)),
        fits.Column('WEIGHT', '%dE' % (nstokes * nband), array=np.ones((nrow, nstokes * nband), 'f4')),
        fits.Column('FLUX', '%dE' % nflux, 'UNCALIB', array=flux),
    ]
    uv = fits.BinTableHDU.from_columns(uv_cols)
    uv_kw = common + [('NMATRIX', 1), ('MAXIS', 6),
                      ('MAXIS1', 2), ('CTYPE1', 'COMPLEX'), ('CDELT1', 1.0), ('CRPIX1', 1.0), ('CRVAL1', 1.0),
                      ('MAXIS2', nstokes), ('CTYPE2', 'STOKES'), ('CDELT2', -1.0), ('CRPIX2', 1.0), ('CRVAL2', -1.0),
                      ('MAXIS3', nchan), ('CTYPE3', 'FREQ'), ('CDELT3', chan_bw), ('CRPIX3', 1.0), ('CRVAL3', ref_freq),
                      ('MAXIS4', nband), ('CTYPE4', 'BAND'), ('CDELT4', 1.0), ('CRPIX4', 1.0), ('CRVAL4', 1.0),
                      ('MAXIS5', 1), ('CTYPE5', 'RA'), ('CDELT5', 1.0), ('CRPIX5', 1.0), ('CRVAL5', 0.0),
                      ('MAXIS6', 1), ('CTYPE6', 'DEC'), ('CDELT6', 1.0), ('CRPIX6', 1.0), ('CRVAL6', 0.0),
                      ('TMATX12', True), ('DATE-OBS', '2021-03-10'), ('TELESCOP', 'TESTNET'),
                      ('OBSERVER', 'TX002'), ('WEIGHTYP', 'NORMAL')]

    path = os.path.join(HERE, 'idi_small.fits')
    write_reordered(path, [prim, ag, so, fr, ant, uv],
                    [None, table_header(ag, 'ARRAY_GEOMETRY', 1, ag_kw),
                     table_header(so, 'SOURCE', 1, common), table_header(fr, 'FREQUENCY', 1, common),
                     table_header(ant, 'ANTENNA', 1, ant_kw), table_header(uv, 'UV_DATA', 1, uv_kw)])
    lines = []
    with fits.open(path) as f:
        lines.append(['P', 'NAXIS', f[0].header['NAXIS']])
        dump_tables(f, lines)
    write_expect(path.replace('.fits', '.expect'), lines)


# ---------------------------------------------------------------- astropy's own card order
def make_astropy_order():
    prim = fits.PrimaryHDU()
    # Last column with a unit: the keywords follow TUNIT3, then astropy's EXTNAME and EXTVER.
    t1 = fits.BinTableHDU.from_columns([
        fits.Column('FRQSEL', '1J', array=np.array([1, 2], 'i4')),
        fits.Column('IF FREQ', '2D', 'HZ', array=np.array([[0.0, 8e6], [1e6, 9e6]])),
        fits.Column('CH WIDTH', '2E', 'HZ', array=np.array([[5e5, 5e5], [2.5e5, 2.5e5]], 'f4')),
    ], name='AIPS FQ', ver=1)
    t1.header['NO_IF'] = 2
    t1.header['TABREV'] = 1
    # Last column without a unit: no TUNIT3 card at all.
    t2 = fits.BinTableHDU.from_columns([
        fits.Column('ANTENNA', '1I', array=np.array([1, 2, 3], 'i2')),
        fits.Column('FLAGGED', '1L', array=np.array([True, False, True])),
        fits.Column('BITS', '12X', array=np.array([[1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1]] * 3, bool)),
    ], name='AIPS FG', ver=1)
    t2.header['NO_IF'] = 2
    # A column type the reader does not convert (64-bit integers).
    t3 = fits.BinTableHDU.from_columns([
        fits.Column('COUNT', '1K', 'COUNTS', array=np.array([1, 2], 'i8')),
        fits.Column('SCALE', '1E', 'JY', array=np.array([1.5, 2.5], 'f4')),
    ], name='AIPS XX', ver=1)
    t3.header['NO_IF'] = 1
    path = os.path.join(HERE, 'astropy_order.fits')
    fits.HDUList([prim, t1, t2, t3]).writeto(path, overwrite=True)
    lines = []
    with fits.open(path) as f:
        dump_tables(f, lines)
    write_expect(path.replace('.fits', '.expect'), lines)


# ---------------------------------------------------------------- ASCII table
def make_ascii():
    prim = fits.PrimaryHDU()
    t = fits.TableHDU.from_columns([
        fits.Column('NUMBER', 'I6', array=np.array([1, 2, -3])),
        fits.Column('FLUX', 'E15.7', 'JY', array=np.array([1.25, -0.0625, 3.5e-4])),
        fits.Column('DELTAX', 'D23.15', 'DEGREES', array=np.array([1.0e-6, -2.5e-7, 0.0])),
        fits.Column('DELTAY', 'F14.8', 'DEGREES', array=np.array([0.5, -0.25, 12.125])),
        fits.Column('TYPE', 'A8', array=np.array(['POINT', 'GAUSS', 'DISK'])),
    ])
    path = os.path.join(HERE, 'ascii_table.fits')
    write_reordered(path, [prim, t], [None, table_header(t, 'AIPS CC', 1, [('NO_COMP', 3)], ascii=True)])
    lines = []
    with fits.open(path) as f:
        dump_tables(f, lines)
    write_expect(path.replace('.fits', '.expect'), lines)


# ---------------------------------------------------------------- UV-FITS, two sources and setups
def make_uvfits_multi():
    rng = np.random.default_rng(20210310)
    nchan, nstokes, nif = 4, 4, 2
    ref_freq, chan_bw = 4.9e9, -2.5e5          # lower sideband: the channels run downwards
    if_off = [0.0, -8.0e6]
    ants = ['ST03', 'ST07', 'ST12']
    nosta = [3, 7, 12]
    xyz = np.array([[1446374.8658, -4447939.6774, 4322306.1838],
                    [-2409150.4018, -4478573.1180, 3838617.3385],
                    [4461369.6954, 919597.1240, 4449559.4095]])
    baselines = [(3, 7), (3, 12), (7, 12)]
    ntime = 8
    step = 20.0
    jd0 = 2459283.5                   # 2021-03-10 0h UT
    ng = ntime * len(baselines)
    ptypes = ['UU---SIN', 'VV---SIN', 'WW---SIN', 'DATE', 'DATE', 'BASELINE', 'SOURCE', 'FREQSEL', 'INTTIM']
    pscal = [1.0 / ref_freq, 1.0 / ref_freq, 1.0 / ref_freq, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0]
    pzero = [0.0, 0.0, 0.0, jd0, 0.0, 0.0, 0.0, 0.0, 0.0]
    raw = [np.zeros(ng, 'f4') for _ in ptypes]
    g = 0
    for t in range(ntime):
        src = 1 + t % 2                   # the sources take turns, each with its own setup
        for a1, a2 in baselines:
            raw[0][g] = rng.uniform(-5e6, 5e6)
            raw[1][g] = rng.uniform(-5e6, 5e6)
            raw[2][g] = rng.uniform(-5e5, 5e5)
            raw[3][g] = 0.0
            raw[4][g] = (86400.0 - 80.0 + t * step) / 86400.0    # 23:58:40 on, past midnight
            raw[5][g] = 256 * a1 + a2
            raw[6][g] = src
            raw[7][g] = src
            raw[8][g] = step
            g += 1
    data = np.zeros((ng, 1, 1, nif, nchan, nstokes, 3), dtype='f4')
    data[..., 0] = rng.normal(0.0, 1.0, data.shape[:-1])
    data[..., 1] = rng.normal(0.0, 1.0, data.shape[:-1])
    data[..., 2] = rng.uniform(0.5, 2.0, data.shape[:-1])
    data[5, 0, 0, 1, 2, 3, 2] = -0.75               # a flagged value
    gd = fits.GroupData(data, parnames=ptypes, pardata=raw, bitpix=-32)
    prim = fits.GroupsHDU(gd)
    h = prim.header
    for i in range(len(ptypes)):
        h['PSCAL%d' % (i + 1)] = pscal[i]
        h['PZERO%d' % (i + 1)] = pzero[i]
    h['BLOCKED'] = True
    h['OBJECT'] = 'MULTI'
    h['TELESCOP'] = 'TESTNET2'
    h['INSTRUME'] = 'TESTNET2'
    h['OBSERVER'] = 'TX003'
    h['DATE-OBS'] = '2021-03-10'
    h['BSCALE'] = 1.0
    h['BZERO'] = 0.0
    h['BUNIT'] = 'UNCALIB'
    h['EPOCH'] = 2000.0
    axes = [('COMPLEX', 1.0, 1.0, 1.0), ('STOKES', -1.0, -1.0, 1.0),
            ('FREQ', ref_freq, chan_bw, 1.0), ('IF', 1.0, 1.0, 1.0),
            ('RA', 83.63308333, 1.0, 1.0), ('DEC', 22.01447222, 1.0, 1.0)]
    for i, (ct, crval, cdelt, crpix) in enumerate(axes, start=2):
        h['CTYPE%d' % i] = ct
        h['CRVAL%d' % i] = crval
        h['CDELT%d' % i] = cdelt
        h['CRPIX%d' % i] = crpix
        h['CROTA%d' % i] = 0.0
    h.add_history('TESTSUITE TWO SOURCES, TWO SETUPS')

    su_cols = [
        fits.Column('ID. NO.', '1J', array=np.array([1, 2], 'i4')),
        fits.Column('SOURCE', '16A', array=np.array(['CRAB', 'CAL-0521+166'])),
        fits.Column('QUAL', '1J', array=np.array([0, 0], 'i4')),
        fits.Column('CALCODE', '4A', array=np.array(['    ', 'V   '])),
        fits.Column('IFLUX', '2E', 'JY', array=np.array([[0.0, 0.0], [3.5, 3.4]], 'f4')),
        fits.Column('FREQOFF', '2D', 'HZ', array=np.zeros((2, nif))),
        fits.Column('RAEPO', '1D', 'DEGREES', array=np.array([83.63308333, 80.29119167])),
        fits.Column('DECEPO', '1D', 'DEGREES', array=np.array([22.01447222, 16.63945833])),
        fits.Column('EPOCH', '1D', 'YEARS', array=np.array([2000.0, 2000.0])),
        fits.Column('RAAPP', '1D', 'DEGREES', array=np.array([83.91716954, 80.58126392])),
        fits.Column('DECAPP', '1D', 'DEGREES', array=np.array([22.02457148, 16.66591720])),
        fits.Column('LSRVEL', '2D', 'M/SEC', array=np.zeros((2, nif))),
    ]
    su = fits.BinTableHDU.from_columns(su_cols)
    su_kw = [('NO_IF', nif), ('VELTYP', 'GEOCENTR'), ('VELDEF', 'OPTICAL'), ('FREQID', -1)]

    an_cols = [
        fits.Column('ANNAME', '8A', array=np.array(ants)),
        fits.Column('STABXYZ', '3D', 'METERS', array=xyz),
        fits.Column('ORBPARM', '0D', array=np.zeros((3, 0))),
        fits.Column('NOSTA', '1J', array=np.array(nosta, 'i4')),
        fits.Column('MNTSTA', '1J', array=np.array([0, 0, 0], 'i4')),
        fits.Column('STAXOF', '1E', 'METERS', array=np.array([0.0, 2.1, 0.0], 'f4')),
        fits.Column('POLTYA', '1A', array=np.array(['R', 'R', 'R'])),
        fits.Column('POLAA', '1E', 'DEGREES', array=np.array([0.0, 0.0, 15.0], 'f4')),
        fits.Column('POLCALA', '4E', array=np.zeros((3, 2 * nif), 'f4')),
        fits.Column('POLTYB', '1A', array=np.array(['L', 'L', 'L'])),
        fits.Column('POLAB', '1E', 'DEGREES', array=np.array([90.0, 90.0, 105.0], 'f4')),
        fits.Column('POLCALB', '4E', array=np.zeros((3, 2 * nif), 'f4')),
    ]
    an = fits.BinTableHDU.from_columns(an_cols)
    an_kw = [('ARRAYX', 0.0), ('ARRAYY', 0.0), ('ARRAYZ', 0.0), ('GSTIA0', 168.67329451),
             ('DEGPDY', 360.98564497), ('FREQ', ref_freq), ('RDATE', '2021-03-10'),
             ('POLARX', 0.05), ('POLARY', 0.39), ('UT1UTC', -0.18), ('DATUTC', 0.0),
             ('TIMSYS', 'UTC'), ('ARRNAM', 'TESTNET2'), ('XYZHAND', 'RIGHT'), ('FRAME', 'ITRF'),
             ('NUMORB', 0), ('NOPCAL', 2), ('POLTYPE', 'APPROX'), ('FREQID', -1),
             ('IATUTC', 37.0)]

    fq_cols = [
        fits.Column('FRQSEL', '1J', array=np.array([1, 2], 'i4')),
        fits.Column('IF FREQ', '2D', 'HZ', array=np.array([if_off, [1.6e7, 2.4e7]])),
        fits.Column('CH WIDTH', '2E', 'HZ', array=np.array([[chan_bw] * nif, [chan_bw] * nif], 'f4')),
        fits.Column('TOTAL BANDWIDTH', '2E', 'HZ', array=np.full((2, nif), nchan * abs(chan_bw), 'f4')),
        fits.Column('SIDEBAND', '2J', array=np.full((2, nif), -1, 'i4')),
    ]
    fq = fits.BinTableHDU.from_columns(fq_cols)
    fq_kw = [('NO_IF', nif)]

    path = os.path.join(HERE, 'uvfits_multi.fits')
    write_reordered(path, [prim, su, an, fq],
                    [None, table_header(su, 'AIPS SU', 1, su_kw), table_header(an, 'AIPS AN', 1, an_kw),
                     table_header(fq, 'AIPS FQ', 1, fq_kw)])

    lines = []
    with fits.open(path) as f:
        hdr = f[0].header
        for k in ('BITPIX', 'NAXIS', 'PCOUNT', 'GCOUNT', 'BSCALE', 'BZERO', 'EPOCH',
                  'OBJECT', 'BUNIT', 'INSTRUME', 'OBSERVER', 'DATE-OBS'):
            lines.append(['P', k, fmt(hdr[k])])
        for i in range(1, hdr['NAXIS'] + 1):
            lines.append(['P', 'NAXIS%d' % i, hdr['NAXIS%d' % i]])
        for i in range(2, hdr['NAXIS'] + 1):
            for k in ('CTYPE', 'CRVAL', 'CDELT', 'CRPIX', 'CROTA'):
                lines.append(['P', '%s%d' % (k, i), fmt(hdr['%s%d' % (k, i)])])
        d = f[0].data
        for i in range(1, hdr['PCOUNT'] + 1):
            lines.append(['PAR', i, hdr['PTYPE%d' % i], fmt(hdr['PSCAL%d' % i]), fmt(hdr['PZERO%d' % i])])
        for g in range(hdr['GCOUNT']):
            lines.append(['GP', g] + [fmt(d.par(i)[g]) for i in range(hdr['PCOUNT'])])
        for g in range(hdr['GCOUNT']):
            lines.append(['GD', g] + [fmt(x) for x in np.asarray(d.data[g], 'f8').ravel()])
        dump_tables(f, lines)
    write_expect(path.replace('.fits', '.expect'), lines)


# ---------------------------------------------------------------- FITS-IDI with a lower sideband
def idi_tables(nchan, nstokes, nband, bandfreq, sideband, ref_freq, chan_bw, ants, xyz):
    common = [('TABREV', 2), ('OBSCODE', 'TX004'), ('NO_STKD', nstokes), ('STK_1', -1),
              ('NO_BAND', nband), ('NO_CHAN', nchan), ('REF_FREQ', ref_freq),
              ('CHAN_BW', chan_bw), ('REF_PIXL', 1.0), ('RDATE', '2022-06-01')]
    nant = len(ants)
    ag = fits.BinTableHDU.from_columns([
        fits.Column('ANNAME', '8A', array=np.array(ants)),
        fits.Column('STABXYZ', '3D', 'METERS', array=xyz),
        fits.Column('NOSTA', '1I', array=np.arange(1, nant + 1, dtype='i2')),
        fits.Column('MNTSTA', '1J', array=np.zeros(nant, 'i4')),
    ])
    so = fits.BinTableHDU.from_columns([
        fits.Column('SOURCE_ID', '1J', array=np.array([1], 'i4')),
        fits.Column('SOURCE', '16A', array=np.array(['LSBSRC'])),
        fits.Column('FREQID', '1J', array=np.array([1], 'i4')),
        fits.Column('RAEPO', '1D', 'DEGREES', array=np.array([83.63308333])),
        fits.Column('DECEPO', '1D', 'DEGREES', array=np.array([22.01447222])),
        fits.Column('RESTFREQ', '%dD' % nband, 'HZ', array=np.zeros((1, nband))),
        fits.Column('FREQOFF', '%dE' % nband, 'HZ', array=np.zeros((1, nband), 'f4')),
        fits.Column('EPOCH', '1D', 'YEARS', array=np.array([2000.0])),
    ])
    fr = fits.BinTableHDU.from_columns([
        fits.Column('FREQID', '1J', array=np.array([1], 'i4')),
        fits.Column('BANDFREQ', '%dD' % nband, 'HZ', array=np.array([bandfreq])),
        fits.Column('CH_WIDTH', '%dE' % nband, 'HZ', array=np.array([[chan_bw] * nband], 'f4')),
        fits.Column('TOTAL_BANDWIDTH', '%dE' % nband, 'HZ', array=np.array([[nchan * chan_bw] * nband], 'f4')),
        fits.Column('SIDEBAND', '%dJ' % nband, array=np.array([sideband], 'i4')),
    ])
    an = fits.BinTableHDU.from_columns([
        fits.Column('TIME', '1D', 'DAYS', array=np.full(nant, 0.5)),
        fits.Column('ANNAME', '8A', array=np.array(ants)),
        fits.Column('ANTENNA_NO', '1J', array=np.arange(1, nant + 1, dtype='i4')),
        fits.Column('FREQID', '1J', array=np.ones(nant, 'i4')),
        fits.Column('POLTYA', '1A', array=np.array(['R'] * nant)),
        fits.Column('POLTYB', '1A', array=np.array(['L'] * nant)),
    ])
    return common, ag, so, fr, an


def idi_uv(rng, nrow, nchan, nstokes, nband, ref_freq, chan_bw, baselines, uvnames, zeros=()):
    nflux = 2 * nstokes * nchan * nband
    flux = rng.normal(0.0, 1.0, (nrow, nflux)).astype('f4')
    for r, p in zeros:
        flux[r, 2 * p] = 0.0
        flux[r, 2 * p + 1] = 0.0
    weight = rng.uniform(0.5, 2.0, (nrow, nstokes * nband)).astype('f4')
    ntime = nrow // len(baselines)
    cols = [
        fits.Column(uvnames[0], '1D', 'SECONDS', array=rng.uniform(-3e-2, 3e-2, nrow)),
        fits.Column(uvnames[1], '1D', 'SECONDS', array=rng.uniform(-3e-2, 3e-2, nrow)),
        fits.Column(uvnames[2], '1D', 'SECONDS', array=rng.uniform(-3e-3, 3e-3, nrow)),
        fits.Column('DATE', '1D', 'DAYS', array=np.full(nrow, 2459731.5)),
        fits.Column('TIME', '1D', 'DAYS', array=np.repeat(0.25 + np.arange(ntime) * 2.0 / 86400.0, len(baselines))),
        fits.Column('BASELINE', '1J', array=np.array([256 * a + b for _ in range(ntime) for a, b in baselines], 'i4')),
        fits.Column('SOURCE', '1J', array=np.ones(nrow, 'i4')),
        fits.Column('FREQID', '1J', array=np.ones(nrow, 'i4')),
        fits.Column('INTTIM', '1D', 'SECONDS', array=np.full(nrow, 2.0)),
        fits.Column('WEIGHT', '%dE' % (nstokes * nband), array=weight),
        fits.Column('FLUX', '%dE' % nflux, 'UNCALIB', array=flux),
    ]
    uv = fits.BinTableHDU.from_columns(cols)
    kw = [('NMATRIX', 1), ('MAXIS', 6),
          ('MAXIS1', 2), ('CTYPE1', 'COMPLEX'), ('CDELT1', 1.0), ('CRPIX1', 1.0), ('CRVAL1', 1.0),
          ('MAXIS2', nstokes), ('CTYPE2', 'STOKES'), ('CDELT2', -1.0), ('CRPIX2', 1.0), ('CRVAL2', -1.0),
          ('MAXIS3', nchan), ('CTYPE3', 'FREQ'), ('CDELT3', chan_bw), ('CRPIX3', 1.0), ('CRVAL3', ref_freq),
          ('MAXIS4', nband), ('CTYPE4', 'BAND'), ('CDELT4', 1.0), ('CRPIX4', 1.0), ('CRVAL4', 1.0),
          ('MAXIS5', 1), ('CTYPE5', 'RA'), ('CDELT5', 0.0), ('CRPIX5', 1.0), ('CRVAL5', 0.0),
          ('MAXIS6', 1), ('CTYPE6', 'DEC'), ('CDELT6', 0.0), ('CRPIX6', 1.0), ('CRVAL6', 0.0),
          ('DATE-OBS', '2022-06-01'), ('OBSERVER', 'TX004'), ('WEIGHTYP', 'NORMAL')]
    return uv, kw


def make_idi_lsb():
    rng = np.random.default_rng(20220601)
    nchan, nstokes, nband = 4, 2, 2
    ref_freq, chan_bw = 2.2e10, 2.0e6
    ants = ['STA1', 'STA2', 'STA3']
    xyz = np.array([[1130794.52, -4831233.96, 3994217.04],
                    [-1324009.33, -5332181.95, 3231962.37],
                    [-2112065.20, -3705356.51, 4726813.68]])
    common, ag, so, fr, an = idi_tables(nchan, nstokes, nband, [0.0, 8.0e6], [-1, 1], ref_freq, chan_bw, ants, xyz)
    baselines = [(1, 2), (1, 3), (2, 3)]
    # More rows than random parameters: fitsverify 4.20 checks PTYPEn against GCOUNT.
    uv, uv_kw = idi_uv(rng, 12, nchan, nstokes, nband, ref_freq, chan_bw, baselines, ('UU-L', 'VV-L', 'WW-L'),
                       zeros=((0, 0), (2, 5), (11, 15)))
    gc = fits.BinTableHDU.from_columns([
        fits.Column('ANTENNA_NO', '1J', array=np.array([1], 'i4')),
        fits.Column('GAIN_1', '%dE' % nband, array=np.ones((1, nband), 'f4')),
    ])
    img = fits.ImageHDU(np.zeros((2, 2), 'f4'), name='PICTURE')
    prim = fits.PrimaryHDU()
    prim.header['GROUPS'] = True
    prim.header['CORRELAT'] = 'TESTCORR'
    path = os.path.join(HERE, 'idi_lsb.fits')
    write_reordered(path, [prim, ag, so, fr, an, gc, img, uv],
                    [None, table_header(ag, 'ARRAY_GEOMETRY', 1, common + [('FREQ', ref_freq)]),
                     table_header(so, 'SOURCE', 1, common), table_header(fr, 'FREQUENCY', 1, common),
                     table_header(an, 'ANTENNA', 1, common), table_header(gc, 'GAINT_CURVE', 1, common), None,
                     table_header(uv, 'UV_DATA', 1, common + uv_kw)])


# ---------------------------------------------------------------- the "AIPS UV" table form
def make_aips_table():
    rng = np.random.default_rng(20220602)
    nchan, nstokes, nif = 4, 2, 1
    ref_freq, chan_bw = 8.4e9, 5.0e5
    nrow = 12                      # more rows than parameters (fitsverify checks PTYPEn against GCOUNT)
    jd0 = 2459732.5
    vis = np.zeros((nrow, 3 * nstokes * nchan * nif), 'f4')
    vis[:, 0::3] = rng.normal(0, 1, (nrow, nstokes * nchan * nif))
    vis[:, 1::3] = rng.normal(0, 1, (nrow, nstokes * nchan * nif))
    vis[:, 2::3] = rng.uniform(0.5, 2.0, (nrow, nstokes * nchan * nif))
    date = fits.Column('DATE', '1D', 'DAYS', array=0.25 + np.arange(nrow) / 86400.0)   # TZERO4 = jd0 below
    cols = [
        fits.Column('UU---SIN', '1E', 'SECONDS', array=rng.uniform(-3e-2, 3e-2, nrow).astype('f4')),
        fits.Column('VV---SIN', '1E', 'SECONDS', array=rng.uniform(-3e-2, 3e-2, nrow).astype('f4')),
        fits.Column('WW---SIN', '1E', 'SECONDS', array=rng.uniform(-3e-3, 3e-3, nrow).astype('f4')),
        date,
        fits.Column('BASELINE', '1E', array=np.array([258.0, 259.0, 515.0] * 4, 'f4')),
        fits.Column('INTTIM', '1E', 'SECONDS', array=np.full(nrow, 10.0, 'f4')),
        fits.Column('VISIBILITIES', '%dE' % vis.shape[1], 'JY', array=vis, dim='(3,%d,%d,%d,1,1)' % (nstokes, nchan, nif)),
    ]
    uv = fits.BinTableHDU.from_columns(cols)
    n = 7
    kw = [('OBJECT', 'TABSRC'), ('TELESCOP', 'TABNET'), ('DATE-OBS', '2022-06-02'), ('BUNIT', 'JY'),
          ('EPOCH', 2000.0), ('ALTRPIX', 1.0)]
    for i, (ct, crval, cdelt, crpix) in enumerate([('COMPLEX', 1.0, 1.0, 1.0), ('STOKES', -1.0, -1.0, 1.0),
                                                   ('FREQ', ref_freq, chan_bw, 1.0), ('IF', 1.0, 1.0, 1.0),
                                                   ('RA', 83.6, 0.0, 1.0), ('DEC', 22.0, 0.0, 1.0)], start=1):
        kw += [('%dCTYP%d' % (i, n), ct), ('%dCRVL%d' % (i, n), crval), ('%dCDLT%d' % (i, n), cdelt),
               ('%dCRPX%d' % (i, n), crpix), ('%dCROT%d' % (i, n), 0.0)]
    su = fits.BinTableHDU.from_columns([
        fits.Column('ID. NO.', '1J', array=np.array([1], 'i4')),
        fits.Column('SOURCE', '16A', array=np.array(['TABSRC'])),
    ])
    an = fits.BinTableHDU.from_columns([
        fits.Column('ANNAME', '8A', array=np.array(['A1', 'A2', 'A3'])),
        fits.Column('NOSTA', '1J', array=np.array([1, 2, 3], 'i4')),
    ])
    hdr = table_header(uv, 'AIPS UV', 1, kw)
    hdr.insert('TFORM4', ('TSCAL4', 1.0), after=True)
    hdr.insert('TSCAL4', ('TZERO4', jd0), after=True)
    path = os.path.join(HERE, 'aips_table.fits')
    write_reordered(path, [fits.PrimaryHDU(), uv, su, an],
                    [None, hdr, table_header(su, 'AIPS SU', 1, []), table_header(an, 'AIPS AN', 1, [])])
    # The primary header of the table form: a marker in NAXIS1 and no data (NAXIS2 = 0).
    prim = fits.Header([('SIMPLE', True), ('BITPIX', 8), ('NAXIS', 2), ('NAXIS1', 777777701), ('NAXIS2', 0),
                        ('EXTEND', True), ('OBJECT', 'TABSRC')])
    raw = open(path, 'rb').read()
    with open(path, 'wb') as f:
        f.write(prim.tostring().encode('ascii') + raw[2880:])


# ---------------------------------------------------------------- UV-FITS for the import into ZID
def make_uvimport(with_nx):
    rng = np.random.default_rng(20230412)
    nchan, nstokes, nif = 4, 2, 1
    ref_freq, chan_bw = 1.6e9, 1.0e6
    ants = ['AA', 'BB', 'CC']
    xyz = np.array([[3822846.7604, -153802.2797, 5086285.9144],
                    [3370965.9090, 711466.1978, 5349664.1947],
                    [2730173.6723, 1562442.7934, 5529969.1368]])
    baselines = [(1, 2), (1, 3), (3, 2)]     # 3-2: antenna 1 > antenna 2
    ntime = 4
    inttim = 10.0
    jd0 = 2460047.5                          # 2023-04-12 0h UT
    ng = ntime * len(baselines)
    ptypes = ['UU---SIN', 'VV---SIN', 'WW---SIN', 'BASELINE', 'DATE', 'DATE', 'SOURCE', 'FREQSEL', 'INTTIM']
    pscal = [1.0 / ref_freq] * 3 + [1.0] * 6
    pzero = [0.0, 0.0, 0.0, 0.0, jd0, 0.0, 0.0, 0.0, 0.0]
    raw = [np.zeros(ng, 'f4') for _ in ptypes]
    g = 0
    for t in range(ntime):
        src = 1 + t % 2
        for a1, a2 in baselines:
            raw[0][g] = rng.uniform(-2e6, 2e6)
            raw[1][g] = rng.uniform(-2e6, 2e6)
            raw[2][g] = rng.uniform(-2e5, 2e5)
            raw[3][g] = 256 * a1 + a2
            raw[5][g] = (3600.0 * 6 + t * 2 * inttim) / 86400.0
            raw[6][g] = src
            raw[7][g] = 1
            raw[8][g] = inttim
            g += 1
    data = np.zeros((ng, 1, 1, nif, nchan, nstokes, 3), dtype='f4')
    data[..., 0] = rng.normal(0.0, 1.0, data.shape[:-1])
    data[..., 1] = rng.normal(0.0, 1.0, data.shape[:-1])
    data[..., 2] = rng.uniform(0.5, 1.5, data.shape[:-1])
    data[1, 0, 0, 0, 2, 0, :] = [0.0, 0.0, 2.0]      # no data, weight 2
    data[4, 0, 0, 0, 1, 1, 2] = -0.5                  # a flagged value
    gd = fits.GroupData(data, parnames=ptypes, pardata=raw, bitpix=-32)
    prim = fits.GroupsHDU(gd)
    h = prim.header
    for i in range(len(ptypes)):
        h['PSCAL%d' % (i + 1)] = pscal[i]
        h['PZERO%d' % (i + 1)] = pzero[i]
    h['OBJECT'] = 'MULTI'
    h['TELESCOP'] = 'TESTNET3'
    h['INSTRUME'] = 'TESTNET3'
    h['OBSERVER'] = 'TX005'
    h['DATE-OBS'] = '2023-04-12'
    h['BSCALE'] = 1.0
    h['BZERO'] = 0.0
    h['BUNIT'] = 'UNCALIB'
    h['EPOCH'] = 2000.0
    axes = [('COMPLEX', 1.0, 1.0, 1.0), ('STOKES', -1.0, -1.0, 1.0),
            ('FREQ', ref_freq, chan_bw, 1.0), ('IF', 1.0, 1.0, 1.0),
            ('RA', 83.63308333, 1.0, 1.0), ('DEC', 22.01447222, 1.0, 1.0)]
    for i, (ct, crval, cdelt, crpix) in enumerate(axes, start=2):
        h['CTYPE%d' % i] = ct
        h['CRVAL%d' % i] = crval
        h['CDELT%d' % i] = cdelt
        h['CRPIX%d' % i] = crpix
        h['CROTA%d' % i] = 0.0

    su = fits.BinTableHDU.from_columns([
        fits.Column('ID. NO.', '1J', array=np.array([1, 2], 'i4')),
        fits.Column('SOURCE', '16A', array=np.array(['CRAB', 'a/b'])),
        fits.Column('QUAL', '1J', array=np.array([0, 0], 'i4')),
        fits.Column('CALCODE', '4A', array=np.array(['    ', 'V   '])),
        fits.Column('IFLUX', '1E', 'JY', array=np.array([0.0, 1.5], 'f4')),
        fits.Column('FREQOFF', '1D', 'HZ', array=np.zeros(2)),
        fits.Column('RAEPO', '1D', 'DEGREES', array=np.array([83.63308333, 80.29119167])),
        fits.Column('DECEPO', '1D', 'DEGREES', array=np.array([22.01447222, 16.63945833])),
        fits.Column('EPOCH', '1D', 'YEARS', array=np.array([2000.0, 2000.0])),
        fits.Column('RAAPP', '1D', 'DEGREES', array=np.array([83.91716954, 80.58126392])),
        fits.Column('DECAPP', '1D', 'DEGREES', array=np.array([22.02457148, 16.66591720])),
    ])
    su_kw = [('NO_IF', nif), ('VELTYP', 'GEOCENTR'), ('VELDEF', 'OPTICAL'), ('FREQID', -1)]
    an = fits.BinTableHDU.from_columns([
        fits.Column('ANNAME', '8A', array=np.array(ants)),
        fits.Column('STABXYZ', '3D', 'METERS', array=xyz),
        fits.Column('NOSTA', '1J', array=np.array([1, 2, 3], 'i4')),
        fits.Column('MNTSTA', '1J', array=np.array([0, 0, 0], 'i4')),
        fits.Column('STAXOF', '1E', 'METERS', array=np.zeros(3, 'f4')),
        fits.Column('POLTYA', '1A', array=np.array(['R', 'R', 'R'])),
        fits.Column('POLTYB', '1A', array=np.array(['L', 'L', 'L'])),
    ])
    an_kw = [('ARRAYX', 0.0), ('ARRAYY', 0.0), ('ARRAYZ', 0.0), ('GSTIA0', 200.0), ('DEGPDY', 360.98564497),
             ('FREQ', ref_freq), ('RDATE', '2023-04-12'), ('TIMSYS', 'UTC'), ('ARRNAM', 'TESTNET3'),
             ('XYZHAND', 'RIGHT'), ('FRAME', 'ITRF'), ('NUMORB', 0), ('NOPCAL', 0), ('FREQID', -1)]
    fq = fits.BinTableHDU.from_columns([
        fits.Column('FRQSEL', '1J', array=np.array([1], 'i4')),
        fits.Column('IF FREQ', '1D', 'HZ', array=np.array([0.0])),
        fits.Column('CH WIDTH', '1E', 'HZ', array=np.array([chan_bw], 'f4')),
        fits.Column('TOTAL BANDWIDTH', '1E', 'HZ', array=np.array([nchan * chan_bw], 'f4')),
        fits.Column('SIDEBAND', '1J', array=np.array([1], 'i4')),
    ])
    hdus = [prim, su, an, fq]
    headers = [None, table_header(su, 'AIPS SU', 1, su_kw), table_header(an, 'AIPS AN', 1, an_kw),
               table_header(fq, 'AIPS FQ', 1, [('NO_IF', nif)])]
    if with_nx:
        # One run of 3 groups per time (the sources take turns).
        nx = fits.BinTableHDU.from_columns([
            fits.Column('TIME', '1E', 'DAYS', array=np.array([(6 * 3600.0 + t * 20) / 86400.0 for t in range(ntime)], 'f4')),
            fits.Column('TIME INTERVAL', '1E', 'DAYS', array=np.full(ntime, 10.0 / 86400.0, 'f4')),
            fits.Column('SOURCE ID', '1J', array=np.array([1 + t % 2 for t in range(ntime)], 'i4')),
            fits.Column('SUBARRAY', '1J', array=np.ones(ntime, 'i4')),
            fits.Column('START VIS', '1J', array=np.array([1 + 3 * t for t in range(ntime)], 'i4')),
            fits.Column('END VIS', '1J', array=np.array([3 + 3 * t for t in range(ntime)], 'i4')),
            fits.Column('FREQ ID', '1J', array=np.ones(ntime, 'i4')),
        ])
        fg = fits.BinTableHDU.from_columns([
            fits.Column('SOURCE', '1J', array=np.zeros(0, 'i4')),
            fits.Column('ANTS', '2J', array=np.zeros((0, 2), 'i4')),
            fits.Column('TIME RANGE', '2E', 'DAYS', array=np.zeros((0, 2), 'f4')),
            fits.Column('REASON', '24A', array=np.array([], 'U24')),
        ])
        hdus += [nx, fg]
        headers += [table_header(nx, 'AIPS NX', 1, []), table_header(fg, 'AIPS FG', 1, [])]
    path = os.path.join(HERE, 'uvimport_nx.fits' if with_nx else 'uvimport_two.fits')
    write_reordered(path, hdus, headers)

    lines = []
    with fits.open(path) as f:
        hdr = f[0].header
        for k in ('BITPIX', 'PCOUNT', 'GCOUNT'):
            lines.append(['P', k, fmt(hdr[k])])
        d = f[0].data
        for i in range(1, hdr['PCOUNT'] + 1):
            lines.append(['PAR', i, hdr['PTYPE%d' % i], fmt(hdr['PSCAL%d' % i]), fmt(hdr['PZERO%d' % i])])
        for g in range(hdr['GCOUNT']):
            lines.append(['GP', g] + [fmt(d.par(i)[g]) for i in range(hdr['PCOUNT'])])
        for g in range(hdr['GCOUNT']):
            lines.append(['GD', g] + [fmt(x) for x in np.asarray(d.data[g], 'f8').ravel()])
    write_expect(path.replace('.fits', '.expect'), lines)


# ---------------------------------------------------------------- a large FITS-IDI file
def make_idi_big(path, megabytes):
    """Rows of 4 Stokes products, 8 bands of 64 channels: 16 kB of FLUX a row."""
    rng = np.random.default_rng(1)
    nchan, nstokes, nband = 64, 4, 8
    ref_freq, chan_bw = 4.8e9, 2.5e5
    ants = ['A%02d' % i for i in range(1, 11)]
    xyz = rng.uniform(-6e6, 6e6, (len(ants), 3))
    common, ag, so, fr, an = idi_tables(nchan, nstokes, nband, [i * 1.6e7 for i in range(nband)],
                                        [1, -1] * (nband // 2), ref_freq, chan_bw, ants, xyz)
    baselines = [(a, b) for a in range(1, 11) for b in range(a + 1, 11)]
    rowbytes = 4 * (2 * nstokes * nchan * nband + nstokes * nband) + 8 * 6 + 4 * 3
    nrow = max(len(baselines), int(megabytes * 1e6 / rowbytes) // len(baselines) * len(baselines))
    uv, uv_kw = idi_uv(rng, nrow, nchan, nstokes, nband, ref_freq, chan_bw, baselines,
                       ('UU---SIN', 'VV---SIN', 'WW---SIN'))
    prim = fits.PrimaryHDU()
    write_reordered(path, [prim, ag, so, fr, an, uv],
                    [None, table_header(ag, 'ARRAY_GEOMETRY', 1, common), table_header(so, 'SOURCE', 1, common),
                     table_header(fr, 'FREQUENCY', 1, common), table_header(an, 'ANTENNA', 1, common),
                     table_header(uv, 'UV_DATA', 1, common + uv_kw)])


# ---------------------------------------------------------------- a large random-groups file
def make_uvfits_big(path, megabytes, nchan=64, nstokes=4, nif=4):
    """Groups of 4 Stokes products, 4 IFs of 64 channels (12 kB a group) on 45 baselines, one source; or
    the given shape (16 channels, 2 Stokes, 1 IF make groups of 420 bytes)."""
    rng = np.random.default_rng(2)
    ref_freq, chan_bw = 4.8e9, 2.5e5
    baselines = [(a, b) for a in range(1, 11) for b in range(a + 1, 11)]
    group_bytes = 4 * (9 + 3 * nstokes * nchan * nif)
    ng = max(len(baselines), int(megabytes * 1e6 / group_bytes) // len(baselines) * len(baselines))
    ntime = ng // len(baselines)
    ptypes = ['UU---SIN', 'VV---SIN', 'WW---SIN', 'BASELINE', 'DATE', 'DATE', 'INTTIM']
    t = np.repeat((6 * 3600.0 + 2.0 * np.arange(ntime)) / 86400.0, len(baselines))
    raw = [rng.uniform(-1e-2, 1e-2, ng).astype('f4'), rng.uniform(-1e-2, 1e-2, ng).astype('f4'),
           rng.uniform(-1e-3, 1e-3, ng).astype('f4'),
           np.tile(np.array([256 * a + b for a, b in baselines], 'f4'), ntime),
           np.zeros(ng, 'f4'), t.astype('f4'), np.full(ng, 2.0, 'f4')]
    data = np.empty((ng, 1, 1, nif, nchan, nstokes, 3), dtype='f4')
    data[..., 0] = rng.standard_normal(data.shape[:-1], dtype='f4')
    data[..., 1] = rng.standard_normal(data.shape[:-1], dtype='f4')
    data[..., 2] = 1.0
    gd = fits.GroupData(data, parnames=ptypes, pardata=raw, bitpix=-32)
    prim = fits.GroupsHDU(gd)
    h = prim.header
    for i, z in enumerate([0.0, 0.0, 0.0, 0.0, 2460047.5, 0.0, 0.0]):
        h['PSCAL%d' % (i + 1)] = 1.0
        h['PZERO%d' % (i + 1)] = z
    h['OBJECT'] = 'BIGSRC'
    h['TELESCOP'] = 'BIGNET'
    h['DATE-OBS'] = '2023-04-12'
    h['EPOCH'] = 2000.0
    for i, (ct, crval, cdelt) in enumerate([('COMPLEX', 1.0, 1.0), ('STOKES', -1.0, -1.0), ('FREQ', ref_freq, chan_bw),
                                            ('IF', 1.0, 1.0), ('RA', 83.6, 1.0), ('DEC', 22.0, 1.0)], start=2):
        h['CTYPE%d' % i] = ct
        h['CRVAL%d' % i] = crval
        h['CDELT%d' % i] = cdelt
        h['CRPIX%d' % i] = 1.0
    fits.HDUList([prim]).writeto(path, overwrite=True)


FIXTURES = {'uvfits': make_uvfits, 'idi_small': make_idi, 'astropy_order': make_astropy_order,
            'ascii_table': make_ascii, 'uvfits_multi': make_uvfits_multi, 'idi_lsb': make_idi_lsb,
            'aips_table': make_aips_table, 'uvimport_two': lambda: make_uvimport(False),
            'uvimport_nx': lambda: make_uvimport(True)}

if __name__ == '__main__':
    import sys
    if len(sys.argv) == 4 and sys.argv[1] == '--idi-big':
        make_idi_big(sys.argv[2], float(sys.argv[3]))
    elif len(sys.argv) in (4, 7) and sys.argv[1] == '--uvfits-big':
        make_uvfits_big(sys.argv[2], float(sys.argv[3]), *[int(a) for a in sys.argv[4:]])
    else:
        for name in sys.argv[1:] or FIXTURES:
            FIXTURES[name]()

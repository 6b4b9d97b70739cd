#!/usr/bin/env python3
"""Checks the UV-FITS and FITS-IDI exports of a ZID file against the file's lists and records.

    check_exports.py LISTS.json RECORDS.bin OUT.uvf OUT.idifits [UVFITS.ms IDI.ms]

LISTS.json holds the file's header values and its source, antenna and frequency lists as the suite reads
them, RECORDS.bin every record (flags, antennas, source, setup, time in seconds, u, v, w in seconds and the
values). astropy reads both exports: the AIPS tables of the UV-FITS file by their standard columns with
units, every value against the lists, GSTIA0 against ERFA's sidereal time at 0 h of RDATE, every group;
the FITS-IDI tables and every UV_DATA row. The MeasurementSets that casacore's converters made of them
(when given) are read with python-casacore: every row's UVW and DATA against the records, the SOURCE
table's directions against the source table's RAEPO and DECEPO.

Prints "FAIL text" for each failed check and "FIG text" lines with the figures; the exit status is 0
when the script ran to its end.
"""
import json
import math
import re
import sys

import erfa
import numpy as np
from astropy.io import fits

C = 299792458.0


def fail(text):
    print('FAIL', text)


def check(ok, text):
    if not ok:
        fail(text)
    return ok


def fig(text):
    print('FIG', text)


L = json.load(open(sys.argv[1]))
IFS = max(1, L['IFs'])
NCH = L['channels']
NST = len(L['stokes'])
NVIS = IFS * NCH * NST
DT = np.dtype([('flags', '<i4'), ('a1', '<i4'), ('a2', '<i4'), ('src', '<i4'), ('fq', '<i4'), ('t', '<f8'),
               ('uvw', '<f4', (3,)), ('vis', '<f4', (NVIS, 3))])
ALL = np.fromfile(sys.argv[2], dtype=DT)
WRITTEN = ALL[ALL['flags'] == 0]
RIGHT = 1.0 if L['right'] else -1.0

DAY = math.floor(L['obsDate'] - 0.5) + 0.5
Y, M, D, _ = erfa.jd2cal(DAY, 0.0)
RDATE = '%04d-%02d-%02d' % (Y, M, D)
IATUTC = float(erfa.dat(Y, M, D, 0.0))
LINEAR = all(-8 <= s <= -5 for s in L['stokes'])
FEEDS = ('X', 'Y') if LINEAR else ('R', 'L')


def positions(s):
    """RAEPO, DECEPO and RAAPP, DECAPP of a source: a list without one of them has the other in its place."""
    epo = (s['raepo'], s['decepo']) if s['raepo'] or s['decepo'] else (s['raapp'], s['decapp'])
    app = (s['raapp'], s['decapp']) if s['raapp'] or s['decapp'] else (s['raepo'], s['decepo'])
    return epo, app


def repeat(hdu, name):
    form = hdu.columns[name].format
    m = re.match(r'(\d*)', form)
    return int(m.group(1)) if m.group(1) else 1


def sidereal(h):
    """ERFA's GMST at 0 h of RDATE in the table's time system, degrees."""
    dut = float(h.get('UT1UTC', 0.0)) - float(h.get('DATUTC', 0.0))
    return math.degrees(erfa.gmst82(DAY, dut / 86400.0))


def angle(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


def columns(hdu, want, label):
    names = [c.name for c in hdu.columns]
    check(names[:len(want)] == [w[0] for w in want], '%s columns %s' % (label, names))
    units = {c.name: (c.unit or '').strip() for c in hdu.columns}
    for name, unit in want:
        check(units.get(name) == unit, '%s unit of %s: %r, not %r' % (label, name, units.get(name), unit))


def stations(hdu, label):
    d = hdu.data
    ants = L['antennas']
    if not check(len(d) == len(ants), '%s rows %d, antennas %d' % (label, len(d), len(ants))):
        return
    for row, a in zip(d, ants):
        check(row['ANNAME'].strip() == a['name'][:8], '%s ANNAME %r, not %r' % (label, row['ANNAME'], a['name']))
        check(int(row['NOSTA']) == a['number'], '%s NOSTA of %s' % (label, a['name']))
        want = np.array(a['xyz']) * np.array([1.0, RIGHT, 1.0])
        check(np.array_equal(np.asarray(row['STABXYZ'], 'f8'), want), '%s STABXYZ of %s: %s, not %s'
              % (label, a['name'], list(row['STABXYZ']), list(want)))


def sources(hdu, label, number):
    d = hdu.data
    srcs = L['sources']
    if not check(len(d) == len(srcs), '%s rows %d, sources %d' % (label, len(d), len(srcs))):
        return
    for row, s in zip(d, srcs):
        epo, app = positions(s)
        check(int(row[number]) == s['id'], '%s %s %s' % (label, number, row[number]))
        check(row['SOURCE'].strip() == s['name'][:16], '%s SOURCE %r, not %r' % (label, row['SOURCE'], s['name']))
        check((row['RAEPO'], row['DECEPO']) == epo, '%s RAEPO, DECEPO of %s: %s' % (label, s['name'], (row['RAEPO'], row['DECEPO'])))
        check((row['RAAPP'], row['DECAPP']) == app, '%s RAAPP, DECAPP of %s: %s' % (label, s['name'], (row['RAAPP'], row['DECAPP'])))
        check(row['EPOCH'] == (abs(s['epoch']) or L['epoch']), '%s EPOCH of %s: %s' % (label, s['name'], row['EPOCH']))


def setups(d, label, number, offset, width):
    fq = L['setups']
    if not check(len(d) == len(fq), '%s rows %d, setups %d' % (label, len(d), len(fq))):
        return
    for row, s in zip(d, fq):
        check(int(row[number]) == s['id'], '%s %s %s' % (label, number, row[number]))
        off = np.atleast_1d(np.asarray(row[offset], 'f8'))
        check(np.allclose(off, np.array(s['start']) - L['freq0'], rtol=0, atol=1e-6), '%s %s %s' % (label, offset, off))
        w = np.atleast_1d(np.asarray(row[width], 'f8'))
        check(np.array_equal(w, np.array(s['step'], 'f4').astype('f8')), '%s %s %s' % (label, width, w))


def keywords(h, label, frame):
    check(h.get('RDATE') == RDATE, '%s RDATE %r, not %r' % (label, h.get('RDATE'), RDATE))
    check(h.get('FRAME') == frame, '%s FRAME %r' % (label, h.get('FRAME')))
    check(h.get('XYZHAND') in (None, 'RIGHT'), '%s XYZHAND %r' % (label, h.get('XYZHAND')))
    check(h.get('TIMSYS') in ('UTC', 'IAT'), '%s TIMSYS %r' % (label, h.get('TIMSYS')))
    check(h.get('IATUTC') == IATUTC, '%s IATUTC %r, not %r' % (label, h.get('IATUTC'), IATUTC))
    if h.get('TIMSYS') == 'UTC':
        check(float(h.get('DATUTC', 0.0)) == 0.0, '%s DATUTC %r in UTC' % (label, h.get('DATUTC')))
    check(h.get('FREQ') == L['freq0'], '%s FREQ %r' % (label, h.get('FREQ')))
    diff = angle(float(h['GSTIA0']), sidereal(h))
    check(diff <= 1e-9, '%s GSTIA0 %r, ERFA %r' % (label, h['GSTIA0'], sidereal(h)))
    return diff


# ---------------------------------------------------------------- UV-FITS
f = fits.open(sys.argv[3])
names = [e.name for e in f[1:]]
for need in ('AIPS SU', 'AIPS AN', 'AIPS FQ'):
    check(need in names, 'UV-FITS has no %s table: %s' % (need, names))

su = f['AIPS SU']
columns(su, [('ID. NO.', ''), ('SOURCE', ''), ('QUAL', ''), ('CALCODE', ''), ('IFLUX', 'JY'), ('QFLUX', 'JY'),
             ('UFLUX', 'JY'), ('VFLUX', 'JY'), ('FREQOFF', 'HZ'), ('BANDWIDTH', 'HZ'), ('RAEPO', 'DEGREES'),
             ('DECEPO', 'DEGREES'), ('EPOCH', 'YEARS'), ('RAAPP', 'DEGREES'), ('DECAPP', 'DEGREES'),
             ('LSRVEL', 'M/SEC'), ('RESTFREQ', 'HZ'), ('PMRA', 'DEG/DAY'), ('PMDEC', 'DEG/DAY')], 'SU')
for c in ('IFLUX', 'QFLUX', 'UFLUX', 'VFLUX', 'FREQOFF', 'LSRVEL', 'RESTFREQ'):
    check(repeat(su, c) == IFS, 'SU %s of %d elements' % (c, repeat(su, c)))
check(su.header.get('NO_IF') == IFS, 'SU NO_IF %r' % su.header.get('NO_IF'))
check('VELTYP' in su.header and 'VELDEF' in su.header, 'SU without VELTYP or VELDEF')
sources(su, 'SU', 'ID. NO.')

an = f['AIPS AN']
columns(an, [('ANNAME', ''), ('STABXYZ', 'METERS'), ('ORBPARM', ''), ('NOSTA', ''), ('MNTSTA', ''),
             ('STAXOF', 'METERS'), ('POLTYA', ''), ('POLAA', 'DEGREES'), ('POLCALA', ''), ('POLTYB', ''),
             ('POLAB', 'DEGREES'), ('POLCALB', '')], 'AN')
stations(an, 'AN')
h = an.header
check(h.get('XYZHAND') == 'RIGHT', 'AN XYZHAND %r' % h.get('XYZHAND'))
gst_uvf = keywords(h, 'AN', 'ITRF')
check(h.get('NO_IF') == IFS, 'AN NO_IF %r' % h.get('NO_IF'))
check(h.get('NUMORB') == repeat(an, 'ORBPARM'), 'AN NUMORB %r' % h.get('NUMORB'))
check(h.get('NOPCAL', 0) * IFS == repeat(an, 'POLCALA') == repeat(an, 'POLCALB'), 'AN NOPCAL %r' % h.get('NOPCAL'))
check(all(r['POLTYA'] == FEEDS[0] and r['POLTYB'] == FEEDS[1] for r in an.data), 'AN feeds against %s' % L['stokes'])
fig('UV-FITS AN: GSTIA0 %.10f deg, ERFA GMST at 0 h of %s %.10f deg, difference %.1e deg; TIMSYS %s, IATUTC %g s'
    % (h['GSTIA0'], RDATE, sidereal(h), gst_uvf, h['TIMSYS'], h['IATUTC']))

fq = f['AIPS FQ']
columns(fq, [('FRQSEL', ''), ('IF FREQ', 'HZ'), ('CH WIDTH', 'HZ'), ('TOTAL BANDWIDTH', 'HZ'), ('SIDEBAND', '')], 'FQ')
check(fq.header.get('NO_IF') == IFS, 'FQ NO_IF %r' % fq.header.get('NO_IF'))
setups(fq.data, 'FQ', 'FRQSEL', 'IF FREQ', 'CH WIDTH')

g = f[0].data


def par(prefix):
    return np.asarray(g.par([n for n in g.parnames if n.startswith(prefix)][0]), 'f8')


if check(len(g) == len(WRITTEN), 'UV-FITS groups %d, records %d' % (len(g), len(WRITTEN))):
    uvw = np.stack([par('UU'), par('VV'), par('WW')], 1)
    check(np.array_equal(uvw, WRITTEN['uvw'].astype('f8')), 'UV-FITS (u, v, w) differ from the records')
    check(np.array_equal(par('BASELINE'), 256.0 * WRITTEN['a1'] + WRITTEN['a2']), 'UV-FITS baselines differ')
    check(np.array_equal(par('SOURCE'), WRITTEN['src']), 'UV-FITS sources differ')
    check(np.array_equal(par('FREQSEL'), WRITTEN['fq']), 'UV-FITS setups differ')
    dt = np.abs(np.asarray(g.par('DATE'), 'f8') - (L['obsDate'] + WRITTEN['t'] / 86400.0)).max() * 86400.0
    check(dt <= 0.006, 'UV-FITS times %.4f s off' % dt)
    vis = np.asarray(g.data, 'f4').reshape(len(g), -1, 3)
    check(np.array_equal(vis, WRITTEN['vis']), 'UV-FITS values differ from the records')
    fig('UV-FITS: %d groups of %d records, (u, v, w) and values equal, times within %.4f s'
        % (len(g), len(ALL), dt))

# ---------------------------------------------------------------- FITS-IDI
x = fits.open(sys.argv[4])
so = x['SOURCE']
sources(so, 'SOURCE', 'SOURCE_ID')
ag = x['ARRAY_GEOMETRY']
stations(ag, 'ARRAY_GEOMETRY')
gst_idi = keywords(ag.header, 'ARRAY_GEOMETRY', 'GEOCENTRIC')
fr = x['FREQUENCY']
setups(fr.data, 'FREQUENCY', 'FREQID', 'BANDFREQ', 'CH_WIDTH')
uv = x['UV_DATA'].data
if check(len(uv) == len(ALL), 'UV_DATA rows %d, records %d' % (len(uv), len(ALL))):
    uvw = np.stack([uv['UU--SIN'], uv['VV--SIN'], uv['WW--SIN']], 1)
    check(np.array_equal(uvw, ALL['uvw']), 'UV_DATA (u, v, w) differ from the records')
    check(np.array_equal(uv['BASELINE'], 256 * ALL['a1'] + ALL['a2']), 'UV_DATA baselines differ')
    check(np.array_equal(uv['SOURCE'], ALL['src']), 'UV_DATA sources differ')
    dt = np.abs(uv['DATE'] + uv['TIME'] - (L['obsDate'] + ALL['t'] / 86400.0)).max() * 86400.0
    check(dt <= 1e-4, 'UV_DATA times %.6f s off' % dt)
    flux = ALL['vis'].copy()
    flux[:, :, 1] *= -1
    flux[:, :, 2] = np.minimum(flux[:, :, 2], 1)
    check(np.array_equal(np.asarray(uv['FLUX'], 'f4').reshape(len(uv), -1, 3), flux), 'UV_DATA FLUX differs')
    fig('FITS-IDI: %d UV_DATA rows, (u, v, w) and FLUX equal to the records; ARRAY_GEOMETRY GSTIA0 %.1e deg from ERFA'
        % (len(uv), gst_idi))


# ---------------------------------------------------------------- casacore's MeasurementSets
def measurement_set(path, label, recs, su_rows, number):
    import os
    from casacore.tables import table
    t = table(path, ack=False)
    n = t.nrows()
    # The UV-FITS reader names an antenna by its number and keeps ANNAME as the station.
    ant = table(path + '/ANTENNA', ack=False)
    names = [{a, b} for a, b in zip(ant.getcol('NAME'), ant.getcol('STATION'))]
    byno = {a['number']: a['name'][:8] for a in L['antennas']}
    # One row per record and IF (spectral window), in record order.
    rows = len(recs) * IFS
    if not check(n == rows, '%s: %d rows, %d records x %d IFs' % (label, n, len(recs), IFS)):
        return
    uvw = t.getcol('UVW')
    data = t.getcol('DATA')
    a1, a2 = t.getcol('ANTENNA1'), t.getcol('ANTENNA2')
    vis = recs['vis'].reshape(len(recs), IFS, NCH, NST, 3).astype('f8')
    want = (vis[..., 0] + 1j * vis[..., 1]).reshape(rows, NCH, NST)
    wuvw = np.repeat(recs['uvw'].astype('f8') * C, IFS, axis=0)
    r1, r2 = np.repeat(recs['a1'], IFS), np.repeat(recs['a2'], IFS)
    same = np.array([byno.get(p) in names[i] and byno.get(q) in names[j] for i, j, p, q in zip(a1, a2, r1, r2)])
    # A row whose antennas casacore put the other way round holds the conjugate baseline.
    swapped = np.array([byno.get(q) in names[i] and byno.get(p) in names[j] and p != q
                        for i, j, p, q in zip(a1, a2, r1, r2)]) & ~same
    check(np.all(same | swapped), '%s: %d rows of other antennas' % (label, np.sum(~(same | swapped))))
    sign = np.where(swapped, -1.0, 1.0)
    wuvw = wuvw * sign[:, None]
    want = np.where(swapped[:, None, None], np.conj(want), want)
    du = np.abs(uvw - wuvw).max()
    dd = np.abs(data - want).max()
    check(du <= 1e-6 * max(1.0, np.abs(wuvw).max()), '%s: UVW %.3g m from the records' % (label, du))
    check(dd == 0, '%s: DATA %.3g from the records' % (label, dd))

    # Source directions: the SOURCE table's by number (from 0 or as the source table numbers them), the
    # FIELD table's by name.
    def off(a, b):
        return max(abs(math.remainder(a[0] - b[0], 2 * math.pi)), abs(a[1] - b[1]))
    worst, seen = 0.0, []
    if os.path.isdir(path + '/SOURCE'):
        s = table(path + '/SOURCE', ack=False)
        ids, dirs = list(s.getcol('SOURCE_ID')), s.getcol('DIRECTION')
        base = 1 if 0 in ids else 0
        for row in su_rows:
            k = [i for i, v in enumerate(ids) if v == int(row[number]) - base]
            if check(len(k) > 0, '%s: no SOURCE row of source %d' % (label, row[number])):
                worst = max(worst, off(dirs[k[0]], np.radians([row['RAEPO'], row['DECEPO']])))
        seen.append('SOURCE DIRECTION')
    fld = table(path + '/FIELD', ack=False)
    byname = {r['SOURCE'].strip(): np.radians([r['RAEPO'], r['DECEPO']]) for r in su_rows}
    for name, d in zip(fld.getcol('NAME'), fld.getcol('PHASE_DIR')):
        if check(name in byname, '%s: FIELD %r is no source' % (label, name)):
            worst = max(worst, off(d[0], byname[name]))
    seen.append('FIELD PHASE_DIR')
    check(worst <= 1e-12, '%s: source directions %.3g rad from RAEPO, DECEPO' % (label, worst))
    fig('%s: %d rows of %d records x %d IFs, UVW within %.2g m, DATA within %.2g, %d rows with the antennas '
        'swapped; %s within %.2g rad of RAEPO, DECEPO' % (label, n, len(recs), IFS, du, dd, int(swapped.sum()),
                                                         ' and '.join(seen), worst))


if len(sys.argv) > 6:
    measurement_set(sys.argv[5], 'casacore UV-FITS reader', WRITTEN, su.data, 'ID. NO.')
    measurement_set(sys.argv[6], 'casacore FITS-IDI reader', ALL, so.data, 'SOURCE_ID')

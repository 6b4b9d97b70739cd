# The measurement set of imaging_bench's simulated observation, for timing WSClean beside it: 625000 rows of 16
# channels, (u, v) uniform in a disk of 1e8 wavelengths at 5 GHz, w = 0, one correlation (RR), points of 1 and
# 0.5 Jy. Run with the system Python (casacore, numpy):
#   /usr/bin/python3 bench/wsclean_ms.py sim.ms
#   taskset -c 3 wsclean -j 1 -size 2048 2048 -scale 1masec -weight natural -pol rr -make-psf -niter 0 \
#       [-use-wgridder] -name wg sim.ms
# and compare its wall time with imaging_bench's BM_RunWhole on the same number of threads.
import sys, numpy as np
import casacore.tables as ct

name = sys.argv[1]
rows, chans, ants = 625000, 16, 10
f0, df, radius = 5e9, 1e6, 1e8
c = 299792458.0
rng = np.random.default_rng(7)
x = rng.uniform(-1, 1, 2 * rows); y = rng.uniform(-1, 1, 2 * rows)
keep = x * x + y * y <= 1
x, y = x[keep][:rows], y[keep][:rows]
uvw = np.zeros((rows, 3)); uvw[:, 0] = x * radius / f0 * c; uvw[:, 1] = y * radius / f0 * c
pairs = [(a, b) for a in range(ants) for b in range(a + 1, ants)]
a1 = np.array([pairs[n % len(pairs)][0] for n in range(rows)], dtype=np.int32)
a2 = np.array([pairs[n % len(pairs)][1] for n in range(rows)], dtype=np.int32)
freqs = f0 + df * np.arange(chans)
arcsec = np.pi / 180 / 3600
data = np.zeros((rows, chans, 1), dtype=np.complex64)
for flux, l, m in [(1.0, 0, 0), (0.5, 0.01, -0.02)]:
    ph = 2 * np.pi * (np.outer(uvw[:, 0], freqs) * l * arcsec + np.outer(uvw[:, 1], freqs) * m * arcsec) / c
    data[:, :, 0] += (flux * np.exp(1j * ph)).astype(np.complex64)

t = ct.default_ms(name)
t.addrows(rows)
t.putcol('UVW', uvw)
t.putcol('ANTENNA1', a1); t.putcol('ANTENNA2', a2)
t.putcol('TIME', 4.5e9 + 10.0 * np.arange(rows)); t.putcol('TIME_CENTROID', 4.5e9 + 10.0 * np.arange(rows))
t.putcol('INTERVAL', np.full(rows, 10.0)); t.putcol('EXPOSURE', np.full(rows, 10.0))
t.putcol('DATA_DESC_ID', np.zeros(rows, np.int32)); t.putcol('FIELD_ID', np.zeros(rows, np.int32))
t.putcol('SCAN_NUMBER', np.ones(rows, np.int32))
t.putcol('WEIGHT', np.ones((rows, 1), np.float32)); t.putcol('SIGMA', np.ones((rows, 1), np.float32))
# DATA and FLAG as fixed-shape columns
from casacore.tables import makearrcoldesc, maketabdesc
t.removecols(['DATA', 'FLAG']) if 'DATA' in t.colnames() else t.removecols(['FLAG'])
t.addcols(maketabdesc([makearrcoldesc('DATA', 0j, shape=[chans, 1], valuetype='complex'),
                       makearrcoldesc('FLAG', False, shape=[chans, 1])]))
t.putcol('DATA', data)
t.putcol('FLAG', np.zeros((rows, chans, 1), bool))
t.close()

an = ct.table(name + '/ANTENNA', readonly=False); an.addrows(ants)
an.putcol('POSITION', np.array([[6.4e6 * np.cos(k), 6.4e6 * np.sin(k), 0.0] for k in range(ants)]))
an.putcol('DISH_DIAMETER', np.full(ants, 25.0)); an.putcol('NAME', ['A%d' % k for k in range(ants)])
an.putcol('STATION', ['S%d' % k for k in range(ants)]); an.putcol('TYPE', ['GROUND-BASED'] * ants)
an.putcol('MOUNT', ['alt-az'] * ants); an.close()
sw = ct.table(name + '/SPECTRAL_WINDOW', readonly=False); sw.addrows(1)
sw.putcell('NUM_CHAN', 0, chans); sw.putcell('CHAN_FREQ', 0, freqs); sw.putcell('CHAN_WIDTH', 0, np.full(chans, df))
sw.putcell('EFFECTIVE_BW', 0, np.full(chans, df)); sw.putcell('RESOLUTION', 0, np.full(chans, df))
sw.putcell('REF_FREQUENCY', 0, f0); sw.putcell('TOTAL_BANDWIDTH', 0, chans * df); sw.close()
po = ct.table(name + '/POLARIZATION', readonly=False); po.addrows(1)
po.putcell('NUM_CORR', 0, 1); po.putcell('CORR_TYPE', 0, np.array([5], np.int32))
po.putcell('CORR_PRODUCT', 0, np.array([[0], [0]], np.int32)); po.close()
dd = ct.table(name + '/DATA_DESCRIPTION', readonly=False); dd.addrows(1)
dd.putcell('SPECTRAL_WINDOW_ID', 0, 0); dd.putcell('POLARIZATION_ID', 0, 0); dd.close()
fi = ct.table(name + '/FIELD', readonly=False); fi.addrows(1)
d = np.array([[[0.5, 0.6]]])
for col in ['PHASE_DIR', 'DELAY_DIR', 'REFERENCE_DIR']: fi.putcell(col, 0, d[0])
fi.putcell('NAME', 0, 'SIM'); fi.close()
ob = ct.table(name + '/OBSERVATION', readonly=False); ob.addrows(1); ob.putcell('TELESCOPE_NAME', 0, 'VLBI')
ob.putcell('TIME_RANGE', 0, np.array([4.5e9, 4.5e9 + 10.0 * rows])); ob.close()
print('rows', rows, 'vis', rows * chans)

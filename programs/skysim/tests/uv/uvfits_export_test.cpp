// The simulated file exported as UV-FITS and read by astropy: the antenna table's stations (made
// right-handed), its source and the record times give back the records' (u, v, w) by the standard
// right-handed formula; and the file's exports read by every reader.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <export/AUFWrite.h>
#include <zid/AUVXFile.h>

#include "../../../../mapworks/tests/export_origins.h"
#include "fill/AMRecordPass.h"
#include "skysim_test_util.h"
#include "uv/AMCreateUVPane.h"

namespace uv_uvfits_export_test {

using namespace skysimtest;

namespace {

// Run by python3 with the exported file as its argument; prints the record count and the worst
// error for the test to parse. BASELINE holds 256 * a1 + a2, so 258 means stations 1 and 2, looked
// up through NOSTA. The vector is first station minus second, divided by the speed of light to
// give seconds. h is the hour angle at Greenwich because STABXYZ is fixed to the Earth. The error
// is the largest component difference over the length of the computed vector. A failed assert
// gives a non-zero exit code.
const char* kCheck = R"(
import sys
import numpy as np
from astropy.io import fits

f = fits.open(sys.argv[1])
d = f[0].data
an = f['AIPS AN']
assert an.header['XYZHAND'].strip() == 'RIGHT', an.header['XYZHAND']
xyz = np.asarray(an.data['STABXYZ'], 'f8')
nosta = list(an.data['NOSTA'])
su = f['AIPS SU'].data if 'AIPS SU' in f else None
ra, dec = np.radians(f[0].header['CRVAL6']), np.radians(f[0].header['CRVAL7'])
def par(prefix):
    return np.asarray(d.par([n for n in d.parnames if n.startswith(prefix)][0]), 'f8')
bl = par('BASELINE').astype(int)
a1, a2 = bl // 256, bl % 256
jd = np.asarray(d.par('DATE'), 'f8')  # astropy sums the parameters of one name
b = np.array([xyz[nosta.index(i)] - xyz[nosta.index(j)] for i, j in zip(a1, a2)]) / 299792458.0
t = (jd - 2451545.0) / 36525.0
gmst = np.radians((280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * t * t) % 360)
h = gmst - ra
u = np.sin(h) * b[:, 0] + np.cos(h) * b[:, 1]
v = -np.sin(dec) * np.cos(h) * b[:, 0] + np.sin(dec) * np.sin(h) * b[:, 1] + np.cos(dec) * b[:, 2]
w = np.cos(dec) * np.cos(h) * b[:, 0] - np.cos(dec) * np.sin(h) * b[:, 1] + np.sin(dec) * b[:, 2]
got = np.stack([par('UU'), par('VV'), par('WW')], 1)
want = np.stack([u, v, w], 1)
rel = np.abs(got - want).max(1) / np.linalg.norm(want, axis=1)
print(len(d), rel.max())
)";

}  // namespace

class UVFitsExport : public plat::test::GuiTest {};

TEST_F(UVFitsExport, StandardFormulaGivesBackTheRecordsUVW) {
  if (std::system("/usr/bin/python3 -c 'import astropy' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  // The trailing slash matters, since file names are appended to f directly.
  CString f = TempPath("uvfits/");
  std::filesystem::create_directories(f.GetString());
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork(), Onsala()}, {{0, 7200, 1, 0}}, 600);
  AMWorkLink link;
  ASSERT_EQ(AMCreateUVPane(o, link, nullptr).Working(), 1);
  AUVXFile z;
  ASSERT_EQ(z.Open(o.zidPath, 0), 1);
  CString fitsPath = f + "sim.uvf";
  AFWorkLink fl;
  AUFWriteResult r;
  ASSERT_EQ(AUFWriteUVFits(z, fitsPath, nullptr, 0, 1, fl, &r), 1) << r.error.GetString();
  // Three baselines at 12 epochs. Steps of 600 s from 0 to 7200 s give 13 times, but MakeScratch
  // passes over t = 0, which lies less than one step after its initial tLast of -1.
  EXPECT_EQ(r.written, 36);
  std::string script = (f + "check.py").str(), out = (f + "check.txt").str();
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before python starts.
  std::ofstream(script) << kCheck;
  // Standard error goes into the same file, so a traceback shows up in the failure message below.
  int rc = std::system(("/usr/bin/python3 '" + script + "' '" + fitsPath.str() + "' > '" + out + "' 2>&1").c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(rc, 0) << text;
  int n = 0;
  double worst = 1;
  ASSERT_EQ(std::sscanf(text.c_str(), "%d %lf", &n, &worst), 2) << text;
  EXPECT_EQ(n, 36);
  EXPECT_LT(worst, 1e-2) << text;  // precession and aberration are left out of the formula
  std::printf("largest relative (u, v, w) difference %.3g\n", worst);
}

// Two IFs of four channels in RR and LL, values that differ from record to record and value to value.
TEST_F(UVFitsExport, SimulatedFileGoesOutToEveryReader) {
  CString f = TempPath("origins");
  std::filesystem::create_directories(f.GetString());
  AMObsPar o = Observation(f + "/", {Effelsberg(), Westerbork(), Onsala()}, {{0, 3600, 1, 0}}, 300);
  o.products.Free();
  o.products.Add(-1);
  o.products.Add(-2);
  o.freq.channels = 4;
  o.freq.SetIFCount(2);
  AMWorkLink link;
  ASSERT_EQ(AMCreateUVPane(o, link, nullptr).Working(), 1);
  // The pass replaces the simulated values in the file itself. A record holds 2 * 4 * 2 = 16
  // values, and the pair (k % 7, k % 5) repeats only after 35, so no two of them are alike. The
  // time term separates epochs and the U term baselines.
  ASSERT_EQ(AMRunRecordPass(o.zidPath, o.zidPath, link, [](const AUVXGroup& g, AUVXVisibility& v) {
              for (int k = 0; k < v.count(); ++k) {
                v.lpArray()[k].re = 0.5f + 0.125f * (float)(k % 7) + (float)(g.time / 7200);
                v.lpArray()[k].im = -0.25f + 0.0625f * (float)(k % 5) + g.U * 1e3f;
              }
            }),
            1);
  exportorigins::CheckExports(o.zidPath.str(), f.str(), "skysim");
}

}  // namespace uv_uvfits_export_test

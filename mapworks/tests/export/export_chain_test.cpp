// A UV-FITS file imported into ZID and exported again both ways: fitsverify checks both outputs, and astropy
// compares each with the original, group by group.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <platcore/uihooks.h>

#include "export/AUFWrite.h"
#include "export/AUVXtoIDI.h"
#include "casacore_read.h"
#include "export_test_util.h"
#include "import_test_util.h"
#include "zid/AUVXFile.h"

namespace export_export_chain_test {

namespace {

// The import orders each baseline's antennas, negating (u, v, w) and the imaginary parts of a swapped one,
// flags 0 + 0i values by negating their weight, and may move a time by up to half the smallest step.
const char* kCompare = R"(
import sys
import numpy as np
from astropy.io import fits

orig, uvf, idi = (fits.open(p) for p in sys.argv[1:4])
o = orig[0].data
def par(d, prefix):
    return np.asarray(d.par([n for n in d.parnames if n.startswith(prefix)][0]), 'f8')
bl = par(o, 'BASELINE').astype(int)
a1, a2 = bl // 256, bl % 256
sign = np.where(a1 > a2, -1.0, 1.0)
uvw = np.stack([sign * par(o, p) for p in ('UU', 'VV', 'WW')], 1).astype('f4')
base = np.minimum(a1, a2) * 256 + np.maximum(a1, a2)
date = np.asarray(o.par('DATE'), 'f8')
vis = np.asarray(o.data, 'f8').reshape(len(o), -1, 3).copy()
vis[:, :, 1] *= sign[:, None]
empty = (vis[:, :, 0] == 0) & (vis[:, :, 1] == 0) & (vis[:, :, 2] > 0)
vis[:, :, 2] = np.where(empty, -vis[:, :, 2], vis[:, :, 2])
vis = vis.astype('f4')

u = uvf[0].data
print('UVF', type(uvf[0]).__name__, len(u), ' '.join(e.name for e in uvf[1:]))
print('UVF_UVW', np.abs(np.stack([par(u, p) for p in ('UU', 'VV', 'WW')], 1) - uvw).max())
print('UVF_BASELINE', int(np.abs(par(u, 'BASELINE') - base).max()))
print('UVF_TIME', np.abs(np.asarray(u.par('DATE'), 'f8') - date).max() * 86400)
print('UVF_VIS', np.abs(np.asarray(u.data, 'f4').reshape(len(u), -1, 3) - vis).max())

t = idi['UV_DATA']
d = t.data
print('IDI', type(t).__name__, t.header['NAXIS2'], ' '.join(e.name for e in idi[1:]))
print('IDI_UVW', np.abs(np.stack([d['UU--SIN'], d['VV--SIN'], d['WW--SIN']], 1) - uvw).max())
print('IDI_BASELINE', int(np.abs(d['BASELINE'] - base).max()))
print('IDI_TIME', np.abs(d['DATE'] + d['TIME'] - date).max() * 86400)
flux = vis.copy()
flux[:, :, 1] *= -1
flux[:, :, 2] = np.minimum(flux[:, :, 2], 1)
print('IDI_FLUX', np.abs(np.asarray(d['FLUX'], 'f4').reshape(len(d), -1, 3) - flux).max())
)";

// Runs the script on the original and both outputs and returns its lines keyed by their first
// word; the whole output goes to text for failure messages. A key the script didn't print is
// absent from the map, so a lookup with [] yields an empty string.
std::map<std::string, std::string> compare(const TempDir& dir, const std::string& orig, const std::string& uvf,
                                           const std::string& idi, std::string* text) {
  std::string script = dir.path("compare.py"), out = dir.path("compare.txt");
  std::ofstream(script) << kCompare;
  // The quotes keep paths with spaces whole, and 2>&1 puts a Python traceback into the same file,
  // where the failure message picks it up.
  std::string cmd = "/usr/bin/python3 '" + script + "' '" + orig + "' '" + uvf + "' '" + idi + "' > '" + out + "' 2>&1";
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(out);
  *text = slurp(out);
  std::map<std::string, std::string> m;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    size_t sp = line.find(' ');
    // "UVF_BASELINE 0" becomes the key UVF_BASELINE with the value 0. Only the first space splits,
    // so the value of UVF keeps its class, group count and table names together. Lines without a
    // space are dropped.
    if (sp != std::string::npos) m[line.substr(0, sp)] = line.substr(sp + 1);
  }
  return m;
}

// A missing result must not read as a perfect match: strtod would turn an empty string into 0, so
// it becomes 1e300, which fails both the equality with 0 and the time limit.
double num(const std::string& s) { return s.empty() ? 1e300 : std::strtod(s.c_str(), nullptr); }

}  // namespace

TEST(ExportChain, ImportedFileGoesOutAsUvFitsAndIdiUnchanged) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  if (!haveFitsverify()) GTEST_SKIP() << "fitsverify is not installed (/usr/bin/fitsverify)";
  // {fixture, groups, tables of the UV-FITS output}: one source goes out in single-source form without SU.
  struct Case {
    const char* fixture;
    int groups;
    const char* tables;
  } cases[] = {{"uvfits_aips.fits", 48, "AIPS FQ AIPS AN"}, {"uvimport_two.fits", 12, "AIPS FQ AIPS SU AIPS AN AIPS NX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TempDir dir;
    std::string orig = importtest::Fixture(c.fixture), zid = dir.path("in.zid");
    std::string uvf = dir.path("out.uvf"), idi = dir.path("out.idifits");
    importtest::Import imp(orig, zid);
    ASSERT_EQ(imp.opened, 1);
    // On failure the first question the import asked, if there was one, is shown as the likely
    // reason.
    ASSERT_EQ(imp.Run(), 1) << (imp.asked.empty() ? "" : imp.asked[0]);

    AUVXFile in;
    ASSERT_TRUE(in.Open(zid.c_str(), 0));
    CString history[1] = {" END TO END"};
    AUFWriteResult res;
    ASSERT_EQ(AUFWriteUVFits(in, uvf.c_str(), history, 1, 0, AFWorkLink(), &res), 1) << res.error.str();
    EXPECT_EQ(res.written, c.groups);
    CString why;
    ASSERT_EQ(WriteIDIFile(in, idi.c_str(), AFWorkLink(), &why), 1) << why.str();

    for (const std::string& file : {uvf, idi}) {
      Verified v = fitsverify(dir.path("verify.txt"), file);
      EXPECT_EQ(v.errors, 0) << v.text;
      // Warnings are tolerated only if knownWarning accepts them; a new kind of warning fails the
      // test.
      for (const std::string& w : v.warningLines) EXPECT_TRUE(knownWarning(w)) << w;
    }
    std::string text;
    auto m = compare(dir, orig, uvf, idi, &text);
    SCOPED_TRACE(text);
    EXPECT_EQ(m["UVF"], "GroupsHDU " + std::to_string(c.groups) + " " + c.tables);
    EXPECT_EQ(num(m["UVF_UVW"]), 0);
    EXPECT_EQ(m["UVF_BASELINE"], "0");
    // In seconds, the script having multiplied days by 86400. Times get a tolerance because the
    // import may move them, while coordinates, baselines and values must agree exactly.
    EXPECT_LE(num(m["UVF_TIME"]), 5.01);
    EXPECT_EQ(num(m["UVF_VIS"]), 0);
    // rfind with position 0 tests for a prefix, so further tables may follow these three, but
    // their order and the row count are fixed.
    EXPECT_EQ(m["IDI"].rfind("BinTableHDU " + std::to_string(c.groups) + " ARRAY_GEOMETRY SOURCE FREQUENCY", 0), 0u);
    EXPECT_EQ(num(m["IDI_UVW"]), 0);
    EXPECT_EQ(m["IDI_BASELINE"], "0");
    EXPECT_LE(num(m["IDI_TIME"]), 5.01);
    // The script expects FLUX with the imaginary part negated and the weight capped at 1: an
    // imported value with imaginary part 2 and weight 3 must be stored as -2 and 1. The UV-FITS
    // comparison above makes neither change.
    EXPECT_EQ(num(m["IDI_FLUX"]), 0);
  }
}

// The AIPS tables of an imported file go out in the FITS-IDI layout: casacore's FITS-IDI reader takes the
// file, with a row per record, and the first and last rows hold the records' (u, v, w) and values.
TEST(ExportChain, ImportedFileGoesOutAsIdiThatCasacoreReads) {
  for (const char* fixture : {"uvfits_aips.fits", "uvimport_two.fits"}) {
    SCOPED_TRACE(fixture);
    TempDir dir;
    std::string zid = dir.path("in.zid"), idi = dir.path("out.idifits");
    importtest::Import imp(importtest::Fixture(fixture), zid);
    ASSERT_EQ(imp.opened, 1);
    ASSERT_EQ(imp.Run(), 1) << (imp.asked.empty() ? "" : imp.asked[0]);
    // The import's header covers its records (the flagged values it made too).
    const std::string check = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/scripts/check_zid.py' '" + zid + "'";
    EXPECT_EQ(std::system((check + " > '" + dir.path("check.txt") + "' 2>&1").c_str()), 0)
        << slurp(dir.path("check.txt"));
    {
      // The block ends the life of this AUVXFile before Records reads the same ZID further down.
      AUVXFile in;
      ASSERT_TRUE(in.Open(zid.c_str(), 0));
      CString why;
      ASSERT_EQ(WriteIDIFile(in, idi.c_str(), AFWorkLink(), &why), 1) << why.str();
    }
    // Optional here: without fitsverify the test still goes on to casacore, which is its real
    // subject.
    if (haveFitsverify()) {
      Verified v = fitsverify(dir.path("verify.txt"), idi);
      EXPECT_EQ(v.errors, 0) << v.text;
    }
    MSView ms = readThroughCasacore("idi", idi, dir.dir());
    // The skip returns from the whole test, so the remaining fixture is not tried either.
    if (!ms.skip.empty()) GTEST_SKIP() << ms.skip;
    // A negative row count marks a failed read, and the log then tells why.
    ASSERT_GE(ms.rows, 0) << ms.log;
    SCOPED_TRACE(ms.log);
    importtest::Records z(zid);
    ASSERT_TRUE(z.ok);
    ASSERT_EQ(ms.rows, (int)z.groups.size());
    // The speed of light in metres per second. The records hold (u, v, w) in seconds and casacore
    // gives metres, so 2e-6 becomes about 599.58.
    const double c = 299792458.0;
    for (int last = 0; last < 2; ++last) {
      SCOPED_TRACE(last ? "last row" : "row 0");
      const AUVXGroup& g = last ? z.groups.back() : z.groups.front();
      const AUVXVisibility& v = last ? z.values.back() : z.values.front();
      const double* uvw = last ? ms.lastUvw : ms.uvw;
      const double want[3] = {g.U * c, g.V * c, g.W * c};
      // One part in a million plus a millimetre; the fixed part matters for coordinates near zero,
      // where the relative one vanishes.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(uvw[k], want[k], 1e-6 * std::fabs(want[k]) + 1e-3) << k;
      const std::vector<double>& data = last ? ms.lastData : ms.data;
      // Real and imaginary parts alternate, two numbers for each value. The size must hold before
      // the loop below may index the data.
      ASSERT_EQ(data.size(), 2u * v.count());
      for (int k = 0; k < v.count(); ++k) {
        EXPECT_FLOAT_EQ(data[2 * k], v.lpArray()[k].re) << k;
        // Compared without a change of sign, unlike the raw FLUX column in the test above.
        EXPECT_FLOAT_EQ(data[2 * k + 1], v.lpArray()[k].im) << k;
      }
    }
  }
}

}  // namespace export_export_chain_test

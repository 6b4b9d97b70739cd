// Model values and thermal noise of simulated files checked by numpy from the setup, the components and the
// records' (u, v) alone: the transforms, the channel frequencies and the noise statistics written out again.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <interaction/dialogs/AComponents.h>

#include "fill/AMModelRun.h"
#include "fill/AMNoiseRun.h"
#include "model/AMSIMap.h"
#include "skysim_fill_util.h"

namespace fill_numpy_check_test {

using namespace skysimtest;

namespace {

// argv: meta file, records file. The meta file: ref IFs channels stokes, then per IF offset and width, then one
// line per component: type flux size ratio inclination distance angle; a line "noise sd" for a noise file.
const char kCheck[] = R"PY(
import sys, math
import numpy as np
meta = open(sys.argv[1]).read().split('\n')
ref, nif, nch, nst = meta[0].split(); ref = float(ref); nif, nch, nst = int(nif), int(nch), int(nst)
off = [float(x) for x in meta[1].split()]; wid = [float(x) for x in meta[2].split()]
raw = np.fromfile(sys.argv[2], dtype='<f8')
per = 5 + 2 * nif * nch * nst
rec = raw.reshape(-1, per)
uv = rec[:, 1:3]; ants = rec[:, 3:5].astype(int)
vals = rec[:, 5:].reshape(-1, nif, nch, nst, 2)
vis = vals[..., 0] + 1j * vals[..., 1]
freq = np.array([[ref + off[i] + c * wid[i] for c in range(nch)] for i in range(nif)])
U = uv[:, 0, None, None] * freq[None]; V = uv[:, 1, None, None] * freq[None]
arcsec = math.pi / 180 / 3600
tau = np.arange(512) * 2 * math.pi / 512
def j1(x):
    return np.cos(tau[None, :] - x.reshape(-1)[:, None] * np.sin(tau[None, :])).mean(axis=1).reshape(x.shape)
if meta[3].startswith('noise'):
    sd = float(meta[3].split()[1])
    quiet = (ants[:, 0] == 3) | (ants[:, 1] == 3)
    n = vis[~quiet] - 1.0
    print('quiet', np.abs(vis[quiet] - 1.0).max())
    print('rms', math.sqrt(np.mean(np.abs(n) ** 2)) / (sd * math.sqrt(2)))
    print('sdre', n.real.std() / sd, 'sdim', n.imag.std() / sd)
    print('corr', abs(np.corrcoef(n.real.ravel(), n.imag.ravel())[0, 1]))
    x = np.sort(np.concatenate([n.real.ravel(), n.imag.ravel()]) / sd)
    F = np.array([0.5 * math.erfc(-v / math.sqrt(2)) for v in x])
    k = np.arange(1, x.size + 1)
    print('ks', max((k / x.size - F).max(), (F - (k - 1) / x.size).max()) * math.sqrt(x.size))
    print('avg', math.sqrt(np.mean(np.abs(n.mean(axis=2)) ** 2)) / (sd * math.sqrt(2) / math.sqrt(nch)))
    sys.exit(0)
M = np.zeros(U.shape, dtype=complex); total = 0
for line in meta[3:]:
    if not line.strip(): continue
    t, flux, size, q, inc, dist, pa = [float(x) for x in line.split()]
    total += abs(flux)
    d, pa, inc, th = dist * arcsec, math.radians(pa), math.radians(inc), size * arcsec
    shift = np.exp(2j * math.pi * d * (U * math.sin(pa) + V * math.cos(pa)))
    rmaj = U * math.sin(inc) + V * math.cos(inc); rmin = U * math.cos(inc) - V * math.sin(inc)
    x = math.pi * th * np.sqrt(rmaj ** 2 + (q * rmin) ** 2)
    if t == 1: g = np.ones(U.shape)
    elif t == 2: g = np.exp(-x ** 2 / (4 * math.log(2)))
    elif t == 3: g = np.where(x == 0, 1.0, 2 * j1(x) / np.where(x == 0, 1.0, x))
    M += flux * g * shift
want = np.broadcast_to(M[..., None], vis.shape)
print('records', rec.shape[0], 'maxrho', np.hypot(U, V).max())
print('rel', np.abs(vis - want).max() / total)
)PY";

// The records as doubles: t, u, v, ant1, ant2, then re and im of every value.
void DumpRecords(const CString& zid, const std::string& path) {
  std::ofstream raw(path, std::ios::binary);
  for (const ZIDRecord& r : ReadRecords(zid)) {
    // The five leading doubles and the order of the values are a contract with the script, which
    // takes 5 + 2 x 2 x 16 x 2 = 133 doubles per record and reshapes them as IF, channel, product.
    // A change here needs the same change there.
    const double head[5] = {r.g.time, r.g.U, r.g.V, (double)r.g.ant1, (double)r.g.ant2};
    raw.write(reinterpret_cast<const char*>(head), sizeof head);
    for (int k = 0; k < r.v.count(); ++k) {
      // Widening to double is exact, so the script sees the very values that the file holds.
      const double x[2] = {r.v.lpArray()[k].re, r.v.lpArray()[k].im};
      raw.write(reinterpret_cast<const char*>(x), sizeof x);
    }
  }
}

// Input makes a file of constant visibilities, a test runs one engine on it, Check passes the
// setup and the records to the script, and Value picks single figures from the printed text. The
// expected values are computed in Python from the written setup, not by the engine under test.
class NumpyCheck : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The probe uses the same absolute interpreter path as Check, so a pass here means the script
    // can import numpy too. A skip in SetUp also keeps the test body from running.
    if (std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "/usr/bin/python3 with numpy is not installed";
    folder = TempPath("numpy") + "/";
    std::filesystem::remove_all(folder.GetString());
    std::filesystem::create_directories(folder.GetString());
  }
  // Three stations, 2 IFs x 16 channels, RR and LL, every value (1, 0).
  CString Input(int epochs, double step, AMObsPar& o) {
    // The scan lasts epochs x step seconds: 40 x 300 = 12000 s for the component test, 3000 x 2 =
    // 6000 s for the noise test.
    o = Observation(folder, {Effelsberg(), Westerbork(), Onsala()}, {{0, epochs * step, 1, 0}}, step);
    // The products already in the observation must go first, or the two added here would join them
    // and the record size would no longer fit the script.
    o.products.Free();
    o.products.Add(-1);
    o.products.Add(-2);
    o.freq.channels = 16;
    o.freq.SetIFCount(2);
    // The second IF starts 64 MHz above the reference frequency, so the two IFs sample different
    // spacings in wavelengths.
    o.freq(0, 1).start = 64e6;
    AMWorkLink link;
    if (AMCreateUVPane(o, link, nullptr).Working() != 1) return "";
    // The pass reads and writes the same file and sets every value to 1 + 0i without touching the
    // weights. The noise check relies on this when it subtracts 1 to get the noise alone.
    AMRunRecordPass(o.zidPath, o.zidPath, link, [](const AUVXGroup&, AUVXVisibility& v) {
      for (int k = 0; k < v.count(); ++k) v.lpArray()[k].re = 1, v.lpArray()[k].im = 0;
    });
    return o.zidPath;
  }
  // The script's output for the meta lines and the file's records.
  std::string Check(const AMObsPar& o, const std::string& lines, const CString& zid) {
    const std::string meta = TempPath("numpy/meta.txt").str(), raw = TempPath("numpy/records.raw").str(),
                      script = TempPath("numpy/check.py").str(), out = TempPath("numpy/out.txt").str();
    {
      std::ofstream m(meta);
      // Seventeen digits bring a double back unchanged from text, so the script works with the
      // same frequencies.
      m.precision(17);
      // The counts 2, 16 and 2 are written as constants and must agree with what Input sets up.
      m << o.freq.refFreq << " 2 16 2\n"
        << o.freq.offset(0, 0) << " " << o.freq.offset(0, 1) << "\n"
        << o.freq.width(0, 0) << " " << o.freq.width(0, 1) << "\n"
        << lines;
    }
    DumpRecords(zid, raw);
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it is run.
    std::ofstream(script) << kCheck;
    // The quotes keep a path with spaces in one piece. Error output joins the same file, so a
    // Python traceback appears in the failure text.
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + meta + "' '" + raw + "' > '" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(rc, 0) << text;
    std::printf("%s", text.c_str());  // the figures, for the record
    return text;
  }
  static double Value(const std::string& text, const std::string& key) {
    // In "sdre 1.002 sdim 0.998" the key sdim gives 0.998. A missing key gives -1, which would
    // pass a test for an upper limit alone, so such figures are also tested for being at least 0.
    const size_t at = text.find(key + " ");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size() + 1);
  }
  CString folder;
};

}  // namespace

TEST_F(NumpyCheck, ComponentValuesAreTheirTransformsAtEveryChannelFrequency) {
  AMObsPar o;
  const CString in = Input(40, 300, o);
  ASSERT_FALSE(in.IsEmpty());
  struct Comp {
    // The fields stand in the order in which the script unpacks a line. The script tells the
    // shapes apart by the numbers 1, 2 and 3, so the type constants must keep those values.
    int type;
    double flux, size, ratio, inclination, distance, angle;
  } comps[] = {{ACompItem::kPoint, 1.5, 0, 1, 0, 0.05, 30},
               {ACompItem::kGaussian, 2, 0.05, 0.4, 35, 0.02, 200},
               {ACompItem::kDisk, 0.7, 0.08, 1, 0, 0.03, 120}};
  AComponents list;
  std::string lines;
  char line[256];
  for (const Comp& c : comps) {
    ACompItem item;
    item.type = c.type;
    item.flux = c.flux;
    item.largeAxis = c.size;
    item.axisRatio = c.ratio;
    item.inclination = c.inclination;
    item.distance = c.distance;
    item.angle = c.angle;
    list.Add(item);
    // Again 17 digits, so that the script and the engine start from equal parameters. Seven such
    // fields fit well within the 256 characters.
    std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g %.17g %.17g %.17g\n", c.type, c.flux, c.size, c.ratio,
                  c.inclination, c.distance, c.angle);
    lines += line;
  }
  AMUVXItem uvx;
  uvx.zidIn = in;
  uvx.zidOut = folder + "model.zid";
  uvx.addType = 1;
  // The script computes each channel at its own frequency, so the fast mode, which uses one
  // frequency for a whole IF, would not agree with it.
  uvx.fast = 0;
  AMWorkLink link;
  ASSERT_EQ(AMModelRun(&list, &uvx, AMModelRun::kComponents).Run(link), 1);
  const std::string text = Check(o, lines, uvx.zidOut);
  EXPECT_GT(Value(text, "records"), 60) << text;
  // At 2e6 wavelengths the Gaussian of 0.05 arcseconds has dropped to about 0.43 along its long
  // axis, so an error in size or orientation would show.
  EXPECT_GT(Value(text, "maxrho"), 2e6) << text;  // the shapes are resolved
  EXPECT_GE(Value(text, "rel"), 0) << text;
  // The script divides the largest difference by the sum of the fluxes, 1.5 + 2 + 0.7 = 4.2, so
  // the limit is 4.2e-6 in flux units.
  EXPECT_LT(Value(text, "rel"), 1e-6) << text;
}

TEST_F(NumpyCheck, NoiseOfAOneJanskyFileFollowsTheRadiometerEquation) {
  AMObsPar o;
  // The many short epochs are there for the statistics. Up to 3000 records of 64 values on the one
  // noisy baseline bring the scatter of the measured deviations to roughly 0.2 %, well inside the
  // 1 % limits below.
  const CString in = Input(3000, 2, o);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscSfd rows;
  {
    AUVXFile z;
    ASSERT_TRUE(z.Open(in, 0));
    rows.Update(z);
  }
  ASSERT_EQ(rows.count(), 3);
  // The third station gets SEFD 0, so the product of the two SEFDs vanishes on both of its
  // baselines. The script treats station number 3 as quiet and takes the noise from baseline 1-2.
  for (int r = 0; r < 3; ++r) rows(r).sefd(0) = rows(r).sefd(1) = r == 2 ? 0 : 1000;
  rows.scanDuration = 100;
  rows.bandwidth = 1e6;
  AMWorkLink link;
  const CString out = folder + "noise.zid";
  ASSERT_EQ(AMNoiseRun(rows, 2027).Run(in, out, link), 1);
  // Each part of a channel's noise: sqrt(1000 x 1000 / (2 x 100 s x 1 MHz / 16)).
  const double sd = std::sqrt(1e6 / (2 * 100 * 1e6 / 16));
  const std::string text = Check(o, "noise " + std::to_string(sd) + "\n", out);
  // The figure is the largest departure from 1 on the quiet baselines, and zero means that not one
  // value moved.
  EXPECT_EQ(Value(text, "quiet"), 0) << text;  // no noise with SEFD 0 at one end
  // The script divides by sd x sqrt(2), because the real and the imaginary part each carry the
  // deviation sd.
  EXPECT_NEAR(Value(text, "rms"), 1, 0.01) << text;
  EXPECT_NEAR(Value(text, "sdre"), 1, 0.01) << text;
  EXPECT_NEAR(Value(text, "sdim"), 1, 0.01) << text;
  EXPECT_LT(Value(text, "corr"), 0.01) << text;
  // Keeps a missing figure, read as -1, from passing the line above.
  EXPECT_GE(Value(text, "corr"), 0) << text;
  EXPECT_LT(Value(text, "ks"), 1.63) << text;  // Kolmogorov-Smirnov at 1 %
  // 0.283 x sqrt(2) / sqrt(16) = 0.1, the same as 1000 / sqrt(100 s x 1 MHz). Noise shared between
  // channels would not average down like this.
  EXPECT_NEAR(Value(text, "avg"), 1, 0.01) << text;  // the channel average has sqrt(SEFD1 SEFD2 / (DT DF))
}

}  // namespace fill_numpy_check_test

// The four pages in order: an observation of six stations on three continents over six hours, a point and a Gaussian put in by
// the modeling page, errors of zero in place, and SEFDs of 100 Jy into the "_snt" file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <complex>
#include <memory>

#include <clean/AClean.h>
#include <export/AUFWrite.h>
#include <imaging/ABMakeParameters.h>
#include <imaging/AMakeWork.h>
#include <maps/AMapFile.h>

#include <platgui/modal.h>
#include <zid/AUVXFqTbl.h>

#include "skysim_pages_util.h"

namespace pages_chain_test {
using namespace skysimtest;

namespace {
// Runs the four pages as one chain, in which each page takes the file the page before it has
// written. The first creates the records, the second fills in the model, the third rewrites them
// with zero errors, and the fourth writes a noisy copy beside them. Chain compares the records
// after each step with the model. The other two tests call Chain first and carry its noisy file
// on, one through imaging and CLEAN, the other through a UVFITS export read by astropy.
class PageChain : public ZidPageTest {
protected:
  void Chain();
};
}  // namespace

TEST_F(PageChain, SixStationsAPointAndAGaussianWithoutErrorsAndWithRadiometerNoise) { Chain(); }

void PageChain::Chain() {
  // 1. VLBI configuration: 6 h at 5 GHz, 4 IFs of 8 channels, one product.
  AMPage1& p1 = Page1();
  p1.NewObs();
  AMObsPar& o = frame->obs;
  for (const AMTlscItem& t :
       {Effelsberg(), Westerbork(), Onsala(), Ground("Noto", "NT", 4934562.8, -1321201.5, 3806484.7),
        Ground("Green Bank", "GB", 882589.6, 4924872.3, 3943729.3), Ground("Shanghai", "SH", -2831687.4, -4675733.4, 3275327.7)})
    o.tlscs.Add(t);
  // Six stations form 15 baselines, and 21600 / 120 gives 180 steps, so the 1000 records demanded
  // after the modeling are a floor and not the exact count.
  o.times.Add(AMTimeItem{0, 21600, 1, 0});
  o.times.step = 120;
  o.freq.refFreq = 5e9;
  o.freq.channels = 8;
  o.freq.SetIFCount(4);
  o.zidPath = TempPath("chain.zid");
  SetText(::GetDlgItem(p1.m_hWnd, IDC_RA), "12:00:00");
  SetText(::GetDlgItem(p1.m_hWnd, IDC_DEC), "45:00:00");
  // Must be queued before Create, which writes the file only if this dialog ends with IDOK.
  OnNextDialog(IDD_UV_PLANE, [&](HWND d) { plat::EndModalLoop(d, IDOK); });
  ASSERT_EQ(p1.Create(), 1);
  const CString zid = o.zidPath;

  // 2. Source modeling: 1 Jy at the centre and 0.5 Jy of FWHM 2 mas 5 mas east, overwriting.
  AMPage2& p2 = frame->pagesWnd.page2;
  ASSERT_EQ(p2.TakeInput(zid), 1);
  p2.useExt = 0;
  p2.table.Insert();
  p2.table.Insert();
  // Only the second component is set. The first stays as Insert leaves it, and the checks for 1 Jy
  // at the centre rest on those values.
  ACompItem& g = frame->comps(1);
  g.type = ACompItem::kGaussian;
  g.flux = 0.5;
  // Lengths are in arc seconds: 0.002 is 2 mas and the distance of 0.005 is 5 mas.
  g.largeAxis = 0.002;
  g.angle = 90;
  g.distance = 0.005;
  frame->uvx.addType = 1;
  frame->uvx.fast = 0;
  frame->uvx.useMFS = 0;
  ASSERT_EQ(p2.Apply(), 1);
  const auto model = ReadRecords(zid);
  ASSERT_GT(model.size(), 1000u);
  AUVXFqTbl fq;
  {
    // The file object lives only in this block, so it is gone before the next page rewrites the
    // same file.
    AUVXFile f;
    ASSERT_TRUE(f.Open(zid, 0));
    fq.Init(f);
  }
  double worst = 0;
  for (auto r : model)
    for (int n = 0; n < 4; ++n)
      for (int c = 0; c < 8; ++c) {
        // U and V are in seconds; times the channel's frequency they become wavelengths. For
        // example, 0.02 s at 5 GHz is 1e8 wavelengths. Each channel therefore needs its own model
        // value.
        const double f = fq.GetFreq(c, n, 0);
        const std::complex<double> M = frame->comps.VfromUV((double)r.g.U * f, (double)r.g.V * f);
        worst = std::max(worst, std::abs(std::complex<double>(r.v(c, n, 0).re, r.v(c, n, 0).im) - M));
      }
  EXPECT_LT(worst, 1e-5);

  // 3. Errors, all zero, written into the input.
  AMPage3& p3 = frame->pagesWnd.page3;
  ASSERT_EQ(p3.TakeInput(zid), 1);
  // The input is also the output here, so the model has to be compared from the copy read before
  // this step.
  EXPECT_EQ(p3.zidOut, zid);
  EXPECT_EQ(p3.errors.count(), 6);
  ASSERT_EQ(p3.Apply(), 1);
  const auto errors = ReadRecords(zid);
  // The records are paired by index below, which needs equal counts.
  ASSERT_EQ(errors.size(), model.size());
  worst = 0;
  for (size_t i = 0; i < model.size(); ++i) {
    auto a = model[i], b = errors[i];
    // The flat index runs over all channels, IFs and products of the record.
    for (int k = 0; k < a.v.count(); ++k)
      worst = std::max(worst, (double)std::abs(std::complex<float>(a.v.lpArray()[k].re - b.v.lpArray()[k].re,
                                                                   a.v.lpArray()[k].im - b.v.lpArray()[k].im)));
  }
  EXPECT_LT(worst, 1e-5);

  // 4. Sensitivity: SEFDs 100 Jy; the scan and the band from the file.
  AMPage4& p4 = frame->pagesWnd.page4;
  ASSERT_EQ(p4.TakeInput(zid), 1);
  // The noisy data go to a file of their own, and the noise-free input stays as it is.
  EXPECT_EQ(p4.zidOut, TempPath("chain_snt.zid"));
  // The scan duration is the observation's step of 120 s.
  EXPECT_DOUBLE_EQ(p4.sefds.scanDuration, 120);
  for (int r = 0; r < p4.sefds.count(); ++r)
    for (int n = 0; n < 4; ++n) p4.sefds(r).sefd(n) = 100;
  ASSERT_EQ(p4.Apply(), 1);
  const auto noisy = ReadRecords(p4.zidOut);
  ASSERT_EQ(noisy.size(), model.size());
  double sum = 0;
  long count = 0;
  for (size_t i = 0; i < model.size(); ++i) {
    auto a = model[i], b = noisy[i];
    for (int k = 0; k < a.v.count(); ++k, ++count) {
      // Both files hold the same model, so the difference is the noise alone.
      const double dr = b.v.lpArray()[k].re - a.v.lpArray()[k].re, di = b.v.lpArray()[k].im - a.v.lpArray()[k].im;
      sum += dr * dr + di * di;
    }
  }
  // The radiometer equation per channel: E|n|^2 = SEFD1 SEFD2 / (DT x DF / channels).
  const double expected = 100.0 * 100.0 / (p4.sefds.scanDuration * p4.sefds.bandwidth / 8);
  // Over 1000 records of 32 values, the mean of independent noise scatters by less than one
  // percent, well inside the 5 percent allowed.
  EXPECT_NEAR(sum / (double)count / expected, 1.0, 0.05) << "records " << noisy.size();
}

TEST_F(PageChain, TheNoisyFileImagedAndCleanedShowsTheModel) {
  Chain();
  const CString snt = TempPath("chain_snt.zid");
  AUVXFile file;
  ASSERT_TRUE(file.Open(snt, 0));
  ABMakeParameters p;
  ASSERT_TRUE(p.Setup(file, 1));
  p.SetZIDFile(&file);
  // The noise estimate below holds for equal weights only, so the default is checked first.
  ASSERT_EQ(p.weighting.type, (int)AWeightPar::kNatural);
  AMakeWork work;
  work.SetParameters(&p, 1, AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)), nullptr, nullptr, nullptr);
  work.beamMapName = TempPath("bm.amap");
  work.dirtyMapName = TempPath("dm.amap");
  work.workFolder = TempFolder();
  ASSERT_EQ(work.Run(nullptr, nullptr, nullptr), 1);
  AMapFile dm, bm;
  ASSERT_TRUE(dm.Open(TempPath("dm.amap"), 0) && bm.Open(TempPath("bm.amap"), 0));
  // The matrices are owned here from now on and freed at the end of the test.
  std::unique_ptr<AMatrix<float>> dirty(dm.GetMatrix()), beam(bm.GetMatrix());
  ASSERT_TRUE(dirty && beam);
  const int ny = (int)dirty->rows(), nx = (int)dirty->columns();
  const double pix = p.PixelSizeX();

  // CLEAN subtracts from this copy; the dirty map itself is still needed for the search of its
  // peak.
  AMatrix<float> residual = *dirty, comps((unsigned)ny, (unsigned)nx);
  comps.Zero();
  // The noise of the dirty map: natural weights, one real part per visibility.
  long N = 0;
  for (auto r : ReadRecords(snt)) N += r.v.count();
  const double visVar = 100.0 * 100.0 / (120.0 * frame->pagesWnd.page4.sefds.bandwidth / 8);
  // visVar covers the real and the imaginary part, so one part has half of it, and the mean of N
  // such parts has visVar / (2 N).
  const double sigma = std::sqrt(visVar / (2.0 * (double)N));
  // The record holds plain pointers, so residual, beam and comps must outlive the run.
  ACleanEngineRec rec;
  rec.residual = &residual;
  rec.dirtyBeam = beam.get();
  rec.components = &comps;
  rec.gain = 0.1;
  // Cleaning stops at twice the noise, deep enough for the residual's rms to come down to about
  // sigma, as checked at the end.
  rec.threshold = 2 * sigma;
  rec.maxIterations = 200000;
  AClean clean;
  clean.SetParameters(rec);
  clean.Start();
  ASSERT_EQ(clean.Run(nullptr), 1);
  const double east = 0.005 / pix;  // the imager puts the east towards higher columns
  // The components on the centre's side of the midpoint and those on the Gaussian's side, within 4 mas.
  auto fluxNear = [&](double row, double col, int) {
    // The sources are 5 mas apart and the circles of 4 mas overlap. The midpoint splits the
    // overlap, so no component is counted for both.
    const double mid = nx / 2 + east / 2, reach = 0.004 / pix;
    double s = 0;
    for (int r = 0; r < ny; ++r)
      for (int c = 0; c < nx; ++c)
        if (std::hypot(r - row, c - col) <= reach && ((col < mid) == (c < mid))) s += comps((unsigned)r, (unsigned)c);
    return s;
  };
  int pr = 0, pc = 0;
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c)
      if ((*dirty)((unsigned)r, (unsigned)c) > (*dirty)((unsigned)pr, (unsigned)pc)) pr = r, pc = c;
  // The restored map near the centre: the components spread by a round beam as wide as the dirty beam's main
  // lobe along the row through its centre.
  int br = 0, bc = 0;
  // The beam's centre is searched for rather than assumed, and it serves as the zero point of the
  // cut below.
  for (int r = 0; r < (int)beam->rows(); ++r)
    for (int c = 0; c < (int)beam->columns(); ++c)
      if ((*beam)((unsigned)r, (unsigned)c) > (*beam)((unsigned)br, (unsigned)bc)) br = r, bc = c;
  auto b = [&](int j) { return (double)(*beam)((unsigned)br, (unsigned)(bc + j)) / (*beam)((unsigned)br, (unsigned)bc); };
  int j = 1;
  while (bc + j + 1 < (int)beam->columns() && b(j) > 0.5) ++j;
  // The loop stops at the first j at or below half height, and the crossing is interpolated
  // between j - 1 and j. With b(3) = 0.6 and b(4) = 0.4 the half width is 3.5 and the FWHM 7
  // pixels.
  const double fwhm = 2 * (j - 1 + (b(j - 1) - 0.5) / (b(j - 1) - b(j)));
  double restoredPeak = -1;
  int rr = 0, rc = 0;
  // A window of 7 x 7 pixels suffices for the central peak, and it keeps the cost down, since each
  // pixel sums over the whole component map.
  for (int r = ny / 2 - 3; r <= ny / 2 + 3; ++r)
    for (int c = nx / 2 - 3; c <= nx / 2 + 3; ++c) {
      // Starts from the residual and adds each component as a Gaussian of height 1, which falls to
      // one half at fwhm / 2. A point of 1 Jy thus restores to a peak near 1.
      double v = residual((unsigned)r, (unsigned)c);
      for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j)
          if (const float f = comps((unsigned)i, (unsigned)j); f != 0)
            v += f * std::exp(-4 * std::log(2.0) * ((i - r) * (i - r) + (j - c) * (j - c)) / (fwhm * fwhm));
      if (v > restoredPeak) restoredPeak = v, rr = r, rc = c;
    }
  double rms = 0;
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) rms += (double)residual((unsigned)r, (unsigned)c) * residual((unsigned)r, (unsigned)c);
  rms = std::sqrt(rms / (double)(nx * ny));
  EXPECT_LE(std::abs(pr - ny / 2), 1);
  EXPECT_LE(std::abs(pc - nx / 2), 1);
  EXPECT_LE(std::abs(rr - ny / 2), 1);
  EXPECT_LE(std::abs(rc - nx / 2), 1);
  EXPECT_NEAR(restoredPeak, 1.0, 0.05);
  EXPECT_NEAR(fluxNear(ny / 2, nx / 2, 1), 1.0, 0.05);
  EXPECT_NEAR(fluxNear(ny / 2, nx / 2 + east, 2), 0.5, 0.025);
  // The ratio is near 1 only if both sources are removed down to the noise; flux left behind would
  // raise it.
  EXPECT_NEAR(rms / sigma, 1.0, 0.2);
}

namespace {
// Records of the FITS file against the ZID's (u, v) in seconds and values, in record order.
const char* kCompare = R"(
import sys
import numpy as np
from astropy.io import fits
d = fits.open(sys.argv[1])[0].data
n, k = int(sys.argv[3]), int(sys.argv[4])
raw = np.fromfile(sys.argv[2], dtype=np.float64).reshape(n, 2 + k)
uv = raw[:, :2]
vals = raw[:, 2:].reshape(n, k // 2, 2)
def par(prefix):
    return np.asarray(d.par([p for p in d.parnames if p.startswith(prefix)][0]), 'f8')
got_uv = np.stack([par('UU'), par('VV')], 1)
data = np.asarray(d.data, 'f8').reshape(len(d), -1, 3)[:, :, :2]
print(len(d), np.abs(got_uv - uv).max() / np.abs(uv).max(), np.abs(data - vals).max())
)";
}  // namespace

TEST_F(PageChain, TheNoisyFileExportedToUVFitsReadsBackInAstropy) {
  // Asked before the chain runs, so a machine without astropy skips the test without the long
  // work.
  if (std::system("/usr/bin/python3 -c 'import astropy' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  Chain();
  const CString snt = TempPath("chain_snt.zid");
  const auto recs = ReadRecords(snt);
  ASSERT_FALSE(recs.empty());
  // Doubles per record for the values, real and imaginary: 4 IFs x 8 channels x 1 product make 32
  // values and k = 64. With u and v in front, the script reads rows of 66.
  const int k = 2 * recs[0].v.count();
  {
    // The block closes the stream, so the whole file is on disk before the script reads it.
    std::ofstream raw(TempPath("zid.raw").GetString(), std::ios::binary);
    for (auto r : recs) {
      // Widened to double because the script reads the raw file as float64 throughout.
      const double uv[2] = {(double)r.g.U, (double)r.g.V};
      raw.write(reinterpret_cast<const char*>(uv), sizeof uv);
      for (int i = 0; i < r.v.count(); ++i) {
        const double x[2] = {r.v.lpArray()[i].re, r.v.lpArray()[i].im};
        raw.write(reinterpret_cast<const char*>(x), sizeof x);
      }
    }
  }
  AUVXFile z;
  ASSERT_EQ(z.Open(snt, 0), 1);
  const CString fitsPath = TempPath("chain.uvf");
  AFWorkLink fl;
  AUFWriteResult res;
  ASSERT_EQ(AUFWriteUVFits(z, fitsPath, nullptr, 0, 1, fl, &res), 1) << res.error.GetString();
  EXPECT_EQ(res.written, (int)recs.size());
  const std::string script = TempPath("compare.py").str(), out = TempPath("compare.txt").str();
  // The temporary stream is closed at the end of this statement, before the script is started.
  std::ofstream(script) << kCompare;
  // The quotes keep paths with spaces whole, and the error output goes into the same file, so a
  // Python failure appears in the assertion's message.
  const std::string cmd = "/usr/bin/python3 '" + script + "' '" + fitsPath.str() + "' '" + TempPath("zid.raw").str() +
                          "' " + std::to_string(recs.size()) + " " + std::to_string(k) + " > '" + out + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(rc, 0) << text;
  int n = 0;
  // Both start above their limits, so a value that was not read could not pass.
  double uvRel = 1, valDiff = 1;
  // The script prints the record count, the largest (u, v) difference relative to the largest
  // coordinate, and the largest absolute difference of the values.
  ASSERT_EQ(std::sscanf(text.c_str(), "%d %lf %lf", &n, &uvRel, &valDiff), 3) << text;
  EXPECT_EQ(n, (int)recs.size());
  EXPECT_LT(uvRel, 1e-6) << text;
  EXPECT_LT(valDiff, 1e-6) << text;
}

}  // namespace pages_chain_test

// Spectra of a multiband run's restored maps: flux and index of two points in boxes, the residual's noise,
// the band of "^freqrange.txt", two points only, an area without flux, and the maps that must be present.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <platcore/files.h>

#include "engine/MultibandRun.h"
#include "mfs_test_util.h"
#include "areaflux_test_util.h"
#include "views/AreaStatistics.h"

namespace run_areaflux_test {

using namespace mfstest;

TEST(RunSpectra, BoxesOnTwoPointsGiveTheirFluxAndIndex) {
  zidsim::TempDir dir;
  Inputs in;
  for (int first : {0, 2}) {
    const std::string path = dir.folder() + (first ? "high.zid" : "low.zid");
    ASSERT_EQ(zidsim::writeZID(path, twoIFs(first, twoPoints(), 11u + (unsigned)first)), 1);
    in.Add(path);
  }
  ABMakeParameters p = params();
  MultibandRun run;
  run.folder = dir.folder().c_str();
  run.order = 2;
  run.refFreqMHz = kRef * 1e-6;
  run.lowestFreq = kLowest;
  run.highestFreq = kHighest;
  run.clean.iterations = 600;
  ASSERT_EQ(run.RunAll(p, in.paths, in.tables, in.selections, in.mixes, in.sources, nullptr), 1)
      << (const char*)run.Error();

  RunSpectra s;
  s.folder = run.folder;
  s.prefix = run.prefix;
  s.lo = 1e9, s.hi = 2e9;  // the run's band replaces these
  ASSERT_EQ(s.Load(), 1) << (const char*)s.message;
  EXPECT_EQ(s.lo, kLowest);
  EXPECT_EQ(s.hi, kHighest);
  EXPECT_NEAR(s.header.freq, kRef, 1);

  const unsigned centre = kMapSize / 2, east = centre + 12;
  ATrackerArrayInAxis areas;
  spectest::addBox(areas, s.range, kMapSize, kMapSize, centre, centre, 5);
  spectest::addBox(areas, s.range, kMapSize, kMapSize, centre, east, 5);
  ASSERT_EQ(s.Compute(&areas, 8), 1) << (const char*)s.message;
  EXPECT_NEAR(s.flux[0], 1.0, 0.03);
  EXPECT_NEAR(s.alpha[0], -0.7, 0.05);
  EXPECT_NEAR(s.flux[1], 0.5, 0.015);
  EXPECT_NEAR(s.alpha[1], 0.5, 0.05);
  EXPECT_EQ(s.emptyAreas, 0);

  // sigma is half the rms of the residual of term 0, the same at every point.
  AMapHeader h;
  TMinMax r;
  AMatrix<float> res;
  ASSERT_EQ(ReadMultibandMap(run.Name("^residual0.exm"), h, r, res), 1);
  double sum = 0, sq = 0;
  for (unsigned y = 0; y < res.rows(); ++y)
    for (unsigned x = 0; x < res.columns(); ++x) sum += res(y, x), sq += (double)res(y, x) * res(y, x);
  const double n = (double)res.size();
  EXPECT_GT(s.sigma, 0);
  EXPECT_NEAR(s.sigma, 0.5 * std::sqrt(sq / n - sum * sum / n / n), 1e-9);
  ASSERT_EQ(s.freqs.size(), 8u);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 8; ++j) {
      EXPECT_EQ(s.error(i, j), s.sigma);
      EXPECT_NEAR(s.model(i, j), s.flux[i] * std::pow(s.freqs[j] / s.header.freq, s.alpha[i]), 1e-12);
    }

  // Two points: lo and hi only. Without areas, one row for the whole map.
  ASSERT_EQ(s.Compute(nullptr, 2), 1);
  EXPECT_EQ(s.freqs, (std::vector<double>{kLowest, kHighest}));
  EXPECT_EQ(s.model.rows(), 1u);
  EXPECT_NEAR(s.flux[0], 1.5, 0.05);

  // A box on empty (zero) sky beyond the map gives no index, a NaN model row and a message.
  ATrackerArrayInAxis outside;
  TMinMax far = s.range;
  far.x = TMnMx(s.range.x.max * 3, s.range.x.max * 4);
  spectest::addBox(outside, far, kMapSize, kMapSize, centre, centre, 3);
  ASSERT_EQ(s.Compute(&outside, 4), 1);
  EXPECT_EQ(s.emptyAreas, 1);
  EXPECT_TRUE(std::isnan(s.alpha[0]));
  EXPECT_TRUE(std::isnan(s.model(0, 0)));
  EXPECT_FALSE(s.message.IsEmpty());

  // Each term map must be there while the index map is.
  for (const char* missing : {"^cln1.exm", "^cln0.exm", "^sindex.exm"}) {
    plat::removeFile(run.Name(missing));
    RunSpectra t;
    t.folder = run.folder;
    t.prefix = run.prefix;
    EXPECT_EQ(t.Load(), 0) << missing;
    const CString path = run.Name(missing);
    EXPECT_EQ(t.message, "Spectral index file not found (" + path + ")");
  }
}

}  // namespace run_areaflux_test

// Area statistics of map lists and the power-law fit: fluxes and index of a Gaussian source at five
// frequencies, the frequency order, the whole map without areas, empty areas, the common range and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <fstream>
#include <sstream>
#include <vector>

#include "areaflux_test_util.h"
#include "views/AreaStatistics.h"
#include "zid_sim.h"

namespace area_statistics_test {

using namespace spectest;

namespace {

TMinMax unitRange() {
  TMinMax r;
  r.x = TMnMx(-kSize / 2, kSize / 2 - 1);
  r.y = TMnMx(-kSize / 2, kSize / 2 - 1);
  return r;
}

}  // namespace

// Five maps listed out of frequency order, S(f) = 2 Jy (f / 1 GHz)^-0.7, beams shrinking with frequency; one box
// on the source and one on empty sky.
TEST(AreaStatistics, FluxesAndIndexOfAGaussianSource) {
  zidsim::TempDir dir;
  const std::vector<double> ghz = {5.0, 1.0, 8.4, 1.5, 2.3};
  std::vector<CString> paths;
  for (size_t i = 0; i < ghz.size(); ++i) {
    const std::string p = dir.folder() + "m" + std::to_string(i) + ".exm";
    ASSERT_EQ(writeGaussMap(p, ghz[i] * 1e9, 2.0 * std::pow(ghz[i], -0.7), 10 / std::sqrt(ghz[i])), 1);
    paths.push_back(p.c_str());
  }
  ATrackerArrayInAxis areas;
  addBox(areas, unitRange(), kSize, kSize, kSize / 2, kSize / 2, 20);
  addBox(areas, unitRange(), kSize, kSize, 4, 4, 2);  // empty sky
  AreaStatistics s;
  ASSERT_EQ(s.Compute(paths, &areas), 1);
  ASSERT_EQ(s.Areas(), 2);
  ASSERT_EQ(s.Maps(), 5);
  EXPECT_EQ(s.order, (std::vector<int>{1, 3, 4, 0, 2}));
  for (int j = 0; j < 5; ++j) {
    const double f = s.freq[j] * 1e-9;
    EXPECT_NEAR(s.sum(0, j) / s.beam[j] / (2.0 * std::pow(f, -0.7)), 1.0, 0.01) << f;
    EXPECT_NEAR(s.beam[j], std::numbers::pi * 100 / f / (4 * std::log(2.0)), 1e-9);
    EXPECT_GT(s.mean(0, j), 0);
    EXPECT_LT(s.mean(0, j), s.sum(0, j));
    EXPECT_GT(s.rms(0, j), 0);
    EXPECT_EQ(s.sum(1, j), 0);
    EXPECT_EQ(s.rms(1, j), 0);
  }
  const PowerLawFit fit = FitAreaRow(s, 0);
  EXPECT_EQ(fit.status, 0);
  EXPECT_NEAR(fit.alpha, -0.7, 0.01);
  EXPECT_NEAR(fit.A, 2.0, 0.02);
  EXPECT_NEAR(fit.model[4], 2.0 * std::pow(8.4, -0.7), 0.02);
  // The empty area fits ln 0 = -100 at every point: a flat line of zero flux, no crash.
  const PowerLawFit empty = FitAreaRow(s, 1);
  EXPECT_NEAR(empty.alpha, 0, 1e-9);
  EXPECT_LT(empty.A, 1e-40);

  const CString trace = (dir.folder() + "mfs_trace.txt").c_str();
  ASSERT_EQ(WriteSpectraTrace(trace, s, {fit}), 1);
  std::ifstream in((const char*)trace, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  EXPECT_EQ(t.rfind("0 1 ", 0), 0u);
  const size_t at = t.find("\r\nalpha = ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::stod(t.substr(at + 10)), fit.alpha, 1e-5);
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 11);
}

// Equal frequencies keep their list order; without areas the whole map is one row; a map that cannot be read
// stops with its name.
TEST(AreaStatistics, EqualFrequenciesWholeMapAndUnreadableMaps) {
  zidsim::TempDir dir;
  std::vector<CString> paths;
  const double flux[] = {3.0, 1.0, 2.0};
  const double ghz[] = {2.0, 2.0, 1.0};
  for (int i = 0; i < 3; ++i) {
    const std::string p = dir.folder() + "e" + std::to_string(i) + ".exm";
    ASSERT_EQ(writeGaussMap(p, ghz[i] * 1e9, flux[i], 5), 1);
    paths.push_back(p.c_str());
  }
  AreaStatistics s;
  ASSERT_EQ(s.Compute(paths, nullptr), 1);
  ASSERT_EQ(s.Areas(), 1);
  EXPECT_EQ(s.order, (std::vector<int>{2, 0, 1}));
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(s.sum(0, j) / s.beam[j], flux[s.order[j]], 1e-3);

  paths.push_back((dir.folder() + "missing.exm").c_str());
  EXPECT_EQ(s.Compute(paths, nullptr), 0);
  EXPECT_EQ(s.error, "Can`t read file: " + paths.back());
}

TEST(AreaStatistics, CommonRangeIsTheIntersection) {
  zidsim::TempDir dir;
  const std::string a = dir.folder() + "a.exm", b = dir.folder() + "b.exm";
  ASSERT_EQ(writeGaussMap(a, 1e9, 1, 5), 1);
  ASSERT_EQ(writeGaussMap(b, 2e9, 4, 5), 1);
  const TMinMax r = CommonMapRange({a.c_str(), b.c_str(), (dir.folder() + "none.exm").c_str()});
  EXPECT_EQ(r.x.min, -kSize / 2);
  EXPECT_EQ(r.x.max, kSize / 2 - 1);
  EXPECT_NEAR(r.z.max, 1, 1e-6);  // the smaller of the two peaks
}

TEST(AreaStatistics, BeamAreaGuardsDegenerateMaps) {
  ABeamPar b;
  b.bmaj = b.bmin = 2;
  TMinMax r = unitRange();
  EXPECT_NEAR(BeamAreaPixels(b, r, kSize, kSize), std::numbers::pi * 4 / (4 * std::log(2.0)), 1e-12);
  EXPECT_EQ(BeamAreaPixels(b, r, 1, kSize), 0);
  r.x = TMnMx(0, 0);
  EXPECT_EQ(BeamAreaPixels(b, r, kSize, kSize), 0);
}

}  // namespace area_statistics_test

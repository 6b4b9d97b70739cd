#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "foundation/ABitArray.h"
#include "model/AMapComps.h"
#include "model/AMapCompsGrid.h"

namespace map_comps_grid_test {

namespace {

constexpr double kRadPerArcsec = 4.84813681109536e-6;

struct Case {
  int components;
  unsigned rows, cols;
  double pixelX, pixelY;  // arcseconds; negative runs the axis from its maximum down
  AMapCompsGrid::Kernel kernel;
};

// n components of fluxes in [-0.2, 1] Jy in a box off the map's centre.
AMatrix<float> mapOf(const Case& c, unsigned seed) {
  AMatrix<float> m(c.rows, c.cols);
  m.Zero();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<unsigned> row(c.rows / 8, c.rows * 5 / 8), col(c.cols / 4, c.cols - 1);
  std::uniform_real_distribution<float> flux(-0.2f, 1.f);
  for (int placed = 0; placed < c.components;) {
    float& p = m(row(rng), col(rng));
    if (p != 0.f) continue;
    p = flux(rng);
    if (p != 0.f) ++placed;
  }
  return m;
}

TMinMax rangeOf(const Case& c) {
  TMinMax r;
  r.x = TMnMx(-0.5 * c.pixelX * (c.cols - 1), 0.5 * c.pixelX * (c.cols - 1));
  r.y = TMnMx(-0.3 * c.pixelY * (c.rows - 1), 0.7 * c.pixelY * (c.rows - 1));
  r.z = TMnMx(0, 1);
  return r;
}

class Degridding : public ::testing::TestWithParam<Case> {};

// Over (u, v) out to one and a half times the map's own UV extent, the degridded model stays
// within 1e-4 of the map's absolute flux of the direct sum.
TEST_P(Degridding, FollowsTheDirectSum) {
  const Case c = GetParam();
  AMatrix<float> m = mapOf(c, 11);
  TMinMax range = rangeOf(c);
  AMapComps comps;
  ASSERT_EQ(comps.SetMap(&m, &range), c.components);
  AMapCompsGrid grid;
  ASSERT_EQ(grid.SetMap(m, range, nullptr, c.kernel), 1);
  double absFlux = 0;
  for (int k = 0; k < comps.count(); ++k) absFlux += std::fabs(comps(k).flux);
  const double U = 1 / (2 * std::fabs(c.pixelX) * kRadPerArcsec), V = 1 / (2 * c.pixelY * kRadPerArcsec);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> d(-1.5, 1.5);
  double worst = 0;
  for (int i = 0; i < 400; ++i) {
    const double u = i == 0 ? 0 : d(rng) * U, v = i == 0 ? 0 : d(rng) * V;
    worst = std::max(worst, (double)std::abs(grid.GetVis(u, v) - comps.GetVis(u, v)));
  }
  EXPECT_LT(worst, 1e-4 * absFlux) << "worst " << worst / absFlux << " of the flux";
}

const Case kCases[] = {
    {300, 64, 64, 1e-3, 1e-3, {}},
    {2000, 128, 96, 5e-4, 8e-4, {}},
    {20000, 256, 256, 2e-4, 2e-4, {}},
    {4000, 200, 300, -1e-3, 1e-3, {2.5, 8, 2}},
    {1000, 64, 128, 1e-3, 2e-3, {3.5, 7, 3}},
};

INSTANTIATE_TEST_SUITE_P(Maps, Degridding, ::testing::ValuesIn(kCases));

// The grid takes what the direct sum takes: pixels inside the mask, finite and non-zero.
TEST(MapCompsGrid, TakesTheComponentsOfTheDirectSum) {
  Case c{600, 64, 64, 1e-3, 1e-3, {}};
  AMatrix<float> m = mapOf(c, 5);
  m(40, 40) = NAN;
  m(41, 40) = INFINITY;
  ABitMatrix mask(64, 64);
  for (int r = 0; r < 64; ++r)
    for (int col = 0; col < 64; ++col) mask(r, col, (r + col) % 3 != 0);
  TMinMax range = rangeOf(c);
  AMapComps comps;
  comps.SetMap(&m, &range, &mask);
  AMapCompsGrid grid;
  ASSERT_EQ(grid.SetMap(m, range, &mask), 1);
  double absFlux = 0;
  for (int k = 0; k < comps.count(); ++k) absFlux += std::fabs(comps(k).flux);
  for (double u : {0.0, 3e7, -8e7})
    for (double v : {0.0, 5e7}) EXPECT_LT(std::abs(grid.GetVis(u, v) - comps.GetVis(u, v)), 1e-4 * absFlux);
}

TEST(MapCompsGrid, LeavesMapsItCannotPlaceToTheDirectSum) {
  AMapCompsGrid grid;
  TMinMax range = rangeOf({0, 1, 8, 1e-3, 1e-3, {}});
  AMatrix<float> row(1, 8), empty(8, 8);
  row.Zero();
  row(0, 3) = 1;
  empty.Zero();
  EXPECT_EQ(grid.SetMap(row, range), 0);
  EXPECT_EQ(grid.SetMap(empty, range), 0);
  EXPECT_EQ(grid.Ready(), 0);
  EXPECT_EQ(grid.GetVis(1e6, 0), std::complex<float>(0, 0));
}

}  // namespace

}  // namespace map_comps_grid_test

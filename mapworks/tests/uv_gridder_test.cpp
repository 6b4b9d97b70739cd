/*
 * Grids the same scattered points cell by cell and in bands on one and eight threads, and requires
 * the resulting matrices to agree to the last bit. The kernel is set up first, then each gridder
 * with the visibility matrix it fills; points go into batches that are sorted before gridding, and
 * Finish delivers the beam and, on request, the sums. A second test feeds one overflowing point
 * and counts the cells it spoils.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <tbb/task_arena.h>

#include "imaging/ABMakeParameters.h"
#include "imaging/AGridKernel.h"
#include "imaging/AUVGridder.h"

namespace uv_gridder_test {

namespace {

typedef std::complex<float> cfloat;

// A 128 x 128 map with cells of 1000 x 1000 wavelengths and the given kernel.
ABMakeParameters paramsOf(int type, double width) {
  ABMakeParameters p;
  p.mapNX = p.mapNY = 128;
  p.uMax = p.vMax = 1;
  // The plane runs from -64000 to 64000, so a cell is 2 * 64000 / 128 = 1000 wavelengths.
  p.ovrX = p.ovrY = 64000;
  p.kernel.type = type;
  p.kernel.widthU = p.kernel.widthV = width;
  return p;
}

// Points spread over the whole plane, some right at the edges of the grid and at u = 0.
std::vector<AUVGridder::Batch> scatter(const AUVGridder& g, const ABMakeParameters& p, int batches) {
  std::mt19937 gen(17);
  // Going to 1.02 puts some points up to 1280 wavelengths outside the plane, and lets a few
  // weights below fall slightly under zero.
  std::uniform_real_distribution<double> d(-1.02, 1.02);
  const double U = p.uMax * p.ovrX, V = p.vMax * p.ovrY;
  std::vector<AUVGridder::Batch> out((size_t)batches);
  for (auto& b : out) {
    for (int i = 0; i < 700; ++i) {
      double u = d(gen) * U, v = d(gen) * V;
      if (i % 50 == 0) u = 0;
      g.AddPoint(b, u, v, cfloat((float)d(gen), (float)d(gen)), (float)(1 + d(gen)));
    }
    g.Sort(b);
  }
  return out;
}

class Gridder : public ::testing::TestWithParam<int> {};

// Bands on any number of threads give the cell-at-a-time path's grids, bit for bit.
TEST_P(Gridder, BandsOnAnyThreadsGiveThePlainGrids) {
  const int type = GetParam();
  ABMakeParameters p = paramsOf(type, 2.5);
  AGridKernel k;
  ASSERT_EQ(k.Init(p, p.CellU(), p.CellV()), 1);
  AMatrix<cfloat> visPlain, beamPlain, vis1, beam1, vis8, beam8;
  AMatrix<float> sumsPlain, sums8;
  AUVGridder plain, one, eight;
  const double U = p.uMax * p.ovrX, V = p.vMax * p.ovrY;
  // The last argument matches the use of Finish below: 1 where a matrix for the sums is passed, 0
  // where it is nullptr.
  ASSERT_EQ(plain.Init(k, visPlain, 128, 64, U, V, 1), 1);
  ASSERT_EQ(one.Init(k, vis1, 128, 64, U, V, 0), 1);
  ASSERT_EQ(eight.Init(k, vis8, 128, 64, U, V, 1), 1);
  // With a single band the comparison would say nothing about splitting the work.
  EXPECT_GT(eight.Bands(), 1);
  // One set of batches serves all three gridders, which share kernel, size and extent.
  std::vector<AUVGridder::Batch> batches = scatter(plain, p, 5);
  plain.GridPlain(batches, batches.size());
  tbb::task_arena(1).execute([&] { one.Grid(batches, batches.size()); });
  tbb::task_arena(8).execute([&] { eight.Grid(batches, batches.size()); });
  ASSERT_EQ(plain.Finish(beamPlain, &sumsPlain), 1);
  ASSERT_EQ(one.Finish(beam1, nullptr), 1);
  ASSERT_EQ(eight.Finish(beam8, &sums8), 1);
  auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.lpMatrix(), b.lpMatrix(), a.size() * sizeof(*a.lpMatrix())) == 0;
  };
  EXPECT_TRUE(same(visPlain, vis1));
  EXPECT_TRUE(same(visPlain, vis8));
  EXPECT_TRUE(same(beamPlain, beam1));
  EXPECT_TRUE(same(beamPlain, beam8));
  EXPECT_TRUE(same(sumsPlain, sums8));
  // Grids that were all zero would also compare equal, so the beam must hold some weight.
  double total = 0;
  for (uint64_t i = 0; i < beamPlain.size(); ++i) total += beamPlain.lpMatrix()[i].real();
  EXPECT_GT(total, 0);
}

std::string kernelName(const ::testing::TestParamInfo<int>& i) {
  // Kernel types count from 1, so entry 0 is a filler.
  static const char* names[] = {"", "PillBox", "Gaussian", "Lorentz", "Hat"};
  return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Kernels, Gridder, ::testing::Values(1, 2, 3, 4), kernelName);

// A weight or value that overflows spoils its own cells only, not the padding beside them.
TEST(Gridder, OverflowStaysInTheCellsOfItsKernel) {
  ABMakeParameters p = paramsOf(1, 1);
  AGridKernel k;
  ASSERT_EQ(k.Init(p, p.CellU(), p.CellV()), 1);
  AMatrix<cfloat> vis, beam;
  AUVGridder g;
  ASSERT_EQ(g.Init(k, vis, 128, 64, p.uMax * p.ovrX, p.vMax * p.ovrY, 0), 1);
  std::vector<AUVGridder::Batch> b(1);
  // Each number still fits a float, whose limit is about 3.4e38, but value times weight does not.
  g.AddPoint(b[0], 10.2 * p.CellU(), 3.1 * p.CellV(), cfloat(3e38f, 2e38f), 3e38f);
  g.Sort(b[0]);
  g.Grid(b, 1);
  ASSERT_EQ(g.Finish(beam, nullptr), 1);
  int spoilt = 0;
  for (uint64_t i = 0; i < vis.size(); ++i) spoilt += !std::isfinite(vis.lpMatrix()[i].real()) || !std::isfinite(vis.lpMatrix()[i].imag());
  EXPECT_EQ(spoilt, 1);
  // Row 64 is v = 0 and column 0 is u = 0, so v = 3.1 cells and u = 10.2 cells land in (67, 10).
  EXPECT_FALSE(std::isfinite(vis(64 + 3, 10).real()));
}

}  // namespace

}  // namespace uv_gridder_test

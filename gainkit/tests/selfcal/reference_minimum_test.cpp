// The gain solver on random cells (sizes, pairs without data, constant and varying gains, noise) against dense
// least-squares solves: every cell ends at a minimum (a solve started near the end finds nothing lower and the
// same gains), and, where the cell has one clear minimum, at the lowest one that solves from several starts find.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "selfcal_cells.h"

namespace selfcal_reference_minimum_test {

namespace {

using namespace selfcalcells;

struct Case {
  const char* what;
  CellShape shape;
  int cells;    // random cells of the kind, seeds 1..cells, or the seeds below
  bool lowest;  // every cell ends at the lowest minimum found
  std::vector<int> seeds = {};
};

CellShape shape(int antennas, int nT, int nF, int quad, double gaps, bool constant, double noise) {
  CellShape s;
  s.antennas = antennas;
  s.nT = nT;
  s.nF = nF;
  s.quad = quad;
  s.gaps = gaps;
  s.constant = constant;
  s.noise = noise;
  return s;
}

}  // namespace

// Cells of five or six antennas over three times and two channels have minima of nearly equal misfit that differ
// by a phase common to all antennas in one channel (a phase common to all antennas at a point does not change the
// misfit); a descent from gains of 1 alone, as a dense least-squares solve from there, often ends in one that is
// not the lowest (the seeds listed did, in a tenth of the pairs missing, and the 12-antenna one too). With
// constant gains the lowest is often the one whose gains turn over between the two channels, which the truth
// does not reach either; that row is held to a minimum, the others to the lowest.
TEST(GenSelfCal, EndsAtTheLeastSquaresMinimum) {
  const Case cases[] = {
      {"5 antennas", shape(5, 3, 2, 0, 0.1, false, 0.05), 12, true},
      {"5 antennas, local minima from 1", shape(5, 3, 2, 0, 0.1, false, 0.05), 0, true, {14, 16, 20, 25, 26, 28, 53, 60}},
      {"12 antennas", shape(12, 3, 2, 0, 0.1, false, 0.05), 6, true},
      {"12 antennas, local minimum from 1", shape(12, 3, 2, 0, 0.1, false, 0.05), 0, true, {39}},
      {"25 antennas", shape(25, 3, 2, 0, 0.1, false, 0.05), 2, true},
      {"5 antennas, constant gains", shape(5, 3, 2, 0, 0.1, true, 0.05), 8, false},
      {"12 antennas, 3 x 4 points", shape(12, 3, 4, 0, 0.1, false, 0.05), 3, true},
      {"8 antennas, no noise", shape(8, 3, 2, 0, 0.1, false, 0.0), 4, true},
      {"8 antennas, strong noise", shape(8, 3, 2, 0, 0.1, false, 0.4), 4, false},
      {"10 antennas, a third missing", shape(10, 3, 2, 0, 0.33, false, 0.05), 4, true},
      {"10 antennas, one time point", shape(10, 1, 4, 0, 0.1, false, 0.05), 4, true},
      {"8 antennas, second order", shape(8, 4, 3, 1, 0.1, false, 0.05), 2, true},
  };
  for (const Case& c : cases) {
    double worstMisfit = 0, worstGain = 0;
    int worstIterations = 0, lowest = 0;
    std::vector<int> seeds = c.seeds;
    if (seeds.empty())
      for (int seed = 1; seed <= c.cells; ++seed) seeds.push_back(seed);
    for (const int seed : seeds) {
      CellShape s = c.shape;
      s.seed = (unsigned)seed;
      RandomCell cell(s);
      const int iterations = cell.Solve(100);
      const double F = cell.CalcFunc();
      const std::vector<cd> gains = SolverGains(cell);
      const std::string at = std::string(c.what) + ", seed " + std::to_string(seed);
      // Without noise the minimum is 0 up to round-off, and the gains say whether it was reached.
      auto slack = [](double m) { return 1e-6 * m + 1e-20; };
      // A minimum: a solve from near the end (every part moved by 1e-3) comes back to it.
      const Minimum near = LeastSquares(cell, SolverCoefficients(cell, 1e-3, (unsigned)seed));
      EXPECT_LE(F, near.misfit + slack(near.misfit)) << at << ": " << F << " above the minimum " << near.misfit
                                                      << " after " << iterations << " iterations";
      EXPECT_LT(LargestDifference(gains, near.gains), 1e-6) << at;
      // The small cells' minima lie close in misfit: more starts for their reference, as the benchmark has.
      // The solver's further starts may find a minimum that none of the reference's starts reaches: then that is
      // the lowest known.
      Minimum ref = ReferenceMinimum(cell, s.antennas <= 12 ? 3 : 1);
      if (near.misfit < ref.misfit) ref = near;
      const double d = LargestDifference(gains, ref.gains);
      const bool reached = F <= ref.misfit + slack(ref.misfit) && d < 1e-6;
      lowest += reached;
      if (c.lowest) {
        EXPECT_TRUE(reached) << at << ": " << F << " against " << ref.misfit << ", gains by " << d;
      }
      worstMisfit = std::max(worstMisfit, (F - near.misfit) / (near.misfit + 1e-20));
      worstGain = std::max(worstGain, LargestDifference(gains, near.gains));
      worstIterations = std::max(worstIterations, iterations);
    }
    std::printf("%-30s %2d cells, %2d at the lowest minimum; above their minimum by %.1e at most, gains by %.1e, "
                "%d iterations\n",
                c.what, (int)seeds.size(), lowest, worstMisfit, worstGain, worstIterations);
  }
}

}  // namespace selfcal_reference_minimum_test

// The gain solver on random cells (sizes, pairs without data, constant and varying gains, noise) against dense
// least-squares solves: every cell ends at a minimum (a solve started near the end finds nothing lower and the
// same gains), and, where the cell has one clear minimum, at the lowest one that solves from several starts find.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "selfcal_cells.h"

namespace selfcal_reference_minimum_test {

namespace {

using namespace selfcalcells;

struct Case {
  const char* what;
  CellSpec spec;
  int cells;    // random cells of the kind, seeds 1..cells
  bool lowest;  // every cell ends at the lowest minimum found
};

CellSpec spec(int antennas, int nT, int nF, int quad, double gaps, bool constant, double noise) {
  CellSpec s;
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
// misfit); a descent from gains of 1, as a dense least-squares solve from there, ends in one of them. With
// constant gains the lowest is often the one whose gains turn over between the two channels, which the truth
// does not reach either. Those rows are held to a minimum; the rows with more antennas to the lowest.
TEST(GenSelfCal, EndsAtTheLeastSquaresMinimum) {
  const Case cases[] = {
      {"5 antennas", spec(5, 3, 2, 0, 0.1, false, 0.05), 12, false},
      {"12 antennas", spec(12, 3, 2, 0, 0.1, false, 0.05), 6, true},
      {"25 antennas", spec(25, 3, 2, 0, 0.1, false, 0.05), 2, true},
      {"5 antennas, constant gains", spec(5, 3, 2, 0, 0.1, true, 0.05), 8, false},
      {"12 antennas, 3 x 4 points", spec(12, 3, 4, 0, 0.1, false, 0.05), 3, true},
      {"8 antennas, no noise", spec(8, 3, 2, 0, 0.1, false, 0.0), 4, true},
      {"8 antennas, strong noise", spec(8, 3, 2, 0, 0.1, false, 0.4), 4, false},
      {"10 antennas, a third missing", spec(10, 3, 2, 0, 0.33, false, 0.05), 4, true},
      {"10 antennas, one time point", spec(10, 1, 4, 0, 0.1, false, 0.05), 4, true},
      {"8 antennas, second order", spec(8, 4, 3, 1, 0.1, false, 0.05), 2, true},
  };
  for (const Case& c : cases) {
    double worstMisfit = 0, worstGain = 0;
    int worstIterations = 0, lowest = 0;
    for (int seed = 1; seed <= c.cells; ++seed) {
      CellSpec s = c.spec;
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
      const Minimum ref = ReferenceMinimum(cell, 1);
      EXPECT_GE(F, ref.misfit - slack(ref.misfit)) << at << ": the reference missed the minimum";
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
                c.what, c.cells, lowest, worstMisfit, worstGain, worstIterations);
  }
}

}  // namespace selfcal_reference_minimum_test

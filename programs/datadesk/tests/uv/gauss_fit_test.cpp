// The random search and its two-Gaussian radius fit: recovery of known widths, repeatable runs, the early
// return, and the model functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "uv/ARandSearch.h"

namespace uv_gauss_fit_test {

namespace {

// The tests here build noiseless two-Gaussian samples, hand them to an ARSearch, run RunGaussFit
// on it and read the result back from its P matrix. Row 0 of P holds the amplitudes and row 1 the
// widths, one column per Gaussian. The search may settle either Gaussian in either column and with
// either sign, so widths are compared as sorted magnitudes. The last test skips the search and
// writes P directly.
struct Data {
  std::vector<double> x, y;
};

// 64 bin centres over 0 ... 15 of a1 exp(-(x/w1)^2) + a2 exp(-(x/w2)^2).
Data TwoGaussians(double a1, double w1, double a2, double w2) {
  Data d;
  for (int i = 0; i < 64; ++i) {
    // Dividing by 63, not 64, puts the last sample exactly on 15 and the first on 0, so y[0]
    // equals a1 + a2.
    double x = 15.0 * i / 63;
    d.x.push_back(x);
    d.y.push_back(a1 * std::exp(-(x / w1) * (x / w1)) + a2 * std::exp(-(x / w2) * (x / w2)));
  }
  return d;
}

std::vector<double> Widths(ARSearch& fit) {
  std::vector<double> w = {std::fabs(fit.P(1, 0)), std::fabs(fit.P(1, 1))};
  std::sort(w.begin(), w.end());
  return w;
}

TEST(GaussFit, RecoversBothWidthsOfTwoGaussians) {
  // The third case lists the wide Gaussian first, so the order of the inputs is covered too.
  struct Case {
    double a1, w1, a2, w2;
  } cases[] = {{1.0, 1.0, 0.5, 5.0}, {2.0, 0.6, 0.4, 3.0}, {0.3, 5.0, 1.2, 1.0}};
  for (const Case& c : cases) {
    Data d = TwoGaussians(c.a1, c.w1, c.a2, c.w2);
    ARSearch fit(d.x.data(), d.y.data(), 64);
    RunGaussFit(&fit);
    std::vector<double> got = Widths(fit), want = {std::min(c.w1, c.w2), std::max(c.w1, c.w2)};
    EXPECT_NEAR(got[0], want[0], 0.05 * want[0]) << c.w1 << ":" << c.w2;
    EXPECT_NEAR(got[1], want[1], 0.05 * want[1]) << c.w1 << ":" << c.w2;
    // Every ninth sample from 0 to 63, both ends included. The tolerance is tied to the peak: 0.02
    // * 1.5 = 0.03 in the first case.
    for (int i = 0; i < 64; i += 9) EXPECT_NEAR(GaussModel(&fit, d.x[i]), d.y[i], 0.02 * d.y[0]);
  }
}

TEST(GaussFit, TwoRunsGiveBitIdenticalParameters) {
  Data d = TwoGaussians(1.0, 1.0, 0.5, 5.0);
  // A fixed ripple instead of random noise, so both runs see the same inexact data.
  for (double& y : d.y) y += 0.01 * std::sin(37 * y);
  double first[4], second[4];
  for (double* out : {first, second}) {
    ARSearch fit(d.x.data(), d.y.data(), 64);
    RunGaussFit(&fit);
    // k = 0, 1, 2, 3 reads (0,0), (0,1), (1,0), (1,1).
    for (int k = 0; k < 4; ++k) out[k] = fit.P(k / 2, k % 2);
  }
  EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
}

TEST(GaussFit, AnErrorTargetAboveTenLeavesTheStartingValues) {
  Data d = TwoGaussians(1.0, 1.0, 0.5, 5.0);
  ARSearch fit(d.x.data(), d.y.data(), 64);
  AMatrix<double> P0 = fit.P, S0 = fit.S;
  // The 11.0 is the target above ten; P0 and S0 go back in unchanged, so a moved P can only come
  // from the run.
  fit.SetParameters(P0, S0, 0.0001, 11.0, 0.5, 0.001);
  RunGaussFit(&fit);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(fit.P(r, c), P0(r, c));
  // The starting values come from the data's extent.
  EXPECT_DOUBLE_EQ(P0(0, 0), d.y[0]);
  // With x up to 15 and y[0] = 1.5, the starts are width 1.875, second amplitude 0.375 and width
  // step 7.5.
  EXPECT_DOUBLE_EQ(P0(1, 0), 15.0 / 8);
  EXPECT_DOUBLE_EQ(P0(0, 1), d.y[0] / 4);
  EXPECT_DOUBLE_EQ(S0(1, 0), 15.0 / 2);
}

TEST(GaussFit, TheModelUsesMagnitudesAndItsSlopeIsTheDerivative) {
  double x[2] = {0, 1}, y[2] = {1, 1};
  ARSearch fit(x, y, 2);
  fit.P(0, 0) = -2;
  fit.P(1, 0) = -1.5;
  fit.P(0, 1) = 0.5;
  fit.P(1, 1) = 4;
  for (double t : {0.0, 0.7, 2.0, 5.0}) {
    const double want = 2 * std::exp(-(t / 1.5) * (t / 1.5)) + 0.5 * std::exp(-(t / 4) * (t / 4));
    EXPECT_NEAR(GaussModel(&fit, t), want, 1e-12);
    const double h = 1e-6;
    // The central difference over 2e-6 has an error far below the 1e-6 allowed.
    EXPECT_NEAR(GaussModelSlope(&fit, t), (GaussModel(&fit, t + h) - GaussModel(&fit, t - h)) / (2 * h), 1e-6);
  }
  // Far out the exponent is floored instead of underflowing to a denormal.
  EXPECT_GT(GaussModel(&fit, 1e6), 0);
}

}  // namespace

}  // namespace uv_gauss_fit_test

/*
 * Fits curves to samples of known functions and compares the coefficients and fitted values with
 * results that can be worked out by hand. The fitters built on AAproximation take x and y arrays
 * with an inclusive index range in Approximate, which returns a status, and GetValue then
 * evaluates what that call stored. Status 0 means solved, 1 too few points, 2 no terms, 3 more
 * terms than points and 4 no solution. AGaussFit works the other way round: points are gathered
 * one by one with Add, Calc solves and returns 1 on success, and GetValue follows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "numerics/AAproximation.h"
#include "numerics/AGaussFit.h"

namespace numerics_approximation_test {

namespace {

const double kPi = 3.14159265358979323846;

// Each abscissa is computed from its index instead of by repeated addition, so rounding does not
// build up along the grid. With n = 0 the result is empty.
std::vector<float> grid(int n, float x0, float step) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = x0 + step * i;
  return x;
}

// f is evaluated at the abscissa already rounded to float, the same value the fit receives, so
// rounding y is the only error added here.
std::vector<float> sampled(const std::vector<float>& x, const std::function<double(double)>& f) {
  std::vector<float> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = (float)f(x[i]);
  return y;
}

struct StatusCase {
  int K;
  int points;
  int status;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatusCase; without it, failures would print the raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << "K=" << c.K << " points=" << c.points; }

class FitStatus : public ::testing::TestWithParam<StatusCase> {};

// Refusals are checked in a fixed order: two terms on one point break both the point minimum and
// the terms limit, and the expected status is 1, not 3. With no points the last index is -1.
TEST_P(FitStatus, RefusesAndLeavesCoefficientsZero) {
  const StatusCase& c = GetParam();
  std::vector<float> x = grid(c.points, 0, 1), y = sampled(x, [](double t) { return 1 + t; });
  // The unary plus turns both lambdas into plain function pointers of one type, which the braced
  // list needs to deduce its element type.
  for (auto make : {+[](int k) -> AAproximation* { return new AAproxPoly(k); },
                    +[](int k) -> AAproximation* { return new AAproxUser(k); }}) {
    std::unique_ptr<AAproximation> a(make(c.K));
    EXPECT_EQ(a->Approximate(x.data(), y.data(), 0, c.points - 1), c.status);
    for (int k = 0; k < c.K; ++k) EXPECT_EQ(a->coefficients[k], 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FitStatus,
                         ::testing::Values(StatusCase{6, 5, 3}, StatusCase{0, 5, 2}, StatusCase{-1, 5, 2},
                                           StatusCase{2, 1, 1}, StatusCase{1, 0, 1}),
                         [](const ::testing::TestParamInfo<StatusCase>& i) {
                           // Test names may hold only letters, digits and underscores, so a
                           // negative K cannot be printed with its sign.
                           return (i.param.K < 0 ? std::string("Kneg") : "K" + std::to_string(i.param.K)) + "_points" +
                                  std::to_string(i.param.points);
                         });

// The fit works in u = scale x + offset, which maps the fitted range onto -1 to 1. For x from 0 to
// 9 that is u = 2x/9 - 1, so x = 4.5 (u + 1) and 2x + 1 = 9u + 10. The coefficients therefore
// belong to u, not to x.
TEST(Approximation, StraightLineByPowerBasis) {
  std::vector<float> x = grid(10, 0, 1), y = sampled(x, [](double t) { return 2 * t + 1; });
  AAproxUser a(2);
  ASSERT_EQ(a.Approximate(x.data(), y.data(), 0, 9), 0);
  EXPECT_NEAR(a.coefficients[0], 10.0, 1e-4);
  EXPECT_NEAR(a.coefficients[1], 9.0, 1e-4);
  EXPECT_FLOAT_EQ(a.scale, 2.0f / 9);
  EXPECT_FLOAT_EQ(a.offset, -1.0f);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(a.GetValue(x[i]), y[i], 1e-4) << i;
}

// A polynomial of degree K - 1 is fitted back exactly by K basis functions, on any sub-range.
TEST(Approximation, ExactPolynomialsFitBack) {
  // Degree 4 needs five terms, so K starts at 5; for 6 and 7 the extra terms have nothing left to
  // describe.
  auto p = [](double t) { return 0.5 - 1.5 * t + 0.25 * t * t - 0.02 * t * t * t + 0.001 * t * t * t * t; };
  std::vector<float> x = grid(40, -3, 0.25f), y = sampled(x, p);
  for (int K = 5; K <= 7; ++K) {
    AAproxPoly cheb(K);
    AAproxUser pw(K);
    for (AAproximation* a : {(AAproximation*)&cheb, (AAproximation*)&pw}) {
      ASSERT_EQ(a->Approximate(x.data(), y.data(), 4, 35), 0) << K;
      for (int i = 4; i <= 35; ++i) EXPECT_NEAR(a->GetValue(x[i]), y[i], 2e-4) << K << " " << i;
    }
  }
  // The Chebyshev coefficients of T2 itself are (0, 0, 1).
  std::vector<float> u = grid(21, -1, 0.1f), t2 = sampled(u, [](double t) { return 2 * t * t - 1; });
  AAproxPoly c(3);
  ASSERT_EQ(c.Approximate(u.data(), t2.data(), 0, 20), 0);
  EXPECT_NEAR(c.coefficients[0], 0, 1e-5);
  EXPECT_NEAR(c.coefficients[1], 0, 1e-5);
  EXPECT_NEAR(c.coefficients[2], 1, 1e-5);
}

// Chebyshev and power bases span the same polynomials: their least-squares fits agree.
TEST(Approximation, ChebyshevAndPowerFitsAgree) {
  // The sine is no polynomial, so both fits leave residuals. What has to match is the best
  // polynomial of degree 4, although the coefficients differ between the bases.
  std::vector<float> x = grid(50, 10, 0.2f), y = sampled(x, [](double t) { return std::sin(t) + 0.1 * t; });
  AAproxPoly cheb(5);
  AAproxUser pw(5);
  ASSERT_EQ(cheb.Approximate(x.data(), y.data(), 0, 49), 0);
  ASSERT_EQ(pw.Approximate(x.data(), y.data(), 0, 49), 0);
  for (int i = 0; i < 50; i += 7) EXPECT_NEAR(cheb.GetValue(x[i]), pw.GetValue(x[i]), 1e-4) << i;
}

TEST(Approximation, OneTermGivesTheMean) {
  std::vector<float> x = grid(4, 0, 1), y = {1, 2, 4, 9};
  AAproxPoly a(1);
  ASSERT_EQ(a.Approximate(x.data(), y.data(), 0, 3), 0);
  EXPECT_NEAR(a.coefficients[0], 4.0, 1e-6);
}

// All abscissas equal: failure status, no coefficients, no NaN; one term still gives the mean.
TEST(Approximation, AllAbscissasEqual) {
  // Zero width leaves nothing to scale onto -1 to 1. Six points are enough for up to five terms,
  // so status 4 cannot be mistaken for 3. A single constant term needs no spread and gives 21 / 6
  // = 3.5.
  std::vector<float> x(6, 2.5f), y = {1, 2, 3, 4, 5, 6};
  for (int K = 2; K <= 5; ++K) {
    AAproxPoly cheb(K);
    AAproxUser pw(K);
    AAproxFourier fo(K);
    for (AAproximation* a : {(AAproximation*)&cheb, (AAproximation*)&pw, (AAproximation*)&fo}) {
      EXPECT_EQ(a->Approximate(x.data(), y.data(), 0, 5), 4) << K;
      for (int k = 0; k < K; ++k) EXPECT_EQ(a->coefficients[k], 0.0f);
      EXPECT_TRUE(std::isfinite(a->GetValue(2.5f)));
      EXPECT_TRUE(std::isfinite(a->GetValue(7.0f)));
    }
  }
  AAproxUser one(1);
  ASSERT_EQ(one.Approximate(x.data(), y.data(), 0, 5), 0);
  EXPECT_NEAR(one.GetValue(2.5f), 3.5, 1e-6);
  AAproxPower pw;
  EXPECT_EQ(pw.Approximate(x.data(), y.data(), 0, 5), 4);
  EXPECT_EQ(pw.A, 0);
  EXPECT_EQ(pw.B, 0);
}

// The hooks: SetPoints sees the point count before the sums, Finish runs only after a solution.
TEST(Approximation, HooksAreCalled) {
  struct Spy : AAproxPoly {
    Spy() : AAproxPoly(3) {}
    void SetPoints(int count) override { points = count; }
    void Finish(float* a, float* b) override {
      ++finished;
      // Both arguments are the object's own coefficient array, so an override that writes through
      // one changes what the other reads.
      EXPECT_EQ(a, coefficients);
      EXPECT_EQ(b, coefficients);
    }
    int points = -1, finished = 0;
  };
  std::vector<float> x = grid(8, 0, 1), y = sampled(x, [](double t) { return t * t; });
  Spy s;
  ASSERT_EQ(s.Approximate(x.data(), y.data(), 2, 7), 0);
  EXPECT_EQ(s.points, 6);
  EXPECT_EQ(s.finished, 1);
  std::vector<float> same(8, 1.0f);
  // Equal abscissas make the solution fail, so the count of Finish calls must stay at 1 from the
  // fit before.
  EXPECT_EQ(s.Approximate(same.data(), y.data(), 0, 7), 4);
  EXPECT_EQ(s.finished, 1);
}

TEST(Approximation, BaseClassesDoNothing) {
  ABAproximation b;
  float x[2] = {0, 1}, y[2] = {1, 1};
  EXPECT_EQ(b.GetValue(1), 0);
  // The base class returns 0, the same value as success, without having fitted anything.
  EXPECT_EQ(b.Approximate(x, y, 0, 1), 0);
}

TEST(Fourier, ReproducesOnePeriodOfCosine) {
  // Eight steps of 1/8 make one period. The point at t = 1 is left out because it would repeat t =
  // 0 and count that phase twice.
  std::vector<float> t = grid(8, 0, 1.0f / 8), y = sampled(t, [](double v) { return std::cos(2 * kPi * v); });
  AAproxFourier f(3);
  ASSERT_EQ(f.Approximate(t.data(), y.data(), 0, 7), 0);
  EXPECT_NEAR(f.mean, 0, 1e-7);
  EXPECT_NEAR(f.basis[1], 1, 1e-6);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(f.GetValue(t[i]), y[i], 1e-6) << i;
}

// A mean plus sine and cosine terms on an arbitrary uniform grid: the series comes back.
TEST(Fourier, MixedSeriesOnShiftedGrid) {
  const int N = 16;
  const float x0 = 3, dx = 0.5f;
  auto f = [&](double x) {
    // The period is N dx = 8, one step more than the distance between first and last sample, and
    // phase is counted from the first sample. basis[k] holds the cosine amplitude of harmonic k
    // and coefficients[k] the sine amplitude with its sign turned, so -0.5 comes back as 0.5.
    double tt = (x - x0) / (N * dx);
    return 2 + 0.75 * std::cos(2 * kPi * tt) - 0.5 * std::sin(2 * kPi * 2 * tt) + 0.25 * std::cos(2 * kPi * 3 * tt);
  };
  std::vector<float> x = grid(N, x0, dx), y = sampled(x, f);
  AAproxFourier a(5);
  ASSERT_EQ(a.Approximate(x.data(), y.data(), 0, N - 1), 0);
  EXPECT_NEAR(a.mean, 2, 1e-6);
  EXPECT_NEAR(a.basis[1], 0.75, 1e-5);
  EXPECT_NEAR(a.coefficients[2], 0.5, 1e-5);  // sine terms carry the inverted sign
  for (int i = 0; i < N; ++i) EXPECT_NEAR(a.GetValue(x[i]), y[i], 1e-5) << i;
}

TEST(Fourier, Refusals) {
  float x[2] = {0, 1}, y[2] = {1, 2};
  AAproxFourier zero(0), f(2);
  EXPECT_EQ(zero.Approximate(x, y, 0, 1), 2);
  EXPECT_EQ(f.Approximate(x, y, 0, 0), 1);
}

TEST(PowerLaw, FitsBack) {
  // The grid starts at 0.5 because the fit takes logarithms and x = 0 has none. The result is A
  // x^B, so at 4 it gives 3 x 16 = 48.
  std::vector<float> x = grid(10, 0.5f, 0.75f), y = sampled(x, [](double t) { return 3 * t * t; });
  AAproxPower p;
  ASSERT_EQ(p.Approximate(x.data(), y.data(), 0, 9), 0);
  EXPECT_NEAR(p.A, 3, 1e-5);
  EXPECT_NEAR(p.B, 2, 1e-6);
  EXPECT_NEAR(p.GetValue(4.0f), 48, 1e-3);
  std::vector<float> inv = sampled(x, [](double t) { return 0.2 / std::sqrt(t); });
  ASSERT_EQ(p.Approximate(x.data(), inv.data(), 0, 9), 0);
  EXPECT_NEAR(p.A, 0.2, 1e-6);
  EXPECT_NEAR(p.B, -0.5, 1e-6);
}

TEST(PowerLaw, UndefinedLogarithmFails) {
  // One negative ordinate is enough to fail the whole fit; the point is not skipped.
  float x[3] = {1, 2, 3}, y[3] = {1, -2, 3};
  AAproxPower p;
  EXPECT_EQ(p.Approximate(x, y, 0, 2), 4);
  EXPECT_EQ(p.Approximate(x, y, 0, 0), 1);
}

TEST(GaussFit, FitsBackAndKeepsTheFloor) {
  AGaussFit g;
  for (int i = -6; i <= 6; ++i) {
    double x = 0.5 * i, y = 2.5 * std::exp(-0.3 * x * x);
    g.Add(&x, &y);
  }
  ASSERT_EQ(g.Calc(), 1);
  EXPECT_NEAR(g.A, 2.5, 1e-9);
  EXPECT_NEAR(g.k, 0.3, 1e-9);
  double x = 1.7;
  EXPECT_NEAR(g.GetValue(&x), 2.5 * std::exp(-0.3 * x * x), 1e-9);
  // The exponent would be about -0.3 x 1e12, far past where exp reaches zero in a double. The
  // result must still be a number and not negative.
  double far = 1e6;
  double v = g.GetValue(&far);
  EXPECT_GE(v, g.A * std::exp(-10000.0));
  EXPECT_FALSE(std::isnan(v));
}

TEST(GaussFit, DegenerateSumsFail) {
  AGaussFit empty;
  EXPECT_EQ(empty.Calc(), 0);
  AGaussFit g;
  // All four abscissas have the same square, 1.69, so nothing tells the amplitude from the decay,
  // even though x takes two values. Calc returns 0 and A and k stay 0.
  for (double x : {-1.3, 1.3, 1.3, -1.3}) {
    double y = 2;
    g.Add(&x, &y);
  }
  EXPECT_EQ(g.Calc(), 0);
  EXPECT_EQ(g.A, 0);
  EXPECT_EQ(g.k, 0);
}

}  // namespace

}  // namespace numerics_approximation_test

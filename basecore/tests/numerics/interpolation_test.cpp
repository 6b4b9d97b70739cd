/*
 * Checks the natural cubic spline, Lagrange weights, the polynomial evaluator and the cubic root
 * solver against worked numbers and mathematical identities. The spline tests read its coefficient
 * arrays directly, where interval j is Y[j] + b t + c t^2 + d t^3 with t measured from X[j].
 * SetSize and Set rebuild an existing object and return 1, or 0 when the points are unusable, and
 * the tests confirm the state left behind in both cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "numerics/AInterpolate.h"
#include "numerics/APolyEval.h"

namespace numerics_interpolation_test {

namespace {

TEST(CubicSpline, WorkedExample) {
  const double X[] = {0, 1, 2}, Y[] = {0, 1, 0};
  ACubicSlineFree s(X, Y, 3);
  // The middle knot gets c = -1.5, so the first interval is 1.5 t - 0.5 t^3, and t = 0.5 gives
  // 0.75 - 0.0625 = 0.6875.
  EXPECT_DOUBLE_EQ(s.GetValue(0.5), 0.6875);
  EXPECT_DOUBLE_EQ(s.GetValue(1.0), 1.0);
  EXPECT_DOUBLE_EQ(s.GetValue(1.5), 0.6875);
  // The call through the base pointer must reach the spline's own GetValue, since a plain
  // AInterpolate returns 0.
  AInterpolate* base = &s;
  EXPECT_DOUBLE_EQ(base->GetValue(0.5), 0.6875);
}

TEST(CubicSpline, FewPoints) {
  const double X[] = {1, 3}, Y[] = {2, 6};
  ACubicSlineFree line(X, Y, 2);
  for (double x : {1.0, 1.5, 2.0, 3.0, 4.0, 0.0}) EXPECT_DOUBLE_EQ(line.GetValue(x), 2 * x) << x;
  ACubicSlineFree point(X, Y, 1);
  for (double x : {-5.0, 1.0, 9.0}) EXPECT_DOUBLE_EQ(point.GetValue(x), 2.0);
  ACubicSlineFree none;
  EXPECT_EQ(none.GetValue(1.0), 0);
  AInterpolate plain;
  EXPECT_EQ(plain.GetValue(1.0), 0);
}

// Uneven knots: the spline passes through every knot, its first and second derivatives are
// continuous, the second derivative vanishes at both ends, and a straight line stays straight.
TEST(CubicSpline, NaturalSplineIdentities) {
  const std::vector<double> X = {-2, -1.2, 0, 0.3, 1.7, 2.0, 3.5, 5};
  std::vector<double> Y;
  for (double x : X) Y.push_back(std::sin(x) + 0.1 * x * x);
  ACubicSlineFree s(X.data(), Y.data(), (int)X.size());
  const int n = (int)X.size();
  for (int i = 0; i < n; ++i) EXPECT_NEAR(s.GetValue(X[i]), Y[i], 1e-12) << i;
  EXPECT_EQ(s.c[0], 0);
  EXPECT_EQ(s.c[n - 1], 0);
  for (int j = 1; j < n - 1; ++j) {
    double h = X[j] - X[j - 1];
    double slopeLeft = s.b[j - 1] + 2 * s.c[j - 1] * h + 3 * s.d[j - 1] * h * h;
    // c holds half the second derivative, so the curvature carried over from the left interval is
    // c + 3 d h without the common factor 2.
    double curvLeft = s.c[j - 1] + 3 * s.d[j - 1] * h;
    EXPECT_NEAR(slopeLeft, s.b[j], 1e-12) << j;
    EXPECT_NEAR(curvLeft, s.c[j], 1e-12) << j;
  }
  double last = X[n - 1] - X[n - 2];
  // The stored c[n - 1] = 0 proves little by itself; the last cubic must also reach zero curvature
  // at its far end.
  EXPECT_NEAR(s.c[n - 2] + 3 * s.d[n - 2] * last, 0, 1e-12);

  std::vector<double> L;
  for (double x : X) L.push_back(0.5 - 3 * x);
  ACubicSlineFree line(X.data(), L.data(), n);
  // The range runs from -3 to 6, past the knots at -2 and 5, so extrapolation has to keep the line
  // straight too.
  for (double x = -3; x <= 6; x += 0.37) EXPECT_NEAR(line.GetValue(x), 0.5 - 3 * x, 1e-12) << x;
}

TEST(CubicSpline, ExtrapolationExtendsTheEndIntervals) {
  const double X[] = {0, 1, 2, 3}, Y[] = {0, 1, 0, 2};
  ACubicSlineFree s(X, Y, 4);
  // Beyond the last knot, t still counts from X[2], the start of the last interval, and so grows
  // to 1.5.
  double t = 3.5 - 2;
  EXPECT_NEAR(s.GetValue(3.5), ((s.d[2] * t + s.c[2]) * t + s.b[2]) * t + Y[2], 1e-15);
  t = -0.5;
  EXPECT_NEAR(s.GetValue(-0.5), ((s.d[0] * t + s.c[0]) * t + s.b[0]) * t + Y[0], 1e-15);
}

TEST(CubicSpline, AbscissasThatDoNotIncreaseGiveAnEmptySpline) {
  const double X[] = {0, 1, 1, 2}, Y[] = {0, 1, 2, 3};
  ACubicSlineFree s(X, Y, 4);
  EXPECT_EQ(s.n, 0);
  EXPECT_EQ(s.GetValue(0.5), 0);
  const double D[] = {0, 2, 1};
  EXPECT_EQ(s.SetSize(D, Y, 3), 0);
  EXPECT_EQ(s.SetSize(X, Y, 0), 0);
  // The first two abscissas, 0 and 1, do increase, so an object left empty by a refusal can be
  // filled again.
  EXPECT_EQ(s.SetSize(X, Y, 2), 1);
  EXPECT_EQ(s.n, 2);
  EXPECT_DOUBLE_EQ(s.GetValue(0.25), 0.25);
}

TEST(CubicSpline, SetSizeRebuildsForNewPoints) {
  const double X[] = {0, 1, 2}, Y[] = {0, 1, 0};
  const double X2[] = {0, 1, 2, 3, 4}, Y2[] = {0, 1, 4, 9, 16};
  // Going from five points to three and back shows that no coefficients of the earlier size leak
  // into the result.
  ACubicSlineFree s(X2, Y2, 5);
  ASSERT_EQ(s.SetSize(X, Y, 3), 1);
  EXPECT_DOUBLE_EQ(s.GetValue(0.5), 0.6875);
  ASSERT_EQ(s.SetSize(X2, Y2, 5), 1);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(s.GetValue(X2[i]), Y2[i], 1e-12);
}

TEST(Lagrange, WeightsAtNodesAndPolynomialExactness) {
  const double X[] = {-1, 0.5, 2, 3.25, 4};
  for (int j = 0; j < 5; ++j) {
    ALagrangeWeights w(X[j], X, 5);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(w.w[k], j == k ? 1.0 : 0.0);
  }
  // Five nodes reproduce a polynomial of degree four exactly. The weights sum to 1 because the
  // constant 1 is such a polynomial.
  auto p = [](double x) { return 1 - 2 * x + 0.5 * x * x * x - 0.1 * x * x * x * x; };
  ALagrangeWeights w(1.3, X, 5);
  double v = 0, sum = 0;
  for (int k = 0; k < 5; ++k) {
    v += w.w[k] * p(X[k]);
    sum += w.w[k];
  }
  EXPECT_NEAR(v, p(1.3), 1e-12);
  EXPECT_NEAR(sum, 1, 1e-12);
  ASSERT_EQ(w.Set(2.7, X, 3), 1);
  EXPECT_EQ(w.n, 3);
}

TEST(Lagrange, RepeatedNodesGiveZeroWeights) {
  const double X[] = {0, 1, 1};
  ALagrangeWeights w(0.5, X, 3);
  // The constructor returns no status, so Set is called again to see the refusal. The equal nodes
  // would put 1 - 1 = 0 in a denominator.
  EXPECT_EQ(w.Set(0.5, X, 3), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(w.w[k], 0);
}

TEST(PolyEval, CountsAndDefault) {
  const double c3[] = {1, 2, 3};
  double x = 2;
  // Coefficients run from the constant upwards: 1 + 2 * 2 + 3 * 4 = 17.
  EXPECT_DOUBLE_EQ(APolyEval(3)(&x, c3), 17);
  const double c4[] = {1, 1, 1, 1, 100};
  // Counts outside 1 to 16 fall back to four coefficients: 1 + 2 + 4 + 8 = 15. Using the fifth
  // would add 1600.
  for (int count : {0, 17, -3}) EXPECT_DOUBLE_EQ(APolyEval(count)(&x, c4), 15) << count;
  EXPECT_EQ(APolyEval()(&x, c4), 0);

  double c[16];
  for (int k = 0; k < 16; ++k) c[k] = 0.5 - 0.1 * k;
  x = -1.3;
  for (int count = 1; count <= 16; ++count) {
    double direct = 0;
    for (int k = 0; k < count; ++k) direct += c[k] * std::pow(x, k);
    EXPECT_NEAR(APolyEval(count)(&x, c), direct, 1e-12) << count;
  }
}

TEST(CubicRoot, WorkedExamples) {
  double r = cubicRoot(-6, 11, -6);
  // The cubic is (x - 1)(x - 2)(x - 3), and the solver may return whichever of the three roots it
  // finds.
  EXPECT_TRUE(std::fabs(r - 1) < 1e-12 || std::fabs(r - 2) < 1e-12 || std::fabs(r - 3) < 1e-12) << r;
  EXPECT_NEAR(cubicRoot(0, 0, -8), 2, 1e-15);
  EXPECT_NEAR(cubicRoot(0, 0, 8), -2, 1e-15);
  double v = -27;
  EXPECT_NEAR(negCubeRoot(&v), -3, 1e-15);
}

// Random cubics with one or three real roots: the root returned satisfies the equation.
TEST(CubicRoot, ResidualOfRandomCubics) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-10, 10);
  for (int i = 0; i < 500; ++i) {
    double a = d(gen), b = d(gen), c = d(gen);
    double x = cubicRoot(a, b, c);
    // Near a root large terms cancel, so the allowed residual follows their size; the 1 keeps it
    // above zero when they are small.
    double scale = 1 + std::fabs(x * x * x) + std::fabs(a * x * x) + std::fabs(b * x) + std::fabs(c);
    EXPECT_NEAR(((x + a) * x + b) * x + c, 0, 1e-10 * scale) << a << " " << b << " " << c;
  }
}

}  // namespace

}  // namespace numerics_interpolation_test

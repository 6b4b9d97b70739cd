#include <gtest/gtest.h>

#include <approx/AAprox.h>

#include <cmath>
#include <vector>

namespace approx_aaprox_test {

namespace {

// Records what the fit tells its hooks, and maps [lo, hi] onto [-1, 1] as a caller with its own scale would.
class Recording : public AAprPoly<double> {
public:
  explicit Recording(int n) : AAprPoly<double>(n) {}
  void Normalize(double* x, double*, int first, int last) override {
    ++normalized;
    double lo = x[first], hi = x[first];
    for (int k = first; k <= last; ++k) lo = std::fmin(lo, x[k]), hi = std::fmax(hi, x[k]);
    m_scale = 2 / (hi - lo);
    m_offset = -2 * lo / (hi - lo) - 1;
  }
  void SetPoints(int n) override { points = n; }
  void Finish(double* a, double* b) override { finished = (a == m_coef && b == m_coef); }
  int normalized = 0, points = 0;
  bool finished = false;
};

}  // namespace

TEST(AAprox, StatusCodesLeaveTheCoefficientsZero) {
  std::vector<double> x{0, 1, 2, 3}, y{5, 6, 7, 8};
  struct Case {
    int n, first, last, status;
  } cases[] = {
      {2, 0, 0, 1},   // one point
      {2, 2, 1, 1},   // none
      {0, 0, 3, 2},   // no coefficients
      {-1, 0, 3, 2},  //
      {5, 0, 3, 3},   // fewer points than coefficients
  };
  for (const Case& c : cases) {
    AAprPoly<double> p(c.n);
    EXPECT_EQ(p.Fit(x.data(), y.data(), c.first, c.last), c.status) << c.n << " " << c.first << " " << c.last;
    EXPECT_EQ(p.Value(1.0), 0.0);
  }
}

TEST(AAprox, StraightLineAndExactInterpolation) {
  // Raw abscissas: the home form evaluates the basis at x itself.
  std::vector<double> x{-3, -1, 0, 2, 5}, y;
  for (double v : x) y.push_back(1.5 - 0.25 * v);
  AAprPoly<double> line(2);
  ASSERT_EQ(line.Fit(x.data(), y.data(), 0, 4), 0);
  EXPECT_NEAR(line.coefficients()[0], 1.5, 1e-14);
  EXPECT_NEAR(line.coefficients()[1], -0.25, 1e-14);
  for (size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(line.Value(x[k]), y[k], 1e-13);

  // 16 coefficients over 16 Chebyshev nodes solve exactly; over 15 points the fit refuses.
  std::vector<double> nx, ny;
  for (int k = 0; k < 16; ++k) {
    nx.push_back(std::cos(M_PI * (k + 0.5) / 16));
    ny.push_back(std::sin(3 * nx.back()) + nx.back() * nx.back());
  }
  AAprPoly<double> p16(16);
  ASSERT_EQ(p16.Fit(nx.data(), ny.data(), 0, 15), 0);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(p16.Value(nx[k]), ny[k], 1e-10);
  EXPECT_EQ(p16.Fit(nx.data(), ny.data(), 1, 15), 3);
}

TEST(AAprox, EqualAbscissasAreSingular) {
  for (double at : {0.0, 0.3, 7.0, -1e3}) {
    std::vector<double> x(6, at), y{1, 2, 3, 4, 5, 6};
    AAprPoly<double> p(2);
    EXPECT_EQ(p.Fit(x.data(), y.data(), 0, 5), 4) << at;
    EXPECT_EQ(p.Value(at), 0.0);
    EXPECT_EQ(p.coefficients()[0], 0.0);
  }
  // One coefficient over equal abscissas is the mean.
  std::vector<double> x(4, 2.0), y{1, 2, 3, 6};
  AAprPoly<double> c(1);
  ASSERT_EQ(c.Fit(x.data(), y.data(), 0, 3), 0);
  EXPECT_DOUBLE_EQ(c.Value(100.0), 3.0);
}

TEST(AAprox, HooksAreCalledThroughTheVirtualSlots) {
  std::vector<double> x, y;
  for (int k = 0; k <= 40; ++k) {
    const double v = 100 + 25 * k;  // 100 ... 1100: badly scaled for raw Chebyshev polynomials
    x.push_back(v);
    y.push_back(2 - 3e-3 * v + 4e-6 * v * v - 1e-9 * v * v * v);
  }
  Recording r(4);
  ASSERT_EQ(r.Fit(x.data(), y.data(), 3, 37), 0);
  EXPECT_EQ(r.normalized, 1);
  EXPECT_EQ(r.points, 35);
  EXPECT_TRUE(r.finished);
  for (int k = 3; k <= 37; ++k) EXPECT_NEAR(r.Value(x[k]), y[k], 1e-9 * std::fabs(y[k]) + 1e-12);
  // The root and the base hold the documented defaults.
  ABAprox<double> root;
  double d = 1;
  EXPECT_EQ(root.Value(d), 0.0);
  EXPECT_EQ(root.Fit(&d, &d, 0, 0), 0);
  AAprox<double> base(3);
  EXPECT_EQ(base.m_scale, 1.0);
  EXPECT_EQ(base.m_offset, 0.0);
}

}  // namespace approx_aaprox_test

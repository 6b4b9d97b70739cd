/*
 * Checks the Gaussian and pill-box beam functions, their sampling into matrices centred on the
 * origin, and the beam widths and angle derived from weighted (u, v) samples. Sampling reaches a
 * function through its virtual extents and GetValue, so a small subclass with known numbers can
 * expose the grid. In the moments part Add gathers weighted sums, Calc turns them into major,
 * minor and angle and returns 1, or 0 when the samples have no two-dimensional spread, and Reset
 * clears the sums for reuse. Results must be read after a successful Calc.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "numerics/A3DBFunc.h"
#include "numerics/AUVBeamMoments.h"

namespace numerics_beam_test {

namespace {

const double kPi = 3.14159265358979323846;
const double kFwhm = 77304.18191629459;

TEST(GaussFunc, HalfMaximumAndExtent) {
  A3DGaussFunc g(2, 2, 0);
  EXPECT_NEAR(g.GetValue(1, 0), 0.5, 1e-15);
  EXPECT_NEAR(g.GetValue(0, -1), 0.5, 1e-15);
  EXPECT_DOUBLE_EQ(g.GetValue(0, 0), 1);
  // The extent is four standard deviations: a full width of 2 at half maximum has sigma 2 /
  // 2.35482 = 0.8493218.
  EXPECT_NEAR(g.ValidXWorld(), 4 * 0.8493218, 1e-6);
  EXPECT_NEAR(g.ValidYWorld(), 4 * 0.8493218, 1e-6);
  // Unbounded, the exponent here would be -4 ln 2 (100 / 2)^2, about -6931, and the result would
  // underflow to 0. The expected value shows the exponent held at -600, which still gives a
  // positive double.
  EXPECT_DOUBLE_EQ(g.GetValue(100, 0), std::exp(-600.0));
  // 1e200 squared overflows to infinity, so this passes through the same bound instead of
  // returning 0 or NaN.
  EXPECT_GT(g.GetValue(1e200, 1e200), 0);
  EXPECT_NEAR(g.GetFValue(0, 0), 1, 0);
  EXPECT_DOUBLE_EQ(g.GetFValue(1e10, 0), std::exp(-600.0));
}

TEST(GaussFunc, RotationSwapsAndRotates) {
  A3DGaussFunc g(3, 1, 0), r(3, 1, kPi / 2);
  EXPECT_NEAR(r.ValidXWorld(), g.ValidYWorld(), 1e-12);
  EXPECT_NEAR(r.ValidYWorld(), g.ValidXWorld(), 1e-12);
  // A rotated Gaussian equals the unrotated one at the point turned back.
  const double a = 0.6;
  A3DGaussFunc t(3, 1, a);
  for (double x : {-2.0, 0.3, 1.1})
    for (double y : {-0.7, 0.0, 0.9}) {
      double xb = std::cos(-a) * x - std::sin(-a) * y, yb = std::sin(-a) * x + std::cos(-a) * y;
      double v = t.GetValue(x, y), w = g.GetValue(xb, yb);
      EXPECT_NEAR(v, w, 1e-12) << x << " " << y;
    }
  // Half maximum at half the FWHM along each axis.
  EXPECT_NEAR(g.GetValue(1.5, 0), 0.5, 1e-15);
  EXPECT_NEAR(g.GetValue(0, 0.5), 0.5, 1e-15);
}

TEST(GaussFunc, ZeroWidthHasNoNaN) {
  A3DGaussFunc line(0, 2, 0);
  EXPECT_EQ(line.GetValue(0, 0), 1);
  EXPECT_NEAR(line.GetValue(0, 1), 0.5, 1e-15);
  // With zero width a step off the axis takes the -600 floor, while x = 0 must count as being on
  // the line and not as 0 / 0.
  EXPECT_DOUBLE_EQ(line.GetValue(0.1, 0), std::exp(-600.0));
  A3DGaussFunc point(0, 0, 0.3);
  EXPECT_FALSE(std::isnan(point.GetValue(0, 0)));
  EXPECT_FALSE(std::isnan(point.GetValue(1, 2)));
}

struct Extent : A3DBFunc {
  double ValidXWorld() override { return 3.4; }
  double ValidYWorld() override { return 1.2; }
  // The value encodes the position it was sampled at: 100 x + y lets a matrix element be read back
  // as its x and y.
  double GetValue(double x, double y) override { return 100 * x + y; }
};

TEST(Sampling, SizesAndCentre) {
  Extent e;
  // The caller owns the returned matrix. Each side has 2 trunc(extent / step + 0.5) + 1 points:
  // 3.4 / 1 gives 3 and so 7 columns.
  std::unique_ptr<AMatrix<float>> two(e.SampleMatrix2W(1, 0.5));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->columns(), 7u);
  EXPECT_EQ(two->rows(), 5u);  // trunc(2.4 + 0.5) = 2
  EXPECT_EQ((*two)(2, 3), 0.0f);
  EXPECT_EQ((*two)(0, 0), -300.0f - 1.0f);
  EXPECT_EQ((*two)(4, 6), 300.0f + 1.0f);
  std::unique_ptr<AMatrix<float>> one(e.SampleMatrixW(1, 0.5));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->columns(), 3u);
  EXPECT_EQ(one->rows(), 3u);  // trunc(2.9) = 2, cleared to 2, plus 1
  EXPECT_EQ((*one)(1, 1), 0.0f);
  // Row 0, column 2 lies one step right of the centre and one step below it in y: x = 1, y = -0.5.
  EXPECT_EQ((*one)(0, 2), 100.0f - 0.5f);
}

TEST(Sampling, GaussianPeakAndRefusals) {
  A3DGaussFunc g(2, 1, 0.3);
  std::unique_ptr<AMatrix<float>> m(g.SampleMatrix2W(0.25, 0.25));
  ASSERT_TRUE(m);
  unsigned cr = m->rows() / 2, cc = m->columns() / 2;
  EXPECT_EQ((*m)(cr, cc), 1.0f);
  EXPECT_FLOAT_EQ((*m)(cr, cc + 1), (float)g.GetValue(0.25, 0));
  EXPECT_EQ(g.SampleMatrix2W(0, 1), nullptr);
  EXPECT_EQ(g.SampleMatrixW(1, -1), nullptr);
  // Steps this small would ask for about 1e30 points a side, so the request has to be refused
  // before anything is allocated.
  EXPECT_EQ(g.SampleMatrix2W(1e-30, 1e-30), nullptr);
  A3DBFunc base;
  std::unique_ptr<AMatrix<float>> b(base.SampleMatrixW(1, 1));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size(), 1u);
  EXPECT_EQ((*b)(0, 0), 1.0f);
}

TEST(PillBox, Transform) {
  A3DPillBoxFunc p(2, 3);
  EXPECT_EQ(p.a, 2);
  EXPECT_EQ(p.b, 3);
  EXPECT_EQ(p.GetFValue(0, 0), 1);
  EXPECT_NEAR(p.GetFValue(0, kPi), 0, 1e-15);
  // Each factor is sin(t) / t at t = pi/2, that is 2/pi, and their product is 4/pi^2.
  EXPECT_NEAR(p.GetFValue(kPi / 2, kPi / 2), 4 / (kPi * kPi), 1e-15);
  EXPECT_EQ(p.ValidXWorld(), 0);
  EXPECT_EQ(p.GetValue(5, 5), 1);
}

// Adds a Gaussian coverage of the given spreads along axes turned by phi, with mirrors.
void addCoverage(AUVBeamMoments& m, double su, double sv, double phi, unsigned seed) {
  std::mt19937 g(seed);
  std::normal_distribution<double> n(0, 1);
  for (int i = 0; i < 20000; ++i) {
    double a = su * n(g), b = sv * n(g), w = 1 + (i % 4);
    double u = std::cos(phi) * a - std::sin(phi) * b, v = std::sin(phi) * a + std::cos(phi) * b;
    // Adding each point with its mirror cancels the weighted means, so Suu / Sw can be used as a
    // variance without subtracting a mean.
    double mu = -u, mv = -v;
    m.Add(&u, &v, &w);
    m.Add(&mu, &mv, &w);
  }
}

TEST(BeamMoments, EqualSpreadGivesEqualWidths) {
  AUVBeamMoments m;
  const double r = 1e5;
  for (int k = 0; k < 360; ++k) {
    double u = r * std::cos(k * kPi / 180), v = r * std::sin(k * kPi / 180), w = 1;
    m.Add(&u, &v, &w);
  }
  ASSERT_EQ(m.Calc(), 1);
  EXPECT_NEAR(m.minor, m.major, 1e-6 * m.major);
  // On a circle each coordinate has variance r^2 / 2 = 5e9, whose root is 70710.7, so both widths
  // come to about 1.0932.
  EXPECT_NEAR(m.major, kFwhm / std::sqrt(r * r / 2), 1e-6 * m.major);
  // Equal widths leave the direction undetermined, so the angle is checked for its range alone.
  EXPECT_GE(m.angle, -90);
  EXPECT_LE(m.angle, 90);
}

// Widths are the constant over the root of the coverage's principal variances; the angle
// follows the turn of the coverage.
TEST(BeamMoments, ElongatedCoverage) {
  const double su = 3e5, sv = 1e5;
  for (double phi : {0.0, 0.4, -1.0, 1.5}) {
    AUVBeamMoments m;
    addCoverage(m, su, sv, phi, 3);
    ASSERT_EQ(m.Calc(), 1);
    double Vu = m.Suu / m.Sw, Vv = m.Svv / m.Sw, C = m.Suv / m.Sw;
    double tr = Vu + Vv, det = Vu * Vv - C * C, disc = std::sqrt(tr * tr / 4 - det);
    // Eigenvalues of the 2 x 2 covariance. For phi = 0 the variances are near 9e10 and 1e10: tr /
    // 2 = 5e10, disc = 4e10, giving 9e10 and 1e10 back. The larger one yields the minor width.
    double big = tr / 2 + disc, small = tr / 2 - disc;
    EXPECT_NEAR(m.minor, kFwhm / std::sqrt(big), 1e-9 * m.minor) << phi;
    EXPECT_NEAR(m.major, kFwhm / std::sqrt(small), 1e-9 * m.major) << phi;
    EXPECT_NEAR(m.major / m.minor, su / sv, 0.05 * su / sv);
    EXPECT_NEAR(m.angle, -phi * 180 / kPi, 1.0) << phi;
  }
  AUVBeamMoments v;
  addCoverage(v, 1e5, 3e5, 0, 5);
  ASSERT_EQ(v.Calc(), 1);
  // +90 and -90 name the same axis, and sampling noise decides which one comes out.
  EXPECT_NEAR(std::fabs(v.angle), 90, 1.0);
}

TEST(BeamMoments, DegenerateCoverageFails) {
  AUVBeamMoments m;
  EXPECT_EQ(m.Calc(), 0);
  for (int i = -5; i <= 5; ++i) {
    double u = 1e4 * i, v = 2e4 * i, w = 1;
    m.Add(&u, &v, &w);
  }
  // The variances are 1e9 and 4e9 and the covariance 2e9, so the determinant is 4e18 - 4e18 = 0.
  EXPECT_EQ(m.Calc(), 0);  // every point on one line
  EXPECT_EQ(m.major, 0);
  EXPECT_EQ(m.minor, 0);
  m.Reset();
  EXPECT_EQ(m.Sw, 0);
  double u = 1, v = 1, w = 2;
  m.Add(&u, &v, &w);
  EXPECT_EQ(m.Calc(), 0);  // one point: no spread
}

// Means are taken per coordinate: a shifted coverage gives the beam of the centred one.
TEST(BeamMoments, ShiftedCoverageGivesTheSameBeam) {
  AUVBeamMoments a, b;
  std::mt19937 g(9);
  std::normal_distribution<double> n(0, 1);
  for (int i = 0; i < 5000; ++i) {
    double u = 2e5 * n(g), v = 1e5 * n(g) + 0.3 * u, w = 1;
    a.Add(&u, &v, &w);
    // The shift adds 25e10 to the raw second moment of u, against a variance of 4e10, and -1e11 to
    // the cross moment. Calc has to remove both through the means.
    double us = u + 5e5, vs = v - 2e5;
    b.Add(&us, &vs, &w);
  }
  ASSERT_EQ(a.Calc(), 1);
  ASSERT_EQ(b.Calc(), 1);
  EXPECT_NEAR(a.major, b.major, 1e-6 * a.major);
  EXPECT_NEAR(a.minor, b.minor, 1e-6 * a.minor);
  EXPECT_NEAR(a.angle, b.angle, 1e-6);
}

}  // namespace

}  // namespace numerics_beam_test

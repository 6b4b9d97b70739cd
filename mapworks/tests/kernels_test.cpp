/*
 * Compares kernel and taper functions behind the AB3DFunc interface with closed forms worked out
 * in the tests. GetValue gives the function, GetFValue its transform, and ValidXWorld and
 * ValidYWorld the half extent of its support, where the expected 0 stands for a function that
 * reports none. The first test runs six classes through the base pointer; the following ones
 * construct a class with chosen widths and check numbers that can be followed by hand. The
 * regularisation function differs: it takes its settings from an ARegPar record and is evaluated
 * with a third argument, the weight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "imaging/AB3DFunc.h"

namespace kernels_test {

namespace {

const double kPi = 3.14159265358979323846;

struct Named {
  std::string name;
  std::function<AB3DFunc*()> make;
  // Zero demands exactly 1. The Lorentz entry needs slack because its constant 2.828427 falls
  // short of 2^1.5 = 2.8284271247 by about 4.4e-8 of its value.
  double centreTolerance;
};

TEST(Kernels, EveryFunctionIsOneAtTheCentre) {
  const Named all[] = {
      {"base", [] { return new AB3DFunc; }, 0},
      {"pill box", [] { return new APillBox3DFunc(0.3, 0.7); }, 0},
      {"gauss", [] { return new AGauss3DFunc(3, 1.5, 0.4); }, 0},
      {"lorentz", [] { return new ALorentz3DFunc(2, 5, -1.1); }, 5e-8},
      {"tanh", [] { return new ATH3DFunc(2, 0.5, 3, 1); }, 1e-15},
      {"hat", [] { return new AHat3DFunc(2, 3, 0.7); }, 0},
  };
  for (const Named& n : all) {
    std::unique_ptr<AB3DFunc> f(n.make());
    EXPECT_NEAR(f->GetValue(0, 0), 1.0, n.centreTolerance) << n.name;
  }
}

TEST(Kernels, BaseAndPillBoxSupportAndTransforms) {
  AB3DFunc base;
  EXPECT_EQ(base.ValidXWorld(), 0);
  EXPECT_EQ(base.ValidYWorld(), 0);
  EXPECT_EQ(base.GetFValue(3, 4), 1);
  // The widths 2 and 3 do not enter the transform: it is sin(X)/X times sin(Y)/Y, with the limit 1
  // where an argument is 0.
  APillBox3DFunc p(2, 3);
  EXPECT_EQ(p.ValidXWorld(), 0);
  EXPECT_EQ(p.ValidYWorld(), 0);
  EXPECT_EQ(p.GetValue(100, -7), 1);
  EXPECT_EQ(p.GetFValue(0, 0), 1);
  EXPECT_DOUBLE_EQ(p.GetFValue(0, 1), std::sin(1.0));
  EXPECT_DOUBLE_EQ(p.GetFValue(2, 0.5), std::sin(2.0) / 2 * std::sin(0.5) / 0.5);
  EXPECT_NEAR(p.GetFValue(kPi, 0), 0, 1e-16);
  // The hyperbolic-tangent taper and the Hat keep the base transform and the tanh its support.
  ATH3DFunc t(1, 1, 1, 1);
  AHat3DFunc h(1, 1, 0);
  for (double X : {0.0, 1.5, -20.0}) {
    EXPECT_EQ(t.GetFValue(X, 2 * X), 1);
    EXPECT_EQ(h.GetFValue(X, -X), 1);
  }
  EXPECT_EQ(t.ValidXWorld(), 0);
}

TEST(Kernels, GaussianWidthTailSupportAndRotation) {
  // Widths are full widths at half maximum, so a width of 2 gives 0.5 at x = 1.
  AGauss3DFunc g(2, 4, 0);
  EXPECT_NEAR(g.GetValue(1, 0), 0.5, 1e-15);
  EXPECT_NEAR(g.GetValue(0, 2), 0.5, 1e-15);
  // The exponent stops at -600. Uncapped it would be about -693147 here and the value would
  // underflow to 0.
  EXPECT_DOUBLE_EQ(g.GetValue(1000, 0), std::exp(-600.0));
  // This is the standard deviation, width / (2 sqrt(2 ln 2)): 0.849 for width 2, which puts the
  // support at 7.5 * 0.849 = 6.37.
  const double s1 = 2 * 0.5 / std::sqrt(1.3862943611198906), s2 = 2 * s1;
  EXPECT_DOUBLE_EQ(g.sigma1, s1);
  EXPECT_NEAR(g.ValidXWorld(), 7.5 * s1, 1e-12);
  EXPECT_NEAR(g.ValidYWorld(), 7.5 * s2, 1e-12);
  EXPECT_DOUBLE_EQ(g.GetFValue(1, 2), std::exp(-0.25 * (s1 * s1 + 4 * s2 * s2)));
  EXPECT_DOUBLE_EQ(g.GetFValue(1e6, 0), std::exp(-600.0));

  // Turned by a quarter: the widths trade axes; the transform is never turned.
  AGauss3DFunc r(2, 4, kPi / 2);
  EXPECT_DOUBLE_EQ(r.theta, -kPi / 2);
  EXPECT_NEAR(r.GetValue(0, 1), 0.5, 1e-12);
  EXPECT_NEAR(r.GetValue(2, 0), 0.5, 1e-12);
  EXPECT_NEAR(r.ValidXWorld(), 7.5 * s2, 1e-12);
  EXPECT_NEAR(r.ValidYWorld(), 7.5 * s1, 1e-12);
  EXPECT_DOUBLE_EQ(r.GetFValue(1, 2), g.GetFValue(1, 2));
  // A general angle: x' = cos(-a) x - sin(-a) y.
  const double a = 0.6, x = 0.8, y = -0.3;
  AGauss3DFunc t(3, 1, a);
  // With these numbers the point (0.8, -0.3) becomes about (0.491, -0.699) in the unturned frame.
  double xp = std::cos(-a) * x - std::sin(-a) * y, yp = std::sin(-a) * x + std::cos(-a) * y;
  AGauss3DFunc u(3, 1, 0);
  EXPECT_NEAR(t.GetValue(x, y), u.GetValue(xp, yp), 1e-14);
}

TEST(Kernels, LorentzProfileTransformAndSupport) {
  ALorentz3DFunc l(2, 6, 0);
  EXPECT_DOUBLE_EQ(l.gamma1, 1);
  EXPECT_DOUBLE_EQ(l.gamma2, 3);
  // At one gamma from the centre the value is 2.828427 / 5.196 = 0.544, not one half.
  EXPECT_DOUBLE_EQ(l.GetValue(1, 0), 2.828427 / std::pow(3.0, 1.5));
  EXPECT_DOUBLE_EQ(l.GetValue(0, 3), 2.828427 / std::pow(3.0, 1.5));
  // The transform depends on |X| and |Y|: 1 * 0.5 + 3 * 0.25 = 1.25, so the result is exp(-2.5).
  EXPECT_DOUBLE_EQ(l.GetFValue(-0.5, 0.25), std::exp(-2 * (0.5 + 0.75)));
  EXPECT_NEAR(l.ValidXWorld(), 12, 1e-12);
  EXPECT_NEAR(l.ValidYWorld(), 36, 1e-12);
}

TEST(Kernels, HyperbolicTangentFlatTop) {
  ATH3DFunc t(4, 0.5, 2, 0.25);
  EXPECT_NEAR(t.GetValue(1, 1), 1, 1e-3);       // inside the top
  EXPECT_NEAR(t.GetValue(4, 0), 0.5, 1e-6);     // on the x edge: half height
  EXPECT_NEAR(t.GetValue(0, 2), 0.5, 1e-6);     // on the y edge
  EXPECT_LT(t.GetValue(8, 0), 1e-6);            // well outside
  // Each axis contributes 2 tanh(edge / slope) at the centre, here 4 / 0.5 = 8 and 2 / 0.25 = 8;
  // the norm divides that product out.
  EXPECT_DOUBLE_EQ(t.norm, 1 / (4 * std::tanh(8.0) * std::tanh(8.0)));
  // Degenerate widths take their limits instead of dividing by zero.
  ATH3DFunc box(1, 0, 1, 0), bump(0, 1, 0, 1);
  EXPECT_EQ(box.GetValue(0.5, 0.5), 1);
  EXPECT_EQ(box.GetValue(2, 0), 0);
  EXPECT_EQ(box.GetValue(-1, 0), 0.5);
  EXPECT_EQ(bump.GetValue(0, 0), 1);
  // As the edge shrinks to 0, the normalised difference of two tanh terms tends to 1 / cosh^2.
  EXPECT_NEAR(bump.GetValue(1, 0), 1 / (std::cosh(1.0) * std::cosh(1.0)), 1e-15);
}

TEST(Kernels, HatReachesZeroAtItsEdge) {
  AHat3DFunc h(2, 1, 0);
  EXPECT_EQ(h.GetValue(0.78147 * 2, 0), 0);
  EXPECT_EQ(h.GetValue(-5, 0), 0);
  EXPECT_EQ(h.GetValue(0, 0.78147), 0);
  EXPECT_EQ(h.GetValue(0, -3), 0);
  double x = 0.5;
  // 0.6107 is 0.78147 squared, so the denominator reaches 0 at the edge. For x = 0.5 the exponent
  // is 0.25 / (0.25 - 2.4428) = -0.114.
  EXPECT_DOUBLE_EQ(h.GetValue(x, 0), std::exp(x * x / (x * x - 0.6107 * 4)));
  EXPECT_GT(h.GetValue(1.5, 0), 0);
  EXPECT_LT(h.GetValue(1.5, 0), h.GetValue(1, 0));
  // The support ends where the bump does; turned, it is the bounding box of the rectangle.
  EXPECT_NEAR(h.ValidXWorld(), 0.78147 * 2, 1e-12);
  EXPECT_NEAR(h.ValidYWorld(), 0.78147, 1e-12);
  AHat3DFunc turned(2, 1, kPi / 2);
  EXPECT_NEAR(turned.ValidXWorld(), 0.78147, 1e-12);
  EXPECT_NEAR(turned.ValidYWorld(), 0.78147 * 2, 1e-12);
  AHat3DFunc diagonal(2, 1, kPi / 4);
  EXPECT_NEAR(diagonal.ValidXWorld(), 0.78147 * 3 / std::sqrt(2.0), 1e-12);
  EXPECT_EQ(diagonal.GetValue(diagonal.ValidXWorld() + 1e-9, 0), 0);
  EXPECT_EQ(turned.GetValue(0, 1.6), 0);
  EXPECT_GT(turned.GetValue(0, 1.5), 0);
}

TEST(Kernels, Regularisation) {
  const double uMax = 2e6, vMax = 5e5;
  ARegPar p;
  p.values[0] = 1 / uMax;
  p.values[2] = 1 / vMax;
  ARegular3DFunc f(p);
  // First case: (1e6 / 2e6)^2 / 0.5 + 0.5 = 1.
  for (auto [u, v, w] : {std::tuple{1e6, 0.0, 0.5}, std::tuple{-3e5, 2e5, 2.0}, std::tuple{0.0, 0.0, 1.0}}) {
    double want = w + ((u / uMax) * (u / uMax) + (v / vMax) * (v / vMax)) / w;
    EXPECT_NEAR(f.GetValue(u, v, w), want, 1e-12 * want) << u << " " << v;
  }
  // Exponents are twice the truncated R values.
  p.values[1] = 1.9;
  // 1.9 truncates to 1, the default, so the exponent stays 2.
  EXPECT_DOUBLE_EQ(ARegular3DFunc(p).GetValue(1e6, 0, 1), f.GetValue(1e6, 0, 1));
  p.values[1] = 2;
  EXPECT_NEAR(ARegular3DFunc(p).GetValue(1e6, 0, 1), 1 + std::pow(0.5, 4), 1e-12);
  p.values[1] = 0;
  p.values[3] = 0;
  // With both exponents 0 the two terms are 1 whatever u and v are: 2 / 4 + 4 = 4.5.
  EXPECT_DOUBLE_EQ(ARegular3DFunc(p).GetValue(123, 456, 4), 2.0 / 4 + 4);
  // Turned by 90 degrees: u and v trade scales.
  ARegPar q;
  q.values[0] = 1;
  q.values[2] = 2;
  // This angle is in degrees, whereas the kernel constructors above take radians.
  q.values[8] = 90;
  EXPECT_NEAR(ARegular3DFunc(q).GetValue(0, 1, 1), 1 + 1, 1e-12);
  EXPECT_NEAR(ARegular3DFunc(q).GetValue(1, 0, 1), 1 + 4, 1e-12);
  // A zero weight stays zero.
  EXPECT_EQ(f.GetValue(1e6, 1e5, 0), 0);
  // The two-argument slots are the base's.
  EXPECT_EQ(f.GetValue(3.0, 4.0), 1);
}

TEST(Kernels, RegularisationRecordDefaults) {
  ARegPar p;
  const double want[11] = {0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(p.values[i], want[i]) << i;
  p.values[4] = 7;
  p.Init();
  EXPECT_EQ(p.values[4], 1);
}

TEST(Kernels, ZeroWidthsGiveNoNaN) {
  AGauss3DFunc g(0, 2, 0.3);
  ALorentz3DFunc l(0, 0, 0);
  for (double x : {0.0, 0.5})
    for (double y : {0.0, -1.0}) {
      EXPECT_FALSE(std::isnan(g.GetValue(x, y)));
      EXPECT_FALSE(std::isnan(l.GetValue(x, y)));
    }
  EXPECT_EQ(g.GetValue(0, 0), 1);
  EXPECT_NEAR(l.GetValue(0, 0), 1, 5e-8);
  // A zero-width Lorentz is a spike: about 1 at the centre and exactly 0 beside it.
  EXPECT_EQ(l.GetValue(1, 0), 0);
}

}  // namespace

}  // namespace kernels_test

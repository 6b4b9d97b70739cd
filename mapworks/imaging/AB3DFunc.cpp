/*
 * Evaluates the kernels, tapers and weight function of map-making behind the AB3DFunc interface.
 * Constructors turn widths and angles into the constants that the value, transform and extent
 * methods share. The turned shapes store the negated angle and bring a point into their own axes
 * before applying the profile. The regularisation differs in that its GetValue also takes a weight
 * and returns a new one.
 */
#include "imaging/AB3DFunc.h"

#include <algorithm>
#include <cmath>

#include <numerics/Func2D.h>

namespace {

const double kPi = 3.14159265358979323846;

// One axis of the flat-top function, normalised to 1 at the centre. Degenerate widths take
// the limit: a sharp box for edge width 0, a sech^2 bump for half-width 0.
double flatTop(double x, double a, double b) {
  if (b == 0) {
    double ax = std::fabs(x), aa = std::fabs(a);
    return ax < aa ? 1 : ax == aa ? 0.5 : 0;
  }
  double t = std::tanh(a / b);
  // With a half-width of 0 the quotient below would be 0 / 0; its limit is 1 / cosh^2(x / b).
  if (t == 0) {
    double s = 1 / std::cosh(x / b);
    return s * s;
  }
  return (std::tanh((a + x) / b) - std::tanh((x - a) / b)) / (2 * t);
}

}  // namespace

double APillBox3DFunc::GetFValue(double X, double Y) { return func2d::sinc(X) * func2d::sinc(Y); }

// The constant is 2 ln 2, so sigma is the FWHM divided by 2.3548. cosT and sinT are computed from
// theta, which must stay declared before them in the class.
AGauss3DFunc::AGauss3DFunc(double fwhm1, double fwhm2, double angle)
    : sigma1(fwhm1 * 0.5 / std::sqrt(1.3862943611198906)),
      sigma2(fwhm2 * 0.5 / std::sqrt(1.3862943611198906)),
      theta(-angle),
      cosT(std::cos(theta)),
      sinT(std::sin(theta)) {}

double AGauss3DFunc::ValidXWorld() { return func2d::extentX(7.5, sigma1, sigma2, theta); }

double AGauss3DFunc::ValidYWorld() { return func2d::extentY(7.5, sigma1, sigma2, theta); }

double AGauss3DFunc::GetValue(double x, double y) { return func2d::gauss(sigma1, sigma2, cosT, sinT, x, y); }

double AGauss3DFunc::GetFValue(double X, double Y) { return func2d::gaussTransform(sigma1, sigma2, X, Y); }

ALorentz3DFunc::ALorentz3DFunc(double w1, double w2, double angle)
    : theta(-angle), gamma1(w1 / 2), gamma2(w2 / 2), cosT(std::cos(theta)), sinT(std::sin(theta)) {}

double ALorentz3DFunc::ValidXWorld() { return func2d::extentX(12, gamma1, gamma2, theta); }

double ALorentz3DFunc::ValidYWorld() { return func2d::extentY(12, gamma1, gamma2, theta); }

double ALorentz3DFunc::GetValue(double x, double y) {
  func2d::Turned t = func2d::turn(cosT, sinT, x, y);
  double p = func2d::ratio(t.x, gamma1), q = func2d::ratio(t.y, gamma2);
  // The factor is 2 to the power 1.5, which makes the value 1 at the centre, where p and q are 0.
  return 2.828427 / std::pow(2 + p * p + q * q, 1.5);
}

double ALorentz3DFunc::GetFValue(double X, double Y) {
  return std::exp(-2 * (gamma1 * std::fabs(X) + gamma2 * std::fabs(Y)));
}

ATH3DFunc::ATH3DFunc(double a_, double b_, double c_, double d_) : a(a_), b(b_), c(c_), d(d_) {
  // At the centre the two differences in GetValue are 2 tanh(a / b) and 2 tanh(c / d), so this
  // factor scales their product to 1. It becomes infinite when a or c is 0, and GetValue then
  // takes the limits from flatTop.
  norm = 1 / (4 * std::tanh(a / b) * std::tanh(c / d));
}

double ATH3DFunc::GetValue(double x, double y) {
  if (b != 0 && d != 0 && std::isfinite(norm))
    return (std::tanh((a + x) / b) - std::tanh((x - a) / b)) * (std::tanh((c + y) / d) - std::tanh((y - c) / d)) *
           norm;
  return flatTop(x, a, b) * flatTop(y, c, d);
}

AHat3DFunc::AHat3DFunc(double a_, double b_, double angle) : a(a_), b(b_), theta(-angle) {}

// The bump is 0 outside |x'| < 0.78147 a, |y'| < 0.78147 b: the support is that rectangle's
// bounding box.
double AHat3DFunc::ValidXWorld() {
  return 0.78147 * (std::fabs(a * std::cos(theta)) + std::fabs(b * std::sin(theta)));
}

double AHat3DFunc::ValidYWorld() {
  return 0.78147 * (std::fabs(a * std::sin(theta)) + std::fabs(b * std::cos(theta)));
}

double AHat3DFunc::GetValue(double x, double y) {
  func2d::Turned t = func2d::turn(theta, x, y);
  double xr = t.x, yr = t.y;
  // These two tests also protect the divisions below: 0.78147 squared is just under 0.6107, so
  // neither divisor reaches 0 inside the support. A width of 0 gives 0 everywhere.
  if (std::fabs(xr) >= 0.78147 * a) return 0;
  if (std::fabs(yr) >= 0.78147 * b) return 0;
  double x2 = xr * xr, y2 = yr * yr;
  // The exponent is 0 at the centre and falls steeply towards the edge; the limit of -600 keeps
  // the result above 0 there.
  return std::exp(std::max(-600.0, x2 / (x2 - 0.6107 * a * a) - y2 / (0.6107 * b * b - y2)));
}

ARegular3DFunc::ARegular3DFunc(const ARegPar& p) {
  for (int i = 0; i < 11; ++i) values[i] = p.values[i];
}

double ARegular3DFunc::GetValue(double x, double y, double w) {
  // A zero weight stays zero instead of becoming infinite.
  if (w == 0) return 0;
  // With values[8] = 90 the turn is 0, so p is y times values[0] and q is x times values[2].
  double phi = -((90 - values[8]) * kPi / 180);
  double c = std::cos(phi), s = std::sin(phi);
  double p = (s * x + c * y) * values[0], q = (c * x - s * y) * values[2];
  // Doubling the whole part gives even powers, so the signs of p and q don't matter: 1.9 gives 2,
  // and 0 gives a constant term of 1.
  double ku = 2 * std::trunc(values[1]), kv = 2 * std::trunc(values[3]);
  double P = ku == 2 ? p * p : std::pow(p, ku);
  double Q = kv == 2 ? q * q : std::pow(q, kv);
  // A weight of 2 with P + Q = 6 becomes 6 / 2 + 2 = 5.
  return (Q + P) / w + w;
}

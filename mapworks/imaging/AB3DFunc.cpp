#include "imaging/AB3DFunc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double kPi = 3.14159265358979323846;

// x / s, with a zero width giving a line: 0 on the axis, infinite off it (never NaN).
double ratio(double x, double s) {
  if (s != 0) return x / s;
  return x == 0 ? 0 : std::numeric_limits<double>::infinity();
}

double sinc(double t) { return t == 0 ? 1 : std::sin(t) / t; }

// One axis of the flat-top function, normalised to 1 at the centre. Degenerate widths take
// the limit: a sharp box for edge width 0, a sech^2 bump for half-width 0.
double flatTop(double x, double a, double b) {
  if (b == 0) {
    double ax = std::fabs(x), aa = std::fabs(a);
    return ax < aa ? 1 : ax == aa ? 0.5 : 0;
  }
  double t = std::tanh(a / b);
  if (t == 0) {
    double s = 1 / std::cosh(x / b);
    return s * s;
  }
  return (std::tanh((a + x) / b) - std::tanh((x - a) / b)) / (2 * t);
}

}  // namespace

double APillBox3DFunc::GetFValue(double X, double Y) { return sinc(X) * sinc(Y); }

AGauss3DFunc::AGauss3DFunc(double fwhm1, double fwhm2, double angle)
    : sigma1(fwhm1 * 0.5 / std::sqrt(1.3862943611198906)),
      sigma2(fwhm2 * 0.5 / std::sqrt(1.3862943611198906)),
      theta(-angle) {}

double AGauss3DFunc::ValidXWorld() {
  return std::max(std::fabs(7.5 * sigma1 * std::cos(theta)), std::fabs(7.5 * sigma2 * std::sin(theta)));
}

double AGauss3DFunc::ValidYWorld() {
  return std::max(std::fabs(7.5 * sigma1 * std::sin(theta)), std::fabs(7.5 * sigma2 * std::cos(theta)));
}

double AGauss3DFunc::GetValue(double x, double y) {
  double c = std::cos(theta), s = std::sin(theta);
  double p = ratio(c * x - s * y, sigma1), q = ratio(s * x + c * y, sigma2);
  return std::exp(std::max(-600.0, -0.5 * (p * p + q * q)));
}

double AGauss3DFunc::GetFValue(double X, double Y) {
  return std::exp(std::max(-600.0, -0.25 * (sigma1 * sigma1 * X * X + sigma2 * sigma2 * Y * Y)));
}

ALorentz3DFunc::ALorentz3DFunc(double w1, double w2, double angle) : theta(-angle), gamma1(w1 / 2), gamma2(w2 / 2) {}

double ALorentz3DFunc::ValidXWorld() {
  return std::max(std::fabs(12 * gamma1 * std::cos(theta)), std::fabs(12 * gamma2 * std::sin(theta)));
}

double ALorentz3DFunc::ValidYWorld() {
  return std::max(std::fabs(12 * gamma1 * std::sin(theta)), std::fabs(12 * gamma2 * std::cos(theta)));
}

double ALorentz3DFunc::GetValue(double x, double y) {
  double c = std::cos(theta), s = std::sin(theta);
  double p = ratio(c * x - s * y, gamma1), q = ratio(s * x + c * y, gamma2);
  return 2.828427 / std::pow(2 + p * p + q * q, 1.5);
}

double ALorentz3DFunc::GetFValue(double X, double Y) {
  return std::exp(-2 * (gamma1 * std::fabs(X) + gamma2 * std::fabs(Y)));
}

ATH3DFunc::ATH3DFunc(double a_, double b_, double c_, double d_) : a(a_), b(b_), c(c_), d(d_) {
  norm = 1 / (4 * std::tanh(a / b) * std::tanh(c / d));
}

double ATH3DFunc::GetValue(double x, double y) {
  if (b != 0 && d != 0 && std::isfinite(norm))
    return (std::tanh((a + x) / b) - std::tanh((x - a) / b)) * (std::tanh((c + y) / d) - std::tanh((y - c) / d)) *
           norm;
  return flatTop(x, a, b) * flatTop(y, c, d);
}

AHat3DFunc::AHat3DFunc(double a_, double b_, double angle) : a(a_), b(b_), theta(-angle) {}

double AHat3DFunc::ValidXWorld() {
  return std::max(std::fabs(5 * a * std::cos(theta)), std::fabs(5 * b * std::sin(theta)));
}

double AHat3DFunc::ValidYWorld() {
  return std::max(std::fabs(5 * a * std::sin(theta)), std::fabs(5 * b * std::cos(theta)));
}

double AHat3DFunc::GetValue(double x, double y) {
  double c = std::cos(theta), s = std::sin(theta);
  double xr = c * x - s * y, yr = s * x + c * y;
  if (std::fabs(xr) >= 0.78147 * a) return 0;
  if (std::fabs(yr) >= 0.78147 * b) return 0;
  double x2 = xr * xr, y2 = yr * yr;
  return std::exp(std::max(-600.0, x2 / (x2 - 0.6107 * a * a) - y2 / (0.6107 * b * b - y2)));
}

ARegular3DFunc::ARegular3DFunc(const ARegPar& p) {
  for (int i = 0; i < 11; ++i) values[i] = p.values[i];
}

double ARegular3DFunc::GetValue(double x, double y, double w) {
  // A zero weight stays zero instead of becoming infinite.
  if (w == 0) return 0;
  double phi = -((90 - values[8]) * kPi / 180);
  double c = std::cos(phi), s = std::sin(phi);
  double p = (s * x + c * y) * values[0], q = (c * x - s * y) * values[2];
  double ku = 2 * std::trunc(values[1]), kv = 2 * std::trunc(values[3]);
  double P = ku == 2 ? p * p : std::pow(p, ku);
  double Q = kv == 2 ? q * q : std::pow(q, kv);
  return (Q + P) / w + w;
}

#include "numerics/AUVBeamMoments.h"

#include <cmath>

namespace {
const double kRadToDeg = 57.29577951308232;
// 206264.806 sqrt(2 ln 2) / pi: FWHM in arc seconds of a Gaussian beam from its UV spread.
const double kFwhm = 77304.18191629459;
}  // namespace

void AUVBeamMoments::Reset() {
  Suu = Svv = Suv = Sv = Su = Sw = 0;
  angle = minor = major = 0;
}

void AUVBeamMoments::Add(double* u, double* v, double* w) {
  double U = *u, V = *v, W = *w;
  Sw += W;
  Suu += W * U * U;
  Svv += W * V * V;
  Suv += W * U * V;
  Su += W * U;
  Sv += W * V;
}

int AUVBeamMoments::Calc() {
  angle = minor = major = 0;
  if (Sw == 0) return 0;
  double m = 1 / Sw;
  double mu = m * Su, mv = m * Sv;
  double Vu = m * Suu - mu * mu;
  double Vv = m * Svv - mv * mv;
  double C = m * Suv - mu * mv;
  if (!(Vu > 0) || !(Vv > 0)) return 0;
  double rho2 = C * C / (Vu * Vv);
  // Points on one line up to rounding: the beam has no finite major axis.
  if (!(rho2 < 1 - 1e-12)) return 0;

  double phi = -0.5 * std::atan2(2 * C, Vu - Vv) * kRadToDeg;
  if (phi > 90) phi -= 180;
  if (phi < -90) phi += 180;

  double A = 1 / ((1 - rho2) * 4 * Vu * Vv);
  double B = (Vu + Vv) / ((2 * rho2 - 2) * Vu * Vv);
  double D2 = B * B - 4 * A;
  double D = D2 > 0 ? std::sqrt(D2) : 0;
  double l1 = (-B - D) / 2, l2 = (D - B) / 2;
  if (!(l1 > 0) || !std::isfinite(l2)) return 0;
  angle = phi;
  minor = kFwhm * std::sqrt(2 * l1);
  major = kFwhm * std::sqrt(2 * l2);
  return 1;
}

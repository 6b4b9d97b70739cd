#include "uv/AMOrbTXYZArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <foundation/AFile.h>
#include <foundation/TimeFunc.h>

#include "model/ObsText.h"

namespace {
constexpr size_t kLineChars = 1023;
constexpr double kDeg = 0.0174532925199433;

// x - sin x for x >= 0 without the cancellation of the difference below 1 (a series to x^19 there).
double xMinusSin(double x) {
  if (x >= 1) return x - std::sin(x);
  const double x2 = x * x;
  double s = 1;
  for (int k = 19; k > 3; k -= 2) s = 1 - s * x2 / (double)(k * (k - 1));
  return s * x * x2 / 6;
}
}  // namespace

int AMOrbTXYZArray::ReadEphemeris(ABFile& f, double JD0) {
  std::string line;
  bool meta = false;
  while (!meta && skysim::ReadTextLine(f, line, kLineChars)) meta = line.find("META_STOP") != std::string::npos;
  if (!meta) return 0;
  if (!skysim::ReadTextLine(f, line, kLineChars)) return 0;
  int n = 0;
  while (skysim::ReadTextLine(f, line, kLineChars)) {
    int y, mo, d, h, mi;
    double s, x, yy, z;
    if (std::sscanf(line.c_str(), "%4d-%2d-%2dT%2d:%2d:%lg%lg%lg%lg", &y, &mo, &d, &h, &mi, &s, &x, &yy, &z) != 9) continue;
    double t = (dateToJD(d, mo, y) - JD0) * 86400.0 + h * 3600.0 + mi * 60.0 + s;
    if (!std::isfinite(t) || std::fabs(t) > 9e15 || !std::isfinite(x) || !std::isfinite(yy) || !std::isfinite(z)) continue;
    AMOrbTXYZ p{(int64_t)std::trunc(t), x * 1000.0, yy * 1000.0, z * 1000.0};
    if (Add(p) < 0) break;
    ++n;
  }
  return n;
}

bool AMOrbTXYZArray::Interpolate(double t, double& X, double& Y, double& Z) {
  for (int k = cursor < 0 ? 0 : cursor; k + 1 < count(); ++k) {
    const AMOrbTXYZ &a = (*this)(k), &b = (*this)(k + 1);
    if (!((double)a.t <= t && t <= (double)b.t)) continue;
    double f = (t == (double)a.t || b.t == a.t) ? 0.0 : (t - (double)a.t) / (double)(b.t - a.t);
    X = a.X + f * (b.X - a.X);
    Y = a.Y + f * (b.Y - a.Y);
    Z = a.Z + f * (b.Z - a.Z);
    cursor = k;
    return true;
  }
  return false;
}

AMOrbElements OrbElementsOf(const double p[8]) { return AMOrbElements{p[0], p[1], p[2], p[3], p[4], p[5], p[6]}; }

bool SolveKepler(double M, double e, double& E) {
  E = 0;
  if (!std::isfinite(M) || !(e >= 0 && e < 1)) return false;
  // E - e sin E is odd and increasing: solve for |M| in [0, pi] and give E the sign of M. On [0, pi] the
  // function is convex, so every Newton step lands at or above the root and the steps then fall towards it
  // from above; a step beyond pi is taken back to pi, which also lies above the root. The function and its
  // slope are written as (1 - e) x + e (x - sin x) and (1 - e) + 2 e sin^2(x / 2), which keep their digits
  // near perigee when e is close to 1.
  const double m0 = std::remainder(M, 2 * M_PI), m = std::fabs(m0);
  double x = e > 0.8 ? M_PI : m;
  for (int k = 0; k < 50; ++k) {
    const double h = std::sin(x / 2);
    const double d = ((1 - e) * x + e * xMinusSin(x) - m) / ((1 - e) + 2 * e * h * h);
    x = std::min(x - d, M_PI);
    if (std::fabs(d) < 1e-14) {
      E = std::copysign(x, m0);
      return true;
    }
  }
  E = std::copysign(x, m0);
  return false;
}

bool KeplerPosition(const AMOrbElements& el, double jd, double xyz[3]) { return KeplerPosition(el, jd, 0, xyz); }

bool KeplerPosition(const AMOrbElements& el, double jd0, double days, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0;
  if (!(el.a > 0)) return false;
  const double n = std::sqrt(2.97553635e15 / (el.a * el.a * el.a));
  const double M = n * ((jd0 - el.epoch0) + days) + el.M0 * kDeg;
  double E;
  if (!SolveKepler(M, el.e, E)) return false;
  const double v = 2 * std::atan2(std::sqrt(1 + el.e) * std::sin(E / 2), std::sqrt(1 - el.e) * std::cos(E / 2));
  const double r = el.a * (1 - el.e * el.e) / (1 + el.e * std::cos(v));
  const double u = v + el.perigee * kDeg, W = el.node * kDeg, i = el.incl * kDeg;
  xyz[0] = r * (std::cos(u) * std::cos(W) - std::cos(i) * std::sin(u) * std::sin(W));
  xyz[1] = r * (std::cos(i) * std::sin(u) * std::cos(W) + std::cos(u) * std::sin(W));
  xyz[2] = r * std::sin(i) * std::sin(u);
  return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
}

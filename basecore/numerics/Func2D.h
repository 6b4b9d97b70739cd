// The arithmetic of the two-dimensional function families: the beam shapes here and the
// kernels and tapers of map making. Inline, since kernels and tapers run per visibility.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace func2d {

// sin t / t, 1 at t = 0 exactly.
inline double sinc(double t) { return t == 0 ? 1 : std::sin(t) / t; }

// x / s, with a zero width giving a line: 0 on the axis, infinite off it (never NaN).
inline double ratio(double x, double s) {
  if (s != 0) return x / s;
  return x == 0 ? 0 : std::numeric_limits<double>::infinity();
}

// (x, y) turned into the function's own axes by theta: x' = cos θ x - sin θ y, y' = sin θ x + cos θ y.
struct Turned {
  double x;
  double y;
};
inline Turned turn(double c, double s, double x, double y) { return {c * x - s * y, s * x + c * y}; }
inline Turned turn(double theta, double x, double y) { return turn(std::cos(theta), std::sin(theta), x, y); }

// Half-extents along x and y of a shape of half-axes k s1 and k s2 turned by theta.
inline double extentX(double k, double s1, double s2, double theta) {
  return std::max(std::fabs(k * s1 * std::cos(theta)), std::fabs(k * s2 * std::sin(theta)));
}
inline double extentY(double k, double s1, double s2, double theta) {
  return std::max(std::fabs(k * s1 * std::sin(theta)), std::fabs(k * s2 * std::cos(theta)));
}

// Gaussian of widths s1, s2 (sigmas) turned by theta, 1 at the centre, exp(-600) at the least;
// a zero width makes it a line (or point) that is 1 on its axis.
inline double gauss(double s1, double s2, double c, double s, double x, double y) {
  Turned t = turn(c, s, x, y);
  double p = ratio(t.x, s1), q = ratio(t.y, s2);
  return std::exp(std::max(-600.0, -0.5 * (p * p + q * q)));
}
inline double gauss(double s1, double s2, double theta, double x, double y) {
  return gauss(s1, s2, std::cos(theta), std::sin(theta), x, y);
}

// Its transform at (u, v), not turned.
inline double gaussTransform(double s1, double s2, double u, double v) {
  return std::exp(std::max(-600.0, -0.25 * (s1 * s1 * u * u + s2 * s2 * v * v)));
}

}  // namespace func2d

/*
 * Turns a J2000 source position, a Julian date and a telescope position into (u, v, w) in seconds.
 * The constructor does once what depends on source and date: the aberrated direction, its sines
 * and cosines, and two rotation matrices. Ground and Space each take their vector to the celestial
 * frame with one transposed matrix and share Project. GroundUVW and SpaceUVW build a fresh
 * geometry on each call, so for many telescopes at one epoch keep one AMEpochGeometry.
 */
#include "uv/UVGeometry.h"

#include <cmath>

#include <erfa.h>

namespace {

constexpr double kAUPerDayToC = 0.005787037037;
constexpr double kRadToDeg = 57.29577951;

// eraAb needs the Earth's barycentric velocity in units of c, the Sun's distance in au (from the
// heliocentric position) and sqrt(1 - v^2).
void apparentVector(double ra, double dec, double jd, double p[3]) {
  double pnat[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  double pvh[2][3], pvb[2][3];
  eraEpv00(jd, 0.0, pvh, pvb);
  double v[3] = {pvb[1][0] * kAUPerDayToC, pvb[1][1] * kAUPerDayToC, pvb[1][2] * kAUPerDayToC};
  double s = std::sqrt(pvh[0][0] * pvh[0][0] + pvh[0][1] * pvh[0][1] + pvh[0][2] * pvh[0][2]);
  double bm1 = std::sqrt(1.0 - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  eraAb(pnat, v, s, bm1, p);
}

// r = transpose(m) x x
void transposeTimes(const double m[3][3], const double x[3], double r[3]) {
  for (int i = 0; i < 3; ++i) r[i] = m[0][i] * x[0] + m[1][i] * x[1] + m[2][i] * x[2];
}

}  // namespace

AMEpochGeometry::AMEpochGeometry(double ra, double dec, double jd_) : jd(jd_) {
  apparentVector(ra, dec, jd, p);
  double raApp = std::atan2(p[1], p[0]), decApp = std::asin(p[2]);
  C = std::cos(raApp);
  S = std::sin(raApp);
  c = std::cos(decApp);
  s = std::sin(decApp);
  // The one date serves as both TT and UT1, with zero polar motion.
  eraC2t00b(jd, 0.0, jd, 0.0, 0.0, 0.0, rc2t);
  double rp[3][3], rbp[3][3];
  eraBp00(jd, 0.0, rb, rp, rbp);
}

void AMEpochGeometry::Project(const double r[3], double uvw[3]) const {
  double X = r[0], Y = r[1], Z = r[2];
  uvw[0] = (C * Y - S * X) * kSecondsPerMetre;
  uvw[1] = (c * Z - s * S * Y - s * C * X) * kSecondsPerMetre;
  uvw[2] = (c * S * Y + c * C * X + s * Z) * kSecondsPerMetre;
}

double AMEpochGeometry::ZenithDistance(const double station[3]) const {
  double r[3];
  transposeTimes(rc2t, station, r);
  double x[3] = {p[1] * r[2] - p[2] * r[1], p[2] * r[0] - p[0] * r[2], p[0] * r[1] - p[1] * r[0]};
  double cross = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  // atan2 of cross and dot product needs no normalised r and stays accurate near 0 and 180
  // degrees.
  return std::atan2(cross, p[0] * r[0] + p[1] * r[1] + p[2] * r[2]) * kRadToDeg;
}

bool AMEpochGeometry::Ground(const double station[3], double zMin, double zMax, double uvw[3]) const {
  double r[3];
  transposeTimes(rc2t, station, r);
  // uvw is filled even when the result is false.
  Project(r, uvw);
  double z = ZenithDistance(station);
  return zMin < z && z < zMax;
}

void AMEpochGeometry::Space(const double pos[3], double uvw[3]) const {
  double r[3];
  transposeTimes(rb, pos, r);
  Project(r, uvw);
}

void ApparentDirection(double ra, double dec, double jd, double& raApp, double& decApp) {
  double p[3];
  apparentVector(ra, dec, jd, p);
  raApp = std::atan2(p[1], p[0]);
  decApp = std::asin(p[2]);
}

bool GroundUVW(double ra, double dec, double jd, const double station[3], double zMin, double zMax, double uvw[3]) {
  return AMEpochGeometry(ra, dec, jd).Ground(station, zMin, zMax, uvw);
}

void SpaceUVW(double ra, double dec, double jd, const double pos[3], double uvw[3]) {
  AMEpochGeometry(ra, dec, jd).Space(pos, uvw);
}

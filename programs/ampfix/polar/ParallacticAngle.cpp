/*
 * Works out a source's parallactic angle from the station's position and the date; RA and Dec
 * become radians first.
 */
#include "polar/ParallacticAngle.h"

#include <cmath>

#include <foundation/TimeFunc.h>
#include <zid/AUVXAntenns.h>

double ParallacticAngle(double jd, double ra, double dec, const AUVXTlscItem& station, bool rightHanded) {
  constexpr double kRad = 3.14159265358979323846 / 180;
  const double X = station.XYZ[0], Y = rightHanded ? -station.XYZ[1] : station.XYZ[1], Z = station.XYZ[2];
  // With Y turned west, the minus adds an east longitude: XYZ = (0, 1, 0) gives H = GMST + 90
  // degrees - RA.
  const double H = jdToGMST(jd) - std::atan2(Y, X) - ra * kRad;
  const double phi = std::atan2(Z, std::sqrt(X * X + Y * Y));  // atan(Z / r), also at r = 0
  const double d = dec * kRad;
  return std::atan2(std::sin(H) * std::cos(phi), std::sin(phi) * std::cos(d) - std::cos(phi) * std::sin(d) * std::cos(H));
}

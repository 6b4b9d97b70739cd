/*
 * Turns a record's time and a station's position into the angles at which a gain curve is read.
 * RecordTime gives the sidereal time that AntennaFactors needs, and CurveGain picks from the
 * resulting look the angle and unit its curve type expects.
 */
#include "amplitude/AntennaFactors.h"

#include <algorithm>
#include <cmath>

#include <foundation/TimeFunc.h>
#include <zid/AUVXAntenns.h>

#include "caltext/AmpfixTlscItem.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

int ObservationYear(double obsDate) {
  int day = 0, month = 0, year = 0;
  jdToDateStrFull(obsDate, &day, &month, &year);
  return year;
}

AmpfixRecordTime RecordTime(double obsDate, double seconds, int year) {
  AmpfixRecordTime t;
  t.jd = obsDate + seconds / 86400.0;
  // The year is fixed, so after 31 December of a common year the day runs on to 366 and does not
  // fall back to 1.
  t.day = t.jd - dateToJD(1, 1, year) + 1;
  t.gst = jdToGMST(t.jd);
  return t;
}

AmpfixLook AntennaFactors(const AUVXTlscItem& station, const double centre[3], bool rightHanded, double gst,
                          double ra, double dec) {
  const double X = centre[0] + station.XYZ[0], Z = centre[2] + station.XYZ[2];
  // East longitude: Y points east in right-handed coordinates, west in left-handed ones.
  const double Y = rightHanded ? centre[1] + station.XYZ[1] : -(centre[1] + station.XYZ[1]);
  double H = std::remainder(gst + std::atan2(Y, X) - ra, 2 * kPi);
  // remainder can return -pi itself; it becomes +pi to keep the range half open.
  if (H <= -kPi) H += 2 * kPi;
  const double lat = std::atan2(Z, std::hypot(X, Y));
  const double s = std::cos(lat) * std::cos(dec) * std::cos(H) + std::sin(lat) * std::sin(dec);
  // Rounding can push s just past 1, for which acos gives NaN.
  return {H, std::acos(std::clamp(s, -1.0, 1.0))};
}

double CurveGain(const AmpfixTlscItem& curve, const AmpfixLook& look, double dec) {
  const double zDeg = look.zenith * 180 / kPi;
  switch (curve.type) {
    case kCurveAltAz: return curve.PolyGain(zDeg);
    case kCurveElev: return curve.PolyGain(90 - zDeg);
    case kCurveEquat: return curve.PolyGain(look.hourAngle * 12 / kPi);
    case kCurveNrao: return curve.NraoGain(kPi / 2 - dec, look.hourAngle);
    case kCurveArec: return curve.ArecGain(zDeg);
    default: return 1.0;
  }
}

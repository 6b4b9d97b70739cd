/*
 * Converts between calendar dates and Julian dates, formats dates as text, and computes leap
 * seconds, sidereal time, precession and air mass. The date-to-text functions share one formatter,
 * which splits the Julian date into day, month and year and passes them to strftime. The functions
 * keep no state between calls and depend only on their arguments and constant tables.
 */
#include "foundation/TimeFunc.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.283185307179586;

// The seconds hold from mjd until the next entry; entries must ascend, because the lookup stops at
// the first later one.
struct LeapStep {
  int mjd;
  int seconds;
};

// TAI - UTC from each MJD on.
constexpr LeapStep kLeapSteps[] = {
    {41317, 10}, {41499, 11}, {41683, 12}, {42048, 13}, {42413, 14}, {42778, 15}, {43144, 16},
    {43509, 17}, {43874, 18}, {44239, 19}, {44786, 20}, {45151, 21}, {45516, 22}, {46247, 23},
    {47161, 24}, {47892, 25}, {48257, 26}, {48804, 27}, {49169, 28}, {49534, 29}, {50083, 30},
    {50630, 31}, {51179, 32}, {53736, 33}, {54832, 34}, {56109, 35}, {57204, 36}, {57754, 37},
};
constexpr double kLeapTableEnd = 99999;

struct CalendarDate {
  int day, month, year;
};

// Julian calendar before 15 October 1582, Gregorian from then on.
CalendarDate jdToCalendar(double jd) {
  // Julian days begin at noon, so adding a half gives the number of the civil day. JD 2451544.5
  // gives z = 2451545, then c = 6715 and e = 14, hence 1 January 2000.
  long long z = (long long)(jd + 0.5);
  if (z >= 2299161) {
    long long alpha = (long long)((z - 1867216.25) / 36524.25);
    z = z + 1 + alpha - alpha / 4;
  }
  long long b = z + 1524;
  long long c = (long long)((b - 122.1) / 365.25);
  long long d = (long long)(365.25 * c);
  long long e = (long long)((b - d) / 30.6001);
  CalendarDate r;
  r.day = (int)(b - d - (long long)(30.6001 * e));
  r.month = (int)(e < 14 ? e - 1 : e - 13);
  r.year = (int)(r.month > 2 ? c - 4716 : c - 4715);
  return r;
}

CString formatDate(double jd, const char* format, int* day, int* month, int* year) {
  CalendarDate c{0, 0, 0};
  // Far outside any calendar the run time handles: no date at all.
  bool usable = std::isfinite(jd) && std::fabs(jd) < 1e9;
  if (usable) c = jdToCalendar(jd);
  // The numbers are returned even when no text can be made, as for years before 1900; an unusable
  // JD returns zeros.
  if (day) *day = c.day;
  if (month) *month = c.month;
  if (year) *year = c.year;
  if (!usable || !format || c.year < 1900 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31)
    return CString();
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  // Fills the weekday and the day of the year; midnight of that day, no time zone involved.
  if (timegm(&tm) == (time_t)-1) return CString();
  char buf[256];
  // strftime returns 0 when the result doesn't fit the buffer, which gives an empty text.
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return CString(buf, (int)n);
}

}  // namespace

double taiMinusUtc(double mjd) {
  // The negated comparison also sends NaN to 0.
  if (!(mjd >= kLeapSteps[0].mjd) || mjd >= kLeapTableEnd) return 0;
  int s = 0;
  for (const LeapStep& step : kLeapSteps) {
    if (mjd < step.mjd) break;
    s = step.seconds;
  }
  return s;
}

double dayOfYearToJD(int day, int year) {
  // (year - 1901) / 4 counts the leap days of earlier years from 1901 on. Day 1 of 2000 adds 36500
  // + 24 + 1 and gives 2451544.5.
  return 2415020 - 0.5 + 365.0 * (year - 1900) + (year - 1901) / 4 + day;
}

double dateToJD(int day, int month, int year) {
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Corrects the month term for the short February: 1 January 2000 uses a = 1 and gives 2451544.5.
  int a = month <= 2 ? (leap ? 1 : 2) : 0;
  long long jd = (long long)day + (long long)(30.57 * month) + a - year / 100 + year / 4 + year / 400 +
                 365LL * year + 1721028;
  return (double)jd - 0.5;
}

CString jdToDateStr(double jd, int* day, int* month, int* year) {
  return formatDate(jd, "%d/%m/%y", day, month, year);
}

CString jdToDateStrFull(double jd, int* day, int* month, int* year) {
  return formatDate(jd, "%d-%m-%Y", day, month, year);
}

CString jdToDateStrFmt(double jd, const char* format) { return formatDate(jd, format, nullptr, nullptr, nullptr); }

double jdToGMST(double jd) {
  // The preceding 0h is a JD ending in .5; the polynomial is evaluated there and the rest of the
  // day added at the sidereal rate.
  double jd0 = std::floor(jd - 0.5) + 0.5;
  double t = (jd0 - 2451545.0) / 36525;
  double g0 = std::fmod((6.763150851478026e-6 * t + 628.3319704804195) * t + 1.7533686748613282, kTwoPi);
  if (g0 < 0) g0 += kTwoPi;
  return g0 + 6.300387731018544 * (jd - jd0);
}

void precessRaDec(double ra, double dec, double jd, int epoch, double* raOut, double* decOut) {
  double t = (jd - 2415020.5) * 2.7379092558307884e-5;
  double n = 20.04685 - 0.0008533 * t - 0.00037 * t * t;
  double m = 46.08506 + 0.027945 * t + 0.00012 * t * t;
  double e = epoch == 1950 ? 2433282.5 : epoch == 1900 ? 2415020.5 : 2451544.5;
  double delta = jd - e;
  // Turns arcseconds per year times days into radians; a date before the epoch makes delta
  // negative and precesses backwards.
  const double k = 1.327375864863195e-8;
  // At a pole the RA term of tan(Dec) has no meaning.
  double r = std::fabs(dec) == kPi / 2 ? ra + m * delta * k : ra + (m + n * std::sin(ra) * std::tan(dec)) * delta * k;
  double d = dec + n * std::cos(ra) * delta * kPi * 4.225168604677142e-9;
  if (raOut) *raOut = r;
  if (decOut) *decOut = d;
}

double airMass(double siderealTime, double raDeg, double decDeg, double x, double y, double z) {
  double lat = std::atan2(z, std::sqrt(x * x + y * y));
  double h = siderealTime - std::atan2(y, x) - raDeg * kPi / 180;
  double dec = decDeg * kPi / 180;
  // The divisor is the sine of the elevation: 30 degrees gives 2, the zenith 1, and a source below
  // the horizon a negative value.
  return 1 / (std::cos(h) * std::cos(dec) * std::cos(lat) + std::sin(dec) * std::sin(lat));
}

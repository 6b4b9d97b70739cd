/*
 * Converts calendar dates to Julian dates and back. Julian days begin at noon, so 0 h falls on a
 * half. One direction is a closed formula; the other estimates the year, then corrects it against
 * the exact Gregorian New Year.
 */
#include "fitsimage/ConvCalendar.h"

#include <cmath>

namespace {

const int kDaysBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

bool isLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Floor division for negative years.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// JD of 1 January of year y at 0 h, proleptic Gregorian.
double jdOfNewYear(long long y) {
  long long p = y - 1;
  long long days = 365 * p + floorDiv(p, 4) - floorDiv(p, 100) + floorDiv(p, 400);
  return (double)days + 1721425.5;  // 1 January of year 1 at 0 h
}

}  // namespace

double jdFromDate(int d, int m, int y, double s) {
  static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int c = y - 1900;
  // Months outside 1..12 are clamped to January or December, which keeps the table index valid.
  int mi = m < 1 ? 0 : (m > 12 ? 11 : m - 1);
  double j = std::trunc((c - 50) * 365.0 + 2433282.0 + (c - 49) * 0.25 + before[mi] + d);
  if (y % 4 == 0 && m > 2) j += 1;
  return s / 86400.0 - 0.5 + j;
}

bool dateFromJd(double jd, int& d, int& m, int& y) {
  if (!std::isfinite(jd) || jd < jdOfNewYear(-9999) || jd >= jdOfNewYear(10000)) return false;
  // Dividing by the mean year length can miss by a year near New Year; the loops below settle it.
  long long year = 2000 - (long long)std::trunc((2451545.0 - jd) / 365.2422);
  if (jd < 2451545.0) year -= 1;
  while (jd < jdOfNewYear(year)) --year;
  while (jd >= jdOfNewYear(year + 1)) ++year;
  double t = jd - jdOfNewYear(year);
  const int* c = kDaysBefore[isLeap(year) ? 1 : 0];
  int day = (int)std::floor(t);
  int month = 1;
  while (month < 12 && day >= c[month]) ++month;
  // In a leap year day 59 lies between 31 and 60, which gives 29 February.
  d = day - c[month - 1] + 1;
  m = month;
  y = (int)year;
  return true;
}

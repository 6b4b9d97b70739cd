// Julian dates, calendar texts, leap seconds, sidereal time, precession and air mass.
// Julian dates (JD) in days, MJD = JD - 2400000.5; angles in radians unless named otherwise.
#pragma once
#include <platcore/CString.h>

// TAI - UTC in seconds at the MJD; 0 before 1972 and from MJD 99999 on.
double taiMinusUtc(double mjd);

// JD of 0h of a day of the year (1 = 1 January), for the years 1901 to 2099.
double dayOfYearToJD(int day, int year);
// JD of 0h of a Gregorian date.
double dateToJD(int day, int month, int year);

// The date of a JD as "%d/%m/%y", "%d-%m-%Y" or the caller's strftime format.
// Day, month and year are returned through non-null pointers; dates before 1900 give an empty text.
CString jdToDateStr(double jd, int* day, int* month, int* year);
CString jdToDateStrFull(double jd, int* day, int* month, int* year);
CString jdToDateStrFmt(double jd, const char* format);

// Greenwich mean sidereal time of a JD (UT1), radians: the value at the preceding 0h in [0, 2 pi)
// plus the turn since then, not reduced again.
double jdToGMST(double jd);

// First-order precession from the epoch (1900, 1950, else 2000) to the JD.
void precessRaDec(double ra, double dec, double jd, int epoch, double* raOut, double* decOut);

// 1 / sin(elevation) of a source (RA, Dec in degrees) at a geocentric station at a sidereal time.
double airMass(double siderealTime, double raDeg, double decDeg, double x, double y, double z);

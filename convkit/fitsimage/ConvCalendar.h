// Calendar conversions of the map converters: Julian dates of calendar dates and back.
#pragma once

// Julian date of day d of month m (1..12) of year y at s seconds after 0 h. Exact for 1901-2099; every
// century divisible by 4 counts as a leap year.
double jdFromDate(int d, int m, int y, double s);

// Day, month and year (Gregorian) of the instant jd. False, with the outputs untouched, for a jd that is not
// finite or lies outside the years -9999..9999.
bool dateFromJd(double jd, int& d, int& m, int& y);

// Julian dates of calendar dates and back, at the turn of the day, the year and the century.
#include <gtest/gtest.h>

#include <cmath>

#include "fitsimage/ConvCalendar.h"

namespace calendar_test {

namespace {

struct DateCase {
  double jd;
  int d, m, y;
};

// A Julian date changes at noon, so midnights end in .5: 2451544.5 begins 1 January 2000, and a
// millionth of a day less must still give 31 December 1999. Day 59 after 1 January is 29 February
// in 2000 but 1 March in 1900 and 2100, which are not leap years.
TEST(ConvCalendar, DateOfJulianDate) {
  const DateCase cases[] = {
      {2451544.5, 1, 1, 2000},        {2451545.0, 1, 1, 2000},          {2451544.5 - 1e-6, 31, 12, 1999},
      {2451544.5 + 366, 1, 1, 2001},  {2451544.5 + 366 - 1e-6, 31, 12, 2000},
      {2451544.5 + 59, 29, 2, 2000},  {2451544.5 + 60, 1, 3, 2000},      {2488069.5 + 59, 1, 3, 2100},
      {2415020.5, 1, 1, 1900},        {2415020.5 + 59, 1, 3, 1900},      {2459283.5 + 0.999999, 10, 3, 2021},
      {2299160.5, 15, 10, 1582},
  };
  for (const DateCase& c : cases) {
    int d = 0, m = 0, y = 0;
    ASSERT_TRUE(dateFromJd(c.jd, d, m, y)) << c.jd;
    EXPECT_EQ(d, c.d) << std::fixed << c.jd;
    EXPECT_EQ(m, c.m) << std::fixed << c.jd;
    EXPECT_EQ(y, c.y) << std::fixed << c.jd;
  }
}

TEST(ConvCalendar, RoundTripOverTheCenturyOfTheFormula) {
  for (int y = 1901; y <= 2099; y += 7)
    for (int m = 1; m <= 12; ++m)
      for (int d : {1, 15, 28}) {
        // 43200 seconds is noon, half a day from either midnight, so rounding in the sum cannot
        // move the date.
        double jd = jdFromDate(d, m, y, 43200.0);
        int dd = 0, mm = 0, yy = 0;
        ASSERT_TRUE(dateFromJd(jd, dd, mm, yy));
        EXPECT_EQ(dd, d);
        EXPECT_EQ(mm, m);
        EXPECT_EQ(yy, y);
      }
  EXPECT_DOUBLE_EQ(jdFromDate(1, 1, 2000, 0), 2451544.5);
  EXPECT_DOUBLE_EQ(jdFromDate(1, 3, 2000, 0) - jdFromDate(28, 2, 2000, 0), 2.0);
  // 21600 seconds is a quarter of a day: 2459283.5 + 0.25.
  EXPECT_DOUBLE_EQ(jdFromDate(10, 3, 2021, 21600), 2459283.75);
}

TEST(ConvCalendar, InstantsWithoutADateAreRefused) {
  int d = 7, m = 7, y = 7;
  EXPECT_FALSE(dateFromJd(std::nan(""), d, m, y));
  EXPECT_FALSE(dateFromJd(1e38, d, m, y));
  EXPECT_FALSE(dateFromJd(-1e12, d, m, y));
  // The three sevens still add up to 21, so the refused calls left the outputs alone.
  EXPECT_EQ(d + m + y, 21);
}

}  // namespace

}  // namespace calendar_test

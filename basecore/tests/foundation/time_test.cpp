/*
 * Compares calendar, leap-second, sidereal-time, precession and air-mass functions with reference
 * data and hand-worked values, and feeds short phase sequences to the unwrapper APhJustify. Two
 * tests read their numbers through loadReference, which sorts tagged text lines into monthly
 * records and sidereal-time records; the others carry their values in the code. Calendar results
 * are compared exactly, since days and half days have exact doubles, while angles get a tolerance
 * and are compared modulo a full turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AArray.h"
#include "foundation/TimeFunc.h"
#include "numerics/APhJustify.h"

namespace foundation_time_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// jd1 is the Julian date of 0h on the first of the month, so it ends in .5, and dat is the TAI-UTC
// in seconds for each day of that month.
struct MonthRef {
  int year, month, days;
  double jd1, dat;
};
struct GmstRef {
  double jd, gmst;
};

// Values computed with ERFA by testdata/time/make_reference.py.
bool loadReference(std::vector<MonthRef>& months, std::vector<GmstRef>& gmst) {
  std::ifstream in(std::string(SUITE_TESTDATA) + "/time/erfa_reference.txt");
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string tag;
    ss >> tag;
    if (tag == "M") {
      MonthRef m;
      // The text has jd1 before days, unlike the order of the struct's fields.
      ss >> m.year >> m.month >> m.jd1 >> m.days >> m.dat;
      // A line that does not parse is dropped without an error; for months, the count check in the
      // test notices the loss.
      if (ss) months.push_back(m);
    } else if (tag == "G") {
      GmstRef g;
      ss >> g.jd >> g.gmst;
      if (ss) gmst.push_back(g);
    }
  }
  return !months.empty() && !gmst.empty();
}

}  // namespace

// Every day from 1990 to 2026: Julian dates and TAI-UTC equal ERFA's, and dates convert back.
TEST(TimeFunc, CalendarAndLeapSecondsMatchErfa) {
  std::vector<MonthRef> months;
  std::vector<GmstRef> gmst;
  ASSERT_TRUE(loadReference(months, gmst)) << "testdata/time/erfa_reference.txt";
  ASSERT_EQ(months.size(), 37u * 12u);
  int doy = 0;
  for (size_t i = 0; i < months.size(); ++i) {
    const MonthRef& m = months[i];
    // Counting the day of the year this way needs the months in calendar order.
    if (m.month == 1) doy = 0;
    if (i + 1 < months.size()) {
      ASSERT_EQ(m.jd1 + m.days, months[i + 1].jd1) << "reference is contiguous";
    }
    for (int d = 0; d < m.days; ++d) {
      ++doy;
      const double jd = m.jd1 + d;
      SCOPED_TRACE(testing::Message() << m.year << "-" << m.month << "-" << d + 1);
      ASSERT_EQ(dateToJD(d + 1, m.month, m.year), jd);
      ASSERT_EQ(dayOfYearToJD(doy, m.year), jd);
      ASSERT_EQ(taiMinusUtc(jd - 2400000.5), m.dat);
      // Late on the same day the value must still hold: a leap second takes effect at 0h of the
      // next day.
      ASSERT_EQ(taiMinusUtc(jd - 2400000.5 + 0.999), m.dat);
      int dd = 0, mm = 0, yy = 0;
      // 0.75 after 0h is 18h, so the date must not roll over: 2451545.25 is still 1 January 2000.
      jdToDateStrFull(jd + 0.75, &dd, &mm, &yy);
      ASSERT_EQ(dd, d + 1);
      ASSERT_EQ(mm, m.month);
      ASSERT_EQ(yy, m.year);
    }
  }
  EXPECT_EQ(months.back().dat, 37) << "the table reaches 37 s";
}

// GMST within 1e-6 rad of ERFA's IAU 1982 value.
TEST(TimeFunc, GmstMatchesErfa) {
  std::vector<MonthRef> months;
  std::vector<GmstRef> gmst;
  ASSERT_TRUE(loadReference(months, gmst));
  double worst = 0;
  for (const GmstRef& g : gmst) {
    double ours = jdToGMST(g.jd);
    // Folds the difference into -pi to pi, because jdToGMST may return more than one turn.
    double diff = std::remainder(ours - g.gmst, 2 * kPi);
    worst = std::fmax(worst, std::fabs(diff));
    ASSERT_LT(std::fabs(diff), 1e-6) << "JD " << g.jd;
    ASSERT_GE(ours, 0);
    ASSERT_LT(ours, 2 * kPi + 6.31) << "at most the 0h value plus one day's turn";
  }
  RecordProperty("worst_gmst_difference_rad", testing::PrintToString(worst));
}

TEST(TimeFunc, LeapSecondTableEdges) {
  // Pairs on either side of a step show that the new value starts at the listed MJD itself; from
  // 99999 on, and for NaN, the result is 0.
  const struct {
    double mjd, dat;
  } cases[] = {{41316.9, 0}, {41317, 10}, {56108, 34}, {56109, 35}, {57203.9, 35}, {57204, 36},
               {57753.9, 36}, {57754, 37}, {99998.9, 37}, {99999, 0}, {NAN, 0}};
  for (auto& c : cases) EXPECT_EQ(taiMinusUtc(c.mjd), c.dat) << c.mjd;
}

TEST(TimeFunc, DatesAndTexts) {
  EXPECT_EQ(dateToJD(1, 3, 2001), 2451969.5);
  EXPECT_EQ(dateToJD(1, 1, 2000), 2451544.5);
  EXPECT_EQ(dayOfYearToJD(1, 2000), 2451544.5);

  int d = 0, m = 0, y = 0;
  EXPECT_STREQ(jdToDateStr(2451545.0, &d, &m, &y), "01/01/00");
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(y, 2000);
  EXPECT_STREQ(jdToDateStrFull(2451545.0, &d, &m, &y), "01-01-2000");
  EXPECT_STREQ(jdToDateStrFmt(2451969.5, "%Y-%m-%d %j %a"), "2001-03-01 060 Thu");
  EXPECT_STREQ(jdToDateStr(2451545.0, nullptr, nullptr, nullptr), "01/01/00");

  // The calendar switch of 1582: numbers returned, text refused by the year test.
  EXPECT_STREQ(jdToDateStrFull(2299159.5, &d, &m, &y), "");
  // One sum checks all three outputs: 4 October 1582 gives 42582, and the next Julian day gives
  // 152582, the 15th.
  EXPECT_EQ(d * 10000 + m * 100 + y, 4 * 10000 + 10 * 100 + 1582);
  EXPECT_STREQ(jdToDateStrFull(2299160.5, &d, &m, &y), "");
  EXPECT_EQ(d * 10000 + m * 100 + y, 15 * 10000 + 10 * 100 + 1582);

  EXPECT_STREQ(jdToDateStrFull(2415020.5, &d, &m, &y), "01-01-1900");
  EXPECT_STREQ(jdToDateStrFull(2415019.5, &d, &m, &y), "") << "31 December 1899";
  EXPECT_STREQ(jdToDateStrFull(NAN, &d, &m, &y), "");
  // The day must be overwritten, not left over from the call before.
  EXPECT_EQ(d, 0);
  EXPECT_STREQ(jdToDateStrFmt(2451545.0, nullptr), "");
}

TEST(TimeFunc, PrecessionAndAirMass) {
  double ra = 1.0, dec = 0.5, r = 0, dd = 0;
  // 2433282.5 is 0h on 1 January 1950, so no time has passed and the position must come back
  // unchanged to the last bit.
  precessRaDec(ra, dec, 2433282.5, 1950, &r, &dd);
  EXPECT_EQ(r, ra);
  EXPECT_EQ(dd, dec);
  precessRaDec(ra, dec, 2415020.5, 1900, &r, &dd);
  EXPECT_EQ(r, ra);
  precessRaDec(ra, dec, 2451544.5, 2000, &r, &dd);
  EXPECT_EQ(r, ra);

  // 1950 to 2000 at RA = Dec = 0: about 46.1"/yr in RA and 20.04"/yr in Dec.
  precessRaDec(0, 0, 2451544.5, 1950, &r, &dd);
  const double arcsec = kPi / 648000;
  EXPECT_NEAR(r / arcsec / 50, 46.11, 0.05);
  EXPECT_NEAR(dd / arcsec / 50, 20.04, 0.02);
  // At the pole the tangent of Dec blows up, yet the RA must stay finite.
  precessRaDec(0.3, kPi / 2, 2451544.5, 1950, &r, &dd);
  EXPECT_TRUE(std::isfinite(r));

  // On the equator at (1, 1, 0) (left-handed, 45 degrees west) a source of Dec 0 is overhead
  // when the sidereal time is its RA plus 45 degrees; from the pole Dec 30 is at 30 degrees elevation.
  EXPECT_NEAR(airMass(0.2 + kPi / 4, 0.2 * 180 / kPi, 0, 6.4e6, 6.4e6, 0), 1.0, 1e-12);
  EXPECT_NEAR(airMass(1.0, 10, 30, 0, 0, 6.4e6), 2.0, 1e-12);
  EXPECT_NEAR(airMass(0, 0, 60, 6.4e6, 0, 0), 2.0, 1e-12) << "60 degrees from the zenith";
}

TEST(APhJustify, UnwrapsAcrossPi) {
  APhJustify p;
  EXPECT_EQ(p.first, 1);
  EXPECT_EQ(p.Justify(3.0), 3.0);
  // The step from 3 to -3 exceeds pi, so a turn is added: -3 + 6.283 = 3.283.
  EXPECT_NEAR(p.Justify(-3.0), 3.0 + 2 * kPi - 6.0, 1e-12);
  EXPECT_NEAR(p.Justify(3.0), 3.0, 1e-12);

  // A steady drift keeps growing past many turns.
  APhJustify q;
  double truth = 0, out = 0;
  // Steps of 1 rad stay below pi, so the turn is unambiguous. The last input is 99 while truth
  // ends at 100, hence the -1 below.
  for (int i = 0; i < 100; ++i, truth += 1.0) out = q.Justify(std::remainder(truth, 2 * kPi));
  EXPECT_NEAR(out, truth - 1.0, 1e-9);
}

TEST(APhJustify, NewArrayElementsStartFresh) {
  AObjArray<APhJustify> a(2);
  a(0).Justify(1.0);
  a(1).Justify(2.0);
  for (int i = 0; i < 300; ++i) a.Add(APhJustify());  // grows past the step: elements are copied
  EXPECT_EQ(a(0).first, 0);
  EXPECT_EQ(a(0).last, 1.0);
  EXPECT_EQ(a(1).first, 0);
  for (int i = 2; i < a.count(); ++i) ASSERT_NE(a(i).first, 0) << i;
  EXPECT_EQ(a(5).Justify(-2.5), -2.5) << "first value passes through";
}

}  // namespace foundation_time_test

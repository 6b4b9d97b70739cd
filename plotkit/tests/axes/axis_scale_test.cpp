// Scale arithmetic of the axes: tick choice, digits, powers of ten, engineering prefixes, time scales and
// logarithmic decades, checked by worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <foundation/Convert.h>

#include "axes/A2DAxis.h"
#include "axes/ABAxis.h"

namespace axes_axis_scale_test {

namespace {

// The building blocks and the label functions are protected; the tests reach them through a subclass.
class ScaleProbe : public AB2DAxis {
public:
  using ABAxis::checkMinMax;
  using ABAxis::getCorrect3MaxPower;
  using ABAxis::getCorrectMaxPower;
  using ABAxis::getMaxPower;
  using ABAxis::getPower;
  using AB2DAxis::getAxisParam;
  using AB2DAxis::getAxisPower;
};

// n counts steps, not values, so n + 1 values come back: first 0, step 20, n 3 gives 0, 20, 40,
// 60. Each value is computed from first, so rounding errors do not add up along the scale.
std::vector<double> tickValues(double first, double step, int n) {
  std::vector<double> v;
  for (int i = 0; i <= n; ++i) v.push_back(first + i * step);
  return v;
}

// The tick count, the digits p and m, and the range are passed by reference and may be rewritten,
// so each case sets them afresh. Ticks are multiples of the step inside the range: for 0.0013 ..
// 0.0041 with step 0.0005 the first multiple is 0.0015 and the fifth step ends at 0.0040.
TEST(ScaleArithmetic, LinearTicksOfTheWorkedExamples) {
  struct Case {
    double min, max;
    double factor;
    int power;
    double step, first;
    int n, decimals;
    std::vector<std::string> labels;  // value / factor with the decimals
  } cases[] = {
      {0, 1, 1, 0, 0.2, 0, 5, 1, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {1000, 1010, 1, 0, 2, 1000, 5, 0, {"1000", "1002", "1004", "1006", "1008", "1010"}},
      {0, 73, 1, 0, 20, 0, 3, 0, {"0", "20", "40", "60"}},
      {0.0013, 0.0041, 0.001, -3, 0.0005, 0.0015, 5, 1, {"1.5", "2.0", "2.5", "3.0", "3.5", "4.0"}},
      {12345, 67890, 10000, 4, 10000, 20000, 4, 0, {"2", "3", "4", "5", "6"}},
      {-7.5, -2.5, 1, 0, 1, -7, 4, 0, {"-7", "-6", "-5", "-4", "-3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
    double mn = c.min, mx = c.max, first = 0, step = 0;
    // 99 is no expected power, so a call that failed to set it would be caught even in the rows
    // that want 0.
    int n = 5, p = 1, m = 2, power = 99;
    double factor = ABAxis::getAxisPar(mn, mx, n, p, m, first, step, power, 0);
    EXPECT_DOUBLE_EQ(factor, c.factor);
    EXPECT_EQ(power, c.power);
    EXPECT_NEAR(step, c.step, c.step * 1e-12);
    // The tolerance is scaled by the step, since first may be 0 and a tolerance relative to it
    // would then vanish.
    EXPECT_NEAR(first, c.first, c.step * 1e-9);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(m, c.decimals);
    EXPECT_EQ(mn, c.min);  // an ordered range is not changed
    EXPECT_EQ(mx, c.max);
    std::vector<std::string> labels;
    // Labels show the value in units of the factor with the m that the call returned: 0.0015 /
    // 0.001 with one decimal is "1.5".
    for (double v : tickValues(first, step, n)) labels.push_back(stoval(v / factor, 0, m).GetString());
    EXPECT_EQ(labels, c.labels);
  }
}

// A range of zero width grows by a tenth of the magnitude on each side, so 200 becomes 180 .. 220.
// The magnitude matters for negative values: -5 becomes -5.5 .. -4.5, still in order. Zero has no
// magnitude to scale by and becomes -1 .. 1. The result is 1 when the range was changed and 0 when
// it was left alone.
TEST(ScaleArithmetic, DegenerateRangesAreWidened) {
  struct Case {
    double v, min, max;
  } cases[] = {{0, -1, 1}, {-5, -5.5, -4.5}, {200, 180, 220}};
  for (const Case& c : cases) {
    double mn = c.v, mx = c.v;
    EXPECT_EQ(ScaleProbe::checkMinMax(mn, mx), 1);
    EXPECT_DOUBLE_EQ(mn, c.min);
    EXPECT_DOUBLE_EQ(mx, c.max);
  }
  double mn = 1, mx = 2;
  EXPECT_EQ(ScaleProbe::checkMinMax(mn, mx), 0);
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(mx, 2);

  // The tick choice works on the widened range.
  double first = 0, step = 0;
  int n = 5, p = 1, m = 2, power = 0;
  mn = mx = 0;
  ABAxis::getAxisPar(mn, mx, n, p, m, first, step, power, 0);
  // The widened range is written back to the caller, so the ticks and the range used for drawing
  // agree.
  EXPECT_EQ(mn, -1);
  EXPECT_EQ(mx, 1);
  EXPECT_GE(first, -1);
  EXPECT_LE(first + n * step, 1 + 1e-12);
}

// The wanted power is the one that leaves p integer digits in the mantissa once it is rounded to m
// decimals. With p 0 and m 3, 9.994 is 0.999 x 10^1, but 9.996 rounds up to 1.000 and so moves on
// to 10^2. The sign plays no part, and zero gives 0.
TEST(ScaleArithmetic, DecimalExponentsAfterRounding) {
  struct Case {
    double x;
    int p, m, want;
  } cases[] = {
      {1234.5, 0, 3, 4}, {1, 0, 3, 1},     {0.05, 0, 3, -1},  {9.996, 0, 3, 2}, {9.994, 0, 3, 1},
      {-9.996, 0, 3, 2}, {1234.5, 1, 2, 3}, {0.0013, 1, 2, -3}, {0, 1, 2, 0},    {1000, 2, 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleProbe::getPower(c.x, c.p, c.m), c.want) << c.x << " p " << c.p << " m " << c.m;

  // The end with the larger power decides, whichever argument it is: 0.5 and 730 give 2, from 7.30
  // x 10^2.
  EXPECT_EQ(ScaleProbe::getMaxPower(0, 73, 1, 2), 1);
  EXPECT_EQ(ScaleProbe::getMaxPower(73, 0, 1, 2), 1);
  EXPECT_EQ(ScaleProbe::getMaxPower(0, 0, 1, 2), 0);
  EXPECT_EQ(ScaleProbe::getMaxPower(0.5, 730, 1, 2), 2);
}

// The digits p and m are changed together with the returned power, and p + m stays the same in
// each row: digits move across the decimal point and none are added. For 0 .. 73 the power 1 is
// absorbed, turning 1 + 2 digits into 2 + 1. By three, 0.00041 is 4.1 x 10^-4 and becomes 410 x
// 10^-6, hence p 3 and m 0.
TEST(ScaleArithmetic, PowersAbsorbedIntoDigitsOrKeptAsFactors) {
  struct Case {
    double a, b;
    int p, m;
    bool byThree;
    int want, p2, m2;
  } cases[] = {
      {0, 73, 1, 2, false, 0, 2, 1},           // one more integer digit
      {1000, 1010, 2, 2, false, 0, 4, 0},      // two more
      {12345, 67890, 1, 2, false, 4, 1, 2},    // too many: a factor
      {0.13, 0.41, 1, 2, false, 0, 0, 3},      // one more decimal
      {0.0013, 0.0041, 1, 2, false, -3, 1, 2}, // a factor
      {12345, 67890, 1, 2, true, 3, 2, 1},     // 10^4 as 10^3 with one more integer digit
      {0.00013, 0.00041, 1, 2, true, -6, 3, 0},
      {0.0013, 0.0041, 1, 2, true, -3, 1, 2},
  };
  for (const Case& c : cases) {
    // Working copies are needed because both functions rewrite the digits.
    int p = c.p, m = c.m;
    int q = c.byThree ? ScaleProbe::getCorrect3MaxPower(c.a, c.b, p, m) : ScaleProbe::getCorrectMaxPower(c.a, c.b, p, m);
    EXPECT_EQ(q, c.want) << c.a << " " << c.b << (c.byThree ? " by three" : "");
    EXPECT_EQ(p, c.p2) << c.a;
    EXPECT_EQ(m, c.m2) << c.a;
  }
}

// Here the caller dictates the power through the last argument, and only the step, the count and
// the digits are worked out.
TEST(ScaleArithmetic, FixedPowerTicks) {
  double mn = 0.2, mx = 0.8, first = 0, step = 0;
  int n = 3, p = 2, m = 2;
  double factor = ABAxis::getAxisPar_Power(mn, mx, n, p, m, first, step, 0);
  EXPECT_EQ(factor, 1);
  EXPECT_NEAR(step, 0.2, 1e-12);
  EXPECT_NEAR(first, 0.2, 1e-12);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(m, 2);

  // A power far above the range: the unit shrinks, the digits move behind the point.
  mn = 1, mx = 2, n = 3, p = 2, m = 0;
  factor = ABAxis::getAxisPar_Power(mn, mx, n, p, m, first, step, 3);
  EXPECT_EQ(factor, 1000);
  // The ticks 1.2, 1.5 and 1.8 read 0.0012, 0.0015 and 0.0018 in units of 1000, which takes four
  // decimals and no integer digit. A further tick at 2.1 would pass the end, so n is 2.
  EXPECT_EQ(m, 4);
  EXPECT_EQ(p, 0);
  EXPECT_NEAR(step, 0.3, 1e-12);
  EXPECT_NEAR(first, 1.2, 1e-9);
  EXPECT_EQ(n, 2);
}

// A "~" marks where the factor goes and disappears when the factor is 1; a name without it gets
// the factor at its end. A "%s" takes a prefix instead, which limits the power to multiples of
// three.
TEST(ScaleArithmetic, DisplayedNamesWithFactorsAndPrefixes) {
  ScaleProbe axis;
  struct Case {
    const char* name;
    double min, max;
    // The literals are split after the UTF-8 bytes because a hex escape takes in all hex digits
    // that follow: the "0" of 0.001 or the "a" of "as" would otherwise join it.
    const char* shown;
    double factor;
  } cases[] = {
      {"Flux~, Jy", 0.0013, 0.0041, "Flux \xE2\x80\xA2" "0.001, Jy", 0.001},
      {"Flux", 0.0013, 0.0041, "Flux \xE2\x80\xA2" "0.001", 0.001},
      {"Flux~, Jy", 0, 1, "Flux, Jy", 1},
      {"Counts", 12345, 67890, "Counts \xE2\x80\xA2" "10000", 10000},
      {"Frequency, %sHz", 1.5e9, 2.5e9, "Frequency, GHz", 1e9},
      {"Declination [%sas]", 0.0013, 0.0041, "Declination [mas]", 0.001},
      {"Declination [%sas]", 1.3e-6, 4.1e-6, "Declination [\xC2\xB5" "as]", 1e-6},
      {"Delay, %ss", 0.5, 0.9, "Delay, s", 1},
      {"%s%% of %s", 1.5e9, 2.5e9, "G% of %s", 1e9},  // only the first %s is filled; never a format
  };
  for (const Case& c : cases) {
    CString name = c.name, shown;
    double mn = c.min, mx = c.max, first, step;
    int n = 5, p = 1, m = 2, power = 0;
    double f = axis.getAxisParam(name, shown, n, p, m, mn, mx, first, step, power);
    EXPECT_STREQ(shown, c.shown) << c.name;
    EXPECT_DOUBLE_EQ(f, c.factor) << c.name;
  }
  // The resources that the programs pass as names.
  CString dec, ra;
  // The texts must keep their "%s", since that is the place where getAxisParam puts the prefix, as
  // in the [mas] row above.
  ASSERT_TRUE(dec.LoadString(IDS_AXIS_DECLINATION));
  ASSERT_TRUE(ra.LoadString(IDS_AXIS_RIGHT_ASCENSION));
  EXPECT_STREQ(dec, "Declination [%sas]");
  EXPECT_STREQ(ra, "Right ascension [%sas]");
}

// The power q comes from the middle of the two logarithms, cut towards zero: 0.05 .. 0.5 gives
// about -0.8 and so 0. For a prefix, q / 3 is cut the same way, so -4 gives k = -1, milli. Unlike
// the linear names, one without "~" or "%s" keeps factor 1, even over six decades.
TEST(ScaleArithmetic, LogarithmicNames) {
  ScaleProbe axis;
  struct Case {
    const char* name;
    double a, b;
    const char* shown;
    double factor;
  } cases[] = {
      {"Amplitude~", 1, 1000, "Amplitude \xE2\x80\xA2" "10", 10},      // q = trunc((0 + 3) / 2) = 1
      {"Amplitude~", 1, 9, "Amplitude", 1},
      {"Amplitude~", 1e-4, 1e-2, "Amplitude \xE2\x80\xA2" "0.0001", 1e-4},  // q = -3 lowered to -4
      {"Amplitude~", 0.05, 0.5, "Amplitude", 1},                        // q = 0
      {"Power, %sW", 1e3, 1e6, "Power, KW", 1e3},                       // q = 4, k = 1
      {"Power, %sW", 1e-6, 1e-3, "Power, mW", 1e-3},                    // q = -4, k = -1
      {"Plain", 1, 1e6, "Plain", 1},
  };
  for (const Case& c : cases) {
    CString name = c.name, shown;
    double a = c.a, b = c.b;
    double f = axis.getAxisPower(name, shown, a, b);
    EXPECT_STREQ(shown, c.shown) << c.name << " " << c.a;
    EXPECT_DOUBLE_EQ(f, c.factor) << c.name << " " << c.a;
  }
}

// Times are in seconds. n is the number of ticks asked for, and the scale may settle on another
// count.
struct TimeCase {
  double min, max;
  int n;
  std::vector<double> ticks;
  std::vector<std::string> labels;
};

std::vector<std::string> asStrings(const AObjArray<CString>& a) {
  std::vector<std::string> v;
  for (int i = 0; i < a.count(); ++i) v.push_back(a(i).GetString());
  return v;
}

// The first label is written in full, and later ones give only what changed. In the first case
// 4500 s is 1:15 and needs its hour, while 6000 s is 1:40 and shrinks to "40". Over two days
// 108000 s is 30 hours, day 1 hour 6, hence "1/6".
TEST(ScaleArithmetic, TimeScalesByLevel) {
  const TimeCase cases[] = {
      {0, 7200, 5, {0, 1500, 3000, 4500, 6000}, {"0:00", "25", "50", "1:15", "40"}},
      {0, 1, 5, {0, 0.2, 0.4, 0.6, 0.8, 1.0}, {"0:00:00", ".2", ".4", ".6", ".8", "1.0"}},
      // hours over two days: the day is written where it changes
      {0, 172800, 5, {0, 36000, 72000, 108000, 144000}, {"0/0", "10", "20", "1/6", "16"}},
      // seconds
      {3600, 3660, 6, {3600, 3610, 3620, 3630, 3640, 3650, 3660}, {"1:00:00", "10", "20", "30", "40", "50", "1:01:00"}},
      // a minute boundary at the seconds level
      {100, 140, 2, {100, 120, 140}, {"0:01:40", "0:02:00", "20"}},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
    AArray<double> ticks;
    AObjArray<CString> labels;
    int k = ABAxis::getAxisTimePar(TMnMx(c.min, c.max), c.n, ticks, labels, nullptr);
    // The counts must match before the loop indexes both arrays.
    ASSERT_EQ(k, (int)c.ticks.size());
    ASSERT_EQ(labels.count(), k);
    for (int i = 0; i < k; ++i) EXPECT_NEAR(ticks(i), c.ticks[i], 1e-9) << i;
    EXPECT_EQ(asStrings(labels), c.labels);
  }
}

// The name is rewritten in place, so it is set again before each call. The unit replaces "%s"
// where labels are bare hours; where they carry colons a blank goes in, which leaves two blanks
// after "UT".
TEST(ScaleArithmetic, TimeScaleNamesAndDays) {
  AArray<double> ticks;
  AObjArray<CString> labels;
  CString name = "UT %s";
  ABAxis::getAxisTimePar(TMnMx(0, 172800), 5, ticks, labels, &name);
  EXPECT_STREQ(name, "UT [hours]");
  name = "UT %s";
  ABAxis::getAxisTimePar(TMnMx(0, 7200), 5, ticks, labels, &name);
  EXPECT_STREQ(name, "UT  ");
  name = "UT";
  ABAxis::getAxisTimePar(TMnMx(0, 7200), 5, ticks, labels, &name);
  EXPECT_STREQ(name, "UT");

  // Within day 1 the day is shown once, and hours of the day follow it.
  ABAxis::getAxisTimePar(TMnMx(90000, 93600), 4, ticks, labels, nullptr);
  ASSERT_GE(labels.count(), 2);
  // 90000 s is one day of 86400 s plus one hour; the next tick is 900 s later.
  EXPECT_STREQ(labels(0), "1/1:00");
  EXPECT_STREQ(labels(1), "15");

  // Nothing to scale.
  EXPECT_EQ(ABAxis::getAxisTimePar(TMnMx(5, 5), 5, ticks, labels, nullptr), 0);
  // The array is reused from the calls above, so a count of 0 also shows that old ticks are
  // cleared.
  EXPECT_EQ(ticks.count(), 0);
  EXPECT_EQ(ABAxis::getAxisTimePar(TMnMx(0, NAN), 5, ticks, labels, nullptr), 0);
}

// below and above are the nearest marks outside the ticks. few is the returned flag: 1 for the
// rows with two or three ticks, 0 for those with five or more.
struct LogCase {
  double min, max;
  std::vector<double> ticks;
  double below, above;
  int aboveDecade, aboveIndex;
  int few;
};

TEST(ScaleArithmetic, LogarithmicDecades) {
  const LogCase cases[] = {
      {2, 9, {2, 3, 4, 5, 6, 7, 8, 9}, 1, 10, 1, 0, 0},
      {2, 4, {2, 3, 4}, 1, 5, 0, 4, 1},
      {0.5, 20, {0.5, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20}, 0.4, 30, 1, 2, 0},
      {1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.9, 20, 1, 1, 0},
      {30, 70, {30, 40, 50, 60, 70}, 20, 80, 1, 7, 0},
      {0.02, 0.03, {0.02, 0.03}, 0.01, 0.04, -2, 3, 1},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
    AArray<ALogItem> ticks;
    TMnMx r(c.min, c.max);
    ALogItem below, above;
    int few = GetLogArray(ticks, r, &below, &above);
    EXPECT_EQ(few, c.few);
    ASSERT_EQ(ticks.count(), (int)c.ticks.size());
    for (int i = 0; i < ticks.count(); ++i) {
      EXPECT_NEAR(ticks(i).value, c.ticks[i], c.ticks[i] * 1e-12) << i;
      // index is the leading digit less one: the mark 30 has decade 1 and index 2.
      EXPECT_NEAR((ticks(i).index + 1) * std::pow(10.0, ticks(i).decade), ticks(i).value, ticks(i).value * 1e-12);
    }
    EXPECT_NEAR(below.value, c.below, c.below * 1e-12);
    EXPECT_NEAR(above.value, c.above, c.above * 1e-12);
    EXPECT_EQ(above.decade, c.aboveDecade);
    EXPECT_EQ(above.index, c.aboveIndex);
  }
  // No ticks over a range that is not positive; the items may be left out.
  AArray<ALogItem> ticks;
  TMnMx bad(0, 10);
  EXPECT_EQ(GetLogArray(ticks, bad, nullptr, nullptr), 1);
  EXPECT_EQ(ticks.count(), 0);
  // A single point is not widened here, unlike on a linear scale: 3 .. 3 keeps its one tick.
  TMnMx one(3, 3);
  EXPECT_EQ(GetLogArray(ticks, one, nullptr, nullptr), 1);
  EXPECT_EQ(ticks.count(), 1);
  EXPECT_TRUE(ALogItem().isEmpty());
}

// Near 1e15 neighbouring doubles are 0.125 apart, so a step such as 0.2 cannot be met exactly.
// Only the count is bounded here, because code that walks the ticks loops n times.
TEST(ScaleArithmetic, RangesAtTheEdgeOfPrecisionEndInFewTicks) {
  const double cases[][2] = {{1e15, 1e15 + 1}, {-1e300, 1e300}, {1e-300, 2e-300}, {5, 5 + 1e-12}};
  for (const auto& c : cases) {
    double mn = c[0], mx = c[1], first = 0, step = 0;
    int n = 5, p = 1, m = 2, power = 0;
    ABAxis::getAxisPar(mn, mx, n, p, m, first, step, power, 0);
    EXPECT_GE(n, 0) << c[0];
    EXPECT_LE(n, 10000) << c[0];
  }
  double mn = NAN, mx = 1, first, step;
  int n = 5, p = 1, m = 2, power = 0;
  ABAxis::getAxisPar(mn, mx, n, p, m, first, step, power, 0);
  // NaN equals nothing, itself included, so this fails if NaN is left in the range. The outcome is
  // the same -1 .. 1 as for an empty range at zero.
  EXPECT_EQ(mn, -1);
  EXPECT_EQ(mx, 1);
}

}  // namespace

}  // namespace axes_axis_scale_test

/*
 * Checks number, time and angle conversions in both directions, plus trimming and splitting a line
 * into fields, by running tables of cases through short loops. Formatter cases hold a callable, so
 * the conversion runs inside the loop and its result is compared as text. Parser results can join
 * the same table because small helpers fold the success flag and the value into one string. The
 * tests devoted to parsers instead start the output variable from a value that no case expects, so
 * a result that was never written shows up. One test feeds formatter texts back to the parsers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/ALineParse.h"
#include "foundation/Convert.h"

namespace foundation_convert_test {

namespace {

// The call is wrapped in a function so that building the table converts nothing; "what" serves
// only as the label of a failure.
struct FormatCase {
  const char* what;
  std::function<CString()> make;
  const char* expect;
};

// "ok value" of a parser, for the tables.
template <class Parse>
CString parsed(Parse parse) {
  // Starting from 0 means that an expected "0 0" cannot tell a stored 0 from an untouched
  // variable; NumberParsers starts from -7 for that reason.
  double v = 0;
  int ok = parse(v);
  CString s;
  // 17 significant digits identify a double exactly, and %g also prints the sign of a negative
  // zero, which is how the "-0" case can expect "0 -0".
  s.Format("%d %.17g", ok, v);
  return s;
}

// Same "ok value" text for the integer overload, with the base handed on: "0x1F" in base 16 gives
// "1 31".
CString parsedInt(const char* text, int base) {
  int v = 0;
  int ok = strToVal(text, v, base);
  CString s;
  s.Format("%d %d", ok, v);
  return s;
}

// The trim functions change their argument in place, so each case works on its own CString built
// from the literal.
CString trimmed(const char* text, char c, bool right) {
  CString s(text);
  return right ? RTrimChar(s, c) : LTrimChar(s, c);
}

}  // namespace

TEST(Convert, WorkedExamples) {
  // Times are in seconds and angles in arc seconds: 3723.5 is 3600 + 2*60 + 3.5, so 1:02:03.5, and
  // 90061 is 86400 + 3600 + 60 + 1, so 1/1:01:01 with the day before the slash. Rounding comes
  // before the split into fields: 59.9996 with 3 decimals becomes 60.000 and carries into the
  // minute. A lone "12" is read as hours, 12*3600 = 43200. An angle above the half circle loses a
  // full turn: 270*3600 - 1296000 = -324000.
  const FormatCase cases[] = {
      {"valToStr 123456.7", [] { return valToStr(123456.7); }, "1.234567e+5"},
      {"valToStr 0.00001", [] { return valToStr(0.00001); }, "1e-5"},
      {"valToStr -2.5e-7", [] { return valToStr(-2.5e-7); }, "-2.5e-7"},
      {"valToStr 100000", [] { return valToStr(100000.0); }, "100000"},
      {"valToStr 100000.5", [] { return valToStr(100000.5); }, "1.000005e+5"},
      {"valToStr 0.0001", [] { return valToStr(0.0001); }, "0.0001"},
      {"valToStr 0", [] { return valToStr(0.0); }, "0"},
      {"valToStr float 1048576", [] { return valToStr(1048576.0f); }, "1.048576E+6"},
      {"nValToStr 1234.5678,2", [] { return nValToStr(1234.5678, 2); }, "1234.57"},
      {"nValToStr 2e7,3", [] { return nValToStr(2e7, 3); }, "2E+7"},
      {"nValToStr 0.00123,4", [] { return nValToStr(0.00123, 4); }, "0.00123"},
      {"nValToStr 0.5,4", [] { return nValToStr(0.5, 4); }, "0.5"},
      {"nValToStr 1,4", [] { return nValToStr(1.0, 4); }, "1"},
      {"timeToStr 3723.5,1", [] { return timeToStr(3723.5, 1); }, "1:02:03.5"},
      {"timeToStr 90061,0", [] { return timeToStr(90061, 0); }, "1/1:01:01"},
      {"timeToStr -59.9996,3", [] { return timeToStr(-59.9996, 3); }, "-0:01:00"},
      {"timeToStrHMS 3723.5,1", [] { return timeToStrHMS(3723.5, 1); }, "1h02m03.5s"},
      {"angleToStr 4530.25,2", [] { return angleToStr(4530.25, 2); }, "1:15:30.25"},
      {"angleToStr 0.05,2", [] { return angleToStr(0.05, 2); }, "0:00:00.05"},
      {"angleToStr 59.9996,3 carries", [] { return angleToStr(59.9996, 3); }, "0:01:00"},
      {"IsSimpleFloatParse ' 1.5 '", [] { return parsed([](double& v) { return IsSimpleFloatParse(" 1.5 ", v); }); }, "1 1.5"},
      {"IsSimpleFloatParse 0", [] { return parsed([](double& v) { return IsSimpleFloatParse("0", v); }); }, "1 0"},
      {"IsSimpleFloatParse 1.5a", [] { return parsed([](double& v) { return IsSimpleFloatParse("1.5a", v); }); }, "0 1.5"},
      {"IsSimpleFloatParse -0", [] { return parsed([](double& v) { return IsSimpleFloatParse("-0", v); }); }, "0 -0"},
      {"IsSimpleFloatParse empty", [] { return parsed([](double& v) { return IsSimpleFloatParse("", v); }); }, "0 0"},
      {"strToVal '12 '", [] { return parsedInt("12 ", 10); }, "1 12"},
      {"strToVal 0x1F", [] { return parsedInt("0x1F", 16); }, "1 31"},
      {"strToTime 2/03:04:05.5", [] { return parsed([](double& v) { return strToTime("2/03:04:05.5", v); }); }, "1 183845.5"},
      {"strToTime 25:00:00", [] { return parsed([](double& v) { return strToTime("25:00:00", v); }); }, "0 90000"},
      {"strToTime 12", [] { return parsed([](double& v) { return strToTime("12", v); }); }, "1 43200"},
      {"strToTime 12:60", [] { return parsed([](double& v) { return strToTime("12:60", v); }); }, "0 46800"},
      {"strToAngle -0:30:00", [] { return parsed([](double& v) { return strToAngle("-0:30:00", v); }); }, "1 -1800"},
      {"strToAngle 270:00:00", [] { return parsed([](double& v) { return strToAngle("270:00:00", v); }); }, "1 -324000"},
      {"strToAngle 360:00:00", [] { return parsed([](double& v) { return strToAngle("360:00:00", v); }); }, "0 0"},
      {"RTrimChar 1.500", [] { return trimmed("1.500", '0', true); }, "1.5"},
      {"RTrimChar 000", [] { return trimmed("000", '0', true); }, ""},
      {"LTrimChar '  x'", [] { return trimmed("  x", ' ', false); }, "x"},
      {"SQZeroRight 2.500", [] { return SQZeroRight("2.500"); }, "2.5"},
      {"SQZeroRight 3.000", [] { return SQZeroRight("3.000"); }, "3"},
      {"SQZeroRight 100", [] { return SQZeroRight("100"); }, "100"},
  };
  // EXPECT, not ASSERT, so one wrong case is reported under its label and the rest of the table
  // still runs.
  for (const FormatCase& c : cases) EXPECT_STREQ(c.make().GetString(), c.expect) << c.what;
}

// More formatter cases: boundaries, carries, signs and the digit rules.
TEST(Convert, Formatters) {
  // The digit argument of nValToStr counts decimals for 1234.5678 but significant digits for
  // 0.00001234, where 3 gives 0.0000123; a negative count gives 0.6666667 for two thirds. With -1
  // decimals the time and angle formatters write as many as the value needs. With 0 decimals
  // angleToStr cuts 59.9 to 59, although with 3 decimals it rounds and carries. dateTimeToStr
  // writes the day even when it is 0 and loses the sign, unlike timeToStr. The double overload of
  // valToStr writes a small "e", the float overload a capital "E".
  const FormatCase cases[] = {
      {"valToStr 1.5", [] { return valToStr(1.5); }, "1.5"},
      {"valToStr drops the 13th digit", [] { return valToStr(1.2345678901239e-9); }, "1.23456789012e-9"},
      {"valToStr three exponent digits", [] { return valToStr(-3e-300); }, "-3e-300"},
      {"valToStr float plain", [] { return valToStr(3.14159265f); }, "3.14159"},
      {"valToStr float small", [] { return valToStr(1.9073486328125e-6f); }, "1.9073486E-6"},
      {"valToStr float drops, not rounds", [] { return valToStr(2.5e-6f); }, "2.4999999E-6"},
      {"nValToStr -1.5e-9,4", [] { return nValToStr(-1.5e-9, 4); }, "-1.5E-9"},
      {"nValToStr 0", [] { return nValToStr(0.0, 3); }, "0"},
      {"nValToStr NaN", [] { return nValToStr(NAN, 3); }, "0"},
      {"nValToStr 1000000,2", [] { return nValToStr(1000000.0, 2); }, "1000000"},
      {"nValToStr 0.00001234,3", [] { return nValToStr(0.00001234, 3); }, "0.0000123"},
      {"nValToStr negative digits", [] { return nValToStr(2.0 / 3.0, -1); }, "0.6666667"},
      {"nValToStr integer with no decimals", [] { return nValToStr(1230.0, 0); }, "1230"},
      {"stoval", [] { return stoval(2.345, 7, 1); }, "2.3"},
      {"stoval 0 decimals", [] { return stoval(2.5, 0, 0); }, "2"},
      {"toStr int", [] { return toStr(42, "%05d"); }, "00042"},
      {"toStr unsigned", [] { return toStr(4000000000u, "%u"); }, "4000000000"},
      {"toStr int64", [] { return toStr((int64_t)1 << 40, "%I64d"); }, "1099511627776"},
      {"toStr double", [] { return toStr(0.25, "%g"); }, "0.25"},
      {"timeToStr carry into a day", [] { return timeToStr(86399.9996, 3); }, "1/0:00:00"},
      {"timeToStr 0 seconds, 0 decimals", [] { return timeToStr(3600, 0); }, "1:00:00"},
      {"timeToStr as needed", [] { return timeToStr(45.125, -1); }, "0:00:45.125"},
      {"timeToStr two decimals", [] { return timeToStr(12.0, 2); }, "0:00:12"},
      {"timeToStrHMS negative", [] { return timeToStrHMS(-90061, 0); }, "-1/1h01m01s"},
      {"dateTimeToStr day 0", [] { return dateTimeToStr(3723.5, 1); }, "0/1:02:03.5"},
      {"dateTimeToStr drops the sign", [] { return dateTimeToStr(-90061, 0); }, "1/1:01:01"},
      {"dateTimeToStr carries the day", [] { return dateTimeToStr(86399.9996, 3); }, "1/0:00:00"},
      {"angleToStr small negative", [] { return angleToStr(-0.05, 2); }, "-0:00:00.05"},
      {"angleToStr negative", [] { return angleToStr(-4530.25, 2); }, "-1:15:30.25"},
      {"angleToStr 0 decimals truncates", [] { return angleToStr(59.9, 0); }, "0:00:59"},
      {"angleToStr rounding carries", [] { return angleToStr(3599.9996, 3); }, "1:00:00"},
      {"angleToStr as needed", [] { return angleToStr(-324000, -1); }, "-90:00:00"},
      {"angleToStr fraction leading zeros", [] { return angleToStr(1.005, 3); }, "0:00:01.005"},
  };
  for (const FormatCase& c : cases) EXPECT_STREQ(c.make().GetString(), c.expect) << c.what;
}

// Sets the two floating point parsers side by side on the same texts, since they disagree on some:
// "-0", ".0" and a text of blanks fail IsSimpleFloatParse but pass strToVal.
TEST(Convert, NumberParsers) {
  struct Case {
    const char* text;
    int simple;      // IsSimpleFloatParse
    int asDouble;    // strToVal(double)
    // Checked on failure too: "1.5x" fails yet leaves 1.5, the part read before the bad character,
    // while "1e999" overflows and leaves 0.
    double value;    // as read by strToVal(double)
  };
  const Case cases[] = {
      {" 1.5\t", 1, 1, 1.5},
      {"0", 1, 1, 0},
      {"1.5x", 0, 0, 1.5},
      {"-0", 0, 1, 0},
      {".0", 0, 1, 0},
      {"", 0, 0, 0},
      {"abc", 0, 0, 0},
      {"  ", 0, 1, 0},
      {"-2.5e-3", 1, 1, -2.5e-3},
      {"+4", 1, 1, 4},
      {"1e999", 0, 0, 0},
      {"0x10", 0, 0, 0},
      {"inf", 0, 0, 0},
      {"nan", 0, 0, 0},
      {"1 2", 0, 0, 1},
  };
  for (const Case& c : cases) {
    double v = -7;
    // Only the flag is compared here; the values this parser stores are covered in WorkedExamples.
    EXPECT_EQ(IsSimpleFloatParse(c.text, v), c.simple) << c.text;
    double w = -7;
    EXPECT_EQ(strToVal(c.text, w), c.asDouble) << c.text;
    // Negative zero equals 0 in this comparison, so the "-0" row does not check the sign of the
    // result.
    EXPECT_EQ(w, c.value) << c.text;
  }

  struct IntCase {
    const char* text;
    int base, ok, value;
  };
  // A number beyond the int range fails and leaves INT_MAX, 99 is refused as a base and leaves 0,
  // and "12a" fails but keeps the 12.
  const IntCase ints[] = {
      {"12 ", 10, 1, 12}, {"0x1F", 16, 1, 31}, {"  ", 10, 1, 0},       {"", 10, 0, 0},
      {"12a", 10, 0, 12}, {"-7", 10, 1, -7},   {"99999999999", 10, 0, INT_MAX}, {"12", 99, 0, 0},
  };
  for (const IntCase& c : ints) {
    int v = -1;
    EXPECT_EQ(strToVal(c.text, v, c.base), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(Convert, TimeAndAngleParsers) {
  struct Case {
    const char* text;
    bool angle;
    int ok;
    // Failing rows can name a value as well: "12:60" is refused because of its minutes, yet the
    // sum 43200 + 3600 is still stored.
    double value;  // NaN: not checked
  };
  // The first row adds up as 2*86400 + 3*3600 + 4*60 + 5.5 = 183845.5. An underscore ends the text
  // and what follows it is ignored, whereas an "x" in the same place is an error. The minus
  // applies to the whole value, so "-0:01:00" is -60 although its hour field is zero.
  const Case cases[] = {
      {"2/03:04:05.5", false, 1, 183845.5},
      {"25:00:00", false, 0, 90000},
      {"12", false, 1, 43200},
      {"12:60", false, 0, 43200 + 3600},
      {"1:02:03.5_trailing", false, 1, 3723.5},
      {"1:02:03.5x", false, 0, NAN},
      {"", false, 0, 0},
      {"2/", false, 0, 172800},
      {"1:2:3:4", false, 0, NAN},
      {"-0:01:00", false, 1, -60},
      {"-1/1:01:01", false, 1, -90061},
      {"-0:30:00", true, 1, -1800},
      {"270:00:00", true, 1, -324000},
      {"360:00:00", true, 0, 360 * 3600.0 - 1296000},
      {"1:15:30.25", true, 1, 4530.25},
      {"-1:15:30.25", true, 1, -4530.25},
      {"0:00:60", true, 0, 60},
      {" 10", true, 1, 36000},
  };
  for (const Case& c : cases) {
    double v = -1;
    int ok = c.angle ? strToAngle(c.text, v) : strToTime(c.text, v);
    EXPECT_EQ(ok, c.ok) << c.text;
    // NaN is unequal to everything, itself included, so comparing such a row would fail whatever
    // the parser stored.
    if (!std::isnan(c.value)) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// The texts of the formatters read back to the same value.
TEST(Convert, TimeAndAngleTextsReadBack) {
  // The fractions are sums of powers of two and need at most 3 decimals, so the text loses nothing
  // and the value can be expected back exactly.
  const double times[] = {0, 1.25, 59.5, 3723.5, 86399.5, 90061.75, -59.5, -90061.75, 10 * 86400 + 0.125};
  for (double t : times) {
    double back = 1e9;
    EXPECT_EQ(strToTime(timeToStr(t, 3), back), 1) << t;
    EXPECT_DOUBLE_EQ(back, t);
  }
  // The values stay inside the half circle, because the parser would bring a larger one back with
  // a full turn taken off. The largest, 647999.5, is half an arc second below 180 degrees.
  const double angles[] = {0, 0.05, -0.05, 4530.25, -4530.25, 179 * 3600.0 + 59 * 60 + 59.5, -89 * 3600.5};
  for (double a : angles) {
    double back = 1e9;
    EXPECT_EQ(strToAngle(angleToStr(a, 4), back), 1) << a;
    // 0.05 has no exact binary form, so a small tolerance is allowed here.
    EXPECT_NEAR(back, a, 1e-9);
  }
}

TEST(Convert, Trimming) {
  CString a("1.500");
  EXPECT_STREQ(RTrimChar(a, '0'), "1.5");
  // Callers may use either the returned value or the variable itself, since both hold the trimmed
  // text.
  EXPECT_STREQ(a, "1.5") << "in place";
  CString b("000");
  EXPECT_STREQ(RTrimChar(b, '0'), "");
  CString c("  x");
  EXPECT_STREQ(LTrimChar(c, ' '), "x");

  // Only zeros behind a decimal point may go, together with a point left bare: "100" keeps its
  // zeros and "100." loses the point. Zeros in front of an exponent stay, so "1.50e10" is
  // unchanged.
  const char* sq[][2] = {{"2.500", "2.5"}, {"3.000", "3"}, {"100", "100"}, {"100.", "100"},
                         {"1.50e10", "1.50e10"}, {"0.000", "0"}, {"-0.250", "-0.25"}};
  for (auto& s : sq) EXPECT_STREQ(SQZeroRight(s[0]), s[1]) << s[0];
}

TEST(ALineParse, FieldsAndComment) {
  // A writable array is needed because Parse cuts the line in the caller's own buffer.
  char line[] = "a, b ;c";
  // The first character of the set starts a comment, and the ones after it separate fields.
  ALineParse p(line, ";,");
  ASSERT_EQ(p.Parse(), 2);
  EXPECT_STREQ(p.GetParam(0), "a");
  EXPECT_STREQ(p.GetParam(1), "b");
  EXPECT_STREQ(p.GetParam(2), "") << "no such field";
  // The blank after "b" is still in the line although GetParam gave "b" without it, so trimming a
  // field does not alter the buffer; only the comment is cut off.
  EXPECT_STREQ(line, "a, b ") << "cut before the comment";

  char empty[] = "";
  ALineParse e(empty, "#,");
  // An empty line counts as one empty field, not as none.
  EXPECT_EQ(e.Parse(), 1);
  EXPECT_STREQ(e.GetParam(0), "");

  // Non-ASCII (UTF-8) bytes are part of their field.
  char utf[] = "\xd0\x90\xd0\x91, c";
  ALineParse u(utf, "#,");
  ASSERT_EQ(u.Parse(), 2);
  EXPECT_STREQ(u.GetParam(0), "\xd0\x90\xd0\x91");
  EXPECT_STREQ(u.GetParam(1), "c");

  // Parse again after a change: the positions start afresh; the separator set is cut to 15.
  char many[] = "1|2|3";
  ALineParse m(many, "#abcdefghijklmn|");
  EXPECT_EQ(m.Parse(), 1) << "'|' is the 17th character and not a separator";
  // The same array can be used again because the parser before it met no comment sign and left the
  // text whole.
  ALineParse m2(many, "#|");
  EXPECT_EQ(m2.Parse(), 3);
  // A second Parse must find the same three fields, which would fail if the first had used up the
  // line or left its count standing.
  EXPECT_EQ(m2.Parse(), 3);
  EXPECT_STREQ(m2.GetParam(2), "3");
}

}  // namespace foundation_convert_test

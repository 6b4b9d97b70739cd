/*
 * Checks how a FITS header card is split into keyword, index, value and quote flag. The tests
 * build cards as text, parse them with a local ParseFITSstr and read the parts back through its
 * accessors. The value is checked as text, as a double and as an int, and the keyword also through
 * its hash.
 */
#include <gtest/gtest.h>

#include "fits/ParseFITSstr.h"
#include "fits_fixture.h"

namespace fits_fits_card_test {

namespace {

// number is -1 when the keyword carries no index, and key is then the whole name: NAXIS2 gives
// NAXIS and 2, END gives END and -1.
struct CardCase {
  const char* name;
  std::string card;
  const char* key;
  int number;
  const char* value;
  int quoted;
};

TEST(FitsCard, ParsesKeyNumberValueAndQuotes) {
  const CardCase cases[] = {
      {"axis length with comment", FitsBuilder::card("NAXIS2", "                   3 / length of axis"), "NAXIS", 2, "3", 0},
      {"quoted padded string", FitsBuilder::card("CTYPE3", "'STOKES  '           / axis"), "CTYPE", 3, "STOKES", 1},
      {"old date form", FitsBuilder::card("DATE-OBS", "'12/03/99'"), "DATE-OBS", -1, "12-03-99", 1},
      {"slash in a unit stays", FitsBuilder::card("TUNIT4", "'M/SEC   '"), "TUNIT", 4, "M/SEC", 1},
      {"comment separator inside a string", FitsBuilder::card("OBJECT", "'A / B'  / the object"), "OBJECT", -1, "A / B", 1},
      {"doubled quote", FitsBuilder::card("OBSERVER", "'O''HARA'"), "OBSERVER", -1, "O'HARA", 1},
      {"leading zero index", FitsBuilder::card("P_DIFF01", "0.5"), "P_DIFF", 1, "0.5", 0},
      {"logical", FitsBuilder::card("GROUPS", "                   T"), "GROUPS", -1, "T", 0},
      {"blank card", std::string(80, ' '), "", -1, "", 0},
      {"history text", FitsBuilder::card("HISTORY", " AIPS CLINT = 9", false), "HISTORY", -1, "AIPS CLINT = 9", 0},
      {"end card", FitsBuilder::card("END", "", false), "END", -1, "", 0},
      {"short card", "BITPIX  =  -32", "BITPIX", -1, "-32", 0},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParseFITSstr p;
    p.Parse(CString(c.card.c_str(), (int)c.card.size()));
    EXPECT_EQ(p.strKey(), c.key);
    EXPECT_EQ(p.GetNumber(), c.number);
    EXPECT_EQ(p.strPar(), c.value);
    EXPECT_EQ(p.IsParString(), c.quoted);
    EXPECT_EQ(p.GetHash(), ParseFITSstr::Hash(c.key));
  }
}

TEST(FitsCard, HashesOfKeywords) {
  EXPECT_EQ(ParseFITSstr::Hash("END"), 3492);
  EXPECT_EQ(ParseFITSstr::Hash("TUNIT"), 0x1343693);
  EXPECT_EQ(ParseFITSstr::Hash(""), 0);
  // Only the first six characters count.
  EXPECT_EQ(ParseFITSstr::Hash("DATE-OBS"), ParseFITSstr::Hash("DATE-OXX"));
  ParseFITSstr p;
  p.Parse(FitsBuilder::card("DATE-OBS", "'2021-01-05'").c_str());
  EXPECT_TRUE(p.IsKey("DATE-OBS"));
  // The two names part at the sixth character, the last one the hash counts.
  EXPECT_FALSE(p.IsKey("DATE-MAP"));
}

TEST(FitsCard, NumbersFromValues) {
  struct {
    const char* value;
    double d;
    // A value beyond the int range stops at the nearest int limit, 2.5E-1 is cut to 0, and D
    // introduces an exponent just as E does.
    int i;
  } cases[] = {
      {"3", 3, 3},
      {"-32", -32, -32},
      {"1.5D+03", 1500, 1500},
      {"2.5E-1", 0.25, 0},
      {"1.0E+12", 1e12, 2147483647},
      {"-1E+12", -1e12, -2147483647 - 1},
      {"T", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ParseFITSstr p;
    p.Parse(FitsBuilder::card("KEY", c.value).c_str());
    EXPECT_DOUBLE_EQ(p.dPar(), c.d);
    EXPECT_EQ(p.iPar(), c.i);
  }
}

TEST(FitsCard, ControlCharactersReadAsBlanks) {
  std::string c = FitsBuilder::card("OBJECT", "'AB'");
  // Index 10 holds the opening quote, so this overwrites the A; the blank that then stands before
  // B is dropped from the value.
  c[11] = '\0';
  c[79] = '\x7f';
  ParseFITSstr p;
  // The length must be given, because a CString made from the pointer alone would end at the zero
  // byte.
  p.Parse(CString(c.c_str(), 80));
  EXPECT_EQ(p.strKey(), "OBJECT");
  EXPECT_EQ(p.strPar(), "B");
}

}  // namespace

}  // namespace fits_fits_card_test

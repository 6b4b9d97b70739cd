// The source list: reading "SU" tables, the table it writes, coordinates brought to a date.
#include <gtest/gtest.h>

#include <memory>

#include "test_util.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXSources.h"
#include "zid_tables_test_util.h"

namespace zid_zid_sources_test {

using namespace zidtest;

namespace {

// An AIPS-style source table: 16-character names and the coordinates at the epoch and apparent.
std::unique_ptr<AUVXTable> aipsSU() {
  // Row r carries the number r + 1 and coordinates that differ by one degree per row, so a value
  // read from the wrong row shows up. IFLUX is not filled and has no part in the checks; its 8
  // bytes only push the later columns along, so their offsets must follow from the formats. Both
  // names fill their 16 bytes with blanks, which leaves no room for a terminator in the row.
  auto t = makeTable("SU",
                     {{"ID. NO.", "", "1J"}, {"SOURCE", "", "16A"}, {"QUAL", "", "1J"}, {"IFLUX", "JY", "2E"},
                      {"RAEPO", "DEGREES", "1D"}, {"DECEPO", "DEGREES", "1D"}, {"EPOCH", "YEARS", "1D"},
                      {"RAAPP", "DEGREES", "1D"}, {"DECAPP", "DEGREES", "1D"}},
                     2, 0);
  const char* names[2] = {"3C84            ", "J1229+0203      "};
  for (int r = 0; r < 2; ++r) {
    t->SetNumber(r, 0, 0, r + 1);
    t->SetText(r, 1, names[r]);
    t->SetNumber(r, 2, 0, 7);
    t->SetNumber(r, 4, 0, 49.95 + r);
    t->SetNumber(r, 5, 0, 41.5 - r);
    t->SetNumber(r, 6, 0, 2000.0);
    t->SetNumber(r, 7, 0, 50.1 + r);
    t->SetNumber(r, 8, 0, 41.6 - r);
  }
  return t;
}

// Epoch and apparent coordinates start out equal, so any later change of RAApp or DECApp shows
// against RAEpo and DECEpo. The structure is zeroed first and strncpy leaves the last byte of the
// name alone, so even a name that fills the field ends in a zero.
AUVXSourceItem item(int id, const char* name, double epoch, double ra, double dec) {
  AUVXSourceItem s;
  std::memset((void*)&s, 0, sizeof(s));
  s.ID = id;
  std::strncpy(s.name, name, sizeof(s.name) - 1);
  s.epoch = epoch;
  s.RAApp = s.RAEpo = ra;
  s.DECApp = s.DECEpo = dec;
  return s;
}

}  // namespace

TEST(AUVXSources, ReadsAnAIPSTable) {
  auto t = aipsSU();
  AUVXSources su(*t);
  ASSERT_EQ(su.count(), 2);
  EXPECT_EQ(su(0).ID, 1);
  EXPECT_EQ(su(0).Name(), "3C84") << "blanks removed";
  EXPECT_STREQ(su(1).name, "J1229+0203      ") << "the name as found";
  EXPECT_EQ(su(1).RAEpo, 50.95);
  EXPECT_EQ(su(1).DECEpo, 40.5);
  EXPECT_EQ(su(1).epoch, 2000.0);
  EXPECT_EQ(su(1).RAApp, 51.1);
  EXPECT_EQ(su(1).DECApp, 40.6);

  // IndexForID reports an absent number as -1, whereas ForID falls back to entry 0. A caller that
  // must tell the two apart has to ask for the index.
  EXPECT_EQ(su.IndexForID(2), 1);
  EXPECT_EQ(su.IndexForID(5), -1);
  EXPECT_EQ(su.ForID(2).ID, 2);
  EXPECT_EQ(su.ForID(5).ID, 1) << "an absent number gives the first entry";

  AUVXSources copy;
  copy = su;
  EXPECT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.capacity(), 2);
  EXPECT_EQ(copy(1).Name(), "J1229+0203");
}

TEST(AUVXSources, IdRoundingLongNamesAndBadLayouts) {
  // FITS-IDI names: SOURCE_ID, here as floats, and a name column wider than the entry's field.
  auto t = makeTable("SU", {{"SOURCE_ID", "", "1E"}, {"SOURCE", "", "20A"}, {"RAAPP", "", "1D"}}, 3, 0);
  t->SetNumber(0, 0, 0, 2.6);
  t->SetNumber(1, 0, 0, 2.4);
  t->SetNumber(2, 0, 0, 7);
  t->SetText(0, 1, "ABCDEFGHIJKLMNOPQRST");
  t->SetText(1, 1, "SHORT");
  AUVXSources su(*t);
  ASSERT_EQ(su.count(), 3);
  EXPECT_EQ(su(0).ID, 3);
  EXPECT_EQ(su(1).ID, 2);
  EXPECT_EQ(std::string(su(0).name), "ABCDEFGHIJKLMNOPQ") << "cut to 17 characters and terminated";
  EXPECT_EQ(su(1).Name(), "SHORT");
  EXPECT_EQ(su(2).Name(), "") << "a blank name";
  EXPECT_EQ(su(0).epoch, 0) << "missing columns leave 0";

  // Columns that run past the row are refused, never read beyond it.
  forceFormat(*t, 1, "40A");
  // The row holds 4 + 20 + 8 = 32 bytes, but a 40A column starting at byte 4 would end at byte 44.
  // Init on a list that is already filled must also drop the three old entries when it refuses,
  // hence the count of 0.
  EXPECT_EQ(su.Init(*t), 0);
  EXPECT_EQ(su.count(), 0);
  forceFormat(*t, 1, "20K");
  EXPECT_EQ(su.Init(*t), 0) << "unknown column type";
}

TEST(AUVXSources, WrittenTable) {
  AUVXSources empty;
  std::unique_ptr<AUVXTable> t(empty.ToZIDTable());
  // The low bytes are the letters, 'S' = 0x53 and 'U' = 0x55 times 256. Above them stand 0x10000
  // for version 1 and the bit 0x200000, which IDtoStr shows as FITS.
  EXPECT_EQ(t->id(), 0x215553);
  EXPECT_EQ(t->rows(), 0);
  EXPECT_EQ(t->columns(), 5);
  EXPECT_EQ(t->keyWords(), 0);
  // 4 for the number, 16 for the name and three doubles of 8 make 44, so the columns start at 0,
  // 4, 20, 28 and 36. The offsets used further down rely on this.
  EXPECT_EQ(t->rowSize(), 44);
  const char* names[5] = {"ID. NO. ", "SOURCE  ", "EPOCH   ", "RAAPP   ", "DECAPP  "};
  const char* units[5] = {"        ", "        ", "YEARS   ", "DEGREES ", "DEGREES "};
  const char* formats[5] = {"1J", "16A", "1D", "1D", "1D"};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(t->ColumnName(c), names[c]);
    EXPECT_EQ(t->ColumnUnit(c), units[c]);
    EXPECT_EQ(t->ColumnFormat(c), formats[c]);
  }

  AUVXSources su;
  su.Add(item(4, "ABCDEFGHIJKLMNOPQ", -2000.0, 187.5, 12.4));
  su.Add(item(9, "3C84", 1950.0, 50.0, 41.5));
  t.reset(su.ToZIDTable());
  ASSERT_EQ(t->rows(), 2);
  // The length is given explicitly because a row holds binary numbers with zero bytes, where a
  // plain C string would end.
  std::string row0(t->row(0), 44), row1(t->row(1), 44);
  EXPECT_EQ(at<int32_t>(row0, 0), 4);
  EXPECT_EQ(row0.substr(4, 16), "ABCDEFGHIJKLMNOP") << "cut to 16, no terminator";
  EXPECT_EQ(row1.substr(4, 16), "3C84            ") << "padded with blanks";
  EXPECT_EQ(at<double>(row0, 20), -2000.0) << "the epoch as held";
  EXPECT_EQ(at<double>(row0, 28), 187.5);
  EXPECT_EQ(at<double>(row1, 36), 41.5);

  AUVXSources back(*t);
  ASSERT_EQ(back.count(), 2);
  // The round trip loses the 17th character, Q, since the written column has only 16.
  EXPECT_EQ(back(0).Name(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(back(1).ID, 9);
  EXPECT_EQ(back(1).RAApp, 50.0);
  EXPECT_EQ(back(1).RAEpo, 0) << "the coordinates at the epoch are not written";
}

// The sign of the epoch is the state: a negative one marks coordinates still to be corrected, and
// CorrectRADEC makes it positive once done. Only the apparent pair moves; the pair at the epoch
// must stay as it was given. A tolerance of 0 demands the exact input back, while the moved cases
// are compared with reference values.
TEST(AUVXSources, CorrectRADEC) {
  struct Case {
    double epoch, ra, dec, jd;
    double ra2, dec2, tol;  // expected apparent coordinates and tolerance, degrees
    const char* what;
  } cases[] = {
      {-2000.0, 187.5, 12.4, 2451544.5, 187.5, 12.4, 0, "at the reference date nothing moves"},
      {-1950.0, 83.63, 22.01, 2433282.5, 83.63, 22.01, 0, "1950 has its own reference date"},
      {-1900.0, 10.0, 20.0, 2415020.5, 10.0, 20.0, 0, "and so has 1900"},
      {2000.0, 187.5, 12.4, 2460000.5, 187.5, 12.4, 0, "a positive epoch is never touched"},
      // Reference values: testdata/tables/precession_reference.py.
      {-2000.0, 187.5, 12.4, 2451544.5 + 3652.422, 187.62649193, 12.34482236, 2e-4, "ten years on"},
      {-2000.0, 30.0, -45.0, 2459219.5, 30.21063973, -44.89880889, 2e-4, "southern source"},
      {-1950.0, 83.63, 22.01, 2451544.5, 84.38246463, 22.03906537, 2e-3, "fifty years on"},
  };
  for (const Case& c : cases) {
    AUVXSources su;
    su.Add(item(1, "S", c.epoch, c.ra, c.dec));
    su.CorrectRADEC(c.jd);
    EXPECT_EQ(su(0).epoch, std::fabs(c.epoch)) << c.what;
    EXPECT_NEAR(su(0).RAApp, c.ra2, c.tol) << c.what;
    EXPECT_NEAR(su(0).DECApp, c.dec2, c.tol) << c.what;
    EXPECT_EQ(su(0).RAEpo, c.ra) << c.what;
    EXPECT_EQ(su(0).DECEpo, c.dec) << c.what;
  }
  // 1950.5 is no special epoch: its reference is 2451544.5, so at 1950's date it moves.
  AUVXSources su;
  // The date lies 18262 days, about fifty years, before the reference, which moves this source by
  // roughly 0.75 degrees and so between the two bounds.
  su.Add(item(1, "S", -1950.5, 83.63, 22.01));
  su.CorrectRADEC(2433282.5);
  EXPECT_GT(std::fabs(su(0).RAApp - 83.63), 0.1);
  // This date is some 141 years from the reference and would shift the right ascension by about 2
  // degrees. The upper bound of 1.0 below therefore fails if a second call corrects again.
  su.CorrectRADEC(2400000.5);
  EXPECT_GT(std::fabs(su(0).RAApp - 83.63), 0.1) << "applied once: the epoch is positive now";
  EXPECT_LT(std::fabs(su(0).RAApp - 83.63), 1.0);
}

// GetDeleteRows gives the indexes, not the source numbers, of entries that no baseline refers to.
// Baselines exist for sources 3 and 1, so numbers 2 and 4 are unused and sit at indexes 1 and 3.
// The order in which the baselines were added does not matter, and the caller owns the returned
// list.
TEST(AUVXSources, GetDeleteRows) {
  AUVXSources su;
  for (int id : {1, 2, 3, 4}) su.Add(item(id, "S", 2000, 0, 0));
  AUVXBaseLines bl;
  bl.checkBase(AUVXBaseLineItem(3, 1, 2, 0));
  bl.checkBase(AUVXBaseLineItem(1, 1, 2, 1));
  std::unique_ptr<AArray<int>> rows(su.GetDeleteRows(bl));
  ASSERT_EQ(rows->count(), 2);
  EXPECT_EQ((*rows)(0), 1);
  EXPECT_EQ((*rows)(1), 3);
  EXPECT_EQ(rows->growStep(), 256);
  // With no baselines at all, no source is in use and every entry is listed.
  std::unique_ptr<AArray<int>> all(su.GetDeleteRows(AUVXBaseLines()));
  EXPECT_EQ(all->count(), 4);
}

}  // namespace zid_zid_sources_test

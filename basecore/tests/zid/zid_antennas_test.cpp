// The antenna list: reading "AN" tables, handedness, lists from baselines, the written table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "test_util.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXAntennsEx.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXGroup.h"
#include "zid_tables_test_util.h"

namespace zid_zid_antennas_test {

using namespace zidtest;

namespace {

// Builds antenna lists from "AN" tables, from baselines and by hand, and checks what comes out of
// them, including the table a list writes and reads back. The reading tests give one in-memory
// table to both AUVXAntenns and AUVXAntennsEx, so the two must agree on numbers, names, centre and
// handedness. Row values follow the row number, which lets an expectation name the exact row and
// element it came from. The last test stands apart: it runs one random record stream through two
// baseline lists and compares the results.
std::unique_ptr<AUVXTable> aipsAN(int rows) {
  auto t = makeTable("AN",
                     {{"ANNAME", "", "8A"}, {"STABXYZ", "METERS", "3D"}, {"ORBPARM", "", "0D"}, {"NOSTA", "", "1J"},
                      {"MNTSTA", "", "1J"}, {"STAXOF", "METERS", "1E"}, {"POLTYA", "", "1A"}, {"POLCALA", "", "2E"}},
                     rows, 0);
  for (int r = 0; r < rows; ++r) {
    CString name;
    name.Format("ANT%d    ", r + 1);
    t->SetText(r, 0, name);
    for (int k = 0; k < 3; ++k) t->SetNumber(r, 1, k, 1e6 * (r + 1) + k);
    // Numbers start at 10, so a NOSTA value cannot be mistaken for a row number: row 1 has 11, not
    // 2.
    t->SetNumber(r, 3, 0, 10 + r);
    t->SetNumber(r, 4, 0, r);
    t->SetNumber(r, 5, 0, 0.5 * r);
    t->SetText(r, 6, "R");
    t->SetNumber(r, 7, 1, -1);
  }
  return t;
}

AUVXTlscItem antenna(const char* name, int number) {
  AUVXTlscItem a;
  // Clearing first also ends the name: strncpy copies at most size - 1 characters and adds no zero
  // after a longer text.
  std::memset((void*)&a, 0, sizeof(a));
  std::strncpy(a.name, name, sizeof(a.name) - 1);
  a.number = number;
  a.XYZ[0] = number * 10.0;
  a.XYZ[1] = -number * 20.0;
  a.XYZ[2] = 1.5;
  return a;
}

}  // namespace

TEST(AUVXAntenns, ReadsAnAIPSTable) {
  auto t = aipsAN(3);
  t->AddKeyWord("ARRAYX", "1.5E+06", 1);
  t->AddKeyWord("ARRAYY", "-2.0", 1);
  t->AddKeyWord("ARRAYZ", "3", 1);
  // This replaces the 12 that aipsAN gave the row, so 12 is the absent number in the look-ups
  // below.
  t->SetNumber(2, 3, 0, 0);  // NOSTA 0 in the third row
  AUVXAntenns an(*t);
  ASSERT_EQ(an.count(), 3);
  EXPECT_EQ(an(0).Name(), "ANT1");
  // The field keeps the table's trailing blanks; Name() drops them.
  EXPECT_STREQ(an(1).name, "ANT2    ");
  EXPECT_EQ(an(1).XYZ[0], 2e6);
  EXPECT_EQ(an(1).XYZ[2], 2e6 + 2);
  EXPECT_EQ(an(1).number, 11);
  EXPECT_EQ(an(2).number, 3) << "NOSTA 0 becomes the row number";
  EXPECT_EQ(an.GetArrayX(), 1.5e6);
  EXPECT_EQ(an.GetArrayY(), -2.0);
  EXPECT_EQ(an.GetArrayZ(), 3.0);
  EXPECT_EQ(an.IndexForID(11), 1);
  EXPECT_EQ(an.IndexForID(12), -1);
  // ForID gives no sign of a miss, so a caller that must know has to ask IndexForID, which answers
  // -1.
  EXPECT_EQ(an.ForID(12).number, 10) << "an absent number gives the first entry";

  AUVXAntennsEx ex(*t);
  ASSERT_EQ(ex.count(), 3);
  EXPECT_EQ(ex(1).Name(), "ANT2");
  EXPECT_EQ(ex(1).mount, 1);
  EXPECT_EQ(ex(2).STAXOF[0], 1.0);
  EXPECT_EQ(ex(2).STAXOF[1], 0.0) << "one element given";
  EXPECT_EQ(ex(2).number, 3);
  EXPECT_EQ(ex.IndexForID(10), 0);
  EXPECT_EQ(ex.GetArrayX(), 1.5e6);
}

// Keywords act in table order and a recognized value overwrites the earlier state; an unrecognized
// one leaves it, so LEFT followed by a blank-padded RIGHT stays left-handed.
TEST(AUVXAntenns, Handedness) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> keys;
    bool right;
    const char* what;
  } cases[] = {
      {{}, true, "neither keyword: right-handed"},
      {{{"XYZHAND", "RIGHT"}}, true, "RIGHT"},
      {{{"XYZHAND", "LEFT"}}, false, "LEFT"},
      {{{"FRAME", "GEOCENTRIC"}}, true, "GEOCENTRIC"},
      {{{"FRAME", "ITRF"}}, true, "ITRF"},
      {{{"FRAME", "????"}}, true, "an unknown frame changes nothing"},
      {{{"FRAME", "GEOCENTRIC"}, {"XYZHAND", "LEFT"}}, false, "the later keyword wins"},
      {{{"XYZHAND", "LEFT"}, {"FRAME", "ITRF"}}, true, "the later keyword wins"},
      {{{"XYZHAND", "LEFT"}, {"XYZHAND", "RIGHT   "}}, false, "RIGHT with blanks does not match"},
  };
  for (const Case& c : cases) {
    auto t = makeTable("AN", {{"ANNAME", "", "8A"}}, 1);
    for (auto& k : c.keys) t->AddKeyWord(k.first, k.second, 0);
    EXPECT_EQ(AUVXAntenns(*t).IsRight(), c.right) << c.what;
    EXPECT_EQ(AUVXAntennsEx(*t).IsRight(), c.right) << c.what;
  }

  // Copies keep the handedness and the centre.
  auto t = makeTable("AN", {{"ANNAME", "", "8A"}}, 1);
  t->AddKeyWord("XYZHAND", "LEFT", 0);
  t->AddKeyWord("ARRAYX", "5", 1);
  AUVXAntenns left(*t);
  AUVXAntenns copy(left);
  EXPECT_FALSE(copy.IsRight());
  EXPECT_EQ(copy.GetArrayX(), 5.0);
  AUVXAntenns assigned;
  assigned = left;
  EXPECT_FALSE(assigned.IsRight());
  EXPECT_EQ(assigned.count(), 1);
}

TEST(AUVXAntenns, FromBaselinesAndDeleteRows) {
  AUVXBaseLines bl;
  bl.checkBase(AUVXBaseLineItem(1, 3, 7, 0));
  bl.checkBase(AUVXBaseLineItem(2, 5, 7, 1));
  // The list is the sorted union of the antennas 3, 7 and 5, 7. The flagged baseline 5-7
  // contributes too, and names count positions: antenna 7 is TLSC3.
  AUVXAntenns an(bl);
  ASSERT_EQ(an.count(), 3);
  const char* names[3] = {"TLSC1", "TLSC2", "TLSC3"};
  int numbers[3] = {3, 5, 7};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(an(k).Name(), names[k]);
    EXPECT_EQ(an(k).number, numbers[k]);
    EXPECT_EQ(an(k).XYZ[1], 0);
  }
  std::unique_ptr<AUVXTable> t(an.ToZIDTable());
  EXPECT_EQ(t->keyWords(), 0) << "a list from baselines is written without keywords";

  AUVXAntenns four;
  for (int k = 1; k <= 4; ++k) four.Add(antenna("A", k));
  AUVXBaseLines used;
  used.checkBase(AUVXBaseLineItem(1, 1, 2, 0));
  used.checkBase(AUVXBaseLineItem(1, 2, 4, 0));
  // The result holds row indexes, not antenna numbers: baselines 1-2 and 2-4 leave antenna 3
  // unused, which is row 2. The caller owns the returned array.
  std::unique_ptr<AArray<int>> rows(four.GetDeleteRows(used));
  ASSERT_EQ(rows->count(), 1);
  EXPECT_EQ((*rows)(0), 2);

  // Antenna numbers above 127 are matched as the record's signed bytes.
  AUVXAntenns big;
  big.Add(antenna("B", 200));
  big.Add(antenna("C", 3));
  AUVXBaseLines high;
  // The baseline stores 200 as 200 - 256 = -56. Compared as plain ints the two would differ and
  // row 0 would be listed for deletion although it is in use.
  high.checkBase(AUVXBaseLineItem(1, 200, 3, 0));
  std::unique_ptr<AArray<int>> none(big.GetDeleteRows(high));
  EXPECT_EQ(none->count(), 0);
  AUVXAntennsEx ex;
  EXPECT_TRUE(ex.IsRight());
}

TEST(AUVXAntenns, WrittenTable) {
  AUVXAntenns an;
  an.Add(antenna("ABCDEFGH", 1));
  an.Add(antenna("ABCDEFGHIJ", 2));
  an.Add(antenna("X", 3));
  std::unique_ptr<AUVXTable> t(an.ToZIDTable());
  EXPECT_EQ(t->id(), 0x214E41);
  EXPECT_EQ(t->keyWords(), 0);
  // Eight name bytes, three doubles and one int32 make 8 + 24 + 4 = 36, so the coordinates start
  // at byte 8 and NOSTA at byte 32.
  EXPECT_EQ(t->rowSize(), 36);
  EXPECT_EQ(t->ColumnName(0), "ANNAME  ");
  EXPECT_EQ(t->ColumnName(1), "STABXYZ ");
  EXPECT_EQ(t->ColumnUnit(1), "METERS  ");
  EXPECT_EQ(t->ColumnFormat(1), "3D");
  EXPECT_EQ(t->ColumnName(2), "NOSTA   ");
  std::string r0(t->row(0), 36), r1(t->row(1), 36), r2(t->row(2), 36);
  EXPECT_EQ(r0.substr(0, 8), "ABCDEFGH");
  EXPECT_EQ(r1.substr(0, 8), "ABCDEFGH") << "ten letters lose two";
  EXPECT_EQ(r2.substr(0, 8), "X       ");
  EXPECT_EQ(at<double>(r1, 8), 20.0);
  EXPECT_EQ(at<double>(r1, 16), -40.0);
  EXPECT_EQ(at<int32_t>(r2, 32), 3);

  AUVXAntenns back(*t);
  EXPECT_TRUE(back.IsRight());
  ASSERT_EQ(back.count(), 3);
  EXPECT_EQ(back(0).Name(), "ABCDEFGH");
  EXPECT_EQ(back(2).XYZ[2], 1.5);

  // Right-handed is what a reader assumes without keywords, so only a left-handed list needs one
  // written.
  an.SetRight(false);
  t.reset(an.ToZIDTable());
  ASSERT_EQ(t->keyWords(), 1);
  EXPECT_EQ(t->KeyWordName(0), "XYZHAND");
  EXPECT_EQ(t->KeyWordValue(0), "LEFT");
  EXPECT_EQ(+t->keyWord(0).type, 0) << "a text value";
  EXPECT_FALSE(AUVXAntenns(*t).IsRight()) << "a left-handed list stays left-handed";
}

TEST(AUVXAntenns, LongNamesAndBadLayouts) {
  auto t = makeTable("AN", {{"ANNAME", "", "24A"}, {"NOSTA", "", "1J"}}, 1);
  t->SetText(0, 0, "ABCDEFGHIJKLMNOPQRSTUVWX");
  AUVXAntenns an(*t);
  ASSERT_EQ(an.count(), 1);
  // Of the 24 letters 17 remain, A to Q, with the ending zero behind them.
  EXPECT_EQ(std::string(an(0).name), "ABCDEFGHIJKLMNOPQ") << "cut to the field";
  AUVXAntennsEx ex(*t);
  EXPECT_EQ(std::string(ex(0).name), "ABCDEFGHIJKLMNOPQ");

  // The column now claims 30 characters. Init must answer 0 and also drop the entry read before,
  // so no stale list survives a refused table.
  forceFormat(*t, 0, "30A");
  EXPECT_EQ(an.Init(*t), 0);
  EXPECT_EQ(an.count(), 0);
  EXPECT_EQ(ex.Init(*t), 0);
  EXPECT_EQ(ex.count(), 0);
}

// Among the mounts 0 to 3 only 2 is not on the ground.
TEST(AUVXTlscItemEx, GroundAndOrbit) {
  for (int mount : {0, 1, 2, 3}) {
    AUVXTlscItemEx e;
    std::memset((void*)&e, 0, sizeof(e));
    e.mount = mount;
    EXPECT_EQ(e.IsGround(), mount != 2) << mount;
  }
}

// The walk's check skips the look-ups that would change nothing: the list ends as checkBase on every
// record makes it, flags and sources changing on the way.
TEST(AUVXBaseLineCheck, GivesTheListOfEveryLookUp) {
  uint32_t seed = 3;
  auto next = [&seed] {
    // The fixed seed repeats the same stream in every run. The low eight bits are shifted out
    // because in a generator modulo 2^32 they cycle with short periods.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  AUVXBaseLines every(0, 128), walked(0, 128);
  AUVXBaseLineCheck check;
  for (int r = 0; r < 5000; ++r) {
    AUVXGroup g;
    // The source changes every 300 records and comes round again: records 0 to 299 have 1, 300 to
    // 599 have 2, and 900 returns to 1, whose baselines are already listed.
    g.source = (int16_t)(1 + (r / 300) % 3);
    // Both antennas are drawn from 1 to 6 and may be equal. With three sources that is at most 108
    // keys for 5000 records, so repeated look-ups dominate.
    g.ant1 = (int8_t)(1 + next() % 6);
    g.ant2 = (int8_t)(1 + next() % 6);
    // About one record in five is flagged, with a value from 1 to 3, so a baseline can be met
    // flagged first and clear later.
    g.flags = next() % 5 == 0 ? (uint8_t)(1 + next() % 3) : 0;
    every.checkBase(AUVXBaseLineItem(g));
    check.Check(walked, g);
  }
  // The counts must agree before memcmp, which reads every.count() items from both lists. The
  // bytes cover order and flags as well as keys.
  ASSERT_EQ(walked.count(), every.count());
  EXPECT_EQ(std::memcmp(walked.lpArray(), every.lpArray(), sizeof(AUVXBaseLineItem) * (size_t)every.count()), 0);
}

}  // namespace zid_zid_antennas_test

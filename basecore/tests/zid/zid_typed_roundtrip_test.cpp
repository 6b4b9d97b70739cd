// The typed tables written into a ZID file and read back from it.
#include <gtest/gtest.h>

#include <memory>

#include "test_util.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSkanList.h"
#include "zid/AUVXSources.h"
#include "zid_tables_test_util.h"

namespace zid_zid_typed_roundtrip_test {

using namespace zidtest;

// Fills five typed tables in memory, turns each into a generic AUVXTable with ToZIDTable, writes
// them all into one file and rebuilds each typed table from what GetTable returns for its
// two-letter code. The filled tables stay in memory and serve as the expected values. The file
// shortens names and rounds index times, so names are compared with a cut string and index times
// and durations within a tolerance, while the other values checked must match exactly.
TEST(TypedTables, RoundTripThroughAZIDFile) {
  AUVXSources su;
  const char* srcNames[3] = {"3C84", "ABCDEFGHIJKLMNOPQ", "J0000+0000 LONG"};
  for (int k = 0; k < 3; ++k) {
    AUVXSourceItem s;
    std::memset((void*)&s, 0, sizeof(s));
    s.ID = k + 1;
    // The second name has exactly 17 characters, so strncpy copies them without a terminating
    // null; what comes back is the first 16.
    std::strncpy(s.name, srcNames[k], 17);
    s.epoch = k == 1 ? -2000.0 : 2000.0;
    s.RAApp = 10.125 * (k + 1);
    s.DECApp = -5.5 * (k + 1);
    su.Add(s);
  }

  AUVXAntenns an;
  const char* antNames[2] = {"EFFELSBG", "WESTERBORK"};
  for (int k = 0; k < 2; ++k) {
    AUVXTlscItem a;
    std::memset((void*)&a, 0, sizeof(a));
    std::strncpy(a.name, antNames[k], 17);
    a.XYZ[0] = 4033947.2616 + k;
    a.XYZ[1] = 486990.7866 - k;
    a.XYZ[2] = 4900430.9915;
    a.number = 3 + k;
    an.Add(a);
  }
  an.SetRight(false);

  AUVXBaseLines bl;
  AUVXPosition nx;
  // Records 0 to 5 belong to source 1 and 6 to 11 to source 2, alternating between baselines 3-3
  // and 3-4. That makes four baseline entries, two per source, and two index rows of six records.
  for (int n = 0; n < 12; ++n) {
    AUVXGroup g;
    g.source = (int16_t)(1 + n / 6);
    g.fqSel = 1;
    g.time = 30.0 * n;
    g.ant1 = 3;
    g.ant2 = (int8_t)(n % 2 ? 4 : 3);
    g.flags = (uint8_t)(n % 3 == 0);
    bl.checkBase(AUVXBaseLineItem(g));
    nx.CheckUVGroup(g, n);
  }
  // A Julian date ending in .0 is noon, so the index times move up by half a day, which sets the
  // size of the rounding error met below.
  nx.AddStartTime(2451545.0);

  AUVXSkanList sl;
  sl.SetStartMJD(59219);
  sl.SetSolutionInterval(0.5);
  sl.Add(AUVXSkanListItem{0.5, 0.5625, 1, 1});
  sl.Add(AUVXSkanListItem{0.6, 0.7, 2, 1});

  // The unique pointers own the generic tables; writeWithTables gets plain pointers, so the tables
  // must live until it returns.
  std::unique_ptr<AUVXTable> tables[5] = {std::unique_ptr<AUVXTable>(su.ToZIDTable()),
                                          std::unique_ptr<AUVXTable>(an.ToZIDTable()),
                                          std::unique_ptr<AUVXTable>(bl.ToZIDTable()),
                                          std::unique_ptr<AUVXTable>(nx.ToZIDTable()),
                                          std::unique_ptr<AUVXTable>(sl.ToZIDTable())};
  TempDir dir;
  ASSERT_EQ(writeWithTables(dir.path("all.zid"), Shape{1, 0, 4, 12}, 1.4e9,
                            {tables[0].get(), tables[1].get(), tables[2].get(), tables[3].get(), tables[4].get()}),
            1);
  AUVXFile f;
  ASSERT_EQ(f.Open(dir.path("all.zid").c_str(), 0), 1);

  std::unique_ptr<AUVXTable> t(f.GetTable("SU"));
  ASSERT_TRUE(t);
  AUVXSources su2(*t);
  ASSERT_EQ(su2.count(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(su2(k).ID, su(k).ID);
    EXPECT_EQ(su2(k).Name(), CString(srcNames[k]).Left(16)) << "names keep 16 characters";
    EXPECT_EQ(su2(k).epoch, su(k).epoch);
    EXPECT_EQ(su2(k).RAApp, su(k).RAApp);
    EXPECT_EQ(su2(k).DECApp, su(k).DECApp);
  }

  t.reset(f.GetTable("AN"));
  ASSERT_TRUE(t);
  AUVXAntenns an2(*t);
  EXPECT_FALSE(an2.IsRight());
  ASSERT_EQ(an2.count(), 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(an2(k).Name(), CString(antNames[k]).Left(8)) << "names keep 8 characters";
    EXPECT_EQ(an2(k).number, an(k).number);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(an2(k).XYZ[j], an(k).XYZ[j]);
  }

  t.reset(f.GetTable("BL"));
  ASSERT_TRUE(t);
  AUVXBaseLines bl2(*t);
  ASSERT_EQ(bl2.count(), bl.count());
  EXPECT_EQ(bl2.count(), 4);
  // The comparison covers the first 6 bytes of each row.
  for (int k = 0; k < bl.count(); ++k) EXPECT_EQ(std::memcmp(&bl2(k), &bl(k), 6), 0) << k;
  EXPECT_EQ(ABaseLine(bl2, 2).count(), 2);

  t.reset(f.GetTable("NX"));
  ASSERT_TRUE(t);
  AUVXPosition nx2(*t);
  ASSERT_EQ(nx2.count(), 2);
  for (int k = 0; k < 2; ++k) {
    // Times go through float days: about 5 ms at half a day.
    EXPECT_NEAR(nx2(k).start, nx(k).start, 0.01) << k;
    EXPECT_NEAR(nx2(k).duration, nx(k).duration, 1e-3) << k;
    EXPECT_EQ(nx2(k).first, nx(k).first);
    EXPECT_EQ(nx2(k).last, nx(k).last);
    EXPECT_EQ(nx2(k).source, nx(k).source);
    EXPECT_EQ(nx2(k).subarray, 1);
    EXPECT_EQ(nx2(k).freqSel, 1);
  }
  EXPECT_EQ(nx2.CountForSrc(2), 6);

  t.reset(f.GetTable("SL"));
  ASSERT_TRUE(t);
  AUVXSkanList sl2;
  ASSERT_TRUE(sl2.Create(*t));
  EXPECT_EQ(sl2.GetStartMJD(), 59219);
  EXPECT_EQ(sl2.GetSolutionInterval(), 0.5);
  ASSERT_EQ(sl2.count(), 2);
  EXPECT_EQ(std::memcmp(sl2.lpArray(), sl.lpArray(), 2 * sizeof(AUVXSkanListItem)), 0);
}

}  // namespace zid_zid_typed_roundtrip_test

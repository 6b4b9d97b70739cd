#include <gtest/gtest.h>

#include <memory>

#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>

#include "fringe_sim.h"
#include "frmap/CorrscopeFRMap.h"
#include "test_util.h"

namespace scans_test {

using namespace corrscope;

// Three scans in days from MJD0 of the "SL" table come out in seconds of the file's time axis, within 1 ms of
// the record times each scan holds; a single scan is dropped.
TEST(CorrscopeScans, DaysFromTheListsReferenceBecomeSecondsOfTheFile) {
  TempDir dir;
  std::string path = dir.path("scans.zid");
  fringesim::Fringe fr;
  fr.records = 60;
  ASSERT_TRUE(fringesim::write(path, fr));
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AUVXHeader h;
  ASSERT_TRUE(h.load(f));
  // Scans of records 0-9, 20-29 and 40-59; record k is at t0 + 2 k seconds.
  const int bounds[3][2] = {{0, 9}, {20, 29}, {40, 59}};
  const AUVXSkanList list = fringesim::scanList(h.info.obsDate, fr, bounds);
  const int mjd0 = list.GetStartMJD();
  std::unique_ptr<AUVXTable> t(list.ToZIDTable());
  AUVXSkanList back;
  ASSERT_TRUE(back.Create(*t));
  std::vector<ScanSpan> s = ScanSpans(back, h.info.obsDate, fr.t0, fr.t0 + 118);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].start, fr.t0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s[k + 1].start, fr.t0 + fr.step * bounds[k][0], 1e-3) << k;
    EXPECT_NEAR(s[k + 1].stop, fr.t0 + fr.step * bounds[k][1], 1e-3) << k;
  }
  EXPECT_EQ(std::string(s[1].text.GetString()), "0:01:40 - 0:01:58");

  AUVXSkanList one;
  one.SetStartMJD(mjd0);
  one.Add(back(0));
  EXPECT_EQ(ScanSpans(one, h.info.obsDate, fr.t0, fr.t0 + 118).size(), 1u);
}

}  // namespace scans_test

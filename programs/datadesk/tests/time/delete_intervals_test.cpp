// The rewrite that keeps the unmarked time intervals: interval edges, flagged records, records out of time
// order, the antenna and scan tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "datadesk_test_util.h"
#include "time/AETimeTbl.h"
#include "time/DeleteTimeIntervals.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXSkanList.h"
#include "zid/AUVXTable.h"

namespace time_delete_intervals_test {

namespace {

// Checks the rewrite of a ZID file that keeps the records inside a list of time intervals, and the
// small range helpers around it. Fixture shapes the records while WriteZID creates them, AddScans
// adds a scan list, and after RewriteKeptIntervals the file is opened again and read back through
// Times and the table classes. Records and intervals count in seconds while the scan list counts
// in days, so kDay converts between them.
constexpr double kDay = 86400;

// Gives the times in file order, unsorted, so a record out of time order shows up in its place. A
// record that can't be read ends the loop and makes the list short.
std::vector<double> Times(const std::string& path) {
  std::vector<double> t;
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  for (int r = 0; r < f.count(); ++r) {
    AUVXGroup g;
    if (!f.SeekUVGroup(r) || !g.load(f)) break;
    t.push_back(g.uvTime());
  }
  return t;
}

template <class T>
std::unique_ptr<T> Table(const std::string& path, const char* code) {
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  std::unique_ptr<AUVXTable> t(f.GetTable(code));
  if (!t) return nullptr;
  auto out = std::make_unique<T>();
  return out->Create(*t) ? std::move(out) : nullptr;
}

// Records every 10 s from 0 to 190; record 7 (70 s) flagged; the last record comes back to 55 s. Records inside
// [50, 100) use antennas 1 and 2 only, the others 3 with 4 to 6.
void Fixture(int n, AUVXGroup& g, AUVXVisibility&) {
  if (n == 7) g.flags = 1;
  if (n == 19) g.time = 55;
  // These bounds repeat the two kept intervals of the test below. Thanks to them antennas 3 to 6
  // occur only in deleted time. The test comes after the time of record 19 is changed, so that
  // record counts with its 55 s and gets antennas 1 and 2.
  bool kept = (g.time >= 50 && g.time < 100) || (g.time >= 150 && g.time < 160);
  g.ant1 = kept ? 1 : 3;
  g.ant2 = kept ? 2 : (int8_t)(4 + n % 3);
}

// Answers 1 only if the table could be made, the file opened, the table added without a failure
// and the file closed.
int AddScans(const std::string& path, const std::vector<std::pair<double, double>>& seconds) {
  AUVXSkanList scans;
  for (auto [s, e] : seconds) scans.Add(AUVXSkanListItem{s / kDay, e / kDay, 1, 1});
  std::unique_ptr<AUVXTable> t(scans.ToZIDTable());
  AUVXFile f;
  if (!t || !f.Open(path.c_str(), 0)) return 0;
  f.AddTable(*t);
  return !f.Failed() && f.Close();
}

class DeleteIntervalsTest : public ddtest::EditorTest {};

}  // namespace

TEST(DeleteIntervals, TheDialogRangeIsWholeTensAroundTheData) {
  // A bound already on a ten stays, as 0 and 190 do, while 12.5 goes down to 10 and 190.01 up to
  // 200.
  struct {
    double first, last, from, to;
  } cases[] = {{3, 187, 0, 190}, {0, 190, 0, 190}, {12.5, 190.01, 10, 200}, {-15, -3, -10, 0}};
  for (auto& c : cases) {
    double from, to;
    TimeDialogRange(c.first, c.last, from, to);
    EXPECT_EQ(from, c.from) << c.first;
    EXPECT_EQ(to, c.to) << c.last;
  }
}

TEST(DeleteIntervals, ScansMeetingAKeptInterval) {
  AETimeItem kept{50, 50};  // [50, 100)
  struct {
    double s, e;
    bool keep;
  } cases[] = {{100, 120, false}, {30, 50, false}, {40, 60, true},  {55, 90, true},
               {90, 130, true},   {20, 200, true}, {100, 100, true}, {0, 10, false}};
  // A scan that ends at 50 or starts at 100 and runs on only meets an edge and goes. The scan of
  // zero length at 100 is expected to stay.
  for (auto& c : cases) EXPECT_EQ(ScanTouchesKept(c.s, c.e, kept), c.keep) << c.s << " " << c.e;
}

TEST(DeleteIntervals, FixedStepsCoverTheRange) {
  AETimeTbl t;
  AETimeItems items;
  // The table fills a list that belongs to the caller, so the pointer has to be set before the
  // first fill.
  t.intervals = &items;
  t.from = 0;
  t.to = 600;
  t.FillFixedStep(3600);
  ASSERT_EQ(items.count(), 1) << "one step longer than the range";
  EXPECT_EQ(items(0).length, 3600);
  t.to = 1300;
  t.FillFixedStep(600);
  // Starts at 0, 600 and 1200 cover 1300 s. A count of 3 and not 4 also shows that the earlier
  // interval was replaced.
  ASSERT_EQ(items.count(), 3);
  EXPECT_EQ(items(2).start, 1200);
}

TEST_F(DeleteIntervalsTest, KeepsTheRecordsInsideTheKeptIntervals) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 20, Fixture), 1);
  ASSERT_EQ(AddScans(x, {{100, 120}, {30, 50}, {40, 60}, {55, 90}, {150, 155}, {170, 180}}), 1);
  AETimeItems kept;
  kept.Add(AETimeItem{50, 50});
  kept.Add(AETimeItem{150, 10});
  ASSERT_EQ(RewriteKeptIntervals(x.c_str(), kept, nullptr, nullptr), 1);
  // 50 at a start stays, 100 at an end goes, 70 is flagged, 55 out of order stays.
  EXPECT_EQ(Times(x), (std::vector<double>{50, 60, 80, 90, 150, 55}));
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(TempFolder().str())) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "no scratch file stays";

  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  std::unique_ptr<AUVXTable> an(f.GetTable("AN"));
  ASSERT_TRUE(an);
  AUVXAntenns antennas(*an);
  EXPECT_EQ(antennas.count(), 2) << "antennas seen only in deleted time leave";
  std::unique_ptr<AUVXTable> sl(f.GetTable("SL"));
  ASSERT_TRUE(sl);
  AUVXSkanList scans;
  ASSERT_TRUE(scans.Create(*sl));
  // The scans 40 to 60, 55 to 90 and 150 to 155 remain. They are kept whole: the first still
  // starts at 40, though its interval starts at 50.
  ASSERT_EQ(scans.count(), 3);
  EXPECT_NEAR(scans(0).tStart * kDay, 40, 1e-6);
  EXPECT_NEAR(scans(1).tStart * kDay, 55, 1e-6);
  EXPECT_NEAR(scans(2).tStart * kDay, 150, 1e-6);
  std::unique_ptr<AUVXTable> nx(f.GetTable("NX"));
  ASSERT_TRUE(nx);
  AUVXPosition index(*nx);
  ASSERT_GE(index.count(), 1);
  // The index counts records from 1, so its last entry ends at 6, the number of records left.
  EXPECT_EQ(index(index.count() - 1).last, 6);
}

TEST_F(DeleteIntervalsTest, NothingInsideAKeptIntervalGivesAnEmptyFile) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 20), 1);
  AETimeItems kept;
  kept.Add(AETimeItem{1000, 10});
  ASSERT_EQ(RewriteKeptIntervals(x.c_str(), kept, nullptr, nullptr), 1);
  EXPECT_TRUE(Times(x).empty());
  AETimeItems none;
  // An interval that matches no record is still a successful rewrite, but an empty list of
  // intervals gives 0.
  EXPECT_EQ(RewriteKeptIntervals(x.c_str(), none, nullptr, nullptr), 0);
}

}  // namespace time_delete_intervals_test

// The interval framework over simulated files: interval bounds with and without a scan list, records before
// the start, a stop at random records, a truncated file, and the copy of header, records and tables.
#include <gtest/gtest.h>

#include <intervals/AUVXTimeWorks.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include <zid/AUVXFile.h>
#include <zid/AUVXTableHeader.h>

#include "cal_sim.h"
#include "test_util.h"

namespace intervals_time_works_test {

namespace {

// Records the intervals it is handed and copies them to the output.
class Recorder : public AUVXTimeWorks {
public:
  // Notes each interval's bounds and the time of every record in it, then hands the same records
  // on through WriteData. Its result is returned, so a failed write is reported to the caller.
  bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart,
                               double tEnd) override {
    bounds.push_back({tStart, tEnd});
    for (int k = 0; k < groups.count(); ++k) {
      const double t = groups(k).time;
      times.push_back(t);
    }
    return WriteData(vis, groups, tStart, tEnd);
  }
  // The comma operator makes the count a side effect and true the result; the empty-file test
  // reads both counts.
  bool IntervalsExec_Init() override { return ++inits, true; }
  bool IntervalsExec_Finalize() override { return ++finals, true; }
  // Counts the record, then leaves the work to the base class, so counting does not change what
  // happens to it.
  bool DropTimeData(AUVXGroup& g, AUVXVisibility& v, int recNo) override {
    ++dropped;
    return AUVXTimeWorks::DropTimeData(g, v, recNo);
  }
  std::vector<std::pair<double, double>> bounds;
  std::vector<double> times;
  int inits = 0, finals = 0, dropped = 0;
};

// Two scans of 200 s and 150 s with a gap at 300..400 s. The tests' expected numbers rest on this
// layout: 35 time stamps, so one every 10 s.
calsim::Observation Small() {
  calsim::Observation o = calsim::Layout();
  o.setups = 1, o.channels = 4;
  o.stations.resize(3);
  o.scans = {{1, 1, 100, 200}, {2, 1, 400, 150}};
  o.obsDate = 2460000.75;  // 18h UT: scan days differ from seconds of the day
  o.withSL = true;
  return o;
}

std::vector<char> Bytes(const std::string& p) {
  const std::string s = readAll(p);
  return {s.begin(), s.end()};
}

// Runs one pass from file to file. False can also mean that a file did not open, so tests of a
// failure check m_errMsg as well. After a failed run the output is abandoned.
bool Exec(AUVXTimeWorks& w, const std::string& in, const std::string& out, double t0, double len, int* cancel = nullptr) {
  AUVXFile fi, fo;
  if (!fi.Open(in.c_str(), 0) || !fo.Open(out.c_str(), 1)) return false;
  const bool ok = w.IntervalsExec(&fi, &fo, t0, len, cancel);
  if (!ok) fo.Abandon();
  return ok;
}

TEST(AUVXTimeWorks, IntervalBoundsFollowTheScansInSecondsOfTheFile) {
  TempDir dir;
  calsim::Observation o = Small();
  ASSERT_TRUE(calsim::Write(dir.path("a.zid"), o));
  // By hand: scan 1 at 100..300 s, scan 2 at 400..550 s; intervals of 60 s aligned to each scan's start.
  const std::vector<std::pair<double, double>> withSL = {{100, 160}, {160, 220}, {220, 280}, {280, 300},
                                                         {400, 460}, {460, 520}, {520, 550}};
  // Without the scan list the last interval of each scan keeps its full 60 s: 280..340 instead of
  // 280..300, and 520..580 instead of 520..550. The empty stretch 340..400 gives no interval.
  const std::vector<std::pair<double, double>> without = {{100, 160}, {160, 220}, {220, 280}, {280, 340},
                                                          {400, 460}, {460, 520}, {520, 580}};
  for (bool useSL : {true, false}) {
    Recorder w;
    w.m_useScanList = useSL;
    ASSERT_TRUE(Exec(w, dir.path("a.zid"), dir.path(useSL ? "b.zid" : "c.zid"), 100, 60)) << w.m_errMsg.GetString();
    // Both lists have seven entries, so the size cannot tell the two modes apart; the bounds below
    // do. The assertion also keeps the index within the expected list.
    ASSERT_EQ(w.bounds.size(), (useSL ? withSL : without).size());
    for (size_t k = 0; k < w.bounds.size(); ++k) {
      EXPECT_NEAR(w.bounds[k].first, (useSL ? withSL : without)[k].first, 1e-4) << k;
      EXPECT_NEAR(w.bounds[k].second, (useSL ? withSL : without)[k].second, 1e-4) << k;
    }
  }
}

TEST(AUVXTimeWorks, ZeroLengthAndLateStart) {
  TempDir dir;
  calsim::Observation o = Small();
  ASSERT_TRUE(calsim::Write(dir.path("a.zid"), o));
  Recorder zero;
  // With a length of 0 each time stamp becomes its own interval, whose start and end are exactly
  // equal.
  ASSERT_TRUE(Exec(zero, dir.path("a.zid"), dir.path("b.zid"), 0, 0));
  ASSERT_EQ(zero.bounds.size(), 35u);  // 20 + 15 time stamps
  for (auto& b : zero.bounds) EXPECT_EQ(b.first, b.second);
  EXPECT_EQ(Bytes(dir.path("a.zid")).size(), Bytes(dir.path("b.zid")).size());

  Recorder late;
  ASSERT_TRUE(Exec(late, dir.path("a.zid"), dir.path("c.zid"), 150, 100));
  EXPECT_EQ(late.dropped, 5 * 6);  // 5 time stamps x 6 records before 150 s
  EXPECT_EQ(late.bounds.front().first, 150);
  // Every record is in the output once, in file order.
  AUVXFile a, c;
  ASSERT_TRUE(a.Open(dir.path("a.zid").c_str(), 0) && c.Open(dir.path("c.zid").c_str(), 0));
  // Records before the start are left out of the intervals but still reach the output, so the
  // counts must agree although 30 were dropped.
  ASSERT_EQ(a.count(), c.count());
  for (int k = 0; k < a.count(); ++k) {
    AUVXGroup ga, gc;
    a.SeekUVGroup(k), c.SeekUVGroup(k);
    ga.load(a), gc.load(c);
    EXPECT_EQ(ga.time, gc.time);
    // Packs the antenna pair into one number, which is unambiguous while ant2 stays below 100.
    EXPECT_EQ(ga.ant1 * 100 + ga.ant2, gc.ant1 * 100 + gc.ant2);
  }
  EXPECT_EQ(AUVXTableHeader(a).count(), AUVXTableHeader(c).count());
}

TEST(AUVXTimeWorks, EmptyFileRunsInitAndFinalizeAndCopiesTables) {
  TempDir dir;
  calsim::Observation o = Small();
  // Without scans no records are made, so Calculate is never reached while Init and Finalize still
  // run once each.
  o.scans.clear();
  ASSERT_TRUE(calsim::Write(dir.path("a.zid"), o));
  Recorder w;
  ASSERT_TRUE(Exec(w, dir.path("a.zid"), dir.path("b.zid"), 0, 10)) << w.m_errMsg.GetString();
  EXPECT_EQ(w.inits, 1);
  EXPECT_EQ(w.finals, 1);
  EXPECT_TRUE(w.bounds.empty());
  AUVXFile a, b;
  ASSERT_TRUE(a.Open(dir.path("a.zid").c_str(), 0));
  ASSERT_TRUE(b.Open(dir.path("b.zid").c_str(), 0));  // complete: the mark was written
  EXPECT_EQ(AUVXTableHeader(a).count(), AUVXTableHeader(b).count());
}

TEST(AUVXTimeWorks, StopAtRandomRecordsAndTruncatedInput) {
  TempDir dir;
  calsim::Observation o = Small();
  ASSERT_TRUE(calsim::Write(dir.path("a.zid"), o));
  // The fixed seed gives the same stopping points in every run.
  std::mt19937 gen(5);
  for (int trial = 0; trial < 5; ++trial) {
    const int stopAt = (int)(gen() % 200);
    struct Stopper : Recorder {
      int at = 0, seen = 0, flag = 0;
      // Raises the cancel flag from inside the run, at record number `at` counted from 1. It
      // returns true even then, so only the flag can end the run.
      bool Filter(AUVXVisibility&, AUVXGroup&, int) override {
        if (++seen == at) flag = 1;
        return true;
      }
    } w;
    w.at = stopAt;
    EXPECT_FALSE(Exec(w, dir.path("a.zid"), dir.path("s.zid"), 0, 30, &w.flag));
    EXPECT_STREQ(w.m_errMsg.GetString(), "User abort");
    // The next trial writes to the same path, so it starts without a leftover; remove does not
    // mind a file that does not exist.
    std::filesystem::remove(dir.path("s.zid"));
  }
  // The last record cut short.
  const auto size = std::filesystem::file_size(dir.path("a.zid"));
  std::vector<char> bytes = Bytes(dir.path("a.zid"));
  AUVXFile a;
  ASSERT_TRUE(a.Open(dir.path("a.zid").c_str(), 0));
  // The end of the records; widening before the multiplication keeps the product from overflowing
  // int.
  const int64_t end = (int64_t)a.dataStart() + (int64_t)a.count() * a.recSize();
  const int last = a.count() - 1;
  a.Close();
  ASSERT_LE(end, (int64_t)size);
  // Five bytes short of the end: whatever follows the records is gone and only the last record is
  // incomplete, which is why the expected message names index count - 1.
  bytes.resize((size_t)end - 5);
  writeAll(dir.path("t.zid"), std::string(bytes.begin(), bytes.end()));
  Recorder w;
  AUVXFile fi;
  // Open may already refuse the cut file, which the test accepts; if it opens, the run must fail
  // at the last record.
  if (fi.Open(dir.path("t.zid").c_str(), 0)) {
    EXPECT_FALSE(w.IntervalsExec(&fi, nullptr, 0, 30, nullptr));
    EXPECT_EQ(std::string(w.m_errMsg.GetString()), "Error reading Visibility #" + std::to_string(last));
  }
}

}  // namespace

}  // namespace intervals_time_works_test

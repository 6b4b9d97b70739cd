// Reading by time interval: the interval grid, skipped records, per-baseline sums and means.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "test_util.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXTIRead.h"
#include "zid/AUVXTimeMeanArray.h"
#include "zid_work_util.h"

namespace zid_zid_time_interval_test {

using namespace zidtest;

namespace {

// Checks how records are grouped into time intervals and averaged per baseline. Tests write small
// ZID files through writeFile, open them and pull intervals one after another until a null pointer
// ends the reading. Recording notes which records reach which interval; AUVXTIRead and
// AUVXTIRead_RL instead hand out an AUVXTimeMeanArray whose items hold sums until CalculateMean
// turns them into means. Two later tests fill such an array directly, without a file. An interval
// reader is built on a reader and that on an open file, so they are declared in reverse order of
// dependence.
constexpr double kPi = 3.14159265358979323846;

// One source, baseline 1-2, a record at each time; flagged where asked.
struct Rec {
  double time;
  int flags = 0;
  int a1 = 1, a2 = 2;
};

// Record values of one IF, two channels and two Stokes products.
const Shape kShape{2, 1, 2, 0};

// A record's position in recs is its record number, which the expected lists use. The index table
// must outlive writeRecords, which gets a plain pointer to it.
int writeFile(const std::string& path, const std::vector<Rec>& recs, const ValueFn& fn = markedValues) {
  std::vector<AUVXGroup> g;
  for (auto& r : recs) g.push_back(rec(r.time, 1, r.a1, r.a2, 1, r.flags));
  auto nx = indexOf(g, 2451545.5);
  return writeRecords(path, kShape, g, fn, {nx.get()});
}

// Notes the record numbers and interval limits it is given.
class Recording : public AUVXTimeIntervalRead {
public:
  using AUVXTimeIntervalRead::AUVXTimeIntervalRead;
  struct Interval {
    std::vector<int> records;
    double start = 0, end = 0;
  };
  std::vector<Interval> got;
  // The pointer goes to the newest interval and holds until the next AllocateArray, since growing
  // the vector may move its elements.
  void* GetArray() override { return got.empty() ? nullptr : &got.back(); }
  void AllocateArray() override { got.emplace_back(); }
  void AddToArray(AUVXGroup&, AUVXVisibility&, int record, double start, double end) override {
    got.back().records.push_back(record);
    got.back().start = start;
    got.back().end = end;
  }
};

struct GridCase {
  const char* name;
  std::vector<Rec> recs;
  // A length of 0 or below asks for one interval per time stamp instead of a grid.
  double start, end, length;
  std::vector<std::vector<int>> records;  // record numbers per interval
  std::vector<double> starts;             // interval starts
};

}  // namespace

TEST(AUVXTimeIntervalRead, IntervalsFollowTheGrid) {
  // The grid starts at the start time: with start 2 and length 10, time 3 falls into 2 to 12 and
  // time 12 opens the next interval. The end time itself still belongs to the interval before it,
  // so 15 and 20 share 10 to 20, but a lone 20 opens an interval at 20. Once 30 to 40 has reached
  // the end 40, record 41 is not read, whereas after 0 to 10 the record at 45 still opens 40 to
  // 50. Flagged records keep their numbers, hence {1} and {3}.
  const std::vector<GridCase> cases = {
      {"gap between intervals", {{3}, {12}, {14}, {31}}, 0, 40, 10, {{0}, {1, 2}, {3}}, {0, 10, 30}},
      {"record at the end time", {{15}, {20}}, 0, 20, 10, {{0, 1}}, {10}},
      {"lone record at the end time", {{20}}, 0, 20, 10, {{0}}, {20}},
      {"beyond the end", {{3}, {38}, {41}, {55}}, 0, 40, 10, {{0}, {1}}, {0, 30}},
      {"last interval reaches past the end", {{3}, {45}, {49}, {51}}, 0, 40, 10, {{0}, {1, 2}}, {0, 40}},
      {"before the start", {{1}, {3}, {12}}, 2, 40, 10, {{1}, {2}}, {2, 12}},
      {"flagged records", {{3, 1}, {4}, {12, 2}, {13}}, 0, 40, 10, {{1}, {3}}, {0, 10}},
      {"time stamps", {{5.0}, {5.0}, {7.0}}, 0, 40, -1, {{0, 1}, {2}}, {5, 7}},
      {"time stamps within the tolerance", {{5.0}, {5.000004}, {5.0001}}, 0, 40, -1, {{0, 1}, {2}}, {5, 5.0001}},
      {"length 0 gives time stamps", {{5.0}, {5.0}, {7.0}}, 0, 40, 0, {{0, 1}, {2}}, {5, 7}},
      {"all flagged", {{3, 1}, {4, 1}}, 0, 40, 10, {}, {}},
      {"no records", {}, 0, 40, 10, {}, {}},
  };
  TempDir dir;
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path("g.zid");
    ASSERT_EQ(writeFile(path, c.recs), 1);
    AUVXFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0), 1);
    AUVXRead reader(&f, 1, nullptr);
    Recording r(&reader, c.start, c.end, c.length);
    std::vector<std::vector<int>> records;
    std::vector<double> starts;
    while (r.GetTimeInterval()) {
      records.push_back(r.got.back().records);
      starts.push_back(r.got.back().start);
      // No case expects more than three intervals, so the limit of 10 stops a reader that never
      // returns null.
      ASSERT_LE(records.size(), 10u) << "the reader must end";
    }
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(r.GetTimeInterval(), nullptr) << "stays exhausted";
    EXPECT_EQ(r.IsExhausted(), 1);
  }
}

TEST(AUVXTimeIntervalRead, OverriddenSkipAndAReaderWithoutFile) {
  TempDir dir;
  const std::string path = dir.path("s.zid");
  ASSERT_EQ(writeFile(path, {{1}, {2, 0, 1, 3}, {3}, {14, 0, 1, 3}}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXRead reader(&f, 1, nullptr);
  struct OnlyBaseline13 : Recording {
    using Recording::Recording;
    // A nonzero result drops the record, so records 1 and 3 remain, one in the interval 0 to 10
    // and one in 10 to 20.
    int IsDropUVVis(AUVXGroup& g, AUVXVisibility&, int) override { return g.ant2 != 3; }
  } r(&reader, 0, 40, 10);
  ASSERT_NE(r.GetTimeInterval(), nullptr);
  EXPECT_EQ(r.got.back().records, (std::vector<int>{1}));
  ASSERT_NE(r.GetTimeInterval(), nullptr);
  EXPECT_EQ(r.got.back().records, (std::vector<int>{3}));
  EXPECT_EQ(r.GetTimeInterval(), nullptr);

  Recording none(nullptr, 0, 40, 10);
  EXPECT_EQ(none.GetTimeInterval(), nullptr);
}

// Records at 3, 12, 14, 31: three intervals with their record numbers, time ranges and mean times.
TEST(AUVXTIRead, IntervalMeansAndTheirTimes) {
  TempDir dir;
  const std::string path = dir.path("m.zid");
  ASSERT_EQ(writeFile(path, {{3}, {12}, {14}, {31}}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXRead reader(&f, 1, nullptr);
  AUVXTIRead r(&reader, 0, 40, 10, 1);
  struct Expect {
    double mean, start, stop;
    int first, last;
  };
  // The mean time is the middle of the interval, not the mean of the record times: records 1 and 2
  // at 12 and 14 give 15, not 13.
  const Expect want[] = {{5, 0, 10, 0, 0}, {15, 10, 20, 1, 2}, {35, 30, 40, 3, 3}};
  for (const Expect& e : want) {
    AUVXTimeMeanArray* a = r.GetTimeInterval();
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->GetMeanTime(), e.mean);
    EXPECT_EQ(a->GetStartTime(), e.start);
    EXPECT_EQ(a->GetStopTime(), e.stop);
    EXPECT_EQ(a->GetStartPos(), e.first);
    EXPECT_EQ(a->GetEndPos(), e.last);
    ASSERT_EQ(a->count(), 1);
    a->CalculateMean();
    // markedValues: re = 1000 n + channel + 0.1 s, weight 1 + s; the mean of records first..last.
    const double n = (e.first + e.last) / 2.0;
    AUVXTimeMeanItem& it = a->item(0);
    // For records 1 and 2, n is 1.5, so channel 1 of product 1 is 1501.1 and its imaginary part
    // -1.5. Both weights are 2, so their mean is 2 where a sum would give 4.
    EXPECT_FLOAT_EQ(it.m_Vis(1, 0, 1).re, (float)(1000 * n + 1 + 0.1));
    EXPECT_FLOAT_EQ(it.m_Vis(1, 0, 1).im, (float)-n);
    EXPECT_FLOAT_EQ(it.m_Vis(1, 0, 1).weight, 2.0f) << "the mean weight";
  }
  EXPECT_EQ(r.GetTimeInterval(), nullptr);
}

// Phases +3.1 and -3.1 of one baseline: the scalar mean unwraps the second to about 3.18.
TEST(AUVXTIRead, ScalarMeanUnwrapsPhasesAcrossPi) {
  TempDir dir;
  const std::string path = dir.path("p.zid");
  const double phases[] = {3.1, -3.1};
  ASSERT_EQ(writeFile(path, {{3}, {4}},
                      [&](int n, AUVXVisibility& vis) {
                        for (int k = 0; k < vis.count(); ++k)
                          vis.lpArray()[k] = AUVXComplex(std::cos(phases[n]), std::sin(phases[n]), 1);
                      }),
            1);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    AUVXFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0), 1);
    AUVXRead reader(&f, 1, nullptr);
    AUVXTIRead r(&reader, 0, 40, 10, mode);
    AUVXTimeMeanArray* a = r.GetTimeInterval();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetMode(), mode);
    if (mode == 0) {
      // In mode 0 the imaginary part holds a sum of phases until CalculateMean. The second phase
      // is taken as 3.1832, so the sum is 2 pi and the mean phase pi.
      EXPECT_NEAR(a->item(0).m_Vis(0, 0, 0).im, 3.1 + (-3.1 + 2 * kPi), 1e-5) << "unwrapped phase sum";
    }
    a->CalculateMean();
    const AUVXComplex v = a->item(0).m_Vis(0, 0, 0);
    const double phase = std::atan2(v.im, v.re), amp = std::hypot(v.re, v.im);
    if (mode == 0) {
      // For a phase this close to the cut atan2 may give pi or -pi; the remainder by 2 pi maps
      // both to 0.
      EXPECT_NEAR(std::remainder(phase - kPi, 2 * kPi), 0, 1e-5) << "about +3.14, not 0";
      EXPECT_NEAR(amp, 1.0, 1e-6);
    } else {
      EXPECT_NEAR(std::remainder(phase - kPi, 2 * kPi), 0, 1e-5);
      // The two unit vectors lie (2 pi - 6.2) / 2 = 0.0416 to either side of pi, so half their sum
      // has length cos(0.0416), about 0.99913.
      EXPECT_NEAR(amp, std::cos(0.0416), 1e-3) << "the vector mean is shorter";
    }
  }
}

namespace {

AUVXVisibility one(double re, double im, double w) {
  AUVXVisibility v(1, 1, 1);
  v(0, 0, 0) = AUVXComplex(re, im, w);
  return v;
}

AUVXComplex meanOf(int mode, const std::vector<AUVXComplex>& values) {
  AUVXTimeMeanArray a(mode);
  ABaseLineItem bl(1, 2, false);
  for (size_t n = 0; n < values.size(); ++n) {
    AUVXVisibility v = one(values[n].re, values[n].im, values[n].weight);
    a.Add(&v, bl, (int)n, 0, 10);
  }
  a.CalculateMean();
  return a.item(0).m_Vis(0, 0, 0);
}

AUVXComplex polar(double amp, double phase, double w) { return AUVXComplex(amp * std::cos(phase), amp * std::sin(phase), w); }

}  // namespace

TEST(AUVXTimeMeanArray, MeansOfValues) {
  struct Case {
    const char* name;
    int mode;
    std::vector<AUVXComplex> in;
    AUVXComplex want;
  };
  // Values count equally whatever their weight: (1, 2) with weight 1 and (3, 4) with weight 3 give
  // (2, 3), where a weighted mean would give (2.5, 3.5). Scalar averaging of phases 0 and pi/2
  // keeps amplitude 1 at pi/4, while vector averaging gives (0.5, 0.5), of length 0.71. A weight
  // of 0 or below marks a value as flagged, and it enters neither the sum nor the mean weight.
  const Case cases[] = {
      {"scalar: phases 0 and pi/2", 0, {polar(1, 0, 1), polar(1, kPi / 2, 1)}, polar(1, kPi / 4, 1)},
      {"vector: phases 0 and pi/2", 1, {polar(1, 0, 1), polar(1, kPi / 2, 1)}, AUVXComplex(0.5, 0.5, 1)},
      {"mean weight", 1, {AUVXComplex(1, 2, 1), AUVXComplex(3, 4, 3)}, AUVXComplex(2, 3, 2)},
      {"flagged first value gives way", 1, {AUVXComplex(9, 9, 0), AUVXComplex(1, -1, 2)}, AUVXComplex(1, -1, 2)},
      {"flagged later value is left out", 1, {AUVXComplex(1, -1, 2), AUVXComplex(9, 9, -1)}, AUVXComplex(1, -1, 2)},
      {"scalar: flagged first value gives way", 0, {AUVXComplex(9, 9, 0), polar(2, 1.0, 2)}, polar(2, 1.0, 2)},
      // The value kept restarts the unwrapping: -3.0 of the dropped value must not pull 3.1 around.
      {"scalar: unwrapping restarts with the value kept", 0,
       {polar(1, -3.0, 0), polar(1, 3.1, 1), polar(1, 3.1, 1)}, polar(1, 3.1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AUVXComplex got = meanOf(c.mode, c.in);
    EXPECT_NEAR(got.re, c.want.re, 1e-6);
    EXPECT_NEAR(got.im, c.want.im, 1e-6);
    EXPECT_NEAR(got.weight, c.want.weight, 1e-6);
  }
}

TEST(AUVXTimeMeanArray, ItemsStaySortedByBaseline) {
  AUVXTimeMeanArray a;
  AUVXVisibility v = one(1, 0, 1);
  // Antennas 1 and 3 come twice and share an item, while {1, 2} and {2, 1} stay apart because the
  // order of the antennas counts. Record numbers run from 7 to 12 and the time limits from 100 to
  // 106.
  const int pairs[][2] = {{2, 3}, {1, 3}, {1, 2}, {-1, 5}, {1, 3}, {2, 1}};
  int n = 0;
  for (auto& p : pairs) {
    AUVXGroup g = rec(100 + n, 1, p[0], p[1]);
    a.Add(&v, g, 7 + n, 100 + n, 101 + n);
    ++n;
  }
  ASSERT_EQ(a.count(), 5) << "one item per antenna pair";
  const int order[][2] = {{-1, 5}, {1, 2}, {1, 3}, {2, 1}, {2, 3}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a.item(i).tlsc1(), order[i][0]);
    EXPECT_EQ(a.item(i).tlsc2(), order[i][1]);
    EXPECT_EQ(a.SearchBaseLine(ABaseLineItem(order[i][0], order[i][1], true)), i);
  }
  EXPECT_EQ(a.SearchBaseLine(ABaseLineItem(3, 1, false)), -1);
  EXPECT_EQ(a.item(2).m_Count(0), 2);
  EXPECT_EQ(a.GetStartPos(), 7);
  EXPECT_EQ(a.GetEndPos(), 12);
  EXPECT_EQ(a.GetStartTime(), 100);
  EXPECT_EQ(a.GetStopTime(), 106);
  EXPECT_DOUBLE_EQ(a.GetMeanTime(), 103);
  AArray<int> ants;
  // The 99 must be gone after the call: GetScopeMap replaces the content with the distinct antenna
  // numbers in ascending order.
  ants.Add(99);
  EXPECT_EQ(a.GetScopeMap(ants), 5);
  EXPECT_EQ(std::vector<int>(ants.lpArray(), ants.lpArray() + ants.count()), (std::vector<int>{-1, 1, 2, 3, 5}));

  AUVXTimeMeanItem copy = a.item(2);
  copy.m_Vis(0, 0, 0).re = 42;
  copy.m_Count(0) = 9;
  EXPECT_EQ(a.item(2).m_Vis(0, 0, 0).re, 2.0f) << "copies are deep";
  EXPECT_EQ(a.item(2).m_Count(0), 2);

  a.Init();
  EXPECT_EQ(a.count(), 0);
  // The empty limits lie at opposite extremes, so that a minimum or maximum taken with the first
  // record gives that record's own limits.
  EXPECT_EQ(a.GetStartPos(), 2147483647);
  EXPECT_EQ(a.GetEndPos(), -1);
  EXPECT_EQ(a.GetStartTime(), 1e38);
  EXPECT_EQ(a.GetStopTime(), -1e38);
  EXPECT_EQ(a.GetScopeMap(ants), 0);
}

// Stokes combinations replace the products: RR as it is and I = (RR + LL) / 2; a combination
// that names a product the record lacks gives a flagged value.
TEST(AUVXTIRead_RL, AccumulatesTheCombinations) {
  TempDir dir;
  const std::string path = dir.path("rl.zid");
  ASSERT_EQ(writeFile(path, {{3}, {4}}), 1);
  AArray<AStokesMix> mixes;
  // The first mix takes product 0 alone, with (-1, 0) in the unused second place, the second
  // halves the sum of products 0 and 1, and the third asks for product 5 of records that have two.
  mixes.Add(AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)));
  mixes.Add(AStokesMix(1, AStokesItem(0, -1), AStokesItem(1, -2)));
  mixes.Add(AStokesMix(0, AStokesItem(5, -3), AStokesItem(-1, 0)));
  for (bool withList : {true, false}) {
    SCOPED_TRACE(withList);
    AUVXFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0), 1);
    AUVXRead reader(&f, 1, nullptr);
    AUVXTIRead_RL r(&reader, 0, 40, 10, withList ? &mixes : nullptr, 1);
    AUVXTimeMeanArray* a = r.GetTimeInterval();
    ASSERT_NE(a, nullptr);
    a->CalculateMean();
    AUVXVisibility& m = a->item(0).m_Vis;
    EXPECT_EQ(m.IFs(), 1);
    EXPECT_EQ(m.channels(), 2);
    // Mean over records 0 and 1 of markedValues: re = 1000 n + c + 0.1 s, weight 1 + s.
    for (int c = 0; c < 2; ++c) {
      const double rr = 500 + c, ll = 500 + c + 0.1;
      if (withList) {
        ASSERT_EQ(m.stokes(), 3);
        EXPECT_FLOAT_EQ(m(c, 0, 0).re, (float)rr);
        EXPECT_FLOAT_EQ(m(c, 0, 1).re, (float)((rr + ll) / 2));
        EXPECT_FLOAT_EQ(m(c, 0, 1).weight, 1.5f);
        EXPECT_LE(m(c, 0, 2).weight, 0.0f);
      } else {
        ASSERT_EQ(m.stokes(), 2);
        EXPECT_FLOAT_EQ(m(c, 0, 1).re, (float)ll);
      }
    }
  }
}

}  // namespace zid_zid_time_interval_test

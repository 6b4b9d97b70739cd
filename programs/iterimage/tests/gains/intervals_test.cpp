// Solution intervals: cutting a times list, the sub-list of a source and FQ ID, and the cells of an interval
// read from an observed and a model file, averaged as vectors or as amplitude and phase, and solved; the
// solver's progress line.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <zid/ABaseLine.h>

#include "gains/ZorFFGenSelfCal.h"
#include "gains/ZorFFIntervalData.h"
#include "gains/ZorFFIntervalIter.h"
#include "gains/ZorFFTimeInfoArray.h"
#include "iterimage_test_util.h"
#include "project/ZorFFUVXTimes.h"

namespace gains_intervals_test {

using namespace itertest;

namespace {

using cf = std::complex<float>;

// Builds one times item with FQ ID 1. Bit n-1 of the mask stands for antenna n, so 0b0111 is
// antennas 1, 2 and 3. The record range stays 0 to 0 because the tests of cutting and sub-lists
// read no records.
ZorFFUVXTimesItem item(double time, int source, uint64_t mask, int first = 0, int last = 0) {
  return ZorFFUVXTimesItem{(int16_t)source, 1, first, last, 0, time, mask};
}

// Checks the same cuts twice, through the list built at once and through the iterator that hands
// out one interval per call, so the two must agree on edges, members and masks. Grid lines lie at
// start + k * step, not at multiples of the step: with start 100 and step 3600, time 4000 falls
// into 3700 to 7300.
TEST(Intervals, CutOnTheStartTimeGrid) {
  struct Want {
    double start, end;
    std::vector<double> times;
  };
  struct Case {
    // Three edge rules are held by the table. An interval is cut whole even when it passes the
    // end, so with end 5000 the time 6000 still counts in 3600 to 7200 while 8000 is dropped. A
    // time equal to an end on a grid line joins the interval before it. In every-point mode equal
    // times share one interval whose start and end are that time.
    const char* what;
    double start, end, step;
    int everyPoint;
    std::vector<double> times;
    std::vector<Want> want;
  } cases[] = {
      {"empty grid intervals skipped", 0, 20000, 3600, 0, {10, 3599, 3600, 11000},
       {{0, 3600, {10, 3599}}, {3600, 7200, {3600}}, {10800, 14400, {11000}}}},
      {"the last interval passes the end", 0, 5000, 3600, 0, {10, 6000, 8000}, {{0, 3600, {10}}, {3600, 7200, {6000}}}},
      {"the end on a grid line is included", 0, 7200, 3600, 0, {4000, 7200}, {{3600, 7200, {4000, 7200}}}},
      {"times before the start", 100, 20000, 3600, 0, {5, 10, 4000}, {{3700, 7300, {4000}}}},
      {"every point", 0, 100, 60, 1, {10, 10, 25}, {{10, 10, {10, 10}}, {25, 25, {25}}}},
      {"step -1", 0, 100, -1, 0, {10, 25}, {{10, 10, {10}}, {25, 25, {25}}}},
      {"a step of 0 is every point", 0, 100, 0, 0, {10, 25}, {{10, 10, {10}}, {25, 25, {25}}}},
  };
  for (const Case& c : cases) {
    ZorFFUVXTimes times;
    // Each item gets its own source and its own mask bit, so the union of an interval's masks
    // tells exactly which items went in, and a cut that looked at the source would show up.
    for (size_t k = 0; k < c.times.size(); ++k) times.Add(item(c.times[k], 1 + (int)k, 1ull << k));
    AUVXTIntervalPM pm;
    pm.TS = c.start;
    pm.TE = c.end;
    pm.TD = c.step;
    pm.AT = c.everyPoint;
    ZorFFTimeInfoArray list(&times, &pm);
    // The iterator takes no mode, so every point is asked for with a step of -1, while the list
    // reads it from AT.
    ZorFFIntervalIter it(&times, c.start, c.end, c.everyPoint ? -1 : c.step);
    ASSERT_EQ(list.count(), (int)c.want.size()) << c.what;
    AArray<int> indices;
    double s = 0, e = 0;
    for (size_t k = 0; k < c.want.size(); ++k) {
      EXPECT_EQ(list((int)k).start, c.want[k].start) << c.what << " " << k;
      EXPECT_EQ(list((int)k).end, c.want[k].end) << c.what << " " << k;
      EXPECT_EQ(list((int)k).count, (int)c.want[k].times.size()) << c.what << " " << k;
      ASSERT_EQ(it.Next(indices, &s, &e), 1) << c.what;
      EXPECT_EQ(s, c.want[k].start);
      EXPECT_EQ(e, c.want[k].end);
      std::vector<double> got;
      uint64_t mask = 0;
      for (int i = 0; i < indices.count(); ++i) {
        // The iterator returns positions in the times list, not times, so they stay valid only for
        // the list it was built on.
        got.push_back(times(indices(i)).time);
        mask |= times(indices(i)).mask;
      }
      EXPECT_EQ(got, c.want[k].times) << c.what << " " << k;
      EXPECT_EQ(list((int)k).mask, mask);
    }
    EXPECT_EQ(it.Next(indices, &s, &e), 0) << c.what;
  }
}

// The exclusions of one source's baselines stay in that source's sub-list.
TEST(Intervals, SubListsOfASourceAndFQID) {
  // A sub-list keeps the items of one source and FQ ID, strips the antennas left without a used
  // baseline, then drops items with fewer than three antennas. For source 1, FQ ID 1: 0b0111
  // becomes 0b0011 and goes, 0b1111 becomes 0b1011 and stays, 0b0011 goes.
  ZorFFUVXTimes all;
  all.Add(item(10, 1, 0b0111));   // antennas 1 2 3
  all.Add(item(20, 1, 0b1111));   // antennas 1 2 3 4
  all.Add(item(30, 2, 0b0111));
  all.Add(item(40, 1, 0b0011));   // two antennas
  ZorFFUVXTimesItem other = item(50, 1, 0b0111);
  other.fqId = 2;
  all.Add(other);
  const ZorFFUVXTimes before = all;
  ABaseLine bl;
  for (auto [a, b, f] : {std::tuple{1, 2, 0}, {1, 3, 1}, {2, 3, 1}, {1, 4, 0}, {2, 4, 0}, {3, 4, 1}})
    bl.Add(ABaseLineItem(a, b, f != 0));
  ZorFFUVXTimes one(all, 1, 1, &bl);
  ASSERT_EQ(one.count(), 1) << "antenna 3 excluded: the first item keeps two antennas, the last had two";
  EXPECT_EQ(one(0).time, 20);
  EXPECT_EQ(one(0).mask, 0b1011u);
  // The masks are changed in the sub-list only; the full list must stay byte for byte the same,
  // since further sub-lists are cut from it.
  EXPECT_EQ(std::memcmp(all.lpArray(), before.lpArray(), (size_t)all.count() * sizeof(ZorFFUVXTimesItem)), 0);
  ZorFFUVXTimes two(all, 2, 1, nullptr);
  ASSERT_EQ(two.count(), 1);
  EXPECT_EQ(two(0).mask, 0b0111u);
  EXPECT_EQ(ZorFFUVXTimes(all, 1, 2, nullptr).count(), 1);
}

// Two files whose records agree: the model, and the observed values = model x g_k conj(g_l).
struct Pair {
  TempDir dir;
  std::string observed, model;
  std::vector<cf> g = {cf(1.2f, 0), std::polar(0.8f, 0.7f), std::polar(1.1f, -2.0f), std::polar(0.9f, 2.9f)};
  ZorFFUVXTimes times;

  Pair() {
    zidsim::Observation o;
    o.channels = 4;
    o.stokes = {-1, -2};
    o.antennas = 4;
    o.runs = {{1, 1, 24}};
    o.points = {{1.0, 0.02, -0.01}, {0.5, -0.03, 0.02}};
    // Four antennas give 6 baselines, so n / 6 is the time index and the 24 records fall on 4
    // times, 30 s apart. Baseline 3-4 is zeroed at the second time, where no ratio can be formed.
    auto timeOf = [](int n, AUVXGroup& gr, AUVXVisibility& vis) {
      gr.time = 30.0 * (n / 6);
      if (gr.ant1 == 3 && gr.ant2 == 4 && n / 6 == 1)
        for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = AUVXComplex(0, 0, 1);  // a model of 0
    };
    o.tweak = timeOf;
    model = dir.path("m.zid");
    observed = dir.path("o.zid");
    zidsim::writeZID(model, o);
    // The shared tweak has to run first: it sets the same time and the same zeros as in the model
    // before the gains are multiplied in.
    o.tweak = [this, timeOf](int n, AUVXGroup& gr, AUVXVisibility& vis) {
      timeOf(n, gr, vis);
      const cf f = g[(size_t)gr.ant1 - 1] * std::conj(g[(size_t)gr.ant2 - 1]);
      for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = f * vis.lpArray()[k].FC();
    };
    zidsim::writeZID(observed, o);
    int n = 0;
    for (const Record& r : recordsOf(observed)) times.Add(r.g, n++);
  }
};

TEST(IntervalData, RatiosOfTheCellsAreTheGainProducts) {
  Pair f;
  ASSERT_EQ(f.times.count(), 4);
  AUVXFile obs, mod;
  ASSERT_TRUE(obs.Open(f.observed.c_str(), 0) && mod.Open(f.model.c_str(), 0));
  AUVXFqTbl fq(obs, 1);
  AArray<int> all;
  for (int k = 0; k < f.times.count(); ++k) all.Add(k);
  const AStokesMix rr(0, AStokesItem(0, -1), AStokesItem(-1, 0));
  ABaseLine selection;
  for (auto [a, b] : {std::pair{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}) selection.Add(ABaseLineItem(a, b, a == 2 && b == 3));
  for (int vector : {1, 0}) {
    ZorFFIntervalData d(&f.times, all, 1, 0, 3, &fq, 0, 0);
    ASSERT_EQ(d.antennas.count(), 4);
    ASSERT_EQ(d.cells.nBL, 6);
    ASSERT_EQ(d.cells.nT, 4);
    ASSERT_EQ(d.cells.nF, 4);
    EXPECT_EQ(d.freqs(3), fq.GetFreq(3, 0));
    int stop = 0;
    ASSERT_EQ(d.Read(&obs, &mod, &rr, 0, vector, nullptr, &stop, &selection), 1);
    for (int p = 0; p < 4; ++p)
      for (int q = p + 1; q < 4; ++q)
        for (int t = 0; t < 4; ++t)
          for (int m = 0; m < 4; ++m) {
            // Baseline takes positions in the interval's antenna list, counted from 0, not antenna
            // numbers: positions 1 and 2 are antennas 2 and 3, the baseline excluded in the
            // selection.
            const ZorFFTimeDataItem& c = d.cells.Cell(d.Baseline(p, q), t, m);
            if ((p == 1 && q == 2) || (p == 2 && q == 3 && t == 1)) {
              // A cell without a usable ratio holds the neutral value 1 and weight 0, so it stays
              // finite and is told apart by its weight.
              EXPECT_EQ(c.ratio, cf(1, 0)) << "no data or no model: " << p << q << t;
              EXPECT_EQ(c.weight, 0.0f);
              continue;
            }
            const cf want = f.g[(size_t)p] * std::conj(f.g[(size_t)q]);
            EXPECT_LT(std::abs(c.ratio - want), 2e-6f * std::abs(want)) << vector << " " << p << q << t << m;
            EXPECT_GT(c.weight, 0.0f);
          }
    // The solver finds the gains again from the cells (constant terms; position 0 is the phase reference).
    ZorFFGenSelfCal s(&d, nullptr, 0, &stop);
    s.tStart = d.times(0);
    s.tEnd = d.times(d.times.count() - 1);
    s.fStart = d.freqs(0);
    s.fEnd = d.freqs(3);
    // The gains put in vary with neither time nor frequency, so only the constant term is left on.
    s.termOn(1) = s.termOn(2) = 0;
    s.Solve(100);
    AArray<std::complex<float>> g0;
    ASSERT_EQ(s.GetG0(g0), 4);
    // The products g_k conj(g_l) do not change when all gains turn by a common phase. The direct
    // comparison works because the first gain, 1.2, is real and so agrees with the phase
    // reference; a complex first gain would make it fail.
    for (int k = 0; k < 4; ++k) EXPECT_LT(std::abs(g0(k) - f.g[(size_t)k]), 1e-5f) << vector << " antenna " << k;
  }
}

// The solver's progress line: shown when more than 400 ms went since the previous iteration, through the run's
// hook when it has one; the stop flag ends the iterations.
TEST(ZorFFGenSelfCal, ProgressLineAndStop) {
  int stop = 0;
  ZorFFGenSelfCal s(nullptr, nullptr, 0, &stop);
  std::vector<std::string> shown;
  s.show = [&](const CString& line) { shown.push_back(line.str()); };
  // A return of 1 lets the iterations go on, 0 ends them.
  EXPECT_EQ(s.OnIteration(0, 2.0, 3.0), 1);
  EXPECT_TRUE(shown.empty()) << "the first iteration has nothing to measure from";
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  EXPECT_EQ(s.OnIteration(1, 1.25, 2.0), 1);
  // This call follows at once, within the 400 ms, and so adds no line.
  EXPECT_EQ(s.OnIteration(2, 1.0, 1.25), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "1 -> 1.25000E+00");
  stop = 1;
  EXPECT_EQ(s.OnIteration(3, 1.0, 1.0), 0);
}

// Two records of one baseline and time have phases 3.1 and -3.1. Their plain mean would be 0, the
// opposite direction, while the true mean lies near pi. A vector mean would have amplitude |cos
// 3.1| = 0.99914, outside the tolerance of 1e-6, so the amplitude check tells the two ways of
// averaging apart.
TEST(IntervalData, ScalarAveragingAcrossTheWrap) {
  TempDir dir;
  zidsim::Observation o;
  o.channels = 1;
  o.stokes = {-1};
  o.antennas = 2;
  o.runs = {{1, 1, 2}};
  o.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    g.time = 0;
    vis(0, 0, 0) = AUVXComplex(std::cos(n ? -3.1 : 3.1), std::sin(n ? -3.1 : 3.1), 1);
  };
  const std::string path = dir.path("w.zid");
  ASSERT_TRUE(zidsim::writeZID(path, o));
  ZorFFUVXTimes times;
  int n = 0;
  for (const Record& r : recordsOf(path)) times.Add(r.g, n++);
  ASSERT_EQ(times.count(), 1);
  AUVXFile a, b;
  // The same file serves as observed and model, so the ratio must have phase 0 whatever the
  // averaging does to each side.
  ASSERT_TRUE(a.Open(path.c_str(), 0) && b.Open(path.c_str(), 0));
  AUVXFqTbl fq(a, 1);
  AArray<int> one;
  one.Add(0);
  const AStokesMix rr(0, AStokesItem(0, -1), AStokesItem(-1, 0));
  ZorFFIntervalData d(&times, one, 1, 0, 0, &fq, 1, 1);
  ASSERT_EQ(d.Read(&a, &b, &rr, 0, 0, nullptr, nullptr, nullptr), 1);
  const ZorFFTimeDataItem& c = d.cells.Cell(0, 0, 0);
  EXPECT_GT(std::fabs(std::arg(c.model)), 3.1) << "the mean phase is near pi";
  EXPECT_NEAR(std::abs(c.model), 1.0, 1e-6) << "amplitudes averaged on their own";
  EXPECT_NEAR(std::arg(c.ratio), 0.0, 1e-6);
}

// Records whose antenna the interval does not list are skipped with one message and their count.
TEST(IntervalData, RecordsOfUnlistedAntennas) {
  Pair f;
  // Antenna 4 is taken out of the masks while its records stay in both files; the interval's
  // antenna list comes from the masks and so has three entries.
  for (int k = 0; k < f.times.count(); ++k) f.times(k).mask &= ~ZorFFUVXTimesItem::AntennaBit(4);
  AUVXFile obs, mod;
  ASSERT_TRUE(obs.Open(f.observed.c_str(), 0) && mod.Open(f.model.c_str(), 0));
  AUVXFqTbl fq(obs, 1);
  AArray<int> all;
  for (int k = 0; k < f.times.count(); ++k) all.Add(k);
  const AStokesMix rr(0, AStokesItem(0, -1), AStokesItem(-1, 0));
  ZorFFIntervalData d(&f.times, all, 1, 0, 3, &fq, 1, 1);
  ASSERT_EQ(d.antennas.count(), 3);
  plat::UiScript ui;
  ASSERT_EQ(d.Read(&obs, &mod, &rr, 0, 1, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(ui.boxCount(), 1);
  // Antenna 4 is the second antenna of baselines 1-4, 2-4 and 3-4, at 4 times each: 12 records.
  // The text names the first such pair, and the count is kept under index 1, the second antenna.
  EXPECT_EQ(ui.boxes()[0].text.str(), "Error find baseline tlsc2 4 1 (12 records)");
  EXPECT_EQ(d.missing[1], 12);

  // With the stop flag already set, Read gives up and returns 0.
  int stop = 1;
  ZorFFIntervalData s(&f.times, all, 1, 0, 3, &fq, 1, 1);
  EXPECT_EQ(s.Read(&obs, &mod, &rr, 0, 1, nullptr, &stop, nullptr), 0);
}

}  // namespace

}  // namespace gains_intervals_test

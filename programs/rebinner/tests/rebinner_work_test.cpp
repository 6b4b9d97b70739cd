// The averaging passes over files of known records: means, centre times, flags, sources,
// cancellation, output over the input and failed writes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <thread>

#include "RebinnerWork.h"
#include "progress_spy.h"
#include "rebinner_test_util.h"
#include "write_faults.h"

namespace rebinner_work_test {

using namespace zidtest;
using namespace rebintest;

namespace {

// Returns -1 for a file that does not open. No test expects that step, so an unreadable output
// fails the comparison.
double headerStep(const std::string& path) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return -1;
  return AUVXHeader(f).minTimeStep;
}

// Tells the output records of a fixture apart; the first antenna is left out because the fixture
// gives it one value. The time is compared exactly, so a lookup needs the very double that was
// written, such as 20.0.
struct Key {
  int src, fq, a2;
  double t;
  bool operator<(const Key& o) const { return std::tie(src, fq, a2, t) < std::tie(o.src, o.fq, o.a2, o.t); }
};

// A later record with the same key replaces the earlier one, so the size of the map counts
// distinct keys, not records.
std::map<Key, Record> byKey(const std::vector<Record>& recs) {
  std::map<Key, Record> m;
  for (auto& r : recs) m[{r.g.source, r.g.fqSel, r.g.ant2, r.g.time}] = r;
  return m;
}

}  // namespace

TEST(RebinnerSources, ListFollowsTheSourceTableWithDefaultIntervals) {
  TempDir dir;
  Fixture fx = makeFixture([](int, int, int, double, int) { return AUVXComplex(1, 0, 1); });
  RebinnerSourceArray s = sourcesOf(writeFixture(dir, fx));
  ASSERT_EQ(s.count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s(i).number, i + 1);
    EXPECT_STREQ(s(i).name, i ? "SRC2" : "SRC1");
    // 10 steps x 2 setups x 2 baselines.
    EXPECT_EQ(s(i).records, 40);
    EXPECT_EQ(s(i).ticked, 1);
    ASSERT_EQ(s(i).items.count(), 2);
    EXPECT_EQ(s(i).items(0).fqId, 1);
    EXPECT_EQ(s(i).items(1).fqId, 2);
    const AUVXTIntervalPM& ti = s(i).items(1).ti;
    // The records run from 0 to 90 s at a 10 s step, and the default range reaches half a step
    // beyond each end. Its 100 s hold two default intervals, [-5, 45) and [45, 95).
    EXPECT_NEAR(ti.TS, -5, 1e-3);  // rounded to 0.0001 s
    EXPECT_NEAR(ti.TE, 95, 1e-3);
    EXPECT_NEAR(ti.TD, 50, 1e-9);
    EXPECT_EQ(ti.AT, 0);
  }
  for (int n : {1, 2}) EXPECT_EQ(s.IndexOf(n), n - 1);
  // Numbers below, above and far outside the list must all miss, which tries both ends of the
  // bisection.
  for (int n : {0, 3, -1}) EXPECT_EQ(s.IndexOf(n), -1);
}

TEST(RebinnerCentre, RoundsToHundredths) {
  struct Case {
    // The midpoint of 0.004 and 0.01 is 0.007, which gives 0.01. The last pair has its midpoint at
    // 3.335, on the tie between two hundredths, and is expected to go up.
    double a, b, want;
  } cases[] = {{-5, 45, 20}, {45, 95, 70}, {0.004, 0.01, 0.01}, {10.123, 10.123, 10.12}, {3.3349, 3.3351, 3.34}};
  for (auto& c : cases) EXPECT_NEAR(RebinnerCentreTime(c.a, c.b, 2451545.25), c.want, 1e-9) << c.a << " " << c.b;
}

// Sinusoidal values with zero weights here and there and flagged records, also at interval
// starts: each output record is the plain mean of its interval's good values, in both modes.
TEST(RebinnerRun, MeansOfUnflaggedPositiveWeightValuesAtCentreTimes) {
  auto value = [](int src, int fq, int bl, double t, int k) {
    double ph = 0.02 * t + 0.3 * k + 0.1 * bl;
    // For source 1 and k = 0 the weight is zero at 30 and 70 s; k and the source shift these
    // times, so the values of one record do not all drop out together.
    double w = (int)(t / 10 + k + src) % 4 == 0 ? 0.0 : 1.0 + k;
    return AUVXComplex((2 + src + fq) * std::cos(ph), (2 + src + fq) * std::sin(ph), w);
  };
  // Times 0 and 50 hold the first records of the two default intervals, so on baseline 0 the mean
  // must land in a later record. At 30 s source 2 loses both baselines.
  auto flag = [](int src, int, int bl, double t) { return (t == 0 || t == 50) ? bl == 0 : (t == 30 && src == 2); };
  Fixture fx = makeFixture(value, flag);
  for (int vector : {1, 0}) {
    TempDir dir;
    std::string in = writeFixture(dir, fx), out = dir.path("out.zid");
    RebinnerSourceArray s = sourcesOf(in);
    int stop = 0;
    ASSERT_EQ(RunRebinner(in.c_str(), out.c_str(), s, vector, &stop, {}), 1);
    EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));
    // The header takes the length of the averaging interval in place of the 10 s between the input
    // records.
    EXPECT_NEAR(headerStep(out), 50, 1e-12);

    auto got = byKey(readRecords(out));
    ASSERT_EQ(got.size(), 2u * 2 * 2 * 2) << "one record per source, setup, baseline and interval";
    for (int src = 1; src <= 2; ++src)
      for (int fq = 1; fq <= 2; ++fq)
        for (int bl = 0; bl < 2; ++bl)
          for (int iv = 0; iv < 2; ++iv) {
            // Centres of the default intervals: (-5 + 45) / 2 = 20 and (45 + 95) / 2 = 70.
            auto it = got.find({src, fq, 2 + bl, 20.0 + 50 * iv});
            ASSERT_NE(it, got.end()) << src << fq << bl << iv;
            EXPECT_EQ(it->second.g.flags, 0) << "the mean goes into an unflagged record";
            for (int k = 0; k < 2; ++k) {
              double re = 0, im = 0, amp = 0, ph = 0, w = 0;
              int n = 0;
              for (size_t r = 0; r < fx.recs.size(); ++r) {
                const AUVXGroup& g = fx.recs[r];
                const AUVXComplex& v = fx.vals[r][k];
                // For source 2, setup 1, baseline 0 and k = 0, the first interval keeps only 10
                // and 40 s: 0 and 30 are flagged and 20 has zero weight.
                if (g.source != src || g.fqSel != fq || g.ant2 != 2 + bl || g.flags || !(v.weight > 0)) continue;
                // These bounds lie 5 s later than the real intervals but select the same records,
                // 0 to 40 and 50 to 90 s, because the times are multiples of 10.
                if (g.time < 50 * iv || g.time >= 50 * iv + 50) continue;
                re += v.re, im += v.im, w += v.weight, ++n;
                // Phases can be summed without unwrapping here: the largest is 0.02 * 90 + 0.3 +
                // 0.1 = 2.2 rad, below pi.
                amp += std::hypot(v.re, v.im), ph += std::atan2(v.im, v.re);
              }
              ASSERT_GT(n, 0);
              const AUVXComplex& m = it->second.v[k];
              if (vector) {
                EXPECT_NEAR(m.re, re / n, 1e-5);
                EXPECT_NEAR(m.im, im / n, 1e-5);
              } else {
                // Scalar mode averages amplitude and phase apart and then turns them back into a
                // real and an imaginary part.
                EXPECT_NEAR(m.re, amp / n * std::cos(ph / n), 1e-5);
                EXPECT_NEAR(m.im, amp / n * std::sin(ph / n), 1e-5);
              }
              EXPECT_NEAR(m.weight, w / n, 1e-5);
            }
          }
  }
}

// Equal inputs must come through both modes unchanged. The weight stays 2 although five records
// merge, which shows that weights are averaged and not summed.
TEST(RebinnerRun, ConstantDataGiveTheConstant) {
  Fixture fx = makeFixture([](int src, int, int, double, int k) { return AUVXComplex(src + k, -1.5 * src, 2); });
  for (int vector : {1, 0}) {
    TempDir dir;
    std::string in = writeFixture(dir, fx), out = dir.path("out.zid");
    RebinnerSourceArray s = sourcesOf(in);
    int stop = 0;
    ASSERT_EQ(RunRebinner(in.c_str(), out.c_str(), s, vector, &stop, {}), 1);
    auto recs = readRecords(out);
    ASSERT_EQ(recs.size(), 16u);
    for (auto& r : recs)
      for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(r.v[k].re, r.g.source + k, 1e-5);
        EXPECT_NEAR(r.v[k].im, -1.5 * r.g.source, 1e-5);
        EXPECT_NEAR(r.v[k].weight, 2, 1e-6);
      }
  }
}

TEST(RebinnerRun, ScalarMeanOfPhasesAcrossMinusPi) {
  // Phases 179 and -179 deg alternate with amplitudes 2 and 4.
  Fixture fx = makeFixture([](int, int, int, double t, int) {
    // Even steps give 179 degrees with amplitude 2, odd ones -179 with amplitude 4. A plain mean
    // of the two phases would be 0, the opposite direction.
    bool odd = (int)(t / 10) % 2;
    double ph = (odd ? -179.0 : 179.0) * kPi / 180, amp = odd ? 4 : 2;
    return AUVXComplex(amp * std::cos(ph), amp * std::sin(ph), 1);
  });
  TempDir dir;
  std::string in = writeFixture(dir, fx), out = dir.path("out.zid");
  RebinnerSourceArray s = sourcesOf(in);
  for (int i = 0; i < s.count(); ++i)
    for (int k = 0; k < s(i).items.count(); ++k) s(i).items(k).ti.TD = 20;  // pairs 179, -179
  int stop = 0;
  ASSERT_EQ(RunRebinner(in.c_str(), out.c_str(), s, 0, &stop, {}), 1);
  auto recs = readRecords(out);
  // The 100 s range holds five intervals of 20 s, for each of 2 x 2 x 2 sources, setups and
  // baselines.
  ASSERT_EQ(recs.size(), 5u * 8);
  EXPECT_NEAR(headerStep(out), 20, 1e-12);
  for (auto& r : recs) {
    // (2 + 4) / 2 = 3. A vector mean would come out about 0.0004 lower, outside the tolerance.
    EXPECT_NEAR(std::hypot(r.v[0].re, r.v[0].im), 3, 1e-4);
    // The absolute value is taken because 180 and -180 degrees are one direction and rounding may
    // give either sign.
    EXPECT_NEAR(std::fabs(std::atan2(r.v[0].im, r.v[0].re)) * 180 / kPi, 180, 1e-3) << r.g.time;
  }
}

TEST(RebinnerRun, UntickedSourcesAbsentAndOwnStepsKeptForNegativeSteps) {
  // For k = 0 the real part equals the record's time, so the loop below can tell whether each
  // value stayed with its own record.
  Fixture fx = makeFixture([](int, int, int, double t, int k) { return AUVXComplex(t + k, 1, 1); },
                           [](int, int, int bl, double t) { return bl == 1 && t == 20; });
  TempDir dir;
  std::string in = writeFixture(dir, fx), out = dir.path("out.zid");
  RebinnerSourceArray s = sourcesOf(in);
  s(1).ticked = 0;
  for (int k = 0; k < s(0).items.count(); ++k) s(0).items(k).ti.TD = -1;
  int stop = 0;
  ASSERT_EQ(RunRebinner(in.c_str(), out.c_str(), s, 1, &stop, {}), 1);
  auto recs = readRecords(out);
  // Every record is its own interval: a good record keeps values and time; the flagged ones
  // form baselines without a mean and stay as they were.
  ASSERT_EQ(recs.size(), 40u);
  for (auto& r : recs) {
    EXPECT_EQ(r.g.source, 1);
    EXPECT_NEAR(r.v[0].re, r.g.time, 1e-5);
    EXPECT_EQ(r.g.flags, r.g.ant2 == 3 && r.g.time == 20 ? 1 : 0);
  }
  EXPECT_NEAR(headerStep(out), 10, 1e-12) << "the records' own step, not 1e38";
}

// The three parts share one input file and depend on their order: the stopped run must leave all
// 80 records for the next, which replaces them with 16. The last uses a missing input and must not
// create an output.
TEST(RebinnerRun, OutputOverInputAndFailuresKeepIt) {
  Fixture fx = makeFixture([](int, int, int, double t, int) { return AUVXComplex(t, 0, 1); });
  TempDir dir;
  std::string in = writeFixture(dir, fx);
  {
    RebinnerSourceArray s = sourcesOf(in);
    // Set before the run begins, so the work has to notice the stop without any progress call.
    int stop = 1;
    EXPECT_EQ(RunRebinner(in.c_str(), in.c_str(), s, 1, &stop, {}), 0);
    EXPECT_EQ(readRecords(in).size(), 80u);
  }
  {
    RebinnerSourceArray s = sourcesOf(in);
    int stop = 0;
    ASSERT_EQ(RunRebinner(in.c_str(), in.c_str(), s, 1, &stop, {}), 1);
    EXPECT_EQ(readRecords(in).size(), 16u);
    EXPECT_EQ(filesIn(dir.dir()), std::set<std::string>{"in.zid"});
  }
  RebinnerSourceArray none;
  EXPECT_FALSE(none.Build(CString(dir.path("missing.zid").c_str())));
  int stop = 0;
  EXPECT_EQ(RunRebinner(dir.path("missing.zid").c_str(), dir.path("o.zid").c_str(), none, 1, &stop, {}), 0);
  EXPECT_EQ(filesIn(dir.dir()), std::set<std::string>{"in.zid"});
}

// Stopped at random points (a text or a bar position of either pass): either a complete output
// or the old one, and no scratch left.
TEST(RebinnerRun, StopAtRandomPoints) {
  Fixture fx = makeFixture([](int, int, int, double t, int k) { return AUVXComplex(t, k, 1); });
  TempDir dir;
  std::string in = writeFixture(dir, fx), out = dir.path("out.zid");
  writeAll(out, "old");
  // The fixed seed, used without a distribution, gives the same stopping points on every run and
  // platform.
  std::mt19937 rng(83);
  int stopped = 0, completed = 0;
  for (int round = 0; round < 24; ++round) {
    RebinnerSourceArray s = sourcesOf(in);
    int stop = 0;
    int calls = 0;
    // Texts and bar messages share one counter. When a run makes no more than this many calls, the
    // stop is never set and the run completes.
    const int at = (int)(rng() % 200);
    spy::Bar bar;
    bar.onMessage = [&](const spy::Message&) {
      if (calls++ == at) stop = 1;
    };
    RebinnerProgress p;
    p.files = &bar;
    p.text = [&](int, const CString&) {
      if (calls++ == at) stop = 1;
    };
    int ok = RunRebinner(in.c_str(), out.c_str(), s, round % 2, &stop, p);
    // A stop set by the very last report must still make the run fail.
    EXPECT_EQ(ok, stop ? 0 : 1) << at;
    if (ok) { EXPECT_EQ(readRecords(out).size(), 16u); }
    else EXPECT_EQ(readAll(out), "old");
    EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));
    // Puts the marker back, so that the next round can again tell an untouched output from a
    // rewritten one.
    if (ok) writeAll(out, "old");
    (ok ? completed : stopped)++;
  }
  // Both outcomes must occur, or the rounds would have tested only one of the branches above.
  EXPECT_GT(stopped, 0);
  EXPECT_GT(completed, 0);
}

// Each write fault: the run fails, says so once with the output and the system's reason, and leaves the old
// output and no scratch file.
TEST(RebinnerRun, AFailedWriteIsToldOnceAndKeepsTheOldOutput) {
  Fixture fx = makeFixture([](int, int, int, double t, int k) { return AUVXComplex(t, k, 1); });
  TempDir dir;
  const std::string in = writeFixture(dir, fx), out = dir.path("out.zid");
  for (const writefaults::Fault& f : writefaults::kFaults) {
    SCOPED_TRACE(f.name);
    writeAll(out, "old");
    RebinnerSourceArray s = sourcesOf(in);
    int stop = 0;
    std::vector<std::string> told;
    RebinnerProgress p;
    p.message = [&](const CString& m) { told.push_back(m.str()); };
    {
      // The inner block ends the fault's lifetime before the files are checked and the next round
      // writes its marker.
      writefaults::Armed fault(f);
      EXPECT_EQ(RunRebinner(in.c_str(), out.c_str(), s, 1, &stop, p), 0);
    }
    // Comparing the whole list checks the number of messages along with the text.
    EXPECT_EQ(told, std::vector<std::string>{writefaults::Message(out, f)});
    EXPECT_EQ(readAll(out), "old");
    EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));
    // The expectations above do not end the test, so the list may be empty here.
    if (!told.empty()) writefaults::Row("rebinner", f, told[0]);
  }
}

}  // namespace rebinner_work_test

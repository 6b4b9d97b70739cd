/*
 * Runs the whole gap filling on small files in a temporary folder and reads the results back. Each
 * input is built from a known signal, so filled cells can be held against the truth and occupied
 * ones against what was written. Hooks collect the status lines and messages, and the stop flag is
 * shared with the run through a pointer. The failure tests check the folder's contents too, since
 * a run that does not finish must leave an earlier output as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXSources.h>
#include <zid/CalculateUVW.h>

#include "GapfillRun.h"
#include "gapfill_test_util.h"
#include "write_faults.h"

namespace run_test {

namespace programs::gapfill::tests::run_test {

using namespace gapfilltest;

// The hooks hold a pointer to this object, so it must stay in place and outlive the run they are
// passed to.
struct Captured {
  std::vector<std::string> status, messages;
  int graphs = 0;
  GapfillHooks hooks() {
    GapfillHooks h;
    h.status = [this](const CString& s) { status.push_back(s.GetString()); };
    h.message = [this](const CString& s) { messages.push_back(s.GetString()); };
    h.graph = [this](AIDRN&, const CString&, const GapfillParams&) {
      ++graphs;
      // 0 is the answer for Break: the run then clears Graph in the caller's parameters and asks
      // for no more graphs.
      return 0;
    };
    return h;
  }
};

std::string baselineOf(const AUVXGroup& g) { return std::to_string(g.ant1) + "-" + std::to_string(g.ant2); }

TEST(GapfillRunTest, WritesTheFilledGridWithItsTables) {
  TempDir dir;
  // 120 cells of 10 s, 24 of them missing on baseline 1-2.
  const RunInput in = makeRunInput();
  const std::string input = writeRunInput(dir, in);
  const std::string output = dir.path("out.zid");
  GapfillParams p;
  p.dt = in.dt;
  p.Graph = 1;
  Captured cap;
  int stop = 0;
  ASSERT_EQ(RunGapfill(input.c_str(), output.c_str(), p, &stop, cap.hooks()), 1) << cap.messages.size();
  EXPECT_EQ(cap.status.back(), "Success");
  EXPECT_EQ(cap.graphs, 1);  // the first graph answered by Break switched them off
  EXPECT_EQ(p.Graph, 0);
  // Comparing the whole folder also catches a scratch file left behind. The log darn.txt lands
  // beside the output.
  EXPECT_EQ(filesIn(dir.path("")), (std::set<std::string>{"in.zid", "out.zid", "darn.txt"}));

  const std::vector<Record> out = readRecords(output);
  std::map<std::string, std::vector<Record>> byBaseline;
  double last = -1e300;
  for (const Record& r : out) {
    EXPECT_EQ(r.g.source, 1);
    EXPECT_EQ(r.g.fqSel, 1);
    EXPECT_GE(r.g.time, last);  // sorted
    last = r.g.time;
    const double cell = r.g.time / in.dt;
    EXPECT_EQ(cell, std::round(cell));
    // Records arrive in time order, so entry j of a list is grid cell j. The size check below must
    // hold before the lists are indexed that way.
    byBaseline[baselineOf(r.g)].push_back(r);
  }
  ASSERT_EQ(byBaseline.size(), 3u);  // 3-4 is flagged
  for (auto& [name, list] : byBaseline) ASSERT_EQ((int)list.size(), in.N) << name;

  double err = 0;
  int gaps = 0;
  for (int j = 0; j < in.N; ++j) {
    const std::complex<float> z(in.z[(size_t)j]);
    const Record& a = byBaseline["1-2"][(size_t)j];
    // The products went in with weights 1 and 2; both come out with 1, in filled cells as in
    // occupied ones.
    EXPECT_EQ(a.v[0].weight, 1);
    EXPECT_EQ(a.v[1].weight, 1);
    if (in.empty[(size_t)j]) {
      err += std::norm(std::complex<double>(a.v[0].re, a.v[0].im) - in.sin.clean(in.dt * j));
      ++gaps;
    } else {
      // Occupied cells must come back bit for bit, so the expected value is rounded to float just
      // as the input was.
      EXPECT_EQ(a.v[0].re, z.real());
      EXPECT_EQ(a.v[0].im, z.imag());
    }
    const Record& b = byBaseline["1-3"][(size_t)j];
    EXPECT_EQ(b.v[0].re, z.real());
    EXPECT_EQ(b.v[0].im, z.imag());
    // Doubling a float is exact, so this equals the value written as (float)(2 * re).
    EXPECT_EQ(b.v[1].re, 2 * z.real());
    const Record& c = byBaseline["2-3"][(size_t)j];
    EXPECT_EQ(c.v[0].weight, 1);
    // Product 1 of this baseline held the value 5 with weight 0 throughout. Nothing can be filled
    // from that, and the output has zeros instead of the 5.
    EXPECT_EQ(c.v[1].weight, 0);
    EXPECT_EQ(c.v[1].re, 0);
  }
  const double rms = std::sqrt(err / gaps);
  std::printf("run: %d gap cells on 1-2, rms error %.4f of the amplitude\n", gaps, rms);
  EXPECT_LT(rms, 0.2);

  // (u, v, w) of the antenna table at the record times.
  auto an = tableOf(input, "AN");
  auto su = tableOf(input, "SU");
  AUVXAntenns antennas(*an);
  AUVXSources sources(*su);
  for (const Record& r : out) {
    AUVXGroup g = r.g;
    // Records are read back in seconds, while CalculateUVW gets days counted from the reference
    // day the input was written with: 600 s becomes 2451545.25 + 0.00694. The results are compared
    // exactly, so the conversion is sensitive to rounding.
    g.time = r.g.time / 86400.0 + 2451545.25;
    ASSERT_EQ(CalculateUVW(g, antennas, antennas.IndexForID(g.ant1), antennas.IndexForID(g.ant2), sources(0), 0), 1);
    EXPECT_EQ(g.U, r.g.U);
    EXPECT_EQ(g.V, r.g.V);
    EXPECT_EQ(g.W, r.g.W);
  }

  // dt at header offset 210 (the header starts at file offset 16).
  const std::string bytes = readAll(output);
  double step;
  // Copied byte by byte because offset 226 is not a multiple of 8 and cannot be read as an aligned
  // double.
  std::memcpy(&step, bytes.data() + 16 + 210, sizeof step);
  EXPECT_EQ(step, in.dt);

  for (const char* code : {"NX", "BL", "AN", "SU", "FQ"}) EXPECT_TRUE(tableOf(output, code)) << code;
  EXPECT_EQ(AUVXAntenns(*tableOf(output, "AN")).count(), 3);  // antenna 4 only on the flagged baseline
  EXPECT_EQ(AUVXBaseLines(*tableOf(output, "BL")).count(), 3);
  // The input table lists sources 1 and 2; just the one with output records is kept.
  EXPECT_EQ(AUVXSources(*tableOf(output, "SU")).count(), 1);
  EXPECT_NE(readAll(dir.path("darn.txt")).find("1-2, 0\nN0 = "), std::string::npos);
}

TEST(GapfillRunTest, ExtraSpansEveryBaselineFromFirstToLastRecord) {
  TempDir dir;
  // 1-2 starts late and ends early.
  RunInput base = makeRunInput(60);
  std::vector<AUVXGroup> recs;
  std::vector<std::vector<AUVXComplex>> vals;
  for (size_t k = 0; k < base.recs.size(); ++k) {
    const AUVXGroup& g = base.recs[k];
    const int j = (int)std::lround(g.time / base.dt);
    // This drops source 1 on baseline 1-2 outside cells 5 to 50, in both setups. Records and
    // values are copied together because they are matched by position.
    if (g.ant1 == 1 && g.ant2 == 2 && g.source == 1 && (j < 5 || j > 50)) continue;
    recs.push_back(g);
    vals.push_back(base.vals[k]);
  }
  base.recs = recs;
  base.vals = vals;
  // The ends are searched for, not taken as 50 s and 500 s, since cells 5 and 50 may be gaps.
  // Setup 2 is left out because it has a record at cell 50 whether or not setup 1 does.
  double first = 1e300, lastTime = -1e300;
  for (const AUVXGroup& g : recs)
    if (g.ant1 == 1 && g.ant2 == 2 && g.source == 1 && g.fqSel == 1) {
      const double t = g.time;
      first = std::min(first, t);
      lastTime = std::max(lastTime, t);
    }
  const std::string input = writeRunInput(dir, base);
  const std::string output = dir.path("out.zid");
  for (int extra : {0, 1}) {
    GapfillParams p;
    p.dt = base.dt;
    p.Extra = extra;
    int stop = 0;
    ASSERT_EQ(RunGapfill(input.c_str(), output.c_str(), p, &stop, GapfillHooks()), 1);
    std::map<std::string, std::pair<double, double>> span;
    for (const Record& r : readRecords(output)) {
      const double t = r.g.time;
      // The first record of a baseline starts its span with t at both ends; later ones find the
      // existing entry and widen it.
      auto it = span.try_emplace(baselineOf(r.g), t, t).first;
      it->second.first = std::min(it->second.first, t);
      it->second.second = std::max(it->second.second, t);
    }
    // With Extra the span is that of the whole file, 0 to 59 * 10 = 590 s. Without it the baseline
    // keeps its own first and last record. The second run replaces the output of the first.
    EXPECT_EQ(span["1-2"], extra ? std::make_pair(0.0, 590.0) : std::make_pair(first, lastTime)) << extra;
    EXPECT_EQ(span["1-3"], std::make_pair(0.0, 590.0));
  }
}

TEST(GapfillRunTest, RefusalsAndFailuresLeaveNoOutput) {
  TempDir dir;
  const RunInput in = makeRunInput(40);
  const std::string input = writeRunInput(dir, in);
  struct Case {
    std::string input, output;
    double dt;
    std::string message;
  };
  const std::string out = dir.path("out.zid");
  // The "./in.zid" case names the input by another spelling, so comparing the two path strings
  // would not be enough to protect it.
  for (const Case& c : {Case{input, out, 0, "Time step must be positive."},
                        Case{input, out, -10, "Time step must be positive."},
                        Case{input, input, 10, "Output file is the input file."},
                        Case{input, dir.path("./in.zid"), 10, "Output file is the input file."},
                        Case{dir.path("missing.zid"), out, 10, "Can`t open input file."},
                        Case{input, dir.path("no/such/folder/out.zid"), 10,
                             "Can`t write file: " + dir.path("no/such/folder/out.zid") +
                                 " (No such file or directory)"}}) {
    GapfillParams p;
    p.dt = c.dt;
    Captured cap;
    int stop = 0;
    EXPECT_EQ(RunGapfill(c.input.c_str(), c.output.c_str(), p, &stop, cap.hooks()), 0) << c.message;
    ASSERT_EQ(cap.messages.size(), 1u) << c.message;
    EXPECT_EQ(cap.messages[0], c.message);
    // Not even darn.txt may appear: these refusals come before anything is created in the folder.
    EXPECT_EQ(filesIn(dir.path("")), (std::set<std::string>{"in.zid"})) << c.message;
  }
  // Amin becomes a count of cells: a value no count can be is refused.
  for (double amin : {std::nan(""), HUGE_VAL, 1.0, 2e6}) {
    // NaN compares false with both limits, so a test for "below 2 or above 1000000" would let it
    // through. 1 and 2e6 lie just outside and well outside the range.
    GapfillParams p;
    p.dt = 10;
    p.Amin = amin;
    Captured cap;
    int stop = 0;
    EXPECT_EQ(RunGapfill(input.c_str(), out.c_str(), p, &stop, cap.hooks()), 0) << amin;
    EXPECT_EQ(cap.messages, std::vector<std::string>{"Amin must be from 2 to 1000000."}) << amin;
  }
}

// Each write fault, also when the disk fills after the scratch file was made: the run says so once with the
// output and the system's reason, the old output stays byte for byte and no scratch file is left.
TEST(GapfillRunTest, AFailedWriteIsToldOnceAndKeepsTheOldOutput) {
  TempDir dir;
  const RunInput in = makeRunInput(40);
  const std::string input = writeRunInput(dir, in), output = dir.path("out.zid");
  for (const writefaults::Fault& f : writefaults::kFaults) {
    SCOPED_TRACE(f.name);
    // Each fault starts from a fresh old output, so damage done under one fault cannot be blamed
    // on the next.
    writeAll(output, "old output");
    GapfillParams p;
    p.dt = in.dt;
    Captured cap;
    int stop = 0;
    {
      // The inner block ends the fault's lifetime before the checks below read the folder.
      writefaults::Armed fault(f);
      EXPECT_EQ(RunGapfill(input.c_str(), output.c_str(), p, &stop, cap.hooks()), 0);
    }
    EXPECT_EQ(cap.messages, std::vector<std::string>{writefaults::Message(output, f)});
    EXPECT_EQ(readAll(output), "old output");
    std::set<std::string> files = filesIn(dir.path(""));
    // Whether the log exists depends on where the fault strikes, so it is taken out; erasing a
    // name that is absent does nothing.
    files.erase("darn.txt");
    EXPECT_EQ(files, (std::set<std::string>{"in.zid", "out.zid"}));
    // A failed EXPECT does not end the test, so the list may still be empty here.
    if (!cap.messages.empty()) writefaults::Row("gapfill", f, cap.messages[0]);
  }
}

// Break at random points of the run: the old output stays and no scratch file is left.
TEST(GapfillRunTest, BreakAtRandomPointsKeepsTheOldOutput) {
  TempDir dir;
  const RunInput in = makeRunInput(80);
  const std::string input = writeRunInput(dir, in);
  const std::string output = dir.path("out.zid");
  writeAll(output, "old output");
  int total = 0;
  {
    // The uninterrupted run that counts the status calls writes elsewhere, so the old output stays
    // in place for the real trials.
    TempDir other;
    GapfillParams p;
    p.dt = in.dt;
    int stop = 0;
    GapfillHooks h;
    h.status = [&](const CString&) { ++total; };
    ASSERT_EQ(RunGapfill(input.c_str(), other.path("out.zid").c_str(), p, &stop, h), 1);
  }
  std::mt19937 rng(77);
  // The last status call reports success, when a stop would come too late; the points therefore
  // end at total - 1.
  std::vector<int> points{1, total - 1};  // the first series, and the resort
  for (int k = 0; k < 6; ++k) points.push_back(std::uniform_int_distribution<int>(1, total - 1)(rng));
  for (int at : points) {
    GapfillParams p;
    p.dt = in.dt;
    int stop = 0, calls = 0;
    GapfillHooks h;
    h.status = [&](const CString&) {
      // The flag is raised from inside the status call, so the run has to notice it after the hook
      // returns.
      if (++calls == at) stop = 1;
    };
    EXPECT_EQ(RunGapfill(input.c_str(), output.c_str(), p, &stop, h), 0) << at;
    EXPECT_EQ(readAll(output), "old output") << at;
    EXPECT_EQ(filesIn(dir.path("")), (std::set<std::string>{"in.zid", "out.zid", "darn.txt"})) << at;
  }
}

// A record far from the others (a damaged time) would make a grid of 10^8 cells: its series are skipped.
TEST(GapfillRunTest, ASeriesWhoseGridWouldBeTooLongIsSkipped) {
  TempDir dir;
  RunInput in = makeRunInput(20);
  in.recs.push_back(rec(1e9, 1, 1, 2));
  // Values are matched to records by position, so the extra record needs its own pair.
  in.vals.push_back({AUVXComplex(1, 1, 1), AUVXComplex(1, 1, 1)});
  const std::string input = writeRunInput(dir, in);
  GapfillParams p;
  p.dt = 10;
  Captured cap;
  int stop = 0;
  ASSERT_EQ(RunGapfill(input.c_str(), dir.path("out.zid").c_str(), p, &stop, cap.hooks()), 1);
  std::set<std::string> baselines;
  for (const Record& r : readRecords(dir.path("out.zid"))) baselines.insert(baselineOf(r.g));
  EXPECT_EQ(baselines, (std::set<std::string>{"1-3", "2-3"}));
  // The 17 is the count of records: 20 cells less 4 gaps, plus the far one. Skipping is no
  // failure, so the run still returns 1 and writes the other baselines.
  EXPECT_NE(std::find(cap.status.begin(), cap.status.end(), "0 1-2 17 0   -> SKIP"), cap.status.end());
}

TEST(GapfillRunTest, DefaultStepFromTheHeaderOrTheRecords) {
  TempDir dir;
  const RunInput in = makeRunInput(20);
  struct Case {
    double at246, at210, want;
  };
  int k = 0;
  // A positive step at 246 wins, then one at 210. When neither is usable, as with 0 or 1e38, the
  // spacing of the records gives 10.
  for (const Case& c : {Case{7, 3, 7}, Case{0, 3, 3}, Case{-1, 3, 3}, Case{0, 0, 10}, Case{0, 1e38, 10}}) {
    const std::string path = writeRunInput(dir, in, ("in" + std::to_string(k++) + ".zid").c_str(), c.at246, c.at210);
    EXPECT_EQ(GapfillDefaultStep(CString(path.c_str())), c.want) << c.at246 << " " << c.at210;
  }
  // 0 stands for no step found, as for a file that cannot be opened.
  EXPECT_EQ(GapfillDefaultStep(CString(dir.path("missing.zid").c_str())), 0);
}

// Amplitude and phase across +-pi: the phase is unwrapped before the fill, so the gaps follow the turning phase.
TEST(GapfillRunTest, AmplitudeAndPhaseAcrossPi) {
  TempDir dir;
  RunInput base = makeRunInput(120);
  // The phase turns 12 degrees per cell. Across the longest gap the neighbours are 9 cells apart,
  // or 108 degrees, which is under half a turn, so unwrapping has one nearest choice.
  const double omega = 2 * std::numbers::pi / 300;  // a turn every 300 s, through +-pi many times
  auto truth = [&](double t) { return std::polar(2.0, std::remainder(3.0 + omega * t, 2 * std::numbers::pi)); };
  // Product 0 is replaced in all records, while the gaps stay those of baseline 1-2. Product 1
  // keeps its old values and is not checked.
  for (size_t k = 0; k < base.recs.size(); ++k) {
    const std::complex<double> z = truth(base.recs[k].time);
    base.vals[k][0] = AUVXComplex((float)z.real(), (float)z.imag(), 1);
  }
  const std::string input = writeRunInput(dir, base);
  const std::string output = dir.path("out.zid");
  GapfillParams p;
  p.dt = base.dt;
  p.ampPhase = 1;
  int stop = 0;
  ASSERT_EQ(RunGapfill(input.c_str(), output.c_str(), p, &stop, GapfillHooks()), 1);
  double err = 0;
  int gaps = 0;
  for (const Record& r : readRecords(output)) {
    if (baselineOf(r.g) != "1-2") continue;
    const int j = (int)std::lround(r.g.time / base.dt);
    const std::complex<double> got(r.v[0].re, r.v[0].im), want = truth(r.g.time);
    if (base.empty[(size_t)j]) {
      err += std::norm(got - want);
      ++gaps;
    } else {
      // A tolerance is needed here, unlike in the plain run: going to amplitude and phase and back
      // rounds the value.
      EXPECT_NEAR(std::abs(got - want), 0, 1e-5) << j;
    }
  }
  const double rms = std::sqrt(err / gaps);
  std::printf("amplitude and phase: %d gap cells, rms error %.4f of the amplitude 2\n", gaps, rms);
  // The limit is scaled by the amplitude 2, which keeps it the same relative error as in the other
  // tests.
  EXPECT_LT(rms, 0.2 * 2);
}

}  // namespace programs::gapfill::tests::run_test

}  // namespace run_test

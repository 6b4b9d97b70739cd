// The ON/OFF engine over simulated pairs: the three types against the injected source, the interval
// rules, the output's tables and index, refusals, failures and stops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <random>

#include <foundation/Convert.h>
#include <platcore/files.h>

#include "engine_test_util.h"
#include "progress_spy.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"

namespace engine_test {
namespace {

using namespace onoff;
using cd = std::complex<double>;

struct TypeCase {
  const char* name;
  int type;
  std::vector<int> stokes;
  std::vector<PhasebinTimeItem> intervals;
  // (end, scale) of the applications in order: a record at t takes the first whose end lies after t;
  // records at or after the last end are not written.
  std::vector<std::pair<double, double>> applied;
  int offGap = 0;  // 1: no OFF autocorrelation in [60, 100)
  const char* box;  // the box the run ends with, or null
  int IFs = 2;      // 0: no IF axis, the channels alone
};

// Input stamps 0, 10, ... 190; pattern stamps 5, 15, ... 195 (each input stamp halfway between two).
const TypeCase kTypeCases[] = {
    {"OneIntervalType0", 0, {-1, -2}, {{0, 1000}}, {{1000, 1.0}}, 0, nullptr},
    {"OneIntervalType1", 1, {-1, -2}, {{0, 1000}}, {{1000, 1.0}}, 0, nullptr},
    {"OneIntervalType2", 2, {-1, -2}, {{0, 1000}}, {{1000, 1.0}}, 0, nullptr},
    {"FourProductsType0", 0, {-3, -1, -4, -2}, {{0, 1000}}, {{1000, 1.0}}, 0, nullptr},
    {"FourProductsType2", 2, {-3, -1, -4, -2}, {{0, 1000}}, {{1000, 1.0}}, 0, nullptr},
    // The records before the first interval take its spectra; those after the last are left out.
    {"TwoIntervals", 0, {-1, -2}, {{50, 50}, {100, 50}}, {{100, 1.0}, {150, 1.5}}, 0,
     "50 records after the last interval with OFF data were not written"},
    {"TwoIntervalsType1", 1, {-1, -2}, {{50, 50}, {100, 50}}, {{100, 1.0}, {150, 1.5}}, 0,
     "50 records after the last interval with OFF data were not written"},
    // An interval without OFF data: its records take the next applied interval's spectra.
    {"IntervalWithoutOffData", 0, {-1, -2}, {{0, 60}, {60, 40}, {100, 100}}, {{60, 1.0}, {200, 2.0}}, 1,
     "1 intervals had no OFF data: their records took the spectra of the next interval"},
    {"InputLongerThanIntervals", 2, {-1, -2}, {{0, 100}}, {{100, 1.0}},  0,
     "100 records after the last interval with OFF data were not written"},
    {"NoIFAxis", 0, {-1, -2}, {{0, 1000}}, {{1000, 1.0}}, 0, nullptr, 0},
};

class BandpassTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(BandpassTypes, OutputValuesFollowTheTypeFormula) {
  const TypeCase& k = GetParam();
  zidsim::TempDir dir;
  Sim on, off;
  on.stokes = off.stokes = k.stokes;
  on.IFs = off.IFs = k.IFs;
  on.times = stamps(0, 10, 20);
  off.times = stamps(5, 10, 20);
  const auto applied = k.applied;
  auto scaleOf = [applied](double t) {
    for (auto& a : applied)
      if (t < a.first) return a.second;
    return 0.0;
  };
  on.scale = scaleOf;
  std::function<double(double)> offScale = [scaleOf](double t) { return scaleOf(t) > 0 ? scaleOf(t) : 3.0; };
  if (k.offGap) {
    offScale = [](double t) { return t < 60 ? 1.0 : 2.0; };
    off.skip = [](double t, int a, int b) { return a == b && t >= 60 && t < 100; };
  }
  off.scale = offScale;
  // Flagged pattern autocorrelations take no part in the spectra (type 2 subtracts them like any other).
  if (k.type != 2)
    off.tweak = [](AUVXGroup& g, AUVXVisibility& v) {
      if (g.ant1 != g.ant2 || g.time != 45) return;
      g.flags = 1;
      for (int n = 0; n < v.count(); ++n) v.lpArray()[n].re *= 7;
    };
  ASSERT_TRUE(writePair(dir, on, off));
  RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), k.type, k.intervals);
  ASSERT_TRUE(r.ok) << r.error;
  if (k.box) {
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0], k.box);
  } else {
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0];
  }

  std::vector<Record> in = records(dir.path("on.zid")), out = records(dir.path("on_bp.zid"));
  size_t expected = 0;
  while (expected < in.size() && scaleOf(in[expected].g.time) > 0) ++expected;
  ASSERT_EQ(out.size(), expected);
  ASSERT_GT(expected, 0u);
  const int S = (int)k.stokes.size();
  double worst = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    const AUVXGroup& g = out[n].g;
    ASSERT_EQ(std::memcmp(&g, &in[n].g, sizeof(g)), 0) << "record header " << n;
    const double scale = scaleOf(g.time);
    // Halfway between two pattern stamps the earlier is subtracted (the OFF cross-correlations change
    // by about 1 % from one stamp to the next, far above the tolerance).
    const double near = g.time <= 5 ? 5 : g.time - 5;
    for (int i = 0; i < std::max(k.IFs, 1); ++i)
      for (int c = 0; c < 16; ++c)
        for (int j = 0; j < S; ++j) {
          const int code = k.stokes[(size_t)j];
          const double ba = scale * bandpass(g.ant1, planeOf(code, 0), i, c, 16);
          const double bb = scale * bandpass(g.ant2, planeOf(code, 1), i, c, 16);
          const AUVXComplex& o = out[n].v(c, i, j);
          const AUVXComplex& src = in[n].v(c, i, j);
          cd on_ = cd(src.re, src.im);
          if (k.type == 2) on_ -= offValue(g.ant1, g.ant2, code, i, c, 16, near, offScale(near));
          cd want = on_ / std::sqrt(ba * bb);
          if (k.type == 1) want = std::polar(std::fabs(std::abs(want) - 1), std::arg(want));
          const double err = std::abs(cd(o.re, o.im) - want) / std::max(std::abs(want), k.type == 1 ? 1.0 : 0.0);
          worst = std::max(worst, err);
          ASSERT_LE(err, 1e-6) << "record " << n << " t " << g.time << " pair " << (int)g.ant1 << "-" << (int)g.ant2
                               << " IF " << i << " channel " << c << " code " << code;
          ASSERT_EQ(o.weight, src.weight);
        }
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", worst);
  RecordProperty("worst_relative_error", text);
}

INSTANTIATE_TEST_SUITE_P(Bandpass, BandpassTypes, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pattern whose products stand in another order is calibrated exactly like one in the input's order.
TEST(BandpassEngine, PatternProductOrderDoesNotChangeTheOutput) {
  zidsim::TempDir dir;
  Sim on, off, offOther;
  on.stokes = off.stokes = {-1, -2, -3, -4};
  offOther.stokes = {-3, -1, -4, -2};
  on.times = stamps(0, 10, 12);
  off.times = offOther.times = stamps(5, 10, 12);
  ASSERT_TRUE(writePair(dir, on, off));
  ASSERT_TRUE(write(dir.path("off2.zid"), offOther, true));
  for (int type : {0, 2}) {
    RunResult a = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("a.zid"), type, {{0, 1000}});
    RunResult b = run(dir.path("on.zid"), dir.path("off2.zid"), dir.path("b.zid"), type, {{0, 1000}});
    ASSERT_TRUE(a.ok && b.ok) << a.error << b.error;
    EXPECT_EQ(readAll(dir.path("a.zid")), readAll(dir.path("b.zid"))) << "type " << type;
  }
}

// The output read back: record count, ranges, the input's tables in order, the index against the records.
TEST(BandpassEngine, OutputReopensWithItsTablesAndIndex) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 20);
  off.times = stamps(5, 10, 20);
  // Two sources, so that the index has several runs.
  on.tweak = [](AUVXGroup& g, AUVXVisibility&) { g.source = g.time < 50 || g.time >= 120 ? 1 : 2; };
  ASSERT_TRUE(writePair(dir, on, off));
  RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), 0, {{0, 150}});
  ASSERT_TRUE(r.ok) << r.error;

  AUVXFile in, out;
  ASSERT_TRUE(in.Open(dir.path("on.zid").c_str(), 0));
  ASSERT_TRUE(out.Open(dir.path("on_bp.zid").c_str(), 0)) << out.ErrorText();
  const int written = 15 * 10;
  ASSERT_EQ(out.count(), written);
  EXPECT_EQ(r.notWritten, in.count() - written);

  // Ranges cover exactly the records written.
  AUVXHeader h(out);
  std::vector<Record> recs = records(dir.path("on_bp.zid"));
  double tmin = 1e300, tmax = -1e300, remin = 1e300, remax = -1e300;
  for (const Record& x : recs) {
    tmin = std::min(tmin, x.g.time);
    tmax = std::max(tmax, x.g.time);
    for (int n = 0; n < x.v.count(); ++n) {
      remin = std::min(remin, (double)x.v.lpArray()[n].re);
      remax = std::max(remax, (double)x.v.lpArray()[n].re);
    }
  }
  EXPECT_EQ(h.mnmx[3].min, tmin);
  EXPECT_EQ(h.mnmx[3].max, tmax);
  EXPECT_EQ(h.mnmx[4].min, remin);
  EXPECT_EQ(h.mnmx[4].max, remax);

  // The tables in the input's order.
  AUVXTableHeader di(in), dout(out);
  ASSERT_EQ(di.count(), dout.count());
  for (int k = 0; k < di.count(); ++k) EXPECT_EQ(di(k).id() & 0xFFFF, dout(k).id() & 0xFFFF);
  for (const char* code : {"AN", "SU", "FQ"}) {
    std::unique_ptr<AUVXTable> a(in.GetTable(code)), b(out.GetTable(code));
    ASSERT_TRUE(a && b) << code;
    EXPECT_EQ(a->rows(), b->rows()) << code;
  }

  // NX: runs of 1-based records covering exactly the records written, starts at the time of day.
  std::unique_ptr<AUVXTable> nxT(out.GetTable("NX"));
  ASSERT_TRUE(nxT);
  AUVXPosition nx(*nxT);
  ASSERT_EQ(nx.count(), 3);
  int next = 1;
  const double dayStart = 0.75 * 86400;  // observation date 2460000.25: 18 h
  for (int k = 0; k < nx.count(); ++k) {
    const AUVXPositionItem& e = nx(k);
    EXPECT_EQ(e.first, next);
    const AUVXGroup& first = recs[(size_t)e.first - 1].g;
    EXPECT_EQ(e.source, first.source);
    EXPECT_NEAR(e.start, first.time + dayStart, 0.01);  // days in the table
    for (int n = e.first; n <= e.last; ++n) EXPECT_EQ(recs[(size_t)n - 1].g.source, e.source);
    next = e.last + 1;
  }
  EXPECT_EQ(next, written + 1);

  // The source reader walks the index record for record.
  for (int source : {1, 2}) {
    AUVXRead_FqS reader(&out, source, 1, nullptr);
    AUVXGroup g;
    AUVXVisibility v(out);
    int record, seen = 0;
    while (reader.GetUVGVis(g, v, record)) {
      ASSERT_EQ(std::memcmp(&g, &recs[(size_t)record].g, sizeof(g)), 0);
      ASSERT_EQ(std::memcmp(v.lpArray(), recs[(size_t)record].v.lpArray(), (size_t)v.count() * 12), 0);
      ++seen;
    }
    EXPECT_FALSE(reader.Failed());
    int wanted = 0;
    for (const Record& x : recs) wanted += x.g.source == source;
    EXPECT_EQ(seen, wanted) << "source " << source;
  }
}

// A pattern with records but no autocorrelation: header and tables, no record, and a box saying so.
TEST(BandpassEngine, PatternWithoutAutocorrelationsWritesNoRecord) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 6);
  off.times = stamps(5, 10, 6);
  off.autos = false;
  ASSERT_TRUE(writePair(dir, on, off));
  RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), 0, {{0, 1000}});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0], "60 records after the last interval with OFF data were not written\n1 intervals had no OFF data");
  AUVXFile out;
  ASSERT_TRUE(out.Open(dir.path("on_bp.zid").c_str(), 0)) << out.ErrorText();
  EXPECT_EQ(out.count(), 0);
  AUVXTableHeader d(out);
  EXPECT_EQ(d.count(), 4);
  std::unique_ptr<AUVXTable> nx(out.GetTable("NX"));
  ASSERT_TRUE(nx);
  EXPECT_EQ(nx->rows(), 0);
}

// Several kinds of counts of one run share one box.
TEST(BandpassEngine, CountsOfOneRunShareOneBox) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 4);
  off.times = stamps(5, 10, 4);
  off.tweak = [](AUVXGroup& g, AUVXVisibility& v) {
    if (g.ant1 == 2 && g.ant2 == 2) v(3, 0, 0).re = 0;
  };
  ASSERT_TRUE(writePair(dir, on, off));
  // Records from 30 s on lie after the interval; antenna 2's pairs (4 a stamp) at 0, 10 and 20 s are flagged.
  RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), 0, {{0, 25}});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0], "12 values with a spectrum of 0, negative or not finite were flagged\n"
                        "10 records after the last interval with OFF data were not written");
}

// Spectrum values of 0, below 0 or not finite flag the values they would divide, counted in one box.
TEST(BandpassEngine, UnusableSpectrumValuesFlagTheirValues) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 4);
  off.times = stamps(5, 10, 4);
  // Antenna 2's RR spectrum: channel 3 of IF 0 is 0, channel 4 negative, channel 5 not finite.
  off.tweak = [](AUVXGroup& g, AUVXVisibility& v) {
    if (g.ant1 != 2 || g.ant2 != 2) return;
    v(3, 0, 0).re = 0;
    v(4, 0, 0).re = -1;
    v(5, 0, 0).re = std::numeric_limits<float>::infinity();
  };
  ASSERT_TRUE(writePair(dir, on, off));
  RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), 1, {{0, 1000}});
  ASSERT_TRUE(r.ok) << r.error;
  // Antenna 2 takes part in 4 pairs a stamp; the RR value of each of the three channels is flagged.
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0], "48 values with a spectrum of 0, negative or not finite were flagged");
  std::vector<Record> in = records(dir.path("on.zid")), out = records(dir.path("on_bp.zid"));
  ASSERT_EQ(in.size(), out.size());
  int flagged = 0;
  for (size_t n = 0; n < out.size(); ++n)
    for (int c = 0; c < 16; ++c)
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          const AUVXComplex &o = out[n].v(c, i, j), &s = in[n].v(c, i, j);
          const bool bad = (out[n].g.ant1 == 2 || out[n].g.ant2 == 2) && i == 0 && j == 0 && c >= 3 && c <= 5;
          if (!bad) {
            ASSERT_GT(o.weight, 0);
            continue;
          }
          ++flagged;
          // Kept as it was: neither divided nor turned into its excess over one.
          EXPECT_EQ(o.re, s.re);
          EXPECT_EQ(o.im, s.im);
          EXPECT_EQ(o.weight, -s.weight);
          EXPECT_TRUE(std::isfinite(o.re) && std::isfinite(o.im));
        }
  EXPECT_EQ(flagged, 48);
}

// Records whose antennas have no spectrum keep their values under type 1 too; the missing pattern
// visibilities of type 2 are told once, with their count and the first case.
TEST(BandpassEngine, UndividedRecordsAndMissingPatternPairs) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 5);
  off.times = stamps(5, 10, 5);
  on.antennas = off.antennas = 5;
  // Antenna 5 has no OFF autocorrelation, and its pair with 4 is missing from the pattern.
  off.skip = [](double, int a, int b) { return (a == 5 && b == 5) || (a == 4 && b == 5); };
  ASSERT_TRUE(writePair(dir, on, off));
  for (int type : {1, 2}) {
    RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), type, {{0, 1000}});
    ASSERT_TRUE(r.ok) << r.error;
    if (type == 2) {
      ASSERT_EQ(r.boxes.size(), 1u);
      // Record 13 is the first of pair 4-5 (stamp 0: 15 pairs, 4-5 the 14th).
      // Pairs 4-5 and 5-5 of every stamp.
      EXPECT_EQ(r.boxes[0], "Error find pattern vis 13 " + std::string((const char*)timeToStr(0, 0)) +
                                " 4-5\n(10 records without a pattern visibility were not subtracted)");
    } else {
      EXPECT_TRUE(r.boxes.empty());
    }
    std::vector<Record> in = records(dir.path("on.zid")), out = records(dir.path("on_bp.zid"));
    ASSERT_EQ(in.size(), out.size());
    for (size_t n = 0; n < out.size(); ++n) {
      if (out[n].g.ant1 != 5 && out[n].g.ant2 != 5) continue;
      // Without a spectrum nothing is divided; type 2 still subtracts where a pattern pair is found.
      const bool same = std::memcmp(out[n].v.lpArray(), in[n].v.lpArray(), (size_t)in[n].v.count() * 12) == 0;
      EXPECT_EQ(same, type == 1 || out[n].g.ant1 >= 4) << n;
    }
  }
}

struct RefusalCase {
  const char* name;
  std::vector<int> inputStokes, patternStokes;
  int patternChannels;
  bool anTable;
  const char* error;
};

const RefusalCase kRefusals[] = {
    {"StokesI", {1}, {1}, 16, true, "Only RR, LL, RL and LR data can be calibrated"},
    {"LinearProducts", {-5, -6}, {-5, -6}, 16, true, "Only RR, LL, RL and LR data can be calibrated"},
    {"PatternStokesV", {-1, -2}, {-1, 4}, 16, true, "Only RR, LL, RL and LR data can be calibrated"},
    {"PatternChannels", {-1, -2}, {-1, -2}, 8, true, "Pattern file does not match the input (IFs, channels, Stokes)"},
    {"PatternStokesCount", {-1, -2}, {-1, -2, -3}, 16, true,
     "Pattern file does not match the input (IFs, channels, Stokes)"},
    {"PatternOtherProducts", {-1, -2}, {-1, -3}, 16, true,
     "Pattern file does not match the input (IFs, channels, Stokes)"},
    {"NoAntennaTable", {-1, -2}, {-1, -2}, 16, false, "Input has no antenna table"},
};

class BandpassRefusals : public ::testing::TestWithParam<RefusalCase> {};

// A refused run leaves the previous output as it was and no scratch file.
TEST_P(BandpassRefusals, RefusedWithItsMessage) {
  const RefusalCase& k = GetParam();
  zidsim::TempDir dir;
  Sim on, off;
  on.stokes = k.inputStokes;
  off.stokes = k.patternStokes;
  off.channels = k.patternChannels;
  on.anTable = k.anTable;
  on.times = stamps(0, 10, 3);
  off.times = stamps(5, 10, 3);
  ASSERT_TRUE(writePair(dir, on, off));
  writeAll(dir.path("on_bp.zid"), "previous output");
  RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), 0, {{0, 1000}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, k.error);
  EXPECT_EQ(readAll(dir.path("on_bp.zid")), "previous output");
  EXPECT_TRUE(otherFiles(dir.dir(), {"on.zid", "off.zid", "on_bp.zid"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Bandpass, BandpassRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// An input cut short after it was opened fails at the first record that is not all there.
TEST(BandpassEngine, TruncatedInputFailsAndWritesNothing) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 10);
  off.times = stamps(5, 10, 10);
  ASSERT_TRUE(writePair(dir, on, off));
  writeAll(dir.path("on_bp.zid"), "previous output");
  plat::UiScript script;
  AUVXFile input, pat;
  ASSERT_TRUE(input.Open(dir.path("on.zid").c_str(), 0));
  ASSERT_TRUE(pat.Open(dir.path("off.zid").c_str(), 0));
  std::unique_ptr<AUVXTable> anT(input.GetTable("AN"));
  ASSERT_TRUE(anT);
  AUVXAntenns antennas(*anT);
  // Cut inside record 57.
  std::filesystem::resize_file(dir.path("on.zid"), (uintmax_t)input.dataStart() + 57ull * input.recSize() + 40);
  ABPWork work;
  work.inputFile = &input;
  work.antennaList = &antennas;
  AArray<PhasebinTimeItem> list = intervalList({{0, 1000}});
  EXPECT_FALSE(work.CalculateTo(dir.path("on_bp.zid").c_str(), pat, list, nullptr));
  EXPECT_EQ(std::string((const char*)work.errorText), "Error reading input record 57");
  EXPECT_EQ(readAll(dir.path("on_bp.zid")), "previous output");
  EXPECT_TRUE(otherFiles(dir.dir(), {"on.zid", "off.zid", "on_bp.zid"}).empty());
}

// A stop at a random point of either phase, raised when a bar reaches a chosen percentage: "User abort",
// the previous output byte for byte, no scratch file.
TEST(BandpassEngine, StopAtRandomPoints) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 300);
  off.times = stamps(5, 10, 300);
  ASSERT_TRUE(writePair(dir, on, off));
  const std::vector<PhasebinTimeItem> intervals = {{0, 1500}, {1500, 1500}};
  {
    // A whole run moves both bars up to 100.
    spy::Bar calc, apply;
    ASSERT_TRUE(run(dir.path("on.zid"), dir.path("off.zid"), dir.path("full.zid"), 2, intervals, nullptr, &calc,
                    &apply).ok);
    ASSERT_FALSE(calc.positions().empty());
    ASSERT_FALSE(apply.positions().empty());
    EXPECT_EQ(calc.positions().back(), 100);
    EXPECT_EQ(apply.positions().back(), 100);
  }
  writeAll(dir.path("on_bp.zid"), "previous output");
  std::mt19937 gen(85);
  std::uniform_int_distribution<int> percent(1, 99);
  for (int k = 0; k < 16; ++k) {
    const bool applying = k % 2 == 1;
    const int at = k < 2 ? 1 : percent(gen);
    char flag = 0;
    spy::Bar calc, apply;
    (applying ? apply : calc).onMessage = [&](const spy::Message& m) {
      if (m.msg == PBM_SETPOS && (int)m.wp >= at) std::atomic_ref<char>(flag).store(1);
    };
    RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), 2, intervals, &flag, &calc,
                      &apply);
    EXPECT_FALSE(r.ok) << (applying ? "applying" : "accumulating") << " at " << at;
    EXPECT_EQ(r.error, "User abort");
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_LT((applying ? apply : calc).positions().back(), 100);
    EXPECT_EQ(readAll(dir.path("on_bp.zid")), "previous output");
    EXPECT_TRUE(otherFiles(dir.dir(), {"on.zid", "off.zid", "on_bp.zid", "full.zid"}).empty());
  }
}

}  // namespace
}  // namespace engine_test

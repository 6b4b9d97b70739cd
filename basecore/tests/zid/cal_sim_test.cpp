// The calibration simulator: the same bytes for the same seed, an antenna gain acting on exactly its own
// baselines, the phase conventions it records, its tables read back through the ZID classes, and its record
// of injected quantities read by an outside JSON reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cal_sim.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXSources.h"
#include "zid/CalculateUVW.h"

namespace zid_cal_sim_test {

namespace {

// Runs the calibration simulator into a temporary directory and checks what it wrote, both the
// visibility file and the JSON record beside it. Most tests start from a seeded or neutral
// observation, change one thing, write again and compare the two files record by record. Records
// pair up by index, so both files must hold the same records in the same order, and the tests
// compare sizes first. The last two tests read a single file back, through the ZID classes and
// through a Python script.
struct Record {
  AUVXGroup g;
  std::vector<AUVXComplex> v;
};

// Copies the whole file into memory so that two files can be compared by index. The one visibility
// object is refilled for each record, which is why its values are copied out before the next load.
std::vector<Record> ReadAll(const std::string& path) {
  std::vector<Record> out;
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0)) << path;
  AUVXVisibility vis(f);
  for (int n = 0; n < f.count(); ++n) {
    Record r;
    // The order matters: the values are loaded from where the header load leaves the file, with no
    // seek between them.
    EXPECT_TRUE(f.SeekUVGroup(n) && r.g.load(f) && vis.load(f));
    r.v.assign(vis.lpArray(), vis.lpArray() + vis.count());
    out.push_back(r);
  }
  return out;
}

TEST(CalSim, TheSameSeedWritesTheSameBytes) {
  TempDir dir;
  calsim::Observation o = calsim::Fixture(7);
  // With noise on, equal bytes also show that the random numbers repeat for a seed.
  o.noise = 1;
  ASSERT_TRUE(calsim::Write(dir.path("a.zid"), o));
  ASSERT_TRUE(calsim::Write(dir.path("b.zid"), o));
  const std::string a = readAll(dir.path("a.zid"));
  // Without this, two empty files would pass the comparison below.
  EXPECT_GT(a.size(), 100000u);
  EXPECT_EQ(a, readAll(dir.path("b.zid")));
  std::string ja = readAll(dir.path("a.zid.json")), jb = readAll(dir.path("b.zid.json"));
  // Both names are five characters long, so swapping the name is enough to make the two records
  // equal.
  EXPECT_EQ(ja.replace(ja.find("a.zid"), 5, "b.zid"), jb) << "the record differs in the file's name only";

  o.seed = 8;  // other noise, same instruments
  ASSERT_TRUE(calsim::Write(dir.path("c.zid"), o));
  EXPECT_NE(a, readAll(dir.path("c.zid")));
  EXPECT_NE(readAll(dir.path("c.zid.json")).find("\"seed\": 8"), std::string::npos);
  ASSERT_TRUE(calsim::Write(dir.path("d.zid"), calsim::Fixture(8)));
  EXPECT_NE(readAll(dir.path("d.zid.json")).substr(40), jb.substr(40)) << "other instruments";
}

TEST(CalSim, AnAmplitudeOfTwoOnOneAntennaDoublesExactlyItsBaselines) {
  TempDir dir;
  const calsim::Observation o = calsim::Fixture(3);
  calsim::Observation doubled = o;
  const int ant = 3;
  // Setups count from one, polarisations and IFs from zero.
  for (int p = 0; p < 2; ++p)
    for (int s = 1; s <= o.setups; ++s)
      for (int i = 0; i < o.IFs; ++i) doubled.gain(ant, p, s, i).amp *= 2;
  ASSERT_TRUE(calsim::Write(dir.path("one.zid"), o));
  ASSERT_TRUE(calsim::Write(dir.path("two.zid"), doubled));
  const auto one = ReadAll(dir.path("one.zid")), two = ReadAll(dir.path("two.zid"));
  ASSERT_EQ(one.size(), two.size());
  // Four antennas give 4 * 3 / 2 = 6 baselines and 4 autocorrelations, ten records a time and 720
  // in all.
  ASSERT_EQ(one.size(), 6u * 12u * 10u) << "six scans of twelve times, six baselines and four autocorrelations";
  int touched = 0, kept = 0, autos = 0;
  for (size_t n = 0; n < one.size(); ++n) {
    const AUVXGroup& g = one[n].g;
    // A value carries the gain of both its antennas: 3-3 gets 2 * 2 = 4, 1-3 gets 2 and 1-2 stays
    // at 1.
    const float factor = (g.ant1 == ant) + (g.ant2 == ant) == 2 ? 4.0f : (g.ant1 == ant || g.ant2 == ant) ? 2.0f : 1.0f;
    (factor == 4 ? autos : factor == 2 ? touched : kept)++;
    for (size_t k = 0; k < one[n].v.size(); ++k) {
      // Exact equality is fair because a factor of 2 or 4 changes only the exponent of a float,
      // not its digits.
      ASSERT_EQ(two[n].v[k].re, factor * one[n].v[k].re) << "record " << n << " value " << k;
      ASSERT_EQ(two[n].v[k].im, factor * one[n].v[k].im) << "record " << n << " value " << k;
      // The gain scales the value but leaves its weight alone.
      ASSERT_EQ(two[n].v[k].weight, one[n].v[k].weight);
    }
  }
  // Antenna 3 is in three of the six baselines. The 432 untouched records are the other three
  // baselines and three autocorrelations, and the three counts add up to 720.
  EXPECT_EQ(touched, 6 * 12 * 3);
  EXPECT_EQ(autos, 6 * 12);
  EXPECT_EQ(kept, 6 * 12 * 6);
}

// One effect at a time on antenna 1 against the neutral instruments: on baseline 1-2 every value turns by
// the documented antenna phase (antenna 1 minus antenna 2), on baseline 2-3 not at all.
TEST(CalSim, InjectedPhasesFollowTheRecordedConventions) {
  TempDir dir;
  calsim::Observation base = calsim::Layout();
  base.correlation = false;
  // Two products, RR then LL, fix the factor 2 in the index arithmetic below.
  base.stokes = {-1, -2};
  ASSERT_TRUE(calsim::Write(dir.path("base.zid"), base));
  const auto ref = ReadAll(dir.path("base.zid"));
  // Every R gain of antenna 1.
  auto r1 = [](calsim::Observation& o, void (*set)(calsim::Gain&)) {
    for (int s = 1; s <= o.setups; ++s)
      for (int i = 0; i < o.IFs; ++i) set(o.gain(1, 0, s, i));
  };
  // Each case injects one effect through apply; phase gives the turn expected on baseline 1-2, in
  // radians, from the time in seconds and the frequencies.
  struct Case {
    const char* name;
    std::function<void(calsim::Observation&)> apply;
    std::function<double(double t, double f, double fref)> phase;
  } cases[] = {
      {"phase", [&](calsim::Observation& o) { r1(o, [](calsim::Gain& g) { g.phase = 0.7; }); },
       [](double, double, double) { return 0.7; }},
      {"rate", [&](calsim::Observation& o) { r1(o, [](calsim::Gain& g) { g.rate = 2e-4; }); },
       [](double t, double, double) { return 2 * calsim::kPi * 2e-4 * t; }},
      {"delay", [&](calsim::Observation& o) { r1(o, [](calsim::Gain& g) { g.delay = 3e-9; }); },
       [](double, double f, double fref) { return -2 * calsim::kPi * 3e-9 * (f - fref); }},
      {"dispersive", [](calsim::Observation& o) { o.dispersive[0] = 1.5e10; },
       [](double, double f, double) { return -1.5e10 / f; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the effects from adding up.
    calsim::Observation o = base;
    c.apply(o);
    const std::string path = dir.path(std::string(c.name) + ".zid");
    ASSERT_TRUE(calsim::Write(path, o));
    const auto got = ReadAll(path);
    ASSERT_EQ(got.size(), ref.size());
    double worst = 0;
    int seen = 0;
    for (size_t n = 0; n < got.size(); ++n) {
      const AUVXGroup& g = got[n].g;
      // Baseline 2-3 is the control: antenna 1 is not in it, so its phase must not move.
      const bool b12 = g.ant1 == 1 && g.ant2 == 2, b23 = g.ant1 == 2 && g.ant2 == 3;
      if (!b12 && !b23) continue;
      for (int i = 0; i < o.IFs; ++i)
        for (int ch = 0; ch < o.channels; ++ch) {
          // Channels run fastest within an IF, and products within a channel. With 8 channels, for
          // example, IF 1 and channel 3 give (8 + 3) * 2 = 22 for RR and 23 for LL.
          const size_t k = (size_t)((o.channels * i + ch) * 2);  // RR
          const calsim::cplx a(got[n].v[k].re, got[n].v[k].im), r(ref[n].v[k].re, ref[n].v[k].im);
          const double want = b12 ? c.phase(g.time, o.Freq(g.fqSel, i, ch), o.refFreq()) : 0;
          // Dividing by the neutral value leaves only the injected turn. It is turned back by want
          // before the angle is taken, because arg wraps at pi: an expected 4 rad would come out
          // as -2.28 and look wrong by a full turn.
          worst = std::max(worst, std::abs(std::arg(a / r * std::polar(1.0, -want))));
          const size_t kl = k + 1;  // LL of antenna 1 carries no R gain
          // The dispersive term is set per antenna and not per hand, so LL is left out of the
          // check there.
          if (std::string(c.name) != "dispersive") {
            const calsim::cplx al(got[n].v[kl].re, got[n].v[kl].im), rl(ref[n].v[kl].re, ref[n].v[kl].im);
            worst = std::max(worst, std::abs(std::arg(al / rl)));
          }
          ++seen;
        }
    }
    // If no record matched, worst would stay 0 and the limit below would pass on nothing.
    EXPECT_GT(seen, 1000) << c.name;
    EXPECT_LT(worst, 2e-5) << c.name;
  }
}

TEST(CalSim, ItsTablesReadBackThroughTheFileClasses) {
  TempDir dir;
  for (bool left : {false, true}) {
    calsim::Observation o = calsim::Fixture(5);
    o.leftHanded = left;
    const std::string path = dir.path(left ? "left.zid" : "right.zid");
    ASSERT_TRUE(calsim::Write(path, o));
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    for (const char* code : {"SU", "FQ", "NX", "AN", "BL", "SL", "AI", "GC", "TY", "BP"}) {
      std::unique_ptr<AUVXTable> t(f.GetTable(code));
      EXPECT_TRUE(t && t->rows() > 0) << code;
    }
    std::unique_ptr<AUVXTable> an(f.GetTable("AN")), su(f.GetTable("SU"));
    AUVXAntenns antennas(*an);
    ASSERT_EQ(antennas.count(), 4);
    EXPECT_EQ(antennas.IsRight(), !left);
    EXPECT_EQ(antennas(1).Name().str(), "FD");
    // Index 1 is the second station, as antennas count from zero here. The hand of the table shows
    // in the sign of Y.
    EXPECT_EQ(antennas(1).XYZ[1], left ? 5332181.955 : -5332181.955);
    AUVXSources sources(*su);
    ASSERT_EQ(sources.count(), 3);
    EXPECT_EQ(sources.ForID(3).DECApp, 24.0);
    AUVXFqTbl fq(f);
    ASSERT_EQ(fq.GetFreqSels(), 2);
    // Both sides mean channel 5 of IF 1 in the second selection, which is 1 for GetFreq and 2 for
    // Freq.
    EXPECT_DOUBLE_EQ(fq.GetFreq(5, 1, 1), o.Freq(2, 1, 5));
    std::unique_ptr<AUVXTable> ty(f.GetTable("TY"));
    EXPECT_EQ(ty->rows(), (int)(4 * 2 * o.tsysOf(1, 1).size()));

    // (u, v, w) as the suite's own geometry gives them, whichever hand the table is written in.
    AUVXVisibility vis(f);
    double worst = 0;
    for (int n = 0; n < f.count(); n += 7) {
      AUVXGroup g;
      ASSERT_TRUE(f.SeekUVGroup(n) && g.load(f));
      // The calculation overwrites the coordinates in the copy, so g keeps those from the file for
      // the comparison.
      AUVXGroup c = g;
      // Record times are seconds from the observation date and the geometry wants days: 43200 s
      // becomes obsDate + 0.5.
      c.time = o.obsDate + g.time / 86400;
      // Antenna numbers in a record start at one, hence the minus one; the source is looked up by
      // its ID instead.
      ASSERT_TRUE(CalculateUVW(c, antennas, g.ant1 - 1, g.ant2 - 1, sources.ForID(g.source), 0));
      for (auto [x, y] : {std::pair{g.U, c.U}, {g.V, c.V}, {g.W, c.W}}) worst = std::max(worst, (double)std::abs(x - y));
    }
    EXPECT_LT(worst, 4e-9) << "seconds, a float step or two; baselines reach 1e-2";
  }
}

TEST(CalSim, AnOutsideReaderFindsEveryInjectedQuantity) {
  if (std::system("test -x /usr/bin/python3") != 0) GTEST_SKIP() << "no /usr/bin/python3 to read the JSON";
  TempDir dir;
  calsim::Observation o = calsim::Fixture(11);
  // Two values set by hand, at indices that differ from each other, so that a swapped index in the
  // record would show. Polarisation 1 is 'L' in the JSON.
  o.gain(3, 1, 2, 1).amp = 2.5;
  o.leakR[o.leakIndex(4, 1, 0)] = {0.01, -0.02};
  ASSERT_TRUE(calsim::Write(dir.path("x.zid"), o));
  const std::string script = dir.path("check.py");
  // A failed assert ends Python with a non-zero status, which is all the test sees. The 4 * 2 * 2
  // * 2 = 32 gains are antennas, polarisations, setups and IFs.
  writeAll(script,
           "import json, sys\n"
           "d = json.load(open(sys.argv[1]))\n"
           "assert d['file'] == 'x.zid' and d['products'] == [-1, -2, -3, -4]\n"
           "assert len(d['gains']) == 4 * 2 * 2 * 2 and len(d['bandpass'][0]['B']) == 8\n"
           "g = [x for x in d['gains'] if (x['antenna'], x['pol'], x['setup'], x['IF']) == (3, 'L', 2, 1)]\n"
           "assert len(g) == 1 and g[0]['amp'] == 2.5\n"
           "l = [x for x in d['leakage'] if (x['antenna'], x['setup'], x['IF']) == (4, 1, 0)]\n"
           "assert l[0]['DR'] == [0.01, -0.02]\n"
           "assert [s['name'] for s in d['stations']] == ['BR', 'FD', 'LA', 'NL'] and d['XYZHAND'] == 'RIGHT'\n"
           "assert all(len(p['T']) == 4 for t in d['tsys'] for p in t['points'])\n"
           "assert d['tables'] == ['SU', 'FQ', 'NX', 'AN', 'BL', 'SL', 'AI', 'GC', 'TY', 'BP']\n"
           "assert {k for k in d} >= {'dispersive', 'dpfu', 'gainCurves', 'levels', 'scans', 'sources', 'frequency'}\n");
  EXPECT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + dir.path("x.zid.json") + "'").c_str()), 0);
}

}  // namespace

}  // namespace zid_cal_sim_test

// Bandpass solutions on a simulated calibrator with known per-antenna bandpasses: solved interval by interval
// and applied to every record, the target's spectra come out flat; amplitude-only and phase-only solutions
// leave the other part alone; the choice of solution by time, channel ranges, and records that cannot be
// divided.
#include <gtest/gtest.h>

#include <bandpass/ABPass.h>
#include <intervals/AMeanCalc.h>
#include <intervals/AUVXTimeWorks.h>
#include <io/AReadBuffer.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <platcore/UiScript.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

#include "cal_sim.h"
#include "test_util.h"

namespace bandpass_bandpass_test {

namespace {

using calsim::kDeg;
using calsim::kPi;

// Solves on the calibrator's records interval by interval, then divides every record of the input.
class BandpassRun : public AUVXTimeWorks {
public:
  // Only the calibrator's records reach the solution. The target is still corrected, because
  // IntervalsExec_Finalize reads the input again without this filter.
  bool Filter(AUVXVisibility&, AUVXGroup& g, int) override { return g.source == source; }
  bool DropTimeData(AUVXGroup&, AUVXVisibility&, int) override { return true; }
  // Averages the interval per baseline, then solves on the means. InitInernalGain must come before
  // the solvers, since it sets up the gains for the antennas found in the map, and AddGain comes
  // last to keep the result as the solution for t0 to t1.
  bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double t0,
                               double t1) override {
    AMeanCalc mean;
    APtrArray<AUVXVisibility*> mv;
    AArray<AUVXGroup> mg;
    mean.Calculate(vis, groups, t0, t1, mv, mg, 0);
    AArray<int> map;
    bp->GetTlscMap(mg, map);
    bp->InitInernalGain(map);
    // gainType 0 solves amplitude and phase, 1 amplitude only, 2 phase only.
    if (method == 0) {
      if (gainType != 2) bp->Calculate_A_AC(mv, mg, t0, t1);
      if (gainType != 1) bp->Calculate_PH_CS_LMS1(mv, mg, t0, t1, -1);
    } else {
      if (gainType != 2) bp->Calculate_A_AC(mv, mg, t0, t1);
      // Unlike the phase step of method 0, this call is made for gainType 1 too, with false as its
      // last argument.
      bp->Calculate_PHA_CS_APR(mv, mg, t0, t1, -1, 16, false, gainType != 1);
    }
    ++intervals;
    return bp->AddGain(t0, t1);
  }
  // Runs over the whole input once the intervals are solved. The division cannot be done interval
  // by interval, because the solution nearest to a record may be a later one.
  bool IntervalsExec_Finalize() override {
    // The reader takes the records in sequence from the file's position, so the seek to the first
    // record has to come before it is created.
    m_inFile->SeekUVGroup(0);
    AReadBuffer reader;
    if (!reader.Create(m_inFile->GetFile())) return false;
    for (int i = 0; i < m_inFile->count(); ++i) {
      AUVXGroup g;
      AUVXVisibility v(*m_inFile);
      if (!reader.Read(&g, sizeof g) || !reader.Read(v.lpArray(), m_inFile->visSize())) return false;
      // The result is not checked: a record that Calibrate refuses is left unchanged and still
      // written, so the output keeps the input's number and order of records.
      bp->Calibrate(g, v);
      if (!WriteRecord(g, v)) return false;
    }
    m_header.count = m_inFile->count();
    return true;
  }
  // Not owned. It must be set before IntervalsExec is called.
  ABPass* bp = nullptr;
  int method = 0, gainType = 0, source = 1, intervals = 0;
};

struct Record {
  AUVXGroup g;
  AUVXVisibility v;
};

std::vector<Record> ReadAll(const std::string& path) {
  AUVXFile f;
  std::vector<Record> out;
  // A file that cannot be opened gives an empty list, which the callers notice only by comparing
  // sizes.
  if (!f.Open(path.c_str(), 0)) return out;
  for (int k = 0; k < f.count(); ++k) {
    // The visibility takes its shape from the open file, so it is built before its data are
    // loaded.
    Record r{AUVXGroup(), AUVXVisibility(f)};
    f.SeekUVGroup(k);
    r.g.load(f);
    r.v.load(f);
    out.push_back(r);
  }
  return out;
}

// Solves and applies one run; the records of the output.
std::vector<Record> Solve(const TempDir& dir, const calsim::Observation& o, int method, int gainType, double t0,
                          double len, BandpassRun* runOut = nullptr) {
  EXPECT_TRUE(calsim::Write(dir.path("in.zid"), o));
  AUVXFile in, out;
  EXPECT_TRUE(in.Open(dir.path("in.zid").c_str(), 0));
  EXPECT_TRUE(out.Open(dir.path("out.zid").c_str(), 1));
  AUVXHeader header(in);
  std::unique_ptr<AUVXTable> an(in.GetTable("AN"));
  AUVXAntenns antennas(*an);
  ABPass bp;
  bp.Init(header, antennas, 1);
  BandpassRun local;
  BandpassRun& run = runOut ? *runOut : local;
  // The solutions live in this function. A run passed in by the caller keeps its counters after
  // the return, but its bp must not be used any more.
  run.bp = &bp, run.method = method, run.gainType = gainType;
  EXPECT_TRUE(run.IntervalsExec(&in, &out, t0, len, nullptr)) << run.m_errMsg.GetString();
  return ReadAll(dir.path("out.zid"));
}

std::complex<double> Z(const AUVXComplex& c) { return {c.re, c.im}; }

// Worst amplitude flatness (rms / mean over channels) and worst phase (degrees) of the target's parallel hands.
void Flatness(const std::vector<Record>& recs, double& flat, double& phase) {
  flat = phase = 0;
  for (const Record& r : recs) {
    // Cross-correlations of source 2, the target, alone are measured.
    if (r.g.source != 2 || r.g.ant1 == r.g.ant2) continue;
    AUVXVisibility v = r.v;
    for (int i = 0; i < v.IFs(); ++i)
      for (int s = 0; s < 2; ++s) {
        double sum = 0, sq = 0;
        const int C = v.channels();
        for (int c = 0; c < C; ++c) {
          const double a = std::abs(Z(v(c, i, s)));
          sum += a, sq += a * a;
          // The phase is measured from 0, not from its mean, so a constant offset left by the
          // solution counts as an error too.
          phase = std::max(phase, std::fabs(std::arg(Z(v(c, i, s)))) / kDeg);
        }
        const double mean = sum / C;
        // The rms comes from the mean square less the squared mean: amplitudes 1 and 3 give 5 - 4
        // = 1, and 1 / 2 = 0.5. Rounding can take the difference slightly below 0 for a flat
        // spectrum, and the square root would then be NaN, hence the max.
        flat = std::max(flat, std::sqrt(std::max(0.0, sq / C - mean * mean)) / mean);
      }
  }
}

TEST(ABPass, SolvedBandpassesFlattenTheTarget) {
  struct Case {
    bool smooth;
    int method;
  } cases[] = {{false, 0}, {true, 1}};
  for (const Case& c : cases) {
    TempDir dir;
    const calsim::Observation o = calsim::BandpassArray(c.smooth, 11);
    const std::vector<Record> out = Solve(dir, o, c.method, 0, 0, 20);
    const std::vector<Record> in = ReadAll(dir.path("in.zid"));
    ASSERT_EQ(in.size(), out.size());
    double flat, phase;
    Flatness(in, flat, phase);
    // Without this check the test could pass on an input that needed no correction.
    EXPECT_GT(flat, 0.1) << "the simulated bandpass is not flat";
    Flatness(out, flat, phase);
    EXPECT_LT(flat, 0.01) << "method " << c.method;
    EXPECT_LT(phase, 1.0) << "method " << c.method;
    // Closure phases of the target's triangles keep their values.
    auto find = [&](const std::vector<Record>& rs, double t, int a, int b) -> const Record* {
      // Times are compared exactly, which holds because the run copies them unchanged. A missing
      // record gives a null pointer, caught by the ASSERT_TRUE below.
      for (const Record& r : rs)
        if (r.g.source == 2 && r.g.time == t && r.g.ant1 == a && r.g.ant2 == b) return &r;
      return nullptr;
    };
    double worst = 0;
    for (double t : {0.0, 50.0, 110.0})
      for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 5; ++b)
          for (int d = b + 1; d <= 6; ++d) {
            // With a < b < d the baselines a-b and b-d are stored as needed, while d-a exists only
            // as a-d and is therefore conjugated.
            const Record *i1 = find(in, t, a, b), *i2 = find(in, t, b, d), *i3 = find(in, t, a, d);
            const Record *o1 = find(out, t, a, b), *o2 = find(out, t, b, d), *o3 = find(out, t, a, d);
            ASSERT_TRUE(i1 && i2 && i3 && o1 && o2 && o3);
            for (int ch = 0; ch < 64; ch += 7) {
              AUVXVisibility v1 = i1->v, v2 = i2->v, v3 = i3->v, w1 = o1->v, w2 = o2->v, w3 = o3->v;
              // The antenna phases cancel around the triangle: (a - b) + (b - d) - (a - d) = 0. A
              // correction made per antenna therefore cannot change this sum, whereas one that
              // differs by baseline would.
              const double before = std::arg(Z(v1(ch, 1, 0)) * Z(v2(ch, 1, 0)) * std::conj(Z(v3(ch, 1, 0))));
              const double after = std::arg(Z(w1(ch, 1, 0)) * Z(w2(ch, 1, 0)) * std::conj(Z(w3(ch, 1, 0))));
              // The remainder brings the difference into -pi to pi, so phases of 3.14 and -3.14
              // count as about 0.003 apart and not 6.28.
              worst = std::max(worst, std::fabs(std::remainder(after - before, 2 * kPi)));
            }
          }
    EXPECT_LT(worst, 1e-4);
  }
}

TEST(ABPass, AmplitudeOnlyAndPhaseOnlyLeaveTheOtherPart) {
  struct Case {
    int method, gainType;
    bool keepsPhase;
  } cases[] = {{0, 1, true}, {1, 2, false}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::vector<Record> out = Solve(dir, calsim::BandpassArray(false, 3), c.method, c.gainType, 0, 20);
    const std::vector<Record> in = ReadAll(dir.path("in.zid"));
    ASSERT_EQ(in.size(), out.size());
    double worst = 0, changed = 0;
    for (size_t k = 0; k < in.size(); ++k) {
      if (in[k].g.ant1 == in[k].g.ant2) continue;
      AUVXVisibility a = in[k].v, b = out[k].v;
      for (int j = 0; j < a.count(); j += 2) {
        const std::complex<double> x = Z(a.lpArray()[j]), y = Z(b.lpArray()[j]);
        // The phase and the amplitude ratio mean little for a value this close to zero.
        if (std::abs(x) < 1e-3) continue;
        // The part the solution must leave alone; the other one below must change somewhere, or a
        // run that corrected nothing would pass.
        const double kept = c.keepsPhase ? std::fabs(std::remainder(std::arg(y) - std::arg(x), 2 * kPi))
                                         : std::fabs(std::abs(y) / std::abs(x) - 1);
        const double other = c.keepsPhase ? std::fabs(std::abs(y) / std::abs(x) - 1)
                                          : std::fabs(std::remainder(std::arg(y) - std::arg(x), 2 * kPi));
        worst = std::max(worst, kept);
        changed = std::max(changed, other);
      }
    }
    EXPECT_LT(worst, 1e-5) << c.gainType;
    EXPECT_GT(changed, 0.05) << c.gainType;
  }
}

TEST(ABPass, ALateStartLeavesEarlyRecordsOutOfTheSolutionButInTheOutput) {
  TempDir dir;
  BandpassRun run;
  // Solutions start at 60 with a length of 20, yet the output is expected to hold the records
  // before 60 as well.
  const std::vector<Record> out = Solve(dir, calsim::BandpassArray(false, 5), 0, 0, 60, 20, &run);
  const std::vector<Record> in = ReadAll(dir.path("in.zid"));
  EXPECT_EQ(run.intervals, 3);  // 60-80, 80-100, 100-120
  ASSERT_EQ(in.size(), out.size());
  for (size_t k = 0; k < in.size(); ++k) {
    EXPECT_EQ(in[k].g.time, out[k].g.time);
    // Joins the two antenna numbers into one: baseline 2-5 becomes 205.
    EXPECT_EQ(in[k].g.ant1 * 100 + in[k].g.ant2, out[k].g.ant1 * 100 + out[k].g.ant2);
    EXPECT_EQ(in[k].g.source, out[k].g.source);
  }
}

// A header of RR, LL, RL, LR (or other codes), one IF of 4 channels.
struct Tiny {
  AUVXHeader header;
  AUVXAntenns antennas;
  ABPass bp;
  explicit Tiny(std::vector<int> codes = {-1, -2, -3, -4}) {
    header.stokes.nStokes = (int16_t)codes.size();
    for (size_t k = 0; k < codes.size(); ++k) header.stokes.codes[k] = (int16_t)codes[k];
    header.IFs = 1, header.channels = 4;
    // Init comes after the header is filled in, since it takes the products and the band from it.
    bp.Init(header, antennas, 1);
  }
  // A solution of antenna tlsc over [t0, t1) with every gain g.
  void Solution(int tlsc, double t0, double t1, std::complex<float> g) {
    AArray<int> map;
    map.Add(tlsc);
    bp.InitInernalGain(map);
    // The map holds one antenna, so its gains are at index 0.
    bp.m_gains(0)->Fill(g);
    bp.AddGain(t0, t1);
  }
};

TEST(ABPass, SearchIndexTakesTheNearerMiddleAndTheLaterOnATie) {
  Tiny t;
  t.Solution(1, 0, 10, {1, 0});    // 0, middle 5
  t.Solution(1, 20, 30, {2, 0});   // 1, middle 25
  // The index counts solutions over all antennas in the order they were added, which is why
  // antenna 2's first one is 2.
  t.Solution(2, 0, 100, {1, 0});   // 2
  struct Case {
    double t;
    int tlsc, want;
  } cases[] = {{5, 1, 0}, {12, 1, 0}, {16, 1, 1}, {15, 1, 1}, {25, 1, 1}, {40, 1, 1}, {-3, 1, 0}, {50, 2, 2}, {5, 3, -1}};
  // Time 12 is 7 from middle 5 and 13 from middle 25, so 0 wins; 16 is 11 and 9 away, so 1 wins;
  // 15 is 10 from both and goes to the later. Times outside the solved ranges, such as 40 and -3,
  // still get the nearest solution, and antenna 3, never solved, gets -1.
  for (const Case& c : cases) {
    int before, after;
    EXPECT_EQ(t.bp.SearchIndex(c.t, c.tlsc, before, after), c.want) << c.t << " " << c.tlsc;
  }
}

TEST(ABPass, CalibrateDividesByTheFullPhaseAndFlagsZeroDivisors) {
  Tiny t;
  // Amplitudes enter a baseline as the square root of the two antennas' product, phases as their
  // full difference. Here the divisor is sqrt(4 x 1) = 2 at 60 degrees.
  t.Solution(1, 0, 10, std::polar(4.0f, (float)(60 * kDeg)));
  t.Solution(2, 0, 10, std::polar(1.0f, 0.0f));
  t.Solution(3, 0, 10, {0, 0});
  AUVXGroup g;
  g.time = 5, g.ant1 = 1, g.ant2 = 2;
  AUVXVisibility v(1, 4, 4);
  for (int k = 0; k < v.count(); ++k) v.lpArray()[k] = AUVXComplex(2, 0, 1);
  v(3, 0, 1).weight = -1;  // flagged: left alone
  ASSERT_TRUE(t.bp.Calibrate(g, v));
  const std::complex<double> want = std::polar(1.0, -60 * kDeg);  // 2 / (sqrt(4 x 1) e^{i 60 deg})
  EXPECT_NEAR(v(0, 0, 0).re, want.real(), 1e-6);
  EXPECT_NEAR(v(0, 0, 0).im, want.imag(), 1e-6);
  EXPECT_EQ(v(3, 0, 1).re, 2);
  // An antenna never solved divides by 1; a zero gain flags the value and counts it.
  AUVXGroup g4 = g;
  g4.ant1 = 4, g4.ant2 = 4;
  AUVXVisibility u(1, 4, 4);
  for (int k = 0; k < u.count(); ++k) u.lpArray()[k] = AUVXComplex(2, 1, 1);
  ASSERT_TRUE(t.bp.Calibrate(g4, u));
  EXPECT_EQ(u(2, 0, 0).re, 2);
  EXPECT_EQ(u(2, 0, 0).im, 1);
  AUVXGroup g3 = g;
  g3.ant1 = 1, g3.ant2 = 3;
  // u still holds (2, 1) with weight 1, as the division by 1 left it. The zero gain of antenna 3
  // turns the weight negative and keeps the value.
  ASSERT_TRUE(t.bp.Calibrate(g3, u));
  EXPECT_EQ(u(1, 0, 0).re, 2);
  EXPECT_EQ(u(1, 0, 0).weight, -1);
  // One IF x 4 channels x 4 products, all from the last call; the value already flagged in v is
  // not counted.
  EXPECT_EQ(t.bp.FlaggedDivisors(), 16);
  // Stokes I: false and unchanged.
  Tiny i({1});
  i.Solution(1, 0, 10, {3, 0});
  AUVXVisibility w(1, 4, 1);
  for (int k = 0; k < w.count(); ++k) w.lpArray()[k] = AUVXComplex(2, 0, 1);
  // Antenna 1 has a gain of 3, so an unchanged value shows that the record was refused and not
  // merely divided by 1.
  EXPECT_FALSE(i.bp.Calibrate(g, w));
  EXPECT_EQ(w(0, 0, 0).re, 2);
}

TEST(ABPass, RangesReplaceTheAmplitudeByStraightLines) {
  struct Case {
    // First channel, last channel and antenna, where antenna 0 matches any.
    ABPCHRange range;
    int tlsc;
    std::vector<float> in, want;
  } cases[] = {
      {{1, 5, 3}, 3, {0, 1, 9, 9, 9, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},  // 2..4 on the line, the ends kept
      {{1, 5, 0}, 7, {0, 1, 9, 9, 9, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},  // every antenna
      {{1, 5, 4}, 3, {0, 1, 9, 9, 9, 5, 6}, {0, 1, 9, 9, 9, 5, 6}},  // another antenna
      {{1, 7, 0}, 3, {0, 1, 9, 9, 9, 5, 6}, {0, 1, 9, 9, 9, 5, 6}},  // last beyond the band
      {{1, 2, 0}, 3, {0, 1, 9, 9, 9, 5, 6}, {0, 1, 9, 9, 9, 5, 6}},  // nothing between the ends
      {{-1, 0, 0}, 3, {0, 1, 9, 9, 9, 5, 6}, {1, 1, 1, 1, 1, 1, 1}},  // the whole band
  };
  for (const Case& c : cases) {
    AArray<float> ampl;
    for (float x : c.in) ampl.Add(x);
    AArray<ABPCHRange> ranges;
    ranges.Add(c.range);
    Tiny t;
    // The amplitudes are changed in place. The band ends where this array does: 7 values here,
    // although the header of Tiny has 4 channels, so a last channel of 5 is accepted and 7 is not.
    t.bp.ModifyAmpl(c.tlsc, ampl, ranges);
    for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(ampl(k), c.want[(size_t)k]) << c.range.first << "," << c.range.last << " " << k;
  }
}

TEST(ABPass, AMissingAntennaIsReportedOnce) {
  // Has to exist before the first failed lookup, so that the message box is counted.
  plat::UiScript ui;
  Tiny t;
  AArray<int> map;
  map.Add(1);
  t.bp.InitInernalGain(map);
  EXPECT_EQ(t.bp.GetTlscIndex(70), -1);
  EXPECT_EQ(t.bp.GetTlscIndex(71), -1);
  EXPECT_EQ(ui.boxCount(), 1);
  // Each failed lookup is counted, although only the first shows a box.
  EXPECT_EQ(t.bp.TlscErrors(), 2);
  // Antenna numbers past 64 are mapped like any other.
  map.Add(90);
  t.bp.InitInernalGain(map);
  // The index is the antenna's place in the new map {1, 90}, not its number.
  EXPECT_EQ(t.bp.GetTlscIndex(90), 1);
}

}  // namespace

}  // namespace bandpass_bandpass_test

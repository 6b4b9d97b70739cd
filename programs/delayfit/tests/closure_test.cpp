// The closure combination over a stamp: paths, phases, weights, flagged values and what is written.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "delayfit_test_util.h"

namespace closure_test {

using dftest::Fixture;

namespace {

// Checks how paths through other antennas are added to the cross-hand values of a baseline, on
// synthetic four-antenna files small enough to work out by hand. Each file is written to a
// temporary folder and read back into stamps; the paths of a baseline must be searched before it
// is combined, and the result is then compared with the direct values. Phases are compared after
// wrapping, amplitudes with sums of path weights of one over the number of legs. The last test
// drives the combination of a whole interval instead and reads a written record back.
constexpr double kNs = 1e-9;

// Delays and rates belong to single antennas, so they cancel around a closed loop and every path
// between two antennas predicts the phase of the direct baseline. The expected amplitudes below
// rest on this.
fringesim::Params fourAntennas() {
  fringesim::Params p;
  p.antennas = 4;
  p.IFs = 2;
  p.channels = 8;
  p.stamps = 2;
  p.tauL = {0, 30 * kNs, -55 * kNs, 80 * kNs};
  p.rate = {0, 0.01, -0.02, 0.005};
  // Both hands alike: cross-hand products close only without an R-L delay.
  return p;
}

double arg(const AUVXComplex& c) { return std::atan2((double)c.im, (double)c.re); }
// Brings a phase difference into the range -pi to pi: 3.1 and -3.1 are close phases but differ by
// 6.2, which becomes about -0.08.
double wrap(double x) { return std::remainder(x, 2 * M_PI); }

// The combined item of a baseline (1-2 by default) at stamp 0.
DelayfitBLVisItem combine12(Fixture& fx, int maxClosings, int& paths, int a2 = 2, int a1 = 1) {
  DelayfitBLVisArray& st = *fx.stamps(0);
  DelayfitClosedSearch search(st, maxClosings);
  // The indexes come first, then the paths of one baseline, which the combination takes from the
  // same search object. EXPECT is used because a failing ASSERT returns no value and so cannot
  // stand in a non-void function.
  EXPECT_TRUE(search.CaculateIndexes());
  ABL bl(a1, a2);
  EXPECT_TRUE(search.SearchBL(bl));
  // The direct baseline counts as a path, so the number is 1 even when no closing is allowed.
  paths = search.GetClosed().count();
  DelayfitBLVisItem out = st(st.Find(a1, a2));
  bool found = false;
  CombineBaseline(search, fx.stamps, 0, out, found);
  EXPECT_TRUE(found);
  return out;
}

TEST(CombineBaseline, PathsPhasesAndAmplitudesOfAFullArray) {
  zidsim::TempDir dir;
  const fringesim::Params p = fourAntennas();
  ASSERT_TRUE(fringesim::write(dir.path("c.zid"), p));
  Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("c.zid")));
  const DelayfitBLVisItem& direct = (*fx.stamps(0))(fx.stamps(0)->Find(1, 2));
  // A path of n legs adds 1/n. Limit 1 leaves the direct baseline; limit 2 adds 1-3-2 and 1-4-2, 1
  // + 2/2 = 2; limit 3 adds 1-3-4-2 and 1-4-3-2, 2 + 2/3 = 8/3.
  const struct {
    int maxClosings, paths;
    double amplitude;
  } cases[] = {{1, 1, 1.0}, {2, 3, 2.0}, {3, 5, 8.0 / 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.maxClosings);
    int paths = 0;
    DelayfitBLVisItem out = combine12(fx, k.maxClosings, paths);
    EXPECT_EQ(paths, k.paths);
    for (int v = 0; v < out.values.count(); ++v) {
      const AUVXComplex& c = out.values.lpArray()[v];
      EXPECT_NEAR(wrap(arg(c) - arg(direct.values.lpArray()[v])), 0, 1e-5) << v;
      EXPECT_NEAR(std::hypot(c.re, c.im), k.amplitude, 1e-5) << v;
      EXPECT_EQ(c.weight, direct.values.lpArray()[v].weight);
    }
  }
}

TEST(CombineBaseline, BaselineErrorMovesTheCombinationAndTheClosurePhase) {
  zidsim::TempDir dir;
  fringesim::Params p = fourAntennas();
  ASSERT_TRUE(fringesim::write(dir.path("clean.zid"), p));
  p.errA1 = 3;
  p.errA2 = 4;
  p.errPhase = 0.3;
  ASSERT_TRUE(fringesim::write(dir.path("err.zid"), p));
  Fixture clean, err;
  ASSERT_TRUE(clean.Open(dir.path("clean.zid")));
  ASSERT_TRUE(err.Open(dir.path("err.zid")));
  int paths = 0;
  const DelayfitBLVisItem a = combine12(clean, 3, paths), b = combine12(err, 3, paths);
  // The last argument is a2, which precedes a1 in the parameter list, so this is baseline 1-3.
  const DelayfitBLVisItem a13 = combine12(clean, 3, paths, 3), b13 = combine12(err, 3, paths, 3);
  // Closure phase of 1-3-4: phi13 + phi34 - phi14.
  auto closure = [](Fixture& fx, int v) {
    DelayfitBLVisArray& st = *fx.stamps(0);
    return arg(st(st.Find(1, 3)).values.lpArray()[v]) + arg(st(st.Find(3, 4)).values.lpArray()[v]) -
           arg(st(st.Find(1, 4)).values.lpArray()[v]);
  };
  for (int v = 0; v < a.values.count(); ++v) {
    EXPECT_NEAR(wrap(closure(err, v) - closure(clean, v)), 0.3, 1e-5) << v;
    // On 1-2 the two quadrangles through 3-4 take +0.3 and -0.3: the phase stays, the sum shrinks.
    const AUVXComplex &x = a.values.lpArray()[v], &y = b.values.lpArray()[v];
    EXPECT_NEAR(wrap(arg(y) - arg(x)), 0, 1e-5) << v;
    // The paths that avoid 3-4 still give 2; the two others give (2/3)cos(0.3) = 0.637, so the sum
    // falls from 2.667 to 2.637.
    EXPECT_NEAR(std::hypot(y.re, y.im), 2 + 2.0 / 3 * std::cos(0.3), 1e-5) << v;
    // On 1-3 the paths through 4-3 are not balanced: the combined phase moves.
    EXPECT_GT(std::fabs(wrap(arg(b13.values.lpArray()[v]) - arg(a13.values.lpArray()[v]))), 0.02) << v;
  }
}

TEST(CombineBaseline, FlaggedValueAddsNoPhaseAndNoWeight) {
  zidsim::TempDir dir;
  const fringesim::Params p = fourAntennas();
  ASSERT_TRUE(fringesim::write(dir.path("f.zid"), p));
  Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("f.zid")));
  DelayfitBLVisArray& st = *fx.stamps(0);
  // With two cross-hand products per cell, value 5 lies in cell 5 / 2 = 2, whose parallel hands
  // are entries 4 and 5.
  const int pos = 5;
  // Every product of 3-4 at that cell: the cross-hand value and the parallel hands its paths go through.
  DelayfitBLVisItem& b34 = st(st.Find(3, 4));
  AUVXComplex& flagged = b34.values.lpArray()[pos];
  const double phi34 = arg(flagged);
  flagged.weight = -1;
  const int cell = pos / b34.values.stokes();
  for (int h = 0; h < 2; ++h) b34.hands.lpArray()[cell * 2 + h].weight = -1;
  int paths = 0;
  const DelayfitBLVisItem out = combine12(fx, 3, paths);
  // Flagging leaves the list of paths as it is; only the contribution of the flagged leg drops
  // out.
  ASSERT_EQ(paths, 5);
  auto ph = [&](int a1, int a2) { return arg(st(st.Find(a1, a2)).values.lpArray()[pos]); };
  // A quadrangle that loses 3-4 is divided by its two remaining legs, so it weighs 1/2 instead of
  // 1/3, and its phase is the sum of those two legs alone.
  const double phi12 = ph(1, 2);
  // Direct (weight 1), triangles 1-3-2 and 1-4-2 (1/2 each), quadrangles without 3-4 (1/2 each).
  std::complex<double> want = std::polar(1.0, phi12) + std::polar(0.5, ph(1, 3) - ph(2, 3)) +
                              std::polar(0.5, ph(1, 4) - ph(2, 4)) + std::polar(0.5, ph(1, 3) - ph(2, 4)) +
                              std::polar(0.5, ph(1, 4) - ph(2, 3));
  EXPECT_NEAR(out.values.lpArray()[pos].re, want.real(), 1e-5);
  EXPECT_NEAR(out.values.lpArray()[pos].im, want.imag(), 1e-5);
  (void)phi34;
}

// With an R-L delay a cross-hand path through another antenna closes only through the parallel hands:
// RL over 1-3-2 is RR(1-3) + RL(3-2), not RL(1-3) + RL(3-2), which carries the R-L phase of antenna 3.
TEST(CombineBaseline, CrossHandPathsCloseThroughTheParallelHands) {
  const struct {
    const char* name;
    std::vector<int> stokes;
    int a1, a2;
    double amplitude;
  } cases[] = {
      {"four products, 1-2", {-1, -2, -3, -4}, 1, 2, 8.0 / 3},
      {"four products, 2-3, legs taken in reverse", {-1, -2, -3, -4}, 2, 3, 8.0 / 3},
      {"RL alone, 2-3", {-1, -2, -3}, 2, 3, 8.0 / 3},
      {"LR alone, 3-4", {-1, -2, -4}, 3, 4, 8.0 / 3},
      {"no parallel hands: the baseline alone", {-3, -4}, 1, 2, 1.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    zidsim::TempDir dir;
    fringesim::Params p = fourAntennas();
    p.stokes = k.stokes;
    // A delay between the hands makes the choice of legs visible: without it, paths through cross
    // hands alone would close as well.
    p.rlDelay = 37 * kNs;
    ASSERT_TRUE(fringesim::write(dir.path("x.zid"), p));
    Fixture fx;
    ASSERT_TRUE(fx.Open(dir.path("x.zid")));
    int paths = 0;
    const DelayfitBLVisItem out = combine12(fx, 3, paths, k.a2, k.a1);
    // Paths are found from the antennas alone, so there are five even in the row without parallel
    // hands, where only the direct one contributes and the amplitude stays 1.
    EXPECT_EQ(paths, 5);
    const DelayfitBLVisItem& direct = (*fx.stamps(0))(fx.stamps(0)->Find(k.a1, k.a2));
    for (int v = 0; v < out.values.count(); ++v) {
      const AUVXComplex& c = out.values.lpArray()[v];
      EXPECT_NEAR(wrap(arg(c) - arg(direct.values.lpArray()[v])), 0, 1e-5) << v;
      EXPECT_NEAR(std::hypot(c.re, c.im), k.amplitude, 1e-5) << v;
    }
  }
}

TEST(DelayfitCombineInterval, GlobalWritesBaselinesOfTheReferenceBaselineOnlyWritesAll) {
  zidsim::TempDir dir;
  const fringesim::Params p = fourAntennas();
  ASSERT_TRUE(fringesim::write(dir.path("w.zid"), p));
  for (bool baselineOnly : {false, true}) {
    SCOPED_TRACE(baselineOnly);
    Fixture fx;
    ASSERT_TRUE(fx.Open(dir.path("w.zid")));
    DelayfitVisFile vf;
    // RecordLength takes products, channels, IFs, while the AUVXVisibility constructor below takes
    // IFs, channels, products.
    ASSERT_TRUE(vf.OpenVisFile(dir.path(baselineOnly ? "b.tmp" : "g.tmp").c_str(),
                               DelayfitVisFile::RecordLength(fx.mixes.count(), 8, 2)));
    DelayfitCombineSetup cs;
    cs.reference = 2;
    cs.baselineOnly = baselineOnly;
    DelayfitPosArray pos;
    int counter = 0;
    CString err;
    ASSERT_EQ(DelayfitCombineInterval(fx.stamps, cs, vf, counter, pos, err), 1);
    // Four antennas form 6 baselines, 3 of them with antenna 2. One record per baseline and stamp
    // gives 12 records or 6.
    EXPECT_EQ(counter, (baselineOnly ? 6 : 3) * p.stamps);
    EXPECT_EQ(pos.count(), baselineOnly ? 6 : 3);
    for (int i = 0; i < pos.count(); ++i) {
      if (!baselineOnly) {
        EXPECT_TRUE(pos(i)->tlsc1() == 2 || pos(i)->tlsc2() == 2);
      }
      EXPECT_EQ(pos(i)->records.count(), p.stamps);
    }
    // Records read back as written: the time and, baseline only, the weighted unit phasor.
    double t = -1;
    AUVXVisibility v(2, 8, fx.mixes.count());
    // Record numbers are kept per baseline in stamp order, so entry 1 belongs to the second stamp.
    ASSERT_TRUE(vf.ReadRecord(pos(0)->records(1), t, v));
    EXPECT_EQ(t, fx.stamps(1)->time);
    if (baselineOnly) {
      EXPECT_NEAR(std::hypot(v.lpArray()[3].re, v.lpArray()[3].im), 1, 1e-6);
    }
  }
}

}  // namespace

}  // namespace closure_test

/*
 * Exercises the CLEAN engine, which repeatedly takes a share of the strongest residual pixel,
 * subtracts the shifted dirty beam by that amount and books the amount as a component. Tests own
 * the matrices and pass pointers to them in an ACleanEngineRec; SetParameters comes first, then
 * Start finds the first peak, then Run or single Iterate calls change the residual and components
 * in place. Synthetic skies with known fluxes check the results, small maps with a one-pixel beam
 * give values that can be worked out by hand, and the vectorised and per-pixel loops are compared
 * for exact equality.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "clean/AClean.h"
#include "clean/ACleanRow.h"
#include "clean/AQelClean.h"
#include "imaging/AStopFlag.h"

namespace clean_test {

namespace {

// An engine with its own per-pixel hook (the base's test): it takes the per-pixel loop.
class PixelwiseClean : public AClean {
public:
  // Forwarding to the base leaves the choice of pixels unchanged; the mere presence of the
  // override is what selects the other loop, so results stay comparable with a plain AClean.
  int IsSkipped(double* v) override { return AClean::IsSkipped(v); }
};

// A dirty beam: a Gaussian main lobe with a ringing sidelobe pattern, peak 1 at (cy, cx).
AMatrix<float> makeBeam(int rows, int cols, int cy, int cx) {
  AMatrix<float> b(rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      double y = r - cy, x = c - cx, q = x * x + y * y;
      // At q = 0 the two terms add up to 1 + 0.12 = 1.12, hence the division below that brings the
      // peak to 1. With a peak of 1, component fluxes can be compared directly with the source
      // fluxes.
      double v = std::exp(-q / (2 * 1.5 * 1.5)) + 0.12 * std::cos(0.8 * std::sqrt(q)) * std::exp(-q / 200);
      b(r, c) = (float)(v / 1.12);
    }
  return b;
}

struct Point {
  int r, c;
  double flux;
};

// The dirty map of point sources: the beam moved to each point with the engine's wrap-around.
AMatrix<float> dirtyMap(int rows, int cols, const AMatrix<float>& beam, int cy, int cx, const std::vector<Point>& pts) {
  AMatrix<float> m(rows, cols);
  m.Zero();
  int BR = (int)beam.rows(), BC = (int)beam.columns();
  for (const Point& p : pts)
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // At r = p.r the index is cy, so the beam's peak lands on the point. C++ remainders keep
        // the sign of the dividend, so the second + BR is needed: r = 0, cy = 32, p.r = 44 gives
        // -12, which becomes 52 for BR = 64.
        int br = ((r + cy - p.r) % BR + BR) % BR, bc = ((c + cx - p.c) % BC + BC) % BC;
        m(r, c) = (float)(m(r, c) + p.flux * beam(br, bc));
      }
  return m;
}

// Signed sum over a square of side 2 * radius + 1, clipped at the map's borders. A box is used
// because cleaning may spread a source's flux over neighbouring pixels.
double fluxNear(const AMatrix<float>& comp, int r0, int c0, int radius) {
  double s = 0;
  for (int r = r0 - radius; r <= r0 + radius; ++r)
    for (int c = c0 - radius; c <= c0 + radius; ++c)
      if (r >= 0 && c >= 0 && r < (int)comp.rows() && c < (int)comp.columns()) s += comp(r, c);
  return s;
}

// Largest magnitude, taken over the set pixels of w when one is given, otherwise over the whole
// map.
double largestIn(const AMatrix<float>& m, const ABitMatrix* w = nullptr) {
  double p = 0;
  for (unsigned r = 0; r < m.rows(); ++r)
    for (unsigned c = 0; c < m.columns(); ++c)
      if (!w || (*w)(r, c)) p = std::max(p, (double)std::fabs(m(r, c)));
  return p;
}

// Two well-separated sources of flux 2.0 and 0.5 on a 64 x 64 map. Member order matters: residual
// is computed from beam and pts, so both must be declared before it. The record from rec() points
// into this object, which must therefore outlive the engine's use of it.
struct Sky {
  static const int n = 64, cy = 32, cx = 32;
  AMatrix<float> beam = makeBeam(n, n, cy, cx);
  std::vector<Point> pts{{20, 18, 2.0}, {44, 46, 0.5}};
  AMatrix<float> residual = dirtyMap(n, n, beam, cy, cx, pts);
  AMatrix<float> comp{n, n};
  Sky() { comp.Zero(); }
  ACleanEngineRec rec(ABitMatrix* window = nullptr) {
    ACleanEngineRec r;
    r.residual = &residual;
    r.dirtyBeam = &beam;
    r.components = &comp;
    r.gain = 0.1;
    r.threshold = 1e-3;
    r.window = window;
    r.maxIterations = 100000;
    return r;
  }
};

template <class E>
void cleanTwoPoints() {
  Sky s;
  ACleanEngineRec rec = s.rec();
  E e;
  e.SetParameters(rec);
  // The tolerance leaves room for the weak sidelobe that the second source adds at the first one's
  // position.
  EXPECT_NEAR(e.Start(), 2.0, 1e-3);
  EXPECT_EQ(e.peakRow, 20);
  EXPECT_EQ(e.peakCol, 18);
  EXPECT_EQ(e.Run(nullptr), 1);
  EXPECT_NEAR(fluxNear(s.comp, 20, 18, 3), 2.0, 0.02);
  EXPECT_NEAR(fluxNear(s.comp, 44, 46, 3), 0.5, 0.005);
  EXPECT_LE(largestIn(s.residual), 1e-3);
  EXPECT_LE(std::fabs(e.peak), 1e-3);
  // With gain 0.1 a peak shrinks by a factor of 0.9 per step, so bringing 2.0 below 1e-3 takes
  // about 73 steps for the first source alone.
  EXPECT_GT(e.iteration, 50);
  // Radius 32 around (32, 32) covers the whole 64 x 64 map after clipping, so this compares the
  // engine's running total with the sum of all components.
  EXPECT_NEAR(e.totalFlux, fluxNear(s.comp, 32, 32, 32), 1e-4);
  EXPECT_TRUE(e.flags & AClean::kOwnWindow);  // no window given: the engine made one
}

// Which loop an engine takes: derived classes keep the vectorised one unless they replace the
// per-pixel hook, also further down the line.
TEST(Clean, DerivedEnginesKeepTheFastLoopUnlessTheyReplaceTheHook) {
  // The using-declaration makes the check callable from the test as a public member of the struct.
  struct Plain : AClean {
    using AClean::KeepsBaseSkipHook;
  };
  struct Dialog : AQelClean {
    using AClean::KeepsBaseSkipHook;
    // This overrides a different virtual function, so it must not cost the engine its fast loop.
    void OnIteration() override {}
  };
  // Overrides nothing itself; the replaced hook is inherited from PixelwiseClean and still has to
  // be noticed.
  struct Own : PixelwiseClean {
    using AClean::KeepsBaseSkipHook;
  };
  Plain plain;
  Dialog dialog;
  Own own;
  EXPECT_TRUE(plain.KeepsBaseSkipHook());
  EXPECT_TRUE(dialog.KeepsBaseSkipHook());
  EXPECT_FALSE(own.KeepsBaseSkipHook());
}

TEST(Clean, RecoversTwoPointSources) {
  cleanTwoPoints<AClean>();
  cleanTwoPoints<AQelClean>();
  cleanTwoPoints<PixelwiseClean>();
}

TEST(Clean, WindowExcludingTheSecondPointFindsOnlyTheFirst) {
  Sky s;
  ABitMatrix w(Sky::n, Sky::n);
  w = 0;
  // Rows 12 to 27 and columns 10 to 25 enclose the first source at (20, 18) with some margin,
  // while (44, 46) lies well outside.
  for (int r = 12; r < 28; ++r)
    for (int c = 10; c < 26; ++c) w(r, c, 1);
  ACleanEngineRec rec = s.rec(&w);
  AClean e;
  e.SetParameters(rec);
  e.Start();
  EXPECT_EQ(e.Run(nullptr), 1);
  EXPECT_NEAR(fluxNear(s.comp, 20, 18, 3), 2.0, 0.02);
  // Exactly zero, not nearly: no component may be placed outside the window, so these pixels keep
  // the value from comp.Zero().
  EXPECT_EQ(fluxNear(s.comp, 44, 46, 6), 0.0);
  for (int r = 0; r < Sky::n; ++r)
    for (int c = 0; c < Sky::n; ++c)
      if (!w(r, c)) {
        ASSERT_EQ(s.comp(r, c), 0) << r << " " << c;
      }
  EXPECT_LE(largestIn(s.residual, &w), 1e-3);
  EXPECT_NEAR(s.residual(44, 46), 0.5, 0.01);  // the second point stays in the residual
  EXPECT_FALSE(e.flags & AClean::kOwnWindow);
}

// Raises the stop flag from its own refresh after a given number of iterations.
class StopAfter : public AQelClean {
public:
  // The pointer must be the same one that is handed to Run, and the int behind it has to outlive
  // the run.
  StopAfter(int* f, int n) : flag(f), after(n) {}
  void OnIteration() override {
    // The iteration in progress is already counted here, so raising the flag at 7 ends the run
    // with exactly 7 iterations.
    if (iteration == after) RaiseStop(flag);
  }
  int* flag;
  int after;
};

// Counts iterations for a watcher on another thread.
class Counted : public AQelClean {
public:
  // Publishes the plain counter through an atomic, so the watcher thread has no need to read
  // iteration while the engine is writing it.
  void OnIteration() override { done.store(iteration); }
  std::atomic<int> done{0};
};

// A noisy map with a one-pixel beam: CLEAN would run for millions of iterations.
void noisySky(AMatrix<float>& map, AMatrix<float>& beam) {
  std::mt19937 g(5);
  std::normal_distribution<float> d(0, 1);
  map.reSize(64, 64);
  for (unsigned i = 0; i < map.size(); ++i) map.lpMatrix()[i] = d(g);
  beam.reSize(64, 64);
  beam.Zero();
  beam(32, 32) = 1;
}

TEST(Clean, StopFlagEndsTheRun) {
  AMatrix<float> map, beam, comp(64, 64);
  noisySky(map, beam);
  comp.Zero();
  ACleanEngineRec rec;
  rec.residual = &map;
  rec.dirtyBeam = &beam;
  rec.components = &comp;
  // A zero threshold and a huge iteration limit leave the stop flag as the only practical way for
  // these runs to end.
  rec.threshold = 0;
  rec.maxIterations = 2000000000;

  {  // raised by the engine's refresh after 7 iterations
    int stop = 0;
    StopAfter e(&stop, 7);
    e.SetParameters(rec);
    e.Start();
    EXPECT_EQ(e.Run(&stop), 0);
    EXPECT_EQ(e.iteration, 7);
  }
  {  // raised before the start: one iteration all the same
    // Run looks at the flag after an iteration rather than before the first one, which is why the
    // count is 1 and not 0.
    int stop = 1;
    AQelClean e;
    e.SetParameters(rec);
    e.Start();
    EXPECT_EQ(e.Run(&stop), 0);
    EXPECT_EQ(e.iteration, 1);
  }
  {  // raised from another thread while the run goes on
    int stop = 0;
    Counted e;
    e.SetParameters(rec);
    e.Start();
    // The lambda captures e and stop by reference, so the thread must be joined before the block
    // ends. It returns once 50 iterations have been published.
    std::thread watcher([&] {
      while (e.done.load() < 50) std::this_thread::yield();
      RaiseStop(&stop);
    });
    int result = e.Run(&stop);
    watcher.join();
    EXPECT_EQ(result, 0);
    EXPECT_GE(e.iteration, 50);
    // The upper bound shows that the flag cut the run short; the exact count depends on thread
    // scheduling.
    EXPECT_LT(e.iteration, 1000000);
  }
}

// Map and beam sizes are separate so that the beam can be larger or smaller than the map.
struct Case {
  const char* name;
  int rows, cols, beamRows, beamCols;
  int32_t flags;
  bool window;
};

class FastEqualsPixelwise : public ::testing::TestWithParam<Case> {};

// Random maps and beams: the vectorised loop and the per-pixel loop clean alike, bit for bit.
TEST_P(FastEqualsPixelwise, SameResidualComponentsAndPeaks) {
  const Case k = GetParam();
  // The seed depends only on shape and flags, so a failing case can be repeated with the same
  // data.
  std::mt19937 g(k.rows * 7 + k.cols + k.flags);
  std::uniform_real_distribution<float> d(-1, 1);
  AMatrix<float> map(k.rows, k.cols), beam(k.beamRows, k.beamCols);
  for (unsigned i = 0; i < map.size(); ++i) map.lpMatrix()[i] = d(g);
  // Scaling by 0.3 keeps the other beam values well under the 1 set next, which makes the beam's
  // peak unique. That peak is placed off centre, so neither loop can get by with assuming the
  // middle.
  for (unsigned i = 0; i < beam.size(); ++i) beam.lpMatrix()[i] = 0.3f * d(g);
  beam(k.beamRows / 3, k.beamCols / 2) = 1;
  map(k.rows - 1, k.cols - 2) = 3;  // first peak at the edge: the beam wraps
  ABitMatrix w(k.rows, k.cols);
  w = 0;
  // Without a window request each bit is set; otherwise a draw from -1 to 1 must exceed -0.6,
  // which keeps about 80% of the pixels.
  for (int r = 0; r < k.rows; ++r)
    for (int c = 0; c < k.cols; ++c)
      if (!k.window || d(g) > -0.6f) w(r, c, 1);
  // Each engine gets its own residual, components and window, as they work in place; only the beam
  // is shared.
  AMatrix<float> m1 = map, m2 = map, c1(k.rows, k.cols), c2(k.rows, k.cols);
  c1.Zero();
  c2.Zero();
  ABitMatrix w1 = w, w2 = w;
  AClean fast;
  PixelwiseClean plain;
  ACleanEngineRec r;
  r.dirtyBeam = &beam;
  r.gain = 0.3;
  r.threshold = 0;
  r.maxIterations = 60;
  r.flags = k.flags;
  r.residual = &m1;
  r.components = &c1;
  r.window = &w1;
  fast.SetParameters(r);
  r.residual = &m2;
  r.components = &c2;
  r.window = &w2;
  plain.SetParameters(r);
  ASSERT_EQ(fast.Start(), plain.Start());
  // Both engines advance in step, so a failure message names the first iteration at which they
  // part. Comparisons are exact because one rounding difference could change a later choice of
  // peak.
  for (int i = 0; i < 60; ++i) {
    int a = fast.Iterate(), b = plain.Iterate();
    ASSERT_EQ(a, b) << i;
    if (!a) break;
    ASSERT_EQ(fast.peak, plain.peak) << i;
    ASSERT_EQ(fast.peakRow, plain.peakRow) << i;
    ASSERT_EQ(fast.peakCol, plain.peakCol) << i;
  }
  for (unsigned i = 0; i < m1.size(); ++i) {
    ASSERT_EQ(m1.lpMatrix()[i], m2.lpMatrix()[i]) << i;
    ASSERT_EQ(c1.lpMatrix()[i], c2.lpMatrix()[i]) << i;
  }
}

// Odd widths such as 45 and 29 leave a remainder for any even vector width. The name function
// supplies the test suffixes, so names must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, FastEqualsPixelwise,
                         ::testing::Values(Case{"square", 32, 32, 32, 32, 0, false},
                                           Case{"odd_sizes_window", 37, 45, 37, 45, 0, true},
                                           Case{"larger_beam", 24, 40, 31, 53, 0, true},
                                           Case{"positive_only", 33, 29, 33, 29, AClean::kPositiveOnly, true},
                                           Case{"smaller_beam", 40, 48, 9, 11, 0, true},
                                           Case{"narrow", 3, 100, 3, 100, 0, true},
                                           Case{"banded_on_all_cores", 513, 520, 513, 520, AClean::kPositiveOnly, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// A small engine set-up over caller-owned matrices.
struct Small {
  AMatrix<float> map, beam, comp;
  Small(int rows, int cols) : map(rows, cols), beam(rows, cols), comp(rows, cols) {
    map.Zero();
    beam.Zero();
    comp.Zero();
    // The beam is a single 1, so an iteration alters just the peak pixel, and with gain 0.5 it
    // halves that pixel.
    beam(rows / 2, cols / 2) = 1;
  }
  ACleanEngineRec rec(int32_t flags = 0, double threshold = 0, int maxIt = 100) {
    ACleanEngineRec r;
    r.residual = &map;
    r.dirtyBeam = &beam;
    r.components = &comp;
    r.gain = 0.5;
    r.threshold = threshold;
    r.maxIterations = maxIt;
    r.flags = flags;
    return r;
  }
};

TEST(Clean, RelativeThresholdUsesTheMagnitudeOfTheFirstPeak) {
  Small s(8, 8);
  s.map(3, 3) = -2;
  ACleanEngineRec r = s.rec(AClean::kRelativeThreshold, 0.1);
  AClean e;
  e.SetParameters(r);
  EXPECT_EQ(e.Start(), -2);
  // After Start the field holds the absolute limit: 0.1 * |-2| = 0.2. Using the signed peak would
  // give -0.2, which no magnitude could reach.
  EXPECT_DOUBLE_EQ(e.threshold, 0.2);
  EXPECT_EQ(e.Run(nullptr), 1);
  EXPECT_LE(std::fabs(e.peak), 0.2);
  EXPECT_EQ(e.iteration, 4);  // -2, -1, -0.5, -0.25 removed; ended by the threshold
}

TEST(Clean, SignOptions) {
  {  // positive components only: a stronger negative pixel is never chosen
    Small s(8, 8);
    s.map(1, 1) = -3;
    s.map(5, 6) = 1;
    ACleanEngineRec r = s.rec(AClean::kPositiveOnly);
    AClean e;
    e.SetParameters(r);
    EXPECT_EQ(e.Start(), 1);
    EXPECT_EQ(e.peakRow, 5);
    EXPECT_EQ(e.peakCol, 6);
    EXPECT_EQ(e.Iterate(), 1);
    EXPECT_FLOAT_EQ(s.comp(5, 6), 0.5f);
    EXPECT_EQ(s.map(1, 1), -3);
  }
  {  // stop at the first negative peak
    Small s(8, 8);
    s.map(2, 2) = -1;
    ACleanEngineRec r = s.rec(AClean::kStopAtNegative);
    AClean e;
    e.SetParameters(r);
    // Start still reports the negative peak; it is Iterate that refuses, before anything is
    // subtracted or counted.
    EXPECT_EQ(e.Start(), -1);
    EXPECT_EQ(e.Iterate(), 0);
    EXPECT_EQ(e.iteration, 0);
    EXPECT_EQ(s.comp(2, 2), 0);
  }
}

TEST(Clean, EmptyWindowAndZeroIterationLimitDoNothing) {
  {
    Small s(8, 8);
    s.map(4, 4) = 1;
    ABitMatrix w(8, 8);
    w = 0;
    ACleanEngineRec r = s.rec();
    r.window = &w;
    AClean e;
    e.SetParameters(r);
    // A return of 0 means no usable peak, although the map holds a 1 outside the empty window.
    EXPECT_EQ(e.Start(), 0);
    EXPECT_EQ(e.Iterate(), 0);
  }
  {
    Small s(8, 8);
    s.map(4, 4) = 1;
    // The last argument is the iteration limit. Start finds the peak regardless, and Iterate
    // checks the limit before touching the map.
    ACleanEngineRec r = s.rec(0, 0, 0);
    AClean e;
    e.SetParameters(r);
    EXPECT_EQ(e.Start(), 1);
    EXPECT_EQ(e.Iterate(), 0);
    EXPECT_EQ(s.comp(4, 4), 0);
  }
}

TEST(Clean, TiesGoToTheFirstPixelInRowOrder) {
  Small s(6, 6);
  s.beam(1, 4) = 1;  // equal to the beam's centre value, and earlier in row order
  // Three pixels share magnitude 1. Row 2 comes first, so (2, 5) wins even though its column is
  // the largest; the sign plays no part.
  s.map(2, 5) = 1;
  s.map(4, 1) = -1;
  s.map(4, 2) = 1;
  ACleanEngineRec r = s.rec();
  AClean e;
  e.SetParameters(r);
  EXPECT_EQ(e.Start(), 1);
  EXPECT_EQ(e.beamPeakRow, 1);
  EXPECT_EQ(e.beamPeakCol, 4);
  EXPECT_EQ(e.peakRow, 2);
  EXPECT_EQ(e.peakCol, 5);
}

TEST(Clean, BeamWrapsAroundAtTheEdgeWhileTheRestoredSpreadIsClipped) {
  Small s(8, 8);
  s.beam(7, 4) = 0.5f;  // three rows below the beam's peak at (4, 4)
  s.map(6, 4) = 1;
  AMatrix<float> kernel(3, 3);
  for (unsigned i = 0; i < 9; ++i) kernel.lpMatrix()[i] = 1;
  ACleanEngineRec r = s.rec(AClean::kKeepRestored);
  // Gain 1 removes the whole peak in one step, so the wrapped beam value becomes the next peak.
  r.gain = 1;
  r.restoringKernel = &kernel;
  AClean e;
  e.SetParameters(r);
  e.Start();
  ASSERT_TRUE(e.flags & AClean::kKeepRestored);
  ASSERT_EQ(e.Iterate(), 1);
  // Map row 6 + 3 = 9 wraps to row 1.
  EXPECT_FLOAT_EQ(s.map(1, 4), -0.5f);
  EXPECT_EQ(s.map(6, 4), 0);
  EXPECT_EQ(e.peakRow, 1);
  EXPECT_FLOAT_EQ((float)e.peak, -0.5f);
  ASSERT_NE(e.restored, nullptr);
  // The 3 x 3 kernel centred on (6, 4) covers rows 5 to 7 and columns 3 to 5; two opposite corners
  // are checked. Row 1 stays 0 because the restored map receives the kernel, not the beam.
  EXPECT_FLOAT_EQ((*e.restored)(7, 5), 1);
  EXPECT_FLOAT_EQ((*e.restored)(5, 3), 1);
  EXPECT_EQ((*e.restored)(1, 4), 0);
  // At the corner the spread is cut, not wrapped.
  Small t(8, 8);
  t.map(0, 0) = 1;
  ACleanEngineRec q = t.rec(AClean::kKeepRestored);
  q.restoringKernel = &kernel;
  AClean f;
  f.SetParameters(q);
  f.Start();
  ASSERT_EQ(f.Iterate(), 1);
  double sum = 0;
  for (unsigned i = 0; i < 64; ++i) sum += f.restored->lpMatrix()[i];
  // Around (0, 0) only 4 of the kernel's 9 pixels lie inside the map, each receiving 1 * 0.5.
  // Wrapping would give 4.5 and a non-zero value at (7, 7).
  EXPECT_DOUBLE_EQ(sum, 4 * 0.5);
  EXPECT_EQ((*f.restored)(7, 7), 0);
}

TEST(Clean, KeepRestoredNeedsAKernel) {
  Small s(4, 4);
  s.map(1, 1) = 1;
  ACleanEngineRec r = s.rec(AClean::kKeepRestored);
  AClean e;
  e.SetParameters(r);
  e.Start();
  // Without a kernel the engine drops the flag and allocates no restored map, but cleaning itself
  // goes on.
  EXPECT_FALSE(e.flags & AClean::kKeepRestored);
  EXPECT_EQ(e.restored, nullptr);
  EXPECT_EQ(e.Iterate(), 1);
}

TEST(Clean, InputsThatDoNotFitAreLeftAlone) {
  Small s(8, 8);
  s.map(4, 4) = 1;
  AMatrix<float> wrongComp(4, 8);
  wrongComp.Zero();
  ABitMatrix wrongWindow(8, 4);
  wrongWindow = 1;
  AMatrix<float> noBeam;
  // Each pass spoils one input: a component map of the wrong size, a window of the wrong size,
  // then an empty beam. The engine is new each time, and the unchanged map serves the next pass.
  for (int which = 0; which < 3; ++which) {
    ACleanEngineRec r = s.rec();
    if (which == 0) r.components = &wrongComp;
    if (which == 1) r.window = &wrongWindow;
    if (which == 2) r.dirtyBeam = &noBeam;
    AClean e;
    e.SetParameters(r);
    EXPECT_EQ(e.Start(), 0) << which;
    EXPECT_EQ(e.Iterate(), 0) << which;
    EXPECT_EQ(s.map(4, 4), 1) << which;
  }
  AClean never;
  EXPECT_EQ(never.Iterate(), 0);  // not started
}

TEST(Clean, ParametersChangedBetweenIterationsAreUsed) {
  Small s(8, 8);
  s.map(4, 4) = 1;
  ACleanEngineRec r = s.rec(0, 0, 1000);
  AClean e;
  e.SetParameters(r);
  e.Start();
  ASSERT_EQ(e.Iterate(), 1);
  EXPECT_FLOAT_EQ(s.comp(4, 4), 0.5f);
  // The first step took 0.5 and left 0.5; with gain 1 the second takes all of the rest, so the
  // component reaches 1.0.
  e.gain = 1;
  ASSERT_EQ(e.Iterate(), 1);
  EXPECT_FLOAT_EQ(s.comp(4, 4), 1.0f);
  EXPECT_EQ(e.Iterate(), 0);  // the peak is 0 now
  EXPECT_DOUBLE_EQ(e.totalFlux, 1.0);
}

TEST(CleanRow, WideLoopEqualsScalarLoopOnAnyStretch) {
  std::mt19937 g(17);
  std::uniform_real_distribution<float> d(-2, 2);
  const int n = 67;
  // Twice the row length, so an offset and a column that are both below 67 add up to at most 132,
  // still inside the 134 values.
  std::vector<float> beam(2 * n);
  for (float& b : beam) b = d(g);
  beam[5] = std::nanf("");  // NaN never becomes a candidate
  unsigned char window[(n + 7) / 8 + 1];
  // The variations repeat every 3, 2 and 5 trials, so the first 30 already combine each window
  // kind, sign option and beam choice.
  for (int trial = 0; trial < 40; ++trial) {
    for (unsigned char& w : window) w = (unsigned char)(trial % 3 == 0 ? 0xFF : g());
    std::vector<float> a(n), b;
    for (float& x : a) x = d(g);
    b = a;
    // c1 may equal c0, an empty stretch, or n, the end of the row; it is an exclusive bound, since
    // a has no element n.
    int c0 = (int)(g() % n), c1 = c0 + (int)(g() % (n - c0 + 1)), off = (int)(g() % n);
    int pos = trial % 2;
    const float* bp = trial % 5 == 4 ? nullptr : beam.data();
    float fa = cleanrow::SegmentScalar(a.data(), bp, off, c0, c1, 0.37, window, pos, 0.25f);
    float fb = cleanrow::Segment()(b.data(), bp, off, c0, c1, 0.37, window, pos, 0.25f);
    EXPECT_EQ(fa, fb) << trial;
    // Runs over the full row, so a write outside c0 to c1 by just one of the loops shows up too.
    // NaN differs from itself and needs its own branch.
    for (int i = 0; i < n; ++i) {
      if (std::isnan(a[i])) {
        EXPECT_TRUE(std::isnan(b[i])) << trial << " " << i;
      } else {
        ASSERT_EQ(a[i], b[i]) << trial << " " << i;
      }
    }
  }
}

}  // namespace

}  // namespace clean_test

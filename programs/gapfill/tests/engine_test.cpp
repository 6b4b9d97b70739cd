/*
 * Checks the engine against sums worked out the slow way, then through whole runs on short made-up
 * series. The low-level transforms work in place on arrays the tests own. For a whole run, a
 * Series holds the samples, the test sets start and end before calling Run, and the result is read
 * afterwards from the engine's estimate and counters. Seeds are fixed, so a failing case can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

#include "engine/AMLDarn4.h"
#include "gapfill_test_util.h"

namespace engine_test {

namespace programs::gapfill::tests::engine_test {

using namespace gapfilltest;
using C = std::complex<double>;

std::vector<C> randomSeries(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> g;
  std::vector<C> v((size_t)n);
  for (C& z : v) z = C(g(rng), g(rng));
  return v;
}

// The plain sums the transforms stand for.
TEST(DarnEngine, ConvolveIsTheCircularConvolutionOrCorrelation) {
  const int n = 16;
  AIDRN e;
  const std::vector<C> d = randomSeries(n, 3);
  std::vector<double> kernel((size_t)n), P((size_t)n);
  // Five entries are non-zero: 1.0, 1.1 and 1.2 at k = 0 to 2, then 2.4 and 2.5 at k = 14 and 15.
  // The kernel is not symmetric, so keeping the real part below averages mirrored entries: lag 1
  // becomes (1.1 + 2.5) / 2 = 1.8.
  for (int k = 0; k < n; ++k) kernel[(size_t)k] = k < 3 || k > n - 3 ? 1.0 + 0.1 * k : 0.0;
  // P = transform of the kernel (real because the test compares with the kernel's circular sum directly).
  for (int q = 0; q < n; ++q) {
    C s;
    for (int p = 0; p < n; ++p) s += kernel[(size_t)p] * std::polar(1.0, -2 * std::numbers::pi * p * q / n);
    P[(size_t)q] = s.real();
  }
  // Convolve overwrites its second argument, so each call gets its own copy of d. The expected
  // values below are computed from P after both calls, so they also rely on P being left
  // unchanged.
  std::vector<C> conv = d;
  e.Convolve(P.data(), conv.data(), n, 1);
  std::vector<C> corr = d;
  e.Convolve(P.data(), corr.data(), n, 0);
  for (int k = 0; k < n; ++k) {
    // G(P F(d))[k] = n sum_q P[q]/n ... : with real P the result is n times d convolved with the even part.
    C want;
    for (int q = 0; q < n; ++q) {
      C fd;
      for (int p = 0; p < n; ++p) fd += d[(size_t)p] * std::polar(1.0, -2 * std::numbers::pi * p * q / n);
      want += P[(size_t)q] * fd * std::polar(1.0, 2 * std::numbers::pi * q * k / n);
    }
    EXPECT_NEAR(std::abs(conv[(size_t)k] - want), 0, 1e-9) << k;
    // With last argument 0 the expected value holds no P at all: it is n times the circular
    // autocorrelation of d. At k = 0 that is 16 times the sum of the squared magnitudes.
    C lag;
    for (int p = 0; p < n; ++p) lag += d[(size_t)((p + k) % n)] * std::conj(d[(size_t)p]);
    EXPECT_NEAR(std::abs(corr[(size_t)k] - double(n) * lag), 0, 1e-9) << k;
  }
}

TEST(DarnEngine, BoxSmoothingAveragesTheWindowAndBridgesCellsBelowTheThreshold) {
  const int N = 12, n = 32;
  AIDRN e;
  std::vector<C> box((size_t)N);
  // Lags 0 and 1 are given, while the expected mean runs from j - 1 to j + 1, so the spectrum has
  // to stand for lag -1 as well.
  for (int i = 0; i <= 1; ++i) box[(size_t)i] = 1.0;  // half-width 1
  std::vector<double> P((size_t)n);
  e.SpectrumFromLags(box.data(), P.data(), n, N, 1);
  std::vector<double> w((size_t)N, 1.0);
  w[5] = w[6] = w[7] = 0;  // cell 6 sees no weight, 5 and 7 one
  std::vector<C> X((size_t)N);
  // The data go in already multiplied by their weights, so the empty cells add nothing to the sum
  // and the division by the summed weights gives a true mean.
  for (int j = 0; j < N; ++j) X[(size_t)j] = w[(size_t)j] * C(j, -2.0 * j);
  std::vector<C> V = X;
  int mode = 1;
  ASSERT_EQ(e.NormalizedSmooth(P.data(), w.data(), V.data(), n, N, &mode, 1.5), 1);
  // The window is cut at both ends: cell 0 averages cells 0 and 1. Its two weights still pass the
  // threshold of 1.5, so the ends are not bridged.
  auto mean = [&](int j) {
    C s;
    double c = 0;
    for (int i = j - 1; i <= j + 1; ++i)
      if (i >= 0 && i < N) {
        s += X[(size_t)i];
        c += w[(size_t)i];
      }
    return s / c;
  };
  // The line checked after this is anchored on the engine's own cells 4 and 8. With window means
  // of 3.5 and 8.5 there in the real part, cell 5 must be 3.5 + 5 / 4 = 4.75.
  for (int j : {0, 1, 2, 3, 9, 10, 11}) EXPECT_NEAR(std::abs(V[(size_t)j] - mean(j)), 0, 1e-12) << j;
  // Cells 5 to 7 hold fewer than 1.5 weights: a straight line from cell 4 to cell 8.
  for (int j = 5; j <= 7; ++j)
    EXPECT_NEAR(std::abs(V[(size_t)j] - (V[4] + (V[8] - V[4]) * ((j - 4) / 4.0))), 0, 1e-12) << j;
  // With no weight anywhere no cell reaches the threshold, so there is nothing to draw a line from
  // and the call returns 0.
  std::vector<double> none((size_t)N, 0.0);
  EXPECT_EQ(e.NormalizedSmooth(P.data(), none.data(), V.data(), n, N, &mode, 1.5), 0);
}

TEST(DarnEngine, TransformLengthAndTheDominantFrequencySearch) {
  struct Case {
    int N, M;
    bool searched;
  };
  // M is the smallest power of two not below N: 512 stays, 513 becomes 1024. The search range is
  // 16 to M / 16, so M = 256 leaves the single value 16 and M = 128 leaves none; kStar is then M /
  // 16 + 1 = 9.
  for (const Case& c : {Case{700, 1024, true}, Case{512, 512, true}, Case{513, 1024, true}, Case{100, 128, false},
                        Case{255, 256, true}, Case{250, 256, true}, Case{129, 256, true}, Case{128, 128, false}}) {
    Series s;
    // Every second cell is left empty, so the engine has something to fill at each length.
    for (int j = 0; j < c.N; j += 2) s.add(j, std::complex<float>((float)std::sin(0.3 * j), 0.1f * (j % 5)));
    s.engine.start = 0;
    s.engine.end = c.N - 1;
    ASSERT_EQ(s.engine.Run(c.N, 5, 1, 1e-5), 1) << c.N;
    EXPECT_EQ(s.engine.M, c.M) << c.N;
    EXPECT_EQ(DarnLength(c.N), c.M);
    if (c.searched) {
      EXPECT_GE(s.engine.kStar, 16) << c.N;
      EXPECT_LE(s.engine.kStar, c.M / 16) << c.N;
    } else {
      EXPECT_EQ(s.engine.kStar, c.M / 16 + 1) << c.N;
    }
  }
}

// Fills the same series with two settings; true when the estimates are equal bit for bit.
bool sameFill(double aminA, double aminB, int qA = 1, int qB = 1) {
  std::vector<char> empty = gapMask(300, 5);
  // Both series get identical samples, so a difference in the result can come only from Amin or q.
  Series a, b;
  const std::vector<C> z = noisy(Sinusoid{}, 300, 10, 9);
  for (int j = 0; j < 300; ++j)
    if (!empty[(size_t)j]) {
      a.add(10.0 * j, std::complex<float>(z[(size_t)j]));
      b.add(10.0 * j, std::complex<float>(z[(size_t)j]));
    }
  for (Series* s : {&a, &b}) {
    s->engine.start = 0;
    s->engine.end = 2990;
  }
  a.engine.Amin = aminA;
  b.engine.Amin = aminB;
  a.engine.Run(300, 20, qA, 1e-5);
  b.engine.Run(300, 20, qB, 1e-5);
  // The comparison is exact because equal settings must follow the same arithmetic; a tolerance
  // could hide a small effect of q.
  for (int j = 0; j < 300; ++j)
    if (a.engine.estimate(j) != b.engine.estimate(j)) return false;
  return true;
}

// 2.9 must act as 2, where rounding would give 3. The unequal pair 3.0 and 2.0 proves that Amin
// matters for this series, without which the first check would say little.
TEST(DarnEngine, AminIsTruncatedAndQHasNoEffect) {
  EXPECT_TRUE(sameFill(2.9, 2.0));
  EXPECT_FALSE(sameFill(3.0, 2.0));
  EXPECT_TRUE(sameFill(2.0, 2.0, 1, 777));
}

TEST(DarnEngine, OccupiedCellsKeepTheirMeansAndSeveralSamplesAreAveraged) {
  Series s;
  const int N = 64;
  for (int j = 0; j < N; ++j) {
    s.add(5.0 * j, std::complex<float>((float)(j % 7), (float)-j));
    // The second sample lies 1 s into a 5 s spacing and falls in the same cell. The pair j % 7 and
    // j % 7 + 2 averages to j % 7 + 1, and -j with -j - 4 to -j - 2; these small whole numbers are
    // exact in float.
    if (j % 3 == 0) s.add(5.0 * j + 1.0, std::complex<float>((float)(j % 7) + 2, (float)-j - 4));
  }
  s.engine.start = 0;
  s.engine.end = 5.0 * (N - 1);
  ASSERT_EQ(s.engine.Run(N, 30, 1, 1e-5), 1);
  // The multiples of 3 from 0 to 63 number 22. The last extra sample, at 316 s, is past end = 315
  // and still counts.
  EXPECT_EQ(s.engine.NN, N + 22);
  EXPECT_EQ(s.engine.N1, N);
  for (int j = 0; j < N; ++j) {
    const C want = j % 3 == 0 ? C(j % 7 + 1, -j - 2) : C(j % 7, -j);
    EXPECT_EQ(s.engine.estimate(j), want) << j;
  }
}

TEST(DarnEngine, ASeriesWithoutSamplesInRangeWarnsAndStaysZero) {
  Series s;
  s.add(-50, {1, 1});
  s.add(5000, {1, 1});
  s.engine.start = 0;
  s.engine.end = 990;
  std::ostringstream log;
  s.engine.log = &log;
  ASSERT_EQ(s.engine.Run(100, 10, 1, 1e-5), 1);
  EXPECT_EQ(log.str(), "\nWARNING NN = 0\n\n");
  ASSERT_EQ(s.engine.estimate.count(), 100);
  for (int j = 0; j < 100; ++j) EXPECT_EQ(s.engine.estimate(j), C());
  Series one;
  one.add(0, {1, 1});
  one.engine.start = 0;
  one.engine.end = 0;
  // A grid of one cell is refused with 0 although its sample lies in range, unlike the empty range
  // above, which returns 1.
  EXPECT_EQ(one.engine.Run(1, 10, 1, 1e-5), 0);
}

// The sinusoid with a fifth of its cells removed in runs of 1 to 8: the gaps within 0.2 of the amplitude (rms).
TEST(DarnEngine, RefillsASinusoidInItsGaps) {
  const int N = 360;
  const double dt = 10;
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<char> empty = gapMask(N, seed);
    const Sinusoid sin;
    // The noise seed differs from the mask seed, so the two do not draw from the same number
    // sequence. At 10 s per cell a period has 40 cells, and the longest gap of 8 is a fifth of a
    // turn.
    const std::vector<C> z = noisy(sin, N, dt, 100 + seed);
    Series s;
    for (int j = 0; j < N; ++j)
      if (!empty[(size_t)j]) s.add(dt * j, std::complex<float>(z[(size_t)j]));
    s.engine.start = 0;
    s.engine.end = dt * (N - 1);
    std::ostringstream log;
    s.engine.log = &log;
    ASSERT_EQ(s.engine.Run(N, 100, 1, 1e-5), 1);
    double err = 0;
    int gaps = 0;
    for (int j = 0; j < N; ++j) {
      const C x = s.engine.estimate(j);
      if (empty[(size_t)j]) {
        // The gap error is taken against the clean curve, as the noisy value there was never given
        // to the engine. The mask removes 360 / 5 = 72 cells, so the division by gaps is sound.
        err += std::norm(x - sin.clean(dt * j));
        ++gaps;
      } else {
        EXPECT_EQ(x, C(std::complex<float>(z[(size_t)j]))) << j;
      }
    }
    const double rms = std::sqrt(err / gaps);
    RecordProperty("gap_rms_seed" + std::to_string(seed), std::to_string(rms));
    std::printf("seed %u: %d gap cells, rms error %.4f of the amplitude\n", seed, gaps, rms);
    EXPECT_LT(rms, 0.2) << seed;
    EXPECT_NE(log.str().find("N0 = "), std::string::npos);
  }
}

}  // namespace programs::gapfill::tests::engine_test

}  // namespace engine_test

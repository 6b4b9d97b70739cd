/*
 * Checks the random number source, the sample statistics, the binning code and the line
 * intersection against values worked out by hand or by a second computation. The generator is
 * compared with its recurrence written out here, first as raw integers, then as normal deviates,
 * then by the moments of a long run. The normality test is fed samples of known shape, always
 * after the mean and variance it takes as input have been computed from the same sample. Seeds are
 * fixed, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numerics/AMeanIntervals.h"
#include "numerics/ANormalRand.h"
#include "numerics/APolyEval.h"
#include "numerics/AStatistics.h"

namespace numerics_statistics_test {

namespace {

// The generator written out from its recurrence.
struct Lcg {
  uint32_t s;
  // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on. The result is bits 16
  // to 30 of the new state, 0 to 32767: seed 1 gives state 2745024 and returns 41.
  int next() {
    s = s * 214013u + 2531011u;
    return (int)((s >> 16) & 0x7FFF);
  }
};

TEST(NormalRand, UniformSourceSequence) {
  ANormalRand r(1);
  EXPECT_EQ(r.Rand15(), 41);  // state 2745024
  EXPECT_EQ(2745024u >> 16 & 0x7FFF, 41u);
  // The reference starts from the state after one draw, because r has already made one.
  Lcg ref{2745024u};
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.Rand15(), ref.next()) << i;
  ANormalRand z(0);
  EXPECT_EQ(z.Rand15(), (int)((2531011u >> 16) & 0x7FFF));
}

// The first pair is the polar transform of the first accepted pair of the uniform source.
TEST(NormalRand, PairsFromThePolarMethod) {
  Lcg ref{12345u};
  double v1, v2, s;
  // Points outside the unit circle are drawn again, and so is the origin, where the logarithm
  // below has no value. Order matters: v1 takes the first uniform and belongs to the deviate
  // returned first.
  do {
    v1 = 2 * (ref.next() / 32767.0) - 1;
    v2 = 2 * (ref.next() / 32767.0) - 1;
    s = v1 * v1 + v2 * v2;
  } while (!(s > 0 && s < 1));
  double f = std::sqrt(-2 * std::log(s) / s);
  ANormalRand r(12345u), q(12345u);
  EXPECT_NEAR(r.Next(0, 1), v1 * f, 1e-12);
  EXPECT_NEAR(r.Next(0, 1), v2 * f, 1e-12);
  // Mean and sigma scale the same deviates; the cached one consumes no uniforms.
  EXPECT_NEAR(q.Next(10, 2), 10 + 2 * v1 * f, 1e-12);
  EXPECT_NEAR(q.Next(-1, 0.5), -1 + 0.5 * v2 * f, 1e-12);
  EXPECT_EQ(q.Rand15(), ref.next());
}

TEST(NormalRand, MillionDrawsAreStandardNormal) {
  ANormalRand r(20240501u);
  const int n = 1000000;
  double s1 = 0, s2 = 0;
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    x[i] = r.Next(0, 1);
    s1 += x[i];
  }
  // The central moments need the final mean, hence a second pass over the stored values.
  double mean = s1 / n, m2 = 0, m4 = 0, tail = 0;
  for (double v : x) {
    double d = v - mean, d2 = d * d;
    m2 += d2;
    m4 += d2 * d2;
    if (std::fabs(v) > 1.959964) tail += 1;
  }
  s2 = m2 / n;
  double kurtosis = (m4 / n) / (s2 * s2);
  // At a million draws the standard error of the mean is 0.001, so 0.005 allows five of them. The
  // limits below are wider still in those terms.
  EXPECT_NEAR(mean, 0, 0.005);
  EXPECT_NEAR(s2, 1, 0.01);
  EXPECT_NEAR(kurtosis, 3, 0.05);
  EXPECT_NEAR(tail / n, 0.05, 0.002);  // two-sided 5% point of the normal law
}

TEST(Statistics, MeanAndVariance) {
  const double x[] = {1, 2, 3, 4};
  double m = -1, v = -1;
  meanAndVariance(x, 4, &m, &v);
  EXPECT_DOUBLE_EQ(m, 2.5);
  // The divisor is n: (2.25 + 0.25 + 0.25 + 2.25) / 4. Dividing by n - 1 would give 1.67.
  EXPECT_DOUBLE_EQ(v, 1.25);
  // An empty sample must overwrite both outputs with 0; they still hold 2.5 and 1.25 here.
  meanAndVariance(x, 0, &m, &v);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(v, 0);
}

std::vector<double> normalQuantiles(int n) {
  // Symmetric sample: inverse normal CDF by bisection on erfc.
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    // The half step keeps p away from 0 and 1, where the quantile is infinite. For n = 2000 it
    // runs from 0.00025 to 0.99975.
    double p = (i + 0.5) / n, lo = -10, hi = 10;
    // Two hundred halvings of an interval of length 20 go beyond double precision, so no stopping
    // test is needed.
    for (int k = 0; k < 200; ++k) {
      double mid = (lo + hi) / 2;
      (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
    }
    x[i] = (lo + hi) / 2;
  }
  return x;
}

TEST(Statistics, NormalityTest) {
  struct Case {
    const char* name;
    std::vector<double> x;
    int expected;
  };
  std::vector<double> skewed(200, 1.0);
  skewed[17] = 50;
  std::vector<double> uniform(2000);
  for (int i = 0; i < 2000; ++i) uniform[i] = i / 1999.0;
  std::vector<double> heavy = normalQuantiles(2000);
  // Cubing keeps the sample symmetric, so the tails and not the skewness must make it fail.
  for (double& v : heavy) v = v * v * v;
  const Case cases[] = {{"normal_quantiles", normalQuantiles(2000), 1},
                        {"outlier", skewed, 0},
                        {"uniform", uniform, 0},
                        {"heavy_tails", heavy, 0},
                        {"too_few", {1, 2, 3}, 0},
                        {"constant", std::vector<double>(50, 2.0), 0}};
  for (const Case& c : cases) {
    double m, v;
    meanAndVariance(c.x.data(), (int)c.x.size(), &m, &v);
    EXPECT_EQ(IsGaussDistribution(c.x.data(), (int)c.x.size(), &m, &v), c.expected) << c.name;
  }
}

// Normal samples from many seeds pass nearly always (two standard errors on each moment, about
// 91 % expected); uniform samples of the same size never do.
TEST(Statistics, NormalityTestAcceptsNormalSamplesOfAnySeed) {
  const int n = 20000, seeds = 40;
  int normalPassed = 0, uniformPassed = 0;
  std::vector<double> x(n);
  for (int seed = 1; seed <= seeds; ++seed) {
    std::mt19937_64 g(seed);
    // Declared inside the loop so that no deviate cached by the distribution carries over from one
    // seed to the next.
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform;
    for (double& v : x) v = normal(g);
    double m, var;
    meanAndVariance(x.data(), n, &m, &var);
    normalPassed += IsGaussDistribution(x.data(), n, &m, &var);
    for (double& v : x) v = uniform(g);
    meanAndVariance(x.data(), n, &m, &var);
    uniformPassed += IsGaussDistribution(x.data(), n, &m, &var);
  }
  // About 36 of 40 are expected at 91 %, so 33 leaves room for chance.
  EXPECT_GE(normalPassed, 33);
  EXPECT_EQ(uniformPassed, 0);
}

TEST(Statistics, Histogram) {
  const double x[] = {0.0, 0.1, 0.3, 0.55, 0.99, 1.0, 1.5, -0.2};
  const double range[2] = {0, 1};
  // The bins start at 9 to show that the call overwrites them and does not add to them.
  double bins[4] = {9, 9, 9, 9};
  // Bins are 0.25 wide, so 0.3 falls in bin 1 and 0.55 in bin 2. Values outside the range go to
  // the nearest end bin, and each result is a share of all eight values.
  histogram(x, 8, range, bins, 4);
  EXPECT_DOUBLE_EQ(bins[0], 3.0 / 8);  // 0, 0.1 and the value below the range
  EXPECT_DOUBLE_EQ(bins[1], 1.0 / 8);
  EXPECT_DOUBLE_EQ(bins[2], 1.0 / 8);
  EXPECT_DOUBLE_EQ(bins[3], 3.0 / 8);  // 0.99, 1.0 and 1.5
  const double flat[2] = {1, 1};
  histogram(x, 8, flat, bins, 4);
  for (double b : bins) EXPECT_EQ(b, 0);
  const double withNan[] = {0.5, NAN};
  histogram(withNan, 2, range, bins, 4);
  // The NaN enters no bin but still counts in the divisor, so 0.5 alone gives 1/2.
  EXPECT_DOUBLE_EQ(bins[2], 0.5);
  EXPECT_DOUBLE_EQ(bins[0] + bins[1] + bins[3], 0);
}

TEST(MeanIntervals, EmptyBinsAreDropped) {
  const double range[2] = {0, 2};
  // Three bins over 0 to 2 are centred on 0, 1 and 2, and a point goes to the nearest centre.
  // Nothing lands near 1.
  AMeanIntervals m(3, range);
  for (auto [x, y] : {std::pair{0.0, 1.0}, {0.1, 3.0}, {2.0, 5.0}, {1.8, 7.0}}) EXPECT_EQ(m.Add(&x, &y), 1);
  m.Finish();
  ASSERT_EQ(m.n, 2);
  // Finish changes what the arrays hold: counts now has the bin centres and sums the mean y, while
  // sums2 keeps the plain sum (5 + 7 = 12), squares the sum of squares (25 + 49 = 74) and counts2
  // the number of points.
  EXPECT_DOUBLE_EQ(m.counts[0], 0);
  EXPECT_DOUBLE_EQ(m.counts[1], 2);
  EXPECT_DOUBLE_EQ(m.sums[0], 2);
  EXPECT_DOUBLE_EQ(m.sums[1], 6);
  EXPECT_DOUBLE_EQ(m.sums2[1], 12);
  EXPECT_DOUBLE_EQ(m.squares[1], 74);
  EXPECT_DOUBLE_EQ(m.counts2[0], 2);
}

TEST(MeanIntervals, OutsideRangeSingleBinAndZeroRange) {
  const double range[2] = {0, 2};
  AMeanIntervals m(3, range);
  double y = 1;
  // Half a bin is 0.5, so the accepted span is -0.5 to 2.5 and the first two values lie just
  // outside it.
  for (double x : {-0.6, 2.6, (double)NAN}) EXPECT_EQ(m.Add(&x, &y), 0) << x;
  double x = 2.4;  // within half a bin of the top
  EXPECT_EQ(m.Add(&x, &y), 1);
  EXPECT_EQ(m.counts[2], 1);

  AMeanIntervals one(1, range);
  x = 0.5;
  y = 4;
  one.Add(&x, &y);
  one.Finish();
  ASSERT_EQ(one.n, 1);
  // A single bin has its centre in the middle of the range, at 1, not at the point added.
  EXPECT_DOUBLE_EQ(one.counts[0], 1);
  EXPECT_DOUBLE_EQ(one.sums[0], 4);

  const double flat[2] = {3, 3};
  AMeanIntervals z(4, flat);
  x = 3;
  EXPECT_EQ(z.Add(&x, &y), 1);
  z.Finish();
  ASSERT_EQ(z.n, 1);
  EXPECT_DOUBLE_EQ(z.counts[0], 3);

  AMeanIntervals none(0, range);
  EXPECT_EQ(none.Add(&x, &y), 0);
  none.Finish();
  EXPECT_EQ(none.n, 0);
}

TEST(Geometry, LinesIntersection) {
  struct Case {
    POINT a1, a2, b1, b2;
    int result;
    POINT at;
  };
  // In the row before the last, the x differences reach 4000000000, more than 32 bits hold. The
  // two lines are parallel, which shows only if those differences do not wrap.
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
      {{0, 0}, {2, 2}, {0, 1}, {2, 3}, 0, {0, 0}},       // parallel
      {{0, 0}, {2, 2}, {5, 5}, {7, 7}, 0, {0, 0}},       // the same line
      {{3, -10}, {3, 10}, {-4, 7}, {9, 7}, 1, {3, 7}},   // vertical and horizontal
      {{0, 0}, {10, 3}, {0, 1}, {10, 1}, 1, {3, 1}},     // 3.33 truncated
      {{0, 0}, {-10, 3}, {0, 1}, {-10, 1}, 1, {-3, 1}},  // toward zero
      {{2000000000, 0}, {-2000000000, 1}, {2000000000, 2}, {-2000000000, 3}, 0, {0, 0}},
      {{0, 0}, {2000000000, 1}, {0, 1}, {1999999999, 2}, 0, {0, 0}},  // meets beyond 32 bits
  };
  for (const Case& c : cases) {
    // The point is compared only when an intersection is reported.
    POINT r = {-99, -99};
    EXPECT_EQ(linesIntersection(c.a1, c.a2, c.b1, c.b2, &r), c.result);
    if (c.result) {
      EXPECT_EQ(r.x, c.at.x);
      EXPECT_EQ(r.y, c.at.y);
    }
  }
}

TEST(Statistics, CentralMomentsAndTheNormalityTestFromMoments) {
  const double v[] = {1, 2, 3, 4};
  double mean = 2.5;
  // Deviations of -1.5, -0.5, 0.5 and 1.5 cancel when cubed.
  EXPECT_DOUBLE_EQ(CentralMoment3(v, 4, mean), 0);
  EXPECT_DOUBLE_EQ(CentralMoment4(v, 4, mean), (2 * std::pow(1.5, 4) + 2 * std::pow(0.5, 4)) / 4);
  const double skew[] = {1, 1, 2};
  double m = 4.0 / 3;
  EXPECT_NEAR(CentralMoment3(skew, 3, m), (2 * std::pow(-1.0 / 3, 3) + std::pow(2.0 / 3, 3)) / 3, 1e-15);
  EXPECT_EQ(CentralMoment3(v, 0, mean), 0);

  // The moment form agrees with the test on the sample: a symmetric sample passes, a skewed one fails.
  struct Sample {
    std::vector<double> x;
    int passes;
  } samples[] = {{{-2, -1, -1, 0, 0, 0, 0, 1, 1, 2}, 1}, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, 0}};
  // The second sample has mean 1, and its third central moment is (9 * -1 + 729) / 10 = 72, from
  // the single value 10.
  for (const Sample& s : samples) {
    int n = (int)s.x.size();
    double mu, var;
    meanAndVariance(s.x.data(), n, &mu, &var);
    double m2 = (1 - 1.0 / n) * var;
    int t = NormalityTest(m2, CentralMoment3(s.x.data(), n, mu), CentralMoment4(s.x.data(), n, mu), n);
    EXPECT_EQ(t, s.passes);
    EXPECT_EQ(IsGaussDistribution(s.x.data(), n, &mu, &var), s.passes);
  }
  // Moments 1, 0 and 3 are those of the normal law, so only the sample size can cause the refusal.
  EXPECT_EQ(NormalityTest(1.0, 0.0, 3.0, 3), 0);  // needs n > 3
  EXPECT_EQ(NormalityTest(0.0, 0.0, 0.0, 10), 0);
}

TEST(Statistics, FractionalPartKeepsTheSign) {
  EXPECT_DOUBLE_EQ(FracPart(2.75), 0.75);
  // The cut is toward zero; subtracting the floor would give 0.25 here.
  EXPECT_DOUBLE_EQ(FracPart(-2.75), -0.75);
  EXPECT_EQ(FracPart(3.0), 0);
  EXPECT_EQ(FracPart(-0.0), 0);
}

TEST(Statistics, NormalRandSeedContinuesTheUniformSequence) {
  ANormalRand a(1);
  EXPECT_EQ(a.GetSeed(), 1u);
  EXPECT_EQ(a.Rand15(), 41);
  EXPECT_EQ(a.GetSeed(), 2745024u);
  // The seed is the whole state of the uniform source, so a generator started from it goes on with
  // the same numbers.
  ANormalRand b(a.GetSeed());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Rand15(), b.Rand15());
}

}  // namespace

}  // namespace numerics_statistics_test

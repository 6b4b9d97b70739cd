// The radix-2 transform with its scale, the half-spectrum step and the column form, against FFTW.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "numerics/FFT1D.h"

#if SUITE_HAVE_FFTW
#include <fftw3.h>
#endif

namespace numerics_fft1d_test {

namespace {

using cd = std::complex<double>;
using cf = std::complex<float>;

std::vector<cd> randomLine(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<cd> v((size_t)std::max(n, 0));
  for (auto& x : v) x = cd(u(g), u(g));
  return v;
}

double maxAbs(const std::vector<cd>& v) {
  double m = 0;
  for (const cd& x : v) m = std::max(m, std::abs(x));
  return m;
}

#if SUITE_HAVE_FFTW
// c sum x[p] exp(i direction 2 pi p q / n) by FFTW, c as FFT1D takes it from direction and scale.
std::vector<cd> fftwLine(const std::vector<cd>& x, int direction, double scale) {
  const int n = (int)x.size();
  std::vector<cd> out(x);
  fftw_plan p = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(out.data()),
                                 reinterpret_cast<fftw_complex*>(out.data()), direction < 0 ? FFTW_FORWARD : FFTW_BACKWARD,
                                 FFTW_ESTIMATE);
  fftw_execute(p);
  fftw_destroy_plan(p);
  const double c = direction > 0 ? 1.0 / (n * scale) : scale;
  for (cd& v : out) v *= c;
  return out;
}

struct ScaleCase {
  int direction;
  double scale;
};

TEST(FFT1D, EqualsFFTWWithItsScaleForEveryPowerOfTwo) {
  const ScaleCase cases[] = {{-1, 1.0}, {1, 1.0}, {-1, 0.25}, {1, 2.5}};
  for (int n = 2; n <= 4096; n *= 2)
    for (const ScaleCase& c : cases) {
      const std::vector<cd> x = randomLine(n, 100u + (unsigned)n);
      const std::vector<cd> want = fftwLine(x, c.direction, c.scale);
      std::vector<cd> got(x);
      ASSERT_EQ(FFT1D(got.data(), n, c.direction, c.scale), 1);
      std::vector<cf> single(x.begin(), x.end());
      ASSERT_EQ(FFT1D(single.data(), n, c.direction, c.scale), 1);
      double err = 0, errSingle = 0;
      for (int i = 0; i < n; ++i) {
        err = std::max(err, std::abs(got[(size_t)i] - want[(size_t)i]));
        errSingle = std::max(errSingle, std::abs(cd(single[(size_t)i]) - want[(size_t)i]));
      }
      const double peak = maxAbs(want);
      EXPECT_LE(err, 1e-12 * peak) << "n " << n << " direction " << c.direction << " scale " << c.scale;
      EXPECT_LE(errSingle, 1e-5 * peak) << "n " << n << " direction " << c.direction << " scale " << c.scale;
    }
}

// The 2n real samples of the Hermitian spectrum whose first n + 1 values are h, by FFTW's complex-to-real
// transform (exponent +); the forward exponent gives the same samples of the conjugate spectrum.
std::vector<double> fftwRealSamples(std::vector<cd> h, int direction) {
  const int n = (int)h.size() - 1;
  if (direction < 0)
    for (cd& v : h) v = std::conj(v);
  std::vector<double> out(2 * (size_t)n);
  fftw_plan p = fftw_plan_dft_c2r_1d(2 * n, reinterpret_cast<fftw_complex*>(h.data()), out.data(), FFTW_ESTIMATE);
  fftw_execute(p);
  fftw_destroy_plan(p);
  return out;
}

TEST(RealFFTStep, ThenFFT1DGivesTheRealSamplesOfFFTW) {
  for (int n : {2, 4, 16, 256, 1024})
    for (int direction : {-1, 1}) {
      std::vector<cd> h = randomLine(n + 1, 7u + (unsigned)n);
      h[0].imag(0);  // the edge values of a Hermitian spectrum are real
      h[(size_t)n].imag(0);
      const std::vector<double> want = fftwRealSamples(h, direction);
      std::vector<cd> x(h);
      RealFFTStep(x.data(), n, direction);
      // A scale of 1/n leaves the forward and the backward sum unscaled.
      ASSERT_EQ(FFT1D(x.data(), n, direction, direction > 0 ? 1.0 / n : 1.0), 1);
      double err = 0, peak = 0;
      for (int i = 0; i < n; ++i) {
        err = std::max({err, std::fabs(x[(size_t)i].real() - want[2 * (size_t)i]),
                        std::fabs(x[(size_t)i].imag() - want[2 * (size_t)i + 1])});
        peak = std::max({peak, std::fabs(want[2 * (size_t)i]), std::fabs(want[2 * (size_t)i + 1])});
      }
      EXPECT_LE(err, 1e-12 * peak) << "n " << n << " direction " << direction;
    }
}
#endif

TEST(FFT1D, RefusesLengthsThatAreNoPowerOfTwoAndLeavesTheData) {
  for (int n : {0, 1, 6, -4, 12, 1000}) {
    std::vector<cd> x = randomLine(8, 3), before(x);
    std::vector<cf> s(x.begin(), x.end()), sBefore(s);
    EXPECT_EQ(FFT1D(x.data(), n, -1, 1.0), 0) << n;
    EXPECT_EQ(FFT1D(s.data(), n, 1, 1.0), 0) << n;
    EXPECT_EQ(std::memcmp(x.data(), before.data(), x.size() * sizeof(cd)), 0) << n;
    EXPECT_EQ(std::memcmp(s.data(), sBefore.data(), s.size() * sizeof(cf)), 0) << n;
  }
  // A scale of 0 has no inverse.
  std::vector<cd> x = randomLine(8, 4), before(x);
  EXPECT_EQ(FFT1D(x.data(), 8, 1, 0.0), 0);
  EXPECT_EQ(x, before);
}

TEST(FFT1D, OfTwoPointsIsTheirSumAndDifference) {
  cd x[2] = {cd(1.5, -2), cd(0.25, 3)};
  ASSERT_EQ(FFT1D(x, 2, -1, 1.0), 1);
  EXPECT_EQ(x[0], cd(1.75, 1));
  EXPECT_EQ(x[1], cd(1.25, -5));
}

TEST(RealFFTStep, PairsTheEndsAndStopsInTheMiddle) {
  // n odd: the last pair is (n - 1)/2 and (n + 1)/2; n even: x[n/2] is updated once, so that it depends
  // only on itself; x[n] is rewritten as the partner of x[0].
  for (int n : {5, 6}) {
    std::vector<cd> x = randomLine(n + 2, 11), y(x);
    RealFFTStep(x.data(), n, -1);
    EXPECT_EQ(x[(size_t)n + 1], y[(size_t)n + 1]) << "nothing beyond x[n]";
    EXPECT_NE(x[(size_t)n], y[(size_t)n]);
    for (int i = 0; i <= n; ++i) EXPECT_NE(x[(size_t)i], y[(size_t)i]) << n << " " << i;
    if (n % 2 == 0) {
      // x[n/2] pairs with itself: D = 0, S = 2 Im, theta = pi/2 + (n/2) (-pi/n) = 0, so a = b = 0.
      EXPECT_NEAR(x[(size_t)n / 2].real(), 2 * y[(size_t)n / 2].real(), 1e-15);
      EXPECT_NEAR(x[(size_t)n / 2].imag(), 2 * y[(size_t)n / 2].imag(), 1e-15);
    }
  }
}

TEST(FFT1DColumns, GivesEveryColumnWhatFFT1DGivesItAlone) {
  const int rows = 64, stride = 41;
  for (int count : {5, 37}) {
    std::vector<cd> m = randomLine(rows * stride, 21), want(m);
    const int first = 2;
    ASSERT_EQ(FFT1DColumns(m.data(), rows, stride, first, count, 1, 3.0), 1);
    for (int c = first; c < first + count; ++c) {
      std::vector<cd> col((size_t)rows);
      for (int r = 0; r < rows; ++r) col[(size_t)r] = want[(size_t)r * stride + c];
      ASSERT_EQ(FFT1D(col.data(), rows, 1, 3.0), 1);
      for (int r = 0; r < rows; ++r) want[(size_t)r * stride + c] = col[(size_t)r];
    }
    EXPECT_EQ(std::memcmp(m.data(), want.data(), m.size() * sizeof(cd)), 0) << count;
  }
  std::vector<cd> m = randomLine(6 * 4, 1);
  EXPECT_EQ(FFT1DColumns(m.data(), 6, 4, 0, 4, -1, 1.0), 0);
  EXPECT_EQ(FFT1DColumns(m.data(), 4, 6, 3, 4, -1, 1.0), 0);
}

}  // namespace

}  // namespace numerics_fft1d_test

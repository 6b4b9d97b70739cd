// The radix-2 line transform and the threaded two-dimensional FFT, against direct sums and FFTW.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "foundation/AArray.h"
#include "numerics/FFTComplex1D.h"
#include "numerics/MT_FFT.h"
#include "platcore/CEvent.h"

#if SUITE_HAVE_FFTW
#include <fftw3.h>
#endif

namespace numerics_mt_fft_test {

namespace {

using cd = std::complex<double>;
using cf = std::complex<float>;

// The seed fixes the data, so a failure can be repeated with the same input.
std::vector<cd> randomLine(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<cd> v((size_t)n);
  for (auto& x : v) x = cd(u(g), u(g));
  return v;
}

// X[k] = s * sum x[j] exp(direction * 2 pi i j k / n), summed in long double.
std::vector<cd> directSum(const std::vector<cd>& x, int direction) {
  const int n = (int)x.size();
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<cd> out((size_t)n);
  for (int k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (int j = 0; j < n; ++j) {
      // The phase repeats every n steps, so j k is reduced modulo n to keep the angle within one
      // turn and its rounding error small. For n = 1024 and j = k = 1023 the product 1046529
      // reduces to 1. The product is formed in long long so that it cannot overflow int. Direction
      // multiplies the angle here, so this reference is meant for -1 and 1.
      const long double a = direction * 2 * pi * (long double)(((long long)j * k) % n) / n;
      const long double c = std::cos(a), s = std::sin(a);
      re += x[(size_t)j].real() * c - x[(size_t)j].imag() * s;
      im += x[(size_t)j].real() * s + x[(size_t)j].imag() * c;
    }
    const long double scale = direction >= 1 ? 1.0L / n : 1.0L;
    out[(size_t)k] = cd((double)(re * scale), (double)(im * scale));
  }
  return out;
}

template <class V>
double maxAbs(const V& v) {
  double m = 0;
  for (auto& x : v) m = std::max(m, (double)std::abs(x));
  return m;
}

template <class A, class B>
double maxDiff(const A& a, const B& b, size_t n) {
  // Elements are widened to double before subtracting, so float results can be compared as well.
  // The arguments may be raw pointers, which carry no length: the caller must make sure both hold
  // n elements.
  double m = 0;
  for (size_t i = 0; i < n; ++i)
    m = std::max(m, std::abs(cd(a[i].real(), a[i].imag()) - cd(b[i].real(), b[i].imag())));
  return m;
}

// ---- one-dimensional transform ----

struct LineCase {
  int n;
  int direction;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a readable case instead
// of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << "n " << c.n << " direction " << c.direction; }

class LineTransform : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTransform, MatchesTheDirectSumOnBothPaths) {
  const auto [n, direction] = GetParam();
  const std::vector<cd> x = randomLine(n, 1000u + (unsigned)n);
  const std::vector<cd> ref = directSum(x, direction);
  // Rounding error grows with the number of butterfly stages, hence the log2 factor: for n = 1024
  // the tolerance is about 1e-12 times the peak. The floor of 1 matters for inverse results, which
  // 1/n makes small.
  const double tol = 1e-13 * std::max(1.0, maxAbs(ref)) * std::log2((double)n + 1);

  std::vector<cd> fast = x;
  ASSERT_EQ(FFTComplex1D(fast.data(), n, direction), 1);
  EXPECT_LE(maxDiff(fast, ref, (size_t)n), tol);

  std::vector<cd> plain = x;
  // std::complex<double> is laid out as two adjacent doubles, real then imaginary. That is just
  // the block layout for a single line, so the cast needs no copying.
  fft1d::TransformLinesPlain(reinterpret_cast<double*>(plain.data()), n, 1, direction);
  EXPECT_LE(maxDiff(plain, ref, (size_t)n), tol);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LineTransform,
                         ::testing::Values(LineCase{2, -1}, LineCase{2, 1}, LineCase{4, -1}, LineCase{8, 1},
                                           LineCase{16, -1}, LineCase{64, 1}, LineCase{128, -1},
                                           LineCase{512, 1}, LineCase{1024, -1}),
                         [](const auto& i) {
                           // Test names may hold letters, digits and underscores, so the minus
                           // sign of the direction has to be spelled as a suffix. Names must also
                           // differ between cases.
                           return "n" + std::to_string(i.param.n) + (i.param.direction < 0 ? "_fwd" : "_inv");
                         });

TEST(LineTransformLines, LinesSideBySideGetTheArithmeticOfEachAlone) {
  const int n = 64, W = 3;
  for (const bool fast : {true, false}) {
    for (int direction : {-1, 1, 2}) {
      std::vector<std::vector<cd>> lines;
      for (int b = 0; b < W; ++b) lines.push_back(randomLine(n, 60u + (unsigned)b));
      // Point r of line b: real part at 2 W r + b, imaginary part at 2 W r + W + b.
      std::vector<double> block(2 * (size_t)n * W);
      for (int r = 0; r < n; ++r)
        for (int b = 0; b < W; ++b) {
          block[2 * (size_t)W * r + b] = lines[(size_t)b][(size_t)r].real();
          block[2 * (size_t)W * r + W + b] = lines[(size_t)b][(size_t)r].imag();
        }
      // The plan is chosen by the exponent, 2^6 = 64, and has to agree with n. A null plan runs
      // the transform without one; the same choice is used for the block and for the lone line,
      // since the two paths may round differently.
      const fft1d::Radix2Plan* plan = fast ? fft1d::PlanOfOrder(6) : nullptr;
      fft1d::TransformLines(block.data(), n, W, direction, plan);
      for (int b = 0; b < W; ++b) {
        std::vector<cd> alone = lines[(size_t)b];
        fft1d::TransformLines(reinterpret_cast<double*>(alone.data()), n, 1, direction, plan);
        for (int r = 0; r < n; ++r) {
          // Compared without a tolerance: how many lines are processed side by side must not
          // change even the last bit of a result.
          ASSERT_EQ(block[2 * (size_t)W * r + b], alone[(size_t)r].real()) << "line " << b << " point " << r;
          ASSERT_EQ(block[2 * (size_t)W * r + W + b], alone[(size_t)r].imag()) << "line " << b << " point " << r;
        }
      }
    }
  }
}

TEST(LineTransformLength, RefusedLengthsLeaveTheDataUntouched) {
  for (int n : {-4, 0, 1, 3, 6, 12, 1000}) {
    // The buffer has 16 points whatever n says, so a length such as 1000 must be refused before
    // the data is touched. Length 1 is refused here too, although the matrix transform accepts a
    // dimension of 1.
    std::vector<cd> x = randomLine(16, 7);
    const std::vector<cd> before = x;
    EXPECT_EQ(FFTComplex1D(x.data(), n, -1), 0) << n;
    EXPECT_EQ(std::memcmp(x.data(), before.data(), x.size() * sizeof(cd)), 0) << n;
  }
}

TEST(LineTransformScaling, DirectionsFromOneUpScaleByOneOverN) {
  struct Case {
    int direction;
    double value;
  };
  for (const Case c : {Case{-3, 1.0}, Case{-1, 1.0}, Case{0, 1.0}, Case{1, 1.0 / 16}, Case{2, 1.0 / 16},
                       Case{5, 1.0 / 16}}) {
    std::vector<cd> x(16, cd(0, 0));
    // An impulse at point 0 transforms to the same value everywhere, whatever the sign of the
    // exponent, so the output is the scale factor itself: 1, or 1/16 = 0.0625 for directions from
    // 1 up.
    x[0] = 1;
    ASSERT_EQ(FFTComplex1D(x.data(), 16, c.direction), 1);
    for (const cd& v : x) {
      EXPECT_DOUBLE_EQ(v.real(), c.value) << "direction " << c.direction;
      EXPECT_DOUBLE_EQ(v.imag(), 0.0) << "direction " << c.direction;
    }
  }
}

// ---- bands, events ----

TEST(FFTBands, EqualBandsWithTheRestInTheLast) {
  struct Case {
    // Both ends of a band are inclusive, so an empty band is written as first 0, last -1. Each
    // band gets count / bands elements in integer division and the last takes the remainder: 8
    // over 3 gives 2, 2 and 4. With 4 over 6 the quotient is 0, so five bands are empty and the
    // last does all the work.
    int count, bands;
    std::vector<std::pair<int, int>> expect;
  };
  const std::vector<Case> cases = {
      {8, 3, {{0, 1}, {2, 3}, {4, 7}}},
      {8, 1, {{0, 7}}},
      {512, 4, {{0, 127}, {128, 255}, {256, 383}, {384, 511}}},
      {4, 6, {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, 3}}},
  };
  for (const auto& c : cases)
    for (int k = 0; k < c.bands; ++k) {
      // No expected band contains -7, so an output that BandOf fails to write shows up as a
      // mismatch.
      int first = -7, last = -7;
      mtfft::BandOf(c.count, c.bands, k, &first, &last);
      EXPECT_EQ(first, c.expect[(size_t)k].first) << c.count << "/" << c.bands << " band " << k;
      EXPECT_EQ(last, c.expect[(size_t)k].second) << c.count << "/" << c.bands << " band " << k;
    }
}

TEST(FFTBands, EventArrayHoldsAutoResetEventsNotSignalledAtStart) {
  AObjArray<CEvent> events(3);
  ASSERT_EQ(events.count(), 3);
  EXPECT_EQ(events.growStep(), 256);
  for (int k = 0; k < 3; ++k) {
    // A timeout of 0 polls the event without blocking, so a wrong initial state fails the test
    // instead of hanging it.
    EXPECT_EQ(WaitForSingleObject(events(k), 0), WAIT_TIMEOUT);
    events(k).SetEvent();
    EXPECT_EQ(WaitForSingleObject(events(k), 0), WAIT_OBJECT_0);
    // The successful wait above has consumed the signal. A manual-reset event would still be
    // signalled here, and a later wait on it would return before the work was done.
    EXPECT_EQ(WaitForSingleObject(events(k), 0), WAIT_TIMEOUT);
  }
}

// ---- two-dimensional transform ----

template <class T>
AMatrix<std::complex<T>> randomMatrix(unsigned R, unsigned C, unsigned seed) {
  AMatrix<std::complex<T>> m(R, C);
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (uint64_t i = 0; i < m.size(); ++i) m.lpMatrix()[i] = std::complex<T>((T)u(g), (T)u(g));
  return m;
}

template <class T>
bool sameBits(const AMatrix<T>& a, const AMatrix<T>& b) {
  // The sizes are compared first because memcmp reads a.size() elements from both matrices.
  // Comparing bytes is stricter than ==, which treats 0 and -0 as equal.
  return a.rows() == b.rows() && a.columns() == b.columns() &&
         std::memcmp(a.lpMatrix(), b.lpMatrix(), a.size() * sizeof(T)) == 0;
}

TEST(MatrixFFT, ImpulseBecomesOnesForwardAndOneOverRCInverse) {
  for (int threads : {1, 3}) {
    for (int direction : {-1, 1}) {
      AMatrix<cf> m(4, 8);
      m.Zero();
      m(0, 0) = 1;
      ASSERT_EQ(MT_FFT_Matr_F(m, direction, threads), 1);
      // 4 x 8 = 32 is a power of two, so 1/32 is exact in float and the comparison below needs no
      // tolerance.
      const float want = direction < 0 ? 1.0f : 1.0f / 32;
      for (uint64_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m.lpMatrix()[i], cf(want, 0)) << "direction " << direction << " threads " << threads << " at " << i;
      }
    }
  }
}

TEST(MatrixFFT, ForwardThenInverseGivesBackTheInput) {
  const AMatrix<cf> in = randomMatrix<float>(256, 512, 11);
  AMatrix<cf> m = in;
  ASSERT_EQ(MT_FFT_Matr_F(m, -1, 0), 1);
  // The inverse carries the whole factor 1/(R x C), so a forward and an inverse pass restore the
  // input without further scaling.
  ASSERT_EQ(MT_FFT_Matr_F(m, 1, 0), 1);
  const std::vector<cf> inValues(in.lpMatrix(), in.lpMatrix() + in.size());
  EXPECT_LE(maxDiff(m.lpMatrix(), in.lpMatrix(), in.size()), 1e-5 * maxAbs(inValues));

  const AMatrix<cd> ind = randomMatrix<double>(64, 32, 12);
  AMatrix<cd> md = ind;
  ASSERT_EQ(MT_FFT_Matr_D(md, -1, 3), 1);
  ASSERT_EQ(MT_FFT_Matr_D(md, 1, 3), 1);
  EXPECT_LE(maxDiff(md.lpMatrix(), ind.lpMatrix(), ind.size()), 1e-13);
}

TEST(MatrixFFT, ThreadCountsGiveIdenticalResults) {
  struct Shape {
    unsigned R, C;
  };
  // The shapes include dimensions smaller than the thread count, which leaves some bands empty,
  // and dimensions of 1, where there is nothing to transform in one direction.
  for (const Shape s : {Shape{256, 512}, Shape{8, 8}, Shape{4, 4}, Shape{2, 64}, Shape{64, 2}, Shape{1, 32},
                        Shape{32, 1}}) {
    for (int direction : {-1, 1}) {
      const AMatrix<cf> in = randomMatrix<float>(s.R, s.C, 21);
      AMatrix<cf> one = in;
      // The single-threaded result is the reference. Each line must be computed the same way
      // whichever band it falls in, so the others have to match it bit for bit.
      ASSERT_EQ(MT_FFT_Matr_F(one, direction, 1), 1);
      for (int threads : {2, 3, 0, 16}) {
        AMatrix<cf> m = in;
        ASSERT_EQ(MT_FFT_Matr_F(m, direction, threads), 1);
        EXPECT_TRUE(sameBits(m, one)) << s.R << "x" << s.C << " direction " << direction << " threads " << threads;
      }
    }
  }
  // More bands than one wait can cover.
  const AMatrix<cf> many = randomMatrix<float>(64, 128, 23);
  AMatrix<cf> manyOne = many, manyBands = many;
  ASSERT_EQ(MT_FFT_Matr_F(manyOne, -1, 1), 1);
  // WaitForMultipleObjects takes at most 64 handles, so 70 bands need more than one wait. By the
  // rule of BandOf, 64 rows leave 69 bands empty and all rows in the last, while 128 columns give
  // one to each of 69 bands and 59 to the last.
  ASSERT_EQ(MT_FFT_Matr_F(manyBands, -1, 70), 1);
  EXPECT_TRUE(sameBits(manyBands, manyOne)) << "threads 70";

  const AMatrix<cd> in = randomMatrix<double>(32, 128, 22);
  AMatrix<cd> one = in;
  ASSERT_EQ(MT_FFT_Matr_D(one, -1, 1), 1);
  for (int threads : {2, 3, 0, 16}) {
    AMatrix<cd> m = in;
    ASSERT_EQ(MT_FFT_Matr_D(m, -1, threads), 1);
    EXPECT_TRUE(sameBits(m, one)) << "threads " << threads;
  }
}

TEST(MatrixFFT, CallersOnSeveralThreadsAtOnceGetTheirOwnResults) {
  const AMatrix<cf> in = randomMatrix<float>(128, 256, 24);
  AMatrix<cf> one = in;
  ASSERT_EQ(MT_FFT_Matr_F(one, -1, 1), 1);
  // Sized before the threads start and not resized afterwards: each caller writes its own element,
  // so no lock is needed.
  std::vector<AMatrix<cf>> outs(4, in);
  // The flags are int because std::vector<bool> packs neighbours into shared bytes, and writes
  // from different threads would then race.
  std::vector<int> ok(outs.size(), 1);
  std::vector<std::thread> callers;
  for (size_t k = 0; k < outs.size(); ++k)
    callers.emplace_back([&, k] {
      // A caller stops at its first failure, so outs[k] keeps the matrix that went wrong.
      for (int round = 0; round < 5 && ok[k]; ++round) {
        AMatrix<cf> m = in;
        ok[k] = MT_FFT_Matr_F(m, -1, 3) == 1 && sameBits(m, one);
        outs[k] = m;
      }
    });
  // The callers hold references to in, one, outs and ok, so they must finish before the results
  // are read or those objects go out of scope.
  for (auto& t : callers) t.join();
  for (size_t k = 0; k < outs.size(); ++k) EXPECT_TRUE(ok[k] && sameBits(outs[k], one)) << "caller " << k;
}

TEST(MatrixFFT, AnyOtherLengthThanOneOrAPowerOfTwoIsRefusedUntouched) {
  struct Shape {
    unsigned R, C;
  };
  // In 4 x 6 one length is valid and the other is not. Both must be checked before either pass
  // runs, or the matrix would come back half transformed.
  for (const Shape s : {Shape{4, 6}, Shape{12, 8}, Shape{6, 6}, Shape{3, 1}, Shape{1, 3}}) {
    const AMatrix<cf> in = randomMatrix<float>(s.R, s.C, 31);
    AMatrix<cf> m = in;
    EXPECT_EQ(MT_FFT_Matr_F(m, -1, 2), 0) << s.R << "x" << s.C;
    EXPECT_TRUE(sameBits(m, in)) << s.R << "x" << s.C;
    const AMatrix<cd> ind = randomMatrix<double>(s.R, s.C, 32);
    AMatrix<cd> md = ind;
    EXPECT_EQ(MT_FFT_Matr_D(md, 1, 2), 0) << s.R << "x" << s.C;
    EXPECT_TRUE(sameBits(md, ind)) << s.R << "x" << s.C;
  }
  AMatrix<cf> empty;
  // A default-constructed matrix has no elements and is refused like an unsuitable length.
  EXPECT_EQ(MT_FFT_Matr_F(empty, -1, 1), 0);
}

TEST(MatrixFFT, ADimensionOfOneIsLeftAsItIs) {
  // One row: the 2-D transform is the line transform of that row; one column likewise.
  for (const bool oneRow : {true, false}) {
    const AMatrix<cd> in = oneRow ? randomMatrix<double>(1, 16, 41) : randomMatrix<double>(16, 1, 41);
    AMatrix<cd> m = in;
    ASSERT_EQ(MT_FFT_Matr_D(m, -1, 2), 1);
    // A 16 x 1 matrix stores its column contiguously, just as a 1 x 16 matrix stores its row, so
    // the same copy serves both shapes.
    std::vector<cd> line(in.lpMatrix(), in.lpMatrix() + 16);
    ASSERT_EQ(FFTComplex1D(line.data(), 16, -1), 1);
    EXPECT_LE(maxDiff(m.lpMatrix(), line.data(), 16), 1e-14) << (oneRow ? "one row" : "one column");
  }
  AMatrix<cf> single(1, 1);
  single(0, 0) = cf(2.5f, -1.0f);
  // With both dimensions 1 the call still reports success, and the inverse factor 1/(1 x 1) leaves
  // the value exactly as it was.
  EXPECT_EQ(MT_FFT_Matr_F(single, 1, 4), 1);
  EXPECT_EQ(single(0, 0), cf(2.5f, -1.0f));
}

#if SUITE_HAVE_FFTW
// Reference of the whole matrix by FFTW; the inverse carries the factor 1/(R x C).
std::vector<cd> fftwReference(const AMatrix<cd>& in, int direction) {
  const int R = (int)in.rows(), C = (int)in.columns();
  std::vector<cd> out(in.size());
  // Memory from fftw_alloc_complex is aligned for FFTW's vector code and has to be released with
  // fftw_free.
  fftw_complex* buf = fftw_alloc_complex(in.size());
  fftw_plan p = fftw_plan_dft_2d(R, C, buf, buf, direction < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
  // The input goes in after planning, because planning with flags other than FFTW_ESTIMATE
  // overwrites the buffer.
  std::memcpy((void*)buf, (const void*)in.lpMatrix(), in.size() * sizeof(cd));
  fftw_execute(p);
  // FFTW leaves both directions unscaled, so the inverse factor is applied by hand; for 128 x 64
  // it is 1/8192.
  const double s = direction < 0 ? 1.0 : 1.0 / (double)in.size();
  for (size_t i = 0; i < in.size(); ++i) out[i] = cd(buf[i][0] * s, buf[i][1] * s);
  fftw_destroy_plan(p);
  fftw_free(buf);
  return out;
}

std::vector<cf> fftwfReference(const AMatrix<cf>& in, int direction) {
  const int R = (int)in.rows(), C = (int)in.columns();
  std::vector<cf> out(in.size());
  fftwf_complex* buf = fftwf_alloc_complex(in.size());
  // The fftwf_ functions are the single-precision build of the library. Plan, buffer and release
  // calls must all come from it, as the two families do not mix.
  fftwf_plan p = fftwf_plan_dft_2d(R, C, buf, buf, direction < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
  std::memcpy((void*)buf, (const void*)in.lpMatrix(), in.size() * sizeof(cf));
  fftwf_execute(p);
  const float s = direction < 0 ? 1.0f : 1.0f / (float)in.size();
  for (size_t i = 0; i < in.size(); ++i) out[i] = cf(buf[i][0] * s, buf[i][1] * s);
  fftwf_destroy_plan(p);
  fftwf_free(buf);
  return out;
}
#endif

TEST(MatrixFFT, SinglePrecisionEqualsFFTW) {
#if SUITE_HAVE_FFTW
  for (int direction : {-1, 1}) {
    const AMatrix<cf> in = randomMatrix<float>(256, 512, 51);
    const std::vector<cf> ref = fftwfReference(in, direction);
    AMatrix<cf> m = in;
    ASSERT_EQ(MT_FFT_Matr_F(m, direction, 0), 1);
    // The tolerance is relative to the peak of the reference, since forward values grow with the
    // matrix size while inverse values shrink by 1/(R x C).
    EXPECT_LE(maxDiff(m.lpMatrix(), ref.data(), ref.size()), 1e-5 * maxAbs(ref)) << "direction " << direction;
  }
#else
  // Skipping reports that the comparison did not run, where an empty body would count as a pass.
  GTEST_SKIP() << "FFTW is not available for the reference transform";
#endif
}

TEST(MatrixFFT, DoublePrecisionEqualsFFTW) {
#if SUITE_HAVE_FFTW
  for (int direction : {-1, 1}) {
    const AMatrix<cd> in = randomMatrix<double>(128, 64, 52);
    const std::vector<cd> ref = fftwReference(in, direction);
    AMatrix<cd> m = in;
    // Three threads do not divide 128 or 64 evenly, so the remainder band is part of this
    // comparison.
    ASSERT_EQ(MT_FFT_Matr_D(m, direction, 3), 1);
    EXPECT_LE(maxDiff(m.lpMatrix(), ref.data(), ref.size()), 1e-13 * maxAbs(ref)) << "direction " << direction;
  }
#else
  GTEST_SKIP() << "FFTW is not available for the reference transform";
#endif
}

}  // namespace

}  // namespace numerics_mt_fft_test

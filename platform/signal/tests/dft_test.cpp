/*
 * Checks the transforms against a direct sum evaluated in long double, with the typed tests
 * repeating each case for float and double. Inputs come from seeded generators, so a failure can
 * be repeated, and relError measures the result against a tolerance for the precision. The cases
 * cover both directions, in-place use, scaling, strided and real batches, shifted arrays, refused
 * set-ups and concurrent holders. Planning rigor is process-wide, so the test that raises it sets
 * it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

#include "platsig/dft.h"

namespace dft_test {

using namespace plat::sig;

namespace {

typedef std::complex<long double> CL;

template <class T>
std::vector<std::complex<T>> randomComplex(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<std::complex<T>> v(n);
  for (auto& x : v) x = std::complex<T>((T)d(g), (T)d(g));
  return v;
}

// X[k] = sum_j x[j * stride] exp(sign 2 pi i j k / n), in long double.
template <class T>
std::vector<CL> bruteDft(const std::complex<T>* x, int n, int sign, int stride = 1) {
  std::vector<CL> out(n);
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int k = 0; k < n; ++k) {
    CL s = 0;
    for (int j = 0; j < n; ++j) {
      // Reducing j * k modulo n keeps the angle within one turn, where sine and cosine lose less
      // precision. For n = 360 and j = k = 359 the product 128881 becomes 1. The product is 64-bit
      // so that it cannot overflow first.
      long double a = sign * 2 * pi * (long double)(((int64_t)j * k) % n) / n;
      s += CL(x[(int64_t)j * stride].real(), x[(int64_t)j * stride].imag()) * CL(std::cos(a), std::sin(a));
    }
    out[k] = s;
  }
  return out;
}

// Allows roughly 17 float epsilons or 450 double ones, relative to the largest reference value.
template <class T>
double tolerance() {
  return sizeof(T) == sizeof(float) ? 2e-6 : 1e-13;
}

// Largest difference relative to the largest reference magnitude.
template <class T>
double relError(const std::complex<T>* got, const std::vector<CL>& want, int stride = 1) {
  long double peak = 0, err = 0;
  for (size_t k = 0; k < want.size(); ++k) {
    peak = std::max(peak, std::abs(want[k]));
    CL g(got[k * stride].real(), got[k * stride].imag());
    err = std::max(err, std::abs(g - want[k]));
  }
  return (double)(err / (peak > 0 ? peak : 1));
}

template <class T>
class DftTest : public ::testing::Test {};
typedef ::testing::Types<float, double> Precisions;
TYPED_TEST_SUITE(DftTest, Precisions);

TYPED_TEST(DftTest, AnyLengthMatchesBruteForceBothWaysInAndOutOfPlace) {
  typedef TypeParam T;
  // Mixes the trivial length, primes such as 17 and 97, powers of two and composites.
  for (int n : {1, 2, 3, 5, 8, 12, 17, 64, 97, 360}) {
    Dft1D<T> dft;
    ASSERT_TRUE(dft.Init(n));
    EXPECT_EQ(dft.Length(), n);
    auto x = randomComplex<T>(n, 7 + n);
    for (int sign : {kForward, kBackward}) {
      auto want = bruteDft(x.data(), n, sign);
      // The in-place array is copied afresh for each direction because the transform overwrites
      // it, while x stays the common input.
      std::vector<std::complex<T>> out(n), inPlace = x;
      ASSERT_EQ(dft.Transform(sign, x.data(), out.data()), 1);
      ASSERT_EQ(dft.Transform(sign, inPlace.data(), inPlace.data()), 1);
      EXPECT_LT(relError(out.data(), want), tolerance<T>()) << "n " << n << " sign " << sign;
      EXPECT_LT(relError(inPlace.data(), want), tolerance<T>()) << "n " << n << " sign " << sign;
    }
  }
}

TYPED_TEST(DftTest, ScalingFlags) {
  typedef TypeParam T;
  const int n = 24;
  auto x = randomComplex<T>(n, 3);
  auto want = bruteDft(x.data(), n, kForward);
  std::vector<std::complex<T>> y(n), z(n);

  Dft1D<T> fwd(n, kScaleForward);
  ASSERT_EQ(fwd.Forward(x.data(), y.data()), 1);
  for (auto& w : want) w /= (long double)n;
  EXPECT_LT(relError(y.data(), want), tolerance<T>());
  ASSERT_EQ(fwd.Backward(y.data(), z.data()), 1);  // the backward side stays unscaled
  // y already carries the factor 1 / 24, so the unscaled way back returns x itself and not 24
  // times x.
  for (int i = 0; i < n; ++i) EXPECT_NEAR(std::abs(z[i] - x[i]), 0, 20 * tolerance<T>());

  // Either flag must make the round trip the identity: 1 / 24 once on the way back, or 1 /
  // sqrt(24) each way.
  for (int scale : {kScaleBackward, kScaleSqrt}) {
    Dft1D<T> d(n, scale);
    ASSERT_EQ(d.Forward(x.data(), y.data()), 1);
    ASSERT_EQ(d.Backward(y.data(), z.data()), 1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(std::abs(z[i] - x[i]), 0, 20 * tolerance<T>()) << scale;
  }
  // A round trip cannot show where the factor was applied, so the forward half is compared on its
  // own.
  Dft1D<T> s(n, kScaleSqrt);
  ASSERT_EQ(s.Forward(x.data(), y.data()), 1);
  auto ref = bruteDft(x.data(), n, kForward);
  for (auto& w : ref) w /= std::sqrt((long double)n);
  EXPECT_LT(relError(y.data(), ref), tolerance<T>());
}

TYPED_TEST(DftTest, PowerOfTwoByOrder) {
  typedef TypeParam T;
  for (int order = 0; order <= 10; ++order) {
    Fft1D<T> fft;
    ASSERT_TRUE(fft.Init(order));
    EXPECT_EQ(fft.Order(), order);
    EXPECT_EQ(fft.Length(), 1 << order);
    auto x = randomComplex<T>(1 << order, order);
    // Computed before the call, since the one-pointer form overwrites x.
    auto want = bruteDft(x.data(), 1 << order, kBackward);
    ASSERT_EQ(fft.Backward(x.data()), 1);
    EXPECT_LT(relError(x.data(), want), tolerance<T>()) << order;
  }
  Fft1D<T> bad;
  EXPECT_FALSE(bad.Init(-1));
  EXPECT_FALSE(bad.Init(31));
  EXPECT_FALSE(bad.IsValid());
}

TYPED_TEST(DftTest, TwoDimensionsMatchRowsThenColumns) {
  typedef TypeParam T;
  // Unequal sides would expose an exchange of width and height, which a square cannot.
  for (auto [w, h] : {std::pair{3, 5}, std::pair{8, 4}, std::pair{16, 16}, std::pair{1, 7}}) {
    Dft2D<T> d;
    ASSERT_TRUE(d.Init(w, h));
    EXPECT_EQ(d.Width(), w);
    EXPECT_EQ(d.Height(), h);
    auto x = randomComplex<T>((size_t)w * h, w * 100 + h);
    for (int sign : {kForward, kBackward}) {
      // Reference: brute force along every row, then along every column.
      std::vector<std::complex<long double>> rows((size_t)w * h);
      for (int r = 0; r < h; ++r) {
        auto t = bruteDft(x.data() + (size_t)r * w, w, sign);
        for (int c = 0; c < w; ++c) rows[(size_t)r * w + c] = t[c];
      }
      std::vector<CL> want((size_t)w * h);
      for (int c = 0; c < w; ++c) {
        // The stride w walks down one column of the row-major intermediate result. It stays in
        // long double, so the reference is not rounded between the two passes.
        auto t = bruteDft(rows.data() + c, h, sign, w);
        for (int r = 0; r < h; ++r) want[(size_t)r * w + c] = t[r];
      }
      std::vector<std::complex<T>> out((size_t)w * h);
      ASSERT_EQ(d.Transform(sign, x.data(), out.data()), 1);
      EXPECT_LT(relError(out.data(), want), tolerance<T>()) << w << "x" << h;
    }
  }
}

TYPED_TEST(DftTest, ManyStridedTransformsOfMatrixColumns) {
  typedef TypeParam T;
  const int rows = 12, cols = 7;
  auto m = randomComplex<T>(rows * cols, 11);
  auto orig = m;
  // Columns 2..5: length rows, stride cols, next column at distance 1.
  DftMany<T> many;
  // Element j of transform b lies at 2 + b + 7 * j, so the last one touched is 2 + 3 + 77 = 82,
  // inside the 84 elements of the matrix.
  ASSERT_TRUE(many.Init(rows, 4, cols, 1));
  ASSERT_EQ(many.Transform(kForward, m.data() + 2, m.data() + 2), 1);
  for (int c = 0; c < cols; ++c) {
    if (c >= 2 && c < 6) {
      auto want = bruteDft(orig.data() + c, rows, kForward, cols);
      EXPECT_LT(relError(m.data() + c, want, cols), tolerance<T>()) << c;
    } else {
      // Exact equality is right here: these columns must not be written at all, even with nearly
      // equal values.
      for (int r = 0; r < rows; ++r) EXPECT_EQ(m[r * cols + c], orig[r * cols + c]) << "untouched column " << c;
    }
  }
}

TYPED_TEST(DftTest, RealTransformsBothWays) {
  typedef TypeParam T;
  for (int n : {1, 2, 9, 16, 30}) {
    const int how = 3, half = n / 2 + 1;
    std::mt19937 g(n);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<T> x((size_t)how * n);
    for (auto& v : x) v = (T)d(g);
    RealDftMany<T> r;
    // Packed rows: n reals apart on one side and half complex elements apart on the other.
    ASSERT_TRUE(r.Init(n, how, 1, n, 1, half));
    std::vector<std::complex<T>> X((size_t)how * half);
    ASSERT_EQ(r.Forward(x.data(), X.data()), 1);
    for (int b = 0; b < how; ++b) {
      std::vector<std::complex<T>> xc(n);
      for (int j = 0; j < n; ++j) xc[j] = x[(size_t)b * n + j];
      auto want = bruteDft(xc.data(), n, kForward);
      // The reference has all n values; only the first half, 5 of 9 for n = 9, are stored by the
      // real transform.
      want.resize(half);
      EXPECT_LT(relError(X.data() + (size_t)b * half, want), tolerance<T>()) << n;
    }
    // Back again: n times the input; garbage in the imaginary parts of the real ends is ignored.
    for (int b = 0; b < how; ++b) {
      X[(size_t)b * half].imag(5);
      if (n % 2 == 0) X[(size_t)b * half + n / 2].imag(-3);
    }
    std::vector<T> y((size_t)how * n);
    ASSERT_EQ(r.Backward(X.data(), y.data()), 1);
    // Nothing is scaled, so the values grow with n and the allowed error grows with them.
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], n * x[i], 50 * n * tolerance<T>()) << n << " " << i;
  }
}

TYPED_TEST(DftTest, InPlaceComplexToRealOnPaddedRows) {
  typedef TypeParam T;
  const int n = 16, half = n / 2 + 1, rows = 5;
  std::vector<std::complex<T>> buf((size_t)rows * half);
  auto spectrum = randomComplex<T>(buf.size(), 21);
  buf = spectrum;
  RealDftMany<T> r;
  // Each row keeps 9 complex elements, the room of 18 reals, so the real distance is 18. The 16
  // results fill the front of the row and the last two reals are padding.
  ASSERT_TRUE(r.Init(n, rows, 1, 2 * half, 1, half));
  ASSERT_EQ(r.Backward(buf.data(), (T*)buf.data()), 1);
  const T* real = (const T*)buf.data();
  for (int b = 0; b < rows; ++b) {
    // The full Hermitian spectrum of the row, with real ends.
    std::vector<std::complex<T>> full(n);
    for (int k = 0; k < half; ++k) full[k] = spectrum[(size_t)b * half + k];
    full[0].imag(0);
    full[n / 2].imag(0);
    // Rebuilds the mirrored half: element 9 is the conjugate of element 7, and element 15 that of
    // element 1.
    for (int k = half; k < n; ++k) full[k] = std::conj(full[n - k]);
    auto want = bruteDft(full.data(), n, kBackward);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(real[(size_t)b * 2 * half + j], (double)want[j].real(), 1e3 * tolerance<T>());
  }
}

TYPED_TEST(DftTest, ArraysOfAnotherAlignmentGetTheirOwnPlan) {
  typedef TypeParam T;
  const int n = 64;
  Dft1D<T> dft(n);
  std::vector<std::complex<T>> buf(n + 3);
  // Each step moves the start by one complex element, 8 bytes in float and 16 in double. Whether
  // that changes the alignment is up to FFTW; the result must be right in either case. The largest
  // shift ends at element 66 of the 67 allocated.
  for (int off = 0; off < 3; ++off) {
    auto x = randomComplex<T>(n, 40 + off);
    std::copy(x.begin(), x.end(), buf.begin() + off);
    ASSERT_EQ(dft.Forward(buf.data() + off), 1);
    EXPECT_LT(relError(buf.data() + off, bruteDft(x.data(), n, kForward)), tolerance<T>()) << off;
  }
}

TYPED_TEST(DftTest, RefusedSetUpsLeaveTheHolderEmpty) {
  typedef TypeParam T;
  Dft1D<T> d(8);
  ASSERT_TRUE(d.IsValid());
  // A failed Init also drops the working set-up that came before it, so the following Forward
  // returns 0.
  EXPECT_FALSE(d.Init(0));
  EXPECT_FALSE(d.IsValid());
  std::complex<T> x[8] = {};
  EXPECT_EQ(d.Forward(x), 0);
  EXPECT_FALSE(d.Init(-5));
  // Set up again so that the two refusals below come from the null pointers and not from an empty
  // holder.
  ASSERT_TRUE(d.Init(8));
  EXPECT_EQ(d.Forward(nullptr, x), 0);
  EXPECT_EQ(d.Forward(x, nullptr), 0);

  Dft2D<T> d2;
  EXPECT_FALSE(d2.Init(0, 4));
  EXPECT_FALSE(d2.Init(4, -1));
  EXPECT_EQ(d2.Forward(x, x), 0);
  DftMany<T> m;
  EXPECT_FALSE(m.Init(4, 2, 0, 1));
  EXPECT_FALSE(m.Init(4, 0, 1, 4));
  EXPECT_FALSE(m.Init(4, 2, 1, 0));
  RealDftMany<T> r;
  EXPECT_FALSE(r.Init(0, 1, 1, 0, 1, 0));
  EXPECT_EQ(r.Backward(x, (T*)x), 0);
  // A layout beyond what the kit can index is refused, not truncated.
  EXPECT_FALSE(m.Init(1 << 20, 4096, 4096, 1));
}

}  // namespace

TEST(Dft, DispatchInitIsANoOp) { EXPECT_EQ(initDispatch(), 1); }

TEST(Dft, ThoroughPlanningGivesTheSameTransform) {
  setPlanRigor(PlanRigor::Measure);
  EXPECT_EQ(planRigor(), PlanRigor::Measure);
  const int n = 48;  // a size no other test plans in place
  auto x = randomComplex<float>(n, 5);
  auto want = bruteDft(x.data(), n, kForward);
  Dft1D<float> d(n);
  // The measured planning happens inside this call, with x already filled. The result is right
  // only if planning leaves the caller's data alone, which is why it works on scratch arrays.
  ASSERT_EQ(d.Forward(x.data()), 1);
  setPlanRigor(PlanRigor::Estimate);
  EXPECT_LT(relError(x.data(), want), 2e-6);
}

TEST(Dft, HoldersOnManyThreadsAtOnce) {
  const int threads = 8, rounds = 20;
  // Each thread counts in its own slot, so no lock is needed, and the counts are read only after
  // the joins.
  std::vector<int> failures(threads, 0);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([t, &failures] {
      for (int r = 0; r < rounds; ++r) {
        // Lengths run from 5 to 44. Thread 3 in round 0 and thread 0 in round 7 both get 26, so
        // holders compete for the same cache entry as well as adding new ones.
        int n = 5 + (t * 7 + r * 3) % 40;  // sizes shared between threads and new ones
        Dft1D<float> d;
        if (!d.Init(n)) {
          ++failures[t];
          continue;
        }
        auto x = randomComplex<float>(n, t * 1000 + r);
        auto want = bruteDft(x.data(), n, kBackward);
        if (!d.Backward(x.data()) || relError(x.data(), want) > 2e-6) ++failures[t];
      }
    });
  for (auto& th : pool) th.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace dft_test

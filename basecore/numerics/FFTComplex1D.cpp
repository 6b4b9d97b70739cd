/*
 * Computes radix-2 FFTs of W interleaved lines at once: rows are put into bit-reversed order, then
 * butterfly stages of doubling half-length L combine them in place. The fast path reads its order
 * and twiddles from a plan and merges two stages per sweep; the plain path works both out as it
 * goes. Plans are built on demand, one per order, and shared by all threads. A missing plan only
 * means the plain path, so FFTComplex1D still succeeds without one.
 */
#include "numerics/FFTComplex1D.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

namespace fft1d {
namespace {

// Longer lines are transformed by the plain path rather than holding tables of that size.
constexpr int kMaxPlanOrder = 22;

// Serializes building and guards g_ownedPlans; g_plans lets finished plans be read without the
// lock.
std::mutex g_planMutex;
std::atomic<const Radix2Plan*> g_plans[kMaxPlanOrder + 1];
std::unique_ptr<Radix2Plan> g_ownedPlans[kMaxPlanOrder + 1];

std::unique_ptr<Radix2Plan> makePlan(int m) {
  std::unique_ptr<Radix2Plan> p(new (std::nothrow) Radix2Plan);
  if (!p) return nullptr;
  const int n = 1 << m;
  p->n = n;
  p->log2n = m;
  p->rev.reset(new (std::nothrow) int32_t[(size_t)n]);
  p->tw.reset(new (std::nothrow) double[2 * (size_t)(n - 1)]);
  if (!p->rev || !p->tw) return nullptr;
  p->rev[0] = 0;
  // Reverses i from the already reversed i / 2. For m = 3 and i = 6, rev[3] = 6 shifts down to 3
  // and the low bit of 6 adds nothing, so 110 becomes 011.
  for (int i = 1; i < n; ++i) p->rev[i] = (p->rev[i >> 1] >> 1) | ((i & 1) << (m - 1));
  for (int L = 1; L < n; L *= 2) {
    // The tables for smaller L take 1 + 2 + .. + L/2 = L - 1 pairs, which is where this one
    // starts. For n = 8 they start at pairs 0, 1 and 3, 7 pairs in all.
    double* t = p->tw.get() + 2 * (size_t)(L - 1);
    for (int k = 0; k < L; ++k) {
      if (k == 0) {
        t[0] = 1.0;
        t[1] = 0.0;
      } else if (2 * k == L) {  // exact at the quarter turn
        t[2 * k] = 0.0;
        t[2 * k + 1] = 1.0;
      } else {
        const double a = M_PI * (double)k / (double)L;
        t[2 * k] = std::cos(a);
        t[2 * k + 1] = std::sin(a);
      }
    }
  }
  return p;
}

// Bit-reversal permutation of the rows of W points, every point scaled by s exactly once.
template <int FixedW, bool Scale>
void permute(double* x, int n, int Wrt, const int32_t* rev, double s) {
  const size_t rw = 2 * (size_t)(FixedW ? FixedW : Wrt);
  for (int i = 0; i < n; ++i) {
    const int j = rev[i];
    double* a = x + (size_t)i * rw;
    // Bit reversal is its own inverse, so swapping only when i < j moves each pair once. For n = 8
    // that swaps 1 with 4 and 3 with 6; rows 0, 2, 5 and 7 stay put and need the separate scaling
    // branch.
    if (i < j) {
      // Different rows never overlap, which the ivdep below relies on.
      double* b = x + (size_t)j * rw;
#if !defined(__clang__)
#pragma GCC ivdep
#endif
      for (size_t q = 0; q < rw; ++q) {
        const double t = a[q];
        a[q] = Scale ? b[q] * s : b[q];
        b[q] = Scale ? t * s : t;
      }
    } else if (Scale && i == j) {
      for (size_t q = 0; q < rw; ++q) a[q] *= s;
    }
  }
}

// t = w b; a, b = a + t, a - t on the W lines of two points.
template <int FixedW>
inline void butterfly(double* a, double* b, int Wrt, double wr, double wi) {
  // A nonzero FixedW makes the loop bound a compile-time constant; 0 takes the width from Wrt.
  const int W = FixedW ? FixedW : Wrt;
#if !defined(__clang__)
#pragma GCC ivdep
#endif
  for (int q = 0; q < W; ++q) {
    const double br = b[q], bi = b[W + q];
    const double tr = wr * br - wi * bi, ti = wr * bi + wi * br;
    const double ar = a[q], ai = a[W + q];
    b[q] = ar - tr;
    b[W + q] = ai - ti;
    a[q] = ar + tr;
    a[W + q] = ai + ti;
  }
}

template <int FixedW>
void transformFast(double* x, int n, int Wrt, int direction, const Radix2Plan& plan) {
  const int W = FixedW ? FixedW : Wrt;
  const size_t rw = 2 * (size_t)W;
  if (direction >= 1)
    permute<FixedW, true>(x, n, W, plan.rev.get(), 1.0 / n);
  else
    permute<FixedW, false>(x, n, W, plan.rev.get(), 1.0);
  // Multiplying only the sines by d conjugates the twiddles for -1, which is valid only for
  // directions -1 and +1; TransformLines sends others to the plain path.
  const double d = (double)direction;
  const double* tw = plan.tw.get();

  // Each sweep multiplies L by 4, so the stage count left for the sweeps must be even. For n = 8
  // one single stage sets L = 2 and one sweep covers half-lengths 2 and 4; for n = 16 the sweeps
  // start at L = 1 and L = 4.
  int L = 1;
  if (plan.log2n & 1) {  // an odd count of stages: one single stage first, its twiddle is 1
    for (int i = 0; i < n; i += 2) {
      double* a = x + (size_t)i * rw;
      double* b = a + rw;
      butterfly<FixedW>(a, b, W, 1.0, 0.0);
    }
    L = 2;
  }
  // Two stages per sweep (half-lengths L and 2L), each point loaded and stored once per sweep.
  for (; L < n; L *= 4) {
    const double* t1 = tw + 2 * (size_t)(L - 1);
    const double* t2 = tw + 2 * (size_t)(2 * L - 1);
    for (int g = 0; g < n; g += 4 * L) {
      for (int k = 0; k < L; ++k) {
        const double w1r = t1[2 * k], w1i = d * t1[2 * k + 1];
        const double w2r = t2[2 * k], w2i = d * t2[2 * k + 1];
        // In the stage of half-length 2L, points 1 and 3 sit at offset k + L, a quarter turn
        // beyond w2.
        const double w3r = t2[2 * (k + L)], w3i = d * t2[2 * (k + L) + 1];
        double* p0 = x + (size_t)(g + k) * rw;
        double* p1 = p0 + (size_t)L * rw;
        double* p2 = p1 + (size_t)L * rw;
        double* p3 = p2 + (size_t)L * rw;
#if !defined(__clang__)
#pragma GCC ivdep
#endif
        for (int q = 0; q < W; ++q) {
          const double a0r = p0[q], a0i = p0[W + q], a1r = p1[q], a1i = p1[W + q];
          const double a2r = p2[q], a2i = p2[W + q], a3r = p3[q], a3i = p3[W + q];
          // half-length L: (0, 1) and (2, 3) with w1
          double tr = w1r * a1r - w1i * a1i, ti = w1r * a1i + w1i * a1r;
          const double b0r = a0r + tr, b0i = a0i + ti, b1r = a0r - tr, b1i = a0i - ti;
          tr = w1r * a3r - w1i * a3i;
          ti = w1r * a3i + w1i * a3r;
          const double b2r = a2r + tr, b2i = a2i + ti, b3r = a2r - tr, b3i = a2i - ti;
          // half-length 2L: (0, 2) with w2, (1, 3) with w3
          tr = w2r * b2r - w2i * b2i;
          ti = w2r * b2i + w2i * b2r;
          p0[q] = b0r + tr;
          p0[W + q] = b0i + ti;
          p2[q] = b0r - tr;
          p2[W + q] = b0i - ti;
          tr = w3r * b3r - w3i * b3i;
          ti = w3r * b3i + w3i * b3r;
          p1[q] = b1r + tr;
          p1[W + q] = b1i + ti;
          p3[q] = b1r - tr;
          p3[W + q] = b1i - ti;
        }
      }
    }
  }
}

}  // namespace

int Log2OfLength(int64_t n) {
  // A power of two shares no bits with n - 1: 8 & 7 is 0, while 12 & 11 is 8 and gives -1.
  if (n < 2 || n > (int64_t(1) << 30) || (n & (n - 1)) != 0) return -1;
  int m = 0;
  while ((int64_t(1) << m) < n) ++m;
  return m;
}

const Radix2Plan* PlanOfOrder(int log2n) {
  if (log2n < 1 || log2n > kMaxPlanOrder) return nullptr;
  // The acquire pairs with the release store below, so a thread that sees the pointer also sees
  // the filled tables.
  if (const Radix2Plan* p = g_plans[log2n].load(std::memory_order_acquire)) return p;
  std::lock_guard<std::mutex> g(g_planMutex);
  // Another thread may have built the plan while this one waited; the mutex already gives the
  // ordering, so relaxed is enough.
  if (const Radix2Plan* p = g_plans[log2n].load(std::memory_order_relaxed)) return p;
  std::unique_ptr<Radix2Plan> p = makePlan(log2n);
  // A failure is not recorded, so a later call tries again.
  if (!p) return nullptr;
  g_plans[log2n].store(p.get(), std::memory_order_release);
  // Moving the owner does not move the plan, so the pointer just published stays valid.
  g_ownedPlans[log2n] = std::move(p);
  return g_ownedPlans[log2n].get();
}

void TransformLines(double* x, int n, int W, int direction, const Radix2Plan* plan) {
  // The plan's tables fit one length only, so a plan for another n is passed over.
  if ((direction != 1 && direction != -1) || !plan || plan->n != n) {
    TransformLinesPlain(x, n, W, direction);
    return;
  }
  if (W == 1)
    transformFast<1>(x, n, 1, direction, *plan);
  else if (W == 8)
    transformFast<8>(x, n, 8, direction, *plan);
  else if (W == 16)
    transformFast<16>(x, n, 16, direction, *plan);
  else if (W == 32)
    transformFast<32>(x, n, 32, direction, *plan);
  else
    transformFast<0>(x, n, W, direction, *plan);
}

void TransformLinesPlain(double* x, int n, int W, int direction) {
  const size_t rw = 2 * (size_t)W;
  const double s = direction >= 1 ? 1.0 / n : 1.0;
  int j = 0;
  for (int i = 0; i < n; ++i) {
    // For i == j both pointers name the same row: the second store overwrites the first with t *
    // s, so the row is still scaled just once.
    if (i <= j) {
      double* a = x + (size_t)i * rw;
      double* b = x + (size_t)j * rw;
      for (size_t q = 0; q < rw; ++q) {
        const double t = a[q];
        a[q] = b[q] * s;
        b[q] = t * s;
      }
    }
    // Adds one to j from the top bit down, carrying towards the low bits. For n = 8, j runs 0, 4,
    // 2, 6, 1, 5, 3, 7.
    int k = n / 2;
    while (k >= 1 && j >= k) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
  for (int L = 1; L < n; L *= 2) {
    // Here direction multiplies the angle itself, so values other than -1 and +1 change the
    // exponent and not just its sign.
    const double step = (double)direction * M_PI / L;
    double angle = 0.0;
    for (int k = 0; k < L; ++k) {
      const double wr = std::cos(angle), wi = std::sin(angle);
      for (int i = k; i < n; i += 2 * L) {
        double* a = x + (size_t)i * rw;
        double* b = a + (size_t)L * rw;
        butterfly<0>(a, b, W, wr, wi);
      }
      angle += step;
    }
  }
}

}  // namespace fft1d

int FFTComplex1D(std::complex<double>* data, int n, int direction) {
  const int m = fft1d::Log2OfLength(n);
  if (m < 1 || !data) return 0;
  const fft1d::Radix2Plan* plan = (direction == 1 || direction == -1) ? fft1d::PlanOfOrder(m) : nullptr;
  fft1d::TransformLines(reinterpret_cast<double*>(data), n, 1, direction, plan);
  return 1;
}

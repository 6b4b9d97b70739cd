/*
 * Transforms power-of-two lines of complex doubles in place, W interleaved lines at a time: row i
 * holds point i of every line. PlanOfOrder builds the tables for a length once and shares them
 * between threads; TransformLines uses them when they fit and otherwise takes the plain path,
 * which computes its own factors. Both paths reorder the rows by bit reversal, then run
 * butterflies of doubling half-length. Direction 1 uses the positive exponent and scales by 1/n,
 * -1 the negative one without scaling, so one undoes the other.
 */
#include "zid/FFTComplex1D.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

namespace fft1d {
namespace {

// Longer lines are transformed by the plain path rather than holding tables of that size.
constexpr int kMaxPlanOrder = 22;

// Serialises the building of plans; finished ones are read from g_plans without it.
std::mutex g_planMutex;
std::atomic<const Radix2Plan*> g_plans[kMaxPlanOrder + 1];
// Owns what g_plans points to. An entry is never replaced once set, so plan pointers handed out
// stay valid while the program runs.
std::unique_ptr<Radix2Plan> g_ownedPlans[kMaxPlanOrder + 1];

std::unique_ptr<Radix2Plan> makePlan(int m) {
  std::unique_ptr<Radix2Plan> p(new (std::nothrow) Radix2Plan);
  if (!p) return nullptr;
  const int n = 1 << m;
  p->n = n;
  p->log2n = m;
  p->rev.reset(new (std::nothrow) int32_t[(size_t)n]);
  // The factors of all stages lie back to back: half-length L has L pairs from pair L - 1 on. For
  // n = 8 the stages start at 0, 1 and 3 and fill 7 = n - 1 pairs.
  p->tw.reset(new (std::nothrow) double[2 * (size_t)(n - 1)]);
  if (!p->rev || !p->tw) return nullptr;
  p->rev[0] = 0;
  // Derives each reversal from that of i / 2. For n = 8 and i = 3, rev[1] = 4 is halved to 2 and
  // the low bit adds 4, giving 6 (011 becomes 110).
  for (int i = 1; i < n; ++i) p->rev[i] = (p->rev[i >> 1] >> 1) | ((i & 1) << (m - 1));
  for (int L = 1; L < n; L *= 2) {
    double* t = p->tw.get() + 2 * (size_t)(L - 1);
    for (int k = 0; k < L; ++k) {
      if (k == 0) {
        t[0] = 1.0;
        t[1] = 0.0;
      } else if (2 * k == L) {  // exact at the quarter turn
        t[2 * k] = 0.0;
        t[2 * k + 1] = 1.0;
      } else {
        // Stored for the positive direction only; transformFast flips the sign of the sine for the
        // other.
        const double a = M_PI * (double)k / (double)L;
        t[2 * k] = std::cos(a);
        t[2 * k + 1] = std::sin(a);
      }
    }
  }
  return p;
}

// Bit-reversal permutation of the rows of W points, every point scaled by s exactly once.
template <int FixedW>
void permute(double* x, int n, int Wrt, const int32_t* rev, double s) {
  const size_t rw = 2 * (size_t)(FixedW ? FixedW : Wrt);
  for (int i = 0; i < n; ++i) {
    const int j = rev[i];
    double* a = x + (size_t)i * rw;
    // Each pair is exchanged and scaled at its lower index; for i > j the row is already finished.
    // With n = 8, rows 1 and 4 swap at i = 1 and nothing happens at i = 4.
    if (i < j) {
      double* b = x + (size_t)j * rw;
      if (s != 1.0) {
        for (size_t q = 0; q < rw; ++q) {
          const double t = a[q];
          a[q] = b[q] * s;
          b[q] = t * s;
        }
      } else {
        for (size_t q = 0; q < rw; ++q) {
          const double t = a[q];
          a[q] = b[q];
          b[q] = t;
        }
      }
    } else if (i == j && s != 1.0) {
      for (size_t q = 0; q < rw; ++q) a[q] *= s;
    }
  }
}

template <int FixedW>
void transformFast(double* x, int n, int Wrt, int direction, const Radix2Plan& plan) {
  const int W = FixedW ? FixedW : Wrt;
  const size_t rw = 2 * (size_t)W;
  permute<FixedW>(x, n, W, plan.rev.get(), direction >= 1 ? 1.0 / n : 1.0);

  // Half-length 1: the twiddle is 1.
  for (int i = 0; i < n; i += 2) {
    double* a = x + (size_t)i * rw;
    double* b = a + rw;
    for (size_t q = 0; q < rw; ++q) {
      const double t = b[q];
      b[q] = a[q] - t;
      a[q] = a[q] + t;
    }
  }
  if (n == 2) return;

  // Half-length 2: twiddles 1 and (0, direction).
  const double d = (double)direction;
  for (int i = 0; i < n; i += 4) {
    double* a0 = x + (size_t)i * rw;
    double* a1 = a0 + rw;
    double* b0 = a1 + rw;
    double* b1 = b0 + rw;
    for (size_t q = 0; q < rw; ++q) {
      const double t = b0[q];
      b0[q] = a0[q] - t;
      a0[q] = a0[q] + t;
    }
    // Multiplying by (0, d) turns (re, im) into (-d * im, d * re), so this stage needs no table.
    for (int q = 0; q < W; ++q) {
      const double tr = -d * b1[2 * q + 1], ti = d * b1[2 * q];
      b1[2 * q] = a1[2 * q] - tr;
      b1[2 * q + 1] = a1[2 * q + 1] - ti;
      a1[2 * q] += tr;
      a1[2 * q + 1] += ti;
    }
  }

  // The first two stages are done above, so n = 4 skips this loop and n = 8 runs it once.
  for (int L = 4; L < n; L *= 2) {
    const double* tw = plan.tw.get() + 2 * (size_t)(L - 1);
    for (int i0 = 0; i0 < n; i0 += 2 * L) {
      double* base = x + (size_t)i0 * rw;
      for (int k = 0; k < L; ++k) {
        const double wr = tw[2 * k], wi = d * tw[2 * k + 1];
        double* a = base + (size_t)k * rw;
        double* b = a + (size_t)L * rw;
        for (int q = 0; q < W; ++q) {
          const double br = b[2 * q], bi = b[2 * q + 1];
          const double tr = wr * br - wi * bi, ti = wr * bi + wi * br;
          b[2 * q] = a[2 * q] - tr;
          b[2 * q + 1] = a[2 * q + 1] - ti;
          a[2 * q] += tr;
          a[2 * q + 1] += ti;
        }
      }
    }
  }
}

}  // namespace

int Log2OfLength(int64_t n) {
  // Lengths 0 and 1 are refused like those that are no power of two: 12 & 11 leaves 8. The upper
  // limit keeps the length within an int.
  if (n < 2 || n > (int64_t(1) << 30) || (n & (n - 1)) != 0) return -1;
  int m = 0;
  while ((int64_t(1) << m) < n) ++m;
  return m;
}

const Radix2Plan* PlanOfOrder(int log2n) {
  if (log2n < 1 || log2n > kMaxPlanOrder) return nullptr;
  // Acquire pairs with the release store below: a thread that sees the pointer also sees the
  // filled tables.
  if (const Radix2Plan* p = g_plans[log2n].load(std::memory_order_acquire)) return p;
  std::lock_guard<std::mutex> g(g_planMutex);
  // Another thread may have built the plan while this one waited for the lock. The mutex already
  // gives the ordering, so a relaxed load is enough.
  if (const Radix2Plan* p = g_plans[log2n].load(std::memory_order_relaxed)) return p;
  std::unique_ptr<Radix2Plan> p = makePlan(log2n);
  // A failed build is not remembered; the next call tries again, and callers fall back to the
  // plain path meanwhile.
  if (!p) return nullptr;
  g_plans[log2n].store(p.get(), std::memory_order_release);
  g_ownedPlans[log2n] = std::move(p);
  return g_ownedPlans[log2n].get();
}

void TransformLines(double* x, int n, int W, int direction, const Radix2Plan* plan) {
  // A null plan is a normal case, as for orders above kMaxPlanOrder. A plan of another length
  // would index outside the rows.
  if ((direction != 1 && direction != -1) || !plan || plan->n != n) {
    TransformLinesPlain(x, n, W, direction);
    return;
  }
  if (W == 1)
    transformFast<1>(x, n, 1, direction, *plan);
  else if (W == 8)
    transformFast<8>(x, n, 8, direction, *plan);
  else
    transformFast<0>(x, n, W, direction, *plan);
}

void TransformLinesPlain(double* x, int n, int W, int direction) {
  const size_t rw = 2 * (size_t)W;
  const double s = direction >= 1 ? 1.0 / n : 1.0;
  int j = 0;
  for (int i = 0; i < n; ++i) {
    // With i == j both pointers name the same row; t is read first, so the row is still scaled
    // just once.
    if (i <= j) {
      double* a = x + (size_t)i * rw;
      double* b = x + (size_t)j * rw;
      for (size_t q = 0; q < rw; ++q) {
        const double t = a[q];
        a[q] = b[q] * s;
        b[q] = t * s;
      }
    }
    // Adds one to j with its bits reversed, carrying from the top bit down: for n = 8 it runs 0,
    // 4, 2, 6, 1, 5, 3, 7.
    int k = n / 2;
    while (k >= 1 && j >= k) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
  for (int L = 1; L < n; L *= 2) {
    const double step = (double)direction * M_PI / L;
    double angle = 0.0;
    // k is the outer loop here, so each sine and cosine is computed once and used for every group
    // of the stage.
    for (int k = 0; k < L; ++k) {
      const double wr = std::cos(angle), wi = std::sin(angle);
      for (int i = k; i < n; i += 2 * L) {
        double* a = x + (size_t)i * rw;
        double* b = a + (size_t)L * rw;
        for (int q = 0; q < W; ++q) {
          const double br = b[2 * q], bi = b[2 * q + 1];
          const double tr = wr * br - wi * bi, ti = wr * bi + wi * br;
          b[2 * q] = a[2 * q] - tr;
          b[2 * q + 1] = a[2 * q + 1] - ti;
          a[2 * q] += tr;
          a[2 * q + 1] += ti;
        }
      }
      angle += step;
    }
  }
}

}  // namespace fft1d

// Returns 0 with the data untouched for a null pointer or a refused length, including 1. The cast
// relies on std::complex<double> being laid out as a real and imaginary pair.
int FFTComplex1D(std::complex<double>* data, int n, int direction) {
  const int m = fft1d::Log2OfLength(n);
  if (m < 1 || !data) return 0;
  const fft1d::Radix2Plan* plan = (direction == 1 || direction == -1) ? fft1d::PlanOfOrder(m) : nullptr;
  fft1d::TransformLines(reinterpret_cast<double*>(data), n, 1, direction, plan);
  return 1;
}

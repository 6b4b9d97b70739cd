/*
 * Removes multi-term components step by step from a set of residual maps, and convolves a finished
 * model with a restoring beam. SetBeams comes first: it inverts the matrix of beam centre values
 * into M and keeps a pointer to the beams, which must stay alive and unchanged until Run returns.
 * Run checks the sizes, zeroes the models and picks an instance of Iterate, which takes a step at
 * the chosen pixel and subtracts it through subtractRows. The search for the next pixel rides on
 * that subtraction, row by row.
 */
#include "engine/MultibandClean.h"

#include <algorithm>
#include <cmath>

#include "imaging/AStopFlag.h"

namespace {

const double kInvPi = 0.3183098861837907;
// Terms a run can have: the outputs are numbered 0 to 19.

// In-place Cholesky decomposition and inverse of the n x n symmetric a (row-major); 0 when a is not
// positive-definite to working precision.
int choleskyInverse(std::vector<double>& a, int n) {
  std::vector<double> L((size_t)n * n, 0.0);
  double largest = 0;
  // The pivot test below is relative to the largest diagonal entry, so scaling the whole matrix by
  // a constant does not change the verdict.
  for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(a[(size_t)i * n + i]));
  if (!(largest > 0) || !std::isfinite(largest)) return 0;
  for (int j = 0; j < n; ++j) {
    double d = a[(size_t)j * n + j];
    for (int k = 0; k < j; ++k) d -= L[(size_t)j * n + k] * L[(size_t)j * n + k];
    // The negated comparison makes a NaN pivot fail too; a zero or negative one would spoil the
    // square root or the division after it.
    if (!(d > 1e-12 * largest)) return 0;
    const double ljj = std::sqrt(d);
    L[(size_t)j * n + j] = ljj;
    for (int i = j + 1; i < n; ++i) {
      double s = a[(size_t)i * n + j];
      for (int k = 0; k < j; ++k) s -= L[(size_t)i * n + k] * L[(size_t)j * n + k];
      L[(size_t)i * n + j] = s / ljj;
    }
  }
  // L^-1 by forward substitution, then A^-1 = L^-T L^-1.
  std::vector<double> Li((size_t)n * n, 0.0);
  for (int j = 0; j < n; ++j) {
    Li[(size_t)j * n + j] = 1 / L[(size_t)j * n + j];
    for (int i = j + 1; i < n; ++i) {
      double s = 0;
      for (int k = j; k < i; ++k) s -= L[(size_t)i * n + k] * Li[(size_t)k * n + j];
      Li[(size_t)i * n + j] = s / L[(size_t)i * n + i];
    }
  }
  // Li is lower triangular, so the products with k below max(i, j) are zero and left out. For a =
  // {4, 2, 2, 3} the result is {0.375, -0.25, -0.25, 0.5}.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = std::max(i, j); k < n; ++k) s += Li[(size_t)k * n + i] * Li[(size_t)k * n + j];
      a[(size_t)i * n + j] = s;
    }
  for (double v : a)
    if (!std::isfinite(v)) return 0;
  return 1;
}

}  // namespace

// With g = 0.1 the variable gain is about 0.1 at iteration 1, 0.55 at 7000 and 0.775 at 7001, and
// then approaches 1. The cap takes effect for g above 1, where the early values would start near
// g; a fixed gain is returned uncapped.
double MultibandLoopGain(const MultibandCleanSettings& s, int it) {
  if (!s.variableGain) return s.gain;
  const double a = std::atan((double)it - 7000) * (1 - s.gain) * kInvPi + 0.5 + s.gain * 0.5;
  return std::min(a, 1.0);
}

int MultibandClean::SetBeams(const std::vector<AMatrix<float>>& beams) {
  // Cleared first, so that after a failed call Run finds no beams and returns 0.
  beams_ = nullptr;
  terms_ = 0;
  error_.Empty();
  // Three beams give n = 2. Four give 2 as well but fail the 2n - 1 test below, as does any even
  // count.
  const int n = ((int)beams.size() + 1) / 2;
  const char* cannot = "Spectral terms cannot be separated: lower the order.";
  if (beams.empty() || (int)beams.size() != 2 * n - 1 || n > kMaxTerms) {
    error_ = cannot;
    return 0;
  }
  for (const AMatrix<float>& b : beams)
    if (b.rows() != beams[0].rows() || b.columns() != beams[0].columns() || b.size() == 0) {
      error_ = cannot;
      return 0;
    }
  const unsigned cr = beams[0].rows() / 2, cc = beams[0].columns() / 2;
  std::vector<double> a((size_t)n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[(size_t)i * n + j] = beams[(size_t)(i + j)](cr, cc);
  if (!choleskyInverse(a, n)) {
    error_ = cannot;
    return 0;
  }
  M_ = a;
  terms_ = n;
  beams_ = &beams;
  return 1;
}

namespace {

// Subtracts the beams times delta at (py, px) from the residuals, calling rowDone(y) when row y is done
// (rows the beams do not reach included), in row order.
template <class RowDone>
void subtractRows(const std::vector<AMatrix<float>>& B, int N, std::vector<AMatrix<float>>& R, int py, int px,
                  const double* delta, RowDone rowDone) {
  const int rows = (int)R[0].rows(), cols = (int)R[0].columns();
  const int BR = (int)B[0].rows(), BC = (int)B[0].columns();
  float d[MultibandClean::kMaxTerms];
  for (int o = 0; o < N; ++o) d[o] = (float)delta[o];
  // Column spans of one row: bx = x + off, brought into the beam by one turn of its width at most.
  const int off = BC / 2 - px;
  // The spans hold the x whose bx falls left of the beam, inside it and right of it. With BC = 8,
  // 8 map columns and px = 1, off is 3: x 0 to 4 read beam columns 3 to 7, and x 5 to 7 wrap to
  // columns 0 to 2. A beam twice as wide as the map needs the middle span alone.
  struct Span {
    int x0, x1, shift;
  } spans[3] = {{std::max(0, -off - BC), std::min(cols, -off), BC},
                {std::max(0, -off), std::min(cols, BC - off), 0},
                {std::max(0, BC - off), std::min(cols, 2 * BC - off), -BC}};
  auto b0x = [off](const Span& s) { return s.x0 + off + s.shift; };
  for (int y = 0; y < rows; ++y) {
    int by = y - py + BR / 2;
    if (by < 0) by += BR;
    else if (by >= BR) by -= BR;
    // Still outside after one turn: nothing to subtract, but the row must be reported, or the
    // search would miss it.
    if (by < 0 || by >= BR) {
      rowDone(y);
      continue;
    }
    for (const Span& s : spans) {
      if (s.x0 >= s.x1) continue;
      const int n = s.x1 - s.x0;
      if (N == 2) {
        // Both residuals in one sweep, so that B_1 is read once.
        float* __restrict r0 = R[0].row((unsigned)y) + s.x0;
        float* __restrict r1 = R[1].row((unsigned)y) + s.x0;
        const float* __restrict b0 = B[0].row((unsigned)by) + b0x(s);
        const float* __restrict b1 = B[1].row((unsigned)by) + b0x(s);
        const float* __restrict b2 = B[2].row((unsigned)by) + b0x(s);
        const float d0 = d[0], d1 = d[1];
        for (int i = 0; i < n; ++i) {
          r0[i] -= b0[i] * d0 + b1[i] * d1;
          r1[i] -= b1[i] * d0 + b2[i] * d1;
        }
        continue;
      }
      // Residual m loses B_{m+o} times delta o for each o, the same sum that the two-term sweep
      // above writes out.
      for (int m = 0; m < N; ++m) {
        float* __restrict r = R[(size_t)m].row((unsigned)y) + s.x0;
        for (int o = 0; o < N; ++o) {
          const float* __restrict b = B[(size_t)(m + o)].row((unsigned)by) + b0x(s);
          const float dd = d[o];
          for (int i = 0; i < n; ++i) r[i] -= b[i] * dd;
        }
      }
    }
    rowDone(y);
  }
}

}  // namespace

void MultibandClean::Subtract(std::vector<AMatrix<float>>& R, int py, int px, const double* delta) {
  subtractRows(*beams_, terms_, R, py, px, delta, [](int) {});
}

// FixedN of 1 or 2 makes the term count a compile-time constant for the inner loops; 0 reads it
// from terms_. The search runs in single precision, the step itself in double.
template <int FixedN, bool NonNeg>
int MultibandClean::Iterate(std::vector<AMatrix<float>>& R, std::vector<AMatrix<float>>& S,
                            const MultibandCleanSettings& settings, int* stop,
                            const std::function<void(int, double)>& progress) {
  const int N = FixedN ? FixedN : terms_;
  const int rows = (int)R[0].rows(), cols = (int)R[0].columns();
  float Mf[kMaxTerms * kMaxTerms];
  for (int i = 0; i < N * N; ++i) Mf[i] = (float)M_[(size_t)i];
  const double q = Q();
  const bool nonNeg = NonNeg;
  // The search of iteration `it` over row y: the last pixel of the largest criterion in row order.
  float ka = 0, fa = 0, ta = 0;
  const float fq = (float)q;
  // Loads the gain factors for one iteration's search, so it has to run before the first searchRow
  // of that iteration.
  auto gainsOf = [&](int it) {
    const double a = MultibandLoopGain(settings, it);
    ka = (float)((2 - a) * a);
    fa = (float)a;
    ta = (float)(2 - a);
  };
  float best = 0;
  int py = -1, px = -1;
  auto searchRow = [&](int y) {
    const float* rp[kMaxTerms];
    for (int k = 0; k < N; ++k) rp[k] = R[(size_t)k].row((unsigned)y);
    const float* s0 = S[0].row((unsigned)y);
    for (int x = 0; x < cols; ++x) {
      float P = 0, u0 = 0;
      for (int k = 0; k < N; ++k) {
        float u = 0;
        for (int l = 0; l < N; ++l) u += Mf[k * N + l] * rp[l][x];
        P += rp[k][x] * u;
        if (k == 0) u0 = u;
      }
      // P is r^T M r at this pixel. A free step scales r there by 1 - a, so P drops by a(2 - a)P,
      // which is ka * P.
      float E = ka * P;
      if (nonNeg) {
        // A step that would take S_0 below zero is cut short and removes a different amount. With
        // one term, M = 1, a = 0.1, residual -2 and s0 = 0.1, v is -0.1 and E is 0.76 - 0.37 =
        // 0.39, matching 2^2 - 1.9^2.
        const float v = fa * u0 + s0[x];
        if (v < 0) E -= (ta * u0 + s0[x]) * v * fq;
      }
      // A NaN criterion fails this test and is passed over; if no pixel passes, py stays -1 and
      // the iterations end.
      if (E >= best) {
        best = E;
        py = y;
        px = x;
      }
    }
  };
  if (settings.iterations >= 1) {
    gainsOf(1);
    for (int y = 0; y < rows; ++y) searchRow(y);
  }
  for (int it = 1; it <= settings.iterations; ++it) {
    // A stop leaves residuals and models as the last completed iteration made them, with done_
    // giving its number.
    if (IsStopRaised(stop)) return 0;
    const double a = MultibandLoopGain(settings, it);
    if (py < 0) break;
    // The step at the peak, in double precision.
    double u[kMaxTerms] = {}, delta[kMaxTerms] = {};
    for (int k = 0; k < N; ++k) {
      u[k] = 0;
      for (int l = 0; l < N; ++l) u[k] += M_[(size_t)k * N + l] * R[(size_t)l]((unsigned)py, (unsigned)px);
    }
    float& s0 = S[0]((unsigned)py, (unsigned)px);
    const double v = a * u[0] + s0;
    const bool clamp = nonNeg && v < 0;
    // The clamp shifts every term along row 0 of M, so the higher terms move with S_0. For k = 0
    // the ratio is 1 and the result is -s0 up to rounding, which the exact assignment below
    // replaces.
    for (int k = 0; k < N; ++k) delta[k] = a * u[k] - (clamp ? v * this->R(k) : 0.0);
    if (clamp) {
      // The new S_0 is exactly 0 here.
      delta[0] = -(double)s0;
      s0 = 0;
    } else {
      s0 = (float)(s0 + delta[0]);
    }
    for (int k = 1; k < N; ++k) {
      float& sk = S[(size_t)k]((unsigned)py, (unsigned)px);
      sk = (float)(sk + delta[k]);
    }
    flux_ += delta[0];
    peakRow_ = py;
    peakCol_ = px;
    clamped_ = clamp;
    // The subtraction and, row by row behind it while the row is at hand, the next iteration's search.
    const int cy = py, cx = px;
    // The peak was copied to cx and cy because searchRow overwrites py and px while the
    // subtraction is still running.
    best = 0;
    py = px = -1;
    if (it < settings.iterations) {
      gainsOf(it + 1);
      // Each row is final once its subtraction is done, so searching it at that moment gives the
      // same peak as a separate pass. The gains must already be those of iteration it + 1.
      subtractRows(*beams_, N, R, cy, cx, delta, searchRow);
    } else {
      subtractRows(*beams_, N, R, cy, cx, delta, [](int) {});
    }
    done_ = it;
    if (progress) progress(it, flux_);
  }
  return 1;
}

int MultibandClean::Run(std::vector<AMatrix<float>>& residuals, std::vector<AMatrix<float>>& models,
                        const MultibandCleanSettings& settings, int* stop,
                        const std::function<void(int, double)>& progress) {
  flux_ = 0;
  done_ = 0;
  peakRow_ = peakCol_ = -1;
  clamped_ = 0;
  if (!beams_ || (int)residuals.size() != terms_) return 0;
  const unsigned rows = residuals[0].rows(), cols = residuals[0].columns();
  // The search and the subtraction index every residual with the size of R_0, so a differing map
  // is refused.
  for (const AMatrix<float>& r : residuals)
    if (r.rows() != rows || r.columns() != cols) return 0;
  models.assign((size_t)terms_, AMatrix<float>());
  for (AMatrix<float>& m : models) {
    if (!m.reSize(rows, cols)) return 0;
    m.Zero();
  }
  const bool nonNeg = settings.nonNegative != 0;
  switch (terms_) {
    case 1: return nonNeg ? Iterate<1, true>(residuals, models, settings, stop, progress)
                          : Iterate<1, false>(residuals, models, settings, stop, progress);
    case 2: return nonNeg ? Iterate<2, true>(residuals, models, settings, stop, progress)
                          : Iterate<2, false>(residuals, models, settings, stop, progress);
    default: return nonNeg ? Iterate<0, true>(residuals, models, settings, stop, progress)
                           : Iterate<0, false>(residuals, models, settings, stop, progress);
  }
}

// The restored map is cleared before the model is read, so the two must be different objects. If
// it cannot be allocated, it is left without pixels.
void MultibandRestore(const AMatrix<float>& model, const AMatrix<float>& beam, AMatrix<float>& restored) {
  const int rows = (int)model.rows(), cols = (int)model.columns();
  restored.reSize((unsigned)rows, (unsigned)cols);
  restored.Zero();
  if (!restored.lpMatrix()) return;
  const int br = (int)beam.rows(), bc = (int)beam.columns();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const float s = model((unsigned)y, (unsigned)x);
      if (s == 0) continue;
      // Clips the beam to the map. With a 5-row beam and 100 map rows, y = 1 uses beam rows 1 to 4
      // and y = 99 uses rows 0 to 2.
      const int i0 = std::max(0, br / 2 - y), i1 = std::min(br, rows - y + br / 2);
      const int j0 = std::max(0, bc / 2 - x), j1 = std::min(bc, cols - x + bc / 2);
      for (int i = i0; i < i1; ++i) {
        float* out = restored.row((unsigned)(y - br / 2 + i)) + (x - bc / 2);
        const float* b = beam.row((unsigned)i);
        for (int j = j0; j < j1; ++j) out[j] += s * b[j];
      }
    }
}

// The Newton self-calibration solver: its parallel Hessian for 32 antennas with second-order terms (2P = 384)
// over 10 times x 16 channels beside the same sums in a plain serial loop, the pseudo-inverse of that Hessian
// beside a Gauss-Jordan inverse of it with a small ridge and beside the column recursion it replaced, a whole
// solve of that size, and a solve of 16 antennas with linear terms. Then the solver on 60 random cells each of 5,
// 12 and 25 antennas (3 times x 2 channels, a tenth of the pairs without data), beside the loop it replaced (the
// column-recursion pseudo-inverse, the stop on the change relative to the first misfit, a line search that may
// raise the misfit): the time of each and how many cells end within 1e-6 of the lowest minimum that a dense
// least-squares solve finds from several starts. The medians and the ratios are printed at the end with their
// targets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <selfcal/GenSelfCal.h>

#include "../gainkit/tests/selfcal_cells.h"
#include "bench_files.h"

namespace {

using benchfiles::Median;
using cd = std::complex<double>;

// Cells made from polynomial gains near 1; the model amplitudes vary from cell to cell.
class Sim : public GenSelfCal {
public:
  // The generator starts from the same seed whatever the arguments, so two objects made with equal
  // arguments hold the same gains. The times and frequencies are plain indices from 0, with tEnd
  // and fEnd the last of them.
  Sim(int antennas, int nT, int nF, int quad) {
    nAnt = antennas;
    nTimes = nT;
    nFreqs = nF;
    quadratic = quad;
    tEnd = nT - 1;
    fEnd = nF - 1;
    times.GrowBy(nT);
    freqs.GrowBy(nF);
    for (int n = 0; n < nT; ++n) times(n) = n;
    for (int m = 0; m < nF; ++m) freqs(m) = m;
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(-1, 1);
    // Term 0 has an amplitude of 0.9 to 1.1 and a phase within 0.5 radian, with antenna 0 held at
    // phase 0. The second-order terms (j from 3) are drawn even when quad is 0 and then multiplied
    // by zero, so the draws for later antennas do not shift between the two settings.
    for (int k = 0; k < antennas; ++k)
      for (int j = 0; j < 6; ++j)
        truth[j].push_back(j == 0 ? std::polar(1 + 0.1 * u(gen), k ? 0.5 * u(gen) : 0.0)
                                  : cd(0.05 * u(gen), 0.05 * u(gen)) * (j < 3 || quad ? 1.0 : 0.0));
  }
  // Evaluates the gain polynomial with time and frequency scaled to 0..1: of 10 times, n = 9 gives
  // t = 1. It needs at least two times and two channels, since a single one would divide 0 by 0.
  cd True(int k, int n, int m) const {
    const double t = n / (nTimes - 1.0), f = m / (nFreqs - 1.0), b[6] = {1, t, f, t * t, t * f, f * f};
    cd g = 0;
    for (int j = 0; j < 6; ++j) g += b[j] * truth[j][(size_t)k];
    return g;
  }
  // The ratios are exact products without noise, so the true gains leave no residual; exchanging k
  // and l gives the conjugate.
  cd GetRatio(int k, int l, int n, int m) override { return True(k, n, m) * std::conj(True(l, n, m)); }
  // The real part runs from 1.00 to 1.12: k = 0, l = 1, n = m = 0 leaves remainder 3 and gives
  // 1.03.
  cd GetModel(int k, int l, int n, int m) override { return {1.0 + 0.01 * ((k * 7 + l * 3 + n + m) % 13), 0.1}; }

  // The Hessian's entries one by one: for every pair of unknowns the sum over the cells of the formulas.
  std::unique_ptr<AMatrix<double>> PlainHessian() {
    const int N = 2 * P;
    auto H = std::make_unique<AMatrix<double>>(N, N);
    std::vector<int> term((size_t)N), ant((size_t)N), half((size_t)N);
    for (int j = 0; j < nTerms; ++j)
      if (TermOn(j))
        for (int k = 0; k < nAnt; ++k)
          for (int h = 0; h < 2; ++h) {
            // The unknowns lie in two halves of length P, real parts first and imaginary parts
            // after them. The tables lead from an index back to its term, antenna and half: with a
            // term offset of 32, antenna 3 has its real part at 35 and its imaginary part at 35 +
            // P.
            const int r = termOffset(j) + k + h * P;
            term[(size_t)r] = j;
            ant[(size_t)r] = k;
            half[(size_t)r] = h;
          }
    // Symmetry is not used and nothing is kept between entries, so for N = 384 this runs 147456
    // entries over 160 cells each. That makes it a slow but independent check of the solver's
    // matrix.
    for (int u = 0; u < N; ++u)
      for (int v = 0; v < N; ++v) {
        double sum = 0;
        for (int n = 0; n < nTimes; ++n)
          for (int m = 0; m < nFreqs; ++m) {
            const double t = times(n), f = freqs(m), b[6] = {1, t, f, t * t, t * f, f * f};
            const double bc = b[term[(size_t)u]] * b[term[(size_t)v]];
            const int k = ant[(size_t)u], l = ant[(size_t)v];
            const cd gk = Gain(k, n, m), gl = Gain(l, n, m);
            // For one antenna the second derivative is the weighted sum of the other gains'
            // squared moduli. It is the same for the real and the imaginary part, and the mixed
            // real-imaginary entries stay zero.
            if (k == l) {
              if (half[(size_t)u] != half[(size_t)v]) continue;
              double s = 0;
              for (int q = 0; q < nAnt; ++q)
                if (q != k) s += GetWeight(std::min(k, q), std::max(k, q), n, m) * std::norm(Gain(q, n, m));
              sum += 2 * bc * s;
              continue;
            }
            // Weights and ratios are asked for with the lower antenna first; for k > l the ratio
            // is conjugated to match the order of the unknowns.
            const double w = GetWeight(std::min(k, l), std::max(k, l), n, m);
            const cd x = k < l ? GetRatio(k, l, n, m) : std::conj(GetRatio(l, k, n, m));
            const int hu = half[(size_t)u], hv = half[(size_t)v];
            // The last case is a real part for k with an imaginary part for l. With both gains and
            // the ratio equal to 1, real-real gives 2 - 1 = 1 and imaginary-imaginary gives 0 - 1
            // = -1. For two antennas of unit weight the imaginary block is then 2, -2, -2, 2,
            // which is singular: turning all phases together changes nothing.
            const double e = hu == 0 && hv == 0   ? 2 * gk.real() * gl.real() - x.real()
                             : hu == 1 && hv == 1 ? 2 * gk.imag() * gl.imag() - x.real()
                             : hu == 1            ? 2 * gk.imag() * gl.real() - x.imag()
                                                  : 2 * gk.real() * gl.imag() + x.imag();
            sum += 2 * bc * w * e;
          }
        (*H)(u, v) = sum;
      }
    return H;
  }

  // Indexed as truth[term][antenna], the terms in the order of the array b in True.
  std::vector<cd> truth[6];
};

// The inverse of A + ridge I by Gauss-Jordan elimination with partial pivoting.
std::unique_ptr<AMatrix<double>> gaussJordan(const AMatrix<double>& A, double ridge) {
  const unsigned n = A.rows();
  AMatrix<double> a = A;
  auto inv = std::make_unique<AMatrix<double>>(n, n);
  *inv = 1.0;
  // The ridge lifts the directions in which the Hessian is flat, which would otherwise end in a
  // zero or tiny pivot and a division by it.
  for (unsigned i = 0; i < n; ++i) a(i, i) += ridge;
  for (unsigned c = 0; c < n; ++c) {
    // Taking the largest remaining entry of the column as pivot keeps the factors below at most 1
    // in size and so limits the growth of rounding errors. Both matrices swap the same rows, or
    // inv would no longer follow a.
    unsigned p = c;
    for (unsigned r = c + 1; r < n; ++r)
      if (std::fabs(a(r, c)) > std::fabs(a(p, c))) p = r;
    if (p != c)
      for (unsigned j = 0; j < n; ++j) {
        std::swap(a(p, j), a(c, j));
        std::swap((*inv)(p, j), (*inv)(c, j));
      }
    // The pivot is copied first because the loop overwrites a(c, c) with 1 when j reaches c.
    const double d = a(c, c);
    for (unsigned j = 0; j < n; ++j) {
      a(c, j) /= d;
      (*inv)(c, j) /= d;
    }
    for (unsigned r = 0; r < n; ++r) {
      if (r == c) continue;
      // Rows above the pivot are cleared as well as those below, so no back substitution follows.
      // The factor is copied because the loop sets a(r, c) to zero on its way.
      const double f = a(r, c);
      if (f == 0) continue;
      double* ar = a.row(r);
      const double* ac = a.row(c);
      double* ir = inv->row(r);
      const double* ic = inv->row(c);
      for (unsigned j = 0; j < n; ++j) {
        ar[j] -= f * ac[j];
        ir[j] -= f * ic[j];
      }
    }
  }
  return inv;
}

// The loop the solver had before, as the baseline: the pseudo-inverse by Greville's column recursion (absolute
// cut-off on the squared norms of the residual columns), the line search's critical point taken whether or not it
// lowers the misfit, and the stop on the change relative to the first misfit.
std::unique_ptr<AMatrix<double>> grevillePInverse(const AMatrix<double>& A, double tolerance) {
  // After step k, the first k + 1 rows of X are the pseudo-inverse of the first k + 1 columns of
  // A, so the columns must be taken in order. The result has n rows and m columns.
  const unsigned m = A.rows(), n = A.columns();
  auto X = std::make_unique<AMatrix<double>>(n, m);
  X->Zero();
  std::vector<double> d(n), c(m), a(m);
  double norm = 0;
  for (unsigned i = 0; i < m; ++i) norm += A(i, 0) * A(i, 0);
  // A first column of (3, 4) has squared norm 25 and gives the row (0.12, 0.16); one below the
  // cut-off leaves its row zero.
  if (norm >= tolerance)
    for (unsigned i = 0; i < m; ++i) (*X)(0, i) = A(i, 0) / norm;
  for (unsigned k = 1; k < n; ++k) {
    for (unsigned i = 0; i < m; ++i) a[i] = A(i, k);
    double dd = 0;
    // d holds the coefficients that best express column k in the columns before it, and dd their
    // squared length.
    for (unsigned r = 0; r < k; ++r) {
      double s = 0;
      const double* x = X->row(r);
      for (unsigned i = 0; i < m; ++i) s += x[i] * a[i];
      d[r] = s;
      dd += s * s;
    }
    // c is what remains of the column after that fit; its squared length decides whether the
    // column brings a new direction.
    double cc = 0;
    for (unsigned i = 0; i < m; ++i) {
      double s = a[i];
      const double* ai = A.row(i);
      for (unsigned r = 0; r < k; ++r) s -= ai[r] * d[r];
      c[i] = s;
      cc += s * s;
    }
    double* b = X->row(k);
    // With a new direction, the row is the residual over its squared length. Otherwise the row is
    // mixed from the earlier ones: for A = (1 1), d = 1 and the residual is 0, so b = 0.5 and the
    // first row drops from 1 to 0.5, which shares the solution equally.
    if (cc >= tolerance) {
      for (unsigned i = 0; i < m; ++i) b[i] = c[i] / cc;
    } else {
      const double f = 1 / (1 + dd);
      for (unsigned i = 0; i < m; ++i) b[i] = 0;
      for (unsigned r = 0; r < k; ++r) {
        const double* x = X->row(r);
        for (unsigned i = 0; i < m; ++i) b[i] += f * d[r] * x[i];
      }
    }
    // This correction must come after b is complete, because the dependent case above reads the
    // rows as they were.
    for (unsigned r = 0; r < k; ++r) {
      double* x = X->row(r);
      for (unsigned i = 0; i < m; ++i) x[i] -= d[r] * b[i];
    }
  }
  return X;
}

// Gives the step factor at a critical point of the quartic c0 + c1 x + ... + c4 x^4. A result that
// is not finite becomes 1, the full Newton step.
double previousMinQuartic(double c0, double c1, double c2, double c3, double c4) {
  auto value = [&](double x) { return c0 + x * (c1 + x * (c2 + x * (c3 + x * c4))); };
  auto finite = [](double x) { return std::isfinite(x) ? x : 1.0; };
  const double largest = std::max({std::fabs(c0), std::fabs(c1), std::fabs(c2), std::fabs(c3), std::fabs(c4)});
  // When the fourth-order term is negligible, c3 is ignored too and the vertex of the parabola is
  // taken: c1 = -2, c2 = 1 gives 1. Without upward curvature the factor is 1. The negated
  // comparison also sends a NaN c4 this way.
  if (!(std::fabs(c4) > 1e-12 * largest)) return finite(c2 > 0 ? -c1 / (2 * c2) : 1.0);
  const double a = 3 * c3 / (4 * c4), b = 2 * c2 / (4 * c4), c = c1 / (4 * c4);
  // The derivative divided by 4 c4 is x^3 + a x^2 + b x + c; shifting x by a / 3 removes the
  // square and leaves y^3 + p y + q.
  const double p = b - a * a / 3, q = 2 * a * a * a / 27 - a * b / 3 + c;
  const double D = (p / 3) * (p / 3) * (p / 3) + (q / 2) * (q / 2);
  // Three real roots: the one with the lowest value wins. For c4 = 1, c2 = -2 and c1 = c3 = 0, p =
  // -1 and q = 0 give the roots 1, -1 and 0, and the first two lie 1 below c0. The clamp keeps
  // rounding from pushing the argument outside the range of acos.
  if (D <= 0 && p < 0) {
    const double phi = std::acos(std::clamp(-q / 2 * std::sqrt(-(27 / (p * p * p))), -1.0, 1.0));
    double best = 1e38, at = 1.0;
    for (int k = 0; k < 3; ++k) {
      const double x = 2 * std::sqrt(-p / 3) * std::cos((phi + 2 * M_PI * k) / 3) - a / 3;
      if (value(x) < best) {
        best = value(x);
        at = x;
      }
    }
    return finite(at);
  }
  // A single real root, by Cardano's formula; cbrt is needed because either argument may be
  // negative.
  const double s = std::sqrt(std::max(D, 0.0));
  return finite(std::cbrt(s - q / 2) + std::cbrt(-q / 2 - s) - a / 3);
}

// Along the step the gains are linear in the factor x and the misfit is quadratic in products of
// two gains, so it is a quartic in x. Value, slope and curvature at 0 and the misfits at x = 1 and
// x = -1 fix its five coefficients.
double previousStepLength(GenSelfCal& s, const AMatrix<double>& step, const AMatrix<double>& g, const AMatrix<double>& H) {
  const int N = 2 * s.P;
  const double* d = step.lpMatrix();
  double c1 = 0, c2 = 0;
  for (int r = 0; r < N; ++r) {
    c1 += d[r] * g.lpMatrix()[r];
    double hd = 0;
    for (int q = 0; q < N; ++q) hd += H(r, q) * d[q];
    c2 += d[r] * hd;
  }
  c2 /= 2;
  const double c0 = s.Func();
  // The parameters are copied so that they can be put back exactly, without the rounding of adding
  // and subtracting the step; the caller then adds the scaled step to the unchanged point.
  const std::vector<double> p(s.params.lpArray(), s.params.lpArray() + N);
  for (int r = 0; r < N; ++r) s.params(r) = p[(size_t)r] + d[r];
  const double Fplus = s.Func();
  for (int r = 0; r < N; ++r) s.params(r) = p[(size_t)r] - d[r];
  const double Fminus = s.Func();
  for (int r = 0; r < N; ++r) s.params(r) = p[(size_t)r];
  // Half the difference of the two misfits is c1 + c3 and half their sum is c0 + c2 + c4, so
  // taking away the known terms leaves c3 and c4.
  return previousMinQuartic(c0, c1, c2, (Fplus - Fminus) / 2 - c1, (Fplus + Fminus) / 2 - c0 - c2);
}

// Returns the number of steps after which the loop went on; a step that meets the final stopping
// test is applied but not counted.
int previousSolve(GenSelfCal& s, int maxIterations) {
  auto norm = [](const AMatrix<double>& v) {
    double x = 0;
    for (uint64_t i = 0; i < v.size(); ++i) x += v.lpMatrix()[i] * v.lpMatrix()[i];
    return std::sqrt(x);
  };
  s.Init();
  const double F0 = s.Func();
  if (F0 <= s.tol) return 0;
  int i = 0;
  double Fprev = F0;
  while (i < maxIterations) {
    std::unique_ptr<AMatrix<double>> g(s.Gradient());
    // The gradient is measured against the current misfit. The negated test also ends the loop on
    // a zero or NaN misfit, before the division.
    if (!g || !(Fprev > 0) || norm(*g) / Fprev < s.gradTol) break;
    std::unique_ptr<AMatrix<double>> H(s.Hessian());
    AMatrix<double> step = (*grevillePInverse(*H, 1e-13) * *g) * -1.0;
    step = step * previousStepLength(s, step, *g, *H);
    const double length = norm(step);
    if (!std::isfinite(length) || length < s.tol) break;
    s.AddStep(step);
    const double F = s.Func();
    // A misfit that is not finite is undone by adding the opposite step, so the loop ends near the
    // last usable point.
    if (!std::isfinite(F)) {
      AMatrix<double> back = step * -1.0;
      s.AddStep(back);
      break;
    }
    // The change is compared in absolute value, so a rise larger than the tolerance keeps the loop
    // going just as a fall does.
    if (std::fabs(Fprev - F) / F0 <= s.tol) break;
    Fprev = F;
    ++i;
  }
  s.Finish();
  return i;
}

// Times by label, in seconds; the benchmarks append and the report takes the medians.
std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

double timed(const std::function<void()>& run) {
  auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The Hessian and inverse benchmarks share this object. It is initialised but never solved, so
// both work at the starting parameters.
Sim& big() {
  static Sim s = [] {
    Sim x(32, 10, 16, 1);
    x.Init();
    return x;
  }();
  return s;
}

void BM_HessianBesidePlainLoop(benchmark::State& state) {
  Sim& s = big();
  double diff = 0, top = 0;
  for (auto _ : state) {
    std::unique_ptr<AMatrix<double>> fast, plain;
    seconds()["hessian"].push_back(timed([&] { fast.reset(s.Hessian()); }));
    seconds()["plain hessian"].push_back(timed([&] { plain = s.PlainHessian(); }));
    for (uint64_t i = 0; i < fast->size(); ++i) {
      // The difference is scaled by the largest entry of the whole matrix, not entry by entry,
      // because many entries may be zero or close to it.
      diff = std::max(diff, std::fabs(fast->lpMatrix()[i] - plain->lpMatrix()[i]));
      top = std::max(top, std::fabs(plain->lpMatrix()[i]));
    }
  }
  state.counters["relative difference"] = diff / top;
}

void BM_PInverseBesideGaussJordan(benchmark::State& state) {
  // Made once, outside the timers, so that the three inverses work on the same matrix.
  std::unique_ptr<AMatrix<double>> H(big().Hessian());
  for (auto _ : state) {
    std::unique_ptr<AMatrix<double>> p, g;
    seconds()["pinverse"].push_back(timed([&] { p.reset(H->PInverse(1e-13)); }));
    seconds()["gauss-jordan"].push_back(timed([&] { g = gaussJordan(*H, 1e-9); }));
    std::unique_ptr<AMatrix<double>> r;
    seconds()["greville"].push_back(timed([&] { r = grevillePInverse(*H, 1e-13); }));
    benchmark::DoNotOptimize(p->lpMatrix());
    benchmark::DoNotOptimize(g->lpMatrix());
  }
}

void BM_SolveQuadratic32(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh object for each run, since a solve moves the parameters and a second one would start
    // at the answer. Its construction is not timed.
    Sim s(32, 10, 16, 1);
    int it = 0;
    seconds()["solve 32 quadratic"].push_back(timed([&] { it = s.Solve(100); }));
    state.counters["iterations"] = it;
  }
}

void BM_SolveLinear16(benchmark::State& state) {
  for (auto _ : state) {
    Sim s(16, 10, 16, 0);
    int it = 0;
    seconds()["solve 16 linear"].push_back(timed([&] { it = s.Solve(100); }));
    state.counters["iterations"] = it;
  }
}

// In the arrays, index 0 is the previous loop and index 1 the solver.
struct CellFigures {
  int reached[2], agree[2];
  double worst[2];
  std::vector<std::string> misses;  // the solver's cells above the lowest minimum, and what their ends are
};
std::map<int, CellFigures>& cellFigures() {
  static std::map<int, CellFigures> f;
  return f;
}

// 60 random cells of the size, each solved by the solver and by the previous loop; the references are found once.
constexpr int kCells = 60;
struct CellRecord {
  selfcalcells::Minimum ref;
};
std::map<std::pair<int, int>, CellRecord>& references() {
  static std::map<std::pair<int, int>, CellRecord> r;
  return r;
}
selfcalcells::CellShape cellShape(int antennas, int seed) {
  selfcalcells::CellShape s;
  s.antennas = antennas;
  s.seed = (unsigned)seed;
  return s;
}

void BM_RandomCells(benchmark::State& state) {
  const int antennas = (int)state.range(0);
  const std::string key = std::to_string(antennas);
  // The references are found before the timed loop, so their dense solves do not enter the times.
  for (int seed = 1; seed <= kCells; ++seed)
    if (!references().count({antennas, seed})) {
      selfcalcells::RandomCell cell(cellShape(antennas, seed));
      cell.Init();
      references()[{antennas, seed}].ref = selfcalcells::ReferenceMinimum(cell, 3);
    }
  int reached[2] = {0, 0}, agree[2] = {0, 0};
  double worst[2] = {0, 0};
  std::vector<std::string> misses;
  for (auto _ : state) {
    misses.clear();
    double total[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
      reached[which] = agree[which] = 0;
      worst[which] = 0;
      for (int seed = 1; seed <= kCells; ++seed) {
        // Both methods get a new cell from the same seed, so they face the same problem and
        // neither starts from the other's end.
        selfcalcells::RandomCell cell(cellShape(antennas, seed));
        total[which] += timed([&] { which ? cell.Solve(100) : previousSolve(cell, 100); });
        const selfcalcells::Minimum& ref = references()[{antennas, seed}].ref;
        // The excess is relative: a reference of 2 and an end of 2.000001 give 5e-7, which counts
        // as reached. An end below the reference gives a negative excess and counts too.
        const double excess = (cell.CalcFunc() - ref.misfit) / ref.misfit;
        reached[which] += excess <= 1e-6;
        worst[which] = std::max(worst[which], excess);
        // The gains are compared separately, because nearly equal misfits do not prove equal
        // gains.
        agree[which] += selfcalcells::LargestDifference(selfcalcells::SolverGains(cell), ref.gains) <= 1e-6;
        if (which && excess > 1e-6) {
          // A dense solve started at the solver's end: nothing lower there means the end is a minimum of its own.
          const double end = cell.CalcFunc();
          const selfcalcells::Minimum near = selfcalcells::LeastSquares(cell, selfcalcells::SolverCoefficients(cell, 0, 0));
          char line[200];
          std::snprintf(line, sizeof line, "seed %d: %.2e above the lowest minimum, %s", seed, excess,
                        (end - near.misfit) / end <= 1e-9 ? "at a minimum of its own (a solve from its end stays)"
                                                           : "not at a minimum (a solve from its end goes lower)");
          misses.push_back(line);
        }
      }
    }
    // One sample is the sum over all 60 cells, not the time of one.
    seconds()["cells before " + key].push_back(total[0]);
    seconds()["cells after " + key].push_back(total[1]);
  }
  state.counters["reached before"] = reached[0];
  state.counters["reached after"] = reached[1];
  state.counters["gains before"] = agree[0];
  state.counters["gains after"] = agree[1];
  cellFigures()[antennas] = {{reached[0], reached[1]}, {agree[0], agree[1]}, {worst[0], worst[1]}, misses};
}

// The iteration counts are fixed so that the number of samples behind each median is known. Wall
// time is used because work on other threads does not show in the main thread's CPU time.
BENCHMARK(BM_HessianBesidePlainLoop)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PInverseBesideGaussJordan)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveQuadratic32)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveLinear16)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RandomCells)->Arg(5)->Arg(12)->Arg(25)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  // The times are made first, so that they are still there when the report goes.
  Report() {
    seconds();
    cellFigures();
  }
  // Runs as the program's static objects are destroyed, after the benchmarks have finished, and
  // prints from their collected times.
  ~Report() {
    auto m = [](const char* k) { return Median(seconds()[k]); };
    // The target grows with the machine: 8 cores ask for 4.0x. The call may return 0 when the
    // number is unknown, and the target is then 0.
    const unsigned cores = std::thread::hardware_concurrency();
    if (m("hessian") > 0)
      std::printf("median: Hessian %.1f ms, plain loop %.1f ms, %.1fx faster on %u cores (target %.1fx or more)\n",
                  1e3 * m("hessian"), 1e3 * m("plain hessian"), m("plain hessian") / m("hessian"), cores,
                  0.5 * cores);
    if (m("pinverse") > 0)
      std::printf("median: PInverse %.1f ms, Gauss-Jordan %.1f ms, ratio %.2f (target 3.00 or less); the column "
                  "recursion it replaced %.1f ms\n",
                  1e3 * m("pinverse"), 1e3 * m("gauss-jordan"), m("pinverse") / m("gauss-jordan"), 1e3 * m("greville"));
    if (m("solve 32 quadratic") > 0) std::printf("median: solve of 32 antennas, second order %.1f ms\n", 1e3 * m("solve 32 quadratic"));
    if (m("solve 16 linear") > 0)
      std::printf("median: solve of 16 antennas, linear terms %.1f ms (target under 20 ms)\n", 1e3 * m("solve 16 linear"));
    // Only the antenna counts that were run have an entry here, so a filtered run prints no lines
    // for the others.
    for (auto& [antennas, f] : cellFigures()) {
      const std::string key = std::to_string(antennas);
      std::printf("median: %d cells of %d antennas solved in %.1f ms, %.1f ms before (ratio %.2f); within 1e-6 of the "
                  "minimum %d (before %d), gains within 1e-6 %d (before %d); largest excess %.1e (before %.1e)\n",
                  kCells, antennas, 1e3 * m(("cells after " + key).c_str()), 1e3 * m(("cells before " + key).c_str()),
                  m(("cells after " + key).c_str()) / m(("cells before " + key).c_str()), f.reached[1], f.reached[0],
                  f.agree[1], f.agree[0], f.worst[1], f.worst[0]);
      for (const std::string& m : f.misses) std::printf("  %d antennas, %s\n", antennas, m.c_str());
    }
  }
} report;

}  // namespace

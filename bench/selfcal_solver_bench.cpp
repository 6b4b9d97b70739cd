// The Newton self-calibration solver: its parallel Hessian for 32 antennas with second-order terms (2P = 384)
// over 10 times x 16 channels beside the same sums in a plain serial loop, the pseudo-inverse of that Hessian
// beside a Gauss-Jordan inverse of it with a small ridge, a whole solve of that size, and a solve of 16
// antennas with linear terms. The medians and the ratios are printed at the end with their targets.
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

#include "bench_files.h"

namespace {

using benchfiles::Median;
using cd = std::complex<double>;

// Cells made from polynomial gains near 1; the model amplitudes vary from cell to cell.
class Sim : public GenSelfCal {
public:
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
    for (int k = 0; k < antennas; ++k)
      for (int j = 0; j < 6; ++j)
        truth[j].push_back(j == 0 ? std::polar(1 + 0.1 * u(gen), k ? 0.5 * u(gen) : 0.0)
                                  : cd(0.05 * u(gen), 0.05 * u(gen)) * (j < 3 || quad ? 1.0 : 0.0));
  }
  cd True(int k, int n, int m) const {
    const double t = n / (nTimes - 1.0), f = m / (nFreqs - 1.0), b[6] = {1, t, f, t * t, t * f, f * f};
    cd g = 0;
    for (int j = 0; j < 6; ++j) g += b[j] * truth[j][(size_t)k];
    return g;
  }
  cd GetRatio(int k, int l, int n, int m) override { return True(k, n, m) * std::conj(True(l, n, m)); }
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
            const int r = termOffset(j) + k + h * P;
            term[(size_t)r] = j;
            ant[(size_t)r] = k;
            half[(size_t)r] = h;
          }
    for (int u = 0; u < N; ++u)
      for (int v = 0; v < N; ++v) {
        double sum = 0;
        for (int n = 0; n < nTimes; ++n)
          for (int m = 0; m < nFreqs; ++m) {
            const double t = times(n), f = freqs(m), b[6] = {1, t, f, t * t, t * f, f * f};
            const double bc = b[term[(size_t)u]] * b[term[(size_t)v]];
            const int k = ant[(size_t)u], l = ant[(size_t)v];
            const cd gk = Gain(k, n, m), gl = Gain(l, n, m);
            if (k == l) {
              if (half[(size_t)u] != half[(size_t)v]) continue;
              double s = 0;
              for (int q = 0; q < nAnt; ++q)
                if (q != k) s += GetWeight(std::min(k, q), std::max(k, q), n, m) * std::norm(Gain(q, n, m));
              sum += 2 * bc * s;
              continue;
            }
            const double w = GetWeight(std::min(k, l), std::max(k, l), n, m);
            const cd x = k < l ? GetRatio(k, l, n, m) : std::conj(GetRatio(l, k, n, m));
            const int hu = half[(size_t)u], hv = half[(size_t)v];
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

  std::vector<cd> truth[6];
};

// The inverse of A + ridge I by Gauss-Jordan elimination with partial pivoting.
std::unique_ptr<AMatrix<double>> gaussJordan(const AMatrix<double>& A, double ridge) {
  const unsigned n = A.rows();
  AMatrix<double> a = A;
  auto inv = std::make_unique<AMatrix<double>>(n, n);
  *inv = 1.0;
  for (unsigned i = 0; i < n; ++i) a(i, i) += ridge;
  for (unsigned c = 0; c < n; ++c) {
    unsigned p = c;
    for (unsigned r = c + 1; r < n; ++r)
      if (std::fabs(a(r, c)) > std::fabs(a(p, c))) p = r;
    if (p != c)
      for (unsigned j = 0; j < n; ++j) {
        std::swap(a(p, j), a(c, j));
        std::swap((*inv)(p, j), (*inv)(c, j));
      }
    const double d = a(c, c);
    for (unsigned j = 0; j < n; ++j) {
      a(c, j) /= d;
      (*inv)(c, j) /= d;
    }
    for (unsigned r = 0; r < n; ++r) {
      if (r == c) continue;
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

std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

double timed(const std::function<void()>& run) {
  auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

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
      diff = std::max(diff, std::fabs(fast->lpMatrix()[i] - plain->lpMatrix()[i]));
      top = std::max(top, std::fabs(plain->lpMatrix()[i]));
    }
  }
  state.counters["relative difference"] = diff / top;
}

void BM_PInverseBesideGaussJordan(benchmark::State& state) {
  std::unique_ptr<AMatrix<double>> H(big().Hessian());
  for (auto _ : state) {
    std::unique_ptr<AMatrix<double>> p, g;
    seconds()["pinverse"].push_back(timed([&] { p.reset(H->PInverse(1e-13)); }));
    seconds()["gauss-jordan"].push_back(timed([&] { g = gaussJordan(*H, 1e-9); }));
    benchmark::DoNotOptimize(p->lpMatrix());
    benchmark::DoNotOptimize(g->lpMatrix());
  }
}

void BM_SolveQuadratic32(benchmark::State& state) {
  for (auto _ : state) {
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

BENCHMARK(BM_HessianBesidePlainLoop)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PInverseBesideGaussJordan)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveQuadratic32)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveLinear16)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  // The times are made first, so that they are still there when the report goes.
  Report() { seconds(); }
  ~Report() {
    auto m = [](const char* k) { return Median(seconds()[k]); };
    const unsigned cores = std::thread::hardware_concurrency();
    if (m("hessian") > 0)
      std::printf("median: Hessian %.1f ms, plain loop %.1f ms, %.1fx faster on %u cores (target %.1fx or more)\n",
                  1e3 * m("hessian"), 1e3 * m("plain hessian"), m("plain hessian") / m("hessian"), cores,
                  0.5 * cores);
    if (m("pinverse") > 0)
      std::printf("median: PInverse %.1f ms, Gauss-Jordan %.1f ms, ratio %.2f (target 3.00 or less)\n",
                  1e3 * m("pinverse"), 1e3 * m("gauss-jordan"), m("pinverse") / m("gauss-jordan"));
    if (m("solve 32 quadratic") > 0) std::printf("median: solve of 32 antennas, second order %.1f ms\n", 1e3 * m("solve 32 quadratic"));
    if (m("solve 16 linear") > 0)
      std::printf("median: solve of 16 antennas, linear terms %.1f ms (target under 20 ms)\n", 1e3 * m("solve 16 linear"));
  }
} report;

}  // namespace

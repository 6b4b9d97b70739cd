// ampfix's gain solver on consistent cells of 10, 20 and 30 antennas, in cells per second, beside a linearised
// solve of the same cells (log-amplitudes and phases by least squares, ALsqSystem) in the same iteration, and at
// 30 antennas on one thread and on eight. The medians and the ratios are printed at the end with their targets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <numerics/ALsqSystem.h>
#include <tbb/global_control.h>

#include "bench_files.h"
#include "solver/AGenSelfCalWork.h"

namespace {

using benchfiles::Median;
using cd = std::complex<double>;

// Gains of amplitude 0.8 to 1.2 and phases within half a radian, so that the linearised solve needs no unwrapping.
std::vector<cd> Gains(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> a(0.8, 1.2), p(-0.5, 0.5);
  std::vector<cd> g;
  for (int k = 0; k < n; ++k) g.push_back(std::polar(a(gen), p(gen)));
  return g;
}

void Fill(ASelfGenData& cell, const std::vector<cd>& g) {
  for (size_t a = 0; a < g.size(); ++a)
    for (size_t b = a + 1; b < g.size(); ++b) cell.AddVisibility(g[a] * std::conj(g[b]), ABaseLineItem((int)a + 1, (int)b + 1, false));
  cell.t0 = 0, cell.t1 = 60;
  cell.BuildMatrix();
}

// log|V_ab| = x_a + x_b and arg V_ab = y_a - y_b with y_0 = 0, each by normal equations.
std::vector<cd> Linearised(const ASelfGenData& cell) {
  const int n = cell.size();
  ALsqSystem amp(n), ph(n);
  std::vector<double> row((size_t)n);
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) {
      if (!cell.present(a, b)) continue;
      const cd v = cell.M(a, b);
      std::fill(row.begin(), row.end(), 0.0);
      row[(size_t)a] = row[(size_t)b] = 1;
      amp.AddEquation(row.data(), std::log(std::abs(v)));
      row[(size_t)b] = -1;
      ph.AddEquation(row.data(), std::arg(v));
    }
  std::fill(row.begin(), row.end(), 0.0);
  row[0] = 1;
  ph.AddEquation(row.data(), 0);
  amp.Solve(1e-12);
  ph.Solve(1e-12);
  std::vector<cd> g((size_t)n);
  for (int k = 0; k < n; ++k) g[(size_t)k] = std::polar(std::exp(amp.x(k, 0)), ph.x(k, 0));
  return g;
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

constexpr int kCells = 20;  // per measurement

std::vector<ASelfGenData> Cells(int n) {
  std::vector<ASelfGenData> cells((size_t)kCells);
  for (int c = 0; c < kCells; ++c) Fill(cells[(size_t)c], Gains(n, 10 * n + c));
  return cells;
}

// Seconds a cell, the Newton solve on the given number of threads.
double Newton(std::vector<ASelfGenData>& cells, int threads, int& iterations) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  return timed([&] {
           for (ASelfGenData& cell : cells) {
             AGenSelfCalWork solver(cell, nullptr, nullptr);
             iterations = solver.Solve(100);
             AArray<std::complex<float>> g;
             solver.GetGains(g);
             benchmark::DoNotOptimize(g.lpArray());
           }
         }) /
         kCells;
}

// Each iteration times the Newton solve and the linearised one of the same cells back to back, so that both
// meet the same load of the machine.
void BM_NewtonAndLinearised(benchmark::State& state) {
  const int n = (int)state.range(0);
  std::vector<ASelfGenData> cells = Cells(n);
  int iterations = 0;
  const std::string tag = std::to_string(n);
  for (auto _ : state) {
    const double newton = Newton(cells, 1, iterations);
    const double linear = timed([&] {
                            for (ASelfGenData& cell : cells) benchmark::DoNotOptimize(Linearised(cell).data());
                          }) /
                          kCells;
    seconds()["newton " + tag + " 1"].push_back(newton);
    seconds()["linearised " + tag].push_back(linear);
    seconds()["ratio " + tag].push_back(newton / linear);
  }
  state.counters["iterations"] = iterations;
}

// One thread and eight on the same cells, back to back.
void BM_Threads(benchmark::State& state) {
  const int n = (int)state.range(0);
  std::vector<ASelfGenData> cells = Cells(n);
  int iterations = 0;
  const std::string tag = std::to_string(n);
  for (auto _ : state) {
    const double one = Newton(cells, 1, iterations), eight = Newton(cells, 8, iterations);
    seconds()["newton " + tag + " 1t"].push_back(one);
    seconds()["newton " + tag + " 8"].push_back(eight);
    seconds()["threads " + tag].push_back(eight / one);
  }
  state.counters["iterations"] = iterations;
}

BENCHMARK(BM_NewtonAndLinearised)->Arg(10)->Arg(20)->Arg(30)->Iterations(15)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Threads)->Arg(30)->Iterations(15)->UseRealTime()->Unit(benchmark::kMillisecond);

struct Report {
  Report() { seconds(); }
  ~Report() {
    auto m = [](const std::string& k) { return Median(seconds()[k]); };
    for (int n : {10, 20, 30})
      if (m("newton " + std::to_string(n) + " 1") > 0)
        std::printf("median: %d antennas, Newton %.0f cells/s, linearised %.0f cells/s, ratio (median of the iterations' ratios) %.2f%s\n", n,
                    1 / m("newton " + std::to_string(n) + " 1"), 1 / m("linearised " + std::to_string(n)),
                    m("ratio " + std::to_string(n)),
                    n == 20 ? " (target 5.00 or less)" : "");
    if (m("newton 30 8") > 0)
      std::printf("median: 30 antennas, 1 thread %.2f ms, 8 threads %.2f ms a cell, ratio (median of the iterations' ratios) %.2f (target 1.00 or less)\n",
                  1e3 * m("newton 30 1t"), 1e3 * m("newton 30 8"), m("threads 30"));
  }
} report;

}  // namespace

// The gap filling: the engine on a 1000-cell series with Iters 50 beside the same number of plain FFT1D
// calls of lengths M and 2M (target within 1.5x), and the whole run over a file of about 200 MB beside one
// AUVXFastRead pass plus the engine's own time in that run (target within 2x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

#include <numerics/FFT1D.h>
#include <platcore/files.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

#include "GapfillRun.h"
#include "bench_files.h"
#include "engine/AIDRN.h"
#include "zid_work_util.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A sinusoid with noise on 1000 cells of 10 s, a fifth of them empty in runs of 1 to 8.
struct Series1000 {
  AArray<double> times{0, 0, 1024};
  AArray<std::complex<float>> values{0, 0, 1024};
  Series1000() {
    std::mt19937 rng(5);
    std::normal_distribution<double> g(0, 0.05);
    std::vector<char> empty(1000, 0);
    for (int removed = 0; removed < 200;) {
      const int len = std::uniform_int_distribution<int>(1, 8)(rng);
      const int at = std::uniform_int_distribution<int>(1, 990 - len)(rng);
      for (int k = at; k < at + len && removed < 200; ++k)
        if (!empty[(size_t)k]) empty[(size_t)k] = 1, ++removed;
    }
    for (int j = 0; j < 1000; ++j) {
      if (empty[(size_t)j]) continue;
      const double a = 2 * 3.14159265358979 * j / 40;
      times.Add(10.0 * j);
      values.Add(std::complex<float>((float)(std::cos(a) + g(rng)), (float)(0.5 * std::sin(a) + g(rng))));
    }
  }
};

void BM_EngineBesidePlainTransforms(benchmark::State& state) {
  Series1000 s;
  double engine = 0, plain = 0;
  int runs = 0;
  for (auto _ : state) {
    AIDRN e;
    e.times = &s.times;
    e.values = &s.values;
    e.start = 0;
    e.end = 9990;
    auto t = Clock::now();
    e.Run(1000, 50, 1, 1e-5);
    engine += Since(t);
    // The transforms of the run: per pass 5 of length 2M (box spectrum, two smoothing convolutions) and 6 of
    // length M (two correlation convolutions, the spectrum, the dominant frequency), two per prediction step.
    const int M = e.M, longCalls = 5 * e.passes, shortCalls = 6 * e.passes + 2 * e.predictions;
    std::vector<std::complex<double>> a((size_t)(2 * M), std::complex<double>(0.5, 0.25)), b((size_t)M, 1.0);
    t = Clock::now();
    for (int k = 0; k < longCalls; ++k) FFT1D(a.data(), 2 * M, -1, 1.0);
    for (int k = 0; k < shortCalls; ++k) FFT1D(b.data(), M, -1, 1.0);
    plain += Since(t);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    state.counters["M"] = M;
    state.counters["transforms"] = longCalls + shortCalls;
    ++runs;
  }
  state.counters["engine_ms"] = 1e3 * engine / runs;
  state.counters["fft_ms"] = 1e3 * plain / runs;
  state.counters["ratio"] = engine / plain;  // target <= 1.5
}
BENCHMARK(BM_EngineBesidePlainTransforms)->Unit(benchmark::kMillisecond)->Iterations(20);

// About 200 MB: 2 products x 8 IFs x 32 channels on 6 baselines every 4 s, one cycle in five left out.
std::string BigInput() {
  const std::string path = benchfiles::KeptPath("gapfill_200mb.zid");
  if (plat::pathFileSize(path.c_str()) > 0) return path;
  AUVXHeader h = benchfiles::DualPolarHeader(2451545.25, 8, 32, 1.4e9);
  h.count = 32400;
  const bool ok = benchfiles::WriteZIDRecords(path, h, [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    benchfiles::CyclingRecord(n, 4, 4.0, g, vis);
    const int cycle = n / 6;
    g.time = 4.0 * (cycle + cycle / 4);
    for (int v = 0; v < vis.count(); ++v)
      vis.lpArray()[v] = AUVXComplex((float)std::cos(0.01 * g.time + v), (float)std::sin(0.013 * g.time), 1);
  });
  AUVXFile f;
  if (!ok || !f.Open(path.c_str(), 0)) return std::string();
  auto an = zidtest::antennaTable({1, 2, 3, 4});
  auto su = zidtest::sourceTable({1});
  f.AddTable(*an);
  f.AddTable(*su);
  return f.Close() ? path : std::string();
}

void BM_WholeRunBesideOneReadPass(benchmark::State& state) {
  const std::string input = BigInput();
  if (input.empty()) {
    state.SkipWithError("the input could not be written");
    return;
  }
  const std::string output = benchfiles::KeptPath("gapfill_200mb_apx.zid");
  benchfiles::WarmCache(input);
  double run = 0, read = 0, engine = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    {
      AUVXFile f;
      f.Open(input.c_str(), 0);
      benchmark::DoNotOptimize(benchfiles::FastReadSum(f, [](AUVXGroup& g, AUVXVisibility&) { return g.time; }));
    }
    read += Since(t);
    GapfillParams p;
    p.dt = 4;
    p.Iters = 5;
    p.L0 = 1;
    GapfillHooks hooks;
    double inEngine = 0;
    hooks.engineSeconds = &inEngine;
    int stop = 0;
    t = Clock::now();
    if (!RunGapfill(input.c_str(), output.c_str(), p, &stop, hooks)) {
      state.SkipWithError("the run failed");
      return;
    }
    run += Since(t);
    engine += inEngine;
    ++runs;
  }
  plat::removeFile(output.c_str());
  state.counters["MB"] = plat::pathFileSize(input.c_str()) / 1e6;
  state.counters["run_s"] = run / runs;
  state.counters["read_s"] = read / runs;
  state.counters["engine_s"] = engine / runs;
  state.counters["ratio"] = run / (read + engine);  // target <= 2
}
BENCHMARK(BM_WholeRunBesideOneReadPass)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

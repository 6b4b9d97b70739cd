// Time averaging of a 200 MB file to five times its step (one read of the input for the means and the write
// through a scratch file, which is synced before it replaces the output) against three sequential AUVXFastRead
// passes over the same file in the same run; the target is 1.5x those passes. CPU times are the process's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "RebinnerWork.h"
#include "bench_files.h"
#include "zid/AUVXSources.h"

namespace {

constexpr int kAntennas = 10;
constexpr double kStep = 10.0;

// 8 IFs x 32 channels x 2 products, 45 baselines per 10 s: about 200 MB, made once and kept.
const std::string& Input() {
  static const std::string path = [] {
    std::string p = benchfiles::KeptPath("rebin_200mb.zid");
    if (std::filesystem::exists(p)) return p;
    AUVXHeader h = benchfiles::DualPolarHeader(2451545.0, 8, 32, 1.6e9);
    h.minTimeStep = kStep;
    h.count = 33000;
    bool ok = benchfiles::WriteZIDRecords(
        p, h, [](int n, AUVXGroup& g, AUVXVisibility& v) { benchfiles::CyclingRecord(n, kAntennas, kStep, g, v); });
    AUVXFile f;
    if (ok && f.Open(p.c_str(), 0)) {
      AUVXSources su;
      AUVXSourceItem s{};
      s.ID = 1;
      std::snprintf(s.name, sizeof s.name, "SRC1");
      su.Add(s);
      std::unique_ptr<AUVXTable> t(su.ToZIDTable());
      ok = t && f.AddTable(*t).Failed() == 0 && f.Close();
    }
    if (!ok) std::filesystem::remove(p);
    return p;
  }();
  return path;
}

void BM_Rebin5x(benchmark::State& state) {
  const std::string& in = Input();
  if (!std::filesystem::exists(in)) {
    state.SkipWithError("input not made");
    return;
  }
  benchfiles::WarmCache(in);
  const std::string out = benchfiles::KeptPath("rebin_out.zid");
  for (auto _ : state) {
    RebinnerSourceArray sources;
    if (!sources.Build(CString(in.c_str()))) state.SkipWithError("no sources");
    int stop = 0;
    if (!RunRebinner(in.c_str(), out.c_str(), sources, 1, &stop, {})) state.SkipWithError("rebin failed");
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(in));
  std::filesystem::remove(out);
}

void BM_ThreeFastReadPasses(benchmark::State& state) {
  const std::string& in = Input();
  benchfiles::WarmCache(in);
  for (auto _ : state)
    for (int pass = 0; pass < 3; ++pass) {
      AUVXFile f;
      if (!f.Open(in.c_str(), 0)) state.SkipWithError("open failed");
      benchmark::DoNotOptimize(
          benchfiles::FastReadSum(f, [](const AUVXGroup& g, const AUVXVisibility& v) { return g.time + v.lpArray()[0].re; }));
    }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(in));
}

}  // namespace

BENCHMARK(BM_ThreeFastReadPasses)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_Rebin5x)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// The spectrum reader over a large file (baseline 1-2 of 20, RR, both IFs, all channels, 300 s intervals) beside
// reading the same records through AReadBuffer alone in the same run. Target: at least 70 % of the plain read
// speed. CORRSCOPE_BENCH_MB sets the file size (500 by default).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "corrscope_bench_fixture.h"
#include "freqview/AFV_Data.h"

namespace {

using corrscope_bench::kChannels;
using corrscope_bench::kIFs;
using corrscope_bench::Subject;

void BM_SpectrumReader(benchmark::State& st) {
  Subject s;
  benchfiles::WarmCache(s.path);
  AFV_Reader r;
  r.file = &s.file;
  r.baselines.Add(ABaseLineItem(1, 2, false));
  r.products.Add(AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)));
  r.IFs = r.lastIF = kIFs;
  r.channels = r.lastChannel = kChannels;
  r.start = -1e9;
  r.stop = 1e9;
  r.step = 300;
  int spectra = 0;
  for (auto _ : st) {
    if (r.Read(nullptr) != 0 || r.results.count() == 0) st.SkipWithError("the reader took nothing");
    spectra = r.results.count();
  }
  st.counters["spectra"] = spectra;
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)std::filesystem::file_size(s.path));
}
BENCHMARK(BM_SpectrumReader)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PlainRead(benchmark::State& st) { corrscope_bench::PlainReadBench(st); }
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

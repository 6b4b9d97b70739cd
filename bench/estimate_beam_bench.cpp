// The beam estimate of the make-map sheet: its pass over 10^7 visibilities (625,000 records of 16 channels)
// beside a plain reader's pass over the same records that touches every visibility once. The estimate should
// stay within 1.3 times the plain pass.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "imaging/ABMakeParameters.h"
#include "imaging/AEstimateBeam.h"
#include "bench_files.h"
#include "zid/AUVXRead.h"

namespace {

constexpr int kRecords = 625000;
constexpr int kChannels = 16;

zidsim::Observation Sim() {
  zidsim::Observation s;
  s.channels = kChannels;
  s.runs = {{1, 1, kRecords}};
  return s;
}

struct Data : benchfiles::SimZID {
  ABMakeParameters p;

  Data() : SimZID("beam.zid", Sim()) {
    if (!p.Setup(file, 1)) std::abort();
    p.SetZIDFile(&file);
  }
};

Data& data() {
  static Data d;
  return d;
}

AStokesMix stokesI() { return AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)); }

template <class Reader>
void plainRead(benchmark::State& st, Reader& reader) {
  AUVXGroup g;
  AUVXVisibility vis(data().file);
  int record = 0;
  double sum = 0;
  while (reader.GetUVGVis(g, vis, record))
    for (int k = 0; k < vis.freqs(); ++k) sum += vis(k, 0).weight * g.u();
  benchmark::DoNotOptimize(sum);
  (void)st;
}

// The baseline: every visibility touched once.
void BM_PlainRead(benchmark::State& st) {
  Data& d = data();
  for (auto _ : st) {
    AUVXRead reader(&d.file, 1, nullptr);
    plainRead(st, reader);
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kChannels);
}

// The same through the setup reader the estimate uses.
void BM_PlainReadOfSetup(benchmark::State& st) {
  Data& d = data();
  for (auto _ : st) {
    AUVXRead_FqS reader(&d.file, 1, 1, nullptr);
    plainRead(st, reader);
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kChannels);
}

void estimate(benchmark::State& st, int taper, int snr) {
  Data& d = data();
  d.p.taper.type = taper;
  d.p.snrWeight = snr;
  for (auto _ : st) {
    AUVBeamMoments m;
    if (EstimateBeamMoments(d.p, 1, stokesI(), nullptr, nullptr, nullptr, m) != kRecords * kChannels)
      st.SkipWithError("visibilities missing");
    benchmark::DoNotOptimize(m.Calc());
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kChannels);
}

void BM_EstimateBeamUniform(benchmark::State& st) { estimate(st, ATaperPar::kUniform, 0); }
void BM_EstimateBeamGaussianSNR(benchmark::State& st) { estimate(st, ATaperPar::kGaussian, 1); }

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainReadOfSetup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EstimateBeamUniform)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EstimateBeamGaussianSNR)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

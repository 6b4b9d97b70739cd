// Loading the points of the time editor from 10^6 records (one source, 15 baselines, 2 Stokes) beside a
// plain AUVXFastRead pass over the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_files.h"
#include "foundation/ABitArray.h"
#include "time/AETimePoints.h"
#include "time/AETimeSelection.h"

namespace {

// Times the loader against a bare read, both working on one simulated file and one selection.
// These are built together on the first call of data(), which each benchmark makes before its
// loop, so the set-up is not timed. The loader is registered twice, with the native interval and
// with 60, and sets the shared selection accordingly before each run.
constexpr int kRecords = 1000000, kAnts = 6;

zidsim::Observation Sim() {
  zidsim::Observation s;
  s.stokes = {-1, -2};
  s.antennas = kAnts;
  s.runs = {{1, 1, kRecords}};
  // Integer division gives the 15 baselines of six antennas one common time: records 0 to 14 get
  // 0, record 15 gets 10.
  s.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) { g.time = 10.0 * (n / 15); };
  return s;
}

struct Data : benchfiles::SimZID {
  std::unique_ptr<AETimeSelection> sel;

  Data() : SimZID("bench.zid", Sim()) {
    sel = std::make_unique<AETimeSelection>(file, 1, 1, AETimeSelection::kGraph);
    RefreshSelection(*sel, file, 1, 1);
    sel->matrix = new ABitMatrix(kAnts, kAnts);
    // Only cells with i < j are set, one for each of the 15 pairs.
    for (int i = 0; i < kAnts; ++i)
      for (int j = i + 1; j < kAnts; ++j) (*sel->matrix)(i, j, 1);
    sel->antennaTable = new uint8_t[kAnts];
    for (int i = 0; i < kAnts; ++i) sel->antennaTable[i] = (uint8_t)(i + 1);
    sel->polarisation.A = AStokesItem(1, -1);
    sel->polarisation.B = AStokesItem(0, 0);
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_FastRead(benchmark::State& st) {
  Data& d = data();
  for (auto _ : st) {
    double sum = benchfiles::FastReadSum(d.file, [](AUVXGroup&, AUVXVisibility& vis) { return vis.lpArray()[0].re; });
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * kRecords);
}

void BM_LoadGraphPoints(benchmark::State& st, int interval) {
  Data& d = data();
  // An argument of 0 means the native interval; assigning it on every run keeps the other
  // registration's value from carrying over.
  d.sel->interval = interval ? interval : d.sel->native;
  for (auto _ : st) {
    AEBFXYArray points;
    int last = 0;
    if (LoadGraphPoints(*d.sel, d.file, 1, 1, kPartRe, nullptr, points, last) != kLoadOK) std::abort();
    benchmark::DoNotOptimize(points.count());
  }
  st.SetItemsProcessed(st.iterations() * kRecords);
}

BENCHMARK(BM_FastRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadGraphPoints, native, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadGraphPoints, bins_of_60s, 60)->Unit(benchmark::kMillisecond);

}  // namespace

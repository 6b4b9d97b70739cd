// The map-making pipeline: gridding rate of each kernel for 1 M visibilities (62,500 records of
// 16 channels) onto a 2048 x 2048 map, beside a pass that reads and selects the same records
// without gridding them; and the peak memory of a whole run for a 4096 x 4096 map beside the
// size of its two grids.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "../mapworks/tests/zid_sim.h"

namespace {

typedef std::complex<float> cfloat;

struct Data {
  zidsim::TempDir dir;
  std::string path;
  AUVXFile file;
  ABMakeParameters p;

  Data(int records, int channels) {
    zidsim::Observation s;
    s.channels = channels;
    s.runs = {{1, 1, records}};
    s.points = {{1.0, 0, 0}, {0.5, 0.01, -0.02}};
    path = dir.path("bench.zid");
    if (!zidsim::writeZID(path, s) || !file.Open(path.c_str(), 0)) std::abort();
    p.Setup(file, 1);
    p.SetZIDFile(&file);
  }
};

Data& gridData() {
  static Data d(62500, 16);
  return d;
}

AStokesMix stokesI() { return AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)); }

// Reads and selects every record, grids nothing.
class ReadOnly : public AMakeWork {
public:
  int IsDropUVG(AUVXGroup& g) override {
    AMakeWork::IsDropUVG(g);
    return 1;
  }
};

template <class Work>
void runGridding(benchmark::State& st, int kernel, double width) {
  Data& d = gridData();
  d.p.mapNX = d.p.mapNY = 2048;
  d.p.kernel.type = kernel;
  d.p.kernel.widthU = d.p.kernel.widthV = width;
  Work w;
  w.SetParameters(&d.p, 1, stokesI(), nullptr, nullptr, nullptr);
  AMatrix<cfloat> beam, vis;
  for (auto _ : st) {
    AUVBeamMoments m;
    if (!w.Gridding(beam, vis, &d.p, m)) st.SkipWithError("gridding failed");
    benchmark::DoNotOptimize(beam.lpMatrix());
  }
  st.SetItemsProcessed(st.iterations() * 62500 * 16);
}

void BM_ReadAndSelect(benchmark::State& st) { runGridding<ReadOnly>(st, AGridPar::kAveraging, 1); }
void BM_GridAveraging(benchmark::State& st) { runGridding<AMakeWork>(st, AGridPar::kAveraging, 1); }
void BM_GridGaussian(benchmark::State& st) { runGridding<AMakeWork>(st, AGridPar::kGaussian, (double)st.range(0)); }
void BM_GridLorentz(benchmark::State& st) { runGridding<AMakeWork>(st, AGridPar::kLorentz, (double)st.range(0)); }
void BM_GridHat(benchmark::State& st) { runGridding<AMakeWork>(st, AGridPar::kHat, (double)st.range(0)); }

BENCHMARK(BM_ReadAndSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridAveraging)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridGaussian)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridLorentz)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridHat)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

long statusKB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
  return -1;
}

// Peak resident memory of Run (the high-water mark is reset before it), in MB.
void BM_RunPeakMemory4096(benchmark::State& st) {
  static Data d(20000, 16);
  d.p.mapNX = d.p.mapNY = 4096;
  d.p.kernel.type = AGridPar::kGaussian;
  d.p.useGridCorrector = 1;
  AMakeWork w;
  w.SetParameters(&d.p, 1, stokesI(), nullptr, nullptr, nullptr);
  w.gridBeamName = d.dir.path("gb.amap").c_str();
  w.gridMapName = d.dir.path("gm.amap").c_str();
  w.beamMapName = d.dir.path("bm.amap").c_str();
  w.dirtyMapName = d.dir.path("dm.amap").c_str();
  double peak = 0, base = 0;
  for (auto _ : st) {
    st.PauseTiming();
    // Memory freed by earlier runs would be reused unseen: give it back first.
    malloc_trim(0);
    {
      std::ofstream clear("/proc/self/clear_refs");
      clear << "5";
    }
    base = statusKB("VmRSS:") / 1024.0;
    st.ResumeTiming();
    if (!w.Run(nullptr, nullptr, nullptr)) st.SkipWithError("run failed");
    st.PauseTiming();
    peak = statusKB("VmHWM:") / 1024.0;
    st.ResumeTiming();
  }
  const double grids = 2.0 * 4096 * 2049 * sizeof(cfloat) / (1024.0 * 1024.0);
  st.counters["peak_MB"] = peak - base;
  st.counters["grids_MB"] = grids;
  st.counters["peak_over_grids"] = (peak - base) / grids;
}

BENCHMARK(BM_RunPeakMemory4096)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

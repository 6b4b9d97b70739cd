// The model pass of a self-calibration run: 500 and 10^4 CLEAN components over a 100 MB simulated file of 8
// channels, beside (a) the same sums in a plain serial loop with std::sin and std::cos on one core and (b) reading
// and writing back the same records, which the model pass is to take at most 1.5 times as long as; and the
// Fourier sum of 10^4 components, parallel against serial.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <maps/AMapFile.h>
#include <model/AMapComps.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXRead.h>

#include "bench_files.h"
#include "steps/ZorFFModelToZID.h"

namespace {

constexpr int kChannels = 8;
constexpr int64_t kBytes = 100LL << 20;

// A map of side x side pixels of 0.3 mas with n non-zero pixels.
void writeMap(const std::string& path, int n, int side) {
  AMapFile f;
  if (!f.Open(path.c_str(), 1)) std::abort();
  AMatrix<float> m((unsigned)side, (unsigned)side);
  m.Zero();
  std::mt19937 rng(500);
  std::uniform_int_distribution<unsigned> at(0, (unsigned)side - 1);
  for (int placed = 0; placed < n;) {
    float& p = m(at(rng), at(rng));
    if (p != 0.f) continue;
    p = 0.01f * (float)(1 + placed % 7);
    ++placed;
  }
  const double half = 0.01 * (side - 1) / 63;
  TMinMax r;
  r.x = TMnMx(-half, half);
  r.y = TMnMx(-half, half);
  r.z = TMnMx(0, 1);
  if (!f.PutMinMax(r) || !f.PutMatrix(m)) std::abort();
}

struct Scene {
  zidsim::Observation obs;
  std::unique_ptr<benchfiles::SimZID> zid;
  std::string map, bigMap;
  Scene() {
    obs.channels = kChannels;
    obs.stokes = {-1, -2};
    obs.antennas = 10;
    const int recSize = 26 + 12 * kChannels * 2;
    obs.runs = {{1, 1, (int)(kBytes / recSize)}};
    zid = std::make_unique<benchfiles::SimZID>("model.zid", obs);
    zid->file.Close();
    map = zid->dir.path("cm.exm");
    writeMap(map, 500, 64);
    bigMap = zid->dir.path("cm10k.exm");
    writeMap(bigMap, 10000, 128);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

AObjArray<ZorFFMapNameItem> items(const std::string& map) {
  AObjArray<ZorFFMapNameItem> list;
  ZorFFMapNameItem it;
  it.mapName = map.c_str();
  it.mix = AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0));
  it.firstFreq = 0;
  it.lastFreq = kChannels - 1;
  list.Add(it);
  return list;
}

// Seconds of the last read + write-back pass.
double& readWriteSeconds() {
  static double s = 0;
  return s;
}

void BM_ModelPass(benchmark::State& state) {
  Scene& s = scene();
  AObjArray<ZorFFMapNameItem> list = items(state.range(0) > 500 ? s.bigMap : s.map);
  int add = 1;
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (ModelToZID(s.zid->path.c_str(), 1, 1, &list, 0, 0, nullptr, add, ZorFFModelUI()) != 1) std::abort();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    add = !add;
  }
  state.counters["components"] = (double)state.range(0);
  if (readWriteSeconds() > 0) {
    state.counters["x_read_write"] = total / (double)state.iterations() / readWriteSeconds();
    state.counters["target_x"] = 1.5;
  }
}

// (a): the same sums, one core.
void BM_SerialSums(benchmark::State& state) {
  Scene& s = scene();
  AMapComps comps;
  comps.LoadMap(s.map.c_str());
  for (auto _ : state) {
    AUVXFile f;
    if (!f.Open(s.zid->path.c_str(), 0)) std::abort();
    AUVXFqTbl fq(f, 1);
    AUVXRead_FqS r(&f, 1, 1, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(f);
    int record = 0;
    float acc = 0;
    while (r.GetUVGVis(g, vis, record))
      for (int k = 0; k < kChannels; ++k) {
        const double fr = fq.GetFreq(k, 0), u = g.u() * fr, v = g.v() * fr;
        float re = 0, im = 0;
        for (int c = 0; c < comps.count(); ++c) {
          const double th = (double)comps(c).x * u + (double)comps(c).y * v;
          re += comps(c).flux * (float)std::cos(th);
          im += comps(c).flux * (float)std::sin(th);
        }
        acc += re + im;
      }
    benchmark::DoNotOptimize(acc);
  }
}

// (b): reading and writing back the same records.
void BM_ReadWrite(benchmark::State& state) {
  Scene& s = scene();
  // The values kept in one block, made and touched before the runs, so that the pass times the reads and the
  // writes, not the heap or the first touch of fresh pages.
  std::vector<int> records;
  std::vector<AUVXComplex> kept;
  {
    AUVXFile f;
    if (!f.Open(s.zid->path.c_str(), 0)) std::abort();
    records.resize((size_t)f.count());
    kept.resize((size_t)f.count() * (size_t)AUVXVisibility(f).count());
  }
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    AUVXFile f;
    if (!f.Open(s.zid->path.c_str(), 0)) std::abort();
    AUVXRead_FqS r(&f, 1, 1, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(f);
    const size_t values = (size_t)vis.count();
    size_t held = 0;
    int record = 0;
    while (held < records.size() && r.GetUVGVis(g, vis, record)) {
      records[held] = record;
      std::memcpy((void*)(kept.data() + held * values), vis.lpArray(), values * sizeof(AUVXComplex));
      ++held;
    }
    for (size_t k = 0; k < held; ++k) {
      std::memcpy((void*)vis.lpArray(), kept.data() + k * values, values * sizeof(AUVXComplex));
      if (!f.SeekUVVis(records[k]) || !vis.store(f)) std::abort();
    }
    f.Close();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  readWriteSeconds() = total / (double)state.iterations();
}

AMapComps manyComponents(int n) {
  AMatrix<float> m(128, 128);
  m.Zero();
  for (int k = 0; k < n; ++k) m((unsigned)(k / 128), (unsigned)(k % 128)) = 1e-3f * (float)(1 + k % 11);
  TMinMax r;
  r.x = TMnMx(-0.01, 0.01);
  r.y = TMnMx(-0.01, 0.01);
  AMapComps c;
  c.SetMap(&m, &r);
  return c;
}

void BM_GetVisParallel(benchmark::State& state) {
  const AMapComps c = manyComponents(10000);
  double u = 1e7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.GetVis(u, -0.5 * u));
    u += 1;
  }
}

void BM_GetVisSerial(benchmark::State& state) {
  const AMapComps c = manyComponents(10000);
  double u = 1e7;
  for (auto _ : state) {
    float re = 0, im = 0;
    for (int k = 0; k < c.count(); ++k) {
      const double th = (double)c(k).x * u + (double)c(k).y * (-0.5 * u);
      re += c(k).flux * (float)std::cos(th);
      im += c(k).flux * (float)std::sin(th);
    }
    benchmark::DoNotOptimize(re + im);
    u += 1;
  }
}

// The sum that the record loops run on one core.
void BM_SumMapComps(benchmark::State& state) {
  const AMapComps c = manyComponents(10000);
  double u = 1e7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SumMapComps(c.lpArray(), 0, (size_t)c.count(), u, -0.5 * u));
    u += 1;
  }
}

}  // namespace

BENCHMARK(BM_ReadWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ModelPass)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SerialSums)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GetVisParallel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetVisSerial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SumMapComps)->Unit(benchmark::kMicrosecond);

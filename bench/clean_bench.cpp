// Hogbom CLEAN iterations on a 2048 x 2048 map, by the base engine, by a derived engine that
// keeps the per-pixel hook and by one that replaces it, beside a loop that moves the bytes one
// iteration must move: the residual and the beam read once, the residual written once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "clean/AClean.h"
#include "foundation/AMatrix.h"

namespace {

const int kSize = 2048;

void noiseAndBeam(AMatrix<float>& map, AMatrix<float>& beam) {
  map.reSize(kSize, kSize);
  beam.reSize(kSize, kSize);
  std::mt19937 g(3);
  std::normal_distribution<float> d(0, 1);
  for (uint64_t i = 0; i < map.size(); ++i) map.lpMatrix()[i] = d(g);
  for (int r = 0; r < kSize; ++r)
    for (int c = 0; c < kSize; ++c) {
      double y = r - kSize / 2, x = c - kSize / 2;
      beam(r, c) = (float)std::exp(-(x * x + y * y) / 50.0);
    }
}

// One engine over the noise map; every benchmark iteration is one CLEAN iteration.
template <class Engine>
void runClean(benchmark::State& st) {
  AMatrix<float> map, beam, comp(kSize, kSize);
  noiseAndBeam(map, beam);
  comp.Zero();
  ACleanEngineRec rec;
  rec.residual = &map;
  rec.dirtyBeam = &beam;
  rec.components = &comp;
  rec.gain = 0.1;
  rec.threshold = 0;
  rec.maxIterations = 2000000000;
  Engine e;
  e.SetParameters(rec);
  e.Start();
  for (auto _ : st) {
    if (!e.Iterate()) st.SkipWithError("CLEAN ended");
  }
  st.SetItemsProcessed(st.iterations());
}

// A derived engine as a dialog's: a hook after every iteration, the per-pixel hook untouched.
class DerivedClean : public AClean {
public:
  void OnIteration() override { ++seen; }
  int seen = 0;
};

// A derived engine with its own per-pixel hook, which every pixel must go through.
class SkippingClean : public AClean {
public:
  int IsSkipped(double* v) override { return *v < -1e30; }
};

void BM_CleanIteration(benchmark::State& st) { runClean<AClean>(st); }
void BM_CleanIterationDerived(benchmark::State& st) { runClean<DerivedClean>(st); }
void BM_CleanIterationOwnSkipHook(benchmark::State& st) { runClean<SkippingClean>(st); }

// The baseline: residual -= f x beam moved to a peak, with the same wrap-around, in floats.
void BM_MoveResidualAndBeam(benchmark::State& st) {
  AMatrix<float> map, beam;
  noiseAndBeam(map, beam);
  std::mt19937 g(9);
  for (auto _ : st) {
    int pr = (int)(g() % kSize), pc = (int)(g() % kSize);
    int dr = kSize / 2 - pr, dc = kSize / 2 - pc;
    float f = 1e-3f;
    for (int r = 0; r < kSize; ++r) {
      int br = r + dr;
      if (br < 0) br += kSize;
      if (br >= kSize) br -= kSize;
      float* res = map.row(r);
      const float* b = beam.row(br);
      int split = dc < 0 ? -dc : kSize - dc;  // where the beam column wraps
      int off1 = dc < 0 ? dc + kSize : dc, off2 = dc < 0 ? dc : dc - kSize;
      for (int c = 0; c < split; ++c) res[c] -= b[c + off1] * f;
      for (int c = split; c < kSize; ++c) res[c] -= b[c + off2] * f;
    }
    benchmark::DoNotOptimize(map.lpMatrix());
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations());
}

}  // namespace

BENCHMARK(BM_CleanIteration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveResidualAndBeam)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanIterationDerived)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanIterationOwnSkipHook)->Unit(benchmark::kMillisecond);

// The delay and fringe-rate transforms of a 1024 x 1024 frequency-time map (plans made once, columns then rows,
// rearranged and scaled), beside one 2-D complex DFT of that size; both planned with measurement.
#include <benchmark/benchmark.h>

#include <complex>
#include <random>

#include <platsig/dft.h>

#include "analysis/AFqTimeMap.h"

namespace {

const int kSize = 1024;

void fill(std::complex<float>* p, size_t n) {
  std::mt19937 g(1);
  std::uniform_real_distribution<float> d(-1, 1);
  for (size_t i = 0; i < n; ++i) p[i] = {d(g), d(g)};
}

void BM_FqTimeTransforms(benchmark::State& st) {
  AMatrix<std::complex<float>> m(kSize, kSize);
  fill(m.lpMatrix(), m.size());
  plat::sig::setPlanRigor(plat::sig::PlanRigor::Measure);
  ADFTPlan rows, cols;
  rows.Init(kSize);
  cols.Init(kSize);
  for (auto _ : st) {
    TransformFqTimeMap(m, 1, 1, rows, cols);
    benchmark::DoNotOptimize(m.lpMatrix()[0]);
  }
}
BENCHMARK(BM_FqTimeTransforms)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Dft2D(benchmark::State& st) {
  AMatrix<std::complex<float>> m(kSize, kSize);
  fill(m.lpMatrix(), m.size());
  plat::sig::setPlanRigor(plat::sig::PlanRigor::Measure);
  plat::sig::Dft2D<float> plan(kSize, kSize);
  for (auto _ : st) {
    plan.Forward(m.lpMatrix(), m.lpMatrix());
    benchmark::DoNotOptimize(m.lpMatrix()[0]);
  }
}
BENCHMARK(BM_Dft2D)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

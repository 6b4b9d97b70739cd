// Half-plane grid to map: the banded passes on --threads threads (default: one per processor) and
// on one thread, and the plain passes (one thread), beside one bare FFTW complex-to-real plan of
// the same size on one thread. Second argument: 0 estimated plans, 1 measured plans.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <cstring>
#include <memory>
#include <random>

#include "foundation/AMatrix.h"
#include "imaging/AGridFFT.h"
#include "platsig/dft.h"
#include "bench_threads.h"

typedef std::complex<float> cfloat;

namespace {

void fillGrid(AMatrix<cfloat>& g) {
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> d(-1, 1);
  for (uint64_t i = 0; i < g.size(); ++i) g.lpMatrix()[i] = cfloat(d(gen), d(gen));
}

void runMapFFT(benchmark::State& st, int path, int threads) {
  const int n = (int)st.range(0), m = n / 2 + 1;
  plat::sig::setPlanRigor(st.range(1) ? plat::sig::PlanRigor::Measure : plat::sig::PlanRigor::Estimate);
  AMatrix<cfloat> source(n, m), grid(n, m);
  fillGrid(source);
  // Plans are made at the first run of a size and kept; make them before timing.
  std::memcpy((void*)grid.lpMatrix(), source.lpMatrix(), source.size() * sizeof(cfloat));
  delete AGridFFT::MapFFT(grid, -1, nullptr, path, threads);
  grid.reSize(n, m);
  for (auto _ : st) {
    st.PauseTiming();
    std::memcpy((void*)grid.lpMatrix(), source.lpMatrix(), source.size() * sizeof(cfloat));
    st.ResumeTiming();
    AMatrix<float>* map = AGridFFT::MapFFT(grid, -1, nullptr, path, threads);
    benchmark::DoNotOptimize(map->lpMatrix());
    st.PauseTiming();
    unsigned rows = map->rows();
    grid.Attach((cfloat*)map->Detach(), rows, m);
    delete map;
    st.ResumeTiming();
  }
  plat::sig::setPlanRigor(plat::sig::PlanRigor::Estimate);
  st.SetItemsProcessed(st.iterations() * (int64_t)n * n);
  st.counters["threads"] = threads;
}

void BM_MapFFTBanded(benchmark::State& st) { runMapFFT(st, AGridFFT::kBanded, benchthreads::Threads()); }
void BM_MapFFTBandedOneThread(benchmark::State& st) { runMapFFT(st, AGridFFT::kBanded, 1); }
void BM_MapFFTPlain(benchmark::State& st) { runMapFFT(st, AGridFFT::kPlain, 1); }

// The baseline: one in-place two-dimensional complex-to-real plan on the same buffer layout.
void BM_FFTWComplexToReal(benchmark::State& st) {
  const int n = (int)st.range(0), m = n / 2 + 1;
  AMatrix<cfloat> source(n, m), grid(n, m);
  fillGrid(source);
  unsigned flags = st.range(1) ? FFTW_MEASURE : FFTW_ESTIMATE;
  fftwf_plan p = fftwf_plan_dft_c2r_2d(n, n, (fftwf_complex*)grid.lpMatrix(), (float*)grid.lpMatrix(), flags);
  for (auto _ : st) {
    st.PauseTiming();
    std::memcpy((void*)grid.lpMatrix(), source.lpMatrix(), source.size() * sizeof(cfloat));
    st.ResumeTiming();
    fftwf_execute(p);
    benchmark::DoNotOptimize(grid.lpMatrix());
  }
  fftwf_destroy_plan(p);
  st.SetItemsProcessed(st.iterations() * (int64_t)n * n);
}

}  // namespace

BENCHMARK(BM_MapFFTBanded)->ArgsProduct({{1024, 2048, 4096}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFFTBandedOneThread)->ArgsProduct({{1024, 2048, 4096}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFTWComplexToReal)->ArgsProduct({{1024, 2048, 4096}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFFTPlain)->ArgsProduct({{2048}, {0}})->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_THREADS(nullptr)

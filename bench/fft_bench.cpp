// MT_FFT_Matr_F beside a threaded FFTW plan of the same forward 2-D transform on as many threads.
// Arguments: matrix side, threads (0: one per processor).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <cstring>
#include <random>

#include "numerics/MT_FFT.h"
#include "platcore/threads.h"

namespace {

using cf = std::complex<float>;

void fillRandom(cf* p, size_t n) {
  std::mt19937 g(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (size_t i = 0; i < n; ++i) p[i] = cf(u(g), u(g));
}

int threadsOf(const benchmark::State& st) {
  return st.range(1) > 0 ? (int)st.range(1) : plat::ProcessorCount();
}

void BM_MT_FFT_Matr_F(benchmark::State& st) {
  const unsigned n = (unsigned)st.range(0);
  const int threads = threadsOf(st);
  AMatrix<cf> source(n, n), m(n, n);
  fillRandom(source.lpMatrix(), source.size());
  for (auto _ : st) {
    st.PauseTiming();
    std::memcpy((void*)m.lpMatrix(), (const void*)source.lpMatrix(), m.size() * sizeof(cf));
    st.ResumeTiming();
    if (!MT_FFT_Matr_F(m, -1, threads)) st.SkipWithError("transform refused");
    benchmark::ClobberMemory();
  }
  st.counters["threads"] = threads;
}

void BM_FFTW_Threaded(benchmark::State& st) {
  const int n = (int)st.range(0);
  const int threads = threadsOf(st);
  const size_t count = (size_t)n * (size_t)n;
  fftwf_init_threads();
  fftwf_plan_with_nthreads(threads);
  fftwf_complex* buf = fftwf_alloc_complex(count);
  fftwf_plan plan = fftwf_plan_dft_2d(n, n, buf, buf, FFTW_FORWARD, FFTW_MEASURE);
  AMatrix<cf> source((unsigned)n, (unsigned)n);
  fillRandom(source.lpMatrix(), source.size());
  for (auto _ : st) {
    st.PauseTiming();
    std::memcpy((void*)buf, (const void*)source.lpMatrix(), count * sizeof(cf));
    st.ResumeTiming();
    fftwf_execute(plan);
    benchmark::ClobberMemory();
  }
  st.counters["threads"] = threads;
  fftwf_destroy_plan(plan);
  fftwf_free(buf);
}

}  // namespace

BENCHMARK(BM_MT_FFT_Matr_F)->Args({1024, 0})->Args({4096, 0})->Args({1024, 1})->Args({4096, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FFTW_Threaded)->Args({1024, 0})->Args({4096, 0})->Args({1024, 1})->Args({4096, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

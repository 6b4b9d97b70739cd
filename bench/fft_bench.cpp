// MT_FFT_Matr_F beside a threaded FFTW plan of the same forward 2-D transform on as many threads.
// Arguments: matrix side, threads (0: --threads, default one per processor). BM_FFT_Ratio runs the two in turn in every
// round, so that a changing machine load falls on both alike, and gives the medians and the median
// ratio of the rounds.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <complex>
#include <vector>
#include <cstring>
#include <random>

#include "numerics/MT_FFT.h"
#include "bench_threads.h"

namespace {

using cf = std::complex<float>;

void fillRandom(cf* p, size_t n) {
  std::mt19937 g(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (size_t i = 0; i < n; ++i) p[i] = cf(u(g), u(g));
}

int threadsOf(const benchmark::State& st) {
  return st.range(1) > 0 ? (int)st.range(1) : benchthreads::Threads();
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

// A threaded FFTW plan of the forward transform of an n x n buffer in place. Plans made after it are
// single-threaded again, as the library's own must be: its threads share the lines out.
struct ThreadedFftw {
  fftwf_complex* buf;
  fftwf_plan plan;
  ThreadedFftw(int n, int threads) {
    fftwf_init_threads();
    fftwf_plan_with_nthreads(threads);
    buf = fftwf_alloc_complex((size_t)n * (size_t)n);
    plan = fftwf_plan_dft_2d(n, n, buf, buf, FFTW_FORWARD, FFTW_MEASURE);
    fftwf_plan_with_nthreads(1);
  }
  ~ThreadedFftw() {
    fftwf_destroy_plan(plan);
    fftwf_free(buf);
  }
};

void BM_FFTW_Threaded(benchmark::State& st) {
  const int n = (int)st.range(0);
  const int threads = threadsOf(st);
  const size_t count = (size_t)n * (size_t)n;
  ThreadedFftw f(n, threads);
  AMatrix<cf> source((unsigned)n, (unsigned)n);
  fillRandom(source.lpMatrix(), source.size());
  for (auto _ : st) {
    st.PauseTiming();
    std::memcpy((void*)f.buf, (const void*)source.lpMatrix(), count * sizeof(cf));
    st.ResumeTiming();
    fftwf_execute(f.plan);
    benchmark::ClobberMemory();
  }
  st.counters["threads"] = threads;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_FFT_Ratio(benchmark::State& st) {
  const int n = (int)st.range(0);
  const int threads = threadsOf(st);
  const size_t count = (size_t)n * (size_t)n;
  ThreadedFftw f(n, threads);
  AMatrix<cf> source((unsigned)n, (unsigned)n), m((unsigned)n, (unsigned)n);
  fillRandom(source.lpMatrix(), source.size());
  auto timed = [](auto&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  auto ours = [&] {
    std::memcpy((void*)m.lpMatrix(), (const void*)source.lpMatrix(), count * sizeof(cf));
    return timed([&] {
      if (!MT_FFT_Matr_F(m, -1, threads)) st.SkipWithError("transform refused");
    });
  };
  auto theirs = [&] {
    std::memcpy((void*)f.buf, (const void*)source.lpMatrix(), count * sizeof(cf));
    return timed([&] { fftwf_execute(f.plan); });
  };
  ours();  // plans made
  std::vector<double> a, b, r;
  int round = 0;
  for (auto _ : st) {
    double ta, tb;
    if (round++ % 2) {
      ta = ours();
      tb = theirs();
    } else {
      tb = theirs();
      ta = ours();
    }
    a.push_back(ta * 1e3);
    b.push_back(tb * 1e3);
    r.push_back(ta / tb);
    st.SetIterationTime(ta + tb);
  }
  st.counters["threads"] = threads;
  st.counters["mt_fft_ms"] = median(a);
  st.counters["fftw_ms"] = median(b);
  st.counters["ratio"] = median(r);
}

}  // namespace

BENCHMARK(BM_FFT_Ratio)->Args({1024, 0})->Args({4096, 0})->Args({1024, 1})->Args({4096, 1})
    ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_MT_FFT_Matr_F)->Args({1024, 0})->Args({4096, 0})->Args({1024, 1})->Args({4096, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FFTW_Threaded)->Args({1024, 0})->Args({4096, 0})->Args({1024, 1})->Args({4096, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_MAIN_WITH_THREADS(nullptr)

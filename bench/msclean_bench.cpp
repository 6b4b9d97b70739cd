// Multi-scale CLEAN: iterations per second on a 1024 x 1024 map with 4 scales (on the engine's
// pool of --threads workers and on the driving thread alone), the set-up that makes every image,
// and the FFT convolution of canvas images beside a bare FFTW r2c/c2r pair of the same size (its
// floor: a convolution is two forward transforms and one backward). The VLBI case: a Gaussian of
// 1 Jy and 2.5 mas (50 pixels) with a point of 0.2 Jy, seen through the sample's coverage on 256 x 256
// pixels, 2000 iterations of each bias rule and of the point CLEAN: time, residual and flux by scale.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "clean/FftConvolver.h"
#include "clean/MultiClean.h"
#include "clean/RealFft2D.h"
#include "foundation/AMatrix.h"
#include "../mapworks/tests/vlbi_scene.h"
#include "bench_threads.h"

namespace {

void fillNoise(AMatrix<float>& m, unsigned seed) {
  std::mt19937 g(seed);
  std::normal_distribution<float> d(0, 1);
  for (uint64_t i = 0; i < m.size(); ++i) m.lpMatrix()[i] = d(g);
}

// A beam-sized image with a small kernel: the convolutions of the set-up.
void BM_FftConvolve(benchmark::State& st) {
  const unsigned n = (unsigned)st.range(0);
  AMatrix<float> beam(n, n), kernel(15, 15);
  fillNoise(beam, 1);
  fillNoise(kernel, 2);
  MatrixView a(beam, n, n, -(int)n / 2, -(int)n / 2), b(kernel, n, n, -7, -7);
  FftConvolver conv(n, n);
  for (auto _ : st) {
    MatrixView r = conv.Convolve(a, b);
    benchmark::DoNotOptimize(r.image.get());
  }
}

// The library's forward and backward pair alone.
void BM_RealFft2DPair(benchmark::State& st) {
  const unsigned n = (unsigned)st.range(0);
  AMatrix<float> x(n, n), y(n, n);
  fillNoise(x, 3);
  RealFft2D fft;
  fft.Init(n, n);
  AMatrix<std::complex<float>> spectrum(n, n / 2 + 1);
  for (auto _ : st) {
    fft.Forward(x.lpMatrix(), spectrum.lpMatrix());
    fft.Backward(spectrum.lpMatrix(), y.lpMatrix());
    benchmark::ClobberMemory();
  }
}

// Bare FFTW: one two-dimensional r2c and one c2r plan (estimated, as the library plans).
void BM_FftwPair(benchmark::State& st) {
  const int n = (int)st.range(0);
  float* x = fftwf_alloc_real((size_t)n * n);
  float* y = fftwf_alloc_real((size_t)n * n);
  fftwf_complex* spectrum = fftwf_alloc_complex((size_t)n * (n / 2 + 1));
  fftwf_plan fwd = fftwf_plan_dft_r2c_2d(n, n, x, spectrum, FFTW_ESTIMATE);
  fftwf_plan bwd = fftwf_plan_dft_c2r_2d(n, n, spectrum, y, FFTW_ESTIMATE);
  std::mt19937 g(3);
  std::normal_distribution<float> d(0, 1);
  for (int i = 0; i < n * n; ++i) x[i] = d(g);
  for (auto _ : st) {
    fftwf_execute(fwd);
    fftwf_execute(bwd);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(fwd);
  fftwf_destroy_plan(bwd);
  fftwf_free(x);
  fftwf_free(y);
  fftwf_free(spectrum);
}

const unsigned kMap = 1024;

// A Gaussian beam with a ringing sidelobe, and a dirty map of noise and a few sources.
struct Scene {
  AMatrix<float> beam{kMap, kMap}, map{kMap, kMap}, comp{kMap, kMap}, kernel{15, 15};
  Scene() {
    const int h = (int)kMap / 2;
    for (int r = 0; r < (int)kMap; ++r)
      for (int c = 0; c < (int)kMap; ++c) {
        double y = r - h, x = c - h, q = x * x + y * y;
        beam((unsigned)r, (unsigned)c) = (float)(std::exp(-q / 18) + 0.1 * std::cos(0.5 * std::sqrt(q)) * std::exp(-q / 5000));
      }
    fillNoise(map, 4);
    for (uint64_t i = 0; i < map.size(); ++i) map.lpMatrix()[i] *= 0.01f;
    for (int r = 0; r < (int)kMap; ++r)
      for (int c = 0; c < (int)kMap; ++c) {
        double d1 = (r - 300.0) * (r - 300.0) + (c - 400.0) * (c - 400.0);
        double d2 = (r - 700.0) * (r - 700.0) + (c - 650.0) * (c - 650.0);
        map((unsigned)r, (unsigned)c) += (float)(std::exp(-d1 / 18) + 0.3 * std::exp(-d2 / 2000));
      }
    comp.Zero();
    for (int r = 0; r < 15; ++r)
      for (int c = 0; c < 15; ++c) kernel((unsigned)r, (unsigned)c) = (float)std::exp(-((r - 7) * (r - 7) + (c - 7) * (c - 7)) / 18.0);
  }
  AMultiCleanEngineRec rec() {
    AMultiCleanEngineRec r;
    r.residual = &map;
    r.dirtyBeam = &beam;
    r.components = &comp;
    r.restoringKernel = &kernel;
    r.gain = 0.1;
    r.threshold = 0;
    r.maxIterations = 2000000000;
    r.flags = MultiClean::kKeepRestored;
    r.scales = {0, 4, 16, 64};
    r.beta = 0.6;
    return r;
  }
};

// Pool workers of an argument: -1 for --threads.
int workers(const benchmark::State& st) { return st.range(0) < 0 ? benchthreads::Threads() : (int)st.range(0); }

// Every benchmark iteration is one CLEAN iteration; argument: pool workers.
void BM_MultiCleanIteration(benchmark::State& st) {
  Scene s;
  MultiClean e(workers(st));
  AMultiCleanEngineRec r = s.rec();
  if (!e.SetMultiParameters(r)) {
    st.SkipWithError(e.error.GetString());
    return;
  }
  e.Start();
  for (auto _ : st)
    if (!e.Iterate()) st.SkipWithError("CLEAN ended");
  st.SetItemsProcessed(st.iterations());
}

void BM_MultiCleanSetUp(benchmark::State& st) {
  Scene s;
  MultiClean e(workers(st));
  for (auto _ : st) {
    AMultiCleanEngineRec r = s.rec();
    if (!e.SetMultiParameters(r)) st.SkipWithError(e.error.GetString());
  }
}

const vlbiscene::Scene& vlbi() {
  static vlbiscene::Scene s = [] {
    vlbiscene::Scene v;
    if (!v.Make(vlbiscene::GaussianAndPoint())) std::fprintf(stderr, "VLBI scene: %s\n", v.error.c_str());
    return v;
  }();
  return s;
}

// Argument: 0 the power rule, 1 the linear rule, 2 the fitted biases, 3 the point CLEAN.
void BM_VlbiGaussianAndPoint(benchmark::State& st) {
  const vlbiscene::Scene& v = vlbi();
  if (v.beam.size() == 0) {
    st.SkipWithError("no scene");
    return;
  }
  const int rule = (int)st.range(0), its = 2000;
  const int flags[] = {0, MultiClean::kLinearBias, MultiClean::kFitBias, 0};
  double resid = 0, above16 = 0, point = 0;
  for (auto _ : st) {
    vlbiscene::CleanRun r = vlbiscene::RunClean(v.beam, v.dirty, v.kernel, rule != 3, flags[rule],
                                                {0, 4, 8, 16, 32, 64, 128}, its, benchthreads::Threads());
    if (!r.error.empty()) {
      st.SkipWithError(r.error.c_str());
      return;
    }
    above16 = 0;
    for (size_t k = 0; k < r.byScale.size(); ++k)
      if (r.scales[k] > 16) above16 += r.byScale[k];
    point = r.byScale.empty() ? 0 : r.byScale[0];
    resid = r.rms;
  }
  st.counters["residual_rms"] = resid;
  st.counters["flux_above_16px"] = above16;
  st.counters["flux_scale0"] = point;
}

}  // namespace

// Wall time: the work runs on the pool's threads.
BENCHMARK(BM_MultiCleanIteration)->Arg(-1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MultiCleanSetUp)->Arg(-1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_VlbiGaussianAndPoint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FftConvolve)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealFft2DPair)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwPair)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_THREADS(nullptr)

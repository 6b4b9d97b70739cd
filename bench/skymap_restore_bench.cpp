// Restoring a CLEAN map: the components of a 2048 x 2048 map spread by a 41 x 41 Gaussian kernel, as the
// imager does it (a direct sum over the non-zero components, the kernel clipped at the edges) against an FFT
// convolution on FftConvolver over a canvas that holds the linear convolution. The FFT run reports its largest
// difference from the direct sum relative to the model's peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "clean/ACleanRestore.h"
#include "clean/FftConvolver.h"

namespace {

const int kSize = 2048;
const int kHalf = 20;  // kernel half size: 41 x 41

struct Sky {
  AMatrix<float> components, kernel;
  explicit Sky(int count) {
    components.reSize(kSize, kSize);
    components.Zero();
    std::mt19937 g(7);
    std::uniform_int_distribution<int> at(0, kSize - 1);
    std::uniform_real_distribution<float> flux(-0.01f, 0.1f);
    for (int i = 0; i < count; ++i) components((unsigned)at(g), (unsigned)at(g)) += flux(g);
    ACleanBeamPar beam;
    beam.fwhm1 = beam.fwhm2 = kHalf / 4.0 / 0.42466090014400953;  // four sigmas = 20 pixels
    beam.positionAngle = 90;
    MakeRestoringKernel(beam, 1, 1, kernel);
  }
};

void direct(const Sky& s, AMatrix<float>& model) {
  model.Zero();
  AddConvolvedComponents(s.components, s.kernel, model);
}

// The canvas takes the map and the kernel's reach on both sides, so nothing wraps; 2160 = 2^4 3^3 5 is the
// first size of small factors from 2088 on.
const uint64_t kCanvas = 2160;

bool fft(FftConvolver& conv, const Sky& s, AMatrix<float>& model) {
  MatrixView c(s.components, kCanvas, kCanvas, 0, 0), k(s.kernel, kCanvas, kCanvas, -kHalf, -kHalf);
  MatrixView out = conv.Convolve(c, k);
  if (!out.IsValid()) return false;
  // out holds canvas rows from -kHalf on: map row r is out row r + kHalf
  for (unsigned r = 0; r < (unsigned)kSize; ++r)
    std::copy_n(out.image->row(r + kHalf) + kHalf, kSize, model.row(r));
  return true;
}

void BM_RestoreDirectSum(benchmark::State& st) {
  Sky s((int)st.range(0));
  AMatrix<float> model(kSize, kSize);
  for (auto _ : st) {
    direct(s, model);
    benchmark::DoNotOptimize(model.lpMatrix());
  }
  st.counters["components"] = (double)st.range(0);
}

void BM_RestoreFft(benchmark::State& st) {
  Sky s((int)st.range(0));
  AMatrix<float> model(kSize, kSize), want(kSize, kSize);
  FftConvolver conv(kCanvas, kCanvas);
  if (!conv.IsValid()) {
    st.SkipWithError("no convolver");
    return;
  }
  for (auto _ : st) {
    if (!fft(conv, s, model)) st.SkipWithError("convolution failed");
    benchmark::DoNotOptimize(model.lpMatrix());
  }
  direct(s, want);
  double worst = 0, peak = 0;
  for (uint64_t i = 0; i < want.size(); ++i) {
    worst = std::max(worst, (double)std::fabs(model.lpMatrix()[i] - want.lpMatrix()[i]));
    peak = std::max(peak, (double)std::fabs(want.lpMatrix()[i]));
  }
  st.counters["components"] = (double)st.range(0);
  st.counters["max_diff_of_peak"] = peak > 0 ? worst / peak : 0;
}

BENCHMARK(BM_RestoreDirectSum)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000)->Arg(400000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreFft)->Arg(5000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

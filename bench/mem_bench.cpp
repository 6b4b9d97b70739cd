// entromap's maximum-entropy iteration: one run on a 256 x 256 map (a 512 x 512 dirty map and beam, as the run
// makes them), to its own end, with its time per step and its beam convolutions counted; beside one beam
// convolution alone (a forward and a backward real FFT of 512 x 512 and the product), so that the run's time can
// be read as so many convolutions plus the rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <platcore/CString.h>

#include "clean/RealFft2D.h"
#include "foundation/AMatrix.h"
#include "maps/AMapSet.h"
#include "mem/EntromapMem.h"

namespace {

using cfloat = std::complex<float>;
const int kJ = 512, kH = kJ / 2 + 1;
const double kPi = 3.14159265358979323846;

// A random coverage of a disk on the half plane of the grid (columns 1 .. J/2 - 1, so that every cell and its
// mirror are distinct), a 1 Jy point at the centre and 0.5 Jy at (12, 8) pixels from it, noise of 0.05 Jy; the
// dirty map and beam are the cells' means over the canvas, so the misfit the iteration takes is exact.
struct Inputs {
  EntromapMemData data;
  AMatrix<float> start{kJ / 2, kJ / 2};
  std::string folder;

  Inputs() {
    std::mt19937 g(3);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> n(0, 0.05);
    std::vector<cfloat> beam((size_t)kJ * kH), map((size_t)kJ * kH);
    double cells = 0, square = 0;
    for (int r = 0; r < kJ; ++r)
      for (int c = 1; c < kJ / 2; ++c) {
        const int v = r < kJ / 2 ? r : r - kJ;
        if (std::hypot(v, c) > kJ / 2 - 16 || u(g) > 0.05) continue;
        const std::complex<double> V = 1.0 + 0.5 * std::polar(1.0, -2 * kPi * (c * 12.0 + v * 8.0) / kJ) +
                                       std::complex<double>(n(g), n(g));
        beam[(size_t)r * kH + c] = 1.0f;
        map[(size_t)r * kH + c] = cfloat((float)V.real(), (float)V.imag());
        cells += 1;
        square += std::norm(V);
      }
    RealFft2D fft;
    fft.Init(kJ, kJ);
    std::vector<float> b((size_t)kJ * kJ), d((size_t)kJ * kJ);
    fft.Backward(beam.data(), b.data());
    fft.Backward(map.data(), d.data());
    // The sums hold each cell and its mirror; the centre moved to (J/2, J/2).
    data.beam.reSize(kJ, kJ);
    data.dirty.reSize(kJ, kJ);
    for (int r = 0; r < kJ; ++r)
      for (int c = 0; c < kJ; ++c) {
        const size_t k = (size_t)((r + kJ / 2) % kJ) * kJ + (size_t)((c + kJ / 2) % kJ);
        data.beam((unsigned)r, (unsigned)c) = (float)(b[k] / (2 * cells));
        data.dirty((unsigned)r, (unsigned)c) = (float)(d[k] / (2 * cells));
      }
    data.meanSquare = square / cells;
    data.noise = 0.05 * 0.05;
    data.visibilities = 2 * cells;
    data.beamPeak = 2 * cells;
    std::fill(start.lpMatrix(), start.lpMatrix() + start.size(), 0.0f);
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        start((unsigned)(kJ / 4 + dr), (unsigned)(kJ / 4 + dc)) += 1.0f / 9;
        start((unsigned)(kJ / 4 + 8 + dr), (unsigned)(kJ / 4 + 12 + dc)) += 0.5f / 9;
      }
    folder = (std::filesystem::temp_directory_path() / "mem_bench_XXXXXX").string();
    folder = std::string(mkdtemp(folder.data())) + "/";
  }
  ~Inputs() { std::filesystem::remove_all(folder); }
};

Inputs& inputs() {
  static Inputs in;
  return in;
}

// The whole run, its maps written into a set that is then dropped.
void BM_Iteration(benchmark::State& st) {
  Inputs& in = inputs();
  EntromapMemSettings s;
  s.steps = 3000;
  EntromapMemOutcome out;
  double seconds = 0;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    AMapSet maps;
    benchmark::DoNotOptimize(
        MaxEntropyIteration(in.data, in.start, s, in.folder.c_str(), maps, nullptr, nullptr, &out));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  st.counters["steps"] = out.steps;
  st.counters["convolutions"] = (double)out.convolutions;
  st.counters["chi2N"] = out.chi2N;
  st.counters["flux"] = out.flux;
  st.counters["ms_per_step"] = 1e3 * seconds / (double)st.iterations() / std::max(out.steps, 1);
}
BENCHMARK(BM_Iteration)->Unit(benchmark::kMillisecond);

// One beam convolution of a field image.
void BM_Convolution(benchmark::State& st) {
  EntromapBeamConvolver conv;
  conv.Init(inputs().data.beam);
  std::vector<double> x((size_t)(kJ / 2) * (kJ / 2), 1e-4), y(x.size());
  for (auto _ : st) {
    conv.Apply(x.data(), y.data());
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_Convolution)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

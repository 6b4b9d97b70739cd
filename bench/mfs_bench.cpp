// multiband's map transform and CLEAN beside their baselines in the same run: the half-plane grid of
// 2048 x 1025 cells to a 2048 x 2048 map by the radix-2 transform (target: within 4x of FFTW's double
// complex-to-real plan of that size on one thread), and 1000 CLEAN iterations of two terms on a 1024 x 1024
// map (target: within 1.5x of a plain loop over the same two full-map passes with N^2 multiply-adds per
// pixel).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "engine/MultibandClean.h"
#include "engine/MultibandMakeWork.h"
#include "foundation/AMatrix.h"

typedef std::complex<double> cdouble;

namespace {

const int kRows = 2048, kCols = 1025;

void fillGrid(AMatrix<cdouble>& g) {
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> d(-1, 1);
  for (uint64_t i = 0; i < g.size(); ++i) g.lpMatrix()[i] = cdouble(d(gen), d(gen));
}

void BM_MapFFT(benchmark::State& st) {
  AMatrix<cdouble> source(kRows, kCols);
  fillGrid(source);
  MultibandMakeWork work(1);
  for (auto _ : st) {
    st.PauseTiming();
    AMatrix<cdouble> grid = source;
    AMatrix<double> map;
    st.ResumeTiming();
    work.MapFFT(grid, map, -1, 1.0, 1.0);
    benchmark::DoNotOptimize(map.lpMatrix());
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kRows * 2 * (kCols - 1));
}

void BM_FFTWComplexToReal(benchmark::State& st) {
  AMatrix<cdouble> source(kRows, kCols), grid(kRows, kCols);
  fillGrid(source);
  fftw_plan p = fftw_plan_dft_c2r_2d(kRows, 2 * (kCols - 1), (fftw_complex*)grid.lpMatrix(), (double*)grid.lpMatrix(),
                                     FFTW_ESTIMATE);
  for (auto _ : st) {
    st.PauseTiming();
    std::memcpy((void*)grid.lpMatrix(), source.lpMatrix(), source.size() * sizeof(cdouble));
    st.ResumeTiming();
    fftw_execute(p);
    benchmark::DoNotOptimize(grid.lpMatrix());
  }
  fftw_destroy_plan(p);
  st.SetItemsProcessed(st.iterations() * (int64_t)kRows * 2 * (kCols - 1));
}

const int kMap = 1024, kIterations = 1000;

// Beams of twice the map, Gaussians carrying the moments of four frequencies; residuals of noise and points.
struct CleanScene {
  std::vector<AMatrix<float>> beams, residuals;
  CleanScene() {
    const int B = 2 * kMap;
    for (int t = 0; t < 3; ++t) {
      double c = 0;
      for (double e : {-0.3, -0.1, 0.1, 0.3}) c += std::pow(e, t) / 4;
      AMatrix<float> b(B, B);
      for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
          const double r2 = (double)(y - kMap) * (y - kMap) + (double)(x - kMap) * (x - kMap);
          b((unsigned)y, (unsigned)x) = (float)(c * std::exp(-r2 / 50.0));
        }
      beams.push_back(b);
    }
    std::mt19937 gen(2);
    std::normal_distribution<float> noise(0, 0.01f);
    for (int t = 0; t < 2; ++t) {
      AMatrix<float> r(kMap, kMap);
      for (uint64_t i = 0; i < r.size(); ++i) r.lpMatrix()[i] = noise(gen);
      r(300, 400) += t ? -0.5f : 1.0f;
      r(700, 650) += t ? 0.2f : 0.6f;
      residuals.push_back(r);
    }
  }
};

void BM_MultibandClean(benchmark::State& st) {
  CleanScene scene;
  MultibandClean clean;
  clean.SetBeams(scene.beams);
  MultibandCleanSettings s;
  s.iterations = kIterations;
  for (auto _ : st) {
    st.PauseTiming();
    std::vector<AMatrix<float>> residuals = scene.residuals, models;
    st.ResumeTiming();
    clean.Run(residuals, models, s, nullptr);
    benchmark::DoNotOptimize(models[0].lpMatrix());
  }
  st.counters["iterations"] = kIterations;
}

// The baseline: per iteration a search pass of N^2 multiply-adds and a largest value per pixel, and a
// subtraction pass of N^2 multiply-adds per pixel through the beams.
void BM_PlainTwoPasses(benchmark::State& st) {
  CleanScene scene;
  const float M[2][2] = {{1.2f, -0.3f}, {-0.3f, 20.0f}};
  for (auto _ : st) {
    st.PauseTiming();
    std::vector<AMatrix<float>> R = scene.residuals;
    st.ResumeTiming();
    for (int it = 0; it < kIterations; ++it) {
      float best = 0;
      int py = 0, px = 0;
      for (int y = 0; y < kMap; ++y) {
        const float* r0 = R[0].row((unsigned)y);
        const float* r1 = R[1].row((unsigned)y);
        for (int x = 0; x < kMap; ++x) {
          const float u0 = M[0][0] * r0[x] + M[0][1] * r1[x], u1 = M[1][0] * r0[x] + M[1][1] * r1[x];
          const float E = r0[x] * u0 + r1[x] * u1;
          if (E >= best) {
            best = E;
            py = y;
            px = x;
          }
        }
      }
      const float d0 = 0.1f * R[0]((unsigned)py, (unsigned)px), d1 = 0.1f * R[1]((unsigned)py, (unsigned)px);
      for (int y = 0; y < kMap; ++y) {
        const int by = y - py + kMap;
        float* __restrict r0 = R[0].row((unsigned)y);
        float* __restrict r1 = R[1].row((unsigned)y);
        const float* b0 = scene.beams[0].row((unsigned)by) + kMap - px;
        const float* b1 = scene.beams[1].row((unsigned)by) + kMap - px;
        const float* b2 = scene.beams[2].row((unsigned)by) + kMap - px;
        for (int x = 0; x < kMap; ++x) {
          r0[x] -= b0[x] * d0 + b1[x] * d1;
          r1[x] -= b1[x] * d0 + b2[x] * d1;
        }
      }
    }
    benchmark::DoNotOptimize(R[0].lpMatrix());
  }
  st.counters["iterations"] = kIterations;
}

}  // namespace

BENCHMARK(BM_MapFFT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFTWComplexToReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultibandClean)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainTwoPasses)->Unit(benchmark::kMillisecond)->Iterations(3);

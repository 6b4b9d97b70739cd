// One evaluation of the maximum-entropy objective with its gradient, 10^4 points on a 64 x 64 map (A is 328 MB),
// beside a loop that reads A once and sums it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/AMMEngine.h"

namespace {

// Times one call of Evaluate on a random problem against a plain pass over the same response
// matrix. Both benchmarks share one Problem, which draws its data from a seeded generator, hands
// them to the engine with the prior and sets the point of evaluation. The second time shows how
// much of the first could be memory reading alone.
const int kPoints = 10000, kSide = 64;

struct Problem {
  std::vector<std::complex<float>> V;
  std::vector<float> u, v, sigma;
  TMinMax range;
  Entromap_NU mme;
  std::vector<double> x, g;
  Problem() : V(kPoints), u(kPoints), v(kPoints), sigma(kPoints, 1.0f) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int i = 0; i < kPoints; ++i) {
      u[i] = (float)(d(gen) * 2e7);
      v[i] = (float)(d(gen) * 2e7);
      V[i] = {(float)d(gen), (float)d(gen)};
    }
    range.x = {-0.063, 0.063};
    range.y = {-0.063, 0.063};
    AMatrix<float> prior = MakeGaussPrior(range, kSide, kSide, 1.0);
    if (!mme.SetData(prior, range, V.data(), u.data(), v.data(), sigma.data(), kPoints)) return;
    mme.Init();
    x.resize(mme.N());
    g.resize(mme.N());
    // The point is the logarithm of the prior shifted by up to 0.1, which needs positive prior
    // pixels.
    for (int j = 0; j < mme.N(); ++j) x[j] = std::log(prior.lpMatrix()[j]) + 0.1 * d(gen);
  }
};

Problem& problem() {
  static Problem p;
  return p;
}

void BM_MMEObjective(benchmark::State& st) {
  Problem& p = problem();
  for (auto _ : st) benchmark::DoNotOptimize(p.mme.Evaluate(p.x.data(), p.g.data()));
}
BENCHMARK(BM_MMEObjective)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes of A read once.
void BM_MMEReadA(benchmark::State& st) {
  Problem& p = problem();
  const float* a = reinterpret_cast<const float*>(p.mme.Response());
  // Two floats a complex value: 2 * 10000 * 4096 = 81,920,000, a multiple of 8, so the blocks
  // below leave no remainder.
  const uint64_t n = (uint64_t)2 * kPoints * p.mme.N();
  for (auto _ : st) {
    // Eight independent sums can share a vector register without reordering float additions.
    float s[8] = {};
    for (uint64_t j = 0; j < n; j += 8)
      for (int k = 0; k < 8; ++k) s[k] += a[j + k];
    benchmark::DoNotOptimize(s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6] + s[7]);
  }
}
BENCHMARK(BM_MMEReadA)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

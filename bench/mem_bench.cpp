// entromap's maximum-entropy iteration: 1000 one-pixel steps on a 512 x 512 image (the run of 1001 steps less
// the run of one step, which holds the transforms, the table and the maps) beside a plain loop doing the same
// per-pixel work over the same pixels 1000 times: one beam read, one table lookup and one log per pixel.
// Target: the steps within 1.5x of the loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AMatrix.h"
#include "mem/EntromapMem.h"

namespace {

using cfloat = std::complex<float>;
const int kJ = 512, kC = 257, kN = 2 * kC - 2;

struct Inputs {
  AMatrix<cfloat> beam{kJ, kC}, map{kJ, kC};
  AMatrix<float> start{kJ, kN};
  std::string folder;

  Inputs() {
    std::mt19937 g(3);
    std::uniform_real_distribution<double> u(0, 1);
    const double kPi = 3.14159265358979323846;
    // A random coverage of a disk, a 1 Jy point at the centre and 0.3 Jy eight pixels away.
    for (int r = 0; r < kJ; ++r)
      for (int c = 0; c < kC; ++c) {
        const double v = r - kJ / 2, w = c, rad = std::hypot(v, w);
        const bool on = rad < kJ / 2 - 8 && u(g) < 0.2;
        beam((unsigned)r, (unsigned)c) = on ? cfloat(1, 0) : cfloat(0, 0);
        const std::complex<double> vis = 1.0 + 0.3 * std::polar(1.0, 2 * kPi * w * 8 / kN);
        map((unsigned)r, (unsigned)c) = on ? cfloat((float)vis.real(), (float)vis.imag()) : cfloat(0, 0);
      }
    for (uint64_t i = 0; i < start.size(); ++i) start.lpMatrix()[i] = 0;
    start((unsigned)kJ / 2, (unsigned)kN / 2) = 0.9f;
    start((unsigned)kJ / 2, (unsigned)kN / 2 + 8) = 0.25f;
    folder = (std::filesystem::temp_directory_path() / "mem_bench_XXXXXX").string();
    folder = std::string(mkdtemp(folder.data())) + "/";
  }
  ~Inputs() { std::filesystem::remove_all(folder); }

  void run(int steps) {
    AMatrix<cfloat> b(beam), m(map);
    MaxEntropyIteration(b, m, start, 1, steps, 1000.0, 0.001, 2.0 * kJ * kC, 2.0 * kJ * kC, "", folder.c_str(),
                        nullptr, nullptr);
  }
};

Inputs& inputs() {
  static Inputs in;
  return in;
}

void BM_Steps(benchmark::State& st) {
  const int steps = (int)st.range(0);
  for (auto _ : st) inputs().run(steps);
}
BENCHMARK(BM_Steps)->Arg(1)->Arg(1001)->Unit(benchmark::kMillisecond);

// The same pixels 1000 times: a beam value read at a shifted position, one table lookup and one log.
void BM_PlainLoop(benchmark::State& st) {
  std::vector<float> B((size_t)kJ * kN), R((size_t)kJ * kN), I((size_t)kJ * kN, 0.01f);
  std::vector<double> table(20 * (kN + kJ) + 1);
  std::mt19937 g(5);
  std::uniform_real_distribution<float> u(0, 1);
  for (float& b : B) b = u(g) - 0.5f;
  for (size_t k = 0; k < table.size(); ++k) table[k] = 1e-4 * (double)k;
  const int T = (int)table.size() - 1;
  for (auto _ : st) {
    double best = -1e300;
    for (int s = 0; s < 1000; ++s) {
      const int rs = s % kJ, cs = (s * 7) % kN;
      for (int r = 0; r < kJ; ++r) {
        const float* Brow = B.data() + (size_t)((r - rs + kJ) % kJ) * kN;
        float* Rrow = R.data() + (size_t)r * kN;
        const float* Irow = I.data() + (size_t)r * kN;
        int cb = (kN / 2 - cs + kN) % kN;
        for (int c = 0; c < kN; ++c, cb = cb + 1 == kN ? 0 : cb + 1) {
          Rrow[c] -= Brow[cb] * 1e-3f;
          const double t = (Rrow[c] + Irow[c] + 1.0) * 100.0;
          const int i = std::min(T - 1, std::max(0, (int)t));
          const double x = table[(size_t)i] + (t - i) * (table[(size_t)i + 1] - table[(size_t)i]);
          const double f = std::log(x + 1.0);
          if (f > best) best = f;
        }
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Model visibilities of a source model with two components of every shape at 10^6 (u, v)
// points, beside a loop that forms only each component's phase factor at the same points.
// Items are component evaluations; the ratio of the two times is the cost of the shapes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "interaction/dialogs/AComponents.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPoints = 1000000;

// Milliarcsecond components seen on baselines up to 2e8 wavelengths: x = pi theta rho up to
// about 6, the range where the shapes are resolved.
AComponents benchModel() {
  AComponents m;
  for (int type = 1; type <= 7; ++type)
    for (int k = 0; k < 2; ++k) {
      ACompItem c;
      c.type = type;
      c.PeakFlux() = 0.5 + 0.1 * type;
      c.LargeAxis() = (1.0 + 0.7 * k + 0.2 * type) * 1e-3;
      c.AxisRatio() = 0.4 + 0.3 * k;
      c.Inclination() = 20.0 * type + 5 * k;
      c.Angle() = 37.0 * type - 50 * k;
      c.Distance() = (0.5 + type + k) * 1e-3;
      c.Width() = 0.3 + 0.2 * k;
      m.Add(c);
    }
  return m;
}

const std::vector<double>& uvPoints() {
  static const std::vector<double> uv = [] {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> d(-2e8, 2e8);
    std::vector<double> v;
    v.reserve(2 * (size_t)kPoints);
    while (v.size() < 2 * (size_t)kPoints) {
      double u = d(gen), w = d(gen);
      if (u * u + w * w > 4e16) continue;
      v.push_back(u);
      v.push_back(w);
    }
    return v;
  }();
  return uv;
}

void BM_ModelVisibility(benchmark::State& st) {
  const AComponents m = benchModel();
  const std::vector<double>& uv = uvPoints();
  for (auto _ : st) {
    std::complex<double> s = 0;
    for (size_t k = 0; k < uv.size(); k += 2) s += m.VfromUV(uv[k], uv[k + 1]);
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kPoints * m.count());
}

// The offsets of the components as they would be kept by a plain loop, then one complex
// exponential per component and point.
void BM_PhaseFactors(benchmark::State& st) {
  const AComponents m = benchModel();
  const std::vector<double>& uv = uvPoints();
  std::vector<double> ex, ny, flux;
  for (int c = 0; c < m.count(); ++c) {
    ACompItem it = m(c);
    const double d = it.Distance() * ACompItem::kArcsecToRad, pa = it.Angle() * kPi / 180;
    ex.push_back(2 * kPi * d * std::sin(pa));
    ny.push_back(2 * kPi * d * std::cos(pa));
    flux.push_back(it.PeakFlux());
  }
  for (auto _ : st) {
    std::complex<double> s = 0;
    for (size_t k = 0; k < uv.size(); k += 2)
      for (size_t c = 0; c < ex.size(); ++c) {
        const double phi = ex[c] * uv[k] + ny[c] * uv[k + 1];
        s += std::complex<double>(flux[c] * std::cos(phi), flux[c] * std::sin(phi));
      }
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kPoints * m.count());
}

}  // namespace

BENCHMARK(BM_ModelVisibility)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhaseFactors)->Unit(benchmark::kMillisecond);

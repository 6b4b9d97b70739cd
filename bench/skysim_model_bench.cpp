// Model visibilities of skysim: the component fill of 20 Gaussians over 1e5 records x 2 IFs x 16 channels
// (one model value per channel) beside a loop of as many sincos and exp calls; and the sum of a map of
// 1e4 point components at 1e4 (u, v) points, parallel beside serial.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <interaction/dialogs/AComponents.h>
#include <model/AMapComps.h>
#include <platcore/files.h>

#include "fill/AMModelRun.h"
#include "model/AMSIMap.h"
#include "uv/AMCreateUVPane.h"

namespace {

constexpr int kStations = 10, kEpochs = 2223, kComps = 20;  // 45 baselines x 2223 epochs = 100 035 records

std::string Folder() {
  std::filesystem::path d = std::filesystem::temp_directory_path() / "suite-bench" / "skysim-model";
  std::filesystem::create_directories(d);
  return d.string() + "/";
}

// The simulated input of RR in 2 IFs x 16 channels, made once and kept.
std::string Input() {
  const std::string path = Folder() + "model_in.zid";
  if (std::filesystem::exists(path)) return path;
  AMObsPar o;
  o.day = 14;
  o.month = 12;
  o.year = 2026;
  o.source.dec = 40 * 3600.0;
  o.times.Free();
  o.times.Add({0, kEpochs, 1, 0});
  o.times.step = 1;
  o.freq.channels = 16;
  o.freq.SetIFCount(2);
  o.tlscs.Free();
  for (int k = 0; k < kStations; ++k) {
    AMTlscItem t;
    t.name.Format("Station%02d", k);
    t.idName.Format("S%d", k);
    double lon = (k * 7.0 - 20.0) * M_PI / 180, lat = (40.0 + k * 2.0) * M_PI / 180, r = 6371000;
    double p[8] = {r * std::cos(lat) * std::cos(lon), -r * std::cos(lat) * std::sin(lon), r * std::sin(lat), 25, 0, 360, -1, 181};
    for (int j = 0; j < 8; ++j) t.par[j] = p[j];
    o.tlscs.Add(t);
  }
  o.zidPath = path.c_str();
  AMWorkLink link;
  AMCreateUVPane run(o, link, nullptr);
  return run.Working() == 1 ? path : "";
}

AComponents Gaussians() {
  AComponents c;
  for (int k = 0; k < kComps; ++k) {
    ACompItem g;
    g.type = ACompItem::kGaussian;
    g.flux = 1 + 0.1 * k;
    g.largeAxis = 0.001 * (k + 1);
    g.distance = 0.002 * k;
    g.angle = 17.0 * k;
    c.Add(g);
  }
  return c;
}

void BM_ComponentFill(benchmark::State& state) {
  const std::string in = Input();
  if (in.empty()) {
    state.SkipWithError("cannot make the input");
    return;
  }
  AComponents comps = Gaussians();
  AMUVXItem uvx;
  uvx.zidIn = in.c_str();
  uvx.zidOut = (Folder() + "model_out.zid").c_str();
  uvx.addType = 1;
  uvx.fast = 0;
  AMWorkLink link;
  for (auto _ : state)
    if (AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link) != 1) state.SkipWithError("fill failed");
  state.counters["values"] = 100035.0 * 32;
}

void BM_SincosExpLoop(benchmark::State& state) {
  const long n = 100035L * 32 * kComps;
  for (auto _ : state) {
    double sr = 0, si = 0, x = 0.1;
    for (long k = 0; k < n; ++k) {
      double s, c;
      ::sincos(x, &s, &c);
      const double g = std::exp(-x * 1e-3);
      sr += g * c;
      si += g * s;
      x += 1e-7;
    }
    benchmark::DoNotOptimize(sr);
    benchmark::DoNotOptimize(si);
  }
}

AMapComps MapOf(int n) {
  AMatrix<float> m(100, (unsigned)(n / 100));
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> flux(0.1f, 1.0f);
  for (unsigned r = 0; r < m.rows(); ++r)
    for (unsigned c = 0; c < m.columns(); ++c) m(r, c) = flux(rng);
  TMinMax range;
  range.x = TMnMx(-0.01, 0.01);
  range.y = TMnMx(-0.01, 0.01);
  range.z = TMnMx(0, 1);
  AMapComps comps;
  comps.SetMap(&m, &range);
  return comps;
}

// The map's sum at 1e4 points: GetVis (parallel from 50 components on).
void BM_MapSumParallel(benchmark::State& state) {
  AMapComps comps = MapOf(10000);
  for (auto _ : state) {
    std::complex<float> s;
    for (int k = 0; k < 10000; ++k) s += comps.GetVis(1e5 + 30.0 * k, -2e5 + 11.0 * k);
    benchmark::DoNotOptimize(s);
  }
}

// The same sum in one thread, in float over the components as stored.
void BM_MapSumSerial(benchmark::State& state) {
  AMapComps comps = MapOf(10000);
  for (auto _ : state) {
    std::complex<float> s;
    for (int k = 0; k < 10000; ++k) {
      const double u = 1e5 + 30.0 * k, v = -2e5 + 11.0 * k;
      std::complex<float> p;
      for (int c = 0; c < comps.count(); ++c) {
        const float ph = (float)(comps(c).x * u + comps(c).y * v);
        p += comps(c).flux * std::complex<float>(std::cos(ph), std::sin(ph));
      }
      s += p;
    }
    benchmark::DoNotOptimize(s);
  }
}

}  // namespace

BENCHMARK(BM_ComponentFill)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SincosExpLoop)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MapSumParallel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MapSumSerial)->Unit(benchmark::kMillisecond)->Iterations(2);

// Model visibilities of CLEAN components: GetVis for 10, 49, 50, 1000 and 100000 components against a plain
// float loop over the same array in the same run (items are component evaluations); and delayfit's corrected
// copy of a 200 MB fringe-test file against reading the same file alone (bytes per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include <model/AMapComps.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXVisibility.h>

#include "DelayfitCorrectZIDWork.h"
#include "fringesim.h"

namespace {

AMapComps& comps(int n) {
  static std::vector<std::unique_ptr<AMapComps>> lists(6);
  static const int sizes[] = {10, 49, 50, 1000, 100000};
  for (int k = 0; k < 5; ++k)
    if (sizes[k] == n) {
      if (!lists[k]) {
        lists[k] = std::make_unique<AMapComps>();
        std::mt19937 g(5);
        std::uniform_real_distribution<float> off(-3e-4f, 3e-4f), flux(0.01f, 1.f);
        for (int i = 0; i < n; ++i) lists[k]->Add({flux(g), off(g), off(g)});
      }
      return *lists[k];
    }
  static AMapComps none;
  return none;
}

constexpr int kPoints = 64;
double uAt(int i) { return 1e4 * (i - kPoints / 2) + 137.0; }
double vAt(int i) { return -7.3e3 * (i - kPoints / 3) + 59.0; }

void BM_GetVis(benchmark::State& st) {
  const AMapComps& c = comps((int)st.range(0));
  for (auto _ : st)
    for (int i = 0; i < kPoints; ++i) benchmark::DoNotOptimize(c.GetVis(uAt(i), vAt(i)));
  st.SetItemsProcessed(st.iterations() * kPoints * c.count());
}

// The plain loop: the phase, its cosine and sine in float, summed in order.
void BM_PlainLoop(benchmark::State& st) {
  const AMapComps& c = comps((int)st.range(0));
  for (auto _ : st)
    for (int i = 0; i < kPoints; ++i) {
      const float u = (float)uAt(i), v = (float)vAt(i);
      float re = 0, im = 0;
      for (int k = 0; k < c.count(); ++k) {
        const float ph = c(k).x * u + c(k).y * v;
        re += c(k).flux * std::cos(ph);
        im += c(k).flux * std::sin(ph);
      }
      benchmark::DoNotOptimize(re);
      benchmark::DoNotOptimize(im);
    }
  st.SetItemsProcessed(st.iterations() * kPoints * c.count());
}

BENCHMARK(BM_GetVis)->Arg(10)->Arg(49)->Arg(50)->Arg(1000)->Arg(100000)->UseRealTime();
BENCHMARK(BM_PlainLoop)->Arg(10)->Arg(49)->Arg(50)->Arg(1000)->Arg(100000)->UseRealTime();

// A 200 MB fixture (5 antennas, 4 IFs x 32 channels, four products) and one solution per hand and antenna.
struct Fixture {
  std::string dir, in, out;
  fringesim::Params p;
  DelayfitCorrectArray store;
  AUVXAntenns antennas;
  Fixture() {
    dir = (std::filesystem::temp_directory_path() / ("map-comps-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    in = dir + "/in.zid";
    out = dir + "/out.zid";
    p.antennas = 5;
    p.IFs = 4;
    p.channels = 32;
    p.stamps = 3300;
    p.rlDelay = 37e-9;
    fringesim::write(in, p);
    antennas = fringesim::stations(p);
    auto* r = new DelayfitCorrectItemArray(4, 2, 5);
    r->source = 1;
    r->setup = 1;
    r->start = -1;
    r->end = 1e9;
    for (int j = 0; j < 4; ++j) r->refFreq(j) = p.Freq(j, 0);
    for (int k = 0; k < 5; ++k)
      for (int j = 0; j < 4; ++j) {
        r->Item(0, j, k).Set(0);
        r->Item(1, j, k).Set(0);
        r->Item(1, j, k)[2] = 2 * 3.14159265358979 * 37e-9;
      }
    store.Add(r);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  int64_t bytes() const { return (int64_t)std::filesystem::file_size(in); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_CorrectZID(benchmark::State& st) {
  Fixture& f = fixture();
  AUVXStokes hands;
  hands.nStokes = 2;
  hands.codes[0] = -1;
  hands.codes[1] = -2;
  for (auto _ : st) {
    // A new output each time, as the run writes a new scratch file: the last one is removed untimed.
    st.PauseTiming();
    std::filesystem::remove(f.out);
    st.ResumeTiming();
    AUVXFile in, out;
    in.Open(f.in.c_str(), 0);
    out.Open(f.out.c_str(), 1);
    int stop = 0;
    DelayfitCorrectZIDWork work(&in, &out, nullptr, &stop, hands, f.antennas, f.store, false, false, 1);
    if (!work.Run()) st.SkipWithError("the correction failed");
    out.Close();
  }
  st.SetBytesProcessed(st.iterations() * f.bytes());
}

// Reading the same file alone, record by record.
void BM_ReadZID(benchmark::State& st) {
  Fixture& f = fixture();
  for (auto _ : st) {
    AUVXFile in;
    in.Open(f.in.c_str(), 0);
    AUVXVisibility v(in);
    for (int n = 0; n < in.count(); ++n) {
      AUVXGroup g;
      in.SeekUVGroup(n);
      g.load(in);
      v.load(in);
      benchmark::DoNotOptimize(v.lpArray()[0].re);
    }
  }
  st.SetBytesProcessed(st.iterations() * f.bytes());
}

BENCHMARK(BM_ReadZID)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CorrectZID)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

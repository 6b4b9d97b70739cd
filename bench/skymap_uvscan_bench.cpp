// The imager's UV-plane scan over 10^6 visibilities (62500 records of 1 IF x 16 channels, RR and LL combined to
// I, every channel marked, twins on) beside a plain AUVXFastRead pass over the same file; drawing apart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "axes/A2_3DAxis.h"
#include "uv/AIVisPresent.h"
#include "workspace/AIVisParam.h"
#include "zid/AUVXFastRead.h"
#include "../mapworks/tests/zid_sim.h"

namespace {

// Writes one simulated file and times three passes over it: a scan that only counts and sums its
// points, a plain read of the records, and a scan that draws. The benchmarks share the file and
// its parameters through data(). Each iteration opens the file anew, so opening is part of all
// three times.
constexpr int kRecords = 62500, kChannels = 16;

struct Data {
  zidsim::TempDir dir;
  std::string path;
  AIVisParam param;

  Data() {
    zidsim::Observation s;
    s.IFs = 1;
    s.channels = kChannels;
    s.stokes = {-1, -2};
    s.antennas = 10;
    s.runs = {{1, 1, kRecords}};
    path = dir.path("bench.zid");
    AUVXFile f;
    if (!zidsim::writeZID(path, s) || !f.Open(path.c_str(), 0) || !param.Update(f, 1, 1)) std::abort();
    // Set after Update, so these values hold whatever Update put there. The codes -1 and -2 are
    // those written to the file above.
    param.mix = AStokesMix(1, AStokesItem(0, -1), AStokesItem(1, -2));
    param.uvUnit = 1;
  }
};

Data& data() {
  // Built on the first call, which the benchmarks make before their loops, so writing the file is
  // not timed.
  static Data d;
  return d;
}

class Count : public AIBaseVisPresent {
public:
  void OnPoint(double x, double y, double, int, int, int) override {
    ++points;
    sum += x + y;
  }
  long points = 0;
  double sum = 0;
};

void BM_UVPlaneScan(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state) {
    AUVXFile f;
    if (!f.Open(d.path.c_str(), 0)) std::abort();
    // A fresh counter each time, since the check below expects the points of one scan.
    Count c;
    c.Init(&f, 1, 1, d.param, 0, kAIXPlane, -1, kAIValAmp);
    TMinMax all;
    // Limits this wide keep the range from cutting off points.
    all.x = all.y = all.z = TMnMx(-1e300, 1e300);
    c.Scan(all, nullptr, nullptr);
    // 62500 * 16 visibilities, each with its twin, make 2,000,000 points; a scan that dropped some
    // would stop the run instead of looking fast.
    if (c.points != 2L * kRecords * kChannels) std::abort();
    benchmark::DoNotOptimize(c.sum);
  }
  // Counts visibilities without their twins, so the rate compares directly with the plain read.
  state.SetItemsProcessed(state.iterations() * (int64_t)kRecords * kChannels);
}
BENCHMARK(BM_UVPlaneScan)->Unit(benchmark::kMillisecond);

void BM_PlainFastRead(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state) {
    AUVXFile f;
    if (!f.Open(d.path.c_str(), 0)) std::abort();
    AUVXFastRead r(&f, nullptr);
    AUVXRecordView view;
    int record = 0;
    double sum = 0;
    while (r.GetView(view, record))
      for (int k = 0; k < view.count; ++k) sum += view.group.U + view.value(k).re;
    // Using the sum keeps the compiler from dropping the reads.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)kRecords * kChannels);
}
BENCHMARK(BM_PlainFastRead)->Unit(benchmark::kMillisecond);

// The same scan drawing its crosses into an 800 x 800 plot.
void BM_UVPlaneDrawPoints(benchmark::State& state) {
  Data& d = data();
  A2_3DAxis axis(-1, 1, nullptr, 305);
  axis.getGraphRect() = CRect(0, 0, 800, 800);
  axis.getMinMax().x = axis.getMinMax().y = TMnMx(-2e8, 2e8);
  axis.getMinMax().z = TMnMx(0, 2);
  for (auto _ : state) {
    AUVXFile f;
    if (!f.Open(d.path.c_str(), 0)) std::abort();
    AIUVPlanePresent p(&axis);
    p.Init(&f, 1, 1, d.param, 0, kAIXPlane, -1, kAIValNone);
    TMinMax all = axis.getMinMax();
    p.Scan(all, nullptr, nullptr);
  }
}
BENCHMARK(BM_UVPlaneDrawPoints)->Unit(benchmark::kMillisecond);

}  // namespace

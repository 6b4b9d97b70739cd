// The baseline-track raster drawing the tracks of 10^7 visibilities (10^6 records of 10 channels, 15 baselines)
// into an 800 x 800 plot bitmap, beside a plain AUVXFastRead pass over the same file.
#include <benchmark/benchmark.h>

#include <platgui/CDC.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "axes/ABAxis.h"
#include "colour/ADIBase.h"
#include "bench_files.h"
#include "uv/AEUVPlane.h"
#include "zid/AUVXFreqs.h"

namespace {

// Times the drawing of prepared track points against a read of the file they came from. The first
// call of data() simulates the file, reads it once, and sorts every channel's point by baseline
// into one flat array with an index range for each baseline. The raster benchmark hands these to
// the graph and then redraws into the same bitmap, so neither reading nor scaling to the grid is
// in its time.
constexpr int kRecords = 1000000, kChannels = 10, kAnts = 6;

zidsim::Observation Sim() {
  zidsim::Observation s;
  s.channels = kChannels;
  s.antennas = kAnts;
  s.runs = {{1, 1, kRecords}};
  return s;
}

struct Data : benchfiles::SimZID {
  AArray<AEXYItem> points{0, 0, 1 << 20};
  AArray<AEBLRange> ranges;
  ABaseLine baselines;
  TMinMax box;

  Data() : SimZID("bench.zid", Sim()) {
    const zidsim::Observation s = Sim();
    // The tracks: the points of each baseline in turn on the 0 ... 8192 grid of the (u, v) box.
    AUVXFreqs fq(file, 1);
    // The coordinates below are scaled by each channel's frequency, so the box is sized with that
    // of the last channel.
    const double reach = s.uvRadius * fq(kChannels - 1) / s.freq0;
    box.x = TMnMx(-reach, reach);
    box.y = TMnMx(-reach, reach);
    for (int a = 1; a <= kAnts; ++a)
      for (int b = a + 1; b <= kAnts; ++b) baselines.Add(ABaseLineItem(a, b, false));
    // Records are collected by baseline first because each range must cover one unbroken stretch
    // of the points array.
    std::vector<std::vector<AEXYItem>> byBaseline((size_t)baselines.count());
    AUVXFastRead r(&file, nullptr);
    AUVXVisibility vis(file);
    AUVXGroup g;
    int record = 0;
    while (r.GetUVGVis(g, vis, record)) {
      int at;
      if (!baselines.hasBase(ABaseLineItem(g.ant1, g.ant2, false), at)) continue;
      for (int k = 0; k < kChannels; ++k) {
        // The grid runs from 0 to 8192 with its centre at 4096, and v is flipped so that larger
        // values lie nearer 0. With u and v both at half of reach, the point is (6144, 2048).
        const double u = g.u() * fq(k), v = g.v() * fq(k);
        byBaseline[(size_t)at].push_back(AEXYItem{(uint16_t)std::lround((u / reach + 1) * 4096),
                                                  (uint16_t)std::lround((1 - v / reach) * 4096)});
      }
    }
    for (int b = 0; b < baselines.count(); ++b) {
      const int first = points.count();
      for (const AEXYItem& p : byBaseline[(size_t)b]) points.Add(p);
      // Both ends of a range are inclusive, and its third value is the baseline's index in the
      // list.
      ranges.Add(AEBLRange{first, points.count() - 1, b});
    }
    // A skipped or unread record would leave fewer than 10^7 points and make the item rate wrong,
    // so the run stops.
    if (points.count() != kRecords * kChannels) std::abort();
    file.Close();
    if (!file.Open(path.c_str(), 0)) std::abort();
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_FastRead(benchmark::State& st) {
  Data& d = data();
  for (auto _ : st) {
    double sum =
        benchfiles::FastReadSum(d.file, [](AUVXGroup& g, AUVXVisibility& vis) { return vis.lpArray()[0].re + g.U; });
    benchmark::DoNotOptimize(sum);
  }
  // Items are visibilities, as in the raster benchmark, although the sum touches only the first
  // one of each record.
  st.SetItemsProcessed(st.iterations() * kRecords * kChannels);
}

void BM_TrackRaster(benchmark::State& st) {
  Data& d = data();
  ABAxis axis(1, 1, nullptr, ABAxis::afDIB);
  CRect plot(40, 20, 840, 820);
  axis.setGraphRect(plot);
  auto* graph = new AEUVPlaneFast(&axis);
  graph->SetData(d.points, d.ranges, d.baselines, d.box);
  ADIBase* dib = new ADIBase(plot);
  axis.SetDib(dib);
  CDC dc;  // the raster writes the bitmap only
  CRect r = plot;
  // Drawing gets local copies of the rectangle and box, leaving the shared data's box out of its
  // reach.
  TMinMax range = d.box;
  for (auto _ : st) {
    graph->draw(dc, r, range);
    benchmark::DoNotOptimize(dib->lpArray()[0]);
  }
  st.SetItemsProcessed(st.iterations() * kRecords * kChannels);
}

BENCHMARK(BM_FastRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackRaster)->Unit(benchmark::kMillisecond);

}  // namespace

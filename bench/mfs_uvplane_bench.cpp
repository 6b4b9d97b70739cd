// multiband's UV-plane graph drawing the crosses of 10^5 records x 4 IFs x 16 channels, with their mirrors,
// into an 800 x 800 plot bitmap, beside a plain loop that reads the same records through AUVXPosIndex and
// computes the same points. Target: the drawing within 3 times the plain loop.
#include <benchmark/benchmark.h>

#include <platgui/CDC.h>

#include <cstdlib>

#include "AUVPGraph.h"
#include "axes/A2_3DAxis.h"
#include "bench_files.h"
#include "colour/ADIBase.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosIndex.h"

namespace {

constexpr int kRecords = 100000, kIFs = 4, kChannels = 16;

zidsim::Observation Sim() {
  zidsim::Observation s;
  s.IFs = kIFs;
  s.channels = kChannels;
  s.runs = {{1, 1, kRecords}};
  return s;
}

struct Data : benchfiles::SimZID {
  AObjArray<CString> paths;
  AObjArray<AUVXFqTbl> tables;
  AObjArray<ABitArray> selections;
  AArray<int> sources;
  double extent = 0;

  Data() : SimZID("bench.zid", Sim()) {
    AUVXFqTbl fq(file, 1);
    paths.Add(CString(path.c_str()));
    tables.Add(fq);
    ABitArray bits(1);
    bits(0, 1);
    selections.Add(bits);
    sources.Add(1);
    const zidsim::Observation s = Sim();
    extent = s.uvRadius * fq.GetFreq(kChannels - 1, kIFs - 1, 0) / s.freq0;
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_PlainPoints(benchmark::State& st) {
  Data& d = data();
  const AUVXFqTbl& fq = d.tables(0);
  for (auto _ : st) {
    AUVXFile f;
    if (!f.Open(d.path.c_str(), 0)) std::abort();
    AUVXPosIndex walker(&f, 1, nullptr);
    AUVXGroup g;
    int record;
    double sum = 0;
    while (walker.GetIndex(record)) {
      if (!f.SeekUVGroup(record) || !g.load(f) || g.flags != 0) continue;
      const int s = fq.GetFreqSelNum(g.freqSel());
      if (s < 0) continue;
      for (int k = 0; k < kIFs; ++k)
        for (int l = 0; l < kChannels; ++l) {
          const double fr = fq.GetFreq(l, k, s);
          sum += -fr * g.u() - fr * g.v();
        }
    }
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kIFs * kChannels);
}

void BM_UVPGraphDraw(benchmark::State& st) {
  Data& d = data();
  A2_3DAxis axis(-1, 1, nullptr, 305);
  CRect plot(40, 20, 840, 820);
  axis.getGraphRect() = plot;
  auto* graph = new AUVPGraph(&axis);  // owned by the axis
  graph->SetParameters(&d.paths, &d.tables, &d.selections, &d.sources, 0, 0, d.extent, d.extent);
  TMinMax range;
  graph->getMinMax(range);
  axis.getMinMax() = range;
  ADIBase* dib = new ADIBase(plot);
  axis.SetDib(dib);
  CDC dc;  // the crosses go into the bitmap only
  CRect r = plot;
  for (auto _ : st) {
    graph->draw(dc, r, range);
    benchmark::DoNotOptimize(dib->lpArray()[0]);
  }
  if (graph->Drawn() != (long long)kRecords * kIFs * kChannels) std::abort();
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kIFs * kChannels);
}

BENCHMARK(BM_PlainPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UVPGraphDraw)->Unit(benchmark::kMillisecond);

}  // namespace

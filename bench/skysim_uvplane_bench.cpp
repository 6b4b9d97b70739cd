// skysim's UV-plane graph drawing a scratch file of 10^5 records of 4 IFs x 16 channels (6.4 10^6 points, each with
// its mirror) into the 1024 x 1024 bitmap of its plot, beside a plain loop that reads the same file and forms the
// same (u f, v f) pairs. Target: the drawing within 3 times the plain loop.
#include <benchmark/benchmark.h>

#include <platgui/CDC.h>
#include <platgui/application.h>

#include <cstdlib>
#include <vector>

#include "axes/A2_3DAxis.h"
#include "colour/ADIBase.h"
#include "foundation/AFile.h"
#include "page1/AMUVPlane.h"
#include "platcore/CWinApp.h"
#include "platcore/files.h"
#include "platcore/paths.h"
#include "uv/AMCreateUVPane.h"
#include "uv/AMUVScratch.h"

namespace {

constexpr int kRecords = 100000, kIFs = 4, kChannels = 16;

// Eight European stations (catalogue coordinates: Y towards the west) and a schedule of 28 baselines at 3600 epochs,
// cut to the first 10^5 records: a real coverage, whose tracks the drawing follows record by record.
struct Scratch {
  CString path;
  AMFreqSetup setup;
  std::vector<double> freqs;

  Scratch() {
    AMObsPar obs;
    obs.day = 14, obs.month = 12, obs.year = 2026;
    obs.source.ra = 3 * 3600 + 19 * 60 + 48.16;
    obs.source.dec = 41 * 3600 + 30 * 60 + 42.1;
    const struct {
      const char* name;
      double x, y, z;
    } st[] = {{"Effelsberg", 4033947.2, -486990.5, 4900431},   {"Jodrell", 3822626, 154105.3, 5086486},
              {"Medicina", 4461369.7, -919597.1, 4449559.4},   {"Noto", 4934562.8, -1321201.5, 3806484.7},
              {"Onsala", 3370965.9, -711466.2, 5349664.2},     {"Torun", 3638558.5, -1221969.7, 5077036.8},
              {"Westerbork", 3828750.7, -442589.2, 5064921.6}, {"Yebes", 4848761.8, 261484.1, 4123085.1}};
    for (const auto& t : st) {
      AMTlscItem item;
      item.name = t.name;
      item.idName = CString(t.name).Left(2);
      const double p[8] = {t.x, t.y, t.z, 25, 0, 360, -1, 181};  // always observing
      for (int k = 0; k < 8; ++k) item.par[k] = p[k];
      obs.tlscs.Add(item);
    }
    obs.times.Add(AMTimeItem{0, 86400, 1, 0});
    obs.times.step = 24;
    obs.freq.refFreq = 4.8e9;
    obs.freq.channels = kChannels;
    obs.freq.SetIFCount(kIFs);
    obs.zidPath = plat::RuntimeFolder() + "skysim_uvplane_bench.zid";
    setup = obs.freq;
    for (int i = 0; i < kIFs; ++i)
      for (int c = 0; c < kChannels; ++c) freqs.push_back(setup.Frequency(i, c, 0));
    AMWorkLink link;
    AMCreateUVPane run(obs, link, nullptr);
    int records = 0;
    if (!run.MakeScratch(path, records) || records < kRecords) std::abort();
    // The first 10^5 records.
    AFile f;
    AMUVScratchHeader h{};
    if (!f.Open(path, 0x8002) || !f.ReadL(&h, sizeof h)) std::abort();
    h.h.count = kRecords;
    if (!f.Seek(0) || !f.Write(&h, sizeof h)) std::abort();
    f.Close();
  }
  ~Scratch() { plat::removeFile(path); }
};

Scratch& scratch() {
  static bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new CWinApp("skysim_uvplane_bench");
    return plat::StartGui();
  }();
  (void)started;
  static Scratch s;
  return s;
}

void BM_UVPlaneDraw(benchmark::State& st) {
  Scratch& s = scratch();
  A2_3DAxis axis(-1, 1, nullptr, 49);
  CRect plot(0, 0, 1023, 1023);
  axis.setGraphRect(plot);
  auto* graph = new AMUVPlane(&axis, s.path, s.setup);  // owned by the axis
  graph->getMinMax(axis.getMinMax());
  auto* dib = new ADIBase(plot);
  axis.SetDib(dib);
  CDC dc;  // the crosses go into the bitmap
  TMinMax range = axis.getMinMax();
  for (auto _ : st) {
    graph->draw(dc, plot, range);
    benchmark::DoNotOptimize(dib->lpArray()[0]);
  }
  axis.SetDib(nullptr);
  delete dib;
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kIFs * kChannels);
}

void BM_PlainPairs(benchmark::State& st) {
  Scratch& s = scratch();
  std::vector<AMUVScratchRecord> block(4096);
  for (auto _ : st) {
    AFile f;
    AMUVScratchHeader h{};
    if (!f.Open(s.path, 0x8000) || !f.ReadL(&h, sizeof h)) std::abort();
    double sum = 0;
    for (int done = 0; done < h.h.count;) {
      const int k = std::min<int>(h.h.count - done, (int)block.size());
      if (!f.ReadL(block.data(), (int64_t)k * (int64_t)sizeof(AMUVScratchRecord))) std::abort();
      for (int j = 0; j < k; ++j)
        for (double fq : s.freqs) sum += block[(size_t)j].u * fq + block[(size_t)j].v * fq;
      done += k;
    }
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kIFs * kChannels);
}

BENCHMARK(BM_UVPlaneDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPairs)->Unit(benchmark::kMillisecond);

}  // namespace

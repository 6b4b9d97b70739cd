// CLEAN iterations on a 2048 x 2048 map through the CLEAN dialog (its worker, its refresh after every iteration)
// beside the engine alone: with "Show" off, and with the show window drawing the residual in "Partial draw".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

#include <platgui/application.h>
#include <platgui/framework.h>

#include "clean/ACleanDlg.h"
#include "clean/AQelClean.h"

namespace {

const int kSize = 2048;
const int kIterations = 200;  // CLEAN iterations per run

struct Maps {
  AMatrix<float> map, beam, comp;
  Maps() {
    map.reSize(kSize, kSize);
    beam.reSize(kSize, kSize);
    comp.reSize(kSize, kSize);
    comp.Zero();
    std::mt19937 g(3);
    std::normal_distribution<float> d(0, 1);
    for (uint64_t i = 0; i < map.size(); ++i) map.lpMatrix()[i] = d(g);
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c) {
        double y = r - kSize / 2, x = c - kSize / 2;
        beam(r, c) = (float)std::exp(-(x * x + y * y) / 50.0);
      }
  }
};

Maps& maps() {
  static Maps m;
  return m;
}

void startGui() {
  static bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new CWinApp("clean_dialog_bench");
    return plat::StartGui();
  }();
  (void)started;
}

// The time of the iterations alone: from the worker's start to its end.
class TimedCleanDlg : public ACleanDlg {
public:
  int Working() override {
    auto t0 = std::chrono::steady_clock::now();
    int r = ACleanDlg::Working();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
  }
  double seconds = 0;
};

void BM_CleanEngineAlone(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    AMatrix<float> res = maps().map, comp = maps().comp;
    ACleanEngineRec r;
    r.residual = &res;
    r.dirtyBeam = &maps().beam;
    r.components = &comp;
    r.gain = 0.1;
    r.maxIterations = kIterations;
    AQelClean e;  // no dialog
    e.SetParameters(r);
    e.Start();
    int stop = 0;
    auto t0 = std::chrono::steady_clock::now();
    e.Run(&stop);
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * kIterations);
}

void runDialog(benchmark::State& st, int flags) {
  startGui();
  for (auto _ : st) {
    AMatrix<float> res = maps().map, comp = maps().comp;
    ACleanTransferRec rec;
    rec.residual = &res;
    rec.dirtyBeam = &maps().beam;
    rec.components = &comp;
    rec.range.x = TMnMx(-1024, 1023);
    rec.range.y = TMnMx(-1024, 1023);
    rec.range.z = TMnMx(-5, 5);
    rec.gain = 0.1;
    rec.threshold = 0;
    rec.maxIterations = kIterations;
    rec.flags = flags;
    TimedCleanDlg dlg;
    dlg.SetParameters(rec);
    if (dlg.DoModal() != IDOK) st.SkipWithError("the run did not end by itself");
    st.SetIterationTime(dlg.seconds);
  }
  st.SetItemsProcessed(st.iterations() * kIterations);
}

void BM_CleanDialogShowOff(benchmark::State& st) { runDialog(st, 0); }
void BM_CleanDialogPartialDraw(benchmark::State& st) { runDialog(st, ACleanTransferRec::kShowAtStart); }

}  // namespace

BENCHMARK(BM_CleanEngineAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CleanDialogShowOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CleanDialogPartialDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// CLEAN iterations on a 2048 x 2048 map through the CLEAN dialog (its worker, its refresh after every iteration)
// beside the engine alone: with "Show" off, and with the show window drawing the residual in "Partial draw".
// BM_CleanDialogRatios runs the three in turn in every round, so that a changing machine load falls on all of
// them alike, and gives the medians of the rounds and of the ratios to the engine of the same round.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include <platcore/threads.h>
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

double threadCpu() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Times {
  double wall = 0, cpu = 0;  // of the thread that ran the iterations
  double refresh = 0;        // of that, in the dialog's refresh
};

// The time of the iterations alone: from the worker's start to its end.
class TimedCleanDlg : public ACleanDlg {
public:
  int Working() override {
    const double c0 = threadCpu();
    auto t0 = std::chrono::steady_clock::now();
    int r = ACleanDlg::Working();
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    times.cpu = threadCpu() - c0;
    return r;
  }
  void ViewInfo() override {
    auto t0 = std::chrono::steady_clock::now();
    ACleanDlg::ViewInfo();
    times.refresh += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Times times;
};

Times runEngine() {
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
  Times t;
  const double c0 = threadCpu();
  auto t0 = std::chrono::steady_clock::now();
  e.Run(&stop);
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t.cpu = threadCpu() - c0;
  return t;
}

// The engine alone on a thread of its own, as the dialog's worker runs it.
Times runEngineOnThread() {
  Times t;
  HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, [](void* p) -> unsigned {
    *static_cast<Times*>(p) = runEngine();
    return 0;
  }, &t, 0, nullptr);
  WaitForSingleObject(h, INFINITE);
  CloseHandle(h);
  return t;
}

// 0 when the run did not end by itself.
int runDialog(int flags, Times* t) {
  startGui();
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
  const int ok = dlg.DoModal() == IDOK;
  *t = dlg.times;
  return ok;
}

void BM_CleanEngineAlone(benchmark::State& st) {
  for (auto _ : st) st.SetIterationTime(runEngine().wall);
  st.SetItemsProcessed(st.iterations() * kIterations);
}

void dialogBench(benchmark::State& st, int flags) {
  for (auto _ : st) {
    Times t;
    if (!runDialog(flags, &t)) st.SkipWithError("the run did not end by itself");
    st.SetIterationTime(t.wall);
  }
  st.SetItemsProcessed(st.iterations() * kIterations);
}

void BM_CleanDialogShowOff(benchmark::State& st) { dialogBench(st, 0); }
void BM_CleanDialogPartialDraw(benchmark::State& st) { dialogBench(st, ACleanTransferRec::kShowAtStart); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Rounds of the three runs in turn, with the engine alone on a thread of its own besides (their order rotating);
// the medians in milliseconds, the medians of the ratios to the engine run of the same round, and the ratios of
// the fastest runs.
void BM_CleanDialogRatios(benchmark::State& st) {
  std::vector<double> engine, showOff, partial, rOff, rPartial, cpuEngine, cpuOff, cpuPartial, onThread, refOff,
      refPartial;
  int round = 0;
  for (auto _ : st) {
    Times t[4];
    for (int k = 0; k < 4; ++k) {
      const int which = (k + round) % 4;
      if (which == 0) t[0] = runEngine();
      else if (which == 3) t[3] = runEngineOnThread();
      else if (!runDialog(which == 1 ? 0 : ACleanTransferRec::kShowAtStart, &t[which]))
        st.SkipWithError("the run did not end by itself");
    }
    ++round;
    engine.push_back(t[0].wall * 1e3);
    showOff.push_back(t[1].wall * 1e3);
    partial.push_back(t[2].wall * 1e3);
    rOff.push_back(t[1].wall / t[0].wall);
    rPartial.push_back(t[2].wall / t[0].wall);
    cpuEngine.push_back(t[0].cpu * 1e3);
    cpuOff.push_back(t[1].cpu * 1e3);
    cpuPartial.push_back(t[2].cpu * 1e3);
    onThread.push_back(t[3].wall * 1e3);
    refOff.push_back(t[1].refresh / t[1].wall * 100);
    refPartial.push_back(t[2].refresh / t[2].wall * 100);
    st.SetIterationTime(t[0].wall + t[1].wall + t[2].wall);
  }
  st.counters["engine_ms"] = median(engine);
  st.counters["show_off_ms"] = median(showOff);
  st.counters["partial_ms"] = median(partial);
  st.counters["show_off_x"] = median(rOff);
  st.counters["partial_x"] = median(rPartial);
  // The fastest runs, least touched by what else the machine does.
  const double best = *std::min_element(engine.begin(), engine.end());
  st.counters["show_off_best_x"] = *std::min_element(showOff.begin(), showOff.end()) / best;
  st.counters["partial_best_x"] = *std::min_element(partial.begin(), partial.end()) / best;
  st.counters["engine_thread_ms"] = median(onThread);
  st.counters["show_off_refresh_pct"] = median(refOff);
  st.counters["partial_refresh_pct"] = median(refPartial);
  st.counters["engine_cpu_ms"] = median(cpuEngine);
  st.counters["show_off_cpu_ms"] = median(cpuOff);
  st.counters["partial_cpu_ms"] = median(cpuPartial);
}

}  // namespace

BENCHMARK(BM_CleanEngineAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CleanDialogShowOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CleanDialogPartialDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CleanDialogRatios)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// phasebin's Execute on a 100 MB input with a 100 MB pattern, offscreen (the dialog, its bars and the interval
// table with the default interval), beside ABPWork::CalculateTo alone on the same files and interval in the same
// run. The medians of six runs of each (taking turns to go first) and their ratio are printed. Target: at most 1.05.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <platcore/CWinApp.h>
#include <platgui/application.h>
#include <platgui/modal.h>

#include "app/CPhasebinDlg.h"
#include "bench_files.h"
#include "engine/ABPWork.h"
#include "res/resource.h"

namespace {

using benchfiles::Median;

constexpr int64_t kBytes = 100LL << 20;

struct Inputs {
  std::string on, off, out;
  bool ok = false;

  Inputs() {
    const std::string folder = benchfiles::RoomyFolder(3 * kBytes + (256LL << 20));
    if (folder.empty()) {
      std::fprintf(stderr, "no room for the files in /dev/shm or /tmp\n");
      return;
    }
    const std::string tag = folder + "/phasebinrun-" + std::to_string(getpid());
    on = tag + "-on.zid";
    off = tag + "-off.zid";
    out = tag + "-on_bp.zid";
    ok = Make(on, false) && Make(off, true);
    if (!ok) std::fprintf(stderr, "the inputs could not be written\n");
  }
  ~Inputs() {
    for (const std::string& p : {on, off, out}) std::remove(p.c_str());
  }

  static bool Make(const std::string& path, bool pattern) { return benchfiles::WriteOnOffFile(path, kBytes, pattern); }
};

Inputs& inputs() {
  static Inputs i;
  return i;
}

void startGui() {
  static bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new CWinApp("phasebin_run_bench");
    return plat::StartGui();
  }();
  (void)started;
}

// The engine alone with the interval the dialog makes for the input.
double engineRun(const Inputs& f, const PhasebinTimeItem& interval) {
  return benchfiles::TimedSeconds([&] {
    AUVXFile in, pattern;
    if (!in.Open(f.on.c_str(), 0) || !pattern.Open(f.off.c_str(), 0)) return false;
    ABPWork work;
    work.inputFile = &in;
    AArray<PhasebinTimeItem> intervals;
    intervals.Add(interval);
    char cancel = 0;
    std::remove(f.out.c_str());
    return work.CalculateTo(f.out.c_str(), pattern, intervals, &cancel);
  });
}

// Execute in the dialog; the interval it ran with goes to interval.
double dialogRun(const Inputs& f, PhasebinTimeItem& interval) {
  startGui();
  std::remove(f.out.c_str());
  double s = -1;
  CPhasebinDlg dlg;
  plat::SetModalStartHook([&](const plat::ModalInfo& info) {
    if (info.templateId != IDD_PHASEBIN_DIALOG) return;
    plat::SetModalStartHook(nullptr);
    if (dlg.ChooseInput(f.on.c_str()) && dlg.intervals.count() == 1) {
      interval = dlg.intervals(0);
      dlg.patternPath = f.off.c_str();
      s = benchfiles::TimedSeconds([&] {
        dlg.OnExecute();
        return true;
      });
    }
    plat::EndModalLoop(info.hwnd, IDCANCEL);
  });
  dlg.DoModal();
  AUVXFile check;
  return check.Open(f.out.c_str(), 0) ? s : -1;
}

void BM_ExecuteBesideEngine(benchmark::State& state) {
  Inputs& f = inputs();
  if (!f.ok) {
    state.SkipWithError("no inputs");
    return;
  }
  // The interval the dialog makes for the input, for the engine's runs.
  PhasebinTimeItem interval{0, 0};
  if (dialogRun(f, interval) < 0) {
    state.SkipWithError("the dialog's run failed");
    return;
  }
  std::vector<double> dialog, engine;
  int turn = 0;
  for (auto _ : state) {
    // Each goes first in every other round, so that neither always meets the other's cache.
    for (int k = 0; k < 2; ++k) {
      const bool dialogTurn = (k == 0) == (turn % 2 == 0);
      PhasebinTimeItem made{0, 0};
      const double t = dialogTurn ? dialogRun(f, made) : engineRun(f, interval);
      if (t < 0) {
        state.SkipWithError("a run failed");
        return;
      }
      (dialogTurn ? dialog : engine).push_back(t);
    }
    ++turn;
  }
  const double d = Median(dialog), e = Median(engine);
  std::printf("median of %zu: Execute %.3f s, engine alone %.3f s, ratio %.3f (target 1.05 or less)\n",
              dialog.size(), d, e, d / e);
}

BENCHMARK(BM_ExecuteBesideEngine)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

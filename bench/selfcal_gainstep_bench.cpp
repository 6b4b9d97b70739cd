// The gain step of a self-calibration run on an observation of 32 antennas over 8 h with 16 channels (RR and LL,
// a record of every baseline each 60 s, about 100 MB), a 1 Jy point whose antenna phases jump every 300 s:
// FullSelfCalibrate with 300 s intervals and linear terms against a model of the point, beside one
// AUVXFastRead pass plus writing the same bytes to a new file in the same iteration. The apply pass (from
// "Calibrate (apply gain) ZID-File..." to the end) is timed inside the step, and so is the gain search of the
// first work item (all its intervals), on 4 threads. The medians and ratios are printed at the end with their
// targets (apply within 2x of the copy; the search of one work item under 2 s).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <platcore/uihooks.h>
#include <tbb/task_arena.h>

#include "bench_files.h"
#include "project/ZIDOperations.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFSelfCalPar.h"
#include "run/ZorFFRun.h"

namespace {

using benchfiles::Median;
using Clock = std::chrono::steady_clock;

constexpr int kAntennas = 32, kChannels = 16, kThreads = 4;
constexpr double kStep = 60, kHours = 8, kInterval = 300;
constexpr int kBaselines = kAntennas * (kAntennas - 1) / 2;
constexpr int kRecords = (int)(kHours * 3600 / kStep) * kBaselines;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The run without a dialog: the times of the hooks that open the parts of the gain step.
struct Run : ZorFFRun {
  Clock::time_point applyStart, firstItem, secondItem;
  int items = 0;
  int TakeValues(int& t, int& c) override {
    t = 1;
    c = 0;
    return 1;
  }
  void SetLine(int line, const CString& text) override {
    if (line == kStatus && text == "Calibrate (apply gain) ZID-File...") applyStart = Clock::now();
  }
  void StagePos(int visited) override {
    if (visited == 0 && items == 0) firstItem = Clock::now();
    if (visited == 1 && items == 1) secondItem = Clock::now();
    if (visited == items) ++items;
  }
  void Pause(int) override {}
  void FlashError() override {}
  int AskYesNo(const CString&) override { return IDNO; }
};

struct Scene {
  zidsim::TempDir dir;
  std::string zid, copy;
  Run run;
  bool ok = false;

  Scene() {
    zid = dir.path("big.zid");
    copy = dir.path("copy.zid");
    zidsim::Observation o;
    o.channels = kChannels;
    o.stokes = {-1, -2};
    o.antennas = kAntennas;
    o.runs = {{1, 1, kRecords}};
    o.points = {{1.0, 0, 0}};
    o.timeStep = kStep;
    std::mt19937 gen(59);
    std::uniform_real_distribution<double> phase(-1, 1);
    const int spans = (int)(kHours * 3600 / kInterval) + 1;
    std::vector<std::complex<double>> g((size_t)(spans * (kAntennas + 1)));
    for (auto& x : g) x = std::polar(1.0, phase(gen));
    std::normal_distribution<float> noise(0, 0.05f);
    o.tweak = [&](int n, AUVXGroup& grp, AUVXVisibility& vis) {
      grp.time = kStep * (n / kBaselines) + kStep / 2;
      const int span = (int)(grp.time / kInterval);
      const std::complex<double> gain =
          g[(size_t)(span * (kAntennas + 1) + grp.ant1)] * std::conj(g[(size_t)(span * (kAntennas + 1) + grp.ant2)]);
      for (int k = 0; k < vis.count(); ++k) {
        AUVXComplex& c = vis.lpArray()[k];
        const std::complex<double> v = std::complex<double>(c.re, c.im) * gain;
        c.re = (float)v.real() + noise(gen);
        c.im = (float)v.imag() + noise(gen);
      }
    };
    if (!zidsim::writeZID(zid, o)) return;
    run.project.zidPath = zid.c_str();
    run.project.workFolder = dir.dir().c_str();
    run.project.prefix = "big";
    {
      AUVXFile f;
      if (!f.Open(zid.c_str(), 0) || !run.project.params.Build(f)) return;
    }
    run.parPath = run.project.BasePath() + ".sfp";
    ZorFFIterCounter c;
    if (!CreateNewParFile(run.parPath, run.project, c) || !linearTerms()) return;
    if (run.RunProcess(0) != 1 || run.RunProcess(1) != 1) return;
    // The model of the point in the model file (the initial step leaves it empty).
    ok = FillZID(run.project.InitialZIDName(), run.project.ModelZIDName(), {1.0f, 0.0f}, nullptr, nullptr, 1) != 0;
  }

  // Phase and amplitude with the time and frequency terms.
  bool linearTerms() {
    ZorFFParFile file;
    ZorFFSelfCalPar sc;
    if (!file.Open(run.parPath, 0) || !file.SeekSection(sfp::kSelfCal) || !sc.Load(file)) return false;
    sc.amplitude = 1;
    sc.phase = 1;
    sc.secondDerivative = 0;
    return file.SeekSection(sfp::kSelfCal) && sc.Store(file);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

std::vector<double> stepTimes, applyTimes, searchTimes, copyTimes;

void BM_GainStepBesideCopy(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("the project could not be made");
    return;
  }
  tbb::task_arena arena(kThreads);
  const std::string corrected = s.run.project.CorrectedZIDName().str();
  for (auto _ : state) {
    benchfiles::WarmCache(corrected);
    s.run.items = 0;
    int result = 0;
    const Clock::time_point t0 = Clock::now();
    arena.execute([&] { result = s.run.FullSelfCalibrate(); });
    const Clock::time_point t1 = Clock::now();
    if (result != 1) {
      state.SkipWithError("the gain step failed");
      return;
    }
    stepTimes.push_back(seconds(t0, t1));
    applyTimes.push_back(seconds(s.run.applyStart, t1));
    searchTimes.push_back(seconds(s.run.firstItem, s.run.secondItem));
    copyTimes.push_back(benchfiles::TimedSeconds([&] { return benchfiles::CopyRecordByRecord(corrected, s.copy, true); }));
    std::remove(s.copy.c_str());
  }
}

}  // namespace

BENCHMARK(BM_GainStepBesideCopy)->Iterations(5)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (stepTimes.empty()) return 1;
  const double step = Median(stepTimes), apply = Median(applyTimes), search = Median(searchTimes),
               copy = Median(copyTimes);
  std::printf("%d records of %d antennas, %d channels: gain step %.2f s, apply pass %.2f s, copy %.2f s, "
              "search of one work item %.2f s (%d threads)\n",
              kRecords, kAntennas, kChannels, step, apply, copy, search, kThreads);
  std::printf("apply / copy = %.2f (target <= 2)\n", apply / copy);
  std::printf("search of one work item = %.2f s (target < 2 s)\n", search);
  return 0;
}

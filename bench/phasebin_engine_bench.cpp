// phasebin's ON/OFF engine (type 0, one interval) on a 200 MB input with a 200 MB pattern, beside an
// AWork2ZID copy of the input in the same run. The medians of five runs of each and their ratio are
// printed at the end. The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <zid/AUVXAntenns.h>
#include <zid/AWork2ZID.h>

#include "bench_files.h"
#include "engine/ABPWork.h"

namespace {

using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;

struct Inputs {
  std::string on, off, out, copy;
  bool ok = false;

  Inputs() {
    // Asks for 1256 MB: five times the input size plus 256 MB, for a run that keeps up to four
    // files there.
    const std::string folder = benchfiles::RoomyFolder(5 * kBytes + (256LL << 20));
    if (folder.empty()) {
      std::fprintf(stderr, "no room for the files in /dev/shm or /tmp\n");
      return;
    }
    // The process ID keeps the files of two runs at the same time apart.
    std::string tag = folder + "/phasebinbench-" + std::to_string(getpid());
    on = tag + "-on.zid";
    off = tag + "-off.zid";
    out = tag + "-on_bp.zid";
    copy = tag + "-copy.zid";
    // The pattern is not written once the input has failed; ok then stays false and the benchmark
    // is skipped.
    ok = Make(on, false) && Make(off, true);
    if (!ok) std::fprintf(stderr, "the inputs could not be written\n");
  }
  ~Inputs() {
    for (const std::string& p : {on, off, out, copy}) std::remove(p.c_str());
  }

  static bool Make(const std::string& path, bool pattern) { return benchfiles::WriteOnOffFile(path, kBytes, pattern); }
};

// Built on the first call, so the files are written only once a benchmark asks for them, and
// removed when the static is destroyed at exit.
Inputs& inputs() {
  static Inputs i;
  return i;
}

std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

bool copyRun(const Inputs& f) {
  AUVXFile in, out;
  if (!in.Open(f.on.c_str(), 0) || !out.Open(f.copy.c_str(), 1)) return false;
  int cancel = 0;
  AWork2ZID work(&in, &out, nullptr, &cancel);
  bool ok = work.Run();
  // Close comes before ok in the test so that it runs even after a failed copy; a failed close
  // fails the run too.
  return out.Close() && ok;
}

bool engineRun(const Inputs& f) {
  AUVXFile in, pattern;
  if (!in.Open(f.on.c_str(), 0) || !pattern.Open(f.off.c_str(), 0)) return false;
  ABPWork work;
  work.inputFile = &in;
  work.calType = 0;
  AArray<PhasebinTimeItem> intervals;
  intervals.Add({-1, 1e9});
  char cancel = 0;
  if (!work.CalculateTo(f.out.c_str(), pattern, intervals, &cancel)) {
    // The cast is needed because printf's variadic arguments take a plain char pointer, not a
    // string object.
    std::fprintf(stderr, "engine: %s\n", (const char*)work.errorText);
    return false;
  }
  return true;
}

void BM_EngineBesideCopy(benchmark::State& state) {
  // Fetched ahead of the loop, which keeps the writing of the files out of the timings.
  Inputs& f = inputs();
  if (!f.ok) {
    state.SkipWithError("no inputs");
    return;
  }
  for (auto _ : state) {
    double copy = benchfiles::TimedSeconds([&] { return copyRun(f); });
    double engine = benchfiles::TimedSeconds([&] { return engineRun(f); });
    // A negative time marks a failed run. Checking before either time is stored keeps the two
    // lists equally long.
    if (copy < 0 || engine < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    seconds()["copy"].push_back(copy);
    seconds()["engine"].push_back(engine);
  }
}

// The time reported per iteration covers the copy and the engine together; their separate times
// are in seconds().
BENCHMARK(BM_EngineBesideCopy)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  ~Report() {
    double e = Median(seconds()["engine"]), c = Median(seconds()["copy"]);
    if (e > 0 && c > 0)
      std::printf("median of 5: engine %.3f s, AWork2ZID copy %.3f s, ratio %.2f (target 2.00 or less)\n", e, c,
                  e / c);
  }
} report;

}  // namespace

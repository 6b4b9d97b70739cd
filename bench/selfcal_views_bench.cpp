// The read of "Draw vs time" over 10^6 records (one work item: RR of 16 channels averaged over frequency, 10
// antennas, 60 s intervals) beside the interval reader with vector means over the same records in the same
// iteration. The medians of five runs and their ratio are printed at the end (target: within 1.5x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include <zid/AUVXRead.h>
#include <zid/AUVXTIRead.h>

#include "bench_files.h"
#include "views/ZorFFBLTime.h"

namespace {

using benchfiles::Median;

constexpr int kRecords = 1000000, kChannels = 16, kAntennas = 10;

// Builds the test file on first use and deletes it at exit. If there is no room, path stays empty
// and ok false.
struct Input {
  std::string path;
  bool ok = false;
  Input() {
    const std::string folder = benchfiles::RoomyFolder(600LL << 20);
    if (folder.empty()) {
      std::fprintf(stderr, "no room for the input in /dev/shm or /tmp\n");
      return;
    }
    // The process id keeps two runs at the same time from writing to one file.
    path = folder + "/viewsbench-" + std::to_string(getpid()) + ".zid";
    AUVXHeader h = benchfiles::DualPolarHeader(2460100.5, 0, kChannels, 22.2e9);
    h.count = kRecords;
    ok = benchfiles::WriteZIDRecords(path, h, [](int n, AUVXGroup& g, AUVXVisibility& vis) {
      benchfiles::CyclingRecord(n, kAntennas, 4.0, g, vis);
    });
    if (!ok) std::fprintf(stderr, "the input could not be written\n");
  }
  ~Input() { std::remove(path.c_str()); }
};

Input& input() {
  static Input i;
  return i;
}

// Defined before the report object, so they are destroyed after it and its destructor can still
// read them.
std::vector<double> viewTimes, meanTimes;

// Without an input it leaves before any time is stored, and the report then prints nothing.
void BM_DrawVsTimeRead(benchmark::State& state) {
  Input& in = input();
  if (!in.ok) {
    state.SkipWithError("no input");
    return;
  }
  // Done before both readers, so that the first one timed does not pay for loading the file from
  // disk.
  benchfiles::WarmCache(in.path);
  ABaseLine baselines;
  // Each pair once with the lower antenna first: 10 antennas give 45 baselines.
  for (int a = 1; a <= kAntennas; ++a)
    for (int b = a + 1; b <= kAntennas; ++b) baselines.Add(ABaseLineItem(a, b, false));
  ZorFFBLTTreeItem item(1);
  item.sourceId = 1;
  item.fqId = 1;
  item.firstChannel = 0;
  item.lastChannel = kChannels - 1;
  item.mix = AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0));
  item.baselines = &baselines;
  // The range starts below zero so that a record at time 0 is not on its edge; the reader below
  // gets the same limits and interval.
  item.intervals.TS = -1;
  item.intervals.TE = 1e7;
  item.intervals.TD = 60;
  item.intervals.AT = 0;
  const CString paths[3] = {in.path.c_str(), "", ""};
  for (auto _ : state) {
    long points = 0;
    // The work object is built inside the timed part, so its setup counts, as does opening the
    // file in the other reader.
    viewTimes.push_back(benchfiles::TimedSeconds([&] {
      ZorFFBLTWorkDlg work(item, paths, 1);
      if (work.Working() != 1 || !work.arrays[0]) return false;
      for (const ZorFFBLTItem& b : work.arrays[0]->items) points += (long)b.points.size();
      return true;
    }));
    long intervals = 0;
    meanTimes.push_back(benchfiles::TimedSeconds([&] {
      AUVXFile f;
      if (!f.Open(in.path.c_str(), 0)) return false;
      AUVXRead_FqS reader(&f, 1, 1, nullptr);
      AUVXTIRead read(&reader, -1, 1e7, 60, 1);
      // The null pointer at the end of the data ends the loop; the means are calculated per
      // interval, inside the timed part.
      while (AUVXTimeMeanArray* means = read.GetTimeInterval()) {
        means->CalculateMean();
        ++intervals;
      }
      return true;
    }));
    // Using both counts keeps the compiler from dropping the work that produced them.
    benchmark::DoNotOptimize(points + intervals);
    state.counters["points"] = (double)points;
    state.counters["intervals"] = (double)intervals;
  }
}
// Five fixed iterations give the five samples of each median.
BENCHMARK(BM_DrawVsTimeRead)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  // Prints at program exit, once both lists are filled; a ratio above 1 means the view's read is
  // the slower one.
  ~Report() {
    if (viewTimes.empty() || meanTimes.empty()) return;
    const double v = Median(viewTimes), m = Median(meanTimes);
    std::printf("median of 5: Draw vs time read %.3f s, interval means %.3f s, ratio %.2f (target 1.5 or less)\n", v,
                m, v / m);
  }
} report;

}  // namespace

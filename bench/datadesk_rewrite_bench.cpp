// Deleting time intervals from a 1 GiB ZID file, keeping the first half of its time, beside cp of the same
// file. Each run rewrites a fresh copy of the input (made outside the timing); the medians of five runs of each
// and their ratio are printed at the end. The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_files.h"
#include "time/DeleteTimeIntervals.h"

namespace {

using benchfiles::Median;
using benchfiles::Spawn;

constexpr int64_t kBytes = 1LL << 30;
constexpr int kIFs = 8, kChannels = 16, kStokes = 2;  // 3098-byte records
constexpr double kStep = 4.0;                         // seconds between the record times

struct Input {
  std::string folder, in, work, copy;
  int records = 0;
  bool ok = false;

  Input() {
    folder = benchfiles::RoomyFolder(3 * kBytes + (256LL << 20));
    if (folder.empty()) {
      std::fprintf(stderr, "no room for three files of 1 GiB in /dev/shm or /tmp\n");
      return;
    }
    std::string tag = folder + "/ddbench-" + std::to_string(getpid());
    in = tag + "-in.zid";
    work = tag + "-work.zid";
    copy = tag + "-copy.zid";
    ok = Make();
    if (!ok) std::fprintf(stderr, "the input could not be written\n");
  }
  ~Input() {
    for (const std::string& p : {in, work, copy}) std::remove(p.c_str());
  }

  bool Make() {
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, kStokes).count();
    records = (int)(kBytes / recSize);
    AUVXHeader h = benchfiles::DualPolarHeader(2460100.5, kIFs, kChannels, 22.2e9);
    h.minTimeStep = kStep;
    h.count = records;
    const int antennas = 8, pairs = antennas * (antennas - 1) / 2;
    return benchfiles::WriteZIDRecords(in, h, [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
      int k = n % pairs, a = 1;
      while (k >= antennas - a) k -= antennas - a++;
      g.fqSel = 1;
      g.source = 1;
      g.time = kStep * (n / pairs);
      g.ant1 = (int8_t)a;
      g.ant2 = (int8_t)(a + 1 + k);
      g.U = (float)(1e-4 * n);
      g.V = (float)(-2e-4 * a);
      for (int v = 0; v < vis.count(); ++v) vis.lpArray()[v] = AUVXComplex(0.5 + 1e-6 * v, 1e-3 * (n % 97), 1.0);
    });
  }
  double LastTime() const { return kStep * ((records - 1) / 28); }
};

Input& input() {
  static Input i;
  return i;
}

std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

// Each iteration times cp of the input and then the deletion on a fresh copy of it, so that both see the same
// load on the machine.
void BM_DeleteHalfBesideCp(benchmark::State& state) {
  Input& f = input();
  if (!f.ok) {
    state.SkipWithError("no input");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(f.copy.c_str());
    bool fresh = Spawn({"cp", f.in, f.work});
    state.ResumeTiming();
    double cp = benchfiles::TimedSeconds([&] { return Spawn({"cp", f.in, f.copy}); });
    double del = benchfiles::TimedSeconds([&] {
      AETimeItems kept;
      kept.Add(AETimeItem{0, f.LastTime() / 2});
      return fresh && RewriteKeptIntervals(f.work.c_str(), kept, nullptr, nullptr) == 1;
    });
    if (cp < 0 || del < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    seconds()["cp"].push_back(cp);
    seconds()["delete"].push_back(del);
  }
}

BENCHMARK(BM_DeleteHalfBesideCp)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  ~Report() {
    double d = Median(seconds()["delete"]), c = Median(seconds()["cp"]);
    if (d > 0 && c > 0)
      std::printf("median of 5: delete half %.3f s, cp %.3f s, ratio %.2f (target 2.00 or less)\n", d, c, d / c);
  }
} report;

}  // namespace

// The interval framework and the bandpass apply pass over a 500 MB file, each beside a copy of the same bytes
// in 4 MB blocks in the same iteration: IntervalsExec with a worker that only writes each interval back, and
// the bandpass task's worker dividing every record by its antennas' bandpasses. The medians of five runs and
// their ratios are printed at the end. The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include <bandpass/ABPass.h>
#include <foundation/AFile.h>
#include <intervals/AUVXTimeWorks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>

#include "bandpass/AmpfixPg14TimeWorks.h"
#include "bench_files.h"

namespace {

using benchfiles::Median;

constexpr int64_t kBytes = 500LL << 20;
constexpr int kIFs = 8, kChannels = 64, kAntennas = 10;

struct Files {
  std::string in, out, copy;
  bool ok = false;
  Files() {
    std::string folder;
    for (const char* d : {"/dev/shm", "/tmp"})
      if (benchfiles::FreeBytes(d) > 3 * kBytes + (256LL << 20)) {
        folder = d;
        break;
      }
    if (folder.empty()) {
      std::fprintf(stderr, "no room for three files of 500 MB in /dev/shm or /tmp\n");
      return;
    }
    const std::string tag = folder + "/gainkitbench-" + std::to_string(getpid());
    in = tag + "-in.zid", out = tag + "-out.zid", copy = tag + "-copy.bin";
    AUVXHeader h = benchfiles::DualPolarHeader(2460100.5, kIFs, kChannels, 22.2e9);
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, 2).count();
    h.count = (int)(kBytes / recSize);
    ok = benchfiles::WriteZIDRecords(
        in, h, [](int n, AUVXGroup& g, AUVXVisibility& vis) { benchfiles::CyclingRecord(n, kAntennas, 4.0, g, vis); });
    if (!ok) std::fprintf(stderr, "the input could not be written\n");
  }
  ~Files() {
    for (const std::string& p : {in, out, copy}) std::remove(p.c_str());
  }
};

Files& files() {
  static Files f;
  return f;
}

std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

double timed(const std::function<bool()>& run) {
  auto t0 = std::chrono::steady_clock::now();
  bool ok = run();
  return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() : -1.0;
}

bool blockCopy(const std::string& from, const std::string& to) {
  AFile in, out;
  if (!in.Open(from.c_str(), 0x8000) || !out.Open(to.c_str(), 0x8101)) return false;
  std::vector<char> buf(4 << 20);
  const int64_t size = in.GetFileSize();
  for (int64_t done = 0; done < size;) {
    const int n = (int)std::min<int64_t>((int64_t)buf.size(), size - done);
    if (!in.ReadL(buf.data(), n) || !out.WriteL(buf.data(), n)) return false;
    done += n;
  }
  return true;
}

// Writes every interval back as it came.
class CopyWorks : public AUVXTimeWorks {
public:
  bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double t0,
                               double t1) override {
    return WriteData(vis, groups, t0, t1);
  }
};

bool Intervals(Files& f) {
  AUVXFile in, out;
  if (!in.Open(f.in.c_str(), 0) || !out.Open(f.out.c_str(), 1)) return false;
  CopyWorks w;
  return w.IntervalsExec(&in, &out, 0, 60, nullptr);
}

// No calibrator record: the solution pass holds nothing, the apply pass divides every record by the gains of
// one solution per antenna.
bool Apply(Files& f) {
  AUVXFile in, out;
  if (!in.Open(f.in.c_str(), 0) || !out.Open(f.out.c_str(), 1)) return false;
  AUVXHeader h(in);
  AUVXAntenns antennas;
  ABPass bp;
  bp.Init(h, antennas, 1);
  AArray<int> map;
  for (int a = 1; a <= kAntennas; ++a) map.Add(a);
  bp.InitInernalGain(map);
  for (int k = 0; k < bp.m_gains.count(); ++k) bp.m_gains(k)->Fill(std::polar(1.1f, 0.3f * (float)k));
  bp.AddGain(0, 1e9);
  AmpfixPg14TimeWorks w;
  w.m_bpass = &bp;
  w.m_sourceId = -1;
  return w.IntervalsExec(&in, &out, 0, 60, nullptr);
}

void Run(benchmark::State& state, const char* name, const std::function<bool(Files&)>& op) {
  Files& f = files();
  if (!f.ok) {
    state.SkipWithError("no input");
    return;
  }
  for (auto _ : state) {
    const double base = timed([&] { return blockCopy(f.in, f.copy); });
    const double t = timed([&] { return op(f); });
    if (base < 0 || t < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    seconds()[std::string(name) + " copy"].push_back(base);
    seconds()[name].push_back(t);
  }
}

void BM_IntervalsExec(benchmark::State& s) { Run(s, "IntervalsExec", Intervals); }
void BM_BandpassApply(benchmark::State& s) { Run(s, "Bandpass apply", Apply); }

BENCHMARK(BM_IntervalsExec)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BandpassApply)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  Report() { seconds(); }
  ~Report() {
    double t = Median(seconds()["IntervalsExec"]), c = Median(seconds()["IntervalsExec copy"]);
    if (t > 0 && c > 0)
      std::printf("median of 5: IntervalsExec %.3f s, 4 MB block copy %.3f s, speed %.0f %% of the copy (target 70 %%)\n",
                  t, c, 100 * c / t);
    t = Median(seconds()["Bandpass apply"]), c = Median(seconds()["Bandpass apply copy"]);
    if (t > 0 && c > 0)
      std::printf("median of 5: bandpass apply %.3f s, 4 MB block copy %.3f s, ratio %.2f (target 2 or less)\n", t, c,
                  t / c);
  }
} report;

}  // namespace

// ampfix's polarisation task. Case 1: the solution pass (leakage systems of 10 antennas, 8 IFs x 16 channels,
// 10^5 calibrator records in 10-minute intervals) in equations per second. Case 2: the apply pass (leakage of both
// antennas removed from the cross hands and turned to the sky frame) over a 200 MB ZID file beside a plain
// AWork2ZID copy of the same file in the same run; the medians of five runs and their ratio are printed at the
// end (target 2 or less). The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <foundation/ABitArray.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXSources.h>

#include "../basecore/tests/cal_sim.h"
#include "ampfix_bench.h"
#include "bench_files.h"
#include "polar/AmpfixPage12GainArray.h"
#include "polar/AmpfixPage12Work2ZID.h"
#include "polar/AmpfixPage12WorkDlg.h"

namespace {

using ampfixbench::Timed;
using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;
constexpr int kAntennas = 10, kIFs = 8, kChannels = 16;

const char* Folder() {
  for (const char* d : {"/dev/shm", "/tmp"})
    if (benchfiles::FreeBytes(d) > 8 * kBytes) return d;
  return "/tmp";
}

std::string Tag(const char* name) { return std::string(Folder()) + "/polar-" + std::to_string(getpid()) + "-" + name; }

// The polarisation layout on the first ten real stations, 8 IFs x 16 channels, one calibrator tracked for the
// time the records take (records every `step` seconds).
calsim::Observation Layout(int records, double step) {
  calsim::Observation o = calsim::Polarisation(3);
  const std::vector<calsim::Station>& real = calsim::RealStations();
  o.stations.assign(real.begin(), real.begin() + kAntennas);
  o.IFs = kIFs, o.channels = kChannels, o.timeStep = step;
  const int pairs = kAntennas * (kAntennas - 1) / 2;
  o.scans = {{1, 1, 0, step * ((records + pairs - 1) / pairs)}};
  o.Resize();
  std::mt19937 gen(4);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (size_t k = 0; k < o.leakR.size(); ++k)
    o.leakR[k] = std::polar(uni(0.04, 0.06), uni(-3.14, 3.14)), o.leakL[k] = std::polar(uni(0.04, 0.06), uni(-3.14, 3.14));
  return o;
}

struct Files {
  std::string solve, in, out, plain;
  int records = 0;
  bool ok = false;
  Files() {
    solve = Tag("solve.zid"), in = Tag("in.zid"), out = Tag("out.zid"), plain = Tag("plain.zid");
    ok = calsim::Write(solve, Layout(100000, 10)) == 1;
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, 4).count();
    records = (int)(kBytes / recSize);
    ok = ok && calsim::Write(in, Layout(records, 2)) == 1;
    if (!ok) std::fprintf(stderr, "the inputs could not be written\n");
  }
  ~Files() {
    for (const std::string& p : {solve, in, out, plain}) std::remove(p.c_str()), std::remove((p + ".json").c_str());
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

AUVXSources SourcesOf(AUVXFile& f) {
  AUVXSources s;
  if (std::unique_ptr<AUVXTable> su(f.GetTable("SU")); su) s.Init(*su);
  return s;
}

void BM_SolutionPass(benchmark::State& state) {
  Files& f = files();
  if (!f.ok) return state.SkipWithError("no input");
  ampfixbench::StartGui("polar_bench");
  AUVXFile in;
  if (!in.Open(f.solve.c_str(), 0)) return state.SkipWithError("no input");
  AUVXSources sources = SourcesOf(in);
  ABitArray marks(sources.count());
  marks = 1;
  benchfiles::WarmCache(f.solve);
  int64_t equations = 0;
  for (auto _ : state) {
    AmpfixPage12WorkDlg dlg;
    dlg.m_in = &in, dlg.m_sourceID = 1, dlg.m_interval = 600, dlg.m_applyTo = &marks, dlg.m_sources = &sources;
    if (!dlg.SolveLeakage()) return state.SkipWithError("the pass failed");
    // Four equations per channel of every cross-correlation.
    equations += (int64_t)in.count() * kIFs * kChannels * 4;
  }
  state.counters["equations/s"] = benchmark::Counter((double)equations, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolutionPass)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int ApplyLeakage(const Files& f, AmpfixPage12GainArray& gains) {
  AUVXFile fi, fo;
  if (!OpenTaskFiles(f.in.c_str(), f.out.c_str(), fi, fo)) return 0;
  int stop = 0;
  AmpfixPage12Work2ZID copy(&fi, &fo, nullptr, &stop);
  copy.m_gains = &gains;
  return copy.Run() && fo.Close();
}

// Each iteration times the plain copy and the apply pass, taking turns at going first.
void BM_ApplyBesidePlainCopy(benchmark::State& state) {
  Files& f = files();
  if (!f.ok) return state.SkipWithError("no input");
  ampfixbench::StartGui("polar_bench");
  AUVXFile in;
  if (!in.Open(f.in.c_str(), 0)) return state.SkipWithError("no input");
  AUVXSources sources = SourcesOf(in);
  ABitArray marks(sources.count());
  marks = 1;
  AUVXAntenns antennas;
  if (std::unique_ptr<AUVXTable> an(in.GetTable("AN")); an) antennas.Init(*an);
  // The terms from a solution pass over the same file, in 10-minute intervals.
  AmpfixPage12WorkDlg dlg;
  dlg.m_in = &in, dlg.m_sourceID = 1, dlg.m_interval = 600, dlg.m_applyTo = &marks, dlg.m_sources = &sources;
  if (!dlg.SolveLeakage()) return state.SkipWithError("the solution pass failed");
  in.Close();
  AmpfixPage12GainArray& gains = *dlg.m_gains;
  gains.m_antennas = &antennas;
  benchfiles::WarmCache(f.in);
  int iteration = 0;
  for (auto _ : state) {
    auto plainRun = [&] { return Timed([&] { return ampfixbench::Copy(f.in.c_str(), f.plain.c_str()) == 1; }); };
    auto applyRun = [&] { return Timed([&] { return ApplyLeakage(f, gains) == 1; }); };
    double plain, apply;
    if (iteration++ % 2 == 0) {
      plain = plainRun();
      apply = applyRun();
    } else {
      apply = applyRun();
      plain = plainRun();
    }
    if (plain < 0 || apply < 0) return state.SkipWithError("a run failed");
    seconds()["plain"].push_back(plain);
    seconds()["apply"].push_back(apply);
  }
  state.counters["items"] = (double)gains.count();
  state.counters["records"] = (double)f.records;
}
BENCHMARK(BM_ApplyBesidePlainCopy)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  ~Report() {
    const double a = Median(seconds()["apply"]), p = Median(seconds()["plain"]);
    if (a > 0 && p > 0)
      std::printf("median of 5: apply pass %.3f s, plain copy %.3f s, ratio %.2f (target 2 or less)\n", a, p, a / p);
  }
} report;

}  // namespace

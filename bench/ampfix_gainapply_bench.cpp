// The gain-file tasks of ampfix. Case 1: the external gain-file copy (10^4 gain items of 10 antennas, amplitude
// and phase applied) over a 200 MB ZID file beside a plain AWork2ZID copy of the same file in the same run; the
// medians of five runs and their ratio are printed at the end (target 2 or less). Case 2: the ionosphere task's
// solution pass (channels averaged, closed loops per antenna, dispersive fit per interval) in time stamps per
// second at 10 and 20 antennas. Case 3: phase referencing's copy with its solutions interpolated in time beside the
// same copy with them held constant over their intervals (target 1.2 or less). The files live in /dev/shm when it
// has room.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gains/AGainArray.h>
#include <platcore/CWinApp.h>
#include <platgui/application.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXSources.h>

#include "../basecore/tests/cal_sim.h"
#include "ampfix_bench.h"
#include "bench_files.h"
#include "solver/AIntervalGains.h"
#include "tasks/AmpfixExtGainWork2ZID.h"
#include "tasks/AmpfixTask5WorkDlg.h"
#include "tasks/AmpfixTask8Work2ZID.h"

namespace {

using ampfixbench::Timed;
using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;
constexpr int kIFs = 4, kChannels = 32, kStokes = 4, kAntennas = 10, kItems = 10000;

const char* Folder() {
  for (const char* d : {"/dev/shm", "/tmp"})
    if (benchfiles::FreeBytes(d) > 4 * kBytes) return d;
  return nullptr;
}

struct Input {
  std::string in, out, plain;
  double span = 0;
  bool ok = false;

  Input() {
    const char* folder = Folder();
    if (!folder) {
      std::fprintf(stderr, "no room for three files of 200 MB in /dev/shm or /tmp\n");
      return;
    }
    const std::string tag = std::string(folder) + "/ampfixgain-" + std::to_string(getpid());
    in = tag + "-in.zid", out = tag + "-out.zid", plain = tag + "-plain.zid";
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, kStokes).count();
    AUVXHeader h = benchfiles::DualPolarHeader(2460100.5, kIFs, kChannels, 8.4e9);
    h.stokes.nStokes = kStokes;
    h.stokes.codes[2] = -3;
    h.stokes.codes[3] = -4;
    h.minTimeStep = 2;
    h.count = (int)(kBytes / recSize);
    const int pairs = kAntennas * (kAntennas - 1) / 2;
    span = 2.0 * (h.count / pairs + 1);
    ok = benchfiles::WriteZIDRecords(in, h, [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
      benchfiles::CyclingRecord(n, kAntennas, 2.0, g, vis);
    });
    // The frequency table the copy looks frequencies up in.
    calsim::Observation o;
    o.setups = 1, o.IFs = kIFs, o.channels = kChannels, o.freq0 = 8.4e9;
    AUVXFile f;
    std::unique_ptr<AUVXTable> fq(calsim::FQTable(o));
    ok = ok && f.Open(in.c_str(), 0);
    if (ok) f.AddTable(*fq);
    ok = ok && !f.Failed() && f.Close();
    if (!ok) std::fprintf(stderr, "the input could not be written\n");
  }
  ~Input() {
    for (const std::string& p : {in, out, plain}) std::remove(p.c_str());
  }
};

Input& input() {
  static Input i;
  return i;
}

std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}


// 10^4 items of model 1 over the file's span: 1000 intervals of each antenna, a phase polynomial per IF and hand.
AGainArray Items(double span) {
  AGainArray gains(kIFs, 2);
  const int intervals = kItems / kAntennas;
  const double step = span / intervals;
  for (int k = 0; k < intervals; ++k)
    for (int a = 1; a <= kAntennas; ++a) {
      AGainArrayItem item;
      item.time = k * step, item.length = step;
      item.source = 1, item.freqSel = -1, item.antenna = (int16_t)a, item.model = 1, item.refAnt = 1;
      for (int p = 0; p < kIFs * 2; ++p) {
        AGainParItem par;
        par.t0 = item.time, par.f0 = 8.4e9;
        par.c[0] = 0.01f * (float)(a + p), par.c[2] = 1e-4f, par.c[4] = 1e-9f;
        item.pars.Add(par);
      }
      gains.Add(item);
    }
  return gains;
}

// in copied to out by a gain copy of kind Copy, set by setup(copy, setups, data products, gain products).
template <class Copy, class Setup>
int GainCopy(const std::string& in, const std::string& out, const Setup& setup) {
  AUVXFile fi, fo;
  if (!OpenTaskFiles(in.c_str(), out.c_str(), fi, fo)) return 0;
  AUVXFqTbl fq(fi);
  AUVXStokes data(fi), gainStokes;
  AArray<AStokesMix> mixes;
  GainCombinations(data, mixes, gainStokes);
  int stop = 0;
  Copy copy(&fi, &fo, nullptr, &stop);
  setup(copy, fq, data, gainStokes);
  return copy.Run() && fo.Close();
}

int ApplyGains(const std::string& in, const std::string& out, AGainArray& gains, AUVXSources& sources, ABitArray& marks) {
  return GainCopy<AmpfixExtGainWork2ZID>(in, out, [&](AmpfixExtGainWork2ZID& copy, AUVXFqTbl& fq, AUVXStokes& data,
                                                      AUVXStokes& gainStokes) {
    copy.useAmpl = 1, copy.usePhase = 1;
    copy.m_gains = &gains, copy.m_fq = &fq, copy.refSource = 1, copy.timeShift = 0;
    copy.m_sources = &sources, copy.m_marks = &marks;
    copy.dataStokes = data, copy.gainStokes = gainStokes;
  });
}

// Each iteration times run a and run b, taking turns at going first; their seconds kept under the two names.
template <class A, class B>
void InTurns(benchmark::State& state, const char* nameA, const A& a, const char* nameB, const B& b) {
  int iteration = 0;
  for (auto _ : state) {
    double ta, tb;
    if (iteration++ % 2 == 0) {
      ta = Timed(a);
      tb = Timed(b);
    } else {
      tb = Timed(b);
      ta = Timed(a);
    }
    if (ta < 0 || tb < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    seconds()[nameA].push_back(ta);
    seconds()[nameB].push_back(tb);
  }
}

// Each iteration times the plain copy and the gain copy, taking turns at going first.
void BM_GainCopyBesidePlainCopy(benchmark::State& state) {
  Input& f = input();
  if (!f.ok) {
    state.SkipWithError("no input");
    return;
  }
  ampfixbench::StartGui("ampfix_gainapply_bench");
  AGainArray gains = Items(f.span);
  AUVXSources sources;
  AUVXSourceItem src{};
  src.ID = 1;
  sources.Add(src);
  ABitArray marks(1);
  marks = 1;
  benchfiles::WarmCache(f.in);
  InTurns(state, "plain", [&] { return ampfixbench::Copy(f.in.c_str(), f.plain.c_str()) == 1; }, "gain",
          [&] { return ApplyGains(f.in, f.out, gains, sources, marks) == 1; });
}
BENCHMARK(BM_GainCopyBesidePlainCopy)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ionosphere layout with `antennas` stations (the real ones, then copies moved by up to 300 km), one
// source, 8 IFs of 1 channel, a stamp every second for 10 minutes.
std::string IonosphereInput(int antennas) {
  calsim::Observation o = calsim::Ionosphere(2);
  const std::vector<calsim::Station> real = calsim::RealStations();
  o.stations.clear();
  for (int a = 0; a < antennas; ++a) {
    calsim::Station s = real[(size_t)a % real.size()];
    if (a >= (int)real.size()) s.name += std::to_string(a), s.X += 2e5 + 1e4 * a, s.Y -= 1.5e5;
    o.stations.push_back(s);
  }
  o.timeStep = 1;
  o.scans = {{1, 1, 0, 600}};
  o.Resize();
  const std::string path = std::string(Folder() ? Folder() : "/tmp") + "/ampfixion-" + std::to_string(getpid()) + "-" +
                           std::to_string(antennas) + ".zid";
  if (!calsim::Write(path, o)) std::fprintf(stderr, "the input could not be written\n");
  return path;
}

void BM_IonosphereSolutionPass(benchmark::State& state) {
  ampfixbench::StartGui("ampfix_gainapply_bench");
  const int antennas = (int)state.range(0);
  const std::string path = IonosphereInput(antennas);
  AUVXFile in;
  if (!in.Open(path.c_str(), 0)) {
    state.SkipWithError("no input");
    return;
  }
  AmpfixTask5WorkDlg dlg;
  dlg.sourceId = 1, dlg.refTlsc = -1;
  dlg.m_interval.Load(in, 1, -1);
  dlg.m_interval.TD = 60;
  int stamps = 0;
  int64_t total = 0;
  for (auto _ : state) {
    AGainArray gains;
    AArray<AStokesMix> mixes;
    AUVXStokes gainStokes;
    if (!dlg.SolutionPass(in, gains, mixes, gainStokes, &stamps)) {
      state.SkipWithError("the pass failed");
      break;
    }
    total += stamps;
  }
  state.counters["stamps/s"] = benchmark::Counter((double)total, benchmark::Counter::kIsRate);
  in.Close();
  std::remove(path.c_str());
  std::remove((path + ".json").c_str());
}
BENCHMARK(BM_IonosphereSolutionPass)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Phase referencing's copy (task 8) with 1000 solutions of every antenna over the file's span, complex gains per IF
// and hand: held constant over their intervals, or standing at their mean times with the gains interpolated between
// them (a point item each, no length).
AGainArray Solutions(double span, bool points) {
  AGainArray gains(kIFs, 2);
  const int intervals = kItems / kAntennas;
  const double step = span / intervals;
  for (int k = 0; k < intervals; ++k)
    for (int a = 1; a <= kAntennas; ++a) {
      AGainArrayItem item;
      item.time = points ? (k + 0.5) * step : k * step, item.length = points ? 0 : step;
      item.source = 1, item.freqSel = -1, item.antenna = (int16_t)a, item.model = 0, item.refAnt = 1;
      for (int p = 0; p < kIFs * 2; ++p) {
        AGainParItem par;
        par.t0 = item.time, par.f0 = 8.4e9;
        const double ph = 0.01 * (a + p) + 0.3 * k;
        par.c[0] = (float)std::cos(ph), par.c[1] = (float)std::sin(ph);
        item.pars.Add(par);
      }
      gains.Add(item);
    }
  return gains;
}

int PhaseReference(const std::string& in, const std::string& out, AGainArray& gains, AUVXSources& sources,
                   ABitArray& marks) {
  return GainCopy<AmpfixTask8Work2ZID>(in, out, [&](AmpfixTask8Work2ZID& copy, AUVXFqTbl& fq, AUVXStokes& data,
                                                    AUVXStokes& gainStokes) {
    copy.m_gains = &gains, copy.m_fq = &fq, copy.srcId = 1;
    copy.m_sources = &sources, copy.m_checks = &marks;
    copy.m_dataStokes = data, copy.m_gainStokes = gainStokes;
  });
}

// Each iteration times the constant and the interpolated copy, taking turns at going first.
void BM_InterpolatedBesideConstantApply(benchmark::State& state) {
  Input& f = input();
  if (!f.ok) {
    state.SkipWithError("no input");
    return;
  }
  ampfixbench::StartGui("ampfix_gainapply_bench");
  AGainArray constant = Solutions(f.span, false), points = Solutions(f.span, true);
  AUVXSources sources;
  AUVXSourceItem src{};
  src.ID = 1;
  sources.Add(src);
  ABitArray marks(1);
  marks = 1;
  benchfiles::WarmCache(f.in);
  InTurns(state, "constant", [&] { return PhaseReference(f.in, f.out, constant, sources, marks) == 1; },
          "interpolated", [&] { return PhaseReference(f.in, f.out, points, sources, marks) == 1; });
}
BENCHMARK(BM_InterpolatedBesideConstantApply)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  // The times made first, so that they are still there when the report goes at exit.
  Report() { seconds(); }
  ~Report() {
    const double g = Median(seconds()["gain"]), p = Median(seconds()["plain"]);
    if (g > 0 && p > 0)
      std::printf("median of 5: gain copy %.3f s, plain copy %.3f s, ratio %.2f (target 2 or less)\n", g, p, g / p);
    const double i = Median(seconds()["interpolated"]), c = Median(seconds()["constant"]);
    if (i > 0 && c > 0)
      std::printf("median of 5: interpolated apply %.3f s, constant apply %.3f s, ratio %.2f (target 1.2 or less)\n", i,
                  c, i / c);
  }
} report;

}  // namespace

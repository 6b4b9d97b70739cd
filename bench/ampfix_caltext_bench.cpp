// ampfix's text calibration (task 1) over a 200 MB simulated file of two setups with one marked, beside a plain
// AWork2ZID copy of the same file in the same run: the task copies the marked setup, rewrites it in place and
// copies it again. The medians of five runs of each and their ratio are printed at the end (target 2.5 or
// less). The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <zid/AWork2ZID.h>

#include "../programs/ampfix/tests/amplitude_sim.h"
#include "ampfix_bench.h"
#include "bench_files.h"
#include "tasks/AmpfixTxtRunDlg.h"
#include "tasks/TaskFiles.h"

namespace {

using ampfixbench::Copy;
using ampfixbench::Timed;
using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;

// The work of the dialog without its window.
class Task1 : public AmpfixTxtRunDlg {
public:
  using AmpfixTxtRunDlg::AmpfixTxtRunDlg;
  using AmpfixTxtRunDlg::Working;
};


struct Input {
  std::string in, out, plain, text;
  bool ok = false;

  Input() {
    std::string folder;
    for (const char* d : {"/dev/shm", "/tmp"})
      if (benchfiles::FreeBytes(d) > 4 * kBytes) {
        folder = d;
        break;
      }
    if (folder.empty()) {
      std::fprintf(stderr, "no room for four files of 200 MB in /dev/shm or /tmp\n");
      return;
    }
    const std::string tag = folder + "/ampfixcal-" + std::to_string(getpid());
    in = tag + "-in.zid", out = tag + "-out.zid", plain = tag + "-plain.zid", text = tag + "-setup1.txt";
    // Four antennas, 4 IFs x 32 channels x 4 products: one long scan per setup.
    calsim::Observation o = calsim::Layout();
    o.IFs = 4, o.channels = 32;
    const int recSize = 26 + 12 * o.IFs * o.channels * 4, perTime = 10;
    const double span = (double)(kBytes / recSize / perTime) * o.timeStep / 2;
    o.scans = {{1, 1, 0, span}, {2, 2, span, span}};
    o.Resize();
    for (int a = 1; a <= o.antennas(); ++a)
      for (int s = 1; s <= o.setups; ++s)
        for (double t = 0; t <= 2 * span + 60; t += 60) {
          calsim::TsysPoint p{t, {}};
          for (int k = 0; k < 2 * o.IFs; ++k) p.T.push_back(60 + 10 * std::sin(t / 3000 + a + k));
          o.tsysOf(a, s).push_back(p);
        }
    ok = calsim::Write(in, o) == 1;
    std::ofstream(text) << ampsim::CalText(o, 1);
    if (!ok) std::fprintf(stderr, "the input could not be written\n");
  }
  ~Input() {
    for (const std::string& p : {in, out, plain, text, in + ".json"}) std::remove(p.c_str());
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


void BM_TextCalibrationBesideACopy(benchmark::State& state) {
  Input& f = input();
  if (!f.ok) {
    state.SkipWithError("no input");
    return;
  }
  benchfiles::WarmCache(f.in);
  int iteration = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(f.out.c_str());
    std::remove(f.plain.c_str());
    AUVXFile in;
    in.Open(f.in.c_str(), 0);
    AUVXFqTbl fq(in, -1);
    AObjArray<CString> names(fq.GetFreqSels());
    ABitArray use(fq.GetFreqSels());
    use = 0;
    use(0, 1);
    names(0) = f.text.c_str();
    state.ResumeTiming();
    auto copyRun = [&] { return Timed([&] { return Copy(f.in.c_str(), f.plain.c_str()) == 1; }); };
    auto taskRun = [&] {
      return Timed([&] {
        Task1 task(&in, f.out.c_str(), &fq, &names, &use);
        return task.Working() == 1;
      });
    };
    double copy, task;
    if (iteration++ % 2 == 0) {
      copy = copyRun();
      task = taskRun();
    } else {
      task = taskRun();
      copy = copyRun();
    }
    if (copy < 0 || task < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    seconds()["copy"].push_back(copy);
    seconds()["task"].push_back(task);
  }
}

BENCHMARK(BM_TextCalibrationBesideACopy)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  ~Report() {
    const double t = Median(seconds()["task"]), c = Median(seconds()["copy"]);
    if (t > 0 && c > 0)
      std::printf("median of 5: text calibration %.3f s, AWork2ZID copy %.3f s, ratio %.2f (target 2.5 or less)\n", t,
                  c, t / c);
  }
} report;

}  // namespace

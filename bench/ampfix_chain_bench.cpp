// ampfix's run chain of three tasks that each copy a 200 MB ZID file with AWork2ZID, beside three plain
// AWork2ZID copies one after the other in the same run: the chain adds only its scratch files, renames and
// deletes. The medians of five runs of each and their ratio are printed at the end (target 1.10 or less).
// The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <platcore/CWinApp.h>
#include <platgui/application.h>

#include "CAmpfixDlg.h"
#include "RunChain.h"
#include "ampfix_bench.h"
#include "bench_files.h"
#include "tasks/TaskFiles.h"
#include "zid/AWork2ZID.h"

namespace {

using ampfixbench::Copy;
using ampfixbench::Timed;
using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;
constexpr int kIFs = 4, kChannels = 32, kStokes = 4;


class CopyingDlg : public CAmpfixDlg {
public:
  int CheckKind(int) override { return 1; }
  int RunKind(int, CString& in, CString& out) override { return Copy(in, out); }
};

struct Input {
  std::string folder, in, out, plain[3];
  bool ok = false;

  Input() {
    for (const char* d : {"/dev/shm", "/tmp"})
      if (benchfiles::FreeBytes(d) > 6 * kBytes) {
        folder = d;
        break;
      }
    if (folder.empty()) {
      std::fprintf(stderr, "no room for six files of 200 MB in /dev/shm or /tmp\n");
      return;
    }
    const std::string tag = folder + "/ampfixbench-" + std::to_string(getpid());
    in = tag + "-in.zid";
    out = tag + "-out.zid";
    for (int k = 0; k < 3; ++k) plain[k] = tag + "-plain" + std::to_string(k) + ".zid";
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, kStokes).count();
    AUVXHeader h = benchfiles::DualPolarHeader(2460100.5, kIFs, kChannels, 8.4e9);
    h.stokes.nStokes = kStokes;
    h.stokes.codes[2] = -3;
    h.stokes.codes[3] = -4;
    h.minTimeStep = 2;
    h.count = (int)(kBytes / recSize);
    const int antennas = 10, pairs = antennas * (antennas - 1) / 2;
    ok = benchfiles::WriteZIDRecords(in, h, [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
      int k = n % pairs, a = 1;
      while (k >= antennas - a) k -= antennas - a++;
      g.fqSel = 1;
      g.source = 1;
      g.time = 2.0 * (n / pairs);
      g.ant1 = (int8_t)a;
      g.ant2 = (int8_t)(a + 1 + k);
      g.U = (float)(1e-4 * n);
      for (int v = 0; v < vis.count(); ++v) vis.lpArray()[v] = AUVXComplex(0.5f + 1e-6f * v, 1e-3f * (n % 97), 1.0f);
    });
    if (!ok) std::fprintf(stderr, "the input could not be written\n");
  }
  ~Input() {
    for (const std::string& p : {in, out, plain[0], plain[1], plain[2]}) std::remove(p.c_str());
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



// Each iteration times the three plain copies and the chain, so that both see the same load.
void BM_ChainBesidePlainCopies(benchmark::State& state) {
  Input& f = input();
  if (!f.ok) {
    state.SkipWithError("no input");
    return;
  }
  ampfixbench::StartGui("ampfix_chain_bench");
  benchfiles::WarmCache(f.in);
  int iteration = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const std::string& p : f.plain) std::remove(p.c_str());
    std::remove(f.out.c_str());
    CopyingDlg dlg;  // headless: no window, the output as set
    dlg.m_input = f.in.c_str();
    dlg.m_output = f.out.c_str();
    dlg.m_kinds.Build();
    for (int k : {1, 2, 4}) {
      dlg.m_kinds.Kind(k).available = 1;
      dlg.AddTask(k);
    }
    state.ResumeTiming();
    auto plainRun = [&] {
      return Timed([&] {
        return Copy(f.in.c_str(), f.plain[0].c_str()) && Copy(f.plain[0].c_str(), f.plain[1].c_str()) &&
               Copy(f.plain[1].c_str(), f.plain[2].c_str());
      });
    };
    auto chainRun = [&] {
      return Timed([&] {
        RunChain(dlg);
        for (int i = 0; i < dlg.m_tasks.count(); ++i)
          if (dlg.m_tasks(i)->status != kTaskSuccess) return false;
        return std::filesystem::file_size(f.out) == std::filesystem::file_size(f.in);
      });
    };
    // Which goes first takes turns, so that neither gains from the other's pages in the cache.
    double plain, chain;
    if (iteration++ % 2 == 0) {
      plain = plainRun();
      chain = chainRun();
    } else {
      chain = chainRun();
      plain = plainRun();
    }
    if (plain < 0 || chain < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    seconds()["plain"].push_back(plain);
    seconds()["chain"].push_back(chain);
  }
}

BENCHMARK(BM_ChainBesidePlainCopies)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  ~Report() {
    const double c = Median(seconds()["chain"]), p = Median(seconds()["plain"]);
    if (c > 0 && p > 0)
      std::printf("median of 5: chain of three copies %.3f s, three plain copies %.3f s, ratio %.2f (target 1.10 or less)\n",
                  c, p, c / p);
  }
} report;

}  // namespace

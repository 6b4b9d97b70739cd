// The amplitude calibration with an ANTAB file only over a 200 MB file of 10 antennas, every time stamp an
// interval of its own, against the same interval pass that only writes the records back; the ANTAB texts give
// every antenna 10^3 or 10^5 Tsys rows over the day. The medians of five runs and their ratios are printed at
// the end. The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include <antab/AAntabData.h>
#include <intervals/AUVXTimeWorks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXSources.h>

#include "amplitude/AmpfixPg13TimeWorks.h"
#include "bench_files.h"

namespace {

using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;
constexpr int kIFs = 8, kChannels = 64, kAntennas = 10;
constexpr double kObsDate = 2460100.5;

// The constructor makes all the inputs and sets ok only at its very end, so any early return
// leaves it false, and Run then skips its benchmark. The destructor runs either way and removes
// whatever was written.
struct Files {
  std::string in, out;
  std::string antab[2];  // 10^3 and 10^5 rows
  bool ok = false;
  Files() {
    std::string folder;
    // Room is asked for the input, an output of equal size and 256 MiB more, which covers the
    // ANTAB texts: the larger has 10 x 10^5 rows of about 30 bytes, some 30 MB.
    for (const char* d : {"/dev/shm", "/tmp"})
      if (benchfiles::FreeBytes(d) > 2 * kBytes + (256LL << 20)) {
        folder = d;
        break;
      }
    if (folder.empty()) {
      std::fprintf(stderr, "no room for two files of 200 MB in /dev/shm or /tmp\n");
      return;
    }
    const std::string tag = folder + "/antabbench-" + std::to_string(getpid());
    in = tag + "-in.zid", out = tag + "-out.zid", antab[0] = tag + "-1e3.antab", antab[1] = tag + "-1e5.antab";
    AUVXHeader h = benchfiles::DualPolarHeader(kObsDate, kIFs, kChannels, 5e9);
    // 26 bytes of group and 12 for each of 8 x 64 x 2 values make 12314 bytes, so 17030 records
    // fit. With 45 baselines a cycle, that is 379 time stamps, 4 s apart.
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, 2).count();
    h.count = (int)(kBytes / recSize);
    if (!benchfiles::WriteZIDRecords(in, h, [](int n, AUVXGroup& g, AUVXVisibility& vis) {
          benchfiles::CyclingRecord(n, kAntennas, 4.0, g, vis);
        })) {
      std::fprintf(stderr, "the input could not be written\n");
      return;
    }
    // The tables the calibration reads: sources, antennas (stations on a circle of 1000 km), frequencies.
    AUVXFile f;
    if (!f.Open(in.c_str(), 0)) return;
    AUVXSources su;
    AUVXSourceItem s{};
    s.ID = 1;
    std::snprintf(s.name, sizeof s.name, "SRC");
    s.RAApp = s.RAEpo = 120, s.DECApp = s.DECEpo = 60;
    su.Add(s);
    AUVXAntenns an;
    for (int a = 0; a < kAntennas; ++a) {
      AUVXTlscItem t{};
      // These names, A01 to A10, must equal those in the GAIN and TSYS lines below.
      std::snprintf(t.name, sizeof t.name, "A%02d", a + 1);
      t.XYZ[0] = 4.0e6 + 1e5 * a, t.XYZ[1] = 5.0e5 - 3e4 * a, t.XYZ[2] = 4.9e6 - 5e4 * a;
      t.number = a + 1;
      an.Add(t);
    }
    AUVXFreqs fq(kChannels, kIFs);
    // k runs through the channels of one IF before the next: k = 65 is channel 1 of IF 1, 5016.25
    // MHz. The highest, 5127.75 MHz, stays inside the GAIN lines' FREQ=4000,6000.
    for (int k = 0; k < fq.count(); ++k) fq(k) = 5e9 + 16e6 * (k / kChannels) + 0.25e6 * (k % kChannels);
    for (AUVXTable* t : {su.ToZIDTable(), an.ToZIDTable(), fq.ToZIDTable(5e9)}) {
      if (!t) return;
      f.AddTable(*t);
      delete t;
    }
    if (!f.Close()) return;
    for (int k = 0; k < 2; ++k) {
      const int rows = k ? 100000 : 1000;
      std::ofstream text(antab[k]);
      char b[256];
      for (int a = 1; a <= kAntennas; ++a) {
        text << "GAIN A" << (a < 10 ? "0" : "") << a << " ELEV DPFU=0.1,0.12 FREQ=4000,6000 POLY=0.9,2.0E-3,-1.5E-5 /\n";
        text << "TSYS A" << (a < 10 ? "0" : "") << a << " FT=1.0 TIMEOFF=0 INDEX='R1:8','L1:8' /\n";
        for (int r = 0; r < rows; ++r) {
          // Rows are evenly spaced from minute 0: row 1 of 1000 is at 1.44 and prints as
          // 00:01.4400000. As r stays below rows, the hour never reaches 24.
          const double minutes = 1440.0 * r / rows;
          std::snprintf(b, sizeof b, "171 %02d:%010.7f %.2f %.2f\n", (int)(minutes / 60), minutes - 60 * (int)(minutes / 60),
                        40 + 10 * a + 5 * std::sin(r * 0.01), 45 + 10 * a + 5 * std::cos(r * 0.01));
          text << b;
        }
        text << "/\n";
      }
    }
    ok = true;
  }
  ~Files() {
    for (const std::string& p : {in, out, antab[0], antab[1]}) std::remove(p.c_str());
  }
};

// Built on the first call, so the files are written only once a benchmark body runs, and all of
// them share one set.
Files& files() {
  static Files f;
  return f;
}

std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

// The baseline: it goes through the same interval machinery as the calibration but hands each
// interval to WriteData unchanged, so the ratio of the two shows what the calibration adds.
class CopyWorks : public AUVXTimeWorks {
public:
  bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double t0,
                               double t1) override {
    return WriteData(vis, groups, t0, t1);
  }
};

// -1 for the plain pass, else the ANTAB text of that many rows; the seconds of the pass (the ANTAB read is not
// timed), -1 on failure.
double Pass(Files& f, int antab) {
  AUVXFile in, out;
  if (!in.Open(f.in.c_str(), 0) || !out.Open(f.out.c_str(), 1)) return -1;
  AAntabData data;
  if (antab >= 0) {
    std::ifstream text(f.antab[antab]);
    if (!data.Init(in) || !data.Load(text)) {
      std::fprintf(stderr, "%s\n", data.GetErrMsg().GetString());
      return -1;
    }
  }
  CopyWorks plain;
  AmpfixPg13TimeWorks task;
  // The task keeps a pointer to data, which is declared before it and so outlives it.
  task.m_antab = &data;
  // The casts give both branches one type, so that w binds to the chosen object itself and not to
  // a copy.
  AUVXTimeWorks& w = antab >= 0 ? (AUVXTimeWorks&)task : (AUVXTimeWorks&)plain;
  const auto t0 = std::chrono::steady_clock::now();
  if (!w.IntervalsExec(&in, &out, 0, 0, nullptr)) {
    std::fprintf(stderr, "%s\n", w.m_errMsg.GetString());
    return -1;
  }
  // The time is taken before in and out are destroyed, so their cleanup is not counted.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Run(benchmark::State& state, const char* name, int antab) {
  Files& f = files();
  if (!f.ok) {
    state.SkipWithError("no input");
    return;
  }
  for (auto _ : state) {
    const double t = Pass(f, antab);
    if (t < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    seconds()[name].push_back(t);
  }
}

void BM_PlainPass(benchmark::State& s) { Run(s, "plain", -1); }
void BM_Antab1e3(benchmark::State& s) { Run(s, "1e3", 0); }
void BM_Antab1e5(benchmark::State& s) { Run(s, "1e5", 1); }

BENCHMARK(BM_PlainPass)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Antab1e3)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Antab1e5)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Calling seconds() in the constructor completes the map before this object, so it is destroyed
// after it and the destructor can still read it at exit.
struct Report {
  Report() { seconds(); }
  ~Report() {
    const double p = Median(seconds()["plain"]), a = Median(seconds()["1e3"]), b = Median(seconds()["1e5"]);
    // Median gives 0 for a case with no samples, so a filtered or failed case suppresses the line
    // and no ratio divides by zero.
    if (p > 0 && a > 0 && b > 0)
      std::printf("median of 5: plain pass %.3f s, ANTAB 10^3 rows %.3f s (%.2fx the plain pass, target 1.5x), "
                  "10^5 rows %.3f s (%.2fx the 10^3-row case, target 1.2x)\n",
                  p, a, a / p, b, b / a);
  }
} report;

}  // namespace

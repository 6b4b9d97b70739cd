// The correlator configuration reader over a generated job of about 2 MB (200 stations with their
// data files, formats and clocks, 50 sources, 20000 scans of six stations each), beside reading the
// same file line by line with std::getline in the same run. The reader upper-cases, splits and
// looks up every line; the median of each and their ratio are printed at the end (target 4 or less).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "config/AfxConfig.h"

namespace {

using benchfiles::Median;

std::string makeJob() {
  // No block comment here: one on a single line would open a comment block to the end of the file.
  std::string s = "[$OUTPAR]\nOUT FILE = %W:job.out\n%W = /work\nCHANNELS = 1000\n"
                  "STOKES = RR, LL\nIF = 4974.49\nIF = 4990.49\n[$END]\n";
  char buf[256];
  for (int t = 0; t < 200; ++t) {
    std::snprintf(buf, sizeof buf, "[$TLSC]\nNAME = station%03d\nIAM_NAME = s%03d\n%%P = /data/s%03d\nDATA_FILES = 4\n", t,
                  t, t);
    s += buf;
    s += t % 2 ? "FORMAT** = VDIF_8000-512-4-2\n" : "FORMAT** = Mark5B-512-16-2\n";
    for (int f = 0; f < 4; ++f) {
      std::snprintf(buf, sizeof buf, "FILE%d = %%P:/scan%04d.raw, 01.01.2020 %02d:00:00\nTIMEOFS%d = 0.%d, 1.5\n", f,
                    t * 4 + f, f, f, f);
      s += buf;
    }
    s += "POLY_FILE = %W:/poly.txt\nTLSC_PAR = 1, 2, 3, 4, 5, 6, 7, 8, AZEL\nCLOCK DATE = 01.01.2020 00:00:00\n"
         "CLOCK DELAY = 1.5e-6\nIF = 4974.49, U, R\nIF = 4990.49, L, R\nCLK_OFS = 0.1\n[$END]\n";
  }
  for (int k = 0; k < 50; ++k) {
    std::snprintf(buf, sizeof buf, "[$SOURCE]\nNAME = J%04d+%02d\nRA = %d.25\nDEC = 0.%d\nEPOCH = 2000\n[$END]\n", k, k,
                  k % 6, k);
    s += buf;
  }
  for (int k = 0; k < 20000; ++k) {
    const int a = k % 190;
    std::snprintf(buf, sizeof buf,
                  "[$SKAN]\nSTART = 01.01.2020 %02d:%02d:%02d, 120\nSOURCE = J%04d+%02d\n"
                  "TELESCOPES = s%03d, s%03d, s%03d, s%03d, s%03d, s%03d\n[$END]\n",
                  k / 3600 % 24, k / 60 % 60, k % 60, k % 50, k % 50, a, a + 1, a + 2, a + 3, a + 4, a + 5);
    s += buf;
  }
  s += "[$CLOCK]\n";
  for (int t = 0; t < 200; ++t) {
    std::snprintf(buf, sizeof buf, "CLOCK = s%03d, 01.01.2020 00:00:00, 1e-6, 2e-12\n", t);
    s += buf;
  }
  s += "[$END]\n";
  return s;
}

std::vector<double> readSeconds, lineSeconds;
double jobMB = 0;

struct Job {
  std::string path;
  size_t bytes = 0;
  Job() {
    path = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) + "/zfxjob-" +
           std::to_string(getpid()) + ".zfx";
    const std::string text = makeJob();
    bytes = text.size();
    jobMB = (double)bytes / 1e6;
    std::ofstream(path, std::ios::binary) << text;
  }
  ~Job() { std::remove(path.c_str()); }
};

Job& job() {
  static Job j;
  return j;
}


double seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

void BM_ReadConfig(benchmark::State& state) {
  Job& j = job();
  for (auto _ : state) {
    // The plain line read first, then the reader, over the same file in each iteration.
    auto t0 = std::chrono::steady_clock::now();
    {
      std::ifstream in(j.path);
      std::string line;
      size_t n = 0;
      while (std::getline(in, line)) n += line.size();
      benchmark::DoNotOptimize(n);
    }
    lineSeconds.push_back(seconds(t0));
    t0 = std::chrono::steady_clock::now();
    std::ifstream in(j.path);
    // Stations' notes of the reader go to the standard streams, which stay quiet here.
    AfxConfig cfg;
    cfg.Read(in);
    readSeconds.push_back(seconds(t0));
    if (cfg.skans.count() != 20000 || cfg.tlscs.count() != 200 || cfg.skans(19999)->telescopes.count() != 6) {
      state.SkipWithError("the job was not read whole");
      break;
    }
  }
  state.counters["MB"] = (double)j.bytes / 1e6;
}
BENCHMARK(BM_ReadConfig)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  ~Report() {
    if (readSeconds.empty()) return;
    const double r = Median(readSeconds), l = Median(lineSeconds);
    std::printf("median of %zu: AfxConfig::Read %.2f ms, std::getline %.2f ms over %.2f MB, ratio %.2f (target 4 or less)\n",
                readSeconds.size(), r * 1e3, l * 1e3, jobMB, l > 0 ? r / l : 0.0);
  }
} report;

}  // namespace

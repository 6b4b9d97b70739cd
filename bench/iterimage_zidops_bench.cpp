// The ZID operations of a self-calibration run on a 200 MB file: the plain copy, the copy into Stokes
// combinations, the fill with a constant and the subtraction of one file from another, each beside a copy of
// the same bytes with AFile in 4 MB blocks in the same iteration. The medians of five runs and their ratios are
// printed at the end. The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include <foundation/AFile.h>

#include "bench_files.h"
#include "project/ZIDOperations.h"

namespace {

using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;
constexpr int kIFs = 8, kChannels = 16;  // RR and LL: 3098-byte records

struct Files {
  std::string in, out, model, copy;
  bool ok = false;

  Files() {
    std::string folder;
    for (const char* d : {"/dev/shm", "/tmp"})
      if (benchfiles::FreeBytes(d) > 4 * kBytes + (256LL << 20)) {
        folder = d;
        break;
      }
    if (folder.empty()) {
      std::fprintf(stderr, "no room for four files of 200 MB in /dev/shm or /tmp\n");
      return;
    }
    const std::string tag = folder + "/iterbench-" + std::to_string(getpid());
    in = tag + "-in.zid";
    out = tag + "-out.zid";
    model = tag + "-model.zid";
    copy = tag + "-copy.bin";
    AUVXHeader h = benchfiles::DualPolarHeader(2460100.5, kIFs, kChannels, 22.2e9);
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, 2).count();
    h.count = (int)(kBytes / recSize);
    ok = benchfiles::WriteZIDRecords(
        in, h, [](int n, AUVXGroup& g, AUVXVisibility& vis) { benchfiles::CyclingRecord(n, 10, 4.0, g, vis); });
    ok = ok && CopyZIDFile(in.c_str(), model.c_str(), nullptr, nullptr, 0) == 1;
    if (!ok) std::fprintf(stderr, "the input could not be written\n");
  }
  ~Files() {
    for (const std::string& p : {in, out, model, copy}) std::remove(p.c_str());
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

// The baseline: every byte of the input read and written again in blocks of 4 MB.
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

void BM_CopyZIDFile(benchmark::State& s) {
  Run(s, "CopyZIDFile", [](Files& f) { return CopyZIDFile(f.in.c_str(), f.out.c_str(), nullptr, nullptr, 0) == 1; });
}
void BM_CopyZIDFileStokes(benchmark::State& s) {
  Run(s, "CopyZIDFile Stokes",
      [](Files& f) { return CopyZIDFile(f.in.c_str(), f.out.c_str(), nullptr, nullptr, 1) == 1; });
}
void BM_FillZID(benchmark::State& s) {
  Run(s, "FillZID", [](Files& f) { return FillZID(f.in.c_str(), f.out.c_str(), {}, nullptr, nullptr, 1) == 1; });
}
void BM_ZIDAddZID(benchmark::State& s) {
  Run(s, "ZIDAddZID", [](Files& f) { return ZIDAddZID(f.model.c_str(), f.in.c_str(), 0, nullptr, nullptr) == 1; });
}

BENCHMARK(BM_CopyZIDFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyZIDFileStokes)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillZID)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZIDAddZID)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  // The times are made first, so that they are still there when the report goes.
  Report() { seconds(); }
  ~Report() {
    const std::pair<const char*, double> targets[] = {
        {"CopyZIDFile", 2.0}, {"CopyZIDFile Stokes", 2.0}, {"FillZID", 2.0}, {"ZIDAddZID", 2.5}};
    for (auto [name, target] : targets) {
      double t = Median(seconds()[name]), c = Median(seconds()[std::string(name) + " copy"]);
      if (t > 0 && c > 0)
        std::printf("median of 5: %-18s %.3f s, 4 MB block copy %.3f s, ratio %.2f (target %.1f or less)\n", name, t,
                    c, t / c, target);
    }
  }
} report;

}  // namespace

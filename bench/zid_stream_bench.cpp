// Streaming a large ZID file through AUVXFastRead (records copied out and as views) beside cat,
// a default AWork2ZID copy beside memcpy, dd and cp, and record-by-record writes through a buffered file
// beside a plain one, all in memory-backed files. The file (2 GiB unless free space is short) is
// made at start and removed at the end; the ratios of the medians are printed after the runs.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_files.h"
#include "zid/AWork2ZID.h"

namespace {

using benchfiles::FreeBytes;
using benchfiles::Median;
using benchfiles::Spawn;

constexpr int kStokes = 2, kIFs = 4, kChannels = 32;  // 3098-byte records
constexpr int64_t kWanted = 2LL << 30;
constexpr int64_t kMargin = 512LL << 20;

// The input file and the place of the outputs.
struct BigFile {
  std::string folder, in, out;
  int64_t bytes = 0;
  int records = 0;
  bool ok = false;

  BigFile() {
    // Input and one output at a time.
    const char* dirs[] = {"/dev/shm", "/tmp"};
    for (const char* d : dirs) {
      int64_t room = (FreeBytes(d) - kMargin) / 2;
      if (room >= kWanted || (d == dirs[1] && room > (64LL << 20))) {
        folder = d;
        bytes = std::min(room, kWanted);
        break;
      }
    }
    if (folder.empty()) {
      std::fprintf(stderr, "not enough free space in /dev/shm or /tmp for the benchmark file\n");
      return;
    }
    if (bytes < kWanted)
      std::fprintf(stderr, "free space is short: using a file of %lld MiB instead of 2048 MiB\n",
                   (long long)(bytes >> 20));
    if (folder != "/dev/shm") std::fprintf(stderr, "/dev/shm is short: files in %s\n", folder.c_str());
    std::string tag = std::to_string(getpid());
    in = folder + "/zidbench-" + tag + "-in.zid";
    out = folder + "/zidbench-" + tag + "-out.zid";
    ok = make();
    if (!ok) std::fprintf(stderr, "the benchmark file could not be written\n");
  }
  ~BigFile() {
    std::remove(in.c_str());
    std::remove(out.c_str());
  }

  bool make() {
    AUVXHeader h = benchfiles::DualPolarHeader(2460000.5, kIFs, kChannels, 4.8e9);
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, kStokes).count();
    records = (int)(bytes / recSize);
    bytes = (int64_t)records * recSize;
    h.count = records;
    std::vector<std::pair<int, int>> pairs;  // ten antennas, 45 baselines
    for (int a = 1; a <= 10; ++a)
      for (int b = a + 1; b <= 10; ++b) pairs.emplace_back(a, b);
    uint32_t seed = 12345;
    return benchfiles::WriteZIDRecords(in, h, [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
      auto [a1, a2] = pairs[(size_t)(n % 45)];
      g.fqSel = 1;
      g.source = (int16_t)(1 + (n / 4500) % 3);
      g.time = 2.0 * (n / 45);
      g.U = (float)(1e-3 * a1);
      g.V = (float)(-1e-3 * a2);
      g.ant1 = (int8_t)a1;
      g.ant2 = (int8_t)a2;
      for (int k = 0; k < vis.count(); ++k) {
        seed = seed * 1664525u + 1013904223u;
        vis.lpArray()[k] = AUVXComplex((seed >> 8) * 1e-7, (int)(seed & 0xffff) - 32768, 1.0);
      }
    });
  }
};

BigFile& big() {
  static BigFile f;
  return f;
}

std::map<std::string, std::vector<double>>& times() {
  static std::map<std::string, std::vector<double>> t;
  return t;
}

// Processor time (user and system) of each run: the programs' from their rusage, the suite's own
// from the process's. On a loaded machine it is steadier than the wall time.
std::map<std::string, std::vector<double>>& cpuTimes() {
  static std::map<std::string, std::vector<double>> t;
  return t;
}

double cpuSeconds(int who) {
  struct rusage u;
  getrusage(who, &u);
  auto sec = [](const timeval& t) { return (double)t.tv_sec + 1e-6 * (double)t.tv_usec; };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

bool runCat(BigFile& f) { return Spawn({"cat", f.in}); }

bool runFastRead(BigFile& f) {
  AUVXFile file;
  if (!file.Open(f.in.c_str(), 0)) return false;
  AUVXFastRead reader(&file, nullptr);
  AUVXVisibility vis(file);
  AUVXGroup g;
  int n = 0;
  double sum = 0;
  while (reader.GetUVGVis(g, vis, n)) sum += g.time + vis.lpArray()[0].re;
  benchmark::DoNotOptimize(sum);
  return !reader.Failed() && n == f.records - 1;
}

// The same records as views into the reader's block.
bool runFastView(BigFile& f) {
  AUVXFile file;
  if (!file.Open(f.in.c_str(), 0)) return false;
  AUVXFastRead reader(&file, nullptr);
  AUVXRecordView rec;
  int n = 0;
  double sum = 0;
  while (reader.GetView(rec, n)) sum += rec.group.time + rec.value(0).re;
  benchmark::DoNotOptimize(sum);
  return !reader.Failed() && n == f.records - 1;
}

// Every record positioned with SeekUVGroup and written by itself, as record-by-record writers
// do, through a buffered file and through a plain descriptor.
bool writeEachRecord(BigFile& f, bool buffered) { return benchfiles::CopyRecordByRecord(f.in, f.out, buffered); }

bool runBufferedWrites(BigFile& f) { return writeEachRecord(f, true); }
bool runPlainWrites(BigFile& f) { return writeEachRecord(f, false); }

bool runDD(BigFile& f) { return Spawn({"dd", "if=" + f.in, "of=" + f.out, "bs=4M", "status=none"}); }

bool runCp(BigFile& f) { return Spawn({"cp", "--reflink=never", f.in, f.out}); }

// memcpy of as many bytes as the file holds, 64 MiB at a time between two buffers larger than the caches:
// the bound of a copy of a file in the page cache.
bool runMemcpy(BigFile& f) {
  constexpr size_t kPiece = (size_t)64 << 20;
  static std::vector<char> from(kPiece, 1), to(kPiece, 0);
  for (int64_t done = 0; done < f.bytes; done += (int64_t)kPiece) {
    const size_t n = (size_t)std::min<int64_t>((int64_t)kPiece, f.bytes - done);
    std::memcpy(to.data(), from.data(), n);
    benchmark::ClobberMemory();
  }
  return true;
}

bool runWork2ZID(BigFile& f) {
  AUVXFile in, out;
  if (!in.Open(f.in.c_str(), 0) || !out.Open(f.out.c_str(), 1)) return false;
  AWork2ZID work(&in, &out, nullptr, nullptr);
  int ok = work.Run();
  return ok && out.Close();
}

struct Tool {
  const char* name;
  bool (*run)(BigFile&);
  bool writes;
};

// Each iteration runs every tool once, in turn, so that all of them meet the same state of the
// machine (page allocation on a memory-backed file system varies a lot from run to run). The
// time of an iteration is that of the suite's own tool; the others are kept for the ratios.
void runInTurn(benchmark::State& st, std::vector<Tool> tools) {
  BigFile& f = big();
  if (!f.ok) {
    st.SkipWithError("no benchmark file");
    return;
  }
  runCat(f);  // warms the page cache when the file is on disk
  for (auto _ : st) {
    double mine = 0;
    for (const Tool& t : tools) {
      const double self0 = cpuSeconds(RUSAGE_SELF), children0 = cpuSeconds(RUSAGE_CHILDREN);
      auto t0 = std::chrono::steady_clock::now();
      bool ok = t.run(f);
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      cpuTimes()[t.name].push_back(cpuSeconds(RUSAGE_SELF) - self0 + cpuSeconds(RUSAGE_CHILDREN) - children0);
      if (t.writes) std::remove(f.out.c_str());
      if (!ok) {
        st.SkipWithError((std::string(t.name) + " failed").c_str());
        return;
      }
      times()[t.name].push_back(s);
      if (&t == &tools.back()) mine = s;
    }
    st.SetIterationTime(mine);
  }
  st.SetBytesProcessed(st.iterations() * f.bytes);
  for (const Tool& t : tools) st.counters[std::string(t.name) + "_ms"] = Median(times()[t.name]) * 1e3;
}

void BM_StreamFastReadBesideCat(benchmark::State& st) {
  runInTurn(st, {{"cat", runCat, false}, {"fastread", runFastRead, false}, {"fastview", runFastView, false}});
}

void BM_CopyWork2ZIDBesideDDAndCp(benchmark::State& st) {
  runInTurn(st, {{"memcpy", runMemcpy, false}, {"dd", runDD, true}, {"cp", runCp, true}, {"work2zid", runWork2ZID, true}});
}

}  // namespace

void BM_RecordWritesBufferedBesidePlain(benchmark::State& st) {
  runInTurn(st, {{"plainwrite", runPlainWrites, true}, {"bufwrite", runBufferedWrites, true}});
}

BENCHMARK(BM_StreamFastReadBesideCat)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordWritesBufferedBesidePlain)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWork2ZIDBesideDDAndCp)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  auto& t = times();
  auto& c = cpuTimes();
  auto ratio = [&](const char* a, const char* b, const char* what, double target) {
    if (t[a].empty() || t[b].empty()) return;
    double r = Median(t[a]) / Median(t[b]);
    double rc = Median(c[a]) / Median(c[b]);
    if (target > 0)
      std::printf("%-40s %.3f  (target %.2f: %s; processor time %.3f)\n", what, r, target,
                  r <= target ? "met" : "missed", rc);
    else
      std::printf("%-40s %.3f  (processor time %.3f)\n", what, r, rc);
  };
  if (big().ok) {
    std::printf("\nfile: %s, %lld bytes, %d records of %d bytes (medians of 9 runs taken in turn)\n", big().in.c_str(),
                (long long)big().bytes, big().records, (int)(big().bytes / big().records));
    for (auto& [name, v] : t) {
      std::printf("%-10s", name.c_str());
      for (double x : v) std::printf(" %7.1f", x * 1e3);
      std::printf("  ms, median %.1f (processor %.1f)\n", Median(v) * 1e3, Median(c[name]) * 1e3);
    }
    ratio("fastread", "cat", "AUVXFastRead copies / cat > /dev/null", 1.1);
    ratio("fastview", "cat", "AUVXFastRead views / cat > /dev/null", 1.1);
    ratio("work2zid", "dd", "AWork2ZID copy / dd bs=4M", 1.5);
    ratio("work2zid", "cp", "AWork2ZID copy / cp --reflink=never", 0);
    ratio("cp", "dd", "cp --reflink=never / dd bs=4M", 0);
    ratio("work2zid", "memcpy", "AWork2ZID copy / memcpy (target: memcpy at least half its speed)", 2.0);
    ratio("bufwrite", "plainwrite", "record writes, buffered / plain", 1.0);
  }
  benchmark::Shutdown();
  return 0;
}

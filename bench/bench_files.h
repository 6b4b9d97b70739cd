// Shared pieces of the benchmarks: their input files (a large ZID file written record by record, a simulated
// one, the folder of the kept ones) and the plain baselines they are timed beside (cp, a program run, one
// AUVXFastRead pass).
#pragma once
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFastRead.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDTransform.h"
#include "../mapworks/tests/zid_sim.h"

extern char** environ;

namespace benchfiles {

// The bytes free for us in dir's file system; 0 when it cannot be asked.
inline int64_t FreeBytes(const char* dir) {
  struct statvfs s;
  if (statvfs(dir, &s) != 0) return 0;
  return (int64_t)s.f_bavail * (int64_t)s.f_frsize;
}

// The first of /dev/shm and /tmp with more than `bytes` free, or "" when neither has.
inline std::string RoomyFolder(int64_t bytes) {
  for (const char* d : {"/dev/shm", "/tmp"})
    if (FreeBytes(d) > bytes) return d;
  return "";
}

// The seconds run() takes, or -1 when it returns false.
template <class Run>
double TimedSeconds(Run&& run) {
  auto t0 = std::chrono::steady_clock::now();
  bool ok = run();
  return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() : -1.0;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs a program with its output to /dev/null; true when it ended with 0.
inline bool Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int r = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (r != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// name in the folder "suite-bench" of the temporary directory, where inputs made once are kept for later runs.
inline std::string KeptPath(const char* name) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "suite-bench";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Reads the file once, into the page cache.
inline void WarmCache(const std::string& path) { std::system(("cat '" + path + "' > /dev/null 2>&1").c_str()); }

// cp of the file from the page cache to outName in the kept folder, once an iteration; missing is the error
// when the file is not there.
// With sync, the copy is also written through to the disk (sync of the copy), as the suite's saves are.
inline void CopyRuns(benchmark::State& state, const std::string& file, const char* outName, const char* missing,
                     bool sync = false) {
  if (!std::filesystem::exists(file)) {
    state.SkipWithError(missing);
    return;
  }
  std::string out = KeptPath(outName);
  std::string cmd = "cp '" + file + "' '" + out + "'";
  if (sync) cmd += " && sync '" + out + "'";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(file));
  std::filesystem::remove(out);
}

// The header of a file of IFs x channels with the Stokes products RR and LL.
inline AUVXHeader DualPolarHeader(double obsDate, int IFs, int channels, double freq0) {
  AUVXHeader h;
  h.info.obsDate = obsDate;
  h.stokes.nStokes = 2;
  h.stokes.codes[0] = -1;
  h.stokes.codes[1] = -2;
  h.IFs = IFs;
  h.channels = channels;
  h.freq0 = freq0;
  return h;
}

// Record n of a file that cycles through the baselines of `antennas` antennas, a new time of step seconds per
// cycle: source 1, FQ ID 1, u and v from n and the first antenna, value k = 0.5 + 1e-6 k + 1e-3 (n mod 97) i
// with weight 1.
inline void CyclingRecord(int n, int antennas, double step, AUVXGroup& g, AUVXVisibility& vis) {
  const int pairs = antennas * (antennas - 1) / 2;
  int k = n % pairs, a = 1;
  while (k >= antennas - a) k -= antennas - a++;
  g.fqSel = 1;
  g.source = 1;
  g.time = step * (n / pairs);
  g.ant1 = (int8_t)a;
  g.ant2 = (int8_t)(a + 1 + k);
  g.U = (float)(1e-4 * n);
  g.V = (float)(-2e-4 * a);
  for (int v = 0; v < vis.count(); ++v) vis.lpArray()[v] = AUVXComplex(0.5 + 1e-6 * v, 1e-3 * (n % 97), 1.0);
}

// Writes a ZID file of the header's shape and h.count records, record n made by fill(n, group, values) from a
// fresh group; the header's ranges, the time index and the baseline table are those of the records.
template <class Fill>
bool WriteZIDRecords(const std::string& path, AUVXHeader& h, Fill fill) {
  AUVXFile f;
  h.mnmx.init();
  if (!f.Open(path.c_str(), 1) || !f.Write(h) || !f.SeekUVGroup(0)) return false;
  AUVXVisibility vis(h.IFs, h.channels, h.stokes.nStokes);
  AUVXPosition index;
  AUVXBaseLines baselines(0, 128);
  zid::RecordWriter writer(f);
  for (int n = 0; n < h.count; ++n) {
    AUVXGroup g;
    fill(n, g, vis);
    g.check(h.mnmx);
    zid::CheckValues(vis, h.mnmx);
    baselines.checkBase(AUVXBaseLineItem(g));
    index.CheckUVGroup(g, n);
    if (!writer.Append(g, vis)) return false;
  }
  if (!writer.Flush() || !f.Write(h)) return false;
  index.AddStartTime(h.info.obsDate);
  std::unique_ptr<AUVXTable> nx(index.ToZIDTable()), bl(baselines.ToZIDTable());
  f.AddTable(*nx);
  f.AddTable(*bl);
  return !f.Failed() && f.Close();
}

// A pulsar ON (pattern false) or OFF file of about `bytes` for phasebin's benchmarks: 8 antennas, every pair
// a <= b a time stamp every 2 s, RR and LL of 4 IFs of 16 channels (1562-byte records), with an antenna table;
// the pattern's stamps lie halfway between the input's.
inline bool WriteOnOffFile(const std::string& path, int64_t bytes, bool pattern) {
  constexpr int kIFs = 4, kChannels = 16, kAntennas = 8;
  constexpr double kStep = 2.0;
  const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, 2).count();
  AUVXHeader h = DualPolarHeader(2460100.5, kIFs, kChannels, 1.4e9);
  h.minTimeStep = kStep;
  h.count = (int)(bytes / recSize);
  const int pairs = kAntennas * (kAntennas + 1) / 2;
  if (!WriteZIDRecords(path, h, [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
        int k = n % pairs, a = 1;
        while (k >= kAntennas - a + 1) k -= kAntennas - a++ + 1;
        g.fqSel = 1;
        g.source = 1;
        g.time = kStep * (n / pairs) + (pattern ? kStep / 2 : 0);
        g.ant1 = (int8_t)a;
        g.ant2 = (int8_t)(a + k);
        g.U = (float)(1e-4 * n);
        for (int v = 0; v < vis.count(); ++v) {
          const double b = 1 + 0.3 * std::sin((v / 2) / 5.0) + 0.1 * a;
          vis.lpArray()[v] = g.ant1 == g.ant2 ? AUVXComplex(b, 0, 1) : AUVXComplex(0.5 * b, 1e-3 * (n % 97), 1.0);
        }
      }))
    return false;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return false;
  AUVXAntenns an;
  for (int a = 1; a <= kAntennas; ++a) {
    AUVXTlscItem it;
    std::memset((void*)&it, 0, sizeof(it));
    std::snprintf(it.name, sizeof(it.name), "ST%d", a);
    it.number = a;
    an.Add(it);
  }
  std::unique_ptr<AUVXTable> t(an.ToZIDTable());
  f.AddTable(*t);
  f.Close();
  return true;
}

// A simulated file in a folder of its own (removed with it), open for reading; the program ends when it cannot
// be made.
struct SimZID {
  zidsim::TempDir dir;
  std::string path;
  AUVXFile file;

  SimZID(const char* name, const zidsim::Observation& obs) : path(dir.path(name)) {
    if (!zidsim::writeZID(path, obs) || !file.Open(path.c_str(), 0)) std::abort();
  }
};

// One AUVXFastRead pass over a file with every record positioned with SeekUVGroup and written by itself to a new
// file, as record-by-record writers do, through a buffered file or through a plain descriptor.
inline bool CopyRecordByRecord(const std::string& from, const std::string& to, bool buffered) {
  AUVXFile in, out;
  if (!in.Open(from.c_str(), 0)) return false;
  if (!(buffered ? out.OpenBuff(to.c_str(), 1, 4 * 1024 * 1024) : out.Open(to.c_str(), 1))) return false;
  AUVXHeader h(in);
  if (!out.Write(h)) return false;
  AUVXFastRead reader(&in, nullptr);
  AUVXVisibility vis(in);
  AUVXGroup g;
  int n = 0;
  while (reader.GetUVGVis(g, vis, n))
    if (!out.SeekUVGroup(n) || !g.store(out) || !vis.store(out)) return false;
  return !reader.Failed() && out.Close();
}

// One AUVXFastRead pass over every record of the file: the sum of term(group, values).
template <class Term>
double FastReadSum(AUVXFile& file, Term term) {
  AUVXFastRead r(&file, nullptr);
  AUVXVisibility vis(file);
  AUVXGroup g;
  int record = 0;
  double sum = 0;
  while (r.GetUVGVis(g, vis, record)) sum += term(g, vis);
  return sum;
}

}  // namespace benchfiles

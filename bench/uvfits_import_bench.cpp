// The one-file conversion of random-groups UV-FITS files into ZID (200 MB of 12 kB groups, 256 MB and 2 GB of
// 420-byte groups), beside cp of the same file from the page cache as the baseline of the ratio (both read and
// write the whole file once), and the bare reader (group by group, and block by block as the import walks
// it) beside a plain read() loop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "bench_files.h"
#include "fits/AFITS.h"
#include "fits/AFITSRead.h"
#include "import/AFImportOpen.h"
#include "import/AFWriteWork.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

#include <platcore/uihooks.h>

namespace {

using benchfiles::KeptPath;

// Made once by the fixture script and kept for later runs; `shape` is the script's channel, Stokes and IF
// counts (empty: its large groups).
std::string fixture(const char* name, const char* megabytes, const char* shape) {
  std::string p = KeptPath(name);
  if (!std::filesystem::exists(p)) {
    std::string cmd = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/testdata/fits/make_fixtures.py' --uvfits-big '" + p +
                      "' " + megabytes + " " + shape;
    if (std::system(cmd.c_str()) != 0) std::filesystem::remove(p);
  }
  benchfiles::WarmCache(p);  // before the first run
  return p;
}

// Groups of 12 kB (4 IFs of 64 channels, 4 Stokes).
const std::string& bigUVFits() {
  static std::string path = fixture("uvfits_200mb.uvf", "200", "");
  return path;
}

// Groups of 420 bytes (16 channels, 2 Stokes), the shape where per-group system calls cost most.
const std::string& smallGroups() {
  static std::string path = fixture("uvfits_small_256mb.uvf", "262", "16 2 1");
  return path;
}

// The same groups in a file of 2 GB.
const std::string& smallGroups2G() {
  static std::string path = fixture("uvfits_small_2gb.uvf", "2100", "16 2 1");
  return path;
}

// By the benchmark's argument: 0 the 12 kB groups, 1 the small ones (256 MB), 2 the small ones (2 GB).
const std::string& input(int which) { return which == 2 ? smallGroups2G() : which ? smallGroups() : bigUVFits(); }
const char* kept(int which) { return which == 2 ? ".small2g.zid" : which ? ".small.zid" : ".big.zid"; }

void BM_UVFitsToZID(benchmark::State& state) {
  const std::string& file = input((int)state.range(0));
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("the UV-FITS file could not be made (/usr/bin/python3 with astropy)");
    return;
  }
  std::string out = KeptPath("out.zid");
  for (auto _ : state) {
    AFImportSource src;
    if (AFOpenImport(file.c_str(), src, nullptr) != 1) {
      state.SkipWithError("the file did not open");
      break;
    }
    AFConvertSettings s;
    s.outPath = out.c_str();
    s.fits = &src.fits;
    s.sources = src.sources.get();
    AFWorkLink link;
    link.ask = [](const CString&, UINT) { return IDNO; };
    if (!AFWriteWork(s, link).Run()) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(file));
  // Kept for comparing builds when asked.
  if (const char* keep = std::getenv("SUITE_BENCH_KEEP"))
    std::filesystem::rename(out, std::string(keep) + kept((int)state.range(0)));
  else
    std::filesystem::remove(out);
}

void BM_Copy(benchmark::State& state) {
  benchfiles::CopyRuns(state, input((int)state.range(0)), "copy.uvf", "the UV-FITS file could not be made");
}

// The same copy written through to the disk: the peer of a durable save.
void BM_CopySync(benchmark::State& state) {
  benchfiles::CopyRuns(state, input((int)state.range(0)), "copy.uvf", "the UV-FITS file could not be made", true);
}

// The file read once an iteration: how 0 group by group, read ahead by threads as files of this size are;
// 1 the same in place on the caller's thread; 2 block by block as the import walks it, each record's
// header looked at.
void readRuns(benchmark::State& state, int how) {
  const std::string& file = input((int)state.range(0));
  double sum = 0;
  for (auto _ : state) {
    AFITS fits;
    if (!fits.Open(file.c_str()) || !fits.ReadHeaders()) {
      state.SkipWithError("the file did not open");
      break;
    }
    AFITSRead reader(&fits, nullptr);
    if (how == 2) {
      AFITSRead::Block b;
      while (reader.NextBlock(b))
        for (int k = 0; k < b.count; ++k) sum += b.head(k).U;
      continue;
    }
    if (how == 1) reader.SetReadThreads(0);
    AUVXGroup g;
    AUVXVisibility vis(fits);
    int n = 0;
    while (reader.GetUVGVis(g, vis, n)) sum += g.U;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(file));
}
// The bare reader: every group decoded into a record, nothing written.
void BM_ReadGroups(benchmark::State& state) { readRuns(state, 0); }
void BM_ReadGroupsInPlace(benchmark::State& state) { readRuns(state, 1); }
void BM_ReadBlocks(benchmark::State& state) { readRuns(state, 2); }

// A plain read() loop over the same file in mebibyte pieces: the reader's baseline.
void BM_PlainRead(benchmark::State& state) {
  const std::string& file = input((int)state.range(0));
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    int fd = ::open(file.c_str(), O_RDONLY);
    while (::read(fd, buf.data(), buf.size()) > 0) benchmark::DoNotOptimize(buf.data());
    ::close(fd);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(file));
}

#define IMPORT_BENCH(fn)                                                              \
  BENCHMARK(fn)->ArgName("file")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond) \
      ->Iterations(1)                                                                  \
      ->Repetitions(5)                                                                 \
      ->UseRealTime()                                                                  \
      ->ReportAggregatesOnly(true)
IMPORT_BENCH(BM_ReadGroups);
IMPORT_BENCH(BM_ReadGroupsInPlace);
IMPORT_BENCH(BM_ReadBlocks);
IMPORT_BENCH(BM_PlainRead);
IMPORT_BENCH(BM_UVFitsToZID);
IMPORT_BENCH(BM_Copy);
IMPORT_BENCH(BM_CopySync);

}  // namespace

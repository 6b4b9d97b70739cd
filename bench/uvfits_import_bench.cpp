// The one-file conversion of a 200 MB random-groups UV-FITS file into ZID, beside cp of the same file from the
// page cache as the baseline of the ratio (both read and write the whole file once).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "fits/AFITS.h"
#include "fits/AFITSRead.h"
#include "import/AFImportOpen.h"
#include "import/AFWriteWork.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

#include <platcore/uihooks.h>

namespace {

// Made once by the fixture script and kept for later runs; `shape` is the script's channel, Stokes and IF
// counts (empty: its large groups).
std::string fixture(const char* name, const char* megabytes, const char* shape) {
  std::string dir = (std::filesystem::temp_directory_path() / "suite-bench").string();
  std::filesystem::create_directories(dir);
  std::string p = dir + "/" + name;
  if (!std::filesystem::exists(p)) {
    std::string cmd = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/testdata/fits/make_fixtures.py' --uvfits-big '" + p +
                      "' " + megabytes + " " + shape;
    if (std::system(cmd.c_str()) != 0) std::filesystem::remove(p);
  }
  // Into the page cache before the first run.
  std::system(("cat '" + p + "' > /dev/null").c_str());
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

std::string outPath(const char* name) { return (std::filesystem::temp_directory_path() / "suite-bench" / name).string(); }

void BM_UVFitsToZID(benchmark::State& state) {
  const std::string& file = state.range(0) ? smallGroups() : bigUVFits();
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("the UV-FITS file could not be made (/usr/bin/python3 with astropy)");
    return;
  }
  std::string out = outPath("out.zid");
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
  if (const char* keep = std::getenv("SUITE_BENCH_KEEP")) std::filesystem::rename(out, std::string(keep) + (state.range(0) ? ".small.zid" : ".big.zid"));
  else std::filesystem::remove(out);
}

void BM_Copy(benchmark::State& state) {
  const std::string& file = state.range(0) ? smallGroups() : bigUVFits();
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("the UV-FITS file could not be made");
    return;
  }
  std::string out = outPath("copy.uvf");
  std::string cmd = "cp '" + file + "' '" + out + "'";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(file));
  std::filesystem::remove(out);
}

// The bare reader: every group decoded into a record, nothing written.
void BM_ReadGroups(benchmark::State& state) {
  const std::string& file = state.range(0) ? smallGroups() : bigUVFits();
  double sum = 0;
  for (auto _ : state) {
    AFITS fits;
    if (!fits.Open(file.c_str()) || !fits.ReadHeaders()) {
      state.SkipWithError("the file did not open");
      break;
    }
    AFITSRead reader(&fits, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(fits);
    int n = 0;
    while (reader.GetUVGVis(g, vis, n)) sum += g.U;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(file));
}

// A plain read() loop over the same file in mebibyte pieces: the reader's baseline.
void BM_PlainRead(benchmark::State& state) {
  const std::string& file = state.range(0) ? smallGroups() : bigUVFits();
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    int fd = ::open(file.c_str(), O_RDONLY);
    while (::read(fd, buf.data(), buf.size()) > 0) benchmark::DoNotOptimize(buf.data());
    ::close(fd);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(file));
}

BENCHMARK(BM_ReadGroups)->ArgName("small_groups")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainRead)->ArgName("small_groups")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_UVFitsToZID)->ArgName("small_groups")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_Copy)->ArgName("small_groups")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);

}  // namespace

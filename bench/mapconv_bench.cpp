// FITS-IDI to AIPS random-groups UV-FITS of a 200 MB FITS-IDI file, beside fitscopy of the same file as the
// baseline of the ratio (both read and write the whole file once).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MapconvConvert.h"

namespace {

// Made once by the fixture script and kept for later runs.
const std::string& bigIdi() {
  // A function-local static runs this lambda once per process, on the first call; later calls only
  // return the reference.
  static std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "suite-bench").string();
    std::filesystem::create_directories(dir);
    std::string p = dir + "/idi_200mb.fits";
    if (!std::filesystem::exists(p)) {
      std::string cmd = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/testdata/fits/make_fixtures.py' --idi-big '" + p + "' 200";
      // A failed script may leave a partial file, which the existence test above would accept on
      // the next run; with it removed, the benchmarks' own existence checks fail and they skip.
      if (std::system(cmd.c_str()) != 0) std::filesystem::remove(p);
    }
    return p;
  }();
  return path;
}

std::string outPath(const char* name) {
  return (std::filesystem::temp_directory_path() / "suite-bench" / name).string();
}

struct Quiet : MapconvReport {
  void ShowMessage(const std::string&) override {}
  void AppendLog(const std::string&) override {}
  void ClearLog() override {}
  void SetProgress(int) override {}
};

void BM_IdiToAips(benchmark::State& state) {
  // This first call may run the fixture script, so it has to come before the timed loop.
  if (!std::filesystem::exists(bigIdi())) {
    state.SkipWithError("the 200 MB FITS-IDI file could not be made (/usr/bin/python3 with astropy)");
    return;
  }
  std::string out = outPath("out_aips.uvf");
  for (auto _ : state) {
    Quiet q;
    if (!mapconv::ConvertToAipsUv(bigIdi(), out, mapconv::kIdiToAips, q)) state.SkipWithError("conversion failed");
  }
  // Both benchmarks count the input's size per iteration, not the bytes written, so their
  // throughputs compare directly.
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(bigIdi()));
  std::filesystem::remove(out);
}

void BM_Fitscopy(benchmark::State& state) {
  if (access("/usr/bin/fitscopy", X_OK) != 0) {
    state.SkipWithError("fitscopy is not installed (libcfitsio-bin)");
    return;
  }
  if (!std::filesystem::exists(bigIdi())) {
    state.SkipWithError("the 200 MB FITS-IDI file could not be made");
    return;
  }
  std::string out = outPath("copy.fits");
  // The leading ! makes CFITSIO overwrite an existing output; without it a copy left by an
  // interrupted run would make the command fail.
  std::string cmd = "/usr/bin/fitscopy '" + bigIdi() + "' '!" + out + "' >/dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("fitscopy failed");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(bigIdi()));
  std::filesystem::remove(out);
}

BENCHMARK(BM_IdiToAips)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
// Wall time matters here because fitscopy runs in a child process, whose CPU time is not in this
// process's own count.
BENCHMARK(BM_Fitscopy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);

}  // namespace

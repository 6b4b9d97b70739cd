// The one-file conversion of a 200 MB random-groups UV-FITS file into ZID, beside cp of the same file from the
// page cache as the baseline of the ratio (both read and write the whole file once).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "import/AFImportOpen.h"
#include "import/AFWriteWork.h"

#include <platcore/uihooks.h>

namespace {

// Made once by the fixture script and kept for later runs.
const std::string& bigUVFits() {
  static std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "suite-bench").string();
    std::filesystem::create_directories(dir);
    std::string p = dir + "/uvfits_200mb.uvf";
    if (!std::filesystem::exists(p)) {
      std::string cmd =
          "/usr/bin/python3 '" SUITE_SOURCE_DIR "/testdata/fits/make_fixtures.py' --uvfits-big '" + p + "' 200";
      if (std::system(cmd.c_str()) != 0) std::filesystem::remove(p);
    }
    // Into the page cache before the first run.
    std::system(("cat '" + p + "' > /dev/null").c_str());
    return p;
  }();
  return path;
}

std::string outPath(const char* name) { return (std::filesystem::temp_directory_path() / "suite-bench" / name).string(); }

void BM_UVFitsToZID(benchmark::State& state) {
  if (!std::filesystem::exists(bigUVFits())) {
    state.SkipWithError("the 200 MB UV-FITS file could not be made (/usr/bin/python3 with astropy)");
    return;
  }
  std::string out = outPath("out.zid");
  for (auto _ : state) {
    AFImportSource src;
    if (AFOpenImport(bigUVFits().c_str(), src, nullptr) != 1) {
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
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(bigUVFits()));
  std::filesystem::remove(out);
}

void BM_Copy(benchmark::State& state) {
  if (!std::filesystem::exists(bigUVFits())) {
    state.SkipWithError("the 200 MB UV-FITS file could not be made");
    return;
  }
  std::string out = outPath("copy.uvf");
  std::string cmd = "cp '" + bigUVFits() + "' '" + out + "'";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(bigUVFits()));
  std::filesystem::remove(out);
}

BENCHMARK(BM_UVFitsToZID)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);

}  // namespace

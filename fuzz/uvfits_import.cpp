// The UV-FITS import from memory: the checks and source list, the scan, the time table, the selective
// reader and the conversion into a ZID file (in a scratch folder), one file and one per source.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <foundation/AMemFile.h>
#include <import/AFImportOpen.h>
#include <import/AFScan.h>
#include <import/AFTBLArray.h>
#include <import/AFWriteWork.h>
#include <import/ASelectFITSRead.h>
#include <platcore/uihooks.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "fuzz_util.h"

namespace {

// The lambda runs once, on the first call, so the folder is created once per process. The process
// id in its name keeps fuzzing processes that run side by side out of each other's output.
const std::string& folder() {
  static std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("uvfits_import_fuzz_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AFImportSource src(new TMemFile<AFile>(data, size));
  auto scan = [](AFITS& f, AUVXPosition& index) { return AFScanFITS(f, index, nullptr, nullptr); };
  if (AFOpenImport("fuzz.uvf", src, scan) != 1) return 0;
  AFSrcSelect& list = *src.sources;
  Sink(list.count() + list.SelectedCount());

  AFTBLArray table;
  if (src.fits.GetRecords() <= 4096) Sink(AFBuildTimeTable(src.fits, table, nullptr, nullptr));

  // The selection is narrowed to the first source so that the reader has records to skip, and all
  // sources are selected again afterwards because the conversion below shares this list.
  if (src.scanIndex && list.count() > 0) {
    list.SelectAll(0);
    list.lpArray()[0].selected = 1;
    ASelectFITSRead reader(&src.fits, &list, src.scanIndex.get(), nullptr, 0);
    AUVXGroup g;
    AUVXVisibility vis;
    int n = 0;
    for (int k = 0; k < 256 && reader.GetUVGVis(g, vis, n); ++k) Sink(n);
    list.SelectAll(1);
  }

  // The same limit guards the time table above, so a conversion never starts with a table whose
  // building was skipped: 4096 records go through both steps, 4097 through neither.
  if (src.fits.GetRecords() > 4096) return 0;
  for (int split = 0; split <= 1; ++split) {
    AFConvertSettings s;
    s.outPath = (folder() + "/out.zid").c_str();
    s.fits = &src.fits;
    s.sources = &list;
    s.scanIndex = src.scanIndex.get();
    s.timeTable = &table;
    s.split = split;
    s.averaging = 1;
    s.chPerGroup = 3;
    s.timeLeveling = 1;
    AFWorkLink link;
    link.ask = [](const CString&, UINT) { return IDYES; };
    Sink(AFWriteWork(s, link).Run());
  }
  // The files go but the folder stays, since folder() won't create it again for the next input.
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder(), ec)) std::filesystem::remove(e.path(), ec);
  return 0;
}

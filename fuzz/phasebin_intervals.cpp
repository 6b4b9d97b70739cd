// phasebin's intervals from outside files: the first byte picks a ZID input (even: its time range, its "SL"
// table and the default interval, then fixed steps of a length from the byte) or a ".zfx" text (odd: its scans).
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "config/AfxConfig.h"
#include "fuzz_files.h"
#include "fuzz_util.h"
#include "table/PhasebinIntervals.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The configuration reader's notes go to the standard output; the sanitizers' reports keep the standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  AArray<PhasebinTimeItem> list;
  double sum = 0;
  if (data[0] & 1) {
    std::istringstream in(std::string((const char*)data + 1, size - 1));
    AfxConfig cfg;
    cfg.Read(in);
    phasebin::ZfxIntervals(cfg, data[0] & 2 ? 2460000.25 : 0.0, list);
  } else {
    static const FuzzFolder folder;
    const std::string in = folder.Put("in.zid", data + 1, size - 1);
    AUVXFile file;
    AUVXHeader header;
    double t0 = 0, t1 = 0;
    if (!file.Open(in.c_str(), 0) || !phasebin::ReadTimeRange(file, header, t0, t1)) return 0;
    std::unique_ptr<AUVXTable> sl(file.GetTable("SL"));
    if (!sl || !phasebin::SLIntervals(*sl, header.info.obsDate, list)) list.Free();
    const PhasebinTimeItem d = phasebin::DefaultInterval(t0, t1, list);
    sum += d.start + d.length;
    sum += phasebin::FillFixedStep(list, t0, t1, 1.0 + 600.0 * (data[0] >> 1));
  }
  for (int k = 0; k < list.count(); ++k) sum += list(k).start + list(k).length;
  Sink(sum);
  return 0;
}

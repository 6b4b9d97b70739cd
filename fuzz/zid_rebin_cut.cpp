// ZID files through the time averaging and the channel cut: the source list with its intervals,
// the averaging (short and negative steps, both modes, records held for the write or read again)
// and the cut of a window of every IF with the frequency table rewrite.
#include <string>

#include "ChansliceCut.h"
#include "RebinnerWork.h"
#include "fuzz_files.h"
#include "zid/AUVXFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  const std::string in = folder.Put("in.zid", data, size), out = folder.Path("out.zid");
  const int mode = size ? data[0] & 3 : 0;

  RebinnerSourceArray sources;
  if (sources.Build(CString(in.c_str()))) {
    for (int i = 0; i < sources.count(); ++i) {
      sources(i).ticked = (i + mode) % 3 != 0;
      for (int k = 0; k < sources(i).items.count(); ++k) {
        AUVXTIntervalPM& ti = sources(i).items(k).ti;
        // No more intervals than the records could fill.
        if (mode == 3) ti.TD = -1;
        else if (ti.TD < (ti.TE - ti.TS) / 4096) ti.TD = (ti.TE - ti.TS) / 4096;
      }
    }
    int stop = 0;
    if (mode == 2) RunRebinner(in.c_str(), out.c_str(), sources, 0, &stop, {}, 4096);
    else RunRebinner(in.c_str(), out.c_str(), sources, mode & 1, &stop, {});
    folder.Remove("out.zid");
  }

  int N = 0, IFs = 0;
  {
    AUVXFile f;
    if (f.Open(in.c_str(), 0)) N = f.channels(), IFs = f.IFs() >= 1 ? f.IFs() : 1;
  }
  if (N > 1 && IFs <= 64) {
    AArray<ChansliceItem> items;
    for (int i = 0; i < IFs; ++i) {
      ChansliceItem it;
      it.use = (uint8_t)((i + mode) % 2 == 0 || IFs == 1);
      it.start = 1 + (i * 7 + mode) % (N / 2 + 1);
      items.Add(it);
    }
    CString message;
    RunChanslice(in.c_str(), out.c_str(), items, N / 2, nullptr, message);
    folder.Remove("out.zid");
  }
  return 0;
}

// EXM maps as the spectral views read them: the bytes as every listed map of the area statistics (with one box
// and without areas), and as the restored terms, index map and residual of a run's spectra, with the band text.
#include <platcore/CString.h>

#include <interaction/trackers/ARPRectTracker.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>

#include "fuzz_files.h"
#include "fuzz_util.h"
#include "views/AreaStatistics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder dir;
  const CString a = dir.Put("a.exm", data, size).c_str(), b = dir.Put("b.exm", data, size).c_str();
  // Small maps only: the statistics are one pass over every pixel per area.
  if (size > 1 << 16) return 0;
  ATrackerArrayInAxis areas;
  ARect<double> box(-1, -1, 1, 1);
  areas.Add(new ARPRectTracker(box, TRK_DEFAULT_STYLE), 0);
  for (ATrackerArrayInAxis* set : {&areas, static_cast<ATrackerArrayInAxis*>(nullptr)}) {
    AreaStatistics s;
    if (s.Compute({a, b}, set)) Sink(FitAreaRow(s, 0).status);
    Sink(CommonMapRange({a, b}).x.min > 0);
  }
  for (const char* n : {"F^cln0.exm", "F^cln1.exm", "F^sindex.exm", "F^residual0.exm", "F^freqrange.txt"})
    dir.Put(n, data, size);
  RunSpectra r;
  r.folder = dir.Path("").c_str();
  r.prefix = "F";
  if (r.Load() && r.c0.size() <= 16384) {
    Sink(r.Compute(&areas, 4));
    Sink(r.Compute(nullptr, 2));
  }
  return 0;
}

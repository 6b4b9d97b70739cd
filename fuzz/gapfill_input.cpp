// ZID files as gapfill fills them: the first byte picks Extra, amplitude and phase, the passes and the time step
// (from the file or 1, 10 or 1000 s); the rest is the file. The default step is taken too.
#include <platcore/CString.h>

#include "GapfillRun.h"
#include "fuzz_files.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const FuzzFolder dir;
  const CString input = dir.Put("in.zid", data + 1, size - 1).c_str();
  dir.Remove("out.zid");
  GapfillParams p;
  p.Extra = data[0] & 1;
  p.ampPhase = (data[0] >> 1) & 1;
  p.L0 = 1 + ((data[0] >> 2) & 1);
  p.Iters = 5;
  const int step = (data[0] >> 3) & 3;
  p.dt = step == 0 ? GapfillDefaultStep(input) : step == 1 ? 1.0 : step == 2 ? 10.0 : 1000.0;
  Sink(p.dt);
  int stop = 0;
  Sink(RunGapfill(input, dir.Path("out.zid").c_str(), p, &stop, GapfillHooks()));
  return 0;
}

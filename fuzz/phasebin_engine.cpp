// ZID files through phasebin's ON/OFF engine, the same bytes as input and pattern: the first byte picks
// the calibrate type (0 to 2) and one or two intervals; the rest is the file.
#include <string>

#include "engine/ABPWork.h"
#include "fuzz_files.h"
#include "fuzz_util.h"
#include "zid/AUVXFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const FuzzFolder folder;
  const std::string in = folder.Put("in.zid", data + 1, size - 1), out = folder.Path("in_bp.zid");
  AUVXFile input, pattern;
  if (!input.Open(in.c_str(), 0) || !pattern.Open(in.c_str(), 0)) return 0;
  AArray<PhasebinTimeItem> intervals;
  if (data[0] & 4) {
    intervals.Add({-1e12, 1e12 + 30});
    intervals.Add({30, 1e12});
  } else {
    intervals.Add({-1e12, 2e12});
  }
  // The output straight into its file: the scratch file's move (and its syncs to the disk) are the unit
  // tests' concern.
  AUVXFile output;
  if (!output.Open(out.c_str(), 1)) return 0;
  ABPWork work;
  work.inputFile = &input;
  work.outputFile = &output;
  work.calType = (data[0] & 3) % 3;
  if (!work.Calculate(pattern, intervals, nullptr)) output.Abandon();
  Sink(work.errorText.GetLength());
  folder.Remove("in_bp.zid");
  return 0;
}

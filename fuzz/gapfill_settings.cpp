// gapfill's settings file "gapfill.bin" from memory: the two path fields.
#include "GapfillSettings.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString in, out;
  if (ParseGapfillSettings(reinterpret_cast<const char*>(data), size, in, out)) Sink(in.GetLength() + out.GetLength());
  return 0;
}

// The multi-frequency program's settings file "MULTIBAND.bin" from memory: the selections and the make-map
// parameters, read and written back.
#include <foundation/AMemFile.h>

#include "engine/MultibandSettings.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile in(data, size);
  MultibandSettingsRead got;
  LoadMultibandSettings(in, got);
  long long bits = 0;
  for (int k = 0; k < got.selections.count(); ++k) bits += got.selections(k).GetMarks();
  Sink(bits);
  AMemFile out;
  out.SetLimit(64 << 20);
  StoreMultibandSettings(out, got.selections, got.params);
  return 0;
}

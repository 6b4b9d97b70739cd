// CLEAN area files (".cma") from memory: the range, the boxes and their vertices.
#include <foundation/AMemFile.h>
#include <interaction/dialogs/ACleanAreaWnd.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemFile<AFile> f(data, size);
  ACleanAreaFile area;
  if (!area.Load(f)) return 0;
  double sum = area.xmin + area.xmax + area.ymin + area.ymax;
  for (const ACleanAreaFile::Box& b : area.boxes)
    for (size_t i = 0; i < b.x.size(); ++i) sum += b.x[i] - b.y[i];
  Sink(sum);
  return 0;
}

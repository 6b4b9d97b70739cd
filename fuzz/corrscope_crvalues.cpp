// corrscope's correlation-values file from memory: the head checked against the file, then every block it
// lists, each item's value and position looked at.
#include <cmath>
#include <complex>

#include <foundation/AMemFile.h>
#include <results/Corrscope_CRValPosItem.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile f(data, size);
  Corrscope_CRHead head;
  if (!corrscope::ReadCRHead(f, head)) return 0;
  Sink(head.zid[0]);
  for (int b = 0; b < head.IFs; ++b) {
    Corrscope_CRValPosItemArray items;
    if (!corrscope::ReadCRBlock(f, head, b, items)) continue;
    double s = 0;
    for (int k = 0; k < items.count(); ++k) s += std::abs(items(k).value) + items(k).pos + items(k).time;
    Sink(s);
  }
  return 0;
}

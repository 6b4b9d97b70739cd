// ratehunt's result tables read back for its graphs: the points of a table and the ranges of a panel, with and
// without the SNR rule.
#include <foundation/AMemFile.h>

#include "RatehuntTable.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile mem(data, size);
  std::vector<double> x, y;
  if (!ReadRatehuntTable(mem, x, y)) return 0;
  for (bool snr : {false, true}) {
    TMinMax r;
    r.init();
    RatehuntGraphRange(x, y, snr, r);
    Sink(r);
  }
  return 0;
}

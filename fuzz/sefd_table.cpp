// The imager's SEFD text table from memory: read, then both SEFDs of a record looked up.
#include <sstream>
#include <string>

#include <analysis/AMMEngine.h>
#include <zid/AUVXGroup.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string((const char*)data, size));
  ASEFDTable t;
  const int n = t.Load(in);
  for (int k = 0; k < n; ++k) t.items(k).number = k;
  AUVXGroup g;
  g.ant1 = 0;
  g.ant2 = (int8_t)(n > 1 ? 1 : 0);
  double s1 = 0, s2 = 0;
  Sink(t.GetPair(g, s1, s2) + s1 + s2 + t.dt + t.bw);
  return 0;
}

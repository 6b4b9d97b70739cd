// ratehunt's reading from memory: a ZID file as the main dialog reads it (header, sources, baselines of the first
// source, frequency setups, the record time step from the header or the records, the time range), then the search
// over every baseline it lists with two steps and oversamplings; no table is written.
#include <algorithm>

#include <foundation/AMemFile.h>

#include "RatehuntSearch.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile mem(data, size);
  RatehuntSearch s;
  if (!s.file.Attach(&mem, 0, 0) || !s.ReadOpened()) return 0;
  Sink(s.dt);
  const struct {
    double steps;  // in record steps
    int V;
  } runs[] = {{4, 1}, {2.5, 2}};
  for (int b = 0; b < s.baselines.count() && b < 4; ++b)
    for (const auto& r : runs) {
      s.baseline = s.baselines(b);
      s.step = r.steps * s.dt;
      s.V = r.V;
      s.IF = std::max(0, s.file.IFs() - 1);
      // Matrices of the products kept within the target's memory limit.
      const double cells = std::trunc(r.steps) * r.V * (double)s.file.channels() * r.V;
      if (!(cells * 12 * std::max(1, (int)s.header.stokes.count()) < 64e6)) continue;
      Sink(s.Search());
      for (const RatehuntColumns& c : s.columns) Sink(c.count());
    }
  return 0;
}

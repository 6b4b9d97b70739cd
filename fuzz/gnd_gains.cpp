// GND gain files from memory: header and solutions, sorted, averaged and applied to a record;
// the same bytes also as a solver's work-file solution.
#include <memory>

#include <foundation/AMemFile.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <gains/AGainItem.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "fuzz_util.h"

namespace {

// Loads a gain header and its solutions from one stream, sorts and averages them, applies them to
// a made-up record and stores both again; then reads the same bytes afresh as a single solution.
// The header comes before the solutions in loading and storing alike.
void apply(AGainArray& gains, AGainFileHdr& hdr) {
  if (gains.count() < 1) return;
  const AGainArrayItem& first = gains(0);
  for (int p = 0; p < first.pars.count() && p < 8; ++p) Sink(first.Gain(p, first.time, 1.4e9));
  AUVXGroup g;
  g.source = first.source;
  g.fqSel = 1;
  g.ant1 = (int8_t)first.antenna;
  g.ant2 = (int8_t)gains(gains.count() - 1).antenna;
  // The middle of the first solution's interval, so the record falls inside it: time 600 and
  // length 600 give 900.
  g.time = first.time + first.length / 2;
  // Sizes from the file shape the record only within 1 to 16 IFs and 1 to 8 products; otherwise 1
  // is used.
  int ifs = gains.GetIFs() > 0 && gains.GetIFs() <= 16 ? gains.GetIFs() : 1;
  int stokes = hdr.stokes.count() > 0 && hdr.stokes.count() <= 8 ? hdr.stokes.count() : 1;
  AUVXVisibility vis(ifs, 2, stokes);
  AUVXFqTbl fq;
  gains.Linear(g, vis, fq, -1, 1, 1);
  gains.Linear(g, vis, fq, -1, 1, 1, hdr.stokes, hdr.stokes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    AMemFile f(data, size);
    AGainFileHdr hdr;
    AGainArray gains;
    if (hdr.Load(f) && gains.Load(f)) {
      AArray<int> map;
      hdr.GetSrcs(map);
      gains.GetTelescopeMap(map);
      gains.GetSourceMap(map);
      gains.SortByTlsc();
      gains.SortByTime();
      apply(gains, hdr);
      std::unique_ptr<AArray<AGainMeanInfo>> plan(GetGainMeanInfo(gains));
      if (plan) std::unique_ptr<AGainArray>(GainAverrage(*plan, gains, nullptr));
      AMemFile out;
      // Limits the output to 16 MiB.
      out.SetLimit(16 << 20);
      hdr.Store(out);
      gains.Store(out);
    }
  }
  {
    AMemFile f(data, size);
    AGainItem item;
    if (item.Load(f)) {
      AGainArray gains(4, 2);
      gains.Add(item);
    }
  }
  return 0;
}

// delayfit's readers from memory: a ZID file as the main dialog reads it (sources, setups, intervals and
// cross hands), its time stamps as the fringe search reads them with the closure combination and both
// reference rules, and the same bytes as a temporary visibility file.
#include <memory>

#include <foundation/AMemFile.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

#include "DelayfitClosedSearch.h"
#include "DelayfitSrcParArray.h"
#include "DelayfitTIRead.h"
#include "DelayfitTlscMapArray.h"
#include "DelayfitVisFile.h"
#include "fuzz_util.h"

namespace {

// Runs input bytes through the delay-fit readers twice: as a temporary file of fixed-length
// visibility records, then as a ZID file. The ZID pass builds the Stokes mixes and source list,
// and stamps() uses them to read up to 64 time stamps per source and setup. Both reference rules
// see the whole list before any stamp is searched, since the reference antenna found decides which
// baselines are combined. Counts are capped at each level to bound the work of one input.
void stamps(AUVXFile& f, const AArray<AStokesMix>& mixes, const AArray<AStokesMix>& hands,
            const DelayfitSrcParArray& sources) {
  AUVXAntenns an;
  if (std::unique_ptr<AUVXTable> t(f.GetTable("AN")); t) an.Init(*t);
  const int excluded = DelayfitExcludedAntenna(an);
  for (int s = 0; s < sources.count() && s < 4; ++s) {
    const DelayfitSrcParItem& src = sources(s);
    for (int k = 0; k < src.fq.GetFreqSels() && k < 4; ++k) {
      AUVXRead_FqS reader(&f, src.sourceId, src.fq.GetFreqSelID(k), nullptr);
      DelayfitTIRead ti(&reader, mixes, &hands);
      DelayfitStamps list;
      for (int n = 0; n < 64 && ti.GetTimeInterval(); ++n) list.Add(ti.TakeArray());
      Sink(DelayfitReferenceWhileReading(list, excluded, 1, an.count()));
      const int ref = DelayfitReferenceLast(list, excluded, 1, an.count());
      for (int st = 0; st < list.count() && st < 8; ++st) {
        DelayfitBLVisArray& items = *list(st);
        DelayfitClosedSearch search(items, 3);
        // The indexes must be built before SearchBL is asked; a stamp that yields none is skipped.
        if (!search.CaculateIndexes()) continue;
        for (int i = 0; i < items.count() && i < 16; ++i) {
          ABL bl(items(i).tlsc1(), items(i).tlsc2());
          if (bl.tlsc1() != ref && bl.tlsc2() != ref) continue;
          if (!search.SearchBL(bl)) continue;
          // Combined into a copy, so the stamp's own item stays unchanged for the baselines still
          // to come.
          DelayfitBLVisItem out = items(i);
          bool found = false;
          CombineBaseline(search, list, st, out, found);
          Sink(found);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    AMemFile mem(data, size);
    const int L = DelayfitReadVisLength(mem);
    if (L > 0 && L < (1 << 20)) {
      // A record is an 8-byte time and 12 bytes per value: L = 104 gives (104 - 8) / 12 = 8
      // values. An L below 20 gives 0.
      const int values = (L - 8) / 12;
      AUVXVisibility v(1, values, 1);
      double t = 0;
      for (int n = 0; n < 8; ++n) Sink(DelayfitReadVisRecord(mem, L, n, t, v));
    }
  }
  // A fresh memory file, so the ZID reading starts at the first byte again.
  AMemFile mem(data, size);
  AUVXFile f;
  if (!f.Attach(&mem, 0, 0)) return 0;
  AUVXStokes st(f);
  AArray<AStokesMix> mixes(0, 0, 8), hands(0, 0, 8);
  toListMixRL_LR(st, mixes);
  toListMixRL(st, hands);
  DelayfitSrcParArray sources;
  if (!sources.Init(f, mixes) || mixes.count() < 1) return 0;
  DelayfitTlscMapArray stats;
  stats.CountRecord(1, 1, 1, 2);
  Sink(stats.BestAntenna(1, 1));
  stamps(f, mixes, hands, sources);
  return 0;
}

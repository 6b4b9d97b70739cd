/*
 * Fills the source list from the "SU" table, giving each source its frequency setups, one interval
 * record per setup and one model item per mix and setup.
 */
#include "DelayfitSrcParArray.h"

#include <memory>

#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

int DelayfitSrcParArray::Init(AUVXFile& file, const AArray<AStokesMix>& mixes) {
  Free();
  std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
  if (!su) return 0;
  AUVXSources sources(*su);
  for (int s = 0; s < sources.count(); ++s) {
    DelayfitSrcParItem item;
    item.sourceId = sources(s).ID;
    item.name = CString(sources(s).name);
    item.name.TrimRight();
    item.fq.Init(file, item.sourceId);
    const int setups = item.fq.GetFreqSels();
    for (int k = 0; k < setups; ++k) {
      AUVXTIntervalPM pm;
      pm.Load(file, item.sourceId, item.fq.GetFreqSelID(k));
      // The whole span starts as one solution interval.
      pm.TD = pm.TE - pm.TS;
      pm.AT = 0;
      item.intervals.Add(pm);
    }
    // The mix varies slowest: with 2 setups, k = 3 gives mix 1, setup 1.
    for (int k = 0; k < mixes.count() * setups; ++k) {
      DelayfitMdlItem m;
      m.mix = mixes(k / setups);
      m.setup = k % setups;
      item.models.Add(m);
    }
    Add(item);
  }
  return count() > 0;
}

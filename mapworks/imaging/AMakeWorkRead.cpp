// Interim pass over the records through the "NX" index, until the source readers are in.
#include <memory>

#include <platcore/CProgressCtrl.h>

#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"

int AMakeWork::ForEachRecord(const RecordVisit& visit) {
  AUVXFile& file = *params->zidFile;
  std::unique_ptr<AUVXTable> nx(file.GetTable("NX"));
  if (!nx) return 0;
  AUVXPosition index(*nx);
  AUVXVisibility vis(file);
  AUVXGroup group;
  int total = index.CountForSrc(params->srcID), done = 0, last = -1;
  for (int e = 0; e < index.count(); ++e) {
    const AUVXPositionItem& it = index(e);
    if (it.source != params->srcID) continue;
    if (!freqSelMask && it.freqSel != freqSelID) continue;
    for (int n = it.first - 1; n < it.last; ++n) {
      if (Stopped()) return 0;
      if (!file.SeekUVGroup(n) || !group.load(file) || !vis.load(file)) return 0;
      ++done;
      int percent = total > 0 ? (int)(done * 100.0 / total + 0.5) : 0;
      if (progress && percent != last) progress->SetPos(last = percent);
      if (IsDropUVG(group)) continue;
      if (!visit(group, vis, n)) return 0;
    }
  }
  return 1;
}

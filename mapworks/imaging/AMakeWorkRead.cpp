// The pipeline's pass over the records of its source through the source readers.
#include <memory>

#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"

int AMakeWork::ForEachRecord(const RecordVisit& visit) {
  AUVXFile* file = params->zidFile;
  // With a setup mask every setup of the source is read and the mask selects; without one
  // the reader keeps only the setup freqSelID.
  std::unique_ptr<AUVXRead> reader(freqSelMask ? new AUVXRead(file, params->srcID, progress)
                                               : new AUVXRead_FqS(file, params->srcID, freqSelID, progress));
  AUVXVisibility vis(*file);
  AUVXGroup group;
  int record = 0;
  for (;;) {
    if (Stopped()) return 0;
    if (!reader->GetUVGVis(group, vis, record)) break;
    if (IsDropUVG(group)) continue;
    if (!visit(group, vis, record)) return 0;
  }
  return reader->Failed() ? 0 : 1;
}

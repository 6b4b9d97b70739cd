/*
 * Turns the source table and the optional index into the viewer's list of sources, freeing the old
 * items first.
 */
#include "viewer/AUSrcSelect.h"

#include <cstring>

#include "zid/AUVXPosition.h"
#include "zid/AUVXSources.h"

void AUSrcSelect::Build(const AUVXSources& sources, const AUVXPosition* index) {
  Free();
  for (int k = 0; k < sources.count(); ++k) {
    const AUVXSourceItem& s = sources(k);
    AUSourceItem it;
    std::memset((void*)&it, 0, sizeof it);
    it.number = s.ID;
    CString name = s.Name();
    name.TrimRight();
    // Copies at most 19 characters; the cleared item supplies the terminating zero.
    std::strncpy(it.name, name.GetString(), sizeof it.name - 1);
    it.records = index ? index->CountForSrc(s.ID) : 0;
    it.first = 1;
    it.last = it.records;
    it.step = 1;
    // Degrees to seconds of time: 180 gives 43200, that is 12 hours.
    it.RA = s.RAApp / 15.0 * 3600.0;
    it.DEC = s.DECApp * 3600.0;
    it.freqSel = index ? index->FreqSelForSrc(s.ID) : 1;
    Add(it);
  }
}

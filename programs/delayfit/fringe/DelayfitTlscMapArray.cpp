/*
 * Tallies how often each antenna occurs per source and setup, so that BestAntenna can name the
 * busiest one. CountRecord finds or creates the item and counts both antennas in it; it does not
 * look at flags, which is left to the caller.
 */
#include "DelayfitTlscMapArray.h"

#include <zid/AUVXGroup.h>

void DelayfitTlscMapItem::Count(int antenna) {
  if (antenna < 0 || antenna > 255) return;
  // Zeros are appended until the index exists: antenna 5 on an empty list adds six counters.
  while (counters.count() <= antenna)
    if (counters.Add(0) < 0) return;
  counters(antenna) += 1;
}

DelayfitTlscMapItem* DelayfitTlscMapArray::Find(int source, int setup) const {
  for (int i = 0; i < count(); ++i)
    if ((*this)(i)->source == source && (*this)(i)->setup == setup) return (*this)(i);
  return nullptr;
}

void DelayfitTlscMapArray::CountRecord(const AUVXGroup& g) {
  CountRecord(g.source, g.fqSel, (uint8_t)g.ant1, (uint8_t)g.ant2);
}

void DelayfitTlscMapArray::CountRecord(int source, int setup, int antenna1, int antenna2) {
  DelayfitTlscMapItem* it = Find(source, setup);
  if (!it) {
    it = new DelayfitTlscMapItem;
    it->source = (int16_t)source;
    it->setup = (int16_t)setup;
    if (Add(it) < 0) {
      // An item that was not added has no owner, so it is deleted here.
      delete it;
      return;
    }
  }
  it->Count(antenna1);
  it->Count(antenna2);
}

int DelayfitTlscMapArray::BestAntenna(int source, int setup) const {
  const DelayfitTlscMapItem* it = Find(source, setup);
  if (!it) return -1;
  int best = -1, most = 0;
  for (int a = 0; a < it->counters.count(); ++a)
    if (it->counters(a) > most) {
      most = it->counters(a);
      best = a;
    }
  return best;
}

// The invert parameters of one selected source: the make-map record, the source's name and the baselines the
// map is made from.
#pragma once
#include <imaging/ABMakeParameters.h>
#include <zid/ABaseLine.h>

#include "project/ZorFFParLayout.h"

class ZorFFMakeParameters : public ABMakeParameters {
public:
  ZorFFMakeParameters();
  ZorFFMakeParameters(const ZorFFMakeParameters&) = default;
  ZorFFMakeParameters& operator=(const ZorFFMakeParameters&) = default;

  // The name cut to 31 bytes, the rest of the field zeroed.
  void SetSourceName(const char* name);
  // The record followed by zeros to the end of its 2480-byte slot. 0 and nothing written when the record would
  // not fit its slot (more than 698 baselines) or a write fails.
  int Store(ABFile& file) const;
  // 0 at the first failed part; the name is terminated whatever the file holds.
  int Load(ABFile& file);
  // Bytes of the record before the slot's tail.
  int StoredSize() const { return sfp::kMakeFixed + 3 * baselines.count(); }

  char sourceName[32];
  ABaseLine baselines;
};

// The sources of a ZID file as the viewer lists them: one item per row of the "SU" table, with the records the
// "NX" index gives each.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"

class AUVXPosition;
class AUVXSources;

struct AUSourceItem {
  int32_t number;   // source number
  char name[20];    // trailing blanks removed, NUL-terminated
  int32_t records;  // records of the source by the index
  int32_t first;    // 1
  int32_t last;     // = records
  int32_t step;     // 1
  double RA;        // apparent right ascension, seconds of time
  double DEC;       // apparent declination, seconds of arc
  int32_t freqSel;  // setup of the source's first index entry
};

static_assert(sizeof(AUSourceItem) == 64, "viewer source item size");

class AUSrcSelect : public AArray<AUSourceItem> {
public:
  // Replaces the items by the sources in table order; without an index every count is 0 and every setup 1.
  void Build(const AUVXSources& sources, const AUVXPosition* index);
};

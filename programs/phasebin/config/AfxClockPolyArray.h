// The clock polynomials of all stations.
#pragma once
#include <foundation/AArray.h>

#include "config/AfxClockPolyItem.h"

class AfxConfig;

class AfxClockPolyArray : public AArray<AfxClockPolyItem> {
public:
  // Puts each record's start on seconds from the first scan's day and gives it the end of its
  // validity: the start of the station's next record, or 1e38 for its last.
  void SetTimes(AfxConfig& cfg);
};

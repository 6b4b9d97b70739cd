// The mean record of each baseline over one time interval, as the bandpass solution works on it.
#pragma once
#include <foundation/AArray.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

class AMeanCalc {
public:
  virtual ~AMeanCalc() = default;

  // tStart = tEnd: the records that pass Filter, as they are (outVis does not own them). Otherwise one record
  // per baseline (antenna pair, in sorted order; outVis owns them): the mean of every value (real, imaginary,
  // weight) over the baseline's records that pass Filter and whose first value has a weight of at least 0.25,
  // with their mean u, v, w and source, at the interval's middle; all zero when no record counts. True.
  bool Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd,
                 APtrArray<AUVXVisibility*>& outVis, AArray<AUVXGroup>& outGroups, int flags);
  // Flags bit 0 leaves out autocorrelations, bit 1 cross-correlations.
  virtual bool Filter(AUVXVisibility& vis, AUVXGroup& group, int recNo, int flags);
};

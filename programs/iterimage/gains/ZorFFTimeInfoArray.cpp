/*
 * Runs the interval iterator over a times list and stores each interval's bounds, item count and
 * combined antenna mask; without a list or parameters the array stays empty.
 */
#include "gains/ZorFFTimeInfoArray.h"

#include <interaction/dialogs/AUVXTIntervalPM.h>

#include "gains/ZorFFIntervalIter.h"
#include "project/ZorFFUVXTimes.h"

ZorFFTimeInfoArray::ZorFFTimeInfoArray(ZorFFUVXTimes* times, const AUVXTIntervalPM* pm)
    : AArray<ZorFFTimeInfoItem>(0, 0, 256) {
  if (!times || !pm) return;
  ZorFFIntervalIter it(times, pm->TS, pm->TE, pm->AT ? -1.0 : pm->TD);
  AArray<int> items;
  double s = 0, e = 0;
  while (it.Next(items, &s, &e)) {
    ZorFFTimeInfoItem info{s, e, items.count(), 0, 0};
    for (int k = 0; k < items.count(); ++k) info.mask |= (*times)(items(k)).mask;
    Add(info);
  }
}

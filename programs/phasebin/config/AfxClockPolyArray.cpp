/*
 * Converts clock epochs to seconds and chains each station's records in array order, each ending
 * where the next begins.
 */
#include "config/AfxClockPolyArray.h"

#include <foundation/TimeFunc.h>

#include "config/AfxConfig.h"

void AfxClockPolyArray::SetTimes(AfxConfig& cfg) {
  double refDay = -1;
  if (cfg.skans.count() > 0) {
    const AfxSkanItem& s = *cfg.skans(0);
    refDay = (double)(int64_t)(dateToJD(s.day, s.month, s.year) - 2400000.4999);
  }
  const int stations = cfg.tlscs.count();
  if (stations < 1) return;
  // The station's previous record, whose end is the next one's start.
  AArray<int> last(stations);
  if (last.count() != stations) return;
  for (int s = 0; s < stations; ++s) last(s) = -1;
  for (int i = 0; i < count(); ++i) {
    AfxClockPolyItem& c = (*this)(i);
    if (c.station < 0 || c.station >= stations) continue;
    // Read before any end is stored, because tEnd shares its memory with mjd.
    const int32_t mjd = c.mjd;
    // With reference day 60000, a record of day 60001 at 3600 s starts at 90000 s.
    c.tStart = ((double)mjd - refDay) * 86400.0 + c.tStart;
    if (last(c.station) >= 0) (*this)(last(c.station)).tEnd = c.tStart;
    last(c.station) = i;
  }
  for (int s = 0; s < stations; ++s)
    if (last(s) >= 0) (*this)(last(s)).tEnd = 1e38;
}

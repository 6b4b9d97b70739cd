/*
 * Builds interval lists in seconds from an observation date, out of record times, scan tables,
 * configurations or a fixed step. Times that are not finite are dropped or refused, and the list
 * builders stop at kMaxIntervals.
 */
#include "table/PhasebinIntervals.h"

#include <cmath>

#include <foundation/TimeFunc.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>

#include "config/AfxConfig.h"

namespace phasebin {

bool ReadTimeRange(AUVXFile& file, AUVXHeader& header, double& tStart, double& tEnd) {
  if (!header.load(file)) return false;
  tStart = tEnd = 0;
  // An input without records is valid and keeps the range 0 to 0.
  if (file.count() < 1) return true;
  AUVXGroup first, last;
  if (!file.SeekUVGroup(0) || !first.load(file) || !file.SeekUVGroup(file.count() - 1) || !last.load(file))
    return false;
  if (!std::isfinite(first.time) || !std::isfinite(last.time)) return false;
  // Floor and ceiling, so that negative times are covered too.
  tStart = std::floor(first.time / 10.0) * 10.0;
  tEnd = std::ceil(last.time / 10.0) * 10.0;
  return true;
}

bool SLIntervals(const AUVXTable& table, double obsDate, AArray<PhasebinTimeItem>& list) {
  AUVXSkanList scans;
  if (!scans.Create(table)) return false;
  // Days from MJD0 to days from the observation date, then seconds.
  const double offset = (double)scans.GetStartMJD() + 2400000.5 - obsDate;
  AArray<PhasebinTimeItem> made(0, scans.count() < kMaxIntervals ? scans.count() : kMaxIntervals, list.growStep());
  for (int k = 0; k < scans.count() && made.count() < kMaxIntervals; ++k) {
    const double start = (offset + scans(k).tStart) * 86400.0;
    const double length = (scans(k).tStop - scans(k).tStart) * 86400.0;
    if (std::isfinite(start) && std::isfinite(length)) made.Add(PhasebinTimeItem{start, length});
  }
  // Assigned only at the end, so a table that cannot be read leaves the caller's list untouched.
  list = made;
  return true;
}

void ZfxIntervals(const AfxConfig& config, double obsDate, AArray<PhasebinTimeItem>& list) {
  list.Free();
  for (int k = 0; k < config.skans.count() && list.count() < kMaxIntervals; ++k) {
    const AfxSkanItem& s = *config.skans(k);
    double start = s.hour * 3600.0 + s.minute * 60.0 + s.second;
    if (obsDate != 0) start += (dateToJD(s.day, s.month, s.year) - obsDate) * 86400.0;
    if (std::isfinite(start) && std::isfinite(s.duration)) list.Add(PhasebinTimeItem{start, s.duration});
  }
}

PhasebinTimeItem DefaultInterval(double tStart, double tEnd, const AArray<PhasebinTimeItem>& scans) {
  if (scans.count() > 0) {
    const double first = scans(0).start;
    // Takes the first and last entries as they stand, so the scans have to be in time order.
    return PhasebinTimeItem{first, scans(scans.count() - 1).end() - first};
  }
  // A range of 1500 s gives ceil(2.5) = 3 steps, or 1800 s. An unset range, with tEnd below
  // tStart, gives one step.
  const double steps = tEnd > tStart ? std::ceil((tEnd - tStart) / 600.0) : 1.0;
  return PhasebinTimeItem{tStart, 600.0 * (steps < 1 ? 1 : steps)};
}

int FillFixedStep(AArray<PhasebinTimeItem>& list, double tStart, double tEnd, double step) {
  // Room for every interval at once: growing by the list's step would copy it over and over.
  const double n = step > 0 && tEnd > tStart ? std::ceil((tEnd - tStart) / step) : 1.0;
  // n is compared as a double before the cast, so a huge count cannot overflow int. The spare
  // entry allows for rounding in the repeated sum.
  AArray<PhasebinTimeItem> made(0, n < kMaxIntervals ? (int)n + 1 : kMaxIntervals, list.growStep());
  double a = tStart;
  do {
    made.Add(PhasebinTimeItem{a, step});
    a += step;
  } while (a < tEnd && made.count() < kMaxIntervals);
  list = made;
  return list.count();
}

}  // namespace phasebin

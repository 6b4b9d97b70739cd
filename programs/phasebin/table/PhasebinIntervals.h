// The time intervals of phasebin from outside files, on the time scale of the input's records (seconds from its
// observation date): the input's own time range, its "SL" scans, the scans of a ".zfx" file, and the default
// interval of a new input. Nothing here draws: the fuzz target runs it alone.
#pragma once
#include <foundation/AArray.h>

#include "engine/PhasebinTimeItem.h"

class AfxConfig;
class AUVXFile;
class AUVXHeader;
class AUVXTable;

namespace phasebin {

// At most this many intervals are made from one file or step.
constexpr int kMaxIntervals = 100000;

// The header and the whole tens of seconds around the first and the last record (0 and 0 without records);
// false when the header or one of them cannot be read or a time is not finite.
bool ReadTimeRange(AUVXFile& file, AUVXHeader& header, double& tStart, double& tEnd);
// The rows of an "SL" table (days from its MJD0) in seconds from obsDate (a Julian date); false when the rows
// are no 24-byte scans. Rows with times that are not finite are left out.
bool SLIntervals(const AUVXTable& table, double obsDate, AArray<PhasebinTimeItem>& list);
// The scans of a configuration in seconds from obsDate, their dates kept; without a date (0) seconds of the day.
void ZfxIntervals(const AfxConfig& config, double obsDate, AArray<PhasebinTimeItem>& list);
// The span of the scans when there are any, else [tStart, tStart + n x 600) with the least n >= 1 reaching tEnd.
PhasebinTimeItem DefaultInterval(double tStart, double tEnd, const AArray<PhasebinTimeItem>& scans);
// Intervals of one length from tStart until tEnd is reached (at least one, at most kMaxIntervals).
int FillFixedStep(AArray<PhasebinTimeItem>& list, double tStart, double tEnd, double step);

}  // namespace phasebin

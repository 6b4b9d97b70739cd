// The automatic sizes of the delay and fringe-rate dialog: the map width over the marked channels and the
// time span and step found from the record times of one baseline.
#pragma once
#include <vector>

#include <foundation/ABitArray.h>
#include <platcore/CString.h>

class AUVXFile;
class AUVXFqTbl;

namespace corrscope {

// int((f max - f min) / smallest channel width + 1.5) over every channel of the marked IFs; 0 without any.
int AutoMapWidth(const AUVXFqTbl& fq, const ABitArray* IFs, int fqId);

struct RecordScan {
  std::vector<double> times;
  CString message;  // the time-order message when the scan stopped at a record out of order
};

// The times of the unflagged records of the source, setup and baseline. A time before the one before stops
// the scan with its message; the times found before it are kept. Equal times are kept (a step of 0).
void ScanRecordTimes(AUVXFile& file, int source, int fqId, int ant1, int ant2, RecordScan& scan);

struct TimeSpan {
  double start = 0, stop = 0, step = 0;
};

// Start truncated and stop rounded up to 0.1 ms, step the smallest difference of consecutive times (1e38 for
// one time). 0 with "Not find data for this baseline" for no times or a step that is not positive.
int AutoTimeSpan(const std::vector<double>& times, TimeSpan& span, CString& error);

}  // namespace corrscope

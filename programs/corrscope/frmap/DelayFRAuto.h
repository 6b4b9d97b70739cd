// The automatic sizes of the delay and fringe-rate dialog: the map width over the marked channels and the
// time span and step found from the record times of one baseline.
#pragma once
#include <vector>

#include <foundation/ABitArray.h>
#include <platcore/CString.h>

class AUVXFile;
class CProgressCtrl;
class AUVXFqTbl;

namespace corrscope {

// int((f max - f min) / smallest channel width + 1.5) over every channel of the marked IFs; 0 without any.
int AutoMapWidth(const AUVXFqTbl& fq, const ABitArray* IFs, int fqId);

struct RecordScan {
  std::vector<double> times;
  CString message;    // the time-order message when the scan stopped at a record out of order
  int failedReads = 0;
  CString readError;  // the message of the first record that could not be read
  // The read failures told once: the first one's message and their count; empty when there were none.
  CString ReadErrors() const;
};

// The times of the unflagged records of the source, setup and baseline, through the file's index (every record when
// it has no run of them), moving the progress bar when there is one. A time not greater than the one before stops the scan with its message; the
// times found before it are kept. Records that cannot be read are skipped and counted.
void ScanRecordTimes(AUVXFile& file, int source, int fqId, int ant1, int ant2, RecordScan& scan,
                     CProgressCtrl* progress = nullptr);

struct TimeSpan {
  double start = 0, stop = 0, step = 0;
};

// Start truncated and stop rounded up to 0.1 ms, step the smallest difference of consecutive times (1e38 for
// one time). 0 with "Not find data for this baseline" for no times or a step that is not positive.
int AutoTimeSpan(const std::vector<double>& times, TimeSpan& span, CString& error);

}  // namespace corrscope

// Task 8's reader of the calibrator: its records in intervals on a fixed grid, one per time stamp, or one per scan
// of the file's scan list, each interval's values turned into the polarisation combinations of the solution; and
// the mean time of the records that made an interval.
#pragma once
#include <vector>

#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXTIRead.h>

class AUVXFile;

// A scan in seconds of the records' time axis.
struct AmpfixScan {
  double start, stop;
};

// The scans of source (any setup) in the file's "SL" table, in time order; empty without the table.
std::vector<AmpfixScan> SourceScans(AUVXFile& file, int source);

class AmpfixTask8TIRead : public AUVXTIRead_RL {
public:
  // length as AUVXTIRead; scans, when not empty, give the intervals instead: a record in a scan opens that scan's
  // interval, one between scans an interval up to the next scan.
  AmpfixTask8TIRead(AUVXRead* reader, double start, double end, double length, std::vector<AmpfixScan> scans,
                    AArray<AStokesMix>* mixes, int mode);

  // The next interval, null at the end; as GetTimeInterval.
  AUVXTimeMeanArray* NextInterval();
  // The mean time of the records added to the last interval.
  double MeanTime() const { return m_count > 0 ? m_sum / m_count : 0.0; }

  void AllocateArray() override;
  void AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) override;

private:
  AUVXTimeMeanArray* ScanInterval();

  std::vector<AmpfixScan> m_scans;
  size_t m_scan = 0;  // the first scan that does not end before the current record
  double m_sum = 0;
  int m_count = 0;
};

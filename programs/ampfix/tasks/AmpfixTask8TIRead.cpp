/*
 * Groups the calibrator's records into averaging intervals, by the base reader's time grid or by
 * the source's scans, and sums their times for the mean. NextInterval picks the scan path when
 * scans were given. ScanInterval works one record ahead: the record that ends an interval stays in
 * m_Group and opens the next one. MeanTime must be asked for before the next interval starts,
 * since AllocateArray clears the sums.
 */
#include "tasks/AmpfixTask8TIRead.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <intervals/AUVXTimeWorks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>

std::vector<AmpfixScan> SourceScans(AUVXFile& file, int source) {
  std::vector<AmpfixScan> scans;
  std::unique_ptr<AUVXTable> table(file.GetTable("SL"));
  AUVXSkanList list;
  if (!table || !list.Create(*table)) return scans;
  // Julian date to Modified Julian Date: 2451545.0 becomes 51544.5.
  const double mjd = AUVXHeader(file).info.obsDate - 2400000.5;
  for (int k = 0; k < list.count(); ++k) {
    if (list(k).source != source) continue;
    const double a = AUVXTimeWorks::ScanSeconds(list, mjd, list(k).tStart);
    const double b = AUVXTimeWorks::ScanSeconds(list, mjd, list(k).tStop);
    // Dropping non-finite times here also keeps NaN out of the sort, whose comparison needs a
    // strict order.
    if (std::isfinite(a) && std::isfinite(b) && b >= a) scans.push_back({a, b});
  }
  // ScanInterval moves m_scan only forwards, so the scans must come in time order.
  std::sort(scans.begin(), scans.end(), [](const AmpfixScan& x, const AmpfixScan& y) { return x.start < y.start; });
  return scans;
}

AmpfixTask8TIRead::AmpfixTask8TIRead(AUVXRead* reader, double start, double end, double length,
                                     std::vector<AmpfixScan> scans, AArray<AStokesMix>* mixes, int mode)
    : AUVXTIRead_RL(reader, start, end, length, mixes, mode), m_scans(std::move(scans)) {}

void AmpfixTask8TIRead::AllocateArray() {
  AUVXTIRead_RL::AllocateArray();
  m_sum = 0, m_count = 0;
}

void AmpfixTask8TIRead::AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) {
  AUVXTIRead_RL::AddToArray(group, vis, record, start, end);
  m_sum += group.time, ++m_count;
}

AUVXTimeMeanArray* AmpfixTask8TIRead::NextInterval() {
  return m_scans.empty() ? GetTimeInterval() : ScanInterval();
}

AUVXTimeMeanArray* AmpfixTask8TIRead::ScanInterval() {
  if (m_bFirst && !m_bEnd) {
    m_bFirst = 0;
    if (!ReadNext(true)) m_bEnd = 1;
  }
  if (m_bEnd) return nullptr;
  const double t = m_Group.time;
  if (!(t <= m_End + m_Tolerance)) {
    m_bEnd = 1;
    return nullptr;
  }
  while (m_scan < m_scans.size() && m_scans[m_scan].stop + m_Tolerance < t) ++m_scan;
  double from = t, to = m_End;
  bool inScan = false;
  if (m_scan < m_scans.size()) {
    const AmpfixScan& s = m_scans[m_scan];
    // With scans 100 to 200 and 300 to 400, a record at 150 opens 100 to 200, one at 250 opens 250
    // to 300.
    if (s.start - m_Tolerance <= t) from = s.start, to = s.stop, inScan = true;
    else to = s.start;
  }
  // A scan keeps its last record; a gap ends before the next scan.
  const double limit = std::min(inScan ? to + m_Tolerance : to, m_End + m_Tolerance);
  AllocateArray();
  do {
    AddToArray(m_Group, *m_pVis, m_Record, from, to);
    if (!ReadNext(false)) {
      m_bEnd = 1;
      break;
    }
  } while (m_Group.time < limit);
  // A record exactly at stop plus tolerance ends the loop but passes the skip test; stepping on
  // keeps it from reopening this scan.
  if (inScan) ++m_scan;
  return static_cast<AUVXTimeMeanArray*>(GetArray());
}

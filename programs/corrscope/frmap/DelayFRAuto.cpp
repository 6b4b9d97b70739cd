/*
 * Derives default map sizes from the data: a width from the channel frequencies, and a time span
 * from record times. ScanRecordTimes collects the times of one baseline in rising order, and
 * AutoTimeSpan turns such a list into start, stop and step. The scan reports trouble through the
 * RecordScan it fills, not through a return value.
 */
#include "frmap/DelayFRAuto.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXPosIndex.h>
#include <zid/ZIDProgress.h>

namespace corrscope {

int AutoMapWidth(const AUVXFqTbl& fq, const ABitArray* IFs, int fqId) {
  // A negative selection number falls back to row 0.
  const int row = std::max(0, fq.GetFreqSelNum(fqId));
  double lo = 1e300, hi = -1e300, width = 1e300;
  int channels = 0;
  for (int i = 0; i < fq.GetIFs(); ++i) {
    if (!IFs || i >= IFs->count() || !(*IFs)(i)) continue;
    const double w = std::fabs(fq.GetDeltaIFFq(i, row));
    if (w > 0) width = std::min(width, w);
    for (int c = 0; c < fq.GetChannels(); ++c) {
      const double f = fq.GetFreq(c, i, row);
      lo = std::min(lo, f);
      hi = std::max(hi, f);
      ++channels;
    }
  }
  if (channels == 0) return 0;
  if (width >= 1e300) return 1;
  // The 1 counts both end channels and the 0.5 rounds. Channels from 10 to 11.5 with width 0.5
  // give 3 + 1.5 = 4.5, so 4. Gaps between marked IFs count as width too.
  return (int)((hi - lo) / width + 1.5);
}

void ScanRecordTimes(AUVXFile& file, int source, int fqId, int ant1, int ant2, RecordScan& scan,
                     CProgressCtrl* progress) {
  scan.times.clear();
  scan.message.Empty();
  // readError may keep older text; ReadErrors looks at failedReads first, and the first new
  // failure overwrites it.
  scan.failedReads = 0;
  AUVXPosIndex_FqS index(&file, source, fqId, progress);
  // Without runs of the source in the index every record is looked at, the bar moved here.
  const bool indexed = index.count() > 0;
  int prevRecord = -1, record = 0, next = 0, shown = -1;
  auto nextRecord = [&] {
    if (indexed) return index.GetIndex(record);
    if (next >= file.count()) return 0;
    record = next++;
    if (progress) zid::SendPercent(progress, zid::Percent(next, file.count()), shown);
    return 1;
  };
  while (nextRecord()) {
    AUVXGroup g;
    if (!file.SeekUVGroup(record)) {
      if (scan.failedReads++ == 0) scan.readError = "Error pi.GetIndex(ipos)";
      continue;
    }
    if (!g.load(file)) {
      if (scan.failedReads++ == 0) scan.readError = "Error uvg.load(*m_zid)";
      continue;
    }
    if (g.sourceNo() != source || g.freqSel() != fqId || g.isFlagged()) continue;
    if (g.tlsc1() != ant1 || g.tlsc2() != ant2) continue;
    const double t = g.uvTime();
    // Skipped before the order test, where a NaN would compare as not greater and end the scan.
    if (!std::isfinite(t)) continue;
    // Times of one baseline rise: one that does not ends the scan there.
    if (!scan.times.empty() && !(t > scan.times.back())) {
      // prevRecord is the last accepted record, not simply the one before in the file. An equal
      // time ends the scan as well.
      scan.message = "cur pos=" + toStr(record, "%d") + ", prev pos=" + toStr(prevRecord, "%d") +
                     ", cur time=" + timeToStr(t, 3) + ", prevtime=" + timeToStr(scan.times.back(), 3);
      return;
    }
    scan.times.push_back(t);
    prevRecord = record;
  }
}

CString RecordScan::ReadErrors() const {
  if (failedReads < 1) return CString();
  if (failedReads == 1) return readError;
  return readError + toStr(failedReads, " (%d records could not be read)");
}

int AutoTimeSpan(const std::vector<double>& times, TimeSpan& span, CString& error) {
  if (times.empty()) {
    error = "Not find data for this baseline";
    return 0;
  }
  double step = 1e38;
  for (size_t k = 1; k < times.size(); ++k) step = std::min(step, times[k] - times[k - 1]);
  if (!(step > 0)) {
    error = "Not find data for this baseline";
    return 0;
  }
  span.step = step;
  // Works in units of 0.0001: a first time of 12.34567 gives 12.3456, and a last time of 20.00001
  // gives 200000.1 + 0.99, cut to 200001, so 20.0001.
  span.start = (int64_t)(times.front() * 10000) * 1e-4;
  span.stop = (int64_t)(times.back() * 10000 + 0.99) * 1e-4;
  return 1;
}

}  // namespace corrscope

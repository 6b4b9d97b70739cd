#include "frmap/DelayFRAuto.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>

namespace corrscope {

int AutoMapWidth(const AUVXFqTbl& fq, const ABitArray* IFs, int fqId) {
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
  return (int)((hi - lo) / width + 1.5);
}

void ScanRecordTimes(AUVXFile& file, int source, int fqId, int ant1, int ant2, RecordScan& scan) {
  scan.times.clear();
  scan.message.Empty();
  int prevRecord = -1;
  for (int n = 0; n < file.count(); ++n) {
    AUVXGroup g;
    if (!file.SeekUVGroup(n) || !g.load(file)) continue;
    if (g.sourceNo() != source || g.freqSel() != fqId || g.isFlagged()) continue;
    if (g.tlsc1() != ant1 || g.tlsc2() != ant2) continue;
    const double t = g.uvTime();
    if (!scan.times.empty() && t < scan.times.back()) {
      scan.message = "cur pos=" + toStr(n, "%d") + ", prev pos=" + toStr(prevRecord, "%d") +
                     ", cur time=" + timeToStr(t, 3) + ", prevtime=" + timeToStr(scan.times.back(), 3);
      return;
    }
    scan.times.push_back(t);
    prevRecord = n;
  }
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
  span.start = (int64_t)(times.front() * 10000) * 1e-4;
  span.stop = (int64_t)(times.back() * 10000 + 0.99) * 1e-4;
  return 1;
}

}  // namespace corrscope

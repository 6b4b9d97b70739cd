/*
 * Makes one sequential pass over the file, filtering records and handing the remaining ones to the
 * callback with the time interval they fall in.
 */
#include "workspace/AViewIntervalRead.h"

#include <cmath>

#include <io/AReadBuffer.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXVisibility.h>

int AViewIntervalRead::Read(
    AUVXFile& file, AUVXVisibility& vis,
    const std::function<void(const AUVXGroup&, double, double, bool)>& each) const {
  const int records = file.count(), bytes = file.visSize();
  AReadBuffer reader;
  if (!file.SeekUVGroup(0) || (records > 0 && !reader.Create(file.GetFile()))) return -1;
  double curStart = start, curEnd = -1;
  int lastPercent = -1;
  for (int i = 0; i < records; ++i) {
    if (onRecord) onRecord(i);
    if (breakFlag && breakFlag->load()) return 1;
    const int percent = (int)((i + 1) * 100.0 / records + 0.5);
    if (percent != lastPercent && progress) progress(percent);
    lastPercent = percent;
    AUVXGroup g;
    // The values are read even for a record that is skipped below, because the next header follows
    // them in the stream.
    if (!reader.Read(&g, (int)sizeof g) || (bytes > 0 && !reader.Read(vis.lpArray(), bytes))) return -1;
    int index;
    if (g.source != source || g.fqSel != 1 || !chosen || !chosen->hasBase(ABaseLineItem(g.ant1, g.ant2, false), index))
      continue;
    const double t = g.time;
    if (t < curStart || t > stop) continue;
    const bool fresh = t >= curEnd;
    if (fresh) {
      // With start 0 and step 300, t = 650 gives 0 + 2 * 300 = 600 and an end of 900; intervals
      // without records are passed over.
      curStart = step > 0 ? start + std::trunc((t - start) / step) * step : start;
      curEnd = step > 0 ? curStart + step : stop + 1;
    }
    each(g, curStart, curEnd, fresh);
  }
  return 0;
}

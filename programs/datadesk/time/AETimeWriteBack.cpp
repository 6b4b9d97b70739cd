/*
 * Walks the records bin by bin, offers each matching record's values to the caller's edit and
 * stores the changed ones in place. Items with the same first record form one bin, whose records
 * end where the next bin begins. The ranges noted from written values go to the header after the
 * last bin, or at once when a record cannot be read or written.
 */
#include "AETimeWriteBack.h"

#include <algorithm>
#include <cmath>

#include <platcore/CProgressCtrl.h>

#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"
#include "zid/StoredRanges.h"

namespace {

CString RecordMessage(const char* what, int n) {
  CString s;
  s.Format("Record %d could not be %s; the records before it keep their changes.", n, what);
  return s;
}

}  // namespace

int WriteBackTimeBins(AUVXFile& file, int source, int setup, int lastRecord, const AETimeWriteBackItems& items,
                      CProgressCtrl* progress, CString& error) {
  error.Empty();
  if (items.count < 1) return kWriteBackOK;
  AUVXVisibility values;
  if (file.visSize() > 0 && values.GrowBy(file) * (int)sizeof(AUVXComplex) != file.visSize()) {
    error = "Not enough memory";
    return kWriteBackNoMemory;
  }
  const int records = std::min(lastRecord, file.count());
  int percent = -1;
  AUVXGroup g;
  // The header's ranges cover what was written, also when a later record fails.
  zid::StoredRanges stored;
  auto failed = [&] {
    stored.Store(file);
    return kWriteBackFailed;
  };
  for (int begin = 0; begin < items.count;) {
    const int64_t first = items.first(begin);
    // The <= also draws a later item with a smaller first record into this bin, so next is above
    // first.
    int end = begin + 1;
    while (end < items.count && (int64_t)items.first(end) <= first) ++end;
    // With first records 1, 1 and 5 and a lastRecord of 9, items 0 and 1 share records 1 to 4 and
    // item 2 gets 5 to 9.
    const int64_t next = end < items.count ? (int64_t)items.first(end) : (int64_t)lastRecord + 1;
    for (int64_t n = std::max<int64_t>(first, 1); n < next && n <= records; ++n) {
      const int r = (int)n - 1;
      if (!file.SeekUVGroup(r) || !g.load(file) || !values.load(file)) {
        error = RecordMessage("read", (int)n);
        return failed();
      }
      if (g.source != source || g.fqSel != setup || g.flags != 0) continue;
      if (!items.edit(begin, end, g, values)) continue;
      // Loading has moved the file past the values, so it must be positioned on them again.
      if (!file.SeekUVVis(r) || !values.store(file) || file.Failed()) {
        error = RecordMessage("written", (int)n);
        return failed();
      }
      stored.Note(values);
    }
    if (items.written) items.written(begin, end);
    begin = end;
    const int p = (int)std::lround(100.0 * begin / items.count);
    if (progress && p != percent) progress->SetPos(p);
    percent = p;
  }
  if (!stored.Store(file)) {
    error = "The header's value ranges could not be written";
    return kWriteBackFailed;
  }
  return kWriteBackOK;
}

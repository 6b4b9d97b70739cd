/*
 * Gathers the ranges of noted records in memory and merges them into the ranges in the file header
 * on Store, which then starts afresh.
 */
#include "zid/StoredRanges.h"

#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDLayout.h"

namespace zid {

void StoredRanges::Note(const AUVXGroup& group) {
  group.check(seen_);
  noted_ = 1;
}

void StoredRanges::Note(const AUVXVisibility& values) {
  values.check(seen_);
  noted_ = 1;
}

int StoredRanges::Store(AUVXFile& file) {
  if (!noted_) return 1;
  const __int64 at = file.GetPos();
  AUVXMinMax header;
  if (at < 0 || !file.Seek(kOfsMinMax) || !file.Read(&header, (int)sizeof header)) return 0;
  // The order must match the indices of seen_.
  TMnMx* ranges[7] = {&header.u(), &header.v(), &header.w(), &header.time(), &header.re(), &header.im(), &header.weight()};
  for (int k = 0; k < 7; ++k) {
    const TMnMx& s = seen_[k];
    if (s.isEmpty()) continue;
    ranges[k]->check(s.min);
    ranges[k]->check(s.max);
  }
  // Returns to the caller's position. The gathered ranges are cleared only after this succeeds, so
  // a failed Store can be repeated.
  if (!file.Seek(kOfsMinMax) || !file.Write(&header, (int)sizeof header) || !file.Seek(at)) return 0;
  seen_.init();
  noted_ = 0;
  return 1;
}

}  // namespace zid

/*
 * Keeps the items ordered by time, then source, then FQ ID, so that Find can search by halves and
 * Add can either merge a record into its item or insert it where Find points. The filtering
 * constructor copies one source and FQ ID out of a full list and strips the excluded antennas.
 */
#include "project/ZorFFUVXTimes.h"

#include <bit>

#include <zid/ABaseLine.h>
#include <zid/AUVXGroup.h>

namespace {

int compareKey(double time, int source, int fqId, const ZorFFUVXTimesItem& b) {
  if (time != b.time) return time < b.time ? -1 : 1;
  if (source != b.source) return source < b.source ? -1 : 1;
  if (fqId != b.fqId) return fqId < b.fqId ? -1 : 1;
  return 0;
}

}  // namespace

ZorFFUVXTimesItem ZorFFUVXTimesItem::Of(const AUVXGroup& group, int record) {
  ZorFFUVXTimesItem it{};
  it.source = (int16_t)group.source;
  it.fqId = (int16_t)group.fqSel;
  it.first = it.last = record;
  it.time = group.time;
  it.mask = AntennaBit((uint8_t)group.ant1) | AntennaBit((uint8_t)group.ant2);
  return it;
}

int ZorFFUVXTimes::Find(double time, int source, int fqId, int& index) const {
  int lo = 0, hi = count() - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = compareKey(time, source, fqId, (*this)(mid));
    if (c == 0) {
      index = mid;
      return 1;
    }
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // Here lo is the first item with a larger key, or count() when there is none.
  index = lo;
  return 0;
}

int ZorFFUVXTimes::Add(const ZorFFUVXTimesItem& item) {
  int at = 0;
  if (Find(item.time, item.source, item.fqId, at)) {
    ZorFFUVXTimesItem& e = (*this)(at);
    // first stays and last is simply replaced, so records must be added in ascending order.
    e.last = item.last;
    e.mask |= item.mask;
    return at;
  }
  ZorFFUVXTimesItem it = item;
  it.pad = 0;
  return InsertAt(at, it);
}

int ZorFFUVXTimes::KeepOnly(int source, int fqId) {
  int removed = 0;
  // Going backwards, a deletion shifts only items already examined.
  for (int k = count() - 1; k >= 0; --k) {
    const ZorFFUVXTimesItem& e = (*this)(k);
    if (e.source == source && e.fqId == fqId) continue;
    DeleteItems(k, 1);
    ++removed;
  }
  return removed;
}

ZorFFUVXTimes::ZorFFUVXTimes(const ZorFFUVXTimes& all, int source, int fqId, const ABaseLine* baselines)
    : AArray<ZorFFUVXTimesItem>(0, 0, 256) {
  uint64_t excluded = 0;
  if (baselines) {
    AArray<char> antennas, flags;
    const int n = baselines->getScopeMap(antennas, flags);
    for (int k = 0; k < n && k < antennas.count() && k < flags.count(); ++k)
      if (flags(k)) excluded |= ZorFFUVXTimesItem::AntennaBit((uint8_t)antennas(k));
  }
  for (int k = 0; k < all.count(); ++k) {
    ZorFFUVXTimesItem it = all(k);
    if (it.source != source || it.fqId != fqId) continue;
    // Antennas 1, 2 and 3 give mask 7; excluding antenna 2 leaves 5, two bits, and the item is
    // dropped.
    it.mask &= ~excluded;
    if (std::popcount(it.mask) >= 3) AArray<ZorFFUVXTimesItem>::Add(it);
  }
}

/*
 * Keeps the baselines of one stamp sorted by a key of both antenna numbers, which lets Find and
 * Insert use a binary search.
 */
#include "DelayfitBLVisArray.h"

namespace {
// Item antenna numbers are 0 to 255, so each pair has its own key: 3 and 7 give 775.
int pairKey(int a1, int a2) { return a1 * 256 + a2; }
}  // namespace

int DelayfitBLVisArray::Find(int a1, int a2) const {
  const int key = pairKey(a1, a2);
  int lo = 0, hi = count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int k = pairKey((*this)(mid).tlsc1(), (*this)(mid).tlsc2());
    if (k == key) return mid;
    if (k < key) lo = mid + 1;
    else hi = mid;
  }
  return -1;
}

int DelayfitBLVisArray::Insert(const DelayfitBLVisItem& item) {
  const int key = pairKey(item.tlsc1(), item.tlsc2());
  int lo = 0, hi = count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int k = pairKey((*this)(mid).tlsc1(), (*this)(mid).tlsc2());
    if (k == key) return 0;
    if (k < key) lo = mid + 1;
    else hi = mid;
  }
  return InsertAt(lo, item) >= 0;
}

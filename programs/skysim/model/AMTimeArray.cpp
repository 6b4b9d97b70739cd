/*
 * Orders, compares and stores the intervals of an observation's schedule together with its time
 * step. Load and Store must agree on one layout: the 8-byte step, a 4-byte count, then the 24-byte
 * items.
 */
#include "model/AMTimeArray.h"

#include <foundation/AFile.h>

namespace {

// Stop times take no part, so items with equal start and setup may end up in either order.
int compare(const AMTimeItem& a, const AMTimeItem& b) {
  if (a.start != b.start) return a.start < b.start ? -1 : 1;
  if (a.freqSetup != b.freqSetup) return a.freqSetup < b.freqSetup ? -1 : 1;
  return 0;
}

void quickSort(AMTimeItem* x, int lo, int hi) {
  while (lo < hi) {
    // The pivot is a copy, because the swaps below may move the element it came from.
    AMTimeItem pivot = x[lo + (hi - lo) / 2];
    int i = lo, j = hi;
    // Items equal to the pivot stop both scans, which keeps the scans inside the range without
    // index checks. Afterwards lo..j holds nothing above the pivot and i..hi nothing below it.
    while (i <= j) {
      while (compare(x[i], pivot) < 0) ++i;
      while (compare(x[j], pivot) > 0) --j;
      if (i <= j) {
        AMTimeItem t = x[i];
        x[i] = x[j];
        x[j] = t;
        ++i;
        --j;
      }
    }
    // The smaller side recursively, the larger in the loop: the depth stays logarithmic.
    if (j - lo < hi - i) {
      quickSort(x, lo, j);
      lo = i;
    } else {
      quickSort(x, i, hi);
      hi = j;
    }
  }
}

}  // namespace

void AMTimeArray::Sort() {
  if (count() > 1) quickSort(lpArray(), 0, count() - 1);
}

// The order of the intervals counts, and the reserved field does not.
bool AMTimeArray::operator==(const AMTimeArray& o) const {
  if (step != o.step || count() != o.count()) return false;
  for (int i = 0; i < count(); ++i) {
    const AMTimeItem &a = (*this)(i), &b = o(i);
    if (a.start != b.start || a.stop != b.stop || a.freqSetup != b.freqSetup) return false;
  }
  return true;
}

// The step is read straight into the member, so it may already be replaced when a later read
// fails.
int AMTimeArray::Load(ABFile& f) {
  if (!f.ReadL(&step, 8)) return 0;
  if (!AArray<AMTimeItem>::Load(f)) return 0;
  for (int i = 0; i < count(); ++i) (*this)(i).reserved = 0;
  return 1;
}

int AMTimeArray::Store(ABFile& f) const {
  int32_t n = count();
  if (!f.Write(&step, 8) || !f.Write(&n, 4)) return 0;
  for (int i = 0; i < n; ++i) {
    AMTimeItem t = (*this)(i);
    t.reserved = 0;
    if (!f.Write(&t, sizeof t)) return 0;
  }
  return 1;
}

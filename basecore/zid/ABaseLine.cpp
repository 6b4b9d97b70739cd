/*
 * Copies one source's baselines out of the full list, then searches, counts and thins them. Init
 * depends on that list being ordered by source, since it takes one contiguous run. Both delete
 * methods keep the surviving entries in their order, so the sorting that hasBase relies on is
 * preserved.
 */
#include "zid/ABaseLine.h"

#include "zid/ScopeMap.h"

ABaseLine::ABaseLine(int capacity, int step) : AArray<ABaseLineItem>(0, capacity, step) {}

ABaseLine::ABaseLine(const AUVXBaseLines& baselines, int source) : AArray<ABaseLineItem>(0, 0, 64) {
  Init(baselines, source);
}

ABaseLine::ABaseLine(ABaseLineItem* items, int count) : AArray<ABaseLineItem>(items, count, 64, 0) {}

ABaseLine::ABaseLine(ABFile& file) : AArray<ABaseLineItem>(file) { step_ = 64; }

void ABaseLine::Init(const AUVXBaseLines& baselines, int source) {
  Free();
  int lo = baselines.FirstOfSource(source);
  if (lo >= baselines.count() || baselines(lo).source != source) return;
  // The start of the next source number bounds the run: entries 5 to 8 give lo = 5, hi = 9 and
  // four items.
  int hi = baselines.FirstOfSource(source + 1);
  GrowBy(hi - lo);
  // A different size means the growth failed, and copying would write past the buffer.
  if (count() != hi - lo) return;
  for (int k = lo; k < hi; ++k) {
    const AUVXBaseLineItem& e = baselines(k);
    ABaseLineItem& b = (*this)(k - lo);
    b.ant1 = e.ant1;
    b.ant2 = e.ant2;
    b.flag = (uint8_t)e.flag;
  }
}

int ABaseLine::hasBase(const ABaseLineItem& item, int& index) const {
  if (count() == 0) {
    index = -1;
    return 0;
  }
  return zid::SearchBase(*this, item, fnBLItemCompare, index);
}

short ABaseLine::checkBase(const ABaseLineItem& item) { return zid::CheckBase(*this, item); }

short ABaseLine::getScopeMap(char* antennas, char* flags) const { return zid::MapOf(*this).copyTo(antennas, flags); }

short ABaseLine::getScopeMap(AArray<char>& antennas, AArray<char>& flags) const {
  return zid::MapOf(*this).copyTo(antennas, flags);
}

int ABaseLine::GetMarkItem() const {
  int n = 0;
  for (int k = 0; k < count(); ++k) n += (*this)(k).flag == 0;
  return n;
}

// The write index kept never overtakes k, so no unread entry is lost. Flags 0, 3, 0, 1 move items
// 0 and 2 to slots 0 and 1, and the last two slots are deleted.
int ABaseLine::deleteUnMarkItem() {
  int kept = 0, n = count();
  for (int k = 0; k < n; ++k)
    if ((*this)(k).flag == 0) (*this)(kept++) = (*this)(k);
  if (kept < n) DeleteItems(kept, n - kept);
  return n - kept;
}

int ABaseLine::DeleteEQBase() {
  int kept = 0, n = count();
  for (int k = 0; k < n; ++k)
    if ((*this)(k).ant1 != (*this)(k).ant2) (*this)(kept++) = (*this)(k);
  if (kept < n) DeleteItems(kept, n - kept);
  return n - kept;
}

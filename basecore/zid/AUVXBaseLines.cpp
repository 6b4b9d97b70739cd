/*
 * Keeps the baselines of a file sorted by source and antenna pair, the order its binary searches
 * rely on. Init copies table rows straight into the items and restores the order if needed;
 * checkBase and setSource change the list in place, and ToZIDTable passes the same bytes on.
 * AUVXBaseLineCheck stands before checkBase in a walk over records and spares repeated searches.
 */
#include "zid/AUVXBaseLines.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "zid/ABaseLine.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXTable.h"
#include "zid/ScopeMap.h"
#include "zid/ZIDLayout.h"

static_assert(offsetof(AUVXBaseLineItem, ant1) == 2);
static_assert(offsetof(AUVXBaseLineItem, ant2) == 3);
static_assert(offsetof(AUVXBaseLineItem, flag) == 4);
static_assert(std::is_trivially_copyable_v<AUVXBaseLineItem> && std::is_trivially_copyable_v<ABaseLineItem>);

namespace {
// The sign is the reverse of strcmp: order(3, 7) is 1.
template <class T>
int order(T a, T b) {
  return a < b ? 1 : (b < a ? -1 : 0);
}
}  // namespace

ABaseLineItem::ABaseLineItem(const AUVXGroup& g) : ant1(g.ant1), ant2(g.ant2), flag((uint8_t)(g.flags & 1)) {}

CString ABaseLineItem::asString() const {
  CString s;
  s.Format("%d-%d", (int)ant1, (int)ant2);
  return s;
}

// A flag byte of 255 becomes -1. Any set bit flags this entry, while ABaseLineItem keeps bit 0
// only.
AUVXBaseLineItem::AUVXBaseLineItem(const AUVXGroup& g)
    : source(g.source), ant1(g.ant1), ant2(g.ant2), flag((int16_t)(int8_t)g.flags) {}

AUVXBaseLineItem::AUVXBaseLineItem(const ABaseLineItem& b, int src)
    : source((int16_t)src), ant1(b.ant1), ant2(b.ant2), flag((int16_t)(int8_t)b.flag) {}

CString AUVXBaseLineItem::asString() const {
  CString s;
  s.Format("%d-%d_%d", (int)ant1, (int)ant2, (int)source);
  return s;
}

int fnUVXBLItemCompare(const AUVXBaseLineItem& a, const AUVXBaseLineItem& b) {
  if (int c = order(a.source, b.source)) return c;
  if (int c = order(a.ant1, b.ant1)) return c;
  return order(a.ant2, b.ant2);
}

int fnBLItemCompare(const ABaseLineItem& a, const ABaseLineItem& b) {
  if (int c = order(a.ant1, b.ant1)) return c;
  return order(a.ant2, b.ant2);
}

AUVXBaseLines::AUVXBaseLines(int capacity, int step) : AArray<AUVXBaseLineItem>(0, capacity, step) {}

AUVXBaseLines::AUVXBaseLines(const AUVXTable& table) : AArray<AUVXBaseLineItem>(0, 0, 128) { Init(table); }

AUVXBaseLines::AUVXBaseLines(AUVXBaseLineItem* items, int count)
    : AArray<AUVXBaseLineItem>(items, count, 128, 0) {}

AUVXBaseLines::AUVXBaseLines(ABFile& file) : AArray<AUVXBaseLineItem>(file) { step_ = 128; }

int AUVXBaseLines::Init(const AUVXTable& table) {
  Free();
  int n = table.rows();
  // Rows are copied as raw memory below, so their size must equal the item's. Free has already
  // run, so a refusal leaves the list empty.
  if (table.rowSize() != (int)sizeof(AUVXBaseLineItem) || !table.CheckLayout() || n < 0 || (n > 0 && !table.data()))
    return 0;
  if (n == 0) return 1;
  GrowBy(n);
  if (count() != n) return 0;
  std::memcpy((void*)lpArray(), table.data(), (size_t)n * sizeof(AUVXBaseLineItem));
  // The searches need the order; a table written out of order is put back in order.
  auto before = [](const AUVXBaseLineItem& a, const AUVXBaseLineItem& b) { return fnUVXBLItemCompare(a, b) > 0; };
  // The stable sort keeps rows with equal keys in table order.
  if (!std::is_sorted(lpArray(), lpArray() + n, before)) std::stable_sort(lpArray(), lpArray() + n, before);
  return 1;
}

int AUVXBaseLines::hasBase(const AUVXBaseLineItem& item, int& index) const {
  return zid::SearchBase(*this, item, fnUVXBLItemCompare, index);
}

short AUVXBaseLines::checkBase(const AUVXBaseLineItem& item) { return zid::CheckBase(*this, item); }

// Entries below lo have a smaller source, those from hi on do not. With sources 1, 1, 3 a search
// for 2 gives 2 and one for 4 gives 3, the count, so test the index before using it.
int AUVXBaseLines::FirstOfSource(int source) const {
  int lo = 0, hi = count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if ((*this)(mid).source < source) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

int AUVXBaseLines::hasSource(int source) const {
  int at = FirstOfSource(source);
  return at < count() && (*this)(at).source == source;
}

AArray<short>* AUVXBaseLines::getSourceMap() const {
  AArray<short>* map = new AArray<short>(0, 0, 256);
  for (int k = 0; k < count(); ++k) {
    short s = (*this)(k).source;
    // Equal sources are adjacent in the sorted list, so comparing with the last one added is
    // enough.
    if (map->count() == 0 || (*map)(map->count() - 1) != s) map->Add(s);
  }
  return map;
}

short AUVXBaseLines::getScopeMap(char* antennas, char* flags) const {
  return zid::MapOf(*this).copyTo(antennas, flags);
}

short AUVXBaseLines::getScopeMap(AArray<char>& antennas, AArray<char>& flags) const {
  return zid::MapOf(*this).copyTo(antennas, flags);
}

// The set is taken in its own order, so it must already ascend by antenna pair. With 5 old entries
// and 3 new ones, 3 are overwritten and 2 deleted at lo + 3; an empty set removes the source.
AUVXBaseLines& AUVXBaseLines::setSource(const ABaseLine& set, int source) {
  int lo = FirstOfSource(source);
  int hi = FirstOfSource(source + 1);
  int m = hi - lo, k = set.count();
  int common = m < k ? m : k;
  for (int j = 0; j < common; ++j) (*this)(lo + j) = AUVXBaseLineItem(set(j), source);
  if (m > k) {
    DeleteItems(lo + k, m - k);
  } else {
    for (int j = m; j < k; ++j) InsertAt(lo + j, AUVXBaseLineItem(set(j), source));
  }
  return *this;
}

AUVXTable* AUVXBaseLines::ToZIDTable() const {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("BL", 1));
  // Three 16-bit columns make up the 6-byte row; BASELINE covers both antenna bytes, ant1 first.
  t->AddColumn("SOURCE ID", "        ", "1I");
  t->AddColumn("BASELINE", "        ", "1I");
  t->AddColumn("FLAG    ", "        ", "1I");
  t->SetData(count(), (int)sizeof(AUVXBaseLineItem), count() > 0 ? (const void*)lpArray() : nullptr);
  return t;
}

AUVXBaseLineCheck::AUVXBaseLineCheck() = default;

// The stamps describe one list, so a checker must stay with it. Antennas 3 and 7 give key 3 * 256
// + 7 = 775; the unsigned casts keep keys within the 65536 stamps.
void AUVXBaseLineCheck::Check(AUVXBaseLines& list, const AUVXGroup& g) {
  if (stamp_.empty()) stamp_.assign(1 << 16, 0);  // at the first record: many checks see none
  size_t key = (size_t)(uint8_t)g.ant1 << 8 | (uint8_t)g.ant2;
  if (g.source != source_) {
    source_ = g.source;
    // Another source: every pair is unknown again.
    if (++now_ == 0) {
      // Zero marks an unset stamp, so when the counter wraps to it the stamps are cleared and
      // counting restarts at 1.
      std::fill(stamp_.begin(), stamp_.end(), 0);
      now_ = 1;
    }
  } else if (stamp_[key] == now_) {
    return;
  }
  list.checkBase(AUVXBaseLineItem(g));
  // A flagged pair is not stamped, because a later valid record must still clear the stored flag.
  if (g.flags == 0) stamp_[key] = now_;
}

// What the two baseline classes share: the sorted antenna map, the key search and the insertion.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/AArray.h"
#include "foundation/ASort.h"

namespace zid {

class ScopeMap {
public:
  // Antenna a seen with flag f: inserted at its sorted place, or its flag cleared when the
  // stored one is set and f is 0.
  void add(int8_t a, uint8_t f) {
    size_t lo = 0, hi = ants_.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (ants_[mid] < a) lo = mid + 1;
      else hi = mid;
    }
    if (lo < ants_.size() && ants_[lo] == a) {
      if (flags_[lo] != 0 && f == 0) flags_[lo] = 0;
      return;
    }
    ants_.insert(ants_.begin() + (long)lo, a);
    flags_.insert(flags_.begin() + (long)lo, f);
  }

  short count() const { return (short)ants_.size(); }
  short copyTo(char* antennas, char* flags) const {
    if (antennas && !ants_.empty()) std::memcpy(antennas, ants_.data(), ants_.size());
    if (flags && !flags_.empty()) std::memcpy(flags, flags_.data(), flags_.size());
    return count();
  }
  short copyTo(AArray<char>& antennas, AArray<char>& flags) const {
    antennas.GrowBy(count());
    flags.GrowBy(count());
    return copyTo(antennas.lpArray(), flags.lpArray());
  }

private:
  std::vector<int8_t> ants_;
  std::vector<uint8_t> flags_;
};

// The antennas of every entry of a baseline list with the low byte of its flag.
template <class List>
ScopeMap MapOf(const List& list) {
  ScopeMap map;
  for (int k = 0; k < list.count(); ++k) {
    map.add(list(k).ant1, (uint8_t)list(k).flag);
    map.add(list(k).ant2, (uint8_t)list(k).flag);
  }
  return map;
}

// Binary search of a list in the order of compare (1: a sorts before b, -1 after, 0 same key):
// 1 and the index when the key is present, else 0 and the insertion index.
template <class List, class Item, class Compare>
int SearchBase(const List& list, const Item& item, Compare compare, int& index) {
  // Items mostly come in order: one after the last is not searched for.
  int n = list.count();
  if (n > 0 && compare(item, list(n - 1)) < 0) {
    index = n;
    return 0;
  }
  return BinarySearch(list.count(), [&](int i) { return -compare(item, list(i)); }, index);
}

// Adds the item at its sorted place unless its key is there; a valid item clears the stored
// flag. The item's index.
template <class List, class Item>
short CheckBase(List& list, const Item& item) {
  int at = 0;
  if (list.hasBase(item, at)) {
    auto& e = list(at);
    if (e.flag != 0 && item.flag == 0) e.flag = 0;
    return (short)at;
  }
  if (at < 0) at = 0;
  return (short)list.InsertAt(at, item);
}

}  // namespace zid

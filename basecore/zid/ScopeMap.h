// The sorted antenna map of a baseline list, shared by the two baseline classes.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/AArray.h"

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

}  // namespace zid

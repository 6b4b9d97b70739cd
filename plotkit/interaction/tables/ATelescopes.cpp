/*
 * Builds a telescope list by matching the antenna numbers of a baseline set against an antenna
 * table, and looks up entries by number.
 */
#include "interaction/tables/ATelescopes.h"

#include <cstring>

#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>

ATlscItem::ATlscItem() : number(0), flag(0) { std::memset(name, 0, sizeof name); }

ATlscItem::ATlscItem(const CString& n, int num, int f) : number((int16_t)num), flag((int16_t)f) {
  std::memset(name, 0, sizeof name);
  // Copying one byte less than the array holds leaves the last zero in place, so a long name still
  // ends properly.
  std::strncpy(name, n.GetString(), sizeof name - 1);
}

ATelescopes::ATelescopes(int count, int capacity, int step) : AArray<ATlscItem>(count, capacity, step) {}

ATelescopes::ATelescopes(const ABaseLine& baselines, const AUVXAntenns& antennas) : AArray<ATlscItem>(0, 0, 256) {
  AArray<char> ants, flags;
  int n = baselines.getScopeMap(ants, flags);
  for (int k = 0; k < antennas.count(); ++k) {
    const AUVXTlscItem& a = antennas(k);
    for (int j = 0; j < n; ++j)
      if ((int)(int8_t)ants(j) == a.number) {
        // The flag byte is widened unsigned, so 0xFF becomes 255 and not -1.
        Add(ATlscItem(a.Name(), a.number, (uint8_t)flags(j)));
        break;
      }
  }
}

int ATelescopes::HasTelescop(int number, int& index) const {
  // In the order 5, 2, 9 a search for 6 counts two smaller numbers and gives index 2 with result
  // 0; a search for 9 gives its position 2 with result 1.
  int below = 0, found = -1;
  for (int k = 0; k < count(); ++k) {
    if ((*this)(k).number < number) ++below;
    else if ((*this)(k).number == number && found < 0) found = k;
  }
  index = found >= 0 ? found : below;
  return found >= 0 ? 1 : 0;
}

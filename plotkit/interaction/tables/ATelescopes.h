// Telescope lists: the antennas of a baseline set with their names and a use flag each.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>

class ABaseLine;
class AUVXAntenns;

// A telescope; flag 0 means in use (marked), any other value not in use.
struct ATlscItem {
  ATlscItem();
  // The name is cut to 15 characters.
  ATlscItem(const CString& name, int number, int flag);
  ATlscItem(const ATlscItem&) = default;
  ATlscItem& operator=(const ATlscItem&) = default;

  char name[16];
  int16_t number;
  int16_t flag;
};

static_assert(sizeof(ATlscItem) == 20, "telescope item size");

class ATelescopes : public AArray<ATlscItem> {
public:
  explicit ATelescopes(int count = 0, int capacity = 0, int step = 256);
  ATelescopes(const ATelescopes& o) = default;
  ATelescopes& operator=(const ATelescopes& o) = default;
  // The antennas of the baselines that the antenna table names, in the table's order; an antenna is in use
  // when one of its baselines is.
  ATelescopes(const ABaseLine& baselines, const AUVXAntenns& antennas);

  // 1 and the index of the first item with the number, else 0 and the index at which the item would stand in
  // ascending order of numbers; right for lists in any order.
  int HasTelescop(int number, int& index) const;
};

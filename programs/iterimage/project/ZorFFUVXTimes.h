// The observation times of the initial work file: one item per distinct (time, source, FQ ID) with the
// records and antennas it holds, kept sorted by that key.
#pragma once
#include <cstddef>
#include <cstdint>

#include <foundation/AArray.h>

class ABaseLine;
class AUVXGroup;

struct ZorFFUVXTimesItem {
  int16_t source;
  int16_t fqId;
  int32_t first;   // first and last record number, from 0
  int32_t last;
  int32_t pad;     // stored as zeros
  double time;     // seconds, as in the records
  uint64_t mask;   // bit (n - 1) for antenna n

  // The item of one record; antennas outside 1 to 63 add no bit.
  static ZorFFUVXTimesItem Of(const AUVXGroup& group, int record);
  static uint64_t AntennaBit(int antenna) {
    return antenna >= 1 && antenna <= 63 ? (uint64_t)1 << (antenna - 1) : 0;
  }
};

static_assert(sizeof(ZorFFUVXTimesItem) == 32, "times item");
static_assert(offsetof(ZorFFUVXTimesItem, time) == 16 && offsetof(ZorFFUVXTimesItem, mask) == 24, "times item layout");

class ZorFFUVXTimes : public AArray<ZorFFUVXTimesItem> {
public:
  ZorFFUVXTimes() : AArray<ZorFFUVXTimesItem>(0, 0, 256) {}
  // The items of one source and FQ ID that keep at least three antennas once the antennas all of whose
  // baselines the selection excludes are taken out of their masks. The full list is not changed.
  ZorFFUVXTimes(const ZorFFUVXTimes& all, int source, int fqId, const ABaseLine* baselines);

  // An item of an existing key takes the new last record and ORs in the mask; else it is inserted in order.
  // The index of the item, -1 when the list could not grow.
  int Add(const ZorFFUVXTimesItem& item);
  int Add(const AUVXGroup& group, int record) { return Add(ZorFFUVXTimesItem::Of(group, record)); }
  // Removes the items of every other source or FQ ID; how many went.
  int KeepOnly(int source, int fqId);
  // 1 and the index of the key, else 0 and where it would go.
  int Find(double time, int source, int fqId, int& index) const;
};

// Record numbers of the combined visibilities in the temporary visibility file, per baseline.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

struct DelayfitPosItem {
  int16_t baseline = 0;  // antenna 1 in the low byte, antenna 2 in the high byte
  AArray<int> records{0, 0, 64};

  int tlsc1() const { return (uint16_t)baseline & 0xff; }
  int tlsc2() const { return ((uint16_t)baseline >> 8) & 0xff; }
  static int16_t Code(int a1, int a2) { return (int16_t)(uint16_t)((a1 & 0xff) | ((a2 & 0xff) << 8)); }
};

class DelayfitPosArray : public APtrArray<DelayfitPosItem*> {
public:
  DelayfitPosArray() : APtrArray<DelayfitPosItem*>(0, 0, 64) {}

  // Adds the record number to the baseline's item, appending the item when it is new; 0 without memory.
  int AddRecord(int a1, int a2, int record) {
    const int16_t code = DelayfitPosItem::Code(a1, a2);
    for (int i = 0; i < count(); ++i)
      if ((*this)(i)->baseline == code) return (*this)(i)->records.Add(record) >= 0;
    auto* item = new DelayfitPosItem;
    item->baseline = code;
    if (item->records.Add(record) < 0 || Add(item) < 0) {
      delete item;
      return 0;
    }
    return 1;
  }

  double start = -1;
  double end = -1;
};

// Baselines: the sorted (source, antenna 1, antenna 2) list of a file, its "BL" table.
#pragma once
#include <cstdint>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AArray.h"

class ABFile;
class AUVXGroup;
class AUVXTable;
class ABaseLine;

#pragma pack(push, 1)

// An antenna pair with its flag: 0 valid (marked), anything else flagged.
struct ABaseLineItem {
  ABaseLineItem() : ant1(0), ant2(0), flag(0) {}
  ABaseLineItem(int a1, int a2, bool f) : ant1((int8_t)a1), ant2((int8_t)a2), flag((uint8_t)(f ? 1 : 0)) {}
  explicit ABaseLineItem(const AUVXGroup& g);  // flag = bit 0 of the record's flag byte

  int tlsc1() const { return ant1; }
  int tlsc2() const { return ant2; }
  int isValid() const { return flag == 0; }
  ABaseLineItem& setFlag(int f) {
    flag = (uint8_t)f;
    return *this;
  }
  CString asString() const;  // "3-7"

  int8_t ant1;
  int8_t ant2;
  uint8_t flag;
};

// One row of the "BL" table.
struct AUVXBaseLineItem {
  AUVXBaseLineItem() : source(0), ant1(0), ant2(0), flag(0) {}
  AUVXBaseLineItem(int src, int a1, int a2, int f)
      : source((int16_t)src), ant1((int8_t)a1), ant2((int8_t)a2), flag((int16_t)f) {}
  explicit AUVXBaseLineItem(const AUVXGroup& g);  // flag = the record's flag byte, sign-extended
  AUVXBaseLineItem(const ABaseLineItem& b, int src);

  int tlsc1() const { return ant1; }
  int tlsc2() const { return ant2; }
  int isValid() const { return flag == 0; }
  CString asString() const;  // "3-7_1"

  int16_t source;
  int8_t ant1;
  int8_t ant2;
  int16_t flag;
};

#pragma pack(pop)

static_assert(sizeof(ABaseLineItem) == 3, "baseline item size");
static_assert(sizeof(AUVXBaseLineItem) == 6, "BL row size");

// 1 when a sorts before b, -1 when after, 0 for equal keys (the flag is no part of the key).
int fnUVXBLItemCompare(const AUVXBaseLineItem& a, const AUVXBaseLineItem& b);
int fnBLItemCompare(const ABaseLineItem& a, const ABaseLineItem& b);

class AUVXBaseLines : public AArray<AUVXBaseLineItem> {
public:
  explicit AUVXBaseLines(int capacity = 0, int step = 128);
  explicit AUVXBaseLines(const AUVXTable& table);
  // Takes over the buffer (from the general allocator) as its items.
  AUVXBaseLines(AUVXBaseLineItem* items, int count);
  explicit AUVXBaseLines(ABFile& file);
  AUVXBaseLines(const AUVXBaseLines& o) = default;
  AUVXBaseLines& operator=(const AUVXBaseLines& o) = default;

  // The rows of a "BL" table; 0 and an empty list when its rows are not 6-byte baselines.
  int Init(const AUVXTable& table);

  // Adds the item at its sorted place unless its key is there; a valid item clears the
  // stored flag. The item's index.
  short checkBase(const AUVXBaseLineItem& item);
  // 1 and the index when the key is present, else 0 and the insertion index.
  int hasBase(const AUVXBaseLineItem& item, int& index) const;
  int hasSource(int source) const;
  // The distinct sources, ascending (the caller deletes the list).
  AArray<short>* getSourceMap() const;
  // The distinct antennas (either end), ascending as signed bytes, and for each 0 when any
  // of its entries is valid, else the flag of the first met. Writes n bytes to each array
  // (n at most 256; flags may be null) and returns n.
  short getScopeMap(char* antennas, char* flags) const;
  short getScopeMap(AArray<char>& antennas, AArray<char>& flags) const;
  // Replaces the entries of the source by the baselines of the set.
  AUVXBaseLines& setSource(const ABaseLine& set, int source);

  // The "BL" table (the caller deletes it).
  AUVXTable* ToZIDTable() const;

  // Index of the first entry whose source is at least source.
  int FirstOfSource(int source) const;
};

// checkBase for the records of a walk in file order: a record of the last source whose antenna pair is
// already in the list with the flag clear is not looked up again, as the look-up would change nothing.
class AUVXBaseLineCheck {
public:
  AUVXBaseLineCheck();
  void Check(AUVXBaseLines& list, const AUVXGroup& g);

private:
  std::vector<uint32_t> stamp_;  // per antenna pair, the source run it was met clear in (made at the first record)
  uint32_t now_ = 1;
  int source_ = 1 << 20;  // no source number
};

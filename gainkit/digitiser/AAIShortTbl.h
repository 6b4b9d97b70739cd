// The "AI" table of a ZID file in memory: the quantisation level code of every antenna, frequency setup and
// time range, and the efficiency of a level code.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

class AUVXGroup;
class AUVXTable;

// Quantisation efficiency of a level code 1..8; any other code gives 1.
double QuantisationEfficiency(int code);

struct AAIShortTblItem {
  int32_t antenna;
  int32_t fqId;
  int32_t code;   // level code, (int)(log2(levels) + 0.5)
  double start;   // seconds
  double end;
};

class AAIShortTbl : public AArray<AAIShortTblItem> {
public:
  AAIShortTbl();
  explicit AAIShortTbl(AUVXTable* table);
  AAIShortTbl(const AAIShortTbl& o) = default;
  AAIShortTbl& operator=(const AAIShortTbl& o) = default;

  // One item per row; a table whose columns do not fit its rows gives none.
  void Load(AUVXTable* table);
  // The item of antenna 1 (first) or 2 of the record for its setup: the first whose range ends after the
  // record's time, else the last; null when the antenna has none for that setup.
  AAIShortTblItem* FindItem(AUVXGroup& group, bool first);
  // Every code at least 1, and at least 4 for the antennas whose names ("AN" table) do not begin with "RA".
  bool IsOK(AUVXTable* table);
  // Every code c becomes 2^((int)(log2 c + 0.5) + 1).
  void Correct();
};

// The baselines of one source, sorted by antenna pair; the flag doubles as the mark (0 = marked).
#pragma once
#include "foundation/AArray.h"
#include "zid/AUVXBaseLines.h"

class ABFile;

class ABaseLine : public AArray<ABaseLineItem> {
public:
  explicit ABaseLine(int capacity = 0, int step = 64);
  ABaseLine(const AUVXBaseLines& baselines, int source);
  // Takes over the buffer (from the general allocator) as its items.
  ABaseLine(ABaseLineItem* items, int count);
  explicit ABaseLine(ABFile& file);
  ABaseLine(const ABaseLine& o) = default;
  ABaseLine& operator=(const ABaseLine& o) = default;

  // The baselines of the source, with the low byte of their flags.
  void Init(const AUVXBaseLines& baselines, int source);

  short checkBase(const ABaseLineItem& item);
  // 1 and the index when the pair is present, else 0 and the insertion index (-1 when empty).
  int hasBase(const ABaseLineItem& item, int& index) const;
  // As AUVXBaseLines::getScopeMap over the antenna pairs.
  short getScopeMap(char* antennas, char* flags) const;
  short getScopeMap(AArray<char>& antennas, AArray<char>& flags) const;

  // Entries with flag 0.
  int GetMarkItem() const;
  // Removes the entries whose flag is set; how many went.
  int deleteUnMarkItem();
  // Removes the autocorrelations; how many went.
  int DeleteEQBase();
};

// The antenna list of a visibility file, its "AN" table, with the array centre and handedness.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "foundation/AArray.h"

class AUVXAntennsEx;
class AUVXBaseLines;
class AUVXTable;

struct AUVXTlscItem {
  CString Name() const;  // blanks removed at both ends

  char name[18];     // ANNAME, NUL-terminated, at most 17 characters
  double XYZ[3];     // STABXYZ, metres
  int32_t number;    // NOSTA
};

static_assert(sizeof(AUVXTlscItem) == 56, "antenna item size");

class AUVXAntenns : public AArray<AUVXTlscItem> {
public:
  AUVXAntenns();
  explicit AUVXAntenns(const AUVXTable& table);
  // One entry per antenna of the baselines, named TLSC1, TLSC2, ... in ascending order.
  explicit AUVXAntenns(const AUVXBaseLines& baselines);
  // Copies carry the entries, the array centre and the handedness.
  AUVXAntenns(const AUVXAntenns& o) = default;
  AUVXAntenns& operator=(const AUVXAntenns& o) = default;

  // Reads an "AN" table; 0 and an empty list when its columns do not fit its rows.
  int Init(const AUVXTable& table);

  int IndexForID(int number) const;
  // The first entry with that number, else the first entry; the list must not be empty.
  AUVXTlscItem& ForID(int number);
  // Indexes, ascending, of the entries whose antenna no baseline uses (the caller deletes it).
  AArray<int>* GetDeleteRows(const AUVXBaseLines& baselines) const;
  // The "AN" table (the caller deletes it); a left-handed list gets XYZHAND = 'LEFT'.
  AUVXTable* ToZIDTable() const;

  // Right-handed station coordinates: XYZHAND 'RIGHT', FRAME 'GEOCENTRIC' or 'ITRF', or
  // neither keyword; XYZHAND 'LEFT' makes them left-handed.
  bool IsRight() const { return isRight_; }
  void SetRight(bool right) { isRight_ = right; }
  double GetArrayX() const { return ARRAYX; }
  double GetArrayY() const { return ARRAYY; }
  double GetArrayZ() const { return ARRAYZ; }
  void SetArrayCentre(double x, double y, double z) {
    ARRAYX = x;
    ARRAYY = y;
    ARRAYZ = z;
  }

protected:
  double ARRAYX = 0;
  double ARRAYY = 0;
  double ARRAYZ = 0;
  bool isRight_ = true;
};

namespace zid {
// The array centre and handedness from the keywords of an antenna table.
void ReadAntennaKeys(const AUVXTable& table, double centre[3], bool& right);
// The rows of an antenna table in place of the list's entries; 0 and an empty list when its
// columns do not fit its rows. Fields of columns the table lacks keep the previous row's values.
int ReadAntennaRows(AUVXAntenns& list, const AUVXTable& table);
int ReadAntennaRows(AUVXAntennsEx& list, const AUVXTable& table);
// Indexes, ascending, of the entries whose antenna no baseline uses (the caller deletes it).
AArray<int>* UnusedAntennaRows(const AUVXAntenns& list, const AUVXBaseLines& baselines);
AArray<int>* UnusedAntennaRows(const AUVXAntennsEx& list, const AUVXBaseLines& baselines);
}  // namespace zid

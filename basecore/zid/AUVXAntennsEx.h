// The antenna list with delays, axis offsets and mount types.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "foundation/AArray.h"

class AUVXBaseLines;
class AUVXTable;

struct AUVXTlscItemEx {
  CString Name() const;  // blanks removed at both ends
  bool IsGround() const { return mount != 2; }  // mount type 2: an orbiting antenna

  char name[18];      // ANNAME, NUL-terminated, at most 17 characters
  double XYZ[3];      // STABXYZ, metres
  double DXYZ[3];     // DERXYZ, their time derivatives
  double STAXOF[3];   // axis offset
  int32_t number;     // NOSTA
  int32_t mount;      // MNTSTA
};

static_assert(sizeof(AUVXTlscItemEx) == 104, "extended antenna item size");

class AUVXAntennsEx : public AArray<AUVXTlscItemEx> {
public:
  AUVXAntennsEx();
  explicit AUVXAntennsEx(const AUVXTable& table);
  AUVXAntennsEx(const AUVXAntennsEx& o) = default;
  AUVXAntennsEx& operator=(const AUVXAntennsEx& o) = default;

  int Init(const AUVXTable& table);
  int IndexForID(int number) const;
  AUVXTlscItemEx& ForID(int number);
  AArray<int>* GetDeleteRows(const AUVXBaseLines& baselines) const;

  bool IsRight() const { return isRight_; }
  double GetArrayX() const { return ARRAYX; }
  double GetArrayY() const { return ARRAYY; }
  double GetArrayZ() const { return ARRAYZ; }

protected:
  double ARRAYX = 0;
  double ARRAYY = 0;
  double ARRAYZ = 0;
  bool isRight_ = true;
};

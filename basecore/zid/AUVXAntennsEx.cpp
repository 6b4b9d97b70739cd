/*
 * Holds the extended antenna list, filled by the same templates as the plain one but also with
 * derivatives, axis offset and mount type. Init reads the keywords before the rows, so the centre
 * and handedness change even if the rows fail.
 */
#include "zid/AUVXAntennsEx.h"

#include <cstddef>
#include <type_traits>

#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"

// After the name and its padding come three vectors of 24 bytes, at 24, 48 and 72, then the two
// integers at 96 and 100.
static_assert(offsetof(AUVXTlscItemEx, XYZ) == 24);
static_assert(offsetof(AUVXTlscItemEx, DXYZ) == 48);
static_assert(offsetof(AUVXTlscItemEx, STAXOF) == 72);
static_assert(offsetof(AUVXTlscItemEx, number) == 96);
static_assert(offsetof(AUVXTlscItemEx, mount) == 100);
static_assert(std::is_trivially_copyable_v<AUVXTlscItemEx>);

CString AUVXTlscItemEx::Name() const { return zid::NameOf(name, sizeof(name)); }

AUVXAntennsEx::AUVXAntennsEx() : AArray<AUVXTlscItemEx>(0, 0, 256) {}

AUVXAntennsEx::AUVXAntennsEx(const AUVXTable& table) : AArray<AUVXTlscItemEx>(0, 0, 256) { Init(table); }

int AUVXAntennsEx::Init(const AUVXTable& table) {
  double centre[3];
  zid::ReadAntennaKeys(table, centre, isRight_);
  ARRAYX = centre[0];
  ARRAYY = centre[1];
  ARRAYZ = centre[2];
  return zid::ReadAntennaRows(*this, table);
}

int AUVXAntennsEx::IndexForID(int number) const {
  for (int k = 0; k < count(); ++k)
    if ((*this)(k).number == number) return k;
  return -1;
}

AUVXTlscItemEx& AUVXAntennsEx::ForID(int number) {
  int k = IndexForID(number);
  return (*this)(k < 0 ? 0 : k);
}

AArray<int>* AUVXAntennsEx::GetDeleteRows(const AUVXBaseLines& baselines) const {
  return zid::UnusedAntennaRows(*this, baselines);
}

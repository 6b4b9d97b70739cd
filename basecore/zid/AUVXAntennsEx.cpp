#include "zid/AUVXAntennsEx.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"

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
  Free();
  double centre[3];
  zid::ReadAntennaKeys(table, centre, isRight_);
  ARRAYX = centre[0];
  ARRAYY = centre[1];
  ARRAYZ = centre[2];
  zid::TableColumns cols(table);
  if (!cols.ok()) return 0;
  int n = cols.rows();
  if (n == 0) return 1;
  GrowBy(n);
  if (count() != n) return 0;
  AUVXTlscItemEx e;
  std::memset((void*)&e, 0, sizeof(e));
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < cols.columns(); ++c) {
      int m = std::min(cols.repeat(c), 3);
      if (cols.has(c, "ANNAME")) {
        zid::SetName(e.name, sizeof(e.name), cols.text(r, c));
      } else if (cols.has(c, "STABXYZ")) {
        for (int k = 0; k < m; ++k) e.XYZ[k] = cols.number(r, c, k);
      } else if (cols.has(c, "DERXYZ")) {
        for (int k = 0; k < m; ++k) e.DXYZ[k] = cols.number(r, c, k);
      } else if (cols.has(c, "NOSTA")) {
        if (m < 1) continue;
        e.number = zid::RoundID(cols.number(r, c));
        if (e.number == 0) e.number = r + 1;
      } else if (cols.has(c, "MNTSTA")) {
        if (m >= 1) e.mount = zid::RoundID(cols.number(r, c));
      } else if (cols.has(c, "STAXOF")) {
        for (int k = 0; k < m; ++k) e.STAXOF[k] = cols.number(r, c, k);
      }
    }
    (*this)(r) = e;
  }
  return 1;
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
  AArray<char> ants, flags;
  int n = baselines.getScopeMap(ants, flags);
  std::vector<int8_t> map((size_t)n);
  for (int k = 0; k < n; ++k) map[(size_t)k] = (int8_t)ants(k);
  AArray<int>* rows = new AArray<int>(0, 0, 256);
  for (int k = 0; k < count(); ++k)
    if (!std::binary_search(map.begin(), map.end(), (int8_t)(*this)(k).number)) rows->Add(k);
  return rows;
}

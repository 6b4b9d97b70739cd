#include "zid/AUVXAntenns.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zid/AUVXBaseLines.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"
#include "zid/ZIDLayout.h"

static_assert(offsetof(AUVXTlscItem, XYZ) == 24);
static_assert(offsetof(AUVXTlscItem, number) == 48);
static_assert(std::is_trivially_copyable_v<AUVXTlscItem>);

namespace zid {

void ReadAntennaKeys(const AUVXTable& table, double centre[3], bool& right) {
  centre[0] = centre[1] = centre[2] = 0;
  right = true;
  for (int k = 0; k < table.keyWords(); ++k) {
    CString name = table.KeyWordName(k);
    CString value = table.KeyWordValue(k);
    if (name.Find("ARRAYX") >= 0) {
      centre[0] = std::strtod(value, nullptr);
    } else if (name.Find("ARRAYY") >= 0) {
      centre[1] = std::strtod(value, nullptr);
    } else if (name.Find("ARRAYZ") >= 0) {
      centre[2] = std::strtod(value, nullptr);
    } else if (name.Find("FRAME") >= 0) {
      if (value == "GEOCENTRIC" || value == "ITRF") right = true;
    } else if (name.Find("XYZHAND") >= 0) {
      if (value == "RIGHT") right = true;
      else if (value == "LEFT") right = false;
    }
  }
}

}  // namespace zid

CString AUVXTlscItem::Name() const { return zid::NameOf(name, sizeof(name)); }

AUVXAntenns::AUVXAntenns() : AArray<AUVXTlscItem>(0, 0, 256) {}

AUVXAntenns::AUVXAntenns(const AUVXTable& table) : AArray<AUVXTlscItem>(0, 0, 256) { Init(table); }

AUVXAntenns::AUVXAntenns(const AUVXBaseLines& baselines) : AArray<AUVXTlscItem>(0, 0, 256) {
  AArray<char> ants, flags;
  int n = baselines.getScopeMap(ants, flags);
  for (int k = 0; k < n; ++k) {
    AUVXTlscItem e;
    std::memset((void*)&e, 0, sizeof(e));
    CString name;
    name.Format("TLSC%d", k + 1);
    zid::SetName(e.name, sizeof(e.name), name);
    e.number = (int8_t)ants(k);
    Add(e);
  }
}

int AUVXAntenns::Init(const AUVXTable& table) {
  Free();
  double centre[3];
  zid::ReadAntennaKeys(table, centre, isRight_);
  SetArrayCentre(centre[0], centre[1], centre[2]);
  zid::TableColumns cols(table);
  if (!cols.ok()) return 0;
  int n = cols.rows();
  if (n == 0) return 1;
  GrowBy(n);
  if (count() != n) return 0;
  // Fields of columns the table lacks keep the previous row's values.
  AUVXTlscItem e;
  std::memset((void*)&e, 0, sizeof(e));
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < cols.columns(); ++c) {
      if (cols.has(c, "ANNAME")) {
        zid::SetName(e.name, sizeof(e.name), cols.text(r, c));
      } else if (cols.has(c, "STABXYZ")) {
        for (int k = 0; k < cols.repeat(c) && k < 3; ++k) e.XYZ[k] = cols.number(r, c, k);
      } else if (cols.has(c, "NOSTA")) {
        if (cols.repeat(c) < 1) continue;
        e.number = zid::RoundID(cols.number(r, c));
        if (e.number == 0) e.number = r + 1;
      }
    }
    (*this)(r) = e;
  }
  return 1;
}

int AUVXAntenns::IndexForID(int number) const {
  for (int k = 0; k < count(); ++k)
    if ((*this)(k).number == number) return k;
  return -1;
}

AUVXTlscItem& AUVXAntenns::ForID(int number) {
  int k = IndexForID(number);
  return (*this)(k < 0 ? 0 : k);
}

AArray<int>* AUVXAntenns::GetDeleteRows(const AUVXBaseLines& baselines) const {
  AArray<char> ants, flags;
  int n = baselines.getScopeMap(ants, flags);
  std::vector<int8_t> map((size_t)n);
  for (int k = 0; k < n; ++k) map[(size_t)k] = (int8_t)ants(k);
  AArray<int>* rows = new AArray<int>(0, 0, 256);
  for (int k = 0; k < count(); ++k)
    if (!std::binary_search(map.begin(), map.end(), (int8_t)(*this)(k).number)) rows->Add(k);
  return rows;
}

AUVXTable* AUVXAntenns::ToZIDTable() const {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("AN", 1) | zid::kBinTable);
  if (!isRight_) t->AddKeyWord("XYZHAND", "LEFT", 0);
  t->AddColumn("ANNAME  ", "        ", "8A");
  t->AddColumn("STABXYZ ", "METERS  ", "3D");
  t->AddColumn("NOSTA   ", "        ", "1J");
  if (!t->SetRows(count())) {
    delete t;
    return nullptr;
  }
  for (int k = 0; k < count(); ++k) {
    const AUVXTlscItem& a = (*this)(k);
    char name[sizeof(a.name) + 1] = {};
    std::memcpy(name, a.name, sizeof(a.name));
    t->SetText(k, 0, name);
    for (int j = 0; j < 3; ++j) t->SetNumber(k, 1, j, a.XYZ[j]);
    t->SetNumber(k, 2, 0, a.number);
  }
  return t;
}

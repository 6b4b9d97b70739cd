/*
 * Turns an antenna table into a list and back, and finds the entries no baseline uses. Row reading
 * and the unused search are templates shared by the plain and the extended list, reached through
 * overloads in zid. Init takes the centre and handedness from the keywords, then fills the rows by
 * column name, while ToZIDTable writes three fixed columns. A list can also come from baselines
 * alone, with numbered names and zero coordinates.
 */
#include "zid/AUVXAntenns.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "zid/AUVXAntennsEx.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"
#include "zid/ZIDLayout.h"

// The 18-byte name is followed by 6 bytes of padding. The entry must stay trivially copyable
// because it is cleared with memset.
static_assert(offsetof(AUVXTlscItem, XYZ) == 24);
static_assert(offsetof(AUVXTlscItem, number) == 48);
static_assert(std::is_trivially_copyable_v<AUVXTlscItem>);

namespace {

// Column c of row r into the entry; the extended entry also takes the derivatives, the mount
// type and the axis offset.
template <class Item>
void readAntennaColumn(const zid::TableColumns& cols, int r, int c, Item& e) {
  constexpr bool ex = std::is_same_v<Item, AUVXTlscItemEx>;
  // The vector fields hold three numbers; a shorter column leaves the remaining ones as they were.
  int m = std::min(cols.repeat(c), 3);
  if (cols.has(c, "ANNAME")) {
    zid::SetName(e.name, sizeof(e.name), cols.text(r, c));
  } else if (cols.has(c, "STABXYZ")) {
    for (int k = 0; k < m; ++k) e.XYZ[k] = cols.number(r, c, k);
  } else if (ex && cols.has(c, "DERXYZ")) {
    // The test on ex alone would still compile e.DXYZ, which the plain entry lacks.
    if constexpr (ex)
      for (int k = 0; k < m; ++k) e.DXYZ[k] = cols.number(r, c, k);
  } else if (cols.has(c, "NOSTA")) {
    if (m < 1) return;
    e.number = zid::RoundID(cols.number(r, c));
    // A zero number becomes the one-based row number: the third row, r = 2, gets 3.
    if (e.number == 0) e.number = r + 1;
  } else if constexpr (ex) {
    if (cols.has(c, "MNTSTA")) {
      if (m >= 1) e.mount = zid::RoundID(cols.number(r, c));
    } else if (cols.has(c, "STAXOF")) {
      for (int k = 0; k < m; ++k) e.STAXOF[k] = cols.number(r, c, k);
    }
  }
}

template <class Item>
int readAntennaRows(AArray<Item>& list, const AUVXTable& table) {
  zid::TableColumns cols(table);
  // One entry serves all rows and is cleared only here, so a field that no column sets stays zero.
  Item e;
  std::memset((void*)&e, 0, sizeof(e));
  return zid::ReadRows(list, cols, [&](int r) {
    for (int c = 0; c < cols.columns(); ++c) readAntennaColumn(cols, r, c, e);
    return e;
  });
}

// Antennas are compared as signed bytes, the order getScopeMap returns and binary_search needs;
// plain char may be unsigned. The entry's number is narrowed the same way, so station 200 becomes
// -56 and matches the byte a baseline keeps for it.
template <class Item>
AArray<int>* unusedAntennaRows(const AArray<Item>& list, const AUVXBaseLines& baselines) {
  AArray<char> ants, flags;
  int n = baselines.getScopeMap(ants, flags);
  std::vector<int8_t> map((size_t)n);
  for (int k = 0; k < n; ++k) map[(size_t)k] = (int8_t)ants(k);
  AArray<int>* rows = new AArray<int>(0, 0, 256);
  for (int k = 0; k < list.count(); ++k)
    if (!std::binary_search(map.begin(), map.end(), (int8_t)list(k).number)) rows->Add(k);
  return rows;
}

}  // namespace

namespace zid {

int ReadAntennaRows(AUVXAntenns& list, const AUVXTable& table) { return readAntennaRows(list, table); }
int ReadAntennaRows(AUVXAntennsEx& list, const AUVXTable& table) { return readAntennaRows(list, table); }

AArray<int>* UnusedAntennaRows(const AUVXAntenns& list, const AUVXBaseLines& baselines) {
  return unusedAntennaRows(list, baselines);
}
AArray<int>* UnusedAntennaRows(const AUVXAntennsEx& list, const AUVXBaseLines& baselines) {
  return unusedAntennaRows(list, baselines);
}

// A keyword matches when its name contains the text. The last one that sets the handedness
// decides, and unlisted values leave it alone. A centre value that does not start with a number
// gives 0.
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

// Names count the entries, not the antenna numbers: antennas 3 and 7 become TLSC1 with number 3
// and TLSC2 with number 7.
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

// The centre and handedness are replaced even when the rows then fail and the list ends empty.
int AUVXAntenns::Init(const AUVXTable& table) {
  double centre[3];
  zid::ReadAntennaKeys(table, centre, isRight_);
  SetArrayCentre(centre[0], centre[1], centre[2]);
  return zid::ReadAntennaRows(*this, table);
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
  return zid::UnusedAntennaRows(*this, baselines);
}

AUVXTable* AUVXAntenns::ToZIDTable() const {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("AN", 1) | zid::kBinTable);
  // Right is what ReadAntennaKeys assumes without a keyword, so only left is written.
  if (!isRight_) t->AddKeyWord("XYZHAND", "LEFT", 0);
  // The order here fixes the column indexes 0, 1 and 2 used in the loop.
  t = zid::LayOutTable(
      t, {{"ANNAME  ", "        ", "8A"}, {"STABXYZ ", "METERS  ", "3D"}, {"NOSTA   ", "        ", "1J"}}, count());
  if (!t) return nullptr;
  for (int k = 0; k < count(); ++k) {
    const AUVXTlscItem& a = (*this)(k);
    t->SetText(k, 0, zid::FieldText(a.name, sizeof(a.name)));
    for (int j = 0; j < 3; ++j) t->SetNumber(k, 1, j, a.XYZ[j]);
    t->SetNumber(k, 2, 0, a.number);
  }
  return t;
}

// Extension tables turned into ZID tables.
#include <new>

#include "fits/AFITSxtbl.h"
#include "zid/AUVXTable.h"

namespace {
// Two FITS-IDI tables keep the codes of their AIPS counterparts.
CString zidName(const CString& extname) {
  if (extname == "SYSTEM_TEMPERATURE") return CString("AIPS TY");
  if (extname == "GAIN_CURVE") return CString("AIPS GC");
  return extname;
}
}  // namespace

CString AFITSxtbl::GetZIDCode() const {
  CString name = zidName(m_extname);
  int blank = name.Find(' ');
  return blank >= 0 ? name.Mid(blank + 1, 2) : name.Left(2);
}

int AFITSxtbl::FillZIDTable(AUVXTable& table) {
  AObjArray<AFITSxtblKey> keys;
  if (!CheckColumns() || !GetTableKeys(keys) || !AllocData()) return 0;
  int ok = 1;
  table.SetID(AUVXTable::toHash(GetZIDCode(), 0) | m_kind);
  for (int k = 0; ok && k < keys.count(); ++k)
    ok = table.AddKeyWord(keys(k).name, keys(k).value, keys(k).type) >= 0;
  for (int c = 0; ok && c < m_tfields; ++c)
    ok = table.AddColumn(m_ttype(c), m_tunit(c), GetDataFormat(c)) >= 0;
  if (ok) ok = table.SetData(GetRows(), GetDataRowSize(), m_data);
  FreeData();
  return ok;
}

AUVXTable* AFITSxtbl::ToZIDTable() {
  AUVXTable* table = new (std::nothrow) AUVXTable;
  if (table && !FillZIDTable(*table)) {
    delete table;
    table = nullptr;
  }
  return table;
}

AUVXTable::AUVXTable(AFITSxtbl& extension) { extension.FillZIDTable(*this); }

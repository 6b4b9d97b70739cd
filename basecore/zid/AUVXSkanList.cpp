/*
 * Converts the scan list to and from its table. A table row has the same layout as a list item, so
 * rows are copied as one block of memory, which the assertions on size and offsets protect. The
 * start day and the solution interval travel as keywords.
 */
#include "zid/AUVXSkanList.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <platcore/CString.h>

#include "zid/AUVXTable.h"

static_assert(offsetof(AUVXSkanListItem, source) == 16);
static_assert(offsetof(AUVXSkanListItem, freqSel) == 20);
static_assert(std::is_trivially_copyable_v<AUVXSkanListItem>);

AUVXSkanList::AUVXSkanList() : AArray<AUVXSkanListItem>(0, 0, 256) {}

bool AUVXSkanList::Create(const AUVXTable& table) {
  int n = table.rows();
  if (table.rowSize() != (int)sizeof(AUVXSkanListItem) || !table.CheckLayout() || n < 0 || (n > 0 && !table.data()))
    return false;
  AArray<AUVXSkanListItem> items(0, 0, 256);
  if (n > 0) {
    items.GrowBy(n);
    if (items.count() != n) return false;
    std::memcpy((void*)items.lpArray(), table.data(), (size_t)n * sizeof(AUVXSkanListItem));
  }
  // Starting from the present values means that a keyword the table lacks leaves its setting as it
  // was.
  int mjd = startMJD_;
  double sol = solInt_;
  for (int k = 0; k < table.keyWords(); ++k) {
    CString name = table.KeyWordName(k);
    if (name.Find("MJD0") == 0) mjd = (int)std::strtol(table.KeyWordValue(k), nullptr, 10);
    else if (name.Find("SOL_INT") == 0) sol = std::strtod(table.KeyWordValue(k), nullptr);
  }
  // The list is replaced only after every check has passed, so a refused table changes nothing.
  AArray<AUVXSkanListItem>::operator=(items);
  startMJD_ = mjd;
  solInt_ = sol;
  return true;
}

AUVXTable* AUVXSkanList::ToZIDTable() const {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("SL", 1));
  CString v;
  v.Format("%d", (int)startMJD_);
  t->AddKeyWord("MJD0", v, 1);
  v.Format("%20.10E", solInt_);
  t->AddKeyWord("SOL_INT", v, 1);
  t->AddColumn("TSTART", "DAYS", "1D");
  t->AddColumn("TSTOP", "DAYS", "1D");
  t->AddColumn("SOURCE_ID", "", "1J");
  t->AddColumn("FREQID", "", "1J");
  // The four columns add up to 8 + 8 + 4 + 4 = 24 bytes, the item size. The data goes in last
  // because AddColumn refuses a table that has rows.
  if (!t->SetData(count(), (int)sizeof(AUVXSkanListItem), count() > 0 ? (const void*)lpArray() : nullptr)) {
    delete t;
    return nullptr;
  }
  return t;
}

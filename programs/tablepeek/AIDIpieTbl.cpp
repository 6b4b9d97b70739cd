/*
 * Shows one table as a grid whose row 0 and column 0 are headers, so data rows and fields are
 * shifted by one against AIDIpieRows. SetHDU must come first; until then the cell texts are empty.
 * The row reader keeps references to the file and the unit, so both must outlive the grid.
 */
#include "AIDIpieTbl.h"

#include <algorithm>
#include <vector>

#include <platgui/CDC.h>

#include "AIDIpie.h"
#include "res/resource.h"

AIDIpieTbl::AIDIpieTbl() = default;

AIDIpieTbl::~AIDIpieTbl() = default;

void AIDIpieTbl::SetHDU(ABFile& file, const AIDIpie& hdu) {
  rows_ = std::make_unique<AIDIpieRows>(file, hdu);
  const int n = hdu.FieldCount();
  if (n > 0) {
    // One column more than the fields: column 0 holds the row numbers and is narrower.
    std::vector<ATableColumn> descs((size_t)n + 1, ATableColumn{80, cfQuarterUnits});
    descs[0].width = 28;
    setColumnPar(descs.data(), n + 1);
  } else {
    setColumnPar(nullptr, 0);
  }
  setRows((long)std::min<int64_t>(hdu.RowCount(), INT32_MAX));
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, n > 0);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

int AIDIpieTbl::GetMenuID() { return IDR_GRID_MENU; }

CString AIDIpieTbl::hdrCellAsStr(int row, int col, void*) {
  if (!rows_) return CString();
  if (row == 0) return col == 0 ? CString() : rows_->FieldTitle(col - 1);
  CString t;
  t.Format("%d", row);
  return t;
}

CString AIDIpieTbl::cellAsStr(int row, int col, void*) {
  if (!rows_ || row < 1 || col < 1) return CString();
  // Cells of the row already held need no new read, so drawing along a row reads it once.
  if (!rows_->LoadRow(row - 1)) return "Err";
  return rows_->FieldText(col - 1);
}

void AIDIpieTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  if (row == 0 && col == 0) return;
  CString text = hdrCellAsStr(row, col, nullptr);
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (row == 0) {
    format |= DT_CENTER;
  } else {
    // The blank keeps the right-aligned number off the cell's edge.
    text += " ";
    format |= DT_RIGHT;
  }
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &rect, format);
}

void AIDIpieTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CString text = cellAsStr(row, col, nullptr);
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
}

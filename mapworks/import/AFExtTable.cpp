/*
 * Shows one FITS extension as a text table and serves its menu commands. SetParameters points the
 * table at an extension and may be called again for another one. Cell and header texts are fetched
 * from the extension on demand, so it must stay alive while it is shown.
 */
#include "import/AFExtTable.h"

#include <vector>

#include <platcore/CWinApp.h>
#include <platgui/clipboard.h>

#include "fits/AFITSxtbl.h"
#include "foundation/Convert.h"
#include "import/ImportIds.h"
#include "interaction/tables/MarkTableDraw.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"

BEGIN_MESSAGE_MAP(AFExtTable, ATableWnd)
ON_COMMAND(ID_AF_COPY_CELL, OnCopyCell)
ON_COMMAND(ID_AF_PRINT, OnPrint)
END_MESSAGE_MAP()

void AFExtTable::SetParameters(AFITSxtbl* extension) {
  ext = extension;
  // A null extension leaves only the caption column and no rows.
  int n = ext ? ext->GetFullColumns() : 0;
  std::vector<ATableColumn> cols((size_t)n + 1, ATableColumn{20, cfUnits});
  cols[0] = ATableColumn{6, cfUnits};
  setColumnPar(cols.data(), n + 1);
  setRows(ext && n > 0 ? ext->GetRows() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  ASelectRect first{1, 1, 1, 1};
  // The same window is reused for extensions of different sizes, so it is rebuilt with the first
  // cell selected.
  ReConstruct(first);
}

int AFExtTable::GetMenuID() { return IDR_AF_EXT_MENU; }

CString AFExtTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0 && col >= 1 && ext) return ext->asStringName(col);
  if (row >= 1 && col == 0) return toStr(row, "%d") + " ";
  return "";
}

// Row and column are passed on unshifted, both counted from 1.
CString AFExtTable::cellAsStr(int row, int col, void*) { return ext ? ext->asString(row, col) : CString(); }

void AFExtTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AFExtTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AFExtTable::OnCopyCell() {
  ASelectRect& s = getSelectRect();
  // Copies the anchor cell alone, even when several cells are selected.
  plat::ClipboardSetText(cellAsStr(s.anchorRow, s.anchorCol, nullptr));
}

void AFExtTable::OnPrint() {
  APrintOut out("privet");
  out.SetPrintWindow(this);
  APrinter(AfxGetApp()).Printing(&out);
}

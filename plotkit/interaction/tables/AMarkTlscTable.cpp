/*
 * Lists telescopes with a tick each, stored as flags in the caller's list, where 0 means marked.
 * Clicks and menu commands write the flags there, and drawing and nSelected read them back, so no
 * copy has to be kept in step. The list is held by pointer and must outlive its use here.
 */
#include "interaction/tables/AMarkTlscTable.h"

#include <cstring>

#include <foundation/Convert.h>

#include "interaction/tables/ATelescopes.h"
#include "interaction/tables/MarkTableDraw.h"

void AMarkTlscTable::SetParameters(ATelescopes* list) {
  telescopes = list;
  ATableColumn cols[2] = {{8, cfUnits}, {14, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(list ? list->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
}

int AMarkTlscTable::nSelected() const { return marktables::CountInUse(telescopes); }

int AMarkTlscTable::GetMenuID() { return IDR_MARK_TLSC_MENU; }

void AMarkTlscTable::changeCell(int row, int) {
  if (!telescopes || row < 1 || row > telescopes->count()) return;
  int16_t& f = (*telescopes)(row - 1).flag;
  // Any nonzero flag is unmarked and returns to 0; 0 becomes 1.
  f = f == 0 ? 1 : 0;
  RepaintToggled();
}

void AMarkTlscTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row == 0 && col == 1) {
    marktables::DrawCentred(dc, rect, "Telescope");
  } else if (row >= 1 && col == 0 && telescopes && row <= telescopes->count()) {
    CString s;
    // The item's own number comes first and the row second: number 7 in row 2 reads "(#7) 2".
    s.Format("(#%d) %d", (int)(*telescopes)(row - 1).number, row);
    marktables::DrawRowHeader(dc, rect, s);
  }
}

void AMarkTlscTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!telescopes || row < 1 || row > telescopes->count()) return;
  const ATlscItem& t = (*telescopes)(row - 1);
  // The length is limited to the size of the field, since a name that fills it has no closing
  // zero. Trailing blanks are cut off when it is drawn.
  CString name(t.name, (int)strnlen(t.name, sizeof t.name));
  DrawMarked(dc, rect, t.flag == 0 ? imMarked : imUnmarked, RTrimChar(name, ' '));
}

int AMarkTlscTable::cmMark(int mark) {
  ASelectRect s = NormalSelection();
  marktables::MarkRows(telescopes, s.anchorRow, s.endRow, mark);
  InvalidateSelect();
  return 1;
}

int AMarkTlscTable::cmMarkAll(int mark) {
  // The list is tested first because its count gives the last row.
  if (telescopes) marktables::MarkRows(telescopes, 1, telescopes->count(), mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

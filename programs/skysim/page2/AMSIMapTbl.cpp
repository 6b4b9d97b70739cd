/*
 * Edits a spectral-index map as a grid. Value turns a 1-based table cell into a 0-based map
 * element, and typing, painting and the common-value command share it. Edits go straight into the
 * caller's map, so there is no copy to commit. IFs ties the rows to frequency setups for labels
 * and shading.
 */
#include "page2/AMSIMapTbl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "page2/AMSIDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AMSIMapTbl, ATableWnd)
  ON_COMMAND(ID_SI_SET, OnSetIndex)
  ON_COMMAND(ID_SI_INIT, OnInitialize)
END_MESSAGE_MAP()

void AMSIMapTbl::SetParameters(AMSIMap* m, AUVXFqTbl* table) {
  map = m;
  fq = table;
  const int C = map ? (int)map->columns() : 0;
  // A header column without cfEdit precedes the component columns; a null map leaves only that
  // column and no rows.
  std::vector<ATableColumn> cols((size_t)C + 1, ATableColumn{10, cfUnits | cfEdit});
  cols[0] = {24, cfUnits};
  setColumnPar(cols.data(), (long)cols.size());
  setRows(map ? (long)map->rows() : 0);
  setOptions(4111);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) {
    ReConstruct(selection);
    Invalidate(FALSE);
  }
}

// At least 1, because the row arithmetic divides by it; without a frequency table each row counts
// as its own setup.
int AMSIMapTbl::IFs() const { return fq && fq->GetIFs() > 0 ? fq->GetIFs() : 1; }

float* AMSIMapTbl::Value(int row, int col) const {
  if (!map || row < 1 || row > (int)map->rows() || col < 1 || col > (int)map->columns()) return nullptr;
  return &(*map)((unsigned)row - 1, (unsigned)col - 1);
}

void AMSIMapTbl::SetSelected(float v) {
  // The selection can run in either direction, so its corners are sorted. Starting at row 2 spares
  // the reference row: with row 1 alone selected, r0 = 2 and r1 = 1, and the loop does nothing.
  const int r0 = std::max(2, std::min(selection.anchorRow, selection.endRow)),
            r1 = std::max(selection.anchorRow, selection.endRow);
  const int c0 = std::min(selection.anchorCol, selection.endCol), c1 = std::max(selection.anchorCol, selection.endCol);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (float* p = Value(r, c)) *p = v;
  if (m_hWnd) Invalidate(FALSE);
}

void AMSIMapTbl::Initialize() {
  if (map) map->Zero();
  if (m_hWnd) Invalidate(FALSE);
}

void AMSIMapTbl::OnSetIndex() {
  // amMenuParse greys the command under this same single-cell condition.
  if (selection.anchorRow == selection.endRow && selection.anchorCol == selection.endCol) return;
  AMSIDlg dlg(this);
  if (dlg.DoModal() == IDOK) SetSelected((float)dlg.value);
}

void AMSIMapTbl::OnInitialize() { Initialize(); }

CString AMSIMapTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 1) s.Format("Comp. %d", col);
  if (col == 0 && row >= 1 && map && row <= (int)map->rows()) {
    // With 4 IFs, row 6 gives setup 5 / 4 = 1 and IF 5 % 4 = 1, shown one-based as Freq.ID 2, IF
    // 2.
    const int setup = (row - 1) / IFs(), IF = (row - 1) % IFs();
    s.Format("Freq.ID %d, IF %d ", setup + 1, IF + 1);
  }
  return s;
}

CString AMSIMapTbl::cellAsStr(int row, int col, void*) {
  const float* p = Value(row, col);
  return p ? valToStr(*p) : CString();
}

int AMSIMapTbl::setCellStr(int row, int col, const CString& text) {
  if (float* p = Value(row, col); p && row >= 2) *p = (float)std::atof(text.GetString());
  return 1;
}

void AMSIMapTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  if (col == 0 && row >= 1) {
    t.right -= 2;
    dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const int setup = (row - 1) / IFs(), IF = (row - 1) % IFs();
    const double f = fq ? fq->GetFreq(0, IF, setup) : 0;
    CRect l = rect;
    // Hz become MHz cut, not rounded, to two decimals: 1664998000 gives 166499.8, then 166499,
    // then 1664.99.
    dc.DrawText(" " + valToStr(std::trunc(f * 1e-6 * 100) * 0.01) + " [MHz]", &l,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMSIMapTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  const COLORREF old = dc.GetTextColor();
  if (row == 1) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(old);
}

COLORREF AMSIMapTbl::GetCellBkColor(int row, int col, int state) {
  if (state & csSelected) return ATableWnd::GetCellBkColor(row, col, state);
  // The shade steps by setup and repeats after four: with 2 IFs, rows 1-2 take 100, rows 3-4 take
  // 95, rows 7-8 take 85, and row 9 is back at 100.
  return HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 100 - 5 * (((row - 1) / IFs()) % 4), -15);
}

int AMSIMapTbl::GetMenuID() { return IDR_MENU_SIMAP; }

void AMSIMapTbl::amMenuParse(CMenu* popup) {
  ATableWnd::amMenuParse(popup);
  if (popup && selection.anchorRow == selection.endRow && selection.anchorCol == selection.endCol)
    popup->EnableMenuItem(ID_SI_SET, MF_BYCOMMAND | MF_GRAYED);
}

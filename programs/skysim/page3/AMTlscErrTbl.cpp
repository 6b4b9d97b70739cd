/*
 * Shows and edits a list of telescope errors held by the caller; Value maps a row to a list item
 * and a column to a member pointer. Typing, painting and the common-value command go through that
 * mapping. IsEnabled reads the list's two switches at each call and decides the greying and which
 * cells a common value reaches, so a switch change needs only a repaint.
 */
#include "page3/AMTlscErrTbl.h"

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "page3/AMSetValDlg.h"
#include "res/resource.h"

namespace {
// Entry c - 1 serves column c and must line up with kHeaders; column 3, for example, is phase0
// under "Phase 0 [deg]".
constexpr double AMTlscErrItem::*kValues[7] = {&AMTlscErrItem::phaseErr, &AMTlscErrItem::ampErr,
                                               &AMTlscErrItem::phase0,   &AMTlscErrItem::rate,
                                               &AMTlscErrItem::delay,    &AMTlscErrItem::rateAcc,
                                               &AMTlscErrItem::delayAcc};
const char* const kHeaders[7] = {"Ph. err [Deg/s]", "Ampl. err [dB]", "Phase 0 [deg]", "Fringe rate",
                                 "Delay",         "Fringe Acc.",    "Delay Acc."};
}  // namespace

BEGIN_MESSAGE_MAP(AMTlscErrTbl, AMarkTable)
  ON_COMMAND(ID_SET_SELECTED_VALUE, OnSetValue)
END_MESSAGE_MAP()

void AMTlscErrTbl::SetParameters(AMTlscErrors* list) {
  errors = list;
  ATableColumn cols[8];
  cols[0] = {14, cfUnits};
  for (int c = 1; c < 8; ++c) cols[c] = {14, cfUnits | cfEdit};
  setColumnPar(cols, 8);
  // The row count is taken here, so a list that has grown or shrunk needs another SetParameters
  // call.
  setRows(errors ? errors->count() : 0);
  setOptions(4111);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) {
    ReConstruct(selection);
    Invalidate(FALSE);
  }
}

double* AMTlscErrTbl::Value(int row, int col) const {
  if (!errors || row < 1 || row > errors->count() || col < 1 || col > 7) return nullptr;
  return &((*errors)(row - 1).*kValues[col - 1]);
}

bool AMTlscErrTbl::IsEnabled(int col) const {
  if (!errors) return false;
  if (col == 1) return errors->usePhaseErrors != 0;
  if (col == 2) return errors->useAmpErrors != 0;
  return col >= 3 && col <= 7;
}

int AMTlscErrTbl::EnabledInSelection(int& firstRow, int& firstCol) const {
  const ASelectRect s = NormalSelection();
  // n++ == 0 holds only for the first hit, so firstRow and firstCol name the first enabled cell
  // and stay unchanged when there is none.
  int n = 0;
  for (int r = s.anchorRow; r <= s.endRow; ++r)
    for (int c = s.anchorCol; c <= s.endCol; ++c)
      if (Value(r, c) && IsEnabled(c) && n++ == 0) firstRow = r, firstCol = c;
  return n;
}

void AMTlscErrTbl::SetSelected(double v) {
  const ASelectRect s = NormalSelection();
  for (int r = s.anchorRow; r <= s.endRow; ++r)
    for (int c = s.anchorCol; c <= s.endCol; ++c)
      if (double* p = Value(r, c); p && IsEnabled(c)) *p = v;
  if (m_hWnd) Invalidate(FALSE);
}

void AMTlscErrTbl::OnSetValue() {
  int r = 0, c = 0;
  // Two or more hits also guarantee that r and c name an existing cell, so Value below doesn't
  // return nullptr.
  if (EnabledInSelection(r, c) < 2) return;
  AMSetValDlg dlg(this);
  dlg.value = *Value(r, c);
  if (dlg.DoModal() == IDOK) SetSelected(dlg.value);
}

CString AMTlscErrTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 1 && col <= 7) s = kHeaders[col - 1];
  if (col == 0 && errors && row >= 1 && row <= errors->count()) {
    const AMTlscErrItem& e = (*errors)(row - 1);
    s.Format(" (#%d)  ", e.number);
    s = e.name + s;
  }
  return s;
}

CString AMTlscErrTbl::cellAsStr(int row, int col, void*) {
  const double* p = Value(row, col);
  return p ? valToStr(*p) : CString();
}

int AMTlscErrTbl::setCellStr(int row, int col, const CString& text) {
  double v = 0;
  // Parsing goes to v first, so text that fails leaves the cell as it was. IsEnabled isn't asked:
  // a greyed column still takes typed values.
  if (double* p = Value(row, col); p && IsSimpleFloatParse(text, v)) *p = v;
  return 1;
}

void AMTlscErrTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMTlscErrTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  const COLORREF old = dc.GetTextColor();
  if (!IsEnabled(col)) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(old);
}

COLORREF AMTlscErrTbl::GetCellBkColor(int row, int col, int state) {
  // Only the two switchable columns get the button-face shade; a selected cell uses 20 instead of
  // 40, so the selection still shows there.
  if ((col == 1 || col == 2) && !IsEnabled(col))
    return HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), (state & csSelected) ? 20 : 40, 0);
  return AMarkTable::GetCellBkColor(row, col, state);
}

int AMTlscErrTbl::GetMenuID() { return IDR_MENU_ERRORS; }

void AMTlscErrTbl::amMenuParse(CMenu* popup) {
  AMarkTable::amMenuParse(popup);
  int r = 0, c = 0;
  // Same threshold as in OnSetValue, so the command is offered just when it would open its dialog.
  if (popup && EnabledInSelection(r, c) < 2) popup->EnableMenuItem(ID_SET_SELECTED_VALUE, MF_BYCOMMAND | MF_GRAYED);
}

/*
 * Lists triangles with a tick each, where a zero flag draws as ticked. A toggle goes through
 * changeCell and the menu commands through cmMark and cmMarkAll; they all write straight into the
 * caller's list, which nSelected and drawCell read again. SetParameters keeps only the pointer, so
 * the list must stay alive while the table uses it. A disabled window gets its own background and
 * header text.
 */
#include "interaction/tables/AMark3TlscTable.h"

#include <zid/A3Tlscs.h>

#include "colour/HLS.h"
#include "interaction/tables/MarkTableDraw.h"

BEGIN_MESSAGE_MAP(AMark3TlscTable, AMarkTable)
  ON_WM_ENABLE()
END_MESSAGE_MAP()

// The look follows the enabled state.
void AMark3TlscTable::OnEnable(BOOL enable) {
  AMarkTable::OnEnable(enable);
  // The colours are chosen from IsWindowEnabled at paint time, so a change of state needs the
  // whole client area painted again.
  Invalidate(FALSE);
}

void AMark3TlscTable::SetParameters(A3Tlscs* list) {
  triangles = list;
  ATableColumn cols[2] = {{4, cfUnits}, {11, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(list ? list->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
}

int AMark3TlscTable::nSelected() const { return marktables::CountInUse(triangles); }

int AMark3TlscTable::GetMenuID() { return IDR_PANE_COPY_MENU; }

COLORREF AMark3TlscTable::GetCellBkColor(int row, int col, int state) {
  // The handle is tested first because the enabled state can only be asked of an existing window;
  // before that the base colours apply.
  if (m_hWnd && !IsWindowEnabled()) return HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0);
  return AMarkTable::GetCellBkColor(row, col, state);
}

void AMark3TlscTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CString s;
  UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (row == 0 && col == 1) {
    s = "Close phase";
    format |= DT_CENTER;
  } else if (row >= 1 && col == 0) {
    // The trailing blank keeps the right-aligned number off the cell edge.
    s.Format("%d ", row);
    format |= DT_RIGHT;
  } else {
    return;
  }
  CRect t = rect;
  if (m_hWnd && !IsWindowEnabled()) {
    // Disabled text is drawn twice, the light copy first so that the shadow-coloured one lies on
    // top. For the right-aligned row numbers the wider rectangle puts the light copy one pixel
    // further right.
    COLORREF old = dc.SetTextColor(GetSysColor(COLOR_3DHILIGHT));
    CRect wide = rect;
    wide.InflateRect(1, 1);
    dc.DrawText(s, &wide, format);
    dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    dc.DrawText(s, &t, format);
    dc.SetTextColor(old);
  } else {
    dc.DrawText(s, &t, format);
  }
}

void AMark3TlscTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!triangles || row < 1 || row > triangles->count()) return;
  const A3TlscsItem& t = (*triangles)(row - 1);
  if (t.flag != 0) dc.SetTextColor(RGB(192, 0, 0));
  DrawMarked(dc, rect, t.flag == 0 ? imMarked : imUnmarked, t.asString(), 4, 0);
}

void AMark3TlscTable::changeCell(int row, int) {
  if (!triangles || row < 1 || row > triangles->count()) return;
  uint8_t& f = (*triangles)(row - 1).flag;
  // Any nonzero flag counts as unticked, so it goes back to 0, and 0 becomes 1.
  f = f == 0 ? 1 : 0;
  RepaintToggled();
}

int AMark3TlscTable::cmMark(int mark) {
  ASelectRect s = NormalSelection();
  marktables::MarkRows(triangles, s.anchorRow, s.endRow, mark);
  InvalidateSelect();
  return 1;
}

int AMark3TlscTable::cmMarkAll(int mark) {
  // The null test is needed here because the row count is read from the list.
  if (triangles) marktables::MarkRows(triangles, 1, triangles->count(), mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

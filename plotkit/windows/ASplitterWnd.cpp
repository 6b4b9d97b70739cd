/*
 * Extends the splitter with panes built from existing window objects, proportional resizing, flat
 * borders and a notice to the parent after a bar is dragged. OnSize compares the new inside area
 * with the one kept in insideRect, and RecalcLayout turns the ratio into new ideal sizes before
 * the base class lays out the panes.
 */
#include "windows/ASplitterWnd.h"

#include <platgui/CDC.h>
#include <platgui/winapi.h>

IMPLEMENT_DYNCREATE(ASplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(ASplitterWnd, CSplitterWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

ASplitterWnd::ASplitterWnd() = default;
ASplitterWnd::~ASplitterWnd() = default;

// The ideal size applies to the whole row and column, so the last pane placed in either decides;
// the minimum sizes are kept.
void ASplitterWnd::TakeIdealSize(int row, int col, SIZE ideal) {
  int cur = 0, min = 0;
  GetColumnInfo(col, cur, min);
  SetColumnInfo(col, ideal.cx, min);
  GetRowInfo(row, cur, min);
  SetRowInfo(row, ideal.cy, min);
}

int ASplitterWnd::CreateWnd(int row, int col, CWnd* wnd, SIZE ideal) {
  if (!wnd || !m_hWnd || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount()) return 0;
  TakeIdealSize(row, col, ideal);
  if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, ideal.cx, ideal.cy), this,
                   (UINT)IdFromRowCol(row, col)))
    return 0;
  wnd->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  wnd->SendMessage(WM_INITIALUPDATE);
  return 1;
}

int ASplitterWnd::SetExistsWnd(int row, int col, CWnd* wnd, SIZE ideal) {
  if (!wnd || !wnd->m_hWnd || !m_hWnd || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount())
    return 0;
  TakeIdealSize(row, col, ideal);
  if (::GetParent(wnd->m_hWnd) != m_hWnd) wnd->SetParent(this);
  // The splitter finds its panes by child ID, so the window must carry the one of its cell.
  if (wnd->GetDlgCtrlID() != IdFromRowCol(row, col)) wnd->SetDlgCtrlID(IdFromRowCol(row, col));
  wnd->MoveWindow(0, 0, ideal.cx, ideal.cy);
  wnd->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return 1;
}

// Scales from the current sizes, rounded to the nearest pixel: 101 x 1.5 gives 152. A factor of
// exactly 1 leaves the ideal sizes alone.
void ASplitterWnd::RecalcLayout(double sx, double sy) {
  auto scale = [](std::vector<CRowColInfo>& line, double f) {
    if (f == 1.0) return;
    for (CRowColInfo& c : line)
      if (c.nCurSize >= 0) c.nIdealSize = (int)(c.nCurSize * f + 0.5);
  };
  scale(cols_, sx);
  scale(rows_, sy);
  CSplitterWnd::RecalcLayout();
}

// Bars keep their width when the window grows, so they are left out of the ratio: 406 pixels with
// two columns and a gap of 6 count as 400.
CRect ASplitterWnd::InsideLessBars() const {
  CRect r;
  GetInsideRect(r);
  r.right -= (GetColumnCount() - 1) * m_cxSplitterGap;
  r.bottom -= (GetRowCount() - 1) * m_cySplitterGap;
  return r;
}

void ASplitterWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type == SIZE_MINIMIZED || cx <= 0 || cy <= 0 || GetRowCount() == 0) return;
  CRect now = InsideLessBars();
  if (IsFlagSet(sfProportional)) {
    // Without an earlier area to compare with, the factor is 1, which also avoids a division by
    // zero.
    double sx = insideRect.Width() > 0 ? (double)now.Width() / insideRect.Width() : 1.0;
    double sy = insideRect.Height() > 0 ? (double)now.Height() / insideRect.Height() : 1.0;
    RecalcLayout(sx, sy);
  } else {
    RecalcLayout();
  }
  insideRect = now;
}

void ASplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  if (!dc || type != splitBorder || !IsFlagSet(sfFlatBorders)) {
    CSplitterWnd::OnDrawSplitter(dc, type, rect);
    return;
  }
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  CRect r = rect;
  dc->Draw3dRect(&r, face, face);
  r.DeflateRect(1, 1);
  const COLORREF inner = IsFlagSet(sfFrameLine) ? ::GetSysColor(COLOR_WINDOWFRAME) : face;
  dc->Draw3dRect(&r, inner, inner);
}

void ASplitterWnd::TrackRowSize(int y, int row) {
  CSplitterWnd::TrackRowSize(y, row);
  // Posted after the base class has set the new sizes; wParam is 2 for rows and 1 for columns.
  if (CWnd* p = GetParent()) p->PostMessage(WM_SPLITTER_RESIZED, 2, 0);
}

void ASplitterWnd::TrackColumnSize(int x, int col) {
  CSplitterWnd::TrackColumnSize(x, col);
  if (CWnd* p = GetParent()) p->PostMessage(WM_SPLITTER_RESIZED, 1, 0);
}

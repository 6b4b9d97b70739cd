// The grid table's model, layout, painting, scrolling and selection.
#include "tables/ATableWnd.h"
#include "tables/TableSteps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <platcore/CWinApp.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "colour/HLS.h"
#include "tables/ATableEdit.h"

IMPLEMENT_DYNCREATE(ATableWnd, ABWindow)

BEGIN_MESSAGE_MAP(ATableWnd, ABWindow)
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_COMMAND(ID_TABLE_COPY_CLBR_ALL, OnCopyClbrAll)
  ON_COMMAND(ID_TABLE_COPY_CLBR_SEL, OnCopyClbrSel)
  ON_COMMAND(ID_TABLE_COPY_FILE_ALL, OnCopyInFileAll)
  ON_COMMAND(ID_TABLE_COPY_FILE_SEL, OnCopyInFileSel)
  ON_COMMAND(ID_TABLE_HIDE_COMBO, OnHideCombo)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kSelectTimer = 11;
// Slow while the pointer is inside the window, fast once a drag leaves it.
constexpr UINT kSlowMs = 150, kFastMs = 20;
// Scroll thumb messages carry a 16-bit position; larger row counts are scaled by toBar and
// fromBar.
constexpr int kMaxBar = 32767;


bool inside(const ASelectRect& s, int row, int col) {
  return row >= std::min(s.anchorRow, s.endRow) && row <= std::max(s.anchorRow, s.endRow) &&
         col >= std::min(s.anchorCol, s.endCol) && col <= std::max(s.anchorCol, s.endCol);
}

// Lines with both ends drawn.
void hline(CDC& dc, int x1, int x2, int y) {
  dc.MoveTo(x1, y);
  dc.LineTo(x2 + 1, y);
}
void vline(CDC& dc, int x, int y1, int y2) {
  dc.MoveTo(x, y1);
  dc.LineTo(x, y2 + 1);
}

}  // namespace

ATableWnd::ATableWnd() { SetFlag(wfNoWaitCursor, 1); }

ATableWnd::~ATableWnd() {
  // The window goes while this object is whole, so that its controls still find their table.
  if (m_hWnd) DestroyWindow();
  // With a window, OnDestroy has moved both controls to retired_ and cleared these pointers, so
  // nothing is deleted twice.
  delete editor;
  delete combo;
  dropRetired();
  delete[] colDescs;
}

// ---------------------------------------------------------------- hooks (base behaviour)

int ATableWnd::setCellStr(int, int, const CString& text) { return text.GetLength() <= 2 ? 1 : 0; }
CString ATableWnd::strCell(int, int) { return CString(); }
CString ATableWnd::hdrCellAsStr(int, int, void*) { return CString(); }
CString ATableWnd::cellAsStr(int, int, void*) { return CString(); }
void ATableWnd::changeCell(int, int) {}
int ATableWnd::isEnableAutoEdit(int, int) { return 1; }
int ATableWnd::isEnableAutoComboBox(int, int) { return 1; }
// Nonzero accepts the change; at zero the moves by key or mouse put the old selection back.
int ATableWnd::SelChanged(ASelectRect&, ASelectRect&) { return 1; }
void ATableWnd::sendSelectionChange(ASelectRect&, ASelectRect&) {}
void ATableWnd::changeHeader(int, int) {}
int ATableWnd::FillComboBox(CComboBox*, int, int) { return 0; }
int ATableWnd::getFromComboBox(CComboBox*, int, int) { return 1; }

COLORREF ATableWnd::GetWindowBkColor() { return HLS_TRANSFORM(GetSysColor(COLOR_3DFACE), 35, 0); }

COLORREF ATableWnd::GetCellBkColor(int, int, int state) {
  if ((state & csSelected) && !isOptSet(optNoSelColour)) return HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 90, 0);
  return GetSysColor(COLOR_WINDOW);
}

CString ATableWnd::GetSubscript() { return "Table 1. ~U~C"; }

const char* ATableWnd::GetWndClassName() { return "ATableWnd"; }

int ATableWnd::GetClassParms(WNDCLASS& wc) {
  ABWindow::GetClassParms(wc);
  wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1);
  return 1;
}

// ---------------------------------------------------------------- columns and geometry

void ATableWnd::setColumnPar(ATableColumn* descs, long n) {
  // n counts the row-header column 0 too: 5 descriptions give 4 data columns. The table keeps its
  // own copy, and descs must not point into the present array, which is freed before the copy.
  delete[] colDescs;
  colDescs = nullptr;
  columnCount = 0;
  if (!descs || n < 1) return;
  colDescs = new ATableColumn[(size_t)n];
  std::memcpy(colDescs, descs, sizeof(ATableColumn) * (size_t)n);
  columnCount = (int32_t)(n - 1);
  if (m_hWnd) ColumnToPixel();
}

void ATableWnd::addColumn(ATableColumn& desc) {
  int entries = colDescs ? columnCount + 1 : 0;
  auto* grown = new ATableColumn[(size_t)entries + 1];
  if (entries) std::memcpy(grown, colDescs, sizeof(ATableColumn) * (size_t)entries);
  grown[entries] = desc;
  delete[] colDescs;
  colDescs = grown;
  columnCount = entries;  // the first description added is the row-header column
}

void ATableWnd::deleteColumn(int i) {
  if (!colDescs || i < 0 || i > columnCount) return;
  // The tail moves down by one: with 4 data columns, deleting 2 moves entries 3 and 4. Deleting 0
  // makes the next column the row header.
  std::memmove(colDescs + i, colDescs + i + 1, sizeof(ATableColumn) * (size_t)(columnCount - i));
  if (columnCount == 0) {
    delete[] colDescs;
    colDescs = nullptr;
    return;
  }
  --columnCount;
}

int ATableWnd::getColumnsWidth() const {
  int sum = 0;
  if (colDescs)
    for (int i = 0; i <= columnCount; ++i) sum += colDescs[i].width;
  return sum;
}

HFONT ATableWnd::tableFont() {
  // The handle is borrowed and cached until OnDestroy; a null reply is not cached, so the default
  // font is used and the window is asked again next time.
  if (!font && m_hWnd) {
    HWND source = IsFlagSet(wfInDialog) ? ::GetParent(m_hWnd) : m_hWnd;
    if (source) font = (HFONT)::SendMessage(source, WM_GETFONT, 0, 0);
  }
  return font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

int ATableWnd::ColumnToPixel() {
  if (!m_hWnd) return 0;
  TEXTMETRIC tm{};
  {
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, tableFont());
    dc.GetTextMetrics(&tm);
    ::SelectObject(dc.m_hDC, old);
  }
  // A unit is the average character width plus one pixel. At 8, a width of 10 becomes 80 pixels in
  // full units and 20 in quarter units.
  int unit = (int)tm.tmAveCharWidth + 1;
  if (colDescs)
    for (int i = 0; i <= columnCount; ++i) {
      ATableColumn& d = colDescs[i];
      if (d.flags & cfQuarterUnits) {
        d.width = (int16_t)(unit * d.width / 4);
        // Clearing the flag marks the width as pixels; SetUpWindow calls this on every layout, and
        // the width would otherwise be converted again each time.
        d.flags &= (uint16_t)~cfQuarterUnits;
      } else if (d.flags & cfUnits) {
        d.width = (int16_t)(d.width * unit);
        d.flags &= (uint16_t)~cfUnits;
      }
    }
  return std::abs((int)tm.tmHeight);
}

void ATableWnd::SetCellHeight(int height) {
  cellHeight = height;
  SetUpWindow();
}

int ATableWnd::clientWidth() {
  CRect c;
  GetClientRect(&c);
  return c.Width();
}

int ATableWnd::dataVisible() {
  if (!m_hWnd || cellHeight <= 0) return 0;
  CRect c;
  GetClientRect(&c);
  // Counts whole data rows: height 210, cells of 20 and a header give 10 - 1 = 9. A very low
  // window gives 0 or -1, so callers raise the result to 1 where they need a row.
  return c.Height() / cellHeight - (isOptSet(optHeaderRow) ? 1 : 0);
}

int ATableWnd::firstFitting(int last, int avail) const {
  if (last < 1) return 1;
  // Finds the leftmost column from which the columns up to last fit beside the row header. With
  // avail 300, a header of 40 and columns of 100, last 5 gives 4. If last alone is too wide for
  // the room, it is returned itself.
  int room = avail - width(0);
  int c = last, sum = width(last);
  while (c > 1 && sum + width(c - 1) <= room) sum += width(--c);
  return c;
}

int ATableWnd::lastFirstCol(int avail) const {
  // Finds the smallest first column that still shows the final column whole, walking back from the
  // end. With avail 300, header 40 and 5 columns of 100, rest falls to 200, 100 and 0, which is
  // below 40 at column 3, so the result is 4. min covers a final column that does not fit.
  int rest = avail;
  for (int c = columnCount; c >= 1; --c) {
    rest -= width(c);
    if (rest < width(0)) return std::max(1, std::min(c + 1, columnCount));
  }
  return 1;
}

int ATableWnd::lastFullyVisible(int avail) const {
  int x = width(0), last = firstCol - 1;
  for (int c = firstCol; c <= columnCount && x + width(c) <= avail; ++c) {
    x += width(c);
    last = c;
  }
  return last;
}

CRect ATableWnd::cellRect(int row, int col) {
  CRect r;
  int hdr = headerHeight();
  if (row >= 1) {
    // Row 12 with firstRow 10, cells of 20 and a header of 20 starts at 2 * 20 + 20 = 60; rows
    // above the view get smaller or negative tops.
    r.top = (row - firstRow) * cellHeight + hdr;
    r.bottom = r.top + cellHeight;
  } else {
    r.top = 0;
    r.bottom = hdr;
  }
  if (col >= 1) {
    r.left = width(0);
    // For a column left of firstCol the loop adds nothing and the rectangle lands on the first
    // visible place, so firstCol must be brought down to the column before the call.
    for (int c = firstCol; c < col; ++c) r.left += width(c);
    r.right = r.left + width(col);
  } else {
    r.left = 0;
    r.right = width(0);
  }
  return r;
}

CRect ATableWnd::drawRect(int row, int col) {
  CRect r = cellRect(row, col);
  // Right and bottom become the last pixel of the cell, where the grid lines are drawn.
  return CRect(r.left, r.top, r.right - 1, r.bottom - 1);
}

int ATableWnd::Intersects(const CRect& a, const CRect& b) {
  // Shared edges count as overlap, since the painting code's rectangles hold their last pixel as
  // right and bottom.
  return std::max(a.left, b.left) <= std::min(a.right, b.right) && std::max(a.top, b.top) <= std::min(a.bottom, b.bottom)
             ? 1
             : 0;
}

int ATableWnd::Contains(const CRect& outer, const CRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
                 inner.bottom <= outer.bottom
             ? 1
             : 0;
}

int ATableWnd::hasFocus() const { return m_hWnd && ::GetFocus() == m_hWnd ? 1 : 0; }

int ATableWnd::toBar(int pos, int count) {
  if (count <= kMaxBar) return pos;
  // Maps 1..count onto 1..32767; the 1.5 is the base of 1 plus a half for rounding. With 100000
  // rows, row 1 gives 1 and row 100000 gives 32767.
  return (int)((double)(pos - 1) * (kMaxBar - 1) / (count - 1) + 1.5);
}

int ATableWnd::fromBar(int bar, int count) {
  if (count <= kMaxBar) return bar;
  // Neighbouring rows can share a bar position, so the way there and back need not return the same
  // row.
  return (int)((double)(count - 1) * (bar - 1) / (kMaxBar - 1) + 1.5);
}

// ---------------------------------------------------------------- layout

void ATableWnd::SetUpWindow() {
  // Derives cell height, column widths, scroll ranges and the first visible cell from the window
  // size, font and options. The order matters: the vertical range decides the usable width, and
  // the horizontal bar then decides how many rows fit.
  if (!m_hWnd) return;
  InitializeFlatSB(m_hWnd);
  FlatSB_SetScrollProp(m_hWnd, WSB_PROP_VSTYLE, scrollMode, FALSE);
  FlatSB_SetScrollProp(m_hWnd, WSB_PROP_HSTYLE, scrollMode, FALSE);
  if (!images.IsValid()) images.Create(IDB_TABLE_INDICATORS, 13, 0, RGB(255, 255, 255));

  // The layout works on the area without bars.
  CRect client;
  GetClientRect(&client);
  DWORD style = GetStyle();
  // Adding present bars back makes the result independent of whether they show; otherwise a bar
  // appearing would change the layout it came from.
  if (style & WS_VSCROLL) client.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) client.bottom += GetSystemMetrics(SM_CYHSCROLL);
  int W = client.Width(), H = client.Height();

  hScrollCount = vScrollCount = 1;
  int fontHeight = ColumnToPixel();
  // A negative headerUnit makes one cell fill the height; otherwise it counts eighths of the font
  // height, so 16 with a unit of 10 gives 20.
  cellHeight = headerUnit < 0 ? H : fontHeight * headerUnit / 8;
  if (cellHeight < 1) cellHeight = 1;
  int hdr = isOptSet(optHeaderRow) ? 1 : 0;
  int dv = H / cellHeight - hdr;
  // With 100 rows and 9 visible there are 92 positions; the last one shows rows 92 to 100.
  vScrollCount = rowCount > dv ? rowCount - dv + 1 : 1;
  int usable = W - (vScrollCount > 1 ? GetSystemMetrics(SM_CXVSCROLL) : 0);

  int stretch = 0;
  if (colDescs)
    for (int i = 0; i <= columnCount; ++i)
      if (colDescs[i].flags & cfStretch) ++stretch;
  int sum = getColumnsWidth();
  if (stretch) {
    // The spare width is shared equally: 500 usable and 400 taken give two stretch columns 50 more
    // each, and a negative share shrinks them. The share is added to the present widths, so a
    // second pass at the same size normally adds 0.
    int extra = (int)((double)(usable - sum) / stretch);
    for (int i = 0; i <= columnCount; ++i)
      if (colDescs[i].flags & cfStretch)
        colDescs[i].width = (int16_t)clampInt(colDescs[i].width + extra, -32768, 32767);
  } else if (sum > usable) {
    hScrollCount = lastFirstCol(usable);
  }

  // The horizontal bar takes height from the rows, so the vertical range is worked out again.
  dv = (H - (hScrollCount >= 2 ? GetSystemMetrics(SM_CYHSCROLL) : 0)) / cellHeight - hdr;
  vScrollCount = std::max(rowCount - dv + 1, 1);
  if (columnCount == 1) hScrollCount = 1;
  if (rowCount == 1) vScrollCount = 1;
  firstCol = clampInt(firstCol, 1, hScrollCount);
  firstRow = clampInt(firstRow, 1, vScrollCount);

  // Setting a range may show or hide a bar, which lays the table out again with the same result.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 1, std::min(hScrollCount, kMaxBar), 1, ToHPos(firstCol), 0};
  // A range of 1 to 1 with a page of 1 leaves nothing to scroll, and the system hides the bar.
  FlatSB_SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 1, std::min(vScrollCount, kMaxBar), 1, ToVPos(firstRow), 0};
  FlatSB_SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void ATableWnd::SetScrollPositions() {
  if (!m_hWnd) return;
  FlatSB_SetScrollPos(m_hWnd, SB_HORZ, ToHPos(firstCol), TRUE);
  FlatSB_SetScrollPos(m_hWnd, SB_VERT, ToVPos(firstRow), TRUE);
}

void ATableWnd::OnSize(UINT type, int cx, int cy) {
  ABWindow::OnSize(type, cx, cy);
  SetUpWindow();
}

void ATableWnd::OnDestroy() {
  stopMouseSelecting();
  // The controls die with the window; their objects go once no handler of theirs runs any more.
  if (editor) retired_.push_back(editor);
  if (combo) retired_.push_back(combo);
  // With the pointer cleared, the editor's focus handler sees it is no longer current and starts
  // no commit during the teardown.
  editor = nullptr;
  combo = nullptr;
  font = nullptr;
  ABWindow::OnDestroy();
}

// ---------------------------------------------------------------- painting

void ATableWnd::DrawWindow(CDC& dc, CRect& client, CRect& update) {
  // showEdit raises the option so that the paint caused by opening the editor is dropped; clearing
  // it here limits this to one paint.
  if (isOptSet(optEditOpening)) {
    setOpt(optEditOpening, 0);
    return;
  }
  if (client.Width() <= 0 || client.Height() <= 0) return;
  CDC mem;
  CBitmap bmp;
  bool buffered = mem.CreateCompatibleDC(&dc) && bmp.CreateCompatibleBitmap(&dc, client.right, client.bottom);
  CDC& out = buffered ? mem : dc;
  CBitmap* oldBmp = buffered ? mem.SelectObject(&bmp) : nullptr;
  HGDIOBJ oldFont = ::SelectObject(out.m_hDC, tableFont());
  out.FillSolidRect(&client, GetWindowBkColor());

  const int ch = cellHeight > 0 ? cellHeight : 1, w0 = width(0), top0 = headerHeight();
  if (colDescs) {
    if (isOptSet(optHeaderRow)) {
      int x = w0;
      for (int c = firstCol; c <= columnCount && x <= client.right; x += width(c), ++c) {
        CRect r(x, 0, x + width(c) - 1, ch - 1);
        if (Intersects(r, update)) drawHeaderCell(out, r, 0, c);
      }
    }
    if (w0 >= 1 && w0 >= update.left) {
      int y = top0;
      for (int row = firstRow; row <= rowCount && y <= client.bottom; y += ch, ++row) {
        CRect r(0, y, w0 - 1, y + ch - 1);
        if (Intersects(r, update)) drawHeaderCell(out, r, row, 0);
      }
      if (isOptSet(optHeaderRow)) {
        CRect r(0, 0, w0 - 1, ch - 1);
        if (Intersects(r, update)) drawHeaderCell(out, r, 0, 0);
      }
    }
    bool focused = hasFocus() != 0;
    int y = top0;
    for (int row = firstRow; row <= rowCount && y <= update.bottom; y += ch, ++row) {
      int x = w0;
      for (int c = firstCol; c <= columnCount && x <= update.right; x += width(c), ++c) {
        CRect r(x, y, x + width(c) - 1, y + ch - 1);
        if (!Intersects(r, update)) continue;
        int state = inside(selection, row, c) ? csSelected : 0;
        if (focused && row == selection.anchorRow && c == selection.anchorCol) state |= csCurrent;
        drawCell(out, r, row, c, state);
      }
    }
  }

  ::SelectObject(out.m_hDC, oldFont);
  if (buffered) {
    dc.BitBlt(update.left, update.top, update.Width(), update.Height(), &mem, update.left, update.top, SRCCOPY);
    // bmp is destroyed before mem, and a bitmap still selected in a context cannot be deleted.
    mem.SelectObject(oldBmp);
  }
}

void ATableWnd::drawHeaderCell(CDC& dc, CRect& r, int row, int col) {
  if (isOptSet(optFlat)) {
    dc.FillSolidRect(&r, RGB(0xE8, 0xE8, 0xE8));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    if (row == 0) hline(dc, r.left, r.right, r.top);
    if (isOptSet(optVertLines)) {
      hline(dc, r.left, r.right, r.bottom);
      hline(dc, r.left, r.right, r.top - 1);
    }
    if (col == 0) vline(dc, r.left, r.top, r.bottom);
    if (isOptSet(optHorzLines)) {
      vline(dc, r.right, r.top, r.bottom);
      vline(dc, r.left - 1, r.top, r.bottom);
    }
    dc.SelectObject(old);
  } else {
    dc.FillSolidRect(&r, GetSysColor(COLOR_3DFACE));
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)), dark(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    CPen* old = dc.SelectObject(&light);
    // Light top and left edges with dark bottom and right ones give a raised look; the header row
    // keeps its horizontal edges and the header column its vertical ones whatever the line options
    // say.
    bool rows = row == 0 || isOptSet(optVertLines), cols = col == 0 || isOptSet(optHorzLines);
    if (rows) hline(dc, r.left, r.right, r.top);
    if (cols) vline(dc, r.left, r.top, r.bottom);
    dc.SelectObject(&dark);
    if (rows) hline(dc, r.left, r.right, r.bottom);
    if (cols) vline(dc, r.right, r.top, r.bottom);
    dc.SelectObject(old);
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
}

void ATableWnd::drawCell(CDC& dc, CRect& r, int row, int col, int state) {
  dc.SetBkMode(TRANSPARENT);
  CBrush brush(GetCellBkColor(row, col, state));
  if (!isOptSet(optFlat)) {
    CRect fill = r;
    // The last pixel column and row belong to the grid lines; where a line is off, the fill covers
    // them so that no gap shows.
    if (!isOptSet(optVertLines)) ++fill.right;
    if (!isOptSet(optHorzLines)) ++fill.bottom;
    dc.FillRect(&fill, &brush);
  }
  if (isOptSet(optVertLines) || isOptSet(optHorzLines)) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* old = dc.SelectObject(&pen);
    if (isOptSet(optVertLines)) vline(dc, r.right, r.top, r.bottom);
    if (isOptSet(optHorzLines)) {
      hline(dc, r.left, r.right, r.bottom);
      if (row == 1 && !isOptSet(optHeaderRow)) hline(dc, r.left, r.right, r.top);
    }
    dc.SelectObject(old);
  }
  if (state & csCurrent) {
    // Outside flat mode the fill above has cleared an earlier frame; DrawFocusRect inverts pixels
    // and would otherwise remove that frame.
    dc.DrawFocusRect(&r);
    if (isOptSet(optDoubleFocus)) {
      CRect in = r;
      in.DeflateRect(1, 1);
      dc.DrawFocusRect(&in);
    }
  }
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  if (!colDescs || col < 0 || col > columnCount) return;
  unsigned flags = colDescs[col].flags;
  if (flags & cfNoIndicator) return;
  // Edit wins over combo, as in showAuto. The second image of each pair marks a cell whose hook
  // refuses the control at the moment.
  if (flags & cfEdit)
    images.Draw(&dc, isEnableAutoEdit(row, col) ? 2 : 3, CPoint(r.right - 14, r.top + 2), ILD_TRANSPARENT);
  else if (flags & cfCombo)
    images.Draw(&dc, isEnableAutoComboBox(row, col) ? 0 : 1, CPoint(r.right - 14, r.top + 1 + (r.Height() - 12) / 2),
                ILD_TRANSPARENT);
}

// ---------------------------------------------------------------- selection display

void ATableWnd::paintCells(CDC& dc, const ASelectRect& area, const ASelectRect& old, const ASelectRect& current,
                           bool focused) {
  CRect client;
  GetClientRect(&client);
  int r0 = std::max(std::min(area.anchorRow, area.endRow), firstRow);
  int r1 = std::min(std::max(area.anchorRow, area.endRow), rowCount);
  int c0 = std::max(std::min(area.anchorCol, area.endCol), firstCol);
  int c1 = std::min(std::max(area.anchorCol, area.endCol), columnCount);
  for (int row = r0; row <= r1; ++row) {
    CRect rr = cellRect(row, c0);
    if (rr.top >= client.bottom) break;
    for (int c = c0; c <= c1; ++c) {
      CRect r = drawRect(row, c);
      if (r.left >= client.right) break;
      bool now = inside(current, row, c), before = inside(old, row, c);
      bool curNow = row == current.anchorRow && c == current.anchorCol;
      bool curBefore = row == old.anchorRow && c == old.anchorCol;
      if (now) {
        // Cells selected before and after look the same and are skipped, unless they are or were
        // the current cell. In one column, growing rows 2 to 4 by row 5 draws row 5 and the anchor
        // cell.
        if (before && !curNow && !curBefore) continue;
        drawCell(dc, r, row, c, csSelected | (curNow && focused ? csCurrent : 0));
      } else if (before) {
        drawCell(dc, r, row, c, 0);
      }
    }
  }
}

void ATableWnd::changeSelection(ASelectRect& old, ASelectRect& current) {
  if (rowCount < 1 || columnCount < 1 || !colDescs) return;
  if (m_hWnd && cellHeight > 0) {
    ASelectRect box{std::min({old.anchorRow, old.endRow, current.anchorRow, current.endRow}),
                    std::min({old.anchorCol, old.endCol, current.anchorCol, current.endCol}),
                    std::max({old.anchorRow, old.endRow, current.anchorRow, current.endRow}),
                    std::max({old.anchorCol, old.endCol, current.anchorCol, current.endCol})};
    if (box.endRow >= firstRow && box.endCol >= firstCol) {
      CClientDC dc(this);
      CRect client;
      GetClientRect(&client);
      dc.IntersectClipRect(&client);
      HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, tableFont());
      paintCells(dc, box, old, current, hasFocus() != 0);
      ::SelectObject(dc.m_hDC, oldFont);
    }
  }
  // The notice goes out even without a window, but not for an unchanged selection, which callers
  // pass to bring a cell into view.
  if (!(old == current)) sendSelectionChange(old, current);
}

void ATableWnd::repaintCurrent(bool focused) {
  if (!m_hWnd || rowCount < 1 || columnCount < 1 || !colDescs || cellHeight <= 0) return;
  int row = selection.anchorRow, col = selection.anchorCol;
  if (row < firstRow || col < firstCol || row > rowCount || col > columnCount) return;
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.IntersectClipRect(&client);
  HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, tableFont());
  CRect r = drawRect(row, col);
  drawCell(dc, r, row, col, csSelected | (focused ? csCurrent : 0));
  ::SelectObject(dc.m_hDC, oldFont);
}

void ATableWnd::setSelectCell(ASelectRect& old, int row, int col) {
  if (!m_hWnd || rowCount < 1 || columnCount < 1 || cellHeight <= 0) {
    changeSelection(old, selection);
    return;
  }
  int fr = firstRow, fc = firstCol;
  if (row < firstRow) firstRow = row;
  // This comes before cellRect, which gives true positions only from firstCol on.
  if (col < firstCol) firstCol = col;
  CRect client;
  GetClientRect(&client);
  CRect r = cellRect(row, col);
  // The cell's row becomes the last whole row: row 30 with 9 visible gives first row 22. For row 3
  // it would give -5, which the next line raises to 1.
  if (r.bottom > client.bottom) firstRow = row - std::max(dataVisible(), 1) + 1;
  if (firstRow < 1) firstRow = 1;
  if (r.right > client.right) firstCol = firstFitting(col, client.Width());
  firstCol = clampInt(firstCol, 1, std::max(columnCount, 1));
  // An unmoved view needs just the changed cells; a moved one is repainted whole, and the notice
  // that changeSelection would send is sent here instead.
  if (fr == firstRow && fc == firstCol) {
    changeSelection(old, selection);
  } else {
    Invalidate(FALSE);
    SetScrollPositions();
    if (!(old == selection)) sendSelectionChange(old, selection);
  }
}

void ATableWnd::SetSelectOneCell(int row, int col) {
  // A selection set through this call is clamped to the table, and SelChanged is not asked.
  row = clampInt(row, 1, std::max(rowCount, 1));
  col = clampInt(col, 1, std::max(columnCount, 1));
  ASelectRect old = selection;
  selection = ASelectRect{row, col, row, col};
  setSelectCell(old, row, col);
}

void ATableWnd::InvalidateSelect() {
  if (!m_hWnd) return;
  CRect r = cellRect(selection.anchorRow, selection.anchorCol);
  r.UnionRect(&r, cellRect(selection.endRow, selection.endCol));
  CRect client;
  GetClientRect(&client);
  r.IntersectRect(&r, &client);
  if (!r.IsRectEmpty()) InvalidateRect(&r, FALSE);
}

void ATableWnd::ReConstruct(const ASelectRect& sel) {
  SetUpWindow();
  auto fit = [this](ASelectRect s) {
    int rows = std::max(rowCount, 1), cols = std::max(columnCount, 1);
    return ASelectRect{clampInt(s.anchorRow, 1, rows), clampInt(s.anchorCol, 1, cols), clampInt(s.endRow, 1, rows),
                       clampInt(s.endCol, 1, cols)};
  };
  // The row or column count may have shrunk: with 5 rows left, a selection in row 12 becomes row
  // 5. The fitted one serves as old, so a notice goes out only if the requested selection differs
  // from it.
  ASelectRect old = fit(selection);
  selection = old;
  if (m_hWnd) {
    Invalidate(FALSE);
    SetScrollPositions();
  }
  selection = fit(sel);
  setSelectCell(old, selection.anchorRow, selection.anchorCol);
  if (m_hWnd) UpdateWindow();
}

void ATableWnd::OnSetFocus(CWnd* old) {
  ABWindow::OnSetFocus(old);
  // While the editor is open its cell is covered and needs no frame. showEdit sets the pointer
  // before the focus leaves, and hideEdit clears it before the focus returns, so the frame comes
  // back then.
  if (!editor) repaintCurrent(true);
}

void ATableWnd::OnKillFocus(CWnd* next) {
  ABWindow::OnKillFocus(next);
  if (!editor) repaintCurrent(false);
}

// ---------------------------------------------------------------- scrolling

void ATableWnd::scrollUp() {
  if (!closeControls() || firstRow <= 1) return;
  // firstRow changes before the scroll, so the uncovered strip is painted with the new row.
  --firstRow;
  FlatSB_SetScrollPos(m_hWnd, SB_VERT, ToVPos(firstRow), TRUE);
  CRect area;
  GetClientRect(&area);
  area.top = headerHeight();
  ScrollWnd(this, 0, cellHeight, area);
}

void ATableWnd::scrollDown() {
  // Stops once the final row shows whole: 9 visible from row 92 make 101, above 100 rows.
  if (!closeControls() || dataVisible() + firstRow > rowCount) return;
  ++firstRow;
  FlatSB_SetScrollPos(m_hWnd, SB_VERT, ToVPos(firstRow), TRUE);
  CRect area;
  GetClientRect(&area);
  area.top = headerHeight();
  ScrollWnd(this, 0, -cellHeight, area);
}

void ATableWnd::scrollLeft() {
  if (!closeControls() || firstCol <= 1) return;
  --firstCol;
  FlatSB_SetScrollPos(m_hWnd, SB_HORZ, ToHPos(firstCol), TRUE);
  CRect area;
  GetClientRect(&area);
  area.left = width(0);
  ScrollWnd(this, width(firstCol), 0, area);
}

void ATableWnd::scrollRight() {
  if (!closeControls() || firstCol >= lastFirstCol(clientWidth())) return;
  // The distance is the width of the outgoing column and must be read before firstCol moves.
  int gone = width(firstCol);
  ++firstCol;
  FlatSB_SetScrollPos(m_hWnd, SB_HORZ, ToHPos(firstCol), TRUE);
  CRect area;
  GetClientRect(&area);
  area.left = width(0);
  ScrollWnd(this, -gone, 0, area);
}

void ATableWnd::setFirst(int row, int col) {
  // Only the lower bounds are kept here; callers limit the upper ones and close the in-place
  // controls first.
  row = std::max(row, 1);
  col = std::max(col, 1);
  if (row == firstRow && col == firstCol) return;
  firstRow = row;
  firstCol = col;
  SetScrollPositions();
  Invalidate(FALSE);
}

namespace {
// A page moves by one row less than the page shows, but always by at least one row.
}  // namespace

void ATableWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  int dv = std::max(dataVisible(), 1);
  switch (code) {
    case SB_LINEUP:
      if (firstRow > 1) scrollUp();
      break;
    case SB_LINEDOWN:
      if (firstRow < vScrollCount) scrollDown();
      break;
    case SB_PAGEUP:
      if (closeControls()) setFirst(firstRow - pageStep(dv), firstCol);
      break;
    case SB_PAGEDOWN:
      if (closeControls()) {
        int first = firstRow + pageStep(dv);
        if (first + dv - 1 > rowCount) first = rowCount - dv + 1;
        setFirst(std::max(first, firstRow), firstCol);
      }
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      if (closeControls()) setFirst(clampInt(VPosTo((int)pos), 1, vScrollCount), firstCol);
      break;
  }
  ABWindow::OnVScroll(code, pos, bar);
}

void ATableWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  int W = clientWidth();
  switch (code) {
    case SB_LINELEFT:
      if (firstCol > 1) scrollLeft();
      break;
    case SB_LINERIGHT:
      if (firstCol < hScrollCount) scrollRight();
      break;
    case SB_PAGELEFT:
      if (closeControls()) setFirst(firstRow, firstFitting(firstCol, W));
      break;
    case SB_PAGERIGHT:
      if (closeControls()) {
        int last = lastFullyVisible(W);
        // The last whole column becomes the first, but not past the point where the final column
        // shows. max covers a first column too wide to fit, where last is firstCol - 1.
        setFirst(firstRow, std::max(firstCol, std::min(last, lastFirstCol(W))));
      }
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      if (closeControls()) setFirst(firstRow, clampInt(HPosTo((int)pos), 1, hScrollCount));
      break;
  }
  ABWindow::OnHScroll(code, pos, bar);
}

BOOL ATableWnd::OnMouseWheel(UINT keys, short delta, CPoint point) {
  int n = delta / WHEEL_DELTA;
  if (vScrollCount >= 2) {
    if (n < 0) {
      if (firstRow < vScrollCount) scrollDown();
    } else if (firstRow > 1) {
      scrollUp();
    }
  } else if (hScrollCount >= 2) {
    if (n < 0)
      scrollRight();
    else
      scrollLeft();
  }
  return ABWindow::OnMouseWheel(keys, delta, point);
}

// ---------------------------------------------------------------- mouse selection

void ATableWnd::hitTest(CPoint p, int& row, int& col) {
  int ch = cellHeight > 0 ? cellHeight : 1;
  int y = (p.y + 1) / ch;
  // With a header, cells of 20 and firstRow 10, y 45 gives 46 / 20 = 2 and row 2 + 10 - 1 = 11.
  if (isOptSet(optHeaderRow))
    row = y == 0 ? 0 : y + firstRow - 1;
  else
    row = y + firstRow;
  row = clampInt(row, 0, rowCount);
  if (p.x < width(0)) {
    col = 0;
  } else {
    int x = width(0);
    col = firstCol;
    for (; col <= columnCount; ++col) {
      x += width(col);
      if (x > p.x) break;
    }
    col = clampInt(col, 0, columnCount);
  }
}

void ATableWnd::OnLButtonDown(UINT keys, CPoint point) {
  ABWindow::OnLButtonDown(keys, point);
  if (!closeControls()) return;
  if (!hasFocus()) {
    SetFocus();
    if (!hasFocus()) return;
  }
  if (rowCount < 1 || columnCount < 1) return;
  int row, col;
  hitTest(point, row, col);
  ASelectRect old = selection, next = selection;
  if (isOptSet(optMultiSelect) && (keys & MK_CONTROL)) {
    // A header click selects a whole column or row with the end at its start, so that
    // setSelectCell, called with the end, scrolls to the beginning.
    if (row == 0 && col >= 1)
      next = ASelectRect{rowCount, col, 1, col};
    else if (col == 0 && row >= 1)
      next = ASelectRect{row, columnCount, row, 1};
    else if (row >= 1 && col >= 1) {
      next.endRow = row;
      next.endCol = col;
    } else
      return;
  } else {
    if (row < 1 || col < 1) return;
    next = ASelectRect{row, col, row, col};
  }
  selection = next;
  if (!(selection == old) && !SelChanged(old, selection)) {
    selection = old;
    return;
  }
  // The mouse moves the end corner, so that is the cell brought into view, while the keys bring in
  // the anchor.
  setSelectCell(old, selection.endRow, selection.endCol);
  setOpt(optMouseSelecting, 1);
  // The drag is followed by the timer, as the message map has no mouse-move entry; optNoDragTimer
  // turns this off for tables without multi-select.
  if (!(isOptSet(optNoDragTimer) && !isOptSet(optMultiSelect))) {
    setOpt(optSlowTimer, 1);
    setOpt(optFastTimer, 0);
    SetTimer(kSelectTimer, kSlowMs);
  }
}

void ATableWnd::stopMouseSelecting() {
  if (m_hWnd && (options & (optSlowTimer | optFastTimer))) KillTimer(kSelectTimer);
  setOpt(optMouseSelecting, 0);
  setOpt(optSlowTimer, 0);
  setOpt(optFastTimer, 0);
}

void ATableWnd::OnLButtonUp(UINT keys, CPoint point) {
  ABWindow::OnLButtonUp(keys, point);
  stopMouseSelecting();
}

void ATableWnd::OnTimer(UINT_PTR id) {
  if (id != kSelectTimer) {
    ABWindow::OnTimer(id);
    return;
  }
  if (!isOptSet(optMouseSelecting) || !hasFocus() || rowCount < 1 || columnCount < 1) return;
  CPoint p;
  // The position is polled, so a selection goes on growing while the pointer rests outside the
  // window and sends no messages.
  GetCursorPos(&p);
  ScreenToClient(&p);
  CRect client;
  GetClientRect(&client);
  int hitRow, hitCol;
  hitTest(p, hitRow, hitCol);
  int col, row;
  // Beyond an edge the end goes one cell further per tick, and setSelectCell scrolls it in;
  // inside, it goes to the cell under the pointer.
  if (p.x >= client.right)
    col = std::min(selection.endCol + 1, columnCount);
  else if (p.x < width(0))
    col = std::max(selection.endCol - 1, 1);
  else
    col = std::max(hitCol, 1);
  if (p.y >= client.bottom)
    row = std::min(selection.endRow + 1, rowCount);
  else if (p.y < headerHeight())
    row = std::max(selection.endRow - 1, 1);
  else
    row = clampInt(hitRow, 1, rowCount);

  if (row != selection.endRow || col != selection.endCol) {
    ASelectRect old = selection;
    selection.endRow = row;
    selection.endCol = col;
    // Without multi-select the single cell follows the pointer, so the anchor moves with the end.
    if (!isOptSet(optMultiSelect)) {
      selection.anchorRow = row;
      selection.anchorCol = col;
    }
    if (!SelChanged(old, selection)) {
      selection = old;
      // Without this the refused change would be asked again at the next tick.
      stopMouseSelecting();
      return;
    }
    setSelectCell(old, selection.endRow, selection.endCol);
  }
  bool in = client.PtInRect(p) != 0;
  // SetTimer with the same id replaces the interval, so it is called only when the pointer crosses
  // the edge.
  if (in && !isOptSet(optSlowTimer)) {
    setOpt(optSlowTimer, 1);
    setOpt(optFastTimer, 0);
    SetTimer(kSelectTimer, kSlowMs);
  } else if (!in && !isOptSet(optFastTimer)) {
    setOpt(optFastTimer, 1);
    setOpt(optSlowTimer, 0);
    SetTimer(kSelectTimer, kFastMs);
  }
}

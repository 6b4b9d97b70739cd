// Splitter windows: rows and columns laid out from their ideal sizes, the last one taking the rest; bars dragged
// with a tracker, a small child window over the panes in the inverted face colour.
#include "platgui/CSplitterWnd.h"

#include <algorithm>

#include "platgui/CDC.h"
#include "platgui/CPaintDC.h"
#include "platgui/winapi.h"

namespace {

// Lays out a grid of child panes with bars between them and lets the user drag the bars.
// RecalcLayout turns ideal sizes into current ones, and the cell and bar rectangles used for
// painting and hit testing are computed from those current sizes. A drag goes through
// StartTracking, OnMouseMove and StopTracking. While it lasts only the tracker windows move; the
// dragged row or column gets its new ideal size when the drag is accepted, and a new layout then
// applies it.
const char kTrackerClass[] = "PlatSplitterTracker";

LRESULT trackerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Claims the erase as done, because WM_PAINT fills the whole client area and a separate erase
    // would flicker.
    case WM_ERASEBKGND: return 1;
    // Lets mouse hits fall through to the splitter beneath, so a tracker under the pointer does
    // not take part in the drag.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(h, &ps);
      RECT c;
      ::GetClientRect(h, &c);
      // The XOR flips the three colour channels and leaves the top byte zero: a face of 0x00C0C0C0
      // gives 0x003F3F3F.
      HBRUSH b = ::CreateSolidBrush(::GetSysColor(COLOR_3DFACE) ^ 0x00FFFFFF);
      ::FillRect(dc, &c, b);
      ::DeleteObject(b);
      ::EndPaint(h, &ps);
      return 0;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

const char* trackerClass() {
  // The initialiser of a function static runs on the first call only, so the class is registered
  // once however many trackers are created.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = trackerProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kTrackerClass;
    return ::RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return kTrackerClass;
}

// The sizes of row or column i of a line.
template <class Line>
void getInfo(const Line& line, int i, int& cur, int& min) {
  // Both outputs are set before the range check, so a bad index yields zeros and not leftover
  // values.
  cur = min = 0;
  if (i < 0 || i >= (int)line.size()) return;
  cur = line[(size_t)i].nCurSize;
  min = line[(size_t)i].nMinSize;
}

template <class Line>
void setInfo(Line& line, int i, int ideal, int min) {
  if (i < 0 || i >= (int)line.size()) return;
  // Negative sizes are stored as 0. The current size is left alone, so the change shows only after
  // the next RecalcLayout.
  line[(size_t)i].nIdealSize = std::max(ideal, 0);
  line[(size_t)i].nMinSize = std::max(min, 0);
}

}  // namespace

IMPLEMENT_DYNCREATE(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_CANCELMODE()
  ON_WM_CAPTURECHANGED()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id) {
  // The m_hWnd test refuses a second creation. kMaxPanes bounds both counts because pane ids and
  // intersection hit codes are unpacked with it as the base; a larger column index would read as a
  // pane of the next row.
  if (!parent || m_hWnd || rows < 1 || cols < 1 || rows > kMaxPanes || cols > kMaxPanes) return FALSE;
  // The tables are filled before the window exists, since a size message during creation can
  // already lead to RecalcLayout.
  rows_.assign((size_t)rows, CRowColInfo{});
  cols_.assign((size_t)cols, CRowColInfo{});
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(0, cls, nullptr, style | WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

void CSplitterWnd::GetRowInfo(int row, int& cur, int& min) const { getInfo(rows_, row, cur, min); }
void CSplitterWnd::SetRowInfo(int row, int ideal, int min) { setInfo(rows_, row, ideal, min); }
void CSplitterWnd::GetColumnInfo(int col, int& cur, int& min) const { getInfo(cols_, col, cur, min); }
void CSplitterWnd::SetColumnInfo(int col, int ideal, int min) { setInfo(cols_, col, ideal, min); }

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount()) return nullptr;
  // No list of panes is kept: a pane is whichever child window carries the id of its cell, so a
  // new pane must be created with that id.
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return h ? CWnd::FromHandle(h) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* wnd, int* row, int* col) const {
  // Only direct children qualify; a control nested inside a pane gives FALSE.
  if (!wnd || !wnd->m_hWnd || !m_hWnd || ::GetParent(wnd->m_hWnd) != m_hWnd) return FALSE;
  int id = ::GetDlgCtrlID(wnd->m_hWnd) - AFX_IDW_PANE_FIRST;
  // Reverses the packing row * kMaxPanes + col. If kMaxPanes were 16, an offset of 18 would be row
  // 1, column 2. The outputs are written only once the range check below has passed.
  int r = id / kMaxPanes, c = id % kMaxPanes;
  if (id < 0 || r >= GetRowCount() || c >= GetColumnCount()) return FALSE;
  if (row) *row = r;
  if (col) *col = c;
  return TRUE;
}

// ---------------------------------------------------------------- layout

void CSplitterWnd::LayoutLine(std::vector<CRowColInfo>& line, int size) {
  // Space is handed out from first to last. With size 100, ideals 70 and 20 and a minimum of 15
  // throughout, three columns first get 70, 20 and 10; the last is under its minimum, so the
  // result is 70, 30 and 0.
  int left = std::max(size, 0);
  const size_t n = line.size();
  for (size_t i = 0; i < n; ++i) {
    CRowColInfo& c = line[i];
    // An ideal size below the minimum collapses the line to 0 and does not raise it to the
    // minimum. The last line ignores its ideal size and takes what is left.
    int s = i + 1 == n ? left : (c.nIdealSize < c.nMinSize ? 0 : std::min(c.nIdealSize, left));
    // Also collapses a line that is cut short by lack of room. Its space stays in left for the
    // lines after it: with 8 left and a minimum of 10 it gets 0 and passes on the 8.
    if (s < c.nMinSize && i + 1 < n) s = 0;
    c.nCurSize = s;
    left -= s;
  }
  CRowColInfo& last = line[n - 1];
  // A last line that is too small gives its space to the nearest earlier line still showing, so no
  // strip is left unused. If all earlier ones are collapsed, the last keeps its small size.
  if (n > 1 && last.nCurSize < last.nMinSize) {
    for (size_t j = n - 1; j-- > 0;)
      if (line[j].nCurSize > 0) {
        line[j].nCurSize += last.nCurSize;
        last.nCurSize = 0;
        break;
      }
  }
}

void CSplitterWnd::GetInsideRect(CRect& rect) const {
  rect.SetRectEmpty();
  if (m_hWnd) ::GetClientRect(m_hWnd, &rect);
}

int CSplitterWnd::ColumnLeft(int col) const {
  CRect in;
  GetInsideRect(in);
  int x = in.left;
  // A collapsed column still adds its gap, so its bar keeps a place of its own and can be dragged
  // open again. With widths 50 and 30 and a gap of 7, column 2 starts at 94.
  for (int c = 0; c < col && c < GetColumnCount(); ++c) x += std::max(cols_[(size_t)c].nCurSize, 0) + m_cxSplitterGap;
  return x;
}

int CSplitterWnd::RowTop(int row) const {
  CRect in;
  GetInsideRect(in);
  int y = in.top;
  for (int r = 0; r < row && r < GetRowCount(); ++r) y += std::max(rows_[(size_t)r].nCurSize, 0) + m_cySplitterGap;
  return y;
}

CRect CSplitterWnd::CellRect(int row, int col) const {
  int x = ColumnLeft(col), y = RowTop(row);
  return CRect(x, y, x + std::max(cols_[(size_t)col].nCurSize, 0), y + std::max(rows_[(size_t)row].nCurSize, 0));
}

// The bar to the right of col, over the full height of the window, so it crosses the row bars. The
// index is not checked here; callers stay below the last column.
CRect CSplitterWnd::ColumnBarRect(int col) const {
  CRect in;
  GetInsideRect(in);
  int x = ColumnLeft(col) + std::max(cols_[(size_t)col].nCurSize, 0);
  return CRect(x, in.top, x + m_cxSplitterGap, in.bottom);
}

CRect CSplitterWnd::RowBarRect(int row) const {
  CRect in;
  GetInsideRect(in);
  int y = RowTop(row) + std::max(rows_[(size_t)row].nCurSize, 0);
  return CRect(in.left, y, in.right, y + m_cySplitterGap);
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || rows_.empty() || cols_.empty()) return;
  CRect in;
  GetInsideRect(in);
  // There is one gap fewer than there are columns: 3 columns in a width of 200 with gaps of 7
  // share 186. A negative result is taken as 0 by LayoutLine.
  LayoutLine(cols_, in.Width() - (GetColumnCount() - 1) * m_cxSplitterGap);
  LayoutLine(rows_, in.Height() - (GetRowCount() - 1) * m_cySplitterGap);
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c));
      // A cell may have no child window yet; its space is reserved all the same.
      if (!pane) continue;
      CRect inner = CellRect(r, c);
      inner.DeflateRect(m_cxBorder, m_cyBorder);
      // A collapsed cell is empty once the border is taken off, so its pane is hidden.
      // SWP_SHOWWINDOW below brings it back as soon as the cell has room.
      if (inner.IsRectEmpty()) {
        ::ShowWindow(pane, SW_HIDE);
        continue;
      }
      ::SetWindowPos(pane, nullptr, inner.left, inner.top, inner.Width(), inner.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  Invalidate(FALSE);
}

// ---------------------------------------------------------------- drawing

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  // Without a device context the call is a request to repaint the area later.
  if (!dc) {
    InvalidateRect(&rect, FALSE);
    return;
  }
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  CRect r = rect;
  switch (type) {
    case splitBorder:
      // Dark edges at the top left and light ones at the bottom right, in two rings, make the pane
      // look sunken.
      dc->Draw3dRect(&r, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
      r.DeflateRect(1, 1);
      dc->Draw3dRect(&r, ::GetSysColor(COLOR_WINDOWFRAME), face);
      break;
    case splitBox:
      dc->Draw3dRect(&r, face, ::GetSysColor(COLOR_WINDOWFRAME));
      r.DeflateRect(1, 1);
      dc->Draw3dRect(&r, ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DSHADOW));
      r.DeflateRect(1, 1);
      dc->FillSolidRect(&r, face);
      break;
    case splitBar:
    case splitIntersection:
      dc->FillSolidRect(&r, face);
      break;
  }
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect in;
  GetInsideRect(in);
  // This fill replaces the erase that OnEraseBkgnd skips, so it has to cover the whole client area
  // and come before the bars and borders.
  dc.FillSolidRect(&in, ::GetSysColor(COLOR_3DFACE));
  const int nr = GetRowCount(), nc = GetColumnCount();
  for (int c = 0; c + 1 < nc; ++c) OnDrawSplitter(&dc, splitBar, ColumnBarRect(c));
  for (int r = 0; r + 1 < nr; ++r) OnDrawSplitter(&dc, splitBar, RowBarRect(r));
  for (int r = 0; r + 1 < nr; ++r)
    for (int c = 0; c + 1 < nc; ++c) {
      CRect x;
      CRect cb = ColumnBarRect(c), rb = RowBarRect(r);
      if (x.IntersectRect(&cb, &rb)) OnDrawSplitter(&dc, splitIntersection, x);
    }
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nc; ++c) {
      CRect cell = CellRect(r, c);
      if (!cell.IsRectEmpty()) OnDrawSplitter(&dc, splitBorder, cell);
    }
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// Works as a toggle: the first call with a rectangle shows a tracker there, a second call with the
// same rectangle removes it. Callers must therefore pass the old rectangle once more before they
// change it.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
  // Empty rectangles are ignored, so a drag of a single bar can pass both tracker rectangles
  // without a test.
  if (!m_hWnd || rect.IsRectEmpty()) return;
  for (auto it = trackers_.begin(); it != trackers_.end(); ++it)
    if (it->first == rect) {
      ::DestroyWindow(it->second);
      trackers_.erase(it);
      return;
    }
  // The window is created disabled so that it takes no input or focus, and is then put on top,
  // since the panes are siblings that could cover it.
  HWND t = ::CreateWindowEx(0, trackerClass(), "", WS_CHILD | WS_VISIBLE | WS_DISABLED, rect.left, rect.top,
                            rect.Width(), rect.Height(), m_hWnd, nullptr, nullptr, nullptr);
  if (!t) return;
  ::SetWindowPos(t, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  trackers_.push_back({rect, t});
}

void CSplitterWnd::OnDestroy() {
  // Cleared first, so that a loss of capture during destruction does not run StopTracking on
  // trackers being destroyed here.
  m_bTracking = FALSE;
  for (auto& t : trackers_) ::DestroyWindow(t.second);
  trackers_.clear();
  CWnd::OnDestroy();
}

// ---------------------------------------------------------------- tracking

int CSplitterWnd::HitTest(CPoint pt) const {
  CRect in;
  GetInsideRect(in);
  if (!in.PtInRect(pt)) return noHit;
  int col = -1, row = -1;
  for (int c = 0; c + 1 < GetColumnCount() && col < 0; ++c) {
    CRect b = ColumnBarRect(c);
    // The bar is widened by the pane border on both sides, which makes a thin bar easier to grab.
    // Where widened bars overlap, the lower index wins because the loop stops at its first hit.
    b.InflateRect(m_cxBorder, 0);
    if (pt.x >= b.left && pt.x < b.right) col = c;
  }
  for (int r = 0; r + 1 < GetRowCount() && row < 0; ++r) {
    CRect b = RowBarRect(r);
    b.InflateRect(0, m_cyBorder);
    if (pt.y >= b.top && pt.y < b.bottom) row = r;
  }
  // The crossing is tested first, as a point there also lies on both single bars. Row and column
  // are packed as in the pane ids, and StartTracking and StopTracking unpack them.
  if (col >= 0 && row >= 0) return splitterIntersection1 + row * kMaxPanes + col;
  if (col >= 0) return vSplitterBar1 + col;
  if (row >= 0) return hSplitterBar1 + row;
  return noHit;
}

void CSplitterWnd::StartTracking(int hit, CPoint pt) {
  if (hit == noHit || m_bTracking) return;
  // The other rows and columns keep the sizes they show.
  for (CRowColInfo& c : cols_)
    if (c.nCurSize >= 0) c.nIdealSize = c.nCurSize;
  for (CRowColInfo& r : rows_)
    if (r.nCurSize >= 0) r.nIdealSize = r.nCurSize;
  CRect in;
  GetInsideRect(in);
  m_htTrack = hit;
  m_rectLimit = in;
  m_rectTracker.SetRectEmpty();
  m_rectTracker2.SetRectEmpty();
  int col = -1, row = -1;
  // Tests run from the highest code range down, which relies on column bars, row bars and
  // intersections being numbered in that ascending order.
  if (hit >= splitterIntersection1) {
    row = (hit - splitterIntersection1) / kMaxPanes;
    col = (hit - splitterIntersection1) % kMaxPanes;
  } else if (hit >= hSplitterBar1) {
    row = hit - hSplitterBar1;
  } else {
    col = hit - vSplitterBar1;
  }
  if (col >= 0) {
    m_rectTracker = ColumnBarRect(col);
    m_rectLimit.left = ColumnLeft(col);
    // The bar may travel from the start of its own column, which means size 0, to the far edge
    // less its own thickness. The max keeps right from falling below left, as std::clamp needs
    // ordered bounds.
    m_rectLimit.right = std::max(m_rectLimit.left, in.right - m_cxSplitterGap);
  }
  if (row >= 0) {
    m_rectTracker2 = RowBarRect(row);
    m_rectLimit.top = RowTop(row);
    m_rectLimit.bottom = std::max(m_rectLimit.top, in.bottom - m_cySplitterGap);
  }
  // Remembers where in the bar the press fell, so the bar does not jump to the pointer. A bar at
  // 100 pressed at 103 gives 3; a move to 150 then puts it at 147.
  m_ptTrackOffset = CPoint(pt.x - m_rectTracker.left, pt.y - m_rectTracker2.top);
  m_bTracking = TRUE;
  SetCapture();
  OnInvertTracker(m_rectTracker);
  OnInvertTracker(m_rectTracker2);
}

void CSplitterWnd::StopTracking(BOOL accept) {
  if (!m_bTracking) return;
  // The trackers were shown with exactly these rectangles, so this second call removes them.
  OnInvertTracker(m_rectTracker);
  OnInvertTracker(m_rectTracker2);
  // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged
  // would otherwise enter StopTracking again and toggle the trackers back on.
  m_bTracking = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!accept) return;
  if (m_htTrack >= splitterIntersection1) {
    int row = (m_htTrack - splitterIntersection1) / kMaxPanes, col = (m_htTrack - splitterIntersection1) % kMaxPanes;
    TrackColumnSize(m_rectTracker.left, col);
    TrackRowSize(m_rectTracker2.top, row);
  } else if (m_htTrack >= hSplitterBar1) {
    TrackRowSize(m_rectTracker2.top, m_htTrack - hSplitterBar1);
  } else {
    TrackColumnSize(m_rectTracker.left, m_htTrack - vSplitterBar1);
  }
  RecalcLayout();
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
  if (col < 0 || col >= GetColumnCount()) return;
  CRowColInfo& c = cols_[(size_t)col];
  int size = x - ColumnLeft(col);
  // Dropping the bar short of the minimum closes the column. With a start of 57 and a minimum of
  // 20, a drop at 70 gives 13 and so 0, while a drop at 100 gives 43.
  c.nIdealSize = size < c.nMinSize ? 0 : size;
}

void CSplitterWnd::TrackRowSize(int y, int row) {
  if (row < 0 || row >= GetRowCount()) return;
  CRowColInfo& r = rows_[(size_t)row];
  int size = y - RowTop(row);
  r.nIdealSize = size < r.nMinSize ? 0 : size;
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint pt) { StartTracking(HitTest(pt), pt); }

void CSplitterWnd::OnMouseMove(UINT, CPoint pt) {
  if (!m_bTracking) return;
  // The new positions are worked out on copies, because the old rectangles are still needed to
  // take the shown trackers away.
  CRect col = m_rectTracker, row = m_rectTracker2;
  if (!col.IsRectEmpty()) {
    int x = std::clamp((int)pt.x - (int)m_ptTrackOffset.x, (int)m_rectLimit.left, (int)m_rectLimit.right);
    col.OffsetRect(x - col.left, 0);
  }
  if (!row.IsRectEmpty()) {
    int y = std::clamp((int)pt.y - (int)m_ptTrackOffset.y, (int)m_rectLimit.top, (int)m_rectLimit.bottom);
    row.OffsetRect(0, y - row.top);
  }
  if (col != m_rectTracker) {
    OnInvertTracker(m_rectTracker);
    m_rectTracker = col;
    OnInvertTracker(m_rectTracker);
  }
  if (row != m_rectTracker2) {
    OnInvertTracker(m_rectTracker2);
    m_rectTracker2 = row;
    OnInvertTracker(m_rectTracker2);
  }
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint pt) {
  if (!m_bTracking) return;
  // Applies the release point first, so the final size matches it even if no move message came for
  // that spot.
  OnMouseMove(0, pt);
  StopTracking(TRUE);
}

void CSplitterWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (m_bTracking && ch == VK_ESCAPE) StopTracking(FALSE);
  else CWnd::OnKeyDown(ch, repeat, flags);
}

void CSplitterWnd::OnCancelMode() { StopTracking(FALSE); }

void CSplitterWnd::OnCaptureChanged(CWnd* wnd) {
  // Another window took the capture, so the button release may never arrive here; the drag is
  // dropped without changing the layout.
  if (m_bTracking && (!wnd || wnd->m_hWnd != m_hWnd)) StopTracking(FALSE);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (wnd == this && hitTest == HTCLIENT) {
    // During a drag the cursor follows the bar being dragged, not what lies under the pointer.
    int hit = m_htTrack;
    if (!m_bTracking) {
      CPoint pt;
      ::GetCursorPos(&pt);
      ScreenToClient(&pt);
      hit = HitTest(pt);
    }
    if (hit != noHit) {
      LPCSTR shape = hit >= splitterIntersection1 ? IDC_SIZEALL : hit >= hSplitterBar1 ? IDC_SIZENS : IDC_SIZEWE;
      ::SetCursor(::LoadCursor(nullptr, shape));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A minimised window has no room to share out, and a layout then would collapse the panes.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

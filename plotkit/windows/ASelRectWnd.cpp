/*
 * Lets the user mark a region with the mouse, either by four draggable lines or, in rubber-band
 * mode, by a rectangle pulled out from a corner. Hovering stores the lines under the pointer as
 * flag bits, a press reads them, and each move proposes a changed copy of the region.
 * IsValidMoveRect corrects or refuses the copy; once it is taken, the old lines are inverted away
 * before the region is replaced and drawn again, since a second inversion erases only at the same
 * coordinates.
 */
#include "windows/ASelRectWnd.h"

#include <algorithm>
#include <cstdlib>

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "colour/Pictures.h"
#include "windows/ASelRectAlt.h"

namespace {
constexpr int kDragCursor = 10000, kIdleCursor = 10001;
constexpr int kEdgeBits = ASelRectWnd::wfEdgeLeft | ASelRectWnd::wfEdgeTop | ASelRectWnd::wfEdgeRight |
                          ASelRectWnd::wfEdgeBottom;
}  // namespace

// ---------------------------------------------------------------- ASelRectWnd

IMPLEMENT_DYNCREATE(ASelRectWnd, ABWindow)

BEGIN_MESSAGE_MAP(ASelRectWnd, ABWindow)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
  ON_WM_SIZE()
END_MESSAGE_MAP()

ASelRectWnd::ASelRectWnd() { dragCursor = ALoadCursor(kDragCursor); }

void ASelRectWnd::SendAboutRect(CRect&) {}

void ASelRectWnd::SetUpWindow() {
  GetClientRect(&bounds);
  region = bounds;
}

// With edgeMode set, each edge is held inside the bounds and at least one pixel from the opposite
// edge of the current region: with bounds 0 to 100 and a region from 20 to 60, a left edge dragged
// to 75 becomes 59. Otherwise the whole rectangle is shifted back and keeps its size: -5 to 35
// becomes 0 to 40.
int ASelRectWnd::IsValidMoveRect(CRect& c, int edgeMode) {
  if (!IsFlagSet(wfEdgesActive)) return 0;
  if (edgeMode) {
    c.left = std::min(std::max(c.left, bounds.left), region.right - 1);
    c.right = std::max(std::min(c.right, bounds.right), region.left + 1);
    c.top = std::min(std::max(c.top, bounds.top), region.bottom - 1);
    c.bottom = std::max(std::min(c.bottom, bounds.bottom), region.top + 1);
  } else {
    if (c.left < bounds.left) c.OffsetRect(bounds.left - c.left, 0);
    if (c.right > bounds.right) c.OffsetRect(bounds.right - c.right, 0);
    if (c.top < bounds.top) c.OffsetRect(0, bounds.top - c.top);
    if (c.bottom > bounds.bottom) c.OffsetRect(0, bounds.bottom - c.bottom);
  }
  return 1;
}

// lmErase is not tested here, as erasing and drawing are the same inversion; an override can tell
// the two apart by it.
void ASelRectWnd::DrawSelRect(CDC* dc, CRect& r, CRect b, int mask) {
  if (!dc && !m_hWnd) return;
  CClientDC* own = dc ? nullptr : new CClientDC(this);
  CDC& d = dc ? *dc : *own;
  int oldRop = d.SetROP2(R2_NOT);
  if (lineWidthUB >= 0 && (mask & (lmTop | lmBottom))) {
    // Width 0 gives a line one pixel wide. The pen is taken out of the context before the block
    // ends, because a GDI object must not be deleted while selected.
    CPen pen(PS_SOLID, lineWidthUB, RGB(0, 0, 0));
    CPen* old = d.SelectObject(&pen);
    if (mask & lmTop) {
      d.MoveTo(b.left, r.top);
      d.LineTo(b.right, r.top);
    }
    if (mask & lmBottom) {
      d.MoveTo(b.left, r.bottom);
      d.LineTo(b.right, r.bottom);
    }
    d.SelectObject(old);
  }
  if (lineWidthLR >= 0 && (mask & (lmLeft | lmRight))) {
    CPen pen(PS_SOLID, lineWidthLR, RGB(0, 0, 0));
    CPen* old = d.SelectObject(&pen);
    if (mask & lmLeft) {
      d.MoveTo(r.left, b.top);
      d.LineTo(r.left, b.bottom);
    }
    if (mask & lmRight) {
      d.MoveTo(r.right, b.top);
      d.LineTo(r.right, b.bottom);
    }
    d.SelectObject(old);
  }
  d.SetROP2(oldRop);
  delete own;
}

void ASelRectWnd::ServiceDraw(CDC& dc, CRect&, CRect&) {
  if (IsFlagSet(wfEdgesActive)) DrawSelRect(&dc, region, bounds, lmAll);
}

// Only the coordinate along a line is tested against the bounds, so a line on the border can be
// caught from just outside too. Left wins over right and top over bottom when both are in reach.
void ASelRectWnd::hover(CPoint p) {
  int edges = 0;
  CPoint mid = bounds.CenterPoint();
  if (lineWidthLR >= 0 && bounds.PtInRect(CPoint(mid.x, p.y))) {
    if (std::abs(region.left - p.x) <= 2)
      edges |= wfEdgeLeft;
    else if (std::abs(region.right - p.x) <= 2)
      edges |= wfEdgeRight;
  }
  if (lineWidthUB >= 0 && bounds.PtInRect(CPoint(p.x, mid.y))) {
    if (std::abs(region.top - p.y) <= 3)
      edges |= wfEdgeTop;
    else if (std::abs(region.bottom - p.y) <= 3)
      edges |= wfEdgeBottom;
  }
  // Old hover bits go first, so a pointer that has left the lines leaves none behind for
  // OnLButtonDown to act on.
  SetFlag(wfEdgeHover | kEdgeBits, 0);
  if (!edges) return;
  LPCSTR shape;
  bool horizontal = edges & (wfEdgeLeft | wfEdgeRight), vertical = edges & (wfEdgeTop | wfEdgeBottom);
  if (!vertical)
    shape = IDC_SIZEWE;
  else if (!horizontal)
    shape = IDC_SIZENS;
  else if (edges == (wfEdgeLeft | wfEdgeTop) || edges == (wfEdgeRight | wfEdgeBottom))
    shape = IDC_SIZENWSE;
  else
    shape = IDC_SIZENESW;
  SetCursor(LoadCursor(nullptr, shape));
  SetFlag(wfEdgeHover | edges, 1);
}

void ASelRectWnd::OnLButtonDown(UINT keys, CPoint point) {
  ABWindow::OnLButtonDown(keys, point);
  if (!IsFlagSet(wfEdgesActive) || !(flags & kEdgeBits)) return;
  // The pointer goes exactly onto the line (or corner) it grabbed.
  CPoint p(IsFlagSet(wfEdgeLeft) ? region.left : IsFlagSet(wfEdgeRight) ? region.right : point.x,
           IsFlagSet(wfEdgeTop) ? region.top : IsFlagSet(wfEdgeBottom) ? region.bottom : point.y);
  lastPoint = p;
  CPoint screen = p;
  ClientToScreen(&screen);
  SetCursorPos(screen.x, screen.y);
  SetCursor(dragCursor);
  SetFlag(wfDragging, 1);
}

void ASelRectWnd::OnMouseMove(UINT keys, CPoint point) {
  ABWindow::OnMouseMove(keys, point);
  // Tested before wfCaptured, because a move sets both flags.
  if (IsFlagSet(wfMoving)) {
    CRect c = region;
    c.OffsetRect(point.x - lastPoint.x, point.y - lastPoint.y);
    if (IsValidMoveRect(c, 0)) {
      DrawSelRect(nullptr, region, bounds, lmAll + lmErase);
      region = c;
      DrawSelRect(nullptr, region, bounds, lmAll);
      SendAboutRect(region);
      lastPoint = point;
    }
    return;
  }
  if (IsFlagSet(wfCaptured)) {
    CRect c = region;
    int mask = 0;
    // A corner drag changes one edge of each direction in the same copy; mask gathers just the
    // lines that have to be redrawn.
    if (flags & (wfEdgeLeft | wfEdgeRight)) {
      (IsFlagSet(wfEdgeLeft) ? c.left : c.right) = point.x;
      if (IsValidMoveRect(c, 1)) mask |= IsFlagSet(wfEdgeLeft) ? lmLeft : lmRight;
    }
    if (flags & (wfEdgeTop | wfEdgeBottom)) {
      (IsFlagSet(wfEdgeTop) ? c.top : c.bottom) = point.y;
      if (IsValidMoveRect(c, 1)) mask |= IsFlagSet(wfEdgeTop) ? lmTop : lmBottom;
    }
    if (mask) {
      DrawSelRect(nullptr, region, bounds, mask + lmErase);
      region = c;
      DrawSelRect(nullptr, region, bounds, mask);
      SendAboutRect(region);
    }
    return;
  }
  if (IsFlagSet(wfEdgesActive)) hover(point);
}

void ASelRectWnd::OnLButtonUp(UINT keys, CPoint point) {
  ABWindow::OnLButtonUp(keys, point);
  if (!IsFlagSet(wfEdgesActive)) return;
  SetFlag(wfDragging, 0);
  // The qualified call passes over the override in ASelRectAlt. If no capture flag is left, it
  // renews the hover bits for the place of release.
  ASelRectWnd::OnMouseMove(keys, point);
}

void ASelRectWnd::OnRButtonDown(UINT keys, CPoint point) {
  if ((keys & MK_CONTROL) && IsFlagSet(wfEdgesActive) && !IsFlagSet(wfEdgeHover) && region.PtInRect(point)) {
    lastPoint = point;
    SetCapture();
    SetFlag(wfMoving | wfCaptured, 1);
    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
  }
  ABWindow::OnRButtonDown(keys, point);
}

void ASelRectWnd::OnRButtonUp(UINT keys, CPoint point) {
  if (IsFlagSet(wfMoving)) {
    ReleaseCapture();
    SetFlag(wfMoving | wfCaptured, 0);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return;  // the end of a move opens no context menu
  }
  ABWindow::OnRButtonUp(keys, point);
}

BOOL ASelRectWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Keeps the default handling from replacing the sizing cursor that hover has set.
  if (IsFlagSet(wfEdgeHover) && hitTest == HTCLIENT) return TRUE;
  return ABWindow::OnSetCursor(wnd, hitTest, message);
}

void ASelRectWnd::OnDestroy() {
  // Capture is given back only if this window still holds it, as another window may have taken it
  // since.
  if (IsFlagSet(wfCaptured) && ::GetCapture() == m_hWnd) ReleaseCapture();
  SetFlag(wfCaptured | wfMoving | wfDragging, 0);
  ABWindow::OnDestroy();
}

void ASelRectWnd::OnSize(UINT type, int cx, int cy) { ABWindow::OnSize(type, cx, cy); }

// ---------------------------------------------------------------- ASelRectAlt

IMPLEMENT_DYNCREATE(ASelRectAlt, ASelRectWnd)

BEGIN_MESSAGE_MAP(ASelRectAlt, ASelRectWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

ASelRectAlt::ASelRectAlt() { idleCursor = ALoadCursor(kIdleCursor); }

void ASelRectAlt::SendRectAltTrackEnd() {}

void ASelRectAlt::SetUpWindow() {
  ASelRectWnd::SetUpWindow();
  // Negative coordinates mark a rectangle that does not exist yet.
  if (IsFlagSet(wfRubberBand)) region = CRect(-1, -1, -1, -1);
}

// A rubber band can be stretched but not moved as a whole, hence 0 without edgeMode. The corners
// are sorted for clipping and then swapped back, so left and top stay at the point of the press:
// with wfEdgesActive clear and bounds 0 to 100, left 50 and right -20 become 50 and 0. An
// unchanged result returns 0, which spares a redraw and a SendAboutRect.
int ASelRectAlt::IsValidMoveRect(CRect& c, int edgeMode) {
  int base = ASelRectWnd::IsValidMoveRect(c, edgeMode);
  if (!IsFlagSet(wfRubberBand)) return base;
  if (!edgeMode) return 0;
  // Corners ordered, limited to the bounds, and written back the way the rectangle was stretched.
  bool flipX = c.left > c.right, flipY = c.top > c.bottom;
  int l = std::max(std::min(c.left, c.right), (int)bounds.left), r = std::min(std::max(c.left, c.right), (int)bounds.right);
  int t = std::max(std::min(c.top, c.bottom), (int)bounds.top), b = std::min(std::max(c.top, c.bottom), (int)bounds.bottom);
  c = flipX ? CRect(r, c.top, l, c.bottom) : CRect(l, c.top, r, c.bottom);
  if (flipY) {
    c.top = b;
    c.bottom = t;
  } else {
    c.top = t;
    c.bottom = b;
  }
  return c == region ? 0 : 1;
}

// The hollow brush keeps the inside from being inverted. Rectangle leaves out the right and bottom
// edges, so 1 is added to take in the last column and row.
void ASelRectAlt::DrawRect(CDC& dc, CRect& r) {
  if (r.left < 0 || r.right < 0) return;
  int oldRop = dc.SetROP2(R2_NOT);
  CPen pen(PS_SOLID, rectWidth, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
  dc.Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.SetROP2(oldRop);
}

void ASelRectAlt::ServiceDraw(CDC& dc, CRect& client, CRect& update) {
  ASelRectWnd::ServiceDraw(dc, client, update);
  // Painting has to include the rectangle, or the next drag step would draw the old outline
  // instead of erasing it.
  if (IsFlagSet(wfRubberBand) && region.left >= 0) DrawRect(dc, region);
}

void ASelRectAlt::OnLButtonDown(UINT keys, CPoint point) {
  ASelRectWnd::OnLButtonDown(keys, point);
  if (!IsFlagSet(wfRubberBand) || !bounds.PtInRect(point)) return;
  if (::GetCapture() != m_hWnd) SetCapture();
  SetFlag(wfCaptured, 1);
  CClientDC dc(this);
  if (region.left >= 0) DrawRect(dc, region);
  region = CRect(point.x, point.y, point.x, point.y);
  DrawRect(dc, region);
  SendAboutRect(region);
  SetCursor(dragCursor);
  SetFlag(wfDragging, 1);
}

void ASelRectAlt::OnMouseMove(UINT keys, CPoint point) {
  ASelRectWnd::OnMouseMove(keys, point);
  if (!IsFlagSet(wfRubberBand)) return;
  if (!IsFlagSet(wfCaptured)) {
    SetCursor(idleCursor);
    return;
  }
  if (!IsFlagSet(wfDragging)) return;
  // Left and top stay where the press put them; only the opposite corner follows the pointer.
  CRect c = region;
  c.right = point.x;
  c.bottom = point.y;
  if (IsValidMoveRect(c, 1)) {
    CClientDC dc(this);
    DrawRect(dc, region);
    region = c;
    DrawRect(dc, region);
    SendAboutRect(region);
  }
}

void ASelRectAlt::OnLButtonUp(UINT keys, CPoint point) {
  // Read before the base call, which can clear wfDragging.
  bool dragging = IsFlagSet(wfDragging) != 0;
  ASelRectWnd::OnLButtonUp(keys, point);
  if (!IsFlagSet(wfRubberBand)) return;
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  SetFlag(wfCaptured | wfDragging, 0);
  if (!dragging) return;  // a press outside the drawing area started no rectangle
  SetCursor(idleCursor);
  // The region keeps the direction of the drag, so left can be greater than right and top greater
  // than bottom here.
  SendRectAltTrackEnd();
}

BOOL ASelRectAlt::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // OnMouseMove picks the cursor in this mode, so the default must not replace it on mouse
  // messages.
  if (IsFlagSet(wfRubberBand) && hitTest == HTCLIENT && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
    return TRUE;
  return ASelRectWnd::OnSetCursor(wnd, hitTest, message);
}

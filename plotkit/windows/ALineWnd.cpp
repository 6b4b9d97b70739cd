/*
 * Edits a list of points joined by straight lines. DrawLine sets the plot rectangle at each paint,
 * and the conversions between values and pixels rest on it, so mouse and key editing need a paint
 * first. Key, mouse and insert handlers change the points through movePoint and insertAt, which
 * keep them in order. The empty SendAbout methods are the way a derived class hears of a new
 * focused point or a changed function.
 */
#include "windows/ALineWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

IMPLEMENT_DYNCREATE(ALineWnd, ABWindow)

BEGIN_MESSAGE_MAP(ALineWnd, ABWindow)
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kPointColour = 0xBF0000;
// Largest distance in pixels, in x and in y, at which a click still takes hold of a point.
constexpr int kGrab = 3;
}  // namespace

ALineWnd::ALineWnd() {
  SetFlag(wfNoWaitCursor, 1);
  points[1] = APoint<double>(0.5, 0.5);
  points[2] = APoint<double>(1, 1);
}

void ALineWnd::SendAboutPoint(int) {}
void ALineWnd::SendAboutChange(int) {}

const char* ALineWnd::GetWndClassName() { return "ALINEWND_"; }

int ALineWnd::GetClassParms(WNDCLASS& wc) {
  ABWindow::GetClassParms(wc);
  wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
  return 1;
}

void ALineWnd::SetFunc(APoint<double>* pts, int n) {
  if (!pts || n < 2) return;
  // The cut to kMaxPoints keeps the copy inside the fixed array.
  count = std::min(n, kMaxPoints);
  std::copy(pts, pts + count, points);
  // The focus and the drag are indices into the old points: a focus past the new end goes back to
  // 0, and a drag under way is dropped. No SendAbout method is called from here.
  if (focusIndex >= count) focusIndex = 0;
  dragIndex = -1;
  if (m_hWnd) Invalidate(FALSE);
}

// ---------------------------------------------------------------- coordinates

int ALineWnd::RXtoGX(const double& x) const { return (int)((plot.right - plot.left) * x + 0.5) + plot.left; }
// Pixels grow downwards and values upwards, so y is measured from the bottom. With top 0 and
// bottom 100, y 0.25 gives 100 - 25 = 75.
int ALineWnd::RYtoGY(const double& y) const { return plot.bottom - (int)((plot.bottom - plot.top) * y + 0.5); }
double ALineWnd::GXtoRX(int gx) const {
  // Before the first paint, or in a window too small, the plot has no width; 0 is returned instead
  // of dividing by zero.
  return plot.right > plot.left ? (double)(gx - plot.left) / (plot.right - plot.left) : 0.0;
}
double ALineWnd::GYtoRY(int gy) const {
  return plot.bottom > plot.top ? (double)(plot.bottom - gy) / (plot.bottom - plot.top) : 0.0;
}

// ---------------------------------------------------------------- painting

void ALineWnd::DrawLine(CDC& dc, CRect& area) {
  // One pixel is taken off right and bottom so that the value 1 still falls on a pixel inside the
  // client area.
  plot = CRect(area.left, area.top, area.right - 1, area.bottom - 1);
  CPen pen(PS_SOLID, 1, kPointColour);
  CBrush brush(kPointColour);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  for (int i = 0; i < count; ++i) {
    int gx = RXtoGX(points[i].x), gy = RYtoGY(points[i].y);
    dc.Rectangle(gx - 3, gy - 3, gx + 3, gy + 3);
  }
  dc.MoveTo(RXtoGX(points[0].x), RYtoGY(points[0].y));
  for (int i = 1; i < count; ++i) dc.LineTo(RXtoGX(points[i].x), RYtoGY(points[i].y));
  // The old objects go back before pen and brush are destroyed at the end of the method, as GDI
  // does not delete an object that is still selected.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

CRect ALineWnd::focusRect() const {
  // The two end points cannot be edited; with the focus on one of them the rectangle surrounds the
  // whole plot.
  if (!inner(focusIndex)) return plot;
  int gx = RXtoGX(points[focusIndex].x), gy = RYtoGY(points[focusIndex].y);
  return CRect(gx - 6, gy - 6, gx + 6, gy + 6);
}

void ALineWnd::DrawWindow(CDC& dc, CRect& client, CRect& update) {
  if (client.Width() <= 0 || client.Height() <= 0) return;
  CDC mem;
  CBitmap bmp;
  // If the memory bitmap cannot be made, painting goes straight to the window's DC instead.
  bool buffered = mem.CreateCompatibleDC(&dc) && bmp.CreateCompatibleBitmap(&dc, client.right, client.bottom);
  CDC& out = buffered ? mem : dc;
  CBitmap* old = buffered ? mem.SelectObject(&bmp) : nullptr;
  out.FillSolidRect(&client, RGB(255, 255, 255));
  DrawLine(out, client);
  if (::GetFocus() == m_hWnd) {
    CRect f = focusRect();
    out.DrawFocusRect(&f);
  }
  if (buffered) {
    // The whole picture is drawn, but just the update part is copied to the window.
    dc.BitBlt(update.left, update.top, update.Width(), update.Height(), &mem, update.left, update.top, SRCCOPY);
    mem.SelectObject(old);
  }
}

void ALineWnd::OnSetFocus(CWnd* old) {
  ABWindow::OnSetFocus(old);
  Invalidate(FALSE);
}

void ALineWnd::OnKillFocus(CWnd* next) {
  ABWindow::OnKillFocus(next);
  Invalidate(FALSE);
}

// ---------------------------------------------------------------- editing

void ALineWnd::changed() {
  Invalidate(FALSE);
  UpdateWindow();
}

// An inner point stays between its neighbours in x and in y.
void ALineWnd::movePoint(int i, double x, double y) {
  if (!inner(i)) return;
  // Both values are held between the neighbours, equality allowed. With neighbours at x 0.2 and
  // 0.6, a move to 0.7 ends at 0.6. This also keeps values from outside the plot within the range
  // of the neighbours.
  points[i].x = std::min(std::max(x, points[i - 1].x), points[i + 1].x);
  points[i].y = std::min(std::max(y, points[i - 1].y), points[i + 1].y);
  changed();
  SendAboutPoint(i);
  SendAboutChange(i);
}

void ALineWnd::moveFocus(int to) {
  if (!inner(to) || to == focusIndex) return;
  if (m_hWnd && ::GetFocus() == m_hWnd) {
    CClientDC dc(this);
    CRect f = focusRect();
    // DrawFocusRect inverts pixels, so drawing the same rectangle again removes it. The old one
    // must therefore be drawn before focusIndex changes and the new one after, which saves a full
    // repaint.
    dc.DrawFocusRect(&f);
    focusIndex = to;
    f = focusRect();
    dc.DrawFocusRect(&f);
  } else {
    focusIndex = to;
  }
  SendAboutPoint(focusIndex);
}

void ALineWnd::insertAt(int index, const APoint<double>& p) {
  // The ranges overlap and move up, so copying runs from the back. The callers check first that
  // count is below kMaxPoints, or the last point would leave the array.
  std::copy_backward(points + index, points + count, points + count + 1);
  points[index] = p;
  ++count;
  focusIndex = index;
}

// Without this answer a dialog would use the arrow keys to move between its controls.
UINT ALineWnd::OnGetDlgCode() { return DLGC_WANTARROWS; }

void ALineWnd::OnKeyDown(UINT ch, UINT repeat, UINT keyFlags) {
  ABWindow::OnKeyDown(ch, repeat, keyFlags);
  int n = repeat ? (int)repeat : 1;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  int i = focusIndex;
  switch (ch) {
    case VK_LEFT:
    case VK_RIGHT:
      // With Ctrl the arrows move the focus among the inner points; without it they move the point
      // itself. The step is made in pixels and converted back, so one key press moves the point by
      // one pixel at any window size.
      if (ctrl)
        moveFocus(i + (ch == VK_LEFT ? -1 : 1));
      else if (inner(i))
        movePoint(i, GXtoRX(RXtoGX(points[i].x) + (ch == VK_LEFT ? -n : n)), points[i].y);
      break;
    case VK_UP:
    case VK_DOWN:
      if (!ctrl && inner(i)) movePoint(i, points[i].x, GYtoRY(RYtoGY(points[i].y) + (ch == VK_UP ? -n : n)));
      break;
    case VK_INSERT: {
      if (count >= kMaxPoints) break;
      int side = ctrl ? i - 1 : i + 1;
      // An end point has a neighbour on one side only, so an insert towards the outside is
      // ignored.
      if (side < 0 || side >= count) break;
      // The middle of a segment lies on the line already drawn. The function keeps its values, and
      // only SendAboutPoint is called.
      APoint<double> mid((points[i].x + points[side].x) / 2, (points[i].y + points[side].y) / 2);
      insertAt(ctrl ? i : i + 1, mid);
      changed();
      SendAboutPoint(focusIndex);
      break;
    }
    case VK_DELETE: {
      if (!inner(i)) break;
      std::copy(points + i + 1, points + count, points + i);
      --count;
      // The focus stays on an inner point if one is left. With 4 points and point 2 deleted, count
      // is 3 and the focus goes to 1; with just the two ends left it becomes 0.
      if (focusIndex > count - 2) focusIndex = std::max(count - 2, 0);
      changed();
      SendAboutPoint(focusIndex);
      SendAboutChange(focusIndex);
      break;
    }
  }
}

void ALineWnd::OnLButtonDown(UINT keys, CPoint point) {
  ABWindow::OnLButtonDown(keys, point);
  if (count < 3) return;
  // The search skips both end points, so they can be neither focused nor dragged with the mouse.
  for (int i = 1; i <= count - 2; ++i)
    if (std::abs(RXtoGX(points[i].x) - point.x) <= kGrab && std::abs(RYtoGY(points[i].y) - point.y) <= kGrab) {
      focusIndex = dragIndex = i;
      Invalidate(FALSE);
      SendAboutPoint(i);
      return;
    }
}

void ALineWnd::OnMouseMove(UINT keys, CPoint point) {
  ABWindow::OnMouseMove(keys, point);
  // A drag needs both a point hit by the button press and the capture flag of the window.
  if (dragIndex >= 0 && IsFlagSet(wfCaptured)) movePoint(dragIndex, GXtoRX(point.x), GYtoRY(point.y));
}

void ALineWnd::OnLButtonUp(UINT keys, CPoint point) {
  dragIndex = -1;
  ABWindow::OnLButtonUp(keys, point);
}

void ALineWnd::OnRButtonUp(UINT keys, CPoint point) {
  double x = GXtoRX(point.x), y = GYtoRY(point.y);
  if (count < kMaxPoints && plot.Width() > 0 && plot.Height() > 0 && x > points[0].x) {
    // j becomes the first point to the right of x, which is the place where the new point belongs.
    int j = 1;
    while (j < count && points[j].x <= x) ++j;
    // The new point must lie between its neighbours in height, or the function would fall
    // somewhere. Between heights 0.2 and 0.6 a click at 0.7 adds nothing.
    if (j < count && y >= points[j - 1].y && y <= points[j].y) {
      insertAt(j, APoint<double>(x, y));
      SendAboutPoint(j);
      changed();
      SendAboutChange(j);
    }
  }
  ABWindow::OnRButtonUp(keys, point);
}

// What the trackers share: the cursor table, the handles of an axis-parallel rectangle, inverted drawing, the
// flicker-free redraw through a bitmap, the modal tracking loop, and the tool bar buttons and area list that
// the tracker arrays keep in step.
#pragma once
#include <platcore/CWnd.h>
#include <platgui/CBitmap.h>
#include <platgui/CBrush.h>
#include <platgui/CComboBox.h>
#include <platgui/CDC.h>
#include <platgui/CPaintDC.h>
#include <platgui/CPen.h>
#include <zid/TMnMx.h>

#include "interaction/trackers/TrackerIds.h"

namespace trk {

// ---- cursors: 0-7 sizing by handle, 8 and 9 moving, 10 the small cross, 11 turning
HCURSOR Cursor(int index);
void LoadCursors();
// The cursors of the arrays' zoom and drawing tools.
HCURSOR ZoomCursor();
HCURSOR DrawCursor();

inline void SetStyleBit(UINT& style, UINT bit, bool on) { style = on ? (style | bit) : (style & ~bit); }
// The mouse position in the client coordinates of wnd.
CPoint CursorInClient(CWnd* wnd);
// The client rectangle of wnd; without a window "NULL" is shown and r is left as it is.
void ClientRectOf(RECT* r, CWnd* wnd);

// ---- the eight handles of a rectangle, clockwise from the top-left corner, then the four sides
struct Handle {
  int xMember, yMember;    // member of the rectangle the handle starts from: 0 left, 1 top, 2 right, 3 bottom
  int centreX, centreY;    // 1: centred along that side
  int sizeX, sizeY;        // multiples of the handle size added (-1 keeps a right or bottom handle inside)
  int invertX, invertY;    // the handle it becomes when the rectangle is turned over in x or y
};
extern const Handle kHandles[8];
constexpr int kHitMiddle = 8;
constexpr int kHitBorder = 9;

inline LONG& Member(RECT& r, int m) { return (&r.left)[m]; }
inline LONG Member(const RECT& r, int m) { return (&r.left)[m]; }
CRect Normalized(const RECT& r);
// The handle size s, or half the smaller side when that is less than 2s (never below floor).
int HandleSizeFor(const RECT& r, int s, int floor = 0);
// Corners always; the top and bottom handles when the rectangle is wide enough, the sides when it is tall.
UINT HandleMask(const RECT& r, int handleSize);
// The handle as seen on the screen when own is turned over.
int NormalizeHit(int hit, const RECT& own);
// Handle hit (normalised against own) of r, s pixels square, straddling the border.
CRect HandleRect(int hit, const RECT& r, const RECT& own, int s);

// Handles and frame hit-testing of a rectangle tracker drawn at r: -1 outside the true rectangle, the first
// handle of the mask holding p, 8 within r widened by lineSize, else -1.
template <class H>
int HitRectTracker(POINT p, const CRect& r, const CRect& trueRect, UINT mask, int lineSize, H&& handleRect) {
  if (!trueRect.PtInRect(p)) return -1;
  for (int i = 0; i < 8; ++i)
    if ((mask & (1u << i)) && handleRect(i).PtInRect(p)) return i;
  CRect n = Normalized(r);
  n.InflateRect(lineSize, lineSize);
  return n.PtInRect(p) ? kHitMiddle : -1;
}
// Hit code (1 inside, 2 + i a handle) of the first handle square holding p among first..last, else of the polygon
// outline's inside (even-odd), else -1.
template <class H>
int HitHandlesThenInside(POINT p, int first, int last, H&& handleRect, const POINT* outline, int n);
// The point lies inside the polygon by the even-odd rule.
bool PointInPolygon(POINT p, const POINT* pts, int n);
// Shared cursor for a hit of the turnable trackers (1 move, 2 to 9 resize, 10 turn), or -1.
int TurnableCursor(int hit);
// Shared cursor for a hit of the polygon trackers (1 move, 2 + k a corner), or -1.
int AreaCursor(int hit);
// The motion of a resize handle (hit 2 to 9) as the change of the right and bottom half-sides: the dragged
// side follows the mouse and the opposite one mirrors it.
template <class T>
void MirrorDrag(int hit, T& dx, T& dy) {
  switch (hit - 2) {
    case 0: dx = -dx; dy = -dy; break;
    case 1: dy = -dy; break;
    case 3: dx = -dx; break;
    case 4: dy = -dy; dx = 0; break;
    case 5: dy = 0; break;
    case 6: dx = 0; break;
    case 7: dx = -dx; dy = 0; break;
    default: break;
  }
}
// Cuts a step (dx, dy) of a shape with bounds b so that b stays inside valid.
void LimitStep(const CRect& b, const CRect& valid, int& dx, int& dy);
// Keeps a span [a, b] of length len inside [lo, hi], moving it as a whole.
void KeepInside(LONG& a, LONG& b, int len, int lo, int hi);

// ---- drawing
// The state of inverted drawing: text mapping, zero origins, R2_NOT, transparent background.
void BeginInverted(CDC* dc);
// A handle square inverted and then kept out of the clipping region; hollow ones show only their outline.
void DrawHandle(CDC* dc, const CRect& r, bool hollow = false);
inline int LinePenStyle(UINT style) { return (style & TRK_DOTTED_LINE) ? PS_DOT : PS_SOLID; }
// An active rectangle tracker at r: the handles of the mask, then the frame when the style has a line.
template <class H>
void DrawRectInverted(CDC* dc, const CRect& r, UINT style, UINT mask, int lineSize, H&& handleRect);
// An inactive one: a green frame 3 pixels wide.
void DrawRectPlain(CDC* dc, const CRect& r);
// An active polygon tracker at n pixel points: the handles (all when ready, else the last), then the frame,
// closed when ready, open otherwise.
template <class H>
void DrawPolygonInverted(CDC* dc, const POINT* pts, int n, UINT style, int lineSize, H&& handleRect);
// An inactive one: a green line 3 pixels wide when the style has a line.
void DrawPolygonPlain(CDC* dc, const POINT* pts, int n, UINT style);
// The next multiple of step (degrees) from a (radians) in the turn's direction, a full step from an exact
// multiple, within (-180, 180] degrees.
double JustifyAngle(double a, double direction, int step);
// The angle (radians) lies within 1/100 degree of a multiple of 15 degrees.
bool OnAngleStep(double angle);
// Selects a pen and the null brush for the scope; the old ones come back at the end.
class PenScope {
public:
  PenScope(CDC* dc, int style, int width, COLORREF colour);
  ~PenScope();
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

private:
  CDC* dc_;
  CPen pen_;
  CPen* oldPen_;
  CGdiObject* oldBrush_;
};
template <class H>
void DrawRectInverted(CDC* dc, const CRect& r, UINT style, UINT mask, int lineSize, H&& handleRect) {
  BeginInverted(dc);
  if (style & TRK_HANDLES)
    for (int i = 0; i < 8; ++i)
      if (mask & (1u << i)) DrawHandle(dc, handleRect(i));
  if (style & TRK_LINES) {
    PenScope pen(dc, LinePenStyle(style), lineSize, RGB(0, 0, 0));
    dc->Rectangle(&r);
  }
  dc->SelectClipRgn(nullptr);
}
// A polygon closed when ready, open otherwise.
void DrawPolyOutline(CDC* dc, const POINT* pts, int n, UINT style);
template <class H>
void DrawPolygonInverted(CDC* dc, const POINT* pts, int n, UINT style, int lineSize, H&& handleRect) {
  BeginInverted(dc);
  if ((style & TRK_HANDLES) && n > 0)
    for (int k = (style & TRK_READY) ? 0 : n - 1; k < n; ++k) DrawHandle(dc, handleRect(k));
  if ((style & TRK_LINES) && n > 0) {
    PenScope pen(dc, LinePenStyle(style), lineSize, RGB(0, 0, 0));
    DrawPolyOutline(dc, pts, n, style);
  }
  dc->SelectClipRgn(nullptr);
}
template <class H>
int HitHandlesThenInside(POINT p, int first, int last, H&& handleRect, const POINT* outline, int n) {
  for (int i = first; i <= last; ++i)
    if (handleRect(i).PtInRect(p)) return 2 + i;
  return PointInPolygon(p, outline, n) ? 1 : -1;
}
// The state of a tracker drawing: dc clipped to clip, active or plain, the context restored afterwards.
template <class A, class P>
void DrawClipped(CDC* dc, const CRect& clip, bool active, A&& drawActive, P&& drawPlain) {
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&clip);
  if (active)
    drawActive();
  else
    drawPlain();
  dc->RestoreDC(saved);
}
// The smallest rectangle holding the points; (2147483647, 2147483647, -1, -1) for none.
CRect PointsBounds(const POINT* p, int n);
// The bounds of two point sets together (either may be empty).
CRect PointsSpan(const POINT* a, int na, const POINT* b, int nb);
// The rectangle spanning both, empty ones included.
CRect Span(const RECT& a, const RECT& b);

// Redraws a tracking step: draw(dc, offset, 0) takes the old state away and draw(dc, offset, 1) puts the new
// one. Buffered, the area (bounds widened by margin, cut to the client and clip rectangles) is copied into a
// bitmap, drawn there and copied back in one transfer; otherwise, or when no bitmap can be made, both are drawn
// on dc clipped to clip.
template <class F>
void RedrawStep(CDC* dc, CWnd* wnd, CRect bounds, int margin, const CRect& clip, bool buffered, F&& draw) {
  if (buffered) {
    bounds.InflateRect(margin, margin);
    CRect client;
    wnd->GetClientRect(&client);
    CRect area = bounds & client;
    area = area & clip;
    if (area.IsRectEmpty()) return;  // nothing of it can show
    CDC mem;
    CBitmap bmp;
    if (mem.CreateCompatibleDC(dc) && bmp.CreateCompatibleBitmap(dc, area.Width(), area.Height())) {
      CBitmap* old = mem.SelectObject(&bmp);
      mem.BitBlt(0, 0, area.Width(), area.Height(), dc, area.left, area.top, SRCCOPY);
      const CPoint offset(-area.left, -area.top);
      draw(&mem, offset, 0);
      draw(&mem, offset, 1);
      dc->BitBlt(area.left, area.top, area.Width(), area.Height(), &mem, 0, 0, SRCCOPY);
      mem.SelectObject(old);
      return;
    }
  }
  dc->IntersectClipRect(&clip);
  draw(dc, CPoint(0, 0), 0);
  dc->IntersectClipRect(&clip);
  draw(dc, CPoint(0, 0), 1);
}

// ---- the modal loop of a gesture
// Holds the capture for wnd and a context on wnd (or on clipTo) while it lives. Next hands out
// mouse moves and the release of the left button; Escape, the right button and the end of the program cancel;
// keys are swallowed (a key handler must not act on a shape in the middle of its drag); the rest is dispatched.
class TrackLoop {
public:
  enum Event { Move, Release, Cancel, Lost };
  TrackLoop(CWnd* wnd, CWnd* clipTo);
  ~TrackLoop();
  TrackLoop(const TrackLoop&) = delete;
  TrackLoop& operator=(const TrackLoop&) = delete;

  CDC* DC() { return &dc_; }
  Event Next(MSG& msg);
  static CPoint Point(const MSG& msg) { return CPoint((int)GET_X_LPARAM(msg.lParam), (int)GET_Y_LPARAM(msg.lParam)); }

private:
  CWnd* wnd_;
  CClientDC dc_;
};
// Tracking may start: no window holds the mouse.
inline bool CaptureFree() { return ::GetCapture() == nullptr; }
// ---- tool bar and area list of the arrays (either may be null)
void EnableButton(CWnd* bar, UINT id, bool enable);
void CheckButton(CWnd* bar, UINT id, bool check);
// Delete and duplicate, the buttons that act on the current area.
void EnableAreaButtons(CWnd* bar, bool enable);
// "Area n" appended; selected when select is set.
void AddArea(CComboBox* list, int number, bool select);
void SelectArea(CComboBox* list, int index);
// "Area 1" ... "Area n", nothing selected.
void FillAreaList(CComboBox* list, int n);

// ---- zoom: the range scaled down by factor around (x, y), kept inside the old range; z unchanged
TMinMax ZoomedRange(const TMinMax& range, double x, double y, int factor);
// Factors of the zoom menu's positions 0 to 4.
extern const int kZoomFactors[5];
int ZoomFactorAt(int position);
int ZoomPositionOf(int factor);

}  // namespace trk

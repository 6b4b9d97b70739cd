/*
 * Shared helpers for interactive shape trackers: cursors, handle geometry, drawing, a modal mouse
 * loop, control updates and zoom ranges. Handle numbers tie much of it together: the mask, the
 * square, the hit code and the sizing cursor use the same 0 to 7 order. A drag runs inside a
 * TrackLoop, which holds the mouse capture and hands moves to the caller, while inverted drawing
 * lets a step be erased by drawing it again. Apart from the cursor table, loaded once, the
 * functions keep no state between calls. The last two functions write and read the class name that
 * precedes each tracker record.
 */
#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <platcore/CString.h>
#include <platcore/uihooks.h>
#include <platgui/CRgn.h>
#include <platgui/resources.h>
#include <platgui/winapi.h>

namespace trk {

// ---- cursors

namespace {
struct CursorTable {
  HCURSOR c[12] = {};
  CursorTable() {
    // The sizing and moving cursors live in the framework's module, beside its move cursor.
    HINSTANCE fw = AfxFindResourceHandle(MAKEINTRESOURCE(30987), RT_GROUP_CURSOR);
    // Opposite handles share a cursor: entries 0 and 2 are the same, as are 1 and 3, 4 and 6, 5
    // and 7, in the order of kHandles.
    static const UINT sizing[10] = {30983, 30984, 30983, 30984, 30985, 30986, 30985, 30986, 30988, 30988};
    for (int i = 0; i < 10; ++i) c[i] = LoadCursor(fw, MAKEINTRESOURCE(sizing[i]));
    c[10] = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_TRK_CROSS));
    c[11] = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_TRK_ROTATE));
  }
};
const CursorTable& cursors() {
  static const CursorTable t;
  return t;
}
}  // namespace

void LoadCursors() { (void)cursors(); }

HCURSOR ZoomCursor() { return LoadCursor(nullptr, MAKEINTRESOURCE(IDC_TRK_ZOOM)); }
HCURSOR DrawCursor() { return LoadCursor(nullptr, MAKEINTRESOURCE(IDC_TRK_DRAW)); }

// The -1 that TurnableCursor and AreaCursor give for a miss ends here as a null cursor.
HCURSOR Cursor(int index) { return index >= 0 && index < 12 ? cursors().c[index] : nullptr; }

// Without a window the point stays in screen coordinates.
CPoint CursorInClient(CWnd* wnd) {
  CPoint p;
  ::GetCursorPos(&p);
  if (wnd) wnd->ScreenToClient(&p);
  return p;
}

void ClientRectOf(RECT* r, CWnd* wnd) {
  if (!wnd) {
    AfxMessageBox("NULL", MB_OK);
    return;
  }
  if (r) wnd->GetClientRect(r);
}

// ---- handles

const Handle kHandles[8] = {
    {0, 1, 0, 0, 0, 0, 1, 3},   // top-left
    {2, 1, 0, 0, -1, 0, 0, 2},  // top-right
    {2, 3, 0, 0, -1, -1, 3, 1}, // bottom-right
    {0, 3, 0, 0, 0, -1, 2, 0},  // bottom-left
    {0, 1, 1, 0, 0, 0, 4, 6},   // top
    {2, 1, 0, 1, -1, 0, 7, 5},  // right
    {0, 3, 1, 0, 0, -1, 6, 4},  // bottom
    {0, 1, 0, 1, 0, 0, 5, 7},   // left
};

CRect Normalized(const RECT& r) {
  CRect n(r);
  n.NormalizeRect();
  return n;
}

// With s = 8, a 10 by 40 rectangle gets handles of 10 / 2 = 5. A floor above that half wins, even
// if the handles then overlap.
int HandleSizeFor(const RECT& r, int s, int floor) {
  const int m = std::min(std::abs((int)(r.right - r.left)), std::abs((int)(r.bottom - r.top)));
  if (2 * s <= m) return s;
  return std::max(m / 2, floor);
}

// Bits 4 and 6 are top and bottom, bits 5 and 7 right and left. With handles of 6, a side handle
// needs a length of at least 3 * 6 + 5 = 23.
UINT HandleMask(const RECT& r, int handleSize) {
  UINT mask = 0x0F;
  const int t = 3 * handleSize;
  if (std::abs((int)(r.right - r.left)) - t >= 5) mask |= 0x50;
  if (std::abs((int)(r.bottom - r.top)) - t >= 5) mask |= 0xA0;
  return mask;
}

// Both flips may apply: handle 0 of a rectangle turned over in x and y becomes 1, then 2. Codes
// outside 0 to 7 pass unchanged.
int NormalizeHit(int hit, const RECT& own) {
  if (hit < 0 || hit > 7) return hit;
  if (own.right - own.left < 0) hit = kHandles[hit].invertX;
  if (own.bottom - own.top < 0) hit = kHandles[hit].invertY;
  return hit;
}

// r gives the place and own only the orientation. For s = 8 and a side from 100 to 200, the
// inflated side is 97 to 203: the left handle covers 97 to 105, the right one 195 to 203, a
// centred one 146 to 154.
CRect HandleRect(int hit, const RECT& r, const RECT& own, int s) {
  CRect t = Normalized(r);
  hit = NormalizeHit(hit, own);
  if (hit < 0 || hit > 7) return CRect();
  t.InflateRect(s / 2 - 1, s / 2 - 1);
  const Handle& h = kHandles[hit];
  const int left = Member(t, h.xMember) + h.sizeX * s + (h.centreX * (t.Width() - s)) / 2;
  const int top = Member(t, h.yMember) + h.sizeY * s + (h.centreY * (t.Height() - s)) / 2;
  return CRect(left, top, left + s, top + s);
}

bool PointInPolygon(POINT p, const POINT* pts, int n) {
  if (!pts || n < 1) return false;
  CRgn rgn;
  return rgn.CreatePolygonRgn(pts, n, ALTERNATE) && rgn.PtInRegion(p);
}

int TurnableCursor(int hit) {
  if (hit == 1) return 9;
  if (hit >= 2 && hit <= 9) return 10;
  if (hit == 10) return 11;
  return -1;
}

int AreaCursor(int hit) { return hit >= 2 ? 10 : (hit == 1 ? 9 : -1); }

// The right and bottom tests come last, so a shape larger than valid lines up with those edges and
// sticks out at the left or top.
void LimitStep(const CRect& b, const CRect& valid, int& dx, int& dy) {
  if (b.left + dx < valid.left) dx = valid.left - b.left;
  if (b.right + dx > valid.right) dx = valid.right - b.right;
  if (b.top + dy < valid.top) dy = valid.top - b.top;
  if (b.bottom + dy > valid.bottom) dy = valid.bottom - b.bottom;
}

// len is signed, b - a. The tests of a against hi and of b against lo serve spans that run
// backwards: 110 to 90 with hi = 100 becomes 100 to 80.
void KeepInside(LONG& a, LONG& b, int len, int lo, int hi) {
  if (b > hi) {
    b = hi;
    a = b - len;
  }
  if (a > hi) {
    a = hi;
    b = a + len;
  }
  if (a < lo) {
    a = lo;
    b = a + len;
  }
  if (b < lo) {
    b = lo;
    a = b - len;
  }
}

// ---- drawing

void BeginInverted(CDC* dc) {
  // Zeroing the origins discards any shift set on the context, so drawing into a bitmap must add
  // its offset to the coordinates, as RedrawStep provides for.
  dc->SetMapMode(MM_TEXT);
  dc->SetViewportOrg(0, 0);
  dc->SetWindowOrg(0, 0);
  dc->SetROP2(R2_NOT);
  dc->SetBkMode(TRANSPARENT);
}

void DrawHandle(CDC* dc, const CRect& r, bool hollow) {
  CGdiObject* old = hollow ? dc->SelectStockObject(NULL_BRUSH) : nullptr;
  dc->Rectangle(&r);
  if (old) dc->SelectObject(old);
  // A frame drawn afterwards would invert the handle's pixels a second time, so handles must come
  // before the frame.
  dc->ExcludeClipRect(&r);
}

void DrawRectPlain(CDC* dc, const CRect& r) {
  PenScope pen(dc, PS_SOLID, 3, RGB(0, 128, 0));
  dc->Rectangle(&r);
}

void DrawPolyOutline(CDC* dc, const POINT* pts, int n, UINT style) {
  if (style & TRK_READY)
    dc->Polygon(pts, n);
  else
    dc->Polyline(pts, n);
}

void DrawPolygonPlain(CDC* dc, const POINT* pts, int n, UINT style) {
  if ((style & TRK_LINES) && n > 0) {
    PenScope pen(dc, LinePenStyle(style), 3, RGB(0, 128, 0));
    DrawPolyOutline(dc, pts, n, style);
  }
  // This removes the caller's clipping as well; whoever draws on must clip again, as RedrawStep
  // does before its second draw.
  dc->SelectClipRgn(nullptr);
}

// With a step of 15, 20 degrees goes to 30 for a positive direction and to 15 for a negative one;
// -20 goes to -15 and -30. Results beyond the half turn wrap, so 195 becomes -165.
double JustifyAngle(double a, double direction, int step) {
  const double s = step > 0 ? step : 15;
  double g = a * 180.0 / M_PI;
  // Exact multiples come back from radians a hair off.
  const double whole = std::round(g * 1e6) / 1e6;
  // Left at 44.9999999999, a positive turn from 45 would land on 45 again instead of 60.
  if (std::fabs(g - whole) < 1e-9) g = whole;
  double k = std::trunc(g / s) * s;
  if (direction < 0 && g < 0) k -= s;
  if (direction >= 0 && g >= 0) k += s;
  if (k <= -180) k += 360;
  if (k > 180) k -= 360;
  return k * M_PI / 180.0;
}

bool OnAngleStep(double angle) {
  const double g = std::fabs(angle * 180.0 / M_PI);
  // Rounds to the nearest multiple: 44.995 is compared with 45 and passes, 44.98 fails.
  const double m = std::trunc(g / 15.0 + 0.5);
  return std::trunc((g - m * 15.0) * 100.0) == 0.0;
}

PenScope::PenScope(CDC* dc, int style, int width, COLORREF colour) : dc_(dc), pen_(style, width, colour) {
  oldPen_ = dc->SelectObject(&pen_);
  oldBrush_ = dc->SelectStockObject(NULL_BRUSH);
}

// pen_ is destroyed after this body, so it must be out of the context by then; GDI does not delete
// a selected pen.
PenScope::~PenScope() {
  if (oldBrush_) dc_->SelectObject(oldBrush_);
  if (oldPen_) dc_->SelectObject(oldPen_);
}

// right and bottom are the largest coordinates themselves, so a single point yields an empty
// rectangle.
CRect PointsBounds(const POINT* p, int n) {
  if (n < 1) return CRect(INT_MAX, INT_MAX, -1, -1);
  CRect r(p[0].x, p[0].y, p[0].x, p[0].y);
  for (int i = 1; i < n; ++i) {
    r.left = std::min(r.left, p[i].x);
    r.top = std::min(r.top, p[i].y);
    r.right = std::max(r.right, p[i].x);
    r.bottom = std::max(r.bottom, p[i].y);
  }
  return r;
}

// Empty sets are sorted out first because Span would normalise their marker rectangle into one
// reaching from -1 to INT_MAX.
CRect PointsSpan(const POINT* a, int na, const POINT* b, int nb) {
  if (na < 1) return PointsBounds(b, nb);
  if (nb < 1) return PointsBounds(a, na);
  return Span(PointsBounds(a, na), PointsBounds(b, nb));
}

CRect Span(const RECT& a, const RECT& b) {
  const CRect na = Normalized(a), nb = Normalized(b);
  return CRect(std::min(na.left, nb.left), std::min(na.top, nb.top), std::max(na.right, nb.right),
               std::max(na.bottom, nb.bottom));
}

// ---- the tracking loop

TrackLoop::TrackLoop(CWnd* wnd, CWnd* clipTo) : wnd_(wnd), dc_(clipTo ? clipTo : wnd) {
  AfxLockTempMaps();
  wnd->SetCapture();
  // Pending paints must be done before inverted drawing starts, or they would wipe out part of it
  // and the next erasing step would leave traces.
  wnd->UpdateWindow();
  if (clipTo) clipTo->UpdateWindow();
}

TrackLoop::~TrackLoop() {
  // Another window may have taken the capture meanwhile, and it must keep it.
  if (::GetCapture() == wnd_->m_hWnd) ::ReleaseCapture();
  AfxUnlockTempMaps();
}

TrackLoop::Event TrackLoop::Next(MSG& msg) {
  while (::GetCapture() == wnd_->m_hWnd) {
    const BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage((int)msg.wParam);  // the program's own loop must still see it
      return Cancel;
    }
    // The capture can change while GetMessage waits, so the message just fetched is still
    // delivered before the gesture ends.
    if (::GetCapture() != wnd_->m_hWnd) {
      ::DispatchMessage(&msg);
      return Lost;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) return Cancel;
        break;
      case WM_RBUTTONDOWN: return Cancel;
      case WM_MOUSEMOVE: return Move;
      case WM_LBUTTONUP: return Release;
      default:
        if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) ::DispatchMessage(&msg);
        break;
    }
  }
  return Lost;
}

// ---- tool bar and area list

void EnableButton(CWnd* bar, UINT id, bool enable) {
  if (bar && bar->m_hWnd) bar->SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(enable ? 1 : 0, 0));
}

void CheckButton(CWnd* bar, UINT id, bool check) {
  if (bar && bar->m_hWnd) bar->SendMessage(TB_CHECKBUTTON, id, MAKELPARAM(check ? 1 : 0, 0));
}

void EnableAreaButtons(CWnd* bar, bool enable) {
  EnableButton(bar, ID_TRK_DELETE_AREA, enable);
  EnableButton(bar, ID_TRK_COPY_AREA, enable);
}

void AddArea(CComboBox* list, int number, bool select) {
  if (!list || !list->m_hWnd) return;
  CString s;
  s.Format("Area %d", number);
  const int at = list->AddString(s);
  if (select) list->SetCurSel(at);
}

// Rows stand for array indices, with "Area 1" in row 0; -1 clears the selection.
void SelectArea(CComboBox* list, int index) {
  if (list && list->m_hWnd) list->SetCurSel(index);
}

void FillAreaList(CComboBox* list, int n) {
  if (!list || !list->m_hWnd) return;
  list->ResetContent();
  for (int i = 0; i < n; ++i) AddArea(list, i + 1, false);
  list->SetCurSel(-1);
}

// ---- zoom

namespace {
// Moves the new span rather than cutting it, so its width stays w. From 0 to 100 with w = 25, a
// centre of 5 gives 0 to 25 and one of 95 gives 75 to 100. w must not exceed the old width.
void zoomPair(TMnMx& p, double at, double w) {
  const TMnMx old = p;
  p.min = at - w / 2;
  p.max = at + w / 2;
  if (old.min > p.min) {
    p.min = old.min;
    p.max = old.min + w;
  }
  if (p.max > old.max) {
    p.max = old.max;
    p.min = old.max - w;
  }
}
}  // namespace

TMinMax ZoomedRange(const TMinMax& range, double x, double y, int factor) {
  TMinMax r = range;
  if (factor < 1) factor = 1;
  zoomPair(r.x, x, (range.x.max - range.x.min) / factor);
  zoomPair(r.y, y, (range.y.max - range.y.min) / factor);
  return r;
}

const int kZoomFactors[5] = {2, 3, 4, 6, 8};

int ZoomFactorAt(int position) { return position >= 0 && position < 5 ? kZoomFactors[position] : 0; }

// An unlisted factor falls back to position 0, whereas ZoomFactorAt answers 0 for a bad position.
int ZoomPositionOf(int factor) {
  for (int i = 0; i < 5; ++i)
    if (kZoomFactors[i] == factor) return i;
  return 0;
}

}  // namespace trk

// ---- class names in the records of the arrays

int WriteTrackerClassName(ABFile& f, const CObject& o) {
  // The runtime class supplies the name, so a tracker class without its own runtime class
  // declaration would be stored under its base's name.
  const char* name = o.GetRuntimeClass()->m_lpszClassName;
  const size_t n = std::strlen(name);
  // A name filling the whole field is refused, which leaves room for a closing zero.
  if (n >= (size_t)kTrackerClassNameSize) return 0;
  char field[kTrackerClassNameSize] = {};
  std::memcpy(field, name, n);
  return f.WriteL(field, kTrackerClassNameSize) ? 1 : 0;
}

int ReadTrackerClassName(ABFile& f, CString& name) {
  // The extra byte ends the string even if the file's field holds no zero.
  char field[kTrackerClassNameSize + 1] = {};
  if (!f.ReadL(field, kTrackerClassNameSize)) return 0;
  name = field;
  return 1;
}

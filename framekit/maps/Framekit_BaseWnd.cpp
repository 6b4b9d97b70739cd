/*
 * Adds click zooming and a selection rectangle to the axis window, with mode flags deciding what
 * the next click does. A press goes through OnLButtonDown to the virtual LButtonDown, which zooms,
 * starts a rectangle or drags the existing one. Cut and statistics take their range from the text
 * of the region bar, not from the tracker. rectRange holds the full range from before any zooming,
 * and ServiceDraw turns it into rectPixels for the tracker at each paint. opCancel ends a
 * selection and reports whether there was one.
 */
#include "maps/Framekit_BaseWnd.h"

#include <algorithm>
#include <cstdlib>

#include <axes/ABAxis.h>
#include <colour/Pictures.h>
#include <foundation/Convert.h>
#include <frames/AMDIFrameWnd.h>
#include <frames/ASelRectBar.h>
#include <platcore/CWinApp.h>
#include <platgui/CMenu.h>
#include <platgui/drawing.h>

#include "maps/Framekit_RectTracker.h"

IMPLEMENT_DYNCREATE(Framekit_BaseWnd, ABQelWnd)

BEGIN_MESSAGE_MAP(Framekit_BaseWnd, ABQelWnd)
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
ON_COMMAND(ID_FK_ZOOM, OnZoomPlus)
ON_COMMAND(ID_FK_UNZOOM, OnZoomMinus)
ON_COMMAND(ID_FK_RECTANGLE, OnRect)
ON_COMMAND(ID_FK_CUT, OnCut)
ON_COMMAND(ID_FK_CANCEL, OnOpCancel)
ON_COMMAND(ID_FK_STATISTICS, OnStatistics)
END_MESSAGE_MAP()

void OrderPairs(TMinMax& r) {
  // A pair may arrive reversed, and range tests against min and max would then reject everything;
  // 5 to 2 becomes 2 to 5.
  if (r.x.min > r.x.max) std::swap(r.x.min, r.x.max);
  if (r.y.min > r.y.max) std::swap(r.y.min, r.y.max);
  if (r.z.min > r.z.max) std::swap(r.z.min, r.z.max);
}

Framekit_BaseWnd::Framekit_BaseWnd() {
  rectRange.init();
  zoomCursor = ALoadCursor(IDC_FK_ZOOM_CURSOR);
  rectCursor = ALoadCursor(IDC_FK_RECT_CURSOR);
}

Framekit_BaseWnd::~Framekit_BaseWnd() {
  SetAxis(nullptr);
  delete tracker;
  tracker = nullptr;
}

void Framekit_BaseWnd::amShowCoordinateInStatus(const CPoint&) {}

// ---- clicks and zoom

void Framekit_BaseWnd::OnLButtonDown(UINT keys, CPoint point) {
  // The axis window's own selection modes keep their handling; otherwise the mouse is left free for the
  // trackers, which capture it themselves.
  if (inMode()) {
    ABQelWnd::OnLButtonDown(keys, point);
    return;
  }
  Default();
  SetFocus();
  // Virtual, so a derived window can add its own tools behind the same press.
  LButtonDown(point);
}

int Framekit_BaseWnd::LButtonDown(CPoint point) {
  // Zoom mode takes every click, even one outside the graph that ZoomPlus ignores, and stays on
  // until toggled off.
  if (IsFlagSet(wfZoom)) {
    ZoomPlus(point);
    return 1;
  }
  if (IsFlagSet(wfRectMode) && !tracker) {
    Framekit_RectTracker* t = NewRectTracker();
    t->SetAxis(axis);
    t->pixels = rectPixels;
    t->owner = this;
    // Stored before the drag starts, because drawing and activation look for the tracker in this
    // member.
    tracker = t;
    if (t->TrackRubberBand(this, point)) {
      SetFlag(wfRectMode, 0);
    } else {
      // A failed drag removes the tracker but leaves rectangle mode on, so the next click tries
      // again.
      tracker = nullptr;
      delete t;
    }
    return 1;
  }
  if (tracker && tracker->IsReady() && tracker->HitTest(point, this) >= 0) return tracker->Track(this, point);
  return 0;
}

namespace {
// Half the width around c, shifted back inside the old pair at its ends.
void zoomPair(TMnMx& r, double c) {
  // The new width d is half the old one. For 0 to 100, a click at 40 gives 15 to 65; at 10 it
  // would start at -15 and becomes 0 to 50; at 90 it would end at 115 and becomes 50 to 100.
  const double d = (r.max - r.min) / 2, e = d / 2;
  TMnMx n = r.min <= c - e ? TMnMx(c - e, c + e) : TMnMx(r.min, r.min + d);
  if (n.max > r.max) n = TMnMx(r.max - d, r.max);
  r = n;
}
}  // namespace

int Framekit_BaseWnd::ZoomPlus(CPoint point) {
  if (!axis || !axis->getGraphRect().PtInRect(point)) return 0;
  const double rx = axis->GPXtoRPX(point.x), ry = axis->GPYtoRPY(point.y);
  // A reference into the axis: the old range has to go into the history before zoomPair overwrites
  // it in place.
  TMinMax& shown = axis->getMinMax();
  zoomHistory.Add(shown);
  zoomPair(shown.x, rx);
  zoomPair(shown.y, ry);
  region = CRect(-1, -1, -1, -1);
  if (m_hWnd) {
    Invalidate(FALSE);
    UpdateWindow();
  }
  return 1;
}

void Framekit_BaseWnd::OnZoomPlus() { SetFlag(wfZoom, !IsFlagSet(wfZoom)); }

void Framekit_BaseWnd::OnZoomMinus() {
  const int n = zoomHistory.count();
  if (n == 0 || !axis) return;
  // Steps back one zoom and drops that entry, so repeated calls end at the range shown before the
  // first zoom.
  axis->getMinMax() = zoomHistory(n - 1);
  zoomHistory.DeleteItems(n - 1, 1);
  region = CRect(-1, -1, -1, -1);
  if (m_hWnd) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

// ---- rectangle, cut, statistics, cancel

void Framekit_BaseWnd::OnRect() {
  // Cancelling comes first because it hides the region bar and clears wfRectMode, which is set
  // again below. In a derived window it also drops that window's own selection.
  if (opCancel() && m_hWnd) Invalidate(FALSE);
  amSelRect();
  SetFlag(wfRectMode, 1);
}

void Framekit_BaseWnd::SendAboutRect(ARect<double>& r) {
  ASelRectBar* bar = SelRectBar();
  // Only the active window may write here, so that a background window does not overwrite the
  // bar's values.
  if (!IsActive() || !axis || !bar) return;
  bar->SetX1(valToStr(r.left));
  bar->SetY1(valToStr(r.top));
  bar->SetX2(valToStr(r.right));
  bar->SetY2(valToStr(r.bottom));
}

TMinMax Framekit_BaseWnd::barRange() {
  TMinMax r;
  r.init();
  ASelRectBar* bar = SelRectBar();
  if (!bar) return r;
  // Text that does not start with a number reads as 0.
  r.x = TMnMx(atof(bar->GetX1()), atof(bar->GetX2()));
  r.y = TMnMx(atof(bar->GetY1()), atof(bar->GetY2()));
  r.z = TMnMx(atof(bar->GetZ1()), atof(bar->GetZ2()));
  OrderPairs(r);
  return r;
}

void Framekit_BaseWnd::OnCut() {
  ASelRectBar* bar = SelRectBar();
  if (!tracker || !axis || !bar) return;
  CString x1 = bar->GetX1(), x2 = bar->GetX2(), y1 = bar->GetY1(), y2 = bar->GetY2(), z1 = bar->GetZ1(),
          z2 = bar->GetZ2();
  // The cut range becomes the new whole: the zoom history no longer leads back past it, and the
  // emptied rectRange is filled from the axis at the next paint.
  zoomHistory.Free();
  rectRange.init();
  amCut(x1, y1, x2, y2, z1, z2);
  if (opCancel() && m_hWnd) Invalidate(FALSE);
}

void Framekit_BaseWnd::amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2) {
  if (!axis) return;
  TMinMax r;
  r.x = TMnMx(atof(x1), atof(x2));
  r.y = TMnMx(atof(y1), atof(y2));
  r.z = TMnMx(atof(z1), atof(z2));
  OrderPairs(r);
  axis->getMinMax() = r;
}

void Framekit_BaseWnd::OnStatistics() {
  if (!tracker || !axis) return;
  TMinMax r = barRange();
  // A derived GetStatistics may show its result itself and return null, so ShowStatInfo has to
  // accept null.
  ShowStatInfo(GetStatistics(r));
}

void* Framekit_BaseWnd::GetStatistics(TMinMax&) { return nullptr; }

Framekit_RectTracker* Framekit_BaseWnd::NewRectTracker() { return new Framekit_RectTracker; }

void Framekit_BaseWnd::ShowStatInfo(void*) {}

void Framekit_BaseWnd::OnOpCancel() {
  if (opCancel() && m_hWnd) Invalidate(FALSE);
}

int Framekit_BaseWnd::opCancel() {
  // Without a main window nothing is touched; the destructor still deletes the tracker.
  if (!AfxGetMainWnd()) return 0;
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    AMDIFrameWnd* f = MainFrame();
    if (ASelRectBar* bar = SelRectBar(); f && bar) f->ShowControlBar(bar, FALSE, FALSE);
  }
  const int had = tracker ? 1 : 0;
  delete tracker;
  tracker = nullptr;
  // The edge and rubber-band flags go too, or amActivate would bring the bar back for a selection
  // that has ended.
  SetFlag(wfRectMode | wfEdgesActive | wfRubberBand, 0);
  return had;
}

// ---- activation, cursors, drawing, menu

void Framekit_BaseWnd::amActivate(int active) {
  if (active == m_bActive) return;
  m_bActive = active;
  AMDIFrameWnd* f = MainFrame();
  ASelRectBar* bar = SelRectBar();
  // The bar is shown only for a window with a selection; activating any other window hides it.
  if (IsFlagSet(wfEdgesActive) || IsFlagSet(wfRubberBand) || tracker) {
    if (!active) {
      GetSelRectData();
    } else {
      CFrameWnd* frame = GetParentFrame();
      // A minimised frame leaves the bar as it is.
      if (!frame || !frame->IsIconic()) {
        SetSelRectInfo();
        if (f && bar) f->ShowControlBar(bar, TRUE, FALSE);
        PutSelRectData();
      }
    }
    return;
  }
  if (f && bar) f->ShowControlBar(bar, FALSE, FALSE);
}

BOOL Framekit_BaseWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // The cursor message carries no position, so it is read from the system and converted. Tool
  // cursors apply only inside the graph; elsewhere the inherited handling decides.
  CPoint p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  if (hitTest == HTCLIENT && axis && axis->getGraphRect().PtInRect(p) && amSetCursor(wnd, p, hitTest, message))
    return TRUE;
  amShowCoordinateInStatus(p);
  return ABQelWnd::OnSetCursor(wnd, hitTest, message);
}

int Framekit_BaseWnd::amSetCursor(CWnd*, const CPoint&, UINT hitTest, UINT) {
  // Same precedence as in LButtonDown: zoom, then rectangle mode, then the tracker.
  if (IsFlagSet(wfZoom)) {
    ::SetCursor(zoomCursor);
    return 1;
  }
  if (IsFlagSet(wfRectMode)) {
    ::SetCursor(rectCursor);
    return 1;
  }
  return tracker ? tracker->SetCursor(this, hitTest) : 0;
}

CRect Framekit_BaseWnd::rangePixels() {
  int x1 = axis->RPXtoGPX(rectRange.x.min), x2 = axis->RPXtoGPX(rectRange.x.max);
  int y1 = axis->RPYtoGPY(rectRange.y.min), y2 = axis->RPYtoGPY(rectRange.y.max);
  // An axis may run against the pixel direction: y from 0 to 10 at pixels 300 to 20 has to become
  // 20 to 300. Requires an axis, which ServiceDraw checks.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return CRect(x1, y1, x2, y2);
}

void Framekit_BaseWnd::ServiceDraw(CDC& dc, CRect& client, CRect& update) {
  ABQelWnd::ServiceDraw(dc, client, update);
  if (!axis) return;
  // Filled only while both pairs are empty, so zooming leaves it alone. On a linear axis, one zoom
  // step makes rectPixels twice as wide as the graph, and the tracker still knows the whole map's
  // extent.
  if (rectRange.x.isEmpty() && rectRange.y.isEmpty()) rectRange = axis->getMinMax();
  rectPixels = rangePixels();
  if (tracker) {
    tracker->pixels = rectPixels;
    tracker->SetAxis(axis);
    // Drawn after the base has painted, or the picture would cover it.
    tracker->Draw(&dc, this);
  }
}

void Framekit_BaseWnd::enable(CMenu* popup, UINT id, bool on) {
  popup->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void Framekit_BaseWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  ABQelWnd::amMenuParse(popup);
  const bool ready = tracker && tracker->IsReady();
  enable(popup, ID_FK_RECTANGLE, !tracker && !IsFlagSet(wfZoom) && !IsFlagSet(wfRectMode));
  popup->CheckMenuItem(ID_FK_ZOOM, MF_BYCOMMAND | (IsFlagSet(wfZoom) ? MF_CHECKED : MF_UNCHECKED));
  // Unzoom needs at least one remembered range.
  enable(popup, ID_FK_UNZOOM, zoomHistory.count() > 0);
  enable(popup, ID_FK_CUT, ready);
  enable(popup, ID_FK_STATISTICS, ready);
  enable(popup, ID_FK_CANCEL, tracker || IsFlagSet(wfRectMode));
}

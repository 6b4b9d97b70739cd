/*
 * Supplies the shared state and default operations for shapes held in world coordinates. RPtoGP
 * and GPtoRP convert through the bound axis, or take world units as pixels when there is none.
 * RefreshRects updates the two rectangles that decide whether a gesture may start at a point.
 */
#include "interaction/trackers/ABTracker.h"

#include <cmath>

#include <platcore/uihooks.h>

#include "axes/ABAxis.h"
#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(ABTracker, CObject, 1)

ABTracker::ABTracker() { Construct(); }

// The copy shares the axis pointer without owning it, and finalErase starts at 0 again. Construct
// is not run here, hence the separate loading of the cursors.
ABTracker::ABTracker(const ABTracker& o)
    : CObject(), style(o.style), handleSize(o.handleSize), validRect(o.validRect), clipRect(o.clipRect), axis(o.axis) {
  trk::LoadCursors();
}

ABTracker& ABTracker::operator=(const ABTracker& o) {
  style = o.style;
  handleSize = o.handleSize;
  validRect = o.validRect;
  clipRect = o.clipRect;
  axis = o.axis;
  return *this;
}

void ABTracker::Construct() {
  trk::LoadCursors();
  handleSize = 6;
  finalErase = 0;
  style = TRK_DEFAULT_STYLE;
}

int ABTracker::Load(ABFile& f) {
  // The axis is not restored by loading, so SetAxis must follow before coordinates can be
  // converted through one.
  axis = nullptr;
  return ReadTrackerHead(f, *this);
}

int ABTracker::Store(ABFile& f) { return WriteTrackerHead(f, *this); }

void ABTracker::SetActive(int active) { trk::SetStyleBit(style, TRK_ACTIVE, active != 0); }

void ABTracker::GetAreaPoints(AArray<APoint<double>>& points, int) { points.Free(); }
int ABTracker::Track(CWnd*, CPoint, int, CWnd*) { return 0; }
int ABTracker::TrackRubberBand(CWnd*, CPoint, int) { return 0; }
int ABTracker::TrackHandle(int, CWnd*, CPoint, CWnd*) { return 0; }
int ABTracker::TrackReady(CWnd*, CPoint) { return 0; }
int ABTracker::SetCursor(CWnd*, unsigned int) { return 0; }
// -1 means no hit; 0 would not do, since trackers can use it as a valid hit code.
int ABTracker::HitTest(CPoint, CWnd*) { return -1; }
int ABTracker::HitTestHandles(CPoint) { return -1; }
void ABTracker::Draw(CDC*, CWnd*) {}
void ABTracker::GetTrueRect(RECT*) {}

namespace {
// Converting a double outside the range of int is undefined, so such values are limited first: 3e9
// gives 2147483647, and NaN, the one value unequal to itself, gives 0. In range the fraction is
// dropped: -7.9 gives -7.
int truncPixel(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return (int)v;
}
}  // namespace

APoint<int> ABTracker::RPtoGP(APoint<double>& p) {
  if (axis) return APoint<int>(axis->RPXtoGPX(p.x), axis->RPYtoGPY(p.y));
  return APoint<int>(truncPixel(p.x), truncPixel(p.y));
}

APoint<double> ABTracker::GPtoRP(APoint<int>& p) {
  if (axis) return APoint<double>(axis->GPXtoRPX(p.x), axis->GPYtoRPY(p.y));
  return APoint<double>(p.x, p.y);
}

void ABTracker::GetValidRect(RECT* r, CWnd* wnd) { trk::ClientRectOf(r, wnd); }

void ABTracker::GetClipRect(RECT* r, CWnd* wnd) {
  if (!r) return;
  if (axis)
    *r = axis->getGraphRect();
  else
    GetValidRect(r, wnd);
}

int ABTracker::GetHandleSize(const RECT*) { return handleSize; }

// The clip rectangle is refreshed only if the point lies in the valid one; after an early false it
// still holds its previous value.
bool ABTracker::RefreshRects(CWnd* wnd, CPoint point) {
  GetValidRect(&validRect, wnd);
  if (!validRect.PtInRect(point)) return false;
  GetClipRect(&clipRect, wnd);
  return clipRect.PtInRect(point) != 0;
}

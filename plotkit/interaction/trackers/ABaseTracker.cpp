/*
 * Supplies the shared state and default operations for shapes held in window pixels. The defaults
 * do nothing and report failure or no hit, so a derived tracker overrides just what its shape
 * supports. Derived gestures call RefreshRects first, which brings both rectangles up to date and
 * checks the start point.
 */
#include "interaction/trackers/ABaseTracker.h"

#include <platcore/uihooks.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(ABaseTracker, CObject, 1)

ABaseTracker::ABaseTracker() { Construct(); }

// finalStep is left out, because it belongs to a running gesture and not to the shape; the copy
// starts with 0.
ABaseTracker::ABaseTracker(const ABaseTracker& o)
    : CObject(), style(o.style), handleSize(o.handleSize), validRect(o.validRect), clipRect(o.clipRect) {
  trk::LoadCursors();
}

ABaseTracker& ABaseTracker::operator=(const ABaseTracker& o) {
  style = o.style;
  handleSize = o.handleSize;
  validRect = o.validRect;
  clipRect = o.clipRect;
  return *this;
}

void ABaseTracker::Construct() {
  trk::LoadCursors();
  style = TRK_DEFAULT_STYLE;
  handleSize = 6;
  finalStep = 0;
}

int ABaseTracker::Load(ABFile& f) { return ReadTrackerHead(f, *this); }

// Reader and writer must keep the same field order, since derived records continue right after
// this head.
int ABaseTracker::Store(ABFile& f) { return WriteTrackerHead(f, *this); }

void ABaseTracker::SetActive(int active) { trk::SetStyleBit(style, TRK_ACTIVE, active != 0); }

void ABaseTracker::GetAreaPoints(AArray<CPoint>& points) { points.Free(); }
int ABaseTracker::Track(CWnd*, CPoint, int, CWnd*) { return 0; }
int ABaseTracker::TrackRubberBand(CWnd*, CPoint, int) { return 0; }
int ABaseTracker::TrackHandle(int, CWnd*, CPoint, CWnd*) { return 0; }
int ABaseTracker::TrackReady(CWnd*, CPoint) { return 0; }
int ABaseTracker::SetCursor(CWnd*, UINT) { return 0; }
int ABaseTracker::HitTest(CPoint, CWnd*) { return -1; }
int ABaseTracker::HitTestHandles(CPoint) { return -1; }
void ABaseTracker::Draw(CDC*, CWnd*) {}
void ABaseTracker::GetTrueRect(RECT*) {}
void ABaseTracker::Scale(CRect&, TMinMax&, CRect&, TMinMax&, int, int) {}

void ABaseTracker::GetValidRect(RECT* r, CWnd* wnd) { trk::ClientRectOf(r, wnd); }

void ABaseTracker::GetClipRect(RECT* r, CWnd* wnd) {
  GetValidRect(r, wnd);
  if (!r) return;
  // A client area of 400 by 300 gives 10 to 390 across and 10 to 290 down. As PtInRect leaves out
  // the right and bottom edges, x = 389 is the last column where a gesture can start.
  CRect c(*r);
  c.DeflateRect(10, 10);
  *r = c;
}

int ABaseTracker::GetHandleSize(const RECT*) { return handleSize; }

// The valid rectangle must be current before the test; the clip rectangle stays as it was when the
// point fails that test.
bool ABaseTracker::RefreshRects(CWnd* wnd, CPoint point) {
  GetValidRect(&validRect, wnd);
  if (!validRect.PtInRect(point)) return false;
  GetClipRect(&clipRect, wnd);
  return clipRect.PtInRect(point) != 0;
}

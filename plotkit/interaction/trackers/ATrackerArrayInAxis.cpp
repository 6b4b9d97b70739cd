/*
 * Adapts the world-coordinate trackers to an axis window and links their array to its axis.
 * GetNewTracker makes the shapes and gives them the array's axis; when they draw, the clip
 * rectangle comes from the window's own axis. A zoom reaches the window through SetNewMinMax.
 */
#include "interaction/trackers/ATrackerArrayInAxis.h"

#include <platgui/CDC.h>

#include "axes/ABAxis.h"
#include "windows/AAxisWnd.h"

IMPLEMENT_SERIAL(ARectTrackerInAxis, ARPRectTracker, 1)
IMPLEMENT_SERIAL(ARotateRectTrackerInAxis, ARPRotateRectTracker, 1)
IMPLEMENT_SERIAL(AEllipseTrackerInAxis, ARPEllipseTracker, 1)
IMPLEMENT_SERIAL(AAreaTrackerInAxis, ARPAreaTracker, 1)

namespace trkaxis {

void ValidRect(RECT* r) {
  if (r) *r = CRect(-32767, -32767, 32767, 32767);
}

void ClipRect(RECT* r, CWnd* wnd) {
  if (!r || !wnd) return;
  auto* axisWnd = dynamic_cast<AAxisWnd*>(wnd);
  if (axisWnd && axisWnd->GetAxis()) *r = axisWnd->GetAxis()->getGraphRect();
}

}  // namespace trkaxis

void ARectTrackerInAxis::DrawNotActive(CDC* dc, const CRect& r) {
  // Set before the base draws, because the mode acts on lines drawn after it; R2_NOT inverts the
  // pixels and ignores the pen colour.
  dc->SetROP2(R2_NOT);
  ARPRectTracker::DrawNotActive(dc, r);
}

void ARotateRectTrackerInAxis::DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CPoint& offset, ARect<double>& r,
                                             double a) {
  dc->SetROP2(R2_NOT);
  ARPRotateRectTracker::DrawNotActive(dc, pts, offset, r, a);
}

void AEllipseTrackerInAxis::DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CPoint& offset, ARect<double>& r,
                                          double a) {
  dc->SetROP2(R2_NOT);
  ARPEllipseTracker::DrawNotActive(dc, pts, offset, r, a);
}

void AAreaTrackerInAxis::DrawNotActive(CDC* dc, AArray<CPoint>& pts, unsigned int trackerStyle) {
  dc->SetROP2(R2_NOT);
  ARPAreaTracker::DrawNotActive(dc, pts, trackerStyle);
}

void ATrackerArrayInAxis::SetNewMinMax(CWnd* wnd, TMinMax& r) {
  if (!axis) return;
  // Assigned before the refresh, so that the window recomputes from the new range.
  axis->getMinMax() = r;
  if (auto* axisWnd = dynamic_cast<AAxisWnd*>(wnd)) {
    axisWnd->RefreshWindow();
    // UpdateWindow needs a window handle; it paints without waiting for the queued paint message.
    if (axisWnd->m_hWnd) axisWnd->UpdateWindow();
  }
}

ABTracker* ATrackerArrayInAxis::GetNewTracker(int m) {
  ABTracker* t = nullptr;
  if (m & TRK_MODE_RECT)
    t = new ARectTrackerInAxis;
  else if (m & TRK_MODE_ROTATE_RECT)
    t = new ARotateRectTrackerInAxis;
  else if (m & TRK_MODE_ELLIPSE)
    t = new AEllipseTrackerInAxis;
  else if (m & TRK_MODE_AREA)
    t = new AAreaTrackerInAxis;
  // The axis is passed on as it stands, null included.
  if (t) t->SetAxis(axis);
  return t;
}

/*
 * Hit-tests and paints the line's vertices and segments, and reports each change to the owner
 * window's vertex table. Painting inverts what lies beneath, so the same drawing repeated at the
 * same place removes it; the steps in DrawActive keep any pixel from being inverted twice by
 * accident.
 */
#include "maps/Framekit_AreaTracker.h"

#include <vector>

#include <axes/ABAxis.h>
#include <platgui/drawing.h>

#include "maps/Framekit_BaseMapWnd.h"

IMPLEMENT_DYNCREATE(Framekit_AreaTracker, AAreaTrackerInAxis)

Framekit_AreaTracker::Framekit_AreaTracker() { range.init(); }

Framekit_AreaTracker::~Framekit_AreaTracker() = default;

void Framekit_AreaTracker::GetValidRect(RECT* r, CWnd*) { *r = pixels; }

void Framekit_AreaTracker::GetClipRect(RECT* r, CWnd*) {
  if (owner && owner->GetAxis()) *r = owner->GetAxis()->getGraphRect();
}

int Framekit_AreaTracker::HitTestHandles(CPoint point) {
  AArray<CPoint> pts;
  GetGPAreaPoints(pts);
  for (int i = 0; i < pts.count(); ++i) {
    // Handles go first: each one sits on the end of a segment, which would otherwise answer 1 and
    // hide the vertex.
    CRect h;
    GetHandleRect(i, &h, pts);
    if (h.PtInRect(point)) return i + 2;
  }
  APtInLine near(point.x, point.y, 2, 2);
  for (int i = 0; i + 1 < pts.count(); ++i)
    if (near.PtInLine(pts(i), pts(i + 1))) return 1;
  return -1;
}

void Framekit_AreaTracker::DrawActive(CDC* dc, AArray<CPoint>& pts, unsigned int st) {
  if (!dc || pts.count() == 0) return;
  const int oldRop = dc->SetROP2(R2_NOT);
  const int oldBk = dc->SetBkMode(TRANSPARENT);
  const int saved = dc->SaveDC();
  if (st & TRK_HANDLES) {
    // A line still being built shows only its newest vertex's handle.
    const int first = (st & TRK_READY) ? 0 : pts.count() - 1;
    for (int i = first; i < pts.count(); ++i) {
      CRect h;
      GetHandleRect(i, &h, pts);
      dc->InvertRect(&h);
      // Takes the handle out of the clip region, so the line drawn next cannot invert it back.
      // RestoreDC below lifts the exclusion.
      dc->ExcludeClipRect(&h);
    }
  }
  if ((st & TRK_LINES) && pts.count() > 1) {
    CPen pen((st & TRK_DOTTED_LINE) ? PS_DOT : PS_SOLID, 2, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    dc->Polyline(pts.lpArray(), pts.count());
    dc->SelectObject(old);
  }
  dc->RestoreDC(saved);
  dc->SetBkMode(oldBk);
  dc->SetROP2(oldRop);
}

void Framekit_AreaTracker::DrawNotActive(CDC* dc, AArray<CPoint>& pts, unsigned int st) {
  if (!dc) return;
  const int oldRop = dc->SetROP2(R2_NOT);
  AAreaTrackerInAxis::DrawNotActive(dc, pts, st);
  dc->SetROP2(oldRop);
}

void Framekit_AreaTracker::OnChangingArea(AArray<APoint<double>>&, unsigned int, AArray<APoint<double>>& now,
                                          unsigned int, int index) {
  // Without an owner there is no table to follow the change.
  if (!owner) return;
  std::vector<double> xs((size_t)now.count()), ys((size_t)now.count());
  for (int i = 0; i < now.count(); ++i) {
    xs[(size_t)i] = now(i).x;
    ys[(size_t)i] = now(i).y;
  }
  owner->CrossTable().SetParameters(xs.data(), ys.data(), now.count(), index);
}

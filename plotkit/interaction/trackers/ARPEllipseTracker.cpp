/*
 * Derives the ellipse inscribed in a turned world rectangle, while the base class keeps the
 * rectangle and the angle and runs the drag. GetRPEllipsePoints builds the outline about the
 * origin, then shifts and turns it in world units; GetEllipsePoints converts the result to pixels
 * for hit tests and drawing, and GetAreaPoints hands out the world points.
 */
#include "interaction/trackers/ARPEllipseTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <platgui/CDC.h>
#include <platgui/CRgn.h>

#include "interaction/trackers/AEllipseTracker.h"
#include "interaction/trackers/TrackerKit.h"

IMPLEMENT_SERIAL(ARPEllipseTracker, ARPRotateRectTracker, 1)

void ARPEllipseTracker::GetRPEllipsePoints(AArray<APoint<double>>& points, ARect<double>& r, double a, int n) {
  // The rectangle may be inverted after a drag, so the semi-axes take absolute values.
  const double semiA = std::fabs(r.right - r.left) / 2, semiB = std::fabs(r.bottom - r.top) / 2;
  if (n < 0) {
    const CRect p = RPtoGP(r);
    // A rectangle of 200 by 100 pixels gives n = 200 and 200 points; one without any pixel extent
    // gives n = 0 and an empty outline.
    n = std::max(std::abs(p.Width()), std::abs(p.Height()));
  }
  GetEllipseOutline(points, semiA, semiB, n);
  const APoint<double> c = r.CenterPoint();
  const double ca = std::cos(a), sa = std::sin(a);
  // Turning before the conversion to pixels keeps the shape right when the x and y axes have
  // different scales.
  for (int i = 0; i < points.count(); ++i) points(i) = Turn(points(i) + c, c, ca, sa);
}

void ARPEllipseTracker::GetEllipsePoints(AArray<CPoint>& points, ARect<double>& r, double a) {
  AArray<APoint<double>> w;
  GetRPEllipsePoints(w, r, a, -1);
  points.GrowBy(w.count());
  if (points.count() != w.count()) return;
  for (int i = 0; i < w.count(); ++i) points(i) = ToPixel(w(i));
}

void ARPEllipseTracker::GetAreaPoints(AArray<APoint<double>>& points, int n) {
  // The default 180 gives q = 46, a point every 2 degrees of the parameter. Other counts are
  // rounded up to a multiple of four, 50 to 52.
  GetRPEllipsePoints(points, rect, angle, n < 0 ? 180 : n);
}

int ARPEllipseTracker::HitTestHandles(CPoint point) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, rect, angle);
  if (pts.count() < 9) return -1;
  CRect r = RPtoGP(rect);
  AArray<CPoint> outline;
  GetEllipsePoints(outline, rect, angle);
  return trk::HitHandlesThenInside(point, 4, 8, [&](int i) {
    CRect h;
    GetHandleRect(i, &h, pts, r);
    return h;
  }, outline.lpArray(), outline.count());
}

void ARPEllipseTracker::DrawActive(CDC* dc, AArray<CPoint>& pts, const CPoint& offset, ARect<double>& r, double a) {
  CRect p = RPtoGP(r);
  // A rectangle that is flat in pixels draws nothing, its handles included.
  if (p.Width() == 0 || p.Height() == 0 || pts.count() < 9) return;
  trk::BeginInverted(dc);
  if (style & TRK_HANDLES)
    for (int i = 4; i <= 8; ++i) {
      CRect h;
      GetHandleRect(i, &h, pts, p);
      trk::DrawHandle(dc, h, i == 8);
    }
  if (style & TRK_LINES) {
    AArray<CPoint> outline;
    GetEllipsePoints(outline, r, a);
    // The handle points arrive already shifted by the offset; the outline is computed afresh from
    // r and has to be shifted here to match them.
    for (int i = 0; i < outline.count(); ++i) outline(i) += offset;
    if (outline.count() > 0) {
      trk::PenScope pen(dc, trk::LinePenStyle(style), GetLineSize(), RGB(0, 0, 0));
      dc->Polygon(outline.lpArray(), outline.count());
    }
    DrawCentreLines(dc, pts, a, RGB(0, 0, 0), RGB(0, 0, 0), true, true);
  }
  dc->SelectClipRgn(nullptr);
}

void ARPEllipseTracker::DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CPoint& offset, ARect<double>& r,
                                      double a) {
  CRect p = RPtoGP(r);
  if (p.Width() == 0 || p.Height() == 0 || pts.count() < 9) return;
  dc->SetBkMode(TRANSPARENT);
  if (!(style & TRK_LINES)) return;
  AArray<CPoint> outline;
  GetEllipsePoints(outline, r, a);
  for (int i = 0; i < outline.count(); ++i) outline(i) += offset;
  if (outline.count() > 0) {
    trk::PenScope pen(dc, trk::LinePenStyle(style), 3, RGB(0, 128, 0));
    dc->Polygon(outline.lpArray(), outline.count());
  }
  DrawCentreLines(dc, pts, a, RGB(0, 128, 0), RGB(0, 0, 0), true, true);
}

/*
 * Turns a pixel rectangle and an angle into the points of the ellipse inscribed in it, and uses
 * them for drawing and hit testing. GetEllipsePoints empties the array, lets ATrackerEllipse size
 * it and has Point fill the slots; HitTestHandles and both draw methods call it afresh, so no
 * outline is stored in the tracker. GetEllipseOutline is a separate floating-point generator that
 * leaves turning and shifting to its caller.
 */
#include "interaction/trackers/AEllipseTracker.h"

#include <algorithm>
#include <cmath>

#include <platgui/CDC.h>
#include <platgui/CRgn.h>

#include "interaction/trackers/TrackerKit.h"

IMPLEMENT_SERIAL(AEllipseTracker, ARotateRectTracker, 1)

namespace {
// The turn in tenths of a degree, the angle taken modulo a whole turn (any angle a stored array holds).
int32_t TenthsOfDegree(double angle) {
  // std::remainder brings the angle into -pi to pi, so the cast cannot overflow however many turns
  // it holds: pi / 6 gives 30 degrees, then 300. A NaN or infinite angle ends as 0.
  const double deg = std::remainder(angle, 2 * M_PI) * 180.0 / M_PI;
  return std::isfinite(deg) ? (int32_t)std::trunc(deg * 10.0 + 0.5) : 0;
}
}  // namespace

ATrackerEllipse::ATrackerEllipse(const CRect& r, double angle, AArray<CPoint>* out)
    : turn(-TenthsOfDegree(angle)),
      a((r.right - r.left) / 2),
      b((r.bottom - r.top) / 2),
      centre((r.left + r.right) / 2, (r.top + r.bottom) / 2),
      points(out) {
  // The longer semi-axis sets the number of points: a 200 by 100 rectangle gives a = 100, b = 50
  // and 100 points.
  if (points) points->GrowBy(std::max(a, b));
}

void ATrackerEllipse::Draw() {
  if (!points || points->count() < 1) return;
  AEllipse::Draw(centre, a, b, turn, points->count());
  // The turn by steps leaves the last point a rounding off the first; the outline closes on it.
  (*points)(points->count() - 1) = (*points)(0);
}

void ATrackerEllipse::Point(int index, int x, int y) {
  if (points && index >= 0 && index < points->count()) (*points)(index) = CPoint(x, y);
}

void GetEllipseOutline(AArray<APoint<double>>& out, double a, double b, int n) {
  // Rounds n up to a multiple of four: n = 10 gives q = 4 and 12 points, n = 8 gives q = 3 and 8.
  // From q = 2 on, the division by q - 1 below is defined.
  const int q = (n + 7) / 4;
  if (q < 2) {
    out.Free();
    return;
  }
  out.GrowBy(4 * q - 4);
  if (out.count() != 4 * q - 4) return;
  const double step = (M_PI / 2) / (q - 1);
  // The first quarter, from (0, b) to (a, 0); the others mirror it.
  AArray<APoint<double>> quarter;
  quarter.GrowBy(q);
  if (quarter.count() != q) return;
  for (int i = 0; i < q; ++i) {
    const double s = std::sin(i * step);
    // Near s = 1 rounding can push the difference just below zero, and the square root would then
    // be NaN.
    quarter(i) = APoint<double>(a * s, std::sqrt(std::max(0.0, b * b - b * b * s * s)));
  }
  int k = 0;
  for (int i = 0; i <= q - 1; ++i) out(k++) = quarter(i);
  // The mirrored runs skip the axis points already written, so the counts q, q - 1, q - 1 and q -
  // 2 add up to 4q - 4.
  for (int i = q - 2; i >= 0; --i) out(k++) = APoint<double>(quarter(i).x, -quarter(i).y);
  for (int i = 1; i <= q - 1; ++i) out(k++) = APoint<double>(-quarter(i).x, -quarter(i).y);
  for (int i = q - 2; i >= 1; --i) out(k++) = APoint<double>(-quarter(i).x, quarter(i).y);
}

void AEllipseTracker::GetEllipsePoints(AArray<CPoint>& out, const CRect& r, double a) {
  out.Free();
  ATrackerEllipse e(r, a, &out);
  e.Draw();
}

int AEllipseTracker::HitTestHandles(CPoint point) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, rect, angle);
  if (pts.count() < 9) return -1;
  AArray<CPoint> outline;
  GetEllipsePoints(outline, rect, angle);
  // The corners 0 to 3 lie off the ellipse and are not offered as handles.
  return trk::HitHandlesThenInside(point, 4, 8, [&](int i) {
    CRect h;
    GetHandleRect(i, &h, pts, rect);
    return h;
  }, outline.lpArray(), outline.count());
}

void AEllipseTracker::DrawActive(CDC* dc, AArray<CPoint>& pts, const CRect& r, double a) {
  if (pts.count() < 9) return;
  trk::BeginInverted(dc);
  if (style & TRK_HANDLES)
    for (int i = 4; i <= 8; ++i) {
      CRect h;
      GetHandleRect(i, &h, pts, r);
      trk::DrawHandle(dc, h, i == 8);
    }
  if (style & TRK_LINES) {
    AArray<CPoint> outline;
    GetEllipsePoints(outline, r, a);
    if (outline.count() > 0) {
      trk::PenScope pen(dc, trk::LinePenStyle(style), GetLineSize(), RGB(0, 0, 0));
      dc->Polygon(outline.lpArray(), outline.count());
    }
    DrawCentreLines(dc, pts, a, RGB(0, 0, 0), RGB(0, 0, 0));
  }
  dc->SelectClipRgn(nullptr);
}

void AEllipseTracker::DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CRect& r, double a) {
  if (pts.count() < 9) return;
  dc->SetBkMode(TRANSPARENT);
  if (!(style & TRK_LINES)) return;
  AArray<CPoint> outline;
  GetEllipsePoints(outline, r, a);
  if (outline.count() > 0) {
    trk::PenScope pen(dc, trk::LinePenStyle(style), 3, RGB(0, 128, 0));
    dc->Polygon(outline.lpArray(), outline.count());
  }
  DrawCentreLines(dc, pts, a, RGB(0, 128, 0), RGB(0, 0, 0));
}

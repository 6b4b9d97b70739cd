// A turnable ellipse in world coordinates: the ellipse inscribed in the rotated-rectangle tracker's rectangle,
// with the four axis ends and the turn handle as handles, the ellipse as its inside and a polygon of points on
// it as its area.
#pragma once
#include "interaction/trackers/ARPRotateRectTracker.h"

class ARPEllipseTracker : public ARPRotateRectTracker {
  DECLARE_SERIAL(ARPEllipseTracker)
public:
  ARPEllipseTracker() = default;
  ARPEllipseTracker(const ARPEllipseTracker& o) = default;
  ARPEllipseTracker& operator=(const ARPEllipseTracker& o) = default;
  ~ARPEllipseTracker() override = default;

  ABTracker* Duplicate() override { return new ARPEllipseTracker(*this); }
  // The outline of n points, 180 for a negative n.
  void GetAreaPoints(AArray<APoint<double>>& points, int n) override;
  int HitTest(CPoint point, CWnd* wnd) override { return ARPRotateRectTracker::HitTest(point, wnd); }
  int HitTestHandles(CPoint point) override;

  // World points of the ellipse of r turned by a; a negative n takes one point a pixel of the longer side.
  void GetRPEllipsePoints(AArray<APoint<double>>& points, ARect<double>& r, double a, int n);
  // Those points in window pixels.
  void GetEllipsePoints(AArray<CPoint>& points, ARect<double>& r, double a);

protected:
  void DrawActive(CDC* dc, AArray<CPoint>& handlePoints, const CPoint& offset, ARect<double>& r, double a) override;
  void DrawNotActive(CDC* dc, AArray<CPoint>& handlePoints, const CPoint& offset, ARect<double>& r,
                     double a) override;
};

// A turnable ellipse in window pixels: the rotated-rectangle tracker whose rectangle is the ellipse's unturned
// bounding box, with the four side handles and the turn handle, the ellipse as its inside and its outline.
// Beside it the outline generators of the ellipse trackers.
#pragma once
#include <foundation/AArray.h>
#include <foundation/Geometry.h>

#include "interaction/trackers/ARotateRectTracker.h"

// The points of an ellipse of rectangle r turned by an angle (radians), stored into an array as they come.
class ATrackerEllipse : public AEllipse {
public:
  ATrackerEllipse(const CRect& r, double angle, AArray<CPoint>* out);
  // Fills the array: max(a, b) points, the last repeating the first.
  void Draw();

  int32_t turn = 0;  // tenths of a degree
  int32_t a = 0, b = 0;
  CPoint centre;
  AArray<CPoint>* points = nullptr;

protected:
  void Point(int index, int x, int y) override;
};

// The outline of an axis-parallel ellipse of semi-axes a and b about the origin: 4q - 4 points with
// q = (n + 7) / 4, from (0, b) through (a, 0), (0, -b) and (-a, 0), not closed; none when q is below 2.
void GetEllipseOutline(AArray<APoint<double>>& out, double a, double b, int n);

class AEllipseTracker : public ARotateRectTracker {
  DECLARE_SERIAL(AEllipseTracker)
public:
  AEllipseTracker() = default;
  AEllipseTracker(const AEllipseTracker& o) = default;
  AEllipseTracker& operator=(const AEllipseTracker& o) = default;
  ~AEllipseTracker() override = default;

  ABaseTracker* Duplicate() override { return new AEllipseTracker(*this); }
  void GetAreaPoints(AArray<CPoint>& out) override { GetEllipsePoints(out, rect, angle); }
  int HitTest(CPoint point, CWnd* wnd) override { return ARotateRectTracker::HitTest(point, wnd); }
  // The side and turn handles, else the inside of the ellipse.
  int HitTestHandles(CPoint point) override;

  void GetEllipsePoints(AArray<CPoint>& out, const CRect& r, double a);

protected:
  void DrawActive(CDC* dc, AArray<CPoint>& handlePoints, const CRect& r, double a) override;
  void DrawNotActive(CDC* dc, AArray<CPoint>& handlePoints, const CRect& r, double a) override;
};

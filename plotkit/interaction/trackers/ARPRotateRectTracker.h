// A rectangle in world coordinates that turns about its centre: moved by its inside, resized symmetrically by
// eight handles, turned by a ninth, in fixed steps with Shift held.
#pragma once
#include "interaction/trackers/ABTracker.h"

class ARPRotateRectTracker : public ABTracker {
  DECLARE_SERIAL(ARPRotateRectTracker)
public:
  ARPRotateRectTracker() = default;
  ARPRotateRectTracker(const ARPRotateRectTracker& o) = default;
  ARPRotateRectTracker& operator=(const ARPRotateRectTracker& o) = default;
  ~ARPRotateRectTracker() override = default;

  // The head, world rectangle, angle, minimum size, angle step and the no-minimum flag: 112 bytes.
  int Load(ABFile& f) override;
  int Store(ABFile& f) override;
  ABTracker* Duplicate() override { return new ARPRotateRectTracker(*this); }
  // The four corners turned about the centre; n is not used.
  void GetAreaPoints(AArray<APoint<double>>& points, int n) override;
  APoint<double> GetCenter() override { return rect.CenterPoint(); }
  // Hit codes: 1 inside, 2 to 5 the corners, 6 to 9 the sides, 10 the turn handle.
  int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr) override;
  int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1) override;
  int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) override;
  int SetCursor(CWnd* wnd, unsigned int hitTest) override;
  int HitTest(CPoint point, CWnd* wnd) override;
  int HitTestHandles(CPoint point) override;
  void Draw(CDC* dc, CWnd* wnd) override;
  using ABTracker::GetTrueRect;
  using ABTracker::GPtoRP;
  using ABTracker::RPtoGP;

  ARect<double> rect;  // unturned; its centre is the centre of the turn
  double angle = 0;    // radians, counter-clockwise in world coordinates
  CSize minSize{8, 8};
  int angleStep = 15;  // degrees
  int noMinSize = 0;

protected:
  int GetLineSize() override { return 1; }
  int GetHandleSize(const RECT* r = nullptr) override;
  virtual double JustifyAngle(double a, double direction);
  virtual void GetHandleRect(int i, CRect* out, AArray<CPoint>& handlePoints, CRect& r);
  virtual void DrawTrack(CDC* dc, ARect<double>& old, double oldAngle, ARect<double>& now, double nowAngle,
                         CWnd* wnd);
  virtual void DrawActive(CDC* dc, AArray<CPoint>& handlePoints, const CPoint& offset, ARect<double>& r, double a);
  virtual void DrawNotActive(CDC* dc, AArray<CPoint>& handlePoints, const CPoint& offset, ARect<double>& r,
                             double a);
  virtual void OnChangedRect(ARect<double>& /*saved*/, double /*angle*/) {}
  virtual void OnChangingRect(ARect<double>& /*old*/, double /*oldAngle*/, ARect<double>& /*now*/,
                              double /*nowAngle*/) {}
  virtual void AdjustRect(int hit, ARect<double>& r);

  // c + R(-a)(p - c): turns by -a; the shapes are shown with -angle.
  APoint<double> PointTransform(APoint<double>& p, APoint<double>& c, double a);
  // p turned about c by the angle of the given cosine and sine.
  static APoint<double> Turn(const APoint<double>& p, const APoint<double>& c, double ca, double sa);
  // The nine handle points in window pixels: corners, sides, the turn handle.
  void GetHandlePoints(AArray<CPoint>& out, ARect<double>& r, double a);
  APoint<double> GetRectPoint(int i, ARect<double>& r);
  void GetAroundRect(ARect<double>& r, double a, RECT* out);
  void GetTrueRect(RECT* out, ARect<double>& r, double a);
  CRect RPtoGP(ARect<double>& r);
  ARect<double> GPtoRP(CRect& r);
  // The centre lines, dashed in dashColour on a multiple of 15 degrees, else dotted in dotColour; each drawn
  // from the first end named when the flag is set.
  void DrawCentreLines(CDC* dc, AArray<CPoint>& pts, double a, COLORREF dashColour, COLORREF dotColour,
                       bool from4, bool from5);
};

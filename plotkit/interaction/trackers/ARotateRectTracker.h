// A rectangle in window pixels that turns about its centre: drawn from the centre out, resized symmetrically by
// eight handles, moved, and turned by a ninth handle, in steps with Shift held.
#pragma once
#include "interaction/trackers/ABaseTracker.h"

class ARotateRectTracker : public ABaseTracker {
  DECLARE_SERIAL(ARotateRectTracker)
public:
  ARotateRectTracker() = default;
  ARotateRectTracker(const ARotateRectTracker& o) = default;
  ARotateRectTracker& operator=(const ARotateRectTracker& o) = default;
  ~ARotateRectTracker() override = default;

  // The head, rectangle, angle, minimum size and angle step: 92 bytes.
  int Load(ABFile& f) override;
  int Store(ABFile& f) override;
  ABaseTracker* Duplicate() override { return new ARotateRectTracker(*this); }
  // The four turned corners.
  void GetAreaPoints(AArray<CPoint>& out) override;
  // Hit codes: 1 inside, 2 to 5 the corners, 6 to 9 the sides, 10 the turn handle.
  int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr) override;
  int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1) override;
  int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) override;
  int SetCursor(CWnd* wnd, UINT hitTest) override;
  int HitTest(CPoint point, CWnd* wnd) override;
  int HitTestHandles(CPoint point) override;
  void Draw(CDC* dc, CWnd* wnd) override;

  void GetTrueRect(RECT* out, CRect& r, double a);
  void GetAroundRect(CRect& r, double a, RECT* out);
  // The nine handle points of r turned by a.
  void GetHandlePoints(AArray<CPoint>& out, CRect& r, double a);
  // Handle point i of r unturned: corners, sides, then the turn handle; (0, 0) for other i.
  CPoint GetRectPoint(int i, CRect& r);
  // p turned by a (radians) about c.
  CPoint PointTransform(CPoint& p, CPoint& c, double a);
  using ABaseTracker::GetTrueRect;

  CRect rect;         // unturned, window pixels; its centre is the centre of the turn
  double angle = 0;   // radians, counter-clockwise on the screen
  CSize minSize{8, 8};
  int angleStep = 15;  // degrees of one Shift step

protected:
  int GetHandleSize(const RECT* r = nullptr) override;
  int GetLineSize() override { return 1; }
  // The next multiple of the step from a in the direction of the turn, within (-180, 180] degrees.
  virtual double JustifyAngle(double a, double direction);
  virtual void AdjustRect(CRect& r);
  virtual void GetHandleRect(int i, CRect* out, AArray<CPoint>& handlePoints, const CRect& r);
  virtual void DrawTrack(CDC* dc, CRect& old, double oldAngle, CRect& now, double nowAngle, CWnd* wnd);
  virtual void DrawActive(CDC* dc, AArray<CPoint>& handlePoints, const CRect& r, double a);
  virtual void DrawNotActive(CDC* dc, AArray<CPoint>& handlePoints, const CRect& r, double a);
  virtual void OnChangedRect(CRect&, double) {}
  virtual void OnChangingRect(CRect&, double, CRect&, double) {}
  // The two centre lines, dashed on a multiple of 15 degrees and dotted otherwise.
  void DrawCentreLines(CDC* dc, AArray<CPoint>& handlePoints, double a, COLORREF dashColour, COLORREF dotColour);
};

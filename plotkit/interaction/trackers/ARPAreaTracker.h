// A free polygon in world coordinates: built corner by corner with single clicks and closed with a double
// click, then moved by its inside or reshaped corner by corner.
#pragma once
#include "interaction/trackers/ABTracker.h"

class ARPAreaTracker : public ABTracker {
  DECLARE_SERIAL(ARPAreaTracker)
public:
  ARPAreaTracker() = default;
  ARPAreaTracker(const ARPAreaTracker& o) = default;
  ARPAreaTracker& operator=(const ARPAreaTracker& o) = default;
  ~ARPAreaTracker() override = default;

  // The head, a corner count n and n corners of two doubles.
  int Load(ABFile& f) override;
  int Store(ABFile& f) override;
  ABTracker* Duplicate() override { return new ARPAreaTracker(*this); }
  void GetAreaPoints(AArray<APoint<double>>& points, int) override { points = corners; }
  // The mean of the corners; (0, 0) without corners.
  APoint<double> GetCenter() override;
  // Hit codes: 0 while not ready, 1 inside, k + 2 corner k.
  int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr) override;
  int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1) override;
  int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) override;
  int TrackReady(CWnd* wnd, CPoint point) override;
  int SetCursor(CWnd* wnd, unsigned int hitTest) override;
  int HitTest(CPoint point, CWnd* wnd) override;
  int HitTestHandles(CPoint point) override;
  void Draw(CDC* dc, CWnd* wnd) override;
  void GetTrueRect(RECT* out) override;

  // The pixel points widened by half the handle size, and a pixel more with a frame line.
  void GetTrueRect(RECT* out, AArray<CPoint>& pts);
  // Window pixels of the given corners, or of the polygon's own.
  void GetGPAreaPoints(AArray<CPoint>& out, AArray<APoint<double>>* pts = nullptr);

  AArray<APoint<double>> corners;  // closed once the ready bit is set

protected:
  virtual void DrawTrack(CDC* dc, AArray<APoint<double>>& old, unsigned int oldStyle, AArray<APoint<double>>& now,
                         unsigned int nowStyle, int index, CWnd* wnd);
  virtual void GetHandleRect(int k, CRect* out, AArray<CPoint>& pts);
  virtual void DrawActive(CDC* dc, AArray<CPoint>& pts, unsigned int trackerStyle);
  virtual void DrawNotActive(CDC* dc, AArray<CPoint>& pts, unsigned int trackerStyle);
  virtual void OnChangedArea(AArray<APoint<double>>&) {}
  virtual void OnChangingArea(AArray<APoint<double>>&, unsigned int, AArray<APoint<double>>&, unsigned int, int) {}
  void GetAroundRect(AArray<CPoint>& pts, RECT* out);
};

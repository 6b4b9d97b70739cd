// A free polygon (an area) in window pixels: vertices placed one click at a time and dragged into place, closed
// by a double click, then reshaped vertex by vertex or moved as a whole.
#pragma once
#include "interaction/trackers/ABaseTracker.h"

class AAreaTracker : public ABaseTracker {
  DECLARE_SERIAL(AAreaTracker)
public:
  AAreaTracker() = default;
  AAreaTracker(const AAreaTracker& o) = default;
  AAreaTracker& operator=(const AAreaTracker& o) = default;
  ~AAreaTracker() override = default;

  // The head, a vertex count n and n vertices of two int32.
  int Load(ABFile& f) override;
  int Store(ABFile& f) override;
  ABaseTracker* Duplicate() override { return new AAreaTracker(*this); }
  void GetAreaPoints(AArray<CPoint>& out) override { out = points; }
  // Hit codes: 0 adds a vertex (while not ready), 1 inside, 2 + i vertex i.
  int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr) override;
  int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1) override;
  int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) override;
  int TrackReady(CWnd* wnd, CPoint point) override;
  int SetCursor(CWnd* wnd, UINT hitTest) override;
  int HitTest(CPoint point, CWnd* wnd) override;
  int HitTestHandles(CPoint point) override;
  void Draw(CDC* dc, CWnd* wnd) override;
  void GetTrueRect(RECT* out) override { GetTrueRect(out, points); }

  void GetTrueRect(RECT* out, AArray<CPoint>& pts);
  // (2147483647, 2147483647, -1, -1) without vertices.
  void GetAroundRect(AArray<CPoint>& pts, RECT* out);

  AArray<CPoint> points;  // drawing order; open until the ready bit is set

protected:
  virtual void DrawTrack(CDC* dc, AArray<CPoint>& old, UINT oldStyle, AArray<CPoint>& now, UINT nowStyle, int index,
                         CWnd* wnd);
  virtual void GetHandleRect(int i, CRect* out, AArray<CPoint>& pts);
  virtual void DrawActive(CDC* dc, AArray<CPoint>& pts, UINT trackerStyle);
  virtual void DrawNotActive(CDC* dc, AArray<CPoint>& pts, UINT trackerStyle);
  virtual void OnChangedArea(AArray<CPoint>&) {}
  // After every redraw of a gesture; index is the vertex dragged, -1 for a move of all or a restore.
  virtual void OnChangingArea(AArray<CPoint>&, UINT, AArray<CPoint>&, UINT, int) {}
};

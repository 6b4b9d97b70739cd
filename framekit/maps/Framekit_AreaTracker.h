// The cross-section line of a map window: a broken line in world coordinates, built vertex by vertex with
// clicks and finished with a double click, drawn by inverting pixels so that it shows over any colour map; the
// vertex table of the window's dialog follows every change.
#pragma once
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <zid/TMnMx.h>

class Framekit_BaseMapWnd;

class Framekit_AreaTracker : public AAreaTrackerInAxis {
  DECLARE_DYNCREATE(Framekit_AreaTracker)
public:
  Framekit_AreaTracker();
  Framekit_AreaTracker(const Framekit_AreaTracker& o) = default;
  Framekit_AreaTracker& operator=(const Framekit_AreaTracker& o) = default;
  ~Framekit_AreaTracker() override;

  ABTracker* Duplicate() override { return new Framekit_AreaTracker(*this); }
  // Handle i: i + 2; within 2 pixels of a segment: 1; else -1.
  int HitTestHandles(CPoint point) override;

  TMinMax range;
  CRect plot;
  CRect pixels;
  Framekit_BaseMapWnd* owner = nullptr;

protected:
  void GetValidRect(RECT* r, CWnd* wnd) override;
  void GetClipRect(RECT* r, CWnd* wnd) override;
  int GetLineSize() override { return 2; }
  void DrawActive(CDC* dc, AArray<CPoint>& pts, unsigned int trackerStyle) override;
  void DrawNotActive(CDC* dc, AArray<CPoint>& pts, unsigned int trackerStyle) override;
  void OnChangingArea(AArray<APoint<double>>& old, unsigned int oldStyle, AArray<APoint<double>>& now,
                      unsigned int nowStyle, int index) override;
};

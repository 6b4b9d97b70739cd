// The rectangle tracker of the map windows: tracks within the window's pixel rectangle, draws within the plot,
// and reports each change of the rectangle to its window.
#pragma once
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <zid/TMnMx.h>

class Framekit_BaseWnd;

class Framekit_RectTracker : public ARectTrackerInAxis {
  DECLARE_DYNCREATE(Framekit_RectTracker)
public:
  Framekit_RectTracker();
  Framekit_RectTracker(const Framekit_RectTracker& o) = default;
  Framekit_RectTracker& operator=(const Framekit_RectTracker& o) = default;
  ~Framekit_RectTracker() override;

  ABTracker* Duplicate() override { return new Framekit_RectTracker(*this); }

  TMinMax range;
  CRect pixels;
  Framekit_BaseWnd* owner = nullptr;

protected:
  void GetValidRect(RECT* r, CWnd* wnd) override;
  void GetClipRect(RECT* r, CWnd* wnd) override;
  int GetLineSize() override { return 2; }
  void OnChangingRect(ARect<double>& old, ARect<double>& now) override;
};

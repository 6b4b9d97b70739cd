// The world-coordinate trackers placed in an axis window: tracking is not held to the client area, drawing is
// clipped to the plotting area of the window's axis, lines hit within 2 pixels, and inactive shapes are drawn
// inverted so that they show over any colour map. The array makes shapes of these classes and zooms the window.
#pragma once
#include "interaction/trackers/ARPAreaTracker.h"
#include "interaction/trackers/ARPEllipseTracker.h"
#include "interaction/trackers/ARPRectTracker.h"
#include "interaction/trackers/ARPRotateRectTracker.h"
#include "interaction/trackers/ARPTrackerArray.h"

// The parts every tracker bound to an axis window shares.
namespace trkaxis {
// The whole 16-bit range: the pointer may go anywhere while tracking.
void ValidRect(RECT* r);
// The plotting area of the axis of the axis window wnd; r is left as it is otherwise.
void ClipRect(RECT* r, CWnd* wnd);
}  // namespace trkaxis

#define TRACKER_IN_AXIS_BODY(name)                                           \
public:                                                                      \
  name() = default;                                                          \
  name(const name& o) = default;                                             \
  name& operator=(const name& o) = default;                                  \
  ~name() override = default;                                                \
  ABTracker* Duplicate() override { return new name(*this); }                \
                                                                             \
protected:                                                                   \
  void GetValidRect(RECT* r, CWnd*) override { trkaxis::ValidRect(r); }      \
  void GetClipRect(RECT* r, CWnd* wnd) override { trkaxis::ClipRect(r, wnd); } \
  int GetLineSize() override { return 2; }

class ARectTrackerInAxis : public ARPRectTracker {
  DECLARE_SERIAL(ARectTrackerInAxis)
  TRACKER_IN_AXIS_BODY(ARectTrackerInAxis)
  void DrawNotActive(CDC* dc, const CRect& r) override;
};

class ARotateRectTrackerInAxis : public ARPRotateRectTracker {
  DECLARE_SERIAL(ARotateRectTrackerInAxis)
  TRACKER_IN_AXIS_BODY(ARotateRectTrackerInAxis)
  void DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CPoint& offset, ARect<double>& r, double a) override;
};

class AEllipseTrackerInAxis : public ARPEllipseTracker {
  DECLARE_SERIAL(AEllipseTrackerInAxis)
  TRACKER_IN_AXIS_BODY(AEllipseTrackerInAxis)
  void DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CPoint& offset, ARect<double>& r, double a) override;
};

class AAreaTrackerInAxis : public ARPAreaTracker {
  DECLARE_SERIAL(AAreaTrackerInAxis)
  TRACKER_IN_AXIS_BODY(AAreaTrackerInAxis)
  void DrawNotActive(CDC* dc, AArray<CPoint>& pts, unsigned int trackerStyle) override;
};

#undef TRACKER_IN_AXIS_BODY

// The tracker array of an axis window; in the area selection dialog it keeps that dialog's tool bar and area list.
class ATrackerArrayInAxis : public ARPTrackerArray {
public:
  ATrackerArrayInAxis() = default;
  ATrackerArrayInAxis(const ATrackerArrayInAxis& o) = default;
  ATrackerArrayInAxis& operator=(const ATrackerArrayInAxis& o) = default;
  ~ATrackerArrayInAxis() override = default;

  // The range into the axis, then the axis window recomputes and paints at once.
  void SetNewMinMax(CWnd* wnd, TMinMax& range) override;
  ABTracker* GetNewTracker(int mode) override;
};

// An axis-parallel rectangle in world coordinates with eight resize handles, moved and resized with the mouse,
// drawn as a rubber band; inverted while active, a green frame while not.
#pragma once
#include "interaction/trackers/ABTracker.h"

class ARPRectTracker : public ABTracker {
  DECLARE_SERIAL(ARPRectTracker)
public:
  ARPRectTracker();
  ARPRectTracker(ARect<double>& r, UINT trackerStyle);
  ARPRectTracker(const ARPRectTracker& o) = default;
  ARPRectTracker& operator=(const ARPRectTracker& o) = default;
  ~ARPRectTracker() override = default;

  // The head, world rectangle, minimum size and the allow-invert flag: 100 bytes.
  int Load(ABFile& f) override;
  int Store(ABFile& f) override;
  ABTracker* Duplicate() override { return new ARPRectTracker(*this); }
  // The four corners clockwise from (left, top); n is not used.
  void GetAreaPoints(AArray<APoint<double>>& points, int n) override;
  APoint<double> GetCenter() override { return rect.CenterPoint(); }
  int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr) override;
  int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1) override;
  // 1 when the world rectangle changed.
  int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) override;
  int SetCursor(CWnd* wnd, unsigned int hitTest) override;
  int HitTest(CPoint point, CWnd* wnd) override;
  int HitTestHandles(CPoint point) override;
  void Draw(CDC* dc, CWnd* wnd) override;
  void GetTrueRect(RECT* out) override;

  // r normalised, widened by half the handle size and a pixel, and one more with a frame line.
  void GetTrueRect(RECT* out, CRect& r);
  UINT GetHandleMask(const CRect& r);
  int NormalizeHit(int hit);
  using ABTracker::RPtoGP;

  ARect<double> rect;  // (left, top) maps to the pixel corner (left, top); not kept ordered
  CSize minSize;
  int allowInvert = 0;

protected:
  int GetHandleSize(const RECT* r = nullptr) override;
  // The pixel rectangle of a world rectangle, not normalised.
  CRect RPtoGP(ARect<double>& r);
  virtual void GetHandleRect(int hit, CRect* out, const CRect& r);
  virtual void OnChangedRect(ARect<double>& /*old*/) {}
  virtual void OnChangingRect(ARect<double>& /*old*/, ARect<double>& /*now*/) {}
  virtual void DrawActive(CDC* dc, const CRect& r);
  virtual void DrawNotActive(CDC* dc, const CRect& r);
  virtual void DrawTrackRect(CDC* dc, ARect<double>& now, ARect<double>& old, CWnd* wnd);
  virtual void AdjustRect(int hit, CRect& r);
};

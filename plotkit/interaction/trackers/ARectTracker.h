// An axis-parallel rectangle in window pixels with eight resize handles: drawn as a rubber band, moved and
// resized with the mouse, inverted while active and a plain green frame while not.
#pragma once
#include "interaction/trackers/ABaseTracker.h"

class ARectTracker : public ABaseTracker {
  DECLARE_SERIAL(ARectTracker)
public:
  ARectTracker();
  ARectTracker(CRect& r, UINT trackerStyle);
  ARectTracker(const ARectTracker& o) = default;
  ARectTracker& operator=(const ARectTracker& o) = default;
  ~ARectTracker() override = default;

  // The head, then rectangle, minimum size and the allow-invert flag: 84 bytes.
  int Load(ABFile& f) override;
  int Store(ABFile& f) override;
  ABaseTracker* Duplicate() override { return new ARectTracker(*this); }
  // The four corners clockwise from (left, top).
  void GetAreaPoints(AArray<CPoint>& points) override;
  int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr) override;
  int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1) override;
  int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) override;
  int SetCursor(CWnd* wnd, UINT hitTest) override;
  int HitTest(CPoint point, CWnd* wnd) override;
  int HitTestHandles(CPoint point) override;
  void Draw(CDC* dc, CWnd* wnd) override;
  void GetTrueRect(RECT* out) override;

  // r normalised and widened by half the handle size, and a pixel more with a frame line.
  void GetTrueRect(RECT* out, CRect& r);
  UINT GetHandleMask(const CRect& r);
  // Pointers to the members a handle moves (null for a side handle along the other axis) and their values.
  void GetModifyPointers(int hit, int** px, int** py, int* x, int* y);
  int NormalizeHit(int hit);

  CRect rect;     // window pixels; inverted while dragged over the opposite side
  CSize minSize;
  int allowInvert = 0;

protected:
  int GetHandleSize(const RECT* r = nullptr) override;
  virtual void GetHandleRect(int hit, CRect* out, const CRect& r);
  virtual void OnChangedRect(CRect& /*old*/) {}
  virtual void OnChangingRect(CRect& /*old*/, CRect& /*now*/) {}
  virtual void DrawActive(CDC* dc, const CRect& r);
  virtual void DrawNotActive(CDC* dc, const CRect& r);
  virtual void DrawTrackRect(CDC* dc, CRect& now, CRect& old, CWnd* wnd);
  // Keeps the minimum size while a handle moves.
  virtual void AdjustRect(int hit, RECT* r);
};

// The selection-rectangle pane with a rubber-band mode: a press starts a new rectangle at the point, dragging
// stretches it (in any direction) and the release ends it.
#pragma once
#include "windows/ASelRectWnd.h"

class ASelRectAlt : public ASelRectWnd {
  DECLARE_DYNCREATE(ASelRectAlt)
public:
  ASelRectAlt();

  void SetRectWidth(int w) { rectWidth = w; }
  int GetRectWidth() const { return rectWidth; }

  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  void SetUpWindow() override;
  int IsValidMoveRect(CRect& candidate, int edgeMode) override;
  // When a rubber-band drag ends.
  virtual void SendRectAltTrackEnd();

protected:
  // Inverts the outline of r (nothing while r has no corner yet).
  void DrawRect(CDC& dc, CRect& r);

  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonUp(UINT keys, CPoint point);
  afx_msg void OnMouseMove(UINT keys, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  HCURSOR idleCursor = nullptr;
  int rectWidth = 3;
};

// Panes on which the user marks a rectangular region of a picture the derived class draws: four lines across
// the drawing area at the region's edges, dragged singly or by a corner with the left button, or moved together
// with Ctrl and the right button. The lines are drawn by inverting pixels, so drawing them twice removes them.
#pragma once
#include "windows/ABWindow.h"

class ASelRectWnd : public ABWindow {
  DECLARE_DYNCREATE(ASelRectWnd)
public:
  // Flag bits of the window flags.
  static constexpr int wfEdgesActive = 32;   // the lines show and can be dragged
  static constexpr int wfRubberBand = 64;    // rubber-band mode (ASelRectAlt)
  static constexpr int wfEdgeHover = 128;    // state: the cursor is over a line
  static constexpr int wfDragging = 0x100;   // state: a line or a rubber band is dragged
  static constexpr int wfEdgeLeft = 0x1000;  // state: the lines hovered or dragged
  static constexpr int wfEdgeTop = 0x2000;
  static constexpr int wfEdgeRight = 0x4000;
  static constexpr int wfEdgeBottom = 0x8000;
  static constexpr int wfMoving = 0x10000;   // state: the region is moved with the right button
  // Line masks of DrawSelRect.
  enum { lmTop = 1, lmLeft = 2, lmBottom = 4, lmRight = 8, lmAll = 15, lmErase = 128 };

  ASelRectWnd();

  void SetLineWidthLR(int w) { lineWidthLR = w; }
  int GetLineWidthLR() const { return lineWidthLR; }
  void SetLineWidthUB(int w) { lineWidthUB = w; }
  int GetLineWidthUB() const { return lineWidthUB; }

  // After each change of the region.
  virtual void SendAboutRect(CRect& region);
  // Adjusts a candidate region (edgeMode 1: single edges, 0: the whole region moved); non-zero to take it.
  virtual int IsValidMoveRect(CRect& candidate, int edgeMode);
  // Inverts the lines of lineMask on dc, or on the window's own context when dc is null.
  virtual void DrawSelRect(CDC* dc, CRect& region, CRect bounds, int lineMask);

  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  void SetUpWindow() override;

  CRect bounds;  // the drawing area: the lines span it and the region stays inside it
  CRect region;

protected:
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonUp(UINT keys, CPoint point);
  afx_msg void OnMouseMove(UINT keys, CPoint point);
  afx_msg void OnRButtonDown(UINT keys, CPoint point);
  afx_msg void OnRButtonUp(UINT keys, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  HCURSOR dragCursor = nullptr;
  CPoint lastPoint{-1, -1};
  int lineWidthLR = 0;  // a negative width hides the left and right lines and makes them impossible to grab
  int lineWidthUB = 0;

private:
  void hover(CPoint point);
};

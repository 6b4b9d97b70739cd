// The axis window in which shapes are drawn: it paints the axis and the shapes of its tracker array and passes
// the mouse and the Delete key to the array, in place of the base window's own selection by mouse.
#pragma once
#include "windows/AAxisWnd.h"

class ATrackerArrayInAxis;

class AAxisTrkSelWnd : public AAxisWnd {
  DECLARE_DYNCREATE(AAxisTrkSelWnd)
public:
  AAxisTrkSelWnd();
  ~AAxisTrkSelWnd() override;

  int GetMenuID() override { return contextMenuId; }
  // The axis, then the array bound to it.
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;

  ATrackerArrayInAxis* trackers = nullptr;  // not owned
  int contextMenuId = 0;
  int ownsAxis = 1;  // 0: the axis is the caller's and stays when the window goes

protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The MDI main frame of the suite's MDI programs. It keeps the list of open child frames (AMDIChildFrame tells it
// when one is created and when one goes), owns the region bar, closes every child on "Close all window" and
// gives new children the style that keeps a maximized workspace maximized.
#pragma once
#include <platgui/CCJMDIFrameWnd.h>

#include "frames/AChildWndList.h"
#include "frames/ASelRectBar.h"

class AMDIFrameWnd : public CCJMDIFrameWnd {
  DECLARE_DYNCREATE(AMDIFrameWnd)
public:
  AMDIFrameWnd();
  ~AMDIFrameWnd() override;

  // After the first child frame was listed; enables "Close all window" in the frame's menu.
  virtual void AddFirstWnd();
  // After the last child frame left the list.
  virtual void DeleteLastWnd();
  // The style of a new child frame: maximized when the active one is.
  virtual DWORD GetNewChildStyle();

  // Creates the region bar (hidden, at the bottom); 1 on success.
  int CreateSelRectBar();

  AChildWndList& GetChildList() { return m_ChildList; }
  ASelRectBar& GetSelRectBar() { return m_wndSelRectBar; }

protected:
  afx_msg LRESULT OnAddMDIChild(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeleteMDIChild(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReDrawChilds(WPARAM wParam, LPARAM lParam);
  afx_msg void OnWindowCloseAll();
  afx_msg void OnUpdateMenu(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

  AChildWndList m_ChildList{0, 0, 256};
  ASelRectBar m_wndSelRectBar;
};

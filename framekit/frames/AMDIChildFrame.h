// An MDI child frame that hosts one drawn window. It tells the main frame when it is created and when it goes
// (so the main frame's list stays current), passes its activation and its minimize and restore on to the hosted
// window, and offers every command to the hosted window first. The frame owns the hosted window.
//
//   auto* frame = new AMDIChildFrame;
//   frame->SetChild(new AMapWnd(...));
//   frame->Create(nullptr, "Map", mainFrame->GetNewChildStyle(), CFrameWnd::rectDefault, mainFrame);
#pragma once
#include <platgui/CMDIFrameWnd.h>

class ABWindow;

class AMDIChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(AMDIChildFrame)
public:
  AMDIChildFrame();
  ~AMDIChildFrame() override;

  // The window to host; before the frame is created.
  void SetChild(ABWindow* wnd) { m_pWnd = wnd; }
  ABWindow* GetChild() const { return m_pWnd; }
  // The hosted window's type, -1 without one.
  virtual int GetAWindowType();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL DestroyWindow() override;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  ABWindow* m_pWnd = nullptr;

private:
  // Sends the message about this frame to the main frame.
  void tellMainFrame(UINT message);
  bool registered_ = false;
};

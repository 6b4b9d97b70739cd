/*
 * Links a hosted window to the MDI main frame through messages. Creation builds the hosted window
 * and then registers the frame with the main frame; closing runs the reverse order, so the main
 * frame can still read the title while it renumbers. A flag keeps the removal from being reported
 * twice, whichever way the frame is destroyed.
 */
#include "frames/AMDIChildFrame.h"

#include <platcore/CWinApp.h>
#include <windows/ABWindow.h>

#include "frames/FramesRes.h"

IMPLEMENT_DYNCREATE(AMDIChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(AMDIChildFrame, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_NCACTIVATE()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

AMDIChildFrame::AMDIChildFrame() = default;

// Still has a window to delete when the frame was never created or went without DestroyWindow;
// otherwise the pointer is already null.
AMDIChildFrame::~AMDIChildFrame() {
  delete m_pWnd;
  m_pWnd = nullptr;
}

int AMDIChildFrame::GetAWindowType() { return m_pWnd ? m_pWnd->GetAWindowType() : -1; }

BOOL AMDIChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  // The sunken edge moves from the frame to the hosted window, which gets it in OnCreate.
  cs.dwExStyle &= ~(DWORD)WS_EX_CLIENTEDGE;
  cs.lpszClass = AfxRegisterWndClass(0);
  return TRUE;
}

// Sent rather than posted, so the list is up to date when the call returns and the pointer is
// still valid when it is used.
void AMDIChildFrame::tellMainFrame(UINT message) {
  CWnd* main = GetMDIFrame();
  if (!main) main = AfxGetMainWnd();
  if (main && main->m_hWnd) main->SendMessage(message, 0, (LPARAM)this);
}

int AMDIChildFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  if (m_pWnd) {
    // The empty rectangle is only a start: as the first pane, the window is sized by the frame's
    // layout to fill the client area.
    if (!m_pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                        AFX_IDW_PANE_FIRST, nullptr))
      return -1;
    m_pWnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  }
  // Comes last, so a frame whose creation failed is never listed.
  tellMainFrame(WM_AM_ADD_MDICHILD);
  registered_ = true;
  return 0;
}

BOOL AMDIChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pWnd && m_pWnd->m_hWnd && m_pWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL AMDIChildFrame::DestroyWindow() {
  if (registered_) {
    registered_ = false;
    tellMainFrame(WM_AM_DELETE_MDICHILD);
  }
  if (m_pWnd) {
    ABWindow* wnd = m_pWnd;
    // The member is cleared before the window goes, so messages arriving during its destruction
    // find no hosted window to forward to.
    m_pWnd = nullptr;
    if (wnd->m_hWnd) wnd->DestroyWindow();
    delete wnd;
  }
  return CMDIChildWnd::DestroyWindow();
}

// A frame destroyed with its main frame never passes through DestroyWindow: it still leaves the list.
void AMDIChildFrame::OnDestroy() {
  if (registered_) {
    registered_ = false;
    tellMainFrame(WM_AM_DELETE_MDICHILD);
  }
  CMDIChildWnd::OnDestroy();
}

// Closing goes through DestroyWindow, so the main frame hears of it before the hosted window goes.
void AMDIChildFrame::OnClose() { DestroyWindow(); }

BOOL AMDIChildFrame::OnNcActivate(BOOL active) {
  if (m_pWnd && m_pWnd->m_hWnd) m_pWnd->SendMessage(WM_NCACTIVATE, (WPARAM)active, 0);
  return CMDIChildWnd::OnNcActivate(active);
}

void AMDIChildFrame::OnSysCommand(UINT id, LPARAM lParam) {
  const BOOL wasMaximized = IsZoomed();
  // The handle is copied because the command may close the frame and delete this object; no member
  // may be touched before the check.
  const HWND self = m_hWnd;
  CMDIChildWnd::OnSysCommand(id, lParam);
  if (!::IsWindow(self)) return;  // closed, and the object is gone with it
  if (!m_pWnd || !m_pWnd->m_hWnd) return;
  if ((id & 0xF120) == 0xF120 && !wasMaximized)
    m_pWnd->PostMessage(WM_AM_MINIMIZE_RESTORE, 1, 0);
  else if ((id & 0xFFF0) == SC_MINIMIZE)
    m_pWnd->SendMessage(WM_AM_MINIMIZE_RESTORE, 0, 0);
}

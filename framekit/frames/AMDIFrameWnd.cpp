/*
 * Keeps the list of child frames current from the messages the children send, and calls a hook
 * when the first one arrives and when the last one leaves. The same list drives redrawing, closing
 * all children and the state of the menu command. The region bar is created separately, on
 * request.
 */
#include "frames/AMDIFrameWnd.h"

#include <platgui/CMenu.h>

#include "frames/AMDIChildFrame.h"
#include "frames/FramesRes.h"

IMPLEMENT_DYNCREATE(AMDIFrameWnd, CCJMDIFrameWnd)

BEGIN_MESSAGE_MAP(AMDIFrameWnd, CCJMDIFrameWnd)
  ON_MESSAGE(WM_AM_ADD_MDICHILD, OnAddMDIChild)
  ON_MESSAGE(WM_AM_DELETE_MDICHILD, OnDeleteMDIChild)
  ON_MESSAGE(WM_AM_REDRAW_CHILDS, OnReDrawChilds)
  ON_COMMAND(ID_WINDOW_CLOSE_ALL, OnWindowCloseAll)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE_ALL, OnUpdateMenu)
END_MESSAGE_MAP()

AMDIFrameWnd::AMDIFrameWnd() = default;
AMDIFrameWnd::~AMDIFrameWnd() = default;

LRESULT AMDIFrameWnd::OnAddMDIChild(WPARAM, LPARAM lParam) {
  if (m_ChildList.Add(reinterpret_cast<AMDIChildFrame*>(lParam)) >= 0 && m_ChildList.count() == 1) AddFirstWnd();
  return 0;
}

// The count taken beforehand keeps the hook from firing when the list was already empty.
LRESULT AMDIFrameWnd::OnDeleteMDIChild(WPARAM, LPARAM lParam) {
  const int before = m_ChildList.count();
  if (m_ChildList.Delete(reinterpret_cast<AMDIChildFrame*>(lParam)) == 0 && before > 0) DeleteLastWnd();
  return 0;
}

LRESULT AMDIFrameWnd::OnReDrawChilds(WPARAM wParam, LPARAM) {
  for (int i = 0; i < m_ChildList.count(); ++i)
    if (AMDIChildFrame* f = m_ChildList(i); f && f->m_hWnd) ::InvalidateRect(f->m_hWnd, nullptr, (BOOL)wParam);
  return 0;
}

// WM_CLOSE is posted because a closing child removes itself from the list; sending it would shift
// the entries under this loop and skip some.
void AMDIFrameWnd::OnWindowCloseAll() {
  for (int i = 0; i < m_ChildList.count(); ++i)
    if (AMDIChildFrame* f = m_ChildList(i); f && f->m_hWnd) f->PostMessage(WM_CLOSE, 0, 0);
}

void AMDIFrameWnd::OnUpdateMenu(CCmdUI* ui) {
  ui->Enable(m_ChildList.count() > 0);
  // Lets further handlers update the same command as well.
  ui->m_bContinueRouting = TRUE;
}

void AMDIFrameWnd::AddFirstWnd() {
  if (CMenu* menu = GetMenu()) menu->EnableMenuItem(ID_WINDOW_CLOSE_ALL, MF_BYCOMMAND | MF_ENABLED);
}

void AMDIFrameWnd::DeleteLastWnd() {}

DWORD AMDIFrameWnd::GetNewChildStyle() {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  BOOL maximized = FALSE;
  if (MDIGetActive(&maximized) && maximized) style |= WS_MAXIMIZE;
  return style;
}

// After a failure the bar has no window, and ABQelWnd then treats it as absent.
int AMDIFrameWnd::CreateSelRectBar() {
  if (!m_wndSelRectBar.Create(this, IDD_SELRECT_BAR, CBRS_BOTTOM | CBRS_FLYBY, ID_SELRECT_BAR)) return 0;
  m_wndSelRectBar.SetWindowText("Region cutting parameters");
  return 1;
}

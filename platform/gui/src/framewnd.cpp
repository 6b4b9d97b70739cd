// Frame windows: creation from resources, the layout of their bars, command routing, the idle and menu update
// passes, the status-bar prompts and the accelerators.
#include "platgui/CFrameWnd.h"

#include "platcore/CWinApp.h"
#include "platgui/CMenu.h"
#include "platgui/resources.h"
#include "barhost.h"
#include "faces.h"

// ---------------------------------------------------------------- frames among the parents
CFrameWnd* CWnd::GetParentFrame() const {
  // The search starts above this window, so a frame never returns itself. A child steps to its
  // parent and other windows to their owner; windows without a permanent wrapper are passed over,
  // not treated as the end.
  if (!m_hWnd) return nullptr;
  HWND h = m_hWnd;
  for (;;) {
    h = (::GetWindowLong(h, GWL_STYLE) & (LONG)WS_CHILD) ? ::GetParent(h) : ::GetWindow(h, GW_OWNER);
    if (!h) return nullptr;
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
  }
}

// Unlike GetParentFrame, the climb starts with this window if it is a frame itself. It then
// repeats GetParentFrame until no frame lies above, and gives null when there is none at all.
CFrameWnd* CWnd::GetTopLevelFrame() const {
  CWnd* self = const_cast<CWnd*>(this);
  CFrameWnd* f = self->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(self) : GetParentFrame();
  while (f)
    if (CFrameWnd* up = f->GetParentFrame()) f = up;
    else break;
  return f;
}

// ---------------------------------------------------------------- frames
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_MESSAGE(WM_NCCREATE, OnNcCreateMsg)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_SETFOCUS()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_MENUSELECT, OnMenuSelectMsg)
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // Bars can outlive the frame, so their back pointers are cleared before it goes.
  for (CControlBar* b : m_listControlBars) b->m_pDockSite = nullptr;
  if (m_hWnd) DestroyWindow();
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A class chosen by the caller is kept. The + 1 is the Win32 convention that tells a system
  // colour index from a null brush handle.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
  return TRUE;
}

// Loads the menu, then creates the window with the context as its creation parameter, which
// OnCreate later reads back.
BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menuName, DWORD exStyle, CCreateContext* context) {
  HMENU menu = nullptr;
  if (menuName) {
    menu = ::LoadMenu(nullptr, menuName);
    if (!menu) {
      // PostNcDestroy deletes this object, so after this kind of failure the caller must not touch
      // the frame, and no member may be used before the return.
      PostNcDestroy();
      return FALSE;
    }
  }
  m_strTitle = windowName ? windowName : "";
  // All four values must match rectDefault. Subtracting its edges would turn the default markers
  // into a nonsense size, so they are passed on instead; an ordinary rectangle of 10, 20, 410, 320
  // gives a size of 400 by 300.
  bool byDefault = rect.left == CW_USEDEFAULT && rect.top == CW_USEDEFAULT && rect.right == 0 && rect.bottom == 0;
  int x = byDefault ? CW_USEDEFAULT : rect.left, y = byDefault ? CW_USEDEFAULT : rect.top;
  int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left, cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  if (!CreateEx(exStyle, className, windowName, style, x, y, cx, cy, SafeHwnd(parent), menu, context)) {
    // Destroying a half-made window can already have destroyed its menu, hence the IsMenu check
    // before freeing it here.
    if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR name) {
  // A table is loaded once; later calls fail and leave the first one in place.
  if (m_hAccelTable) return FALSE;
  m_hAccelTable = ::LoadAccelerators(nullptr, name);
  return m_hAccelTable != nullptr;
}

// Keeps the part of the string resource before its first newline: "Editor\nDoc" gives "Editor". A
// string that can't be loaded gives an empty title.
CString CFrameWnd::TitleOf(UINT id) {
  CString title;
  if (plat::LoadResourceString(id, title)) {
    int nl = title.Find('\n');
    if (nl >= 0) title = title.Left(nl);
  }
  return title;
}

// One resource id serves the title, menu, accelerators, icon and help. Only a failing Create makes
// the call fail; a missing accelerator table or icon is tolerated.
BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = id;
  // A failed Create may already have deleted the frame, so nothing after it may touch a member.
  if (!Create(nullptr, TitleOf(id), style, rectDefault, parent, MAKEINTRESOURCE(id), 0, context)) return FALSE;
  LoadAccelTable(MAKEINTRESOURCE(id));
  if (CWinApp* app = AfxGetApp())
    if (HICON icon = app->LoadIcon(id)) {
      SetIcon(icon, TRUE);
      SetIcon(icon, FALSE);
    }
  // With a context, the initial update is left to the caller, who supplied it.
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

LRESULT CFrameWnd::OnNcCreateMsg(WPARAM, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  // WM_NCCREATE comes before WM_CREATE, so the menu is in place when OnCreate records it as the
  // default. For a child window the hMenu field holds a control id, not a menu, and must be
  // skipped.
  if (cs && cs->hMenu && !(cs->style & WS_CHILD)) ::SetMenu(m_hWnd, cs->hMenu);
  return Default();
}

// Returning -1 aborts the creation of the window. The client view has to exist before RecalcLayout
// runs, or there would be nothing to fill the middle.
int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  plat::win::AttachMainWindow(m_hWnd);
  m_hMenuDefault = ::GetMenu(m_hWnd);
  if (!OnCreateClient(cs, cs ? reinterpret_cast<CCreateContext*>(cs->lpCreateParams) : nullptr)) return -1;
  RecalcLayout();
  return 0;
}

// Without a context or view class the frame simply has no view, which counts as success. Otherwise
// the class must create an object derived from CWnd.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (!context || !context->m_pNewViewClass) return TRUE;
  CObject* obj = context->m_pNewViewClass->CreateObject();
  CWnd* view = obj && obj->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(obj) : nullptr;
  if (!view) {
    delete obj;
    return FALSE;
  }
  // The empty rectangle is enough because OnCreate lays the frame out right afterwards. The id
  // AFX_IDW_PANE_FIRST is the one by which RecalcLayout finds the view.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, context)) {
    delete view;
    return FALSE;
  }
  // SWP_FRAMECHANGED makes the window recompute its non-client area; without it the new edge would
  // not take effect yet.
  view->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  context->m_pLastView = view;
  m_pViewActive = view;
  return TRUE;
}

void CFrameWnd::OnDestroy() {
  // The back pointers are cleared while the list still names the bars; after the clear they could
  // no longer be reached.
  for (CControlBar* b : m_listControlBars) b->m_pDockSite = nullptr;
  m_listControlBars.clear();
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

// Ends the life of the object, so a frame must be allocated with new. If it is the thread's main
// window, the pointer is cleared first and the message loop is told to quit.
void CFrameWnd::PostNcDestroy() {
  if (CWinThread* t = AfxGetThread(); t && t->m_pMainWnd == this) {
    t->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  delete this;
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnSize(UINT type, int, int) {
  Default();
  // A minimized frame has no useful client area, so its bars and view keep their last layout.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
  // The frame passes the focus on to its view, so that typing reaches the view after the frame is
  // activated.
  if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd)) m_pViewActive->SetFocus();
  else Default();
}

void CFrameWnd::RecalcLayout(BOOL) {
  // Moving bars can send size messages that lead back here; the flag turns such nested calls into
  // no-ops.
  if (m_bInRecalcLayout || !m_hWnd) return;
  m_bInRecalcLayout = TRUE;
  // Cleared before the work, so that a delayed request made during this pass survives until the
  // next idle update.
  m_bDelayedLayout = FALSE;
  // over Qt's main window the middle is its centre, around which Qt lays the held bars out
  RECT centre;
  // With a null rectangle this only asks whether there is a centre to lay out around. The loop
  // below walks a copy of the list, so changes to the list while bars are being held don't disturb
  // it.
  bool held = plat::win::FrameCentre(m_hWnd, nullptr);
  if (held)
    for (CControlBar* b : std::vector<CControlBar*>(m_listControlBars)) {
      // the status bar takes the main window's bottom row, under the bars and docks of every side
      if (!plat::win::IsHeld(b->m_hWnd) && b->IsKindOf(RUNTIME_CLASS(CStatusBar)) && !b->m_pDockBar)
        plat::win::HoldBar(m_hWnd, b->m_hWnd, plat::win::BarHold::Status);
      if (plat::win::IsHeld(b->m_hWnd)) plat::win::SizeHeldBar(b);
    }
  // The centre is measured only now, after the held bars have got their sizes. If that fails, a
  // null rectangle is passed on and the unset one is never read.
  held = held && plat::win::FrameCentre(m_hWnd, &centre);
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, held ? &centre : nullptr);
  m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL) { m_bDelayedLayout = TRUE; }

void CFrameWnd::ActivateFrame(int cmdShow) {
  // The default of -1 leaves activation alone for a visible frame and shows a hidden one normally.
  if (cmdShow == -1) cmdShow = IsWindowVisible() ? SW_SHOWNA : SW_SHOW;
  ShowWindow(cmdShow);
  // After SW_HIDE the frame is not visible and is therefore not raised.
  if (IsWindowVisible()) BringWindowToTop();
}

void CFrameWnd::SetActiveView(CWnd* view, BOOL) { m_pViewActive = view; }

void CFrameWnd::InitialUpdateFrame(void*, BOOL makeVisible) {
  if (makeVisible) ActivateFrame();
}

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages are offered to the accelerator table. TRUE means the key has become a
  // command and must not be dispatched again as typing.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
    if (HACCEL a = GetDefaultAccelerator(); a && ::TranslateAccelerator(m_hWnd, a, msg)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

BOOL CFrameWnd::RouteToViewAndSelf(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd) && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  // The qualified call searches the frame's own message map; an unqualified one would go back
  // through OnCmdMsg and recurse.
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // the view first, then the frame, then the application
  if (RouteToViewAndSelf(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Exit is a last resort, reached when the view, frame and application have all declined it. With
  // pHandlerInfo the caller only asks who would handle it, so the target is reported and nothing
  // runs.
  if (nID == ID_APP_EXIT && (nCode == CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI)) {
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      return TRUE;
    }
    if (nCode == CN_COMMAND) {
      OnAppExit();
      return TRUE;
    }
  }
  return FALSE;
}

void CFrameWnd::OnAppExit() {
  // The close message is posted, not sent, so the current command finishes before the window goes.
  // Without a usable main window this frame is closed.
  CWnd* main = AfxGetMainWnd();
  (main && main->m_hWnd ? main : this)->PostMessage(WM_CLOSE);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  if (sysMenu || !popup) {
    Default();
    return;
  }
  plat::UpdateMenuUI(popup, this, m_bAutoMenuEnable);
}

LRESULT CFrameWnd::OnMenuSelectMsg(WPARAM wParam, LPARAM lParam) {
  UINT item = LOWORD(wParam), flags = HIWORD(wParam);
  // Flags of 0xFFFF with a null menu mean the menu has closed, so the idle prompt returns. For a
  // popup the low word is a position, not a command id, and looking it up would show an unrelated
  // prompt.
  if (flags == 0xFFFF && !lParam) SetMessageText((UINT)AFX_IDS_IDLEMESSAGE);
  else if (!(flags & (MF_POPUP | MF_SEPARATOR)) && item != 0) SetMessageText(item);
  return 0;
}

CWnd* CFrameWnd::GetMessageBar() {
  HWND found = nullptr;
  // The enumeration covers nested children too, so a status bar inside another child is found.
  // Returning FALSE stops it at the first match.
  EnumChildWindows(m_hWnd, [](HWND h, LPARAM lp) -> BOOL {
    if (::GetDlgCtrlID(h) != AFX_IDW_STATUS_BAR) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }, (LPARAM)&found);
  return found ? CWnd::FromHandle(found) : nullptr;
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const {
  message.Empty();
  CString s;
  if (!plat::LoadResourceString(id, s)) return;
  int nl = s.Find('\n');
  // The text after the newline is not part of the prompt: "Save the file\nSave" gives "Save the
  // file".
  message = nl < 0 ? s : s.Left(nl);
}

// Explicit text in lParam wins over a string id in wParam, and with both zero the bar is cleared.
// The previous id is returned, and the new one is recorded even if there is no status bar.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT last = m_nIDLastMessage;
  m_nIDLastMessage = (UINT)wParam;
  if (CWnd* bar = GetMessageBar()) {
    CString text;
    if (lParam) text = reinterpret_cast<LPCSTR>(lParam);
    else if (wParam) GetMessageString((UINT)wParam, text);
    bar->SetWindowText(text);
  }
  return last;
}

// SendMessage returns only after the text has been used, so the caller's buffer need not live
// longer than the call.
void CFrameWnd::SetMessageText(LPCSTR text) { SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)text); }
void CFrameWnd::SetMessageText(UINT id) { SendMessage(WM_SETMESSAGESTRING, (WPARAM)id); }

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (m_bDelayedLayout) RecalcLayout();
  return 0;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL) { SetWindowText(m_strTitle); }

void CFrameWnd::OnUpdateFrameMenu(HMENU menuAlt) {
  // A null argument brings back the menu recorded in OnCreate. Setting the menu that is already
  // shown is skipped.
  HMENU m = menuAlt ? menuAlt : m_hMenuDefault;
  if (m && ::GetMenu(m_hWnd) != m) ::SetMenu(m_hWnd, m);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui) {
  // The message map limits the ids to the indicator range; whatever is neither caps nor num lock
  // counts as scroll lock. The low bit of GetKeyState is the toggle state, not whether the key is
  // held down.
  int vk = ui->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : ui->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
  ui->Enable(::GetKeyState(vk) & 1);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) {
  for (CControlBar* b : m_listControlBars)
    if (b->m_hWnd && (UINT)b->GetDlgCtrlID() == id) return b;
  return nullptr;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
  CControlBar* bar = GetControlBar(ui->m_nID);
  if (!bar) {
    // No bar here answers to this command, so another handler gets its chance.
    ui->ContinueRouting();
    return;
  }
  ui->SetCheck(bar->IsVisible() ? 1 : 0);
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
  CControlBar* bar = GetControlBar(id);
  // FALSE from an ON_COMMAND_EX handler lets the command travel on to further handlers.
  if (!bar) return FALSE;
  ShowControlBar(bar, !bar->IsVisible(), FALSE);
  return TRUE;
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
  // Null and already listed bars are ignored, so one RemoveControlBar is enough to forget a bar.
  // The list does not own its bars.
  if (bar && std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
    m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
  auto it = std::find(m_listControlBars.begin(), m_listControlBars.end(), bar);
  if (it != m_listControlBars.end()) m_listControlBars.erase(it);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  if (!bar || !bar->m_hWnd) return;
  bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (bar->m_pDockBar && bar->m_pDockBar->m_bFloating)  // a floating bar shows and hides with its small frame
    if (CWnd* mini = bar->m_pDockBar->GetParent()) mini->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  OnBarsChanged();
  // A delayed layout only sets a flag, which OnIdleUpdateCmdUI acts on, so several changes can
  // share one pass.
  if (delay) DelayRecalcLayout();
  else RecalcLayout();
}

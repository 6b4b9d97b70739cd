// Property sheets and pages.
#include "ctlutil.h"
#include "platcore/CWinApp.h"
#include "platgui/CPropertySheet.h"
#include "platgui/modal.h"
#include "wininternal.h"

namespace {

constexpr int kMargin = 7;
constexpr int kButtonW = 75, kButtonH = 23, kGap = 6;

// Converts a template's dialog units to pixels with a fixed base of 6 x 13: 200 x 100 units become
// 300 x 163. A missing template counts as 0 x 0 and so has no effect on the maximum taken in
// Build.
SIZE pageSize(const plat::res::DialogDef* t) {
  if (!t) return SIZE{0, 0};
  RECT r{0, 0, t->cx, t->cy};
  r.right = (LONG)std::lround(r.right * 6.0 / 4);
  r.bottom = (LONG)std::lround(r.bottom * 13.0 / 8);
  return SIZE{r.right, r.bottom};
}

}  // namespace

// ---------------------------------------------------------------- pages
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId) {
  // Without a caption of its own the page leaves m_strCaption empty, and its tab shows the
  // template's caption instead.
  if (captionId) {
    CString s;
    if (plat::LoadResourceString(captionId, s)) m_strCaption = s;
  }
}

CPropertyPage::CPropertyPage(LPCSTR name, UINT captionId) : CDialog(name) {
  if (captionId) {
    CString s;
    if (plat::LoadResourceString(captionId, s)) m_strCaption = s;
  }
}

// The first activation transfers nothing. Later ones reload the controls from the members, so data
// changed while another page was in front becomes visible.
BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
  else UpdateData(FALSE);
  return TRUE;
}

// A failed validation returns FALSE, which keeps the user on this page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// This version does not refuse. The sheet has already validated the active page through
// LeaveActive before it applies anything.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

// Inside a sheet the page leaves keys alone, because the sheet's own PreTranslateMessage handles
// them for its child windows as well.
BOOL CPropertyPage::PreTranslateMessage(MSG* msg) {
  return m_pSheet && m_pSheet->m_hWnd ? FALSE : CDialog::PreTranslateMessage(msg);
}

// Only ever enables Apply. Clearing one page's flag must not disable the button while other pages
// may still hold changes; ApplyAll disables it.
void CPropertyPage::SetModified(BOOL changed) {
  m_bModified = changed;
  if (m_pSheet && m_pSheet->m_hWnd && changed)
    if (HWND apply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, TRUE);
}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet, const RECT& area) {
  const plat::res::DialogDef* t = FindTemplate();
  if (!t) return FALSE;
  m_pSheet = sheet;
  // The style and position are changed on a copy, since the template itself is a shared constant.
  m_childTemplate = *t;
  // A page has to be a plain child without frame or caption. It is also created hidden, as
  // SetActivePage shows it once the old page is out of the way. DS_CONTROL lets the Tab key move
  // between the page's controls and the sheet's.
  m_childTemplate.style = (t->style & ~(DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                                              WS_VISIBLE | WS_DISABLED)) |
                          WS_CHILD | DS_CONTROL | DS_3DLOOK;
  m_childTemplate.x = m_childTemplate.y = 0;
  m_bModal = FALSE;
  m_bFirstSetActive = TRUE;
  m_bModified = FALSE;
  if (!CreateDialogFromTemplate(m_childTemplate, sheet->m_hWnd, 0, this)) return FALSE;
  ::MoveWindow(m_hWnd, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  return TRUE;
}

// ---------------------------------------------------------------- sheets
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, OnTabChange)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : m_pParentWnd(parent) {
  m_psh.nStartPage = selectPage;
  CString s;
  if (plat::LoadResourceString(captionId, s)) m_strCaption = s;
}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : ""), m_pParentWnd(parent) {
  m_psh.nStartPage = selectPage;
}

// The sheet keeps the pointer, so the page must outlive its stay in the sheet. On an open sheet
// the tab is inserted at once; otherwise Build does it. The page's window comes with its first
// activation.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  m_pages.push_back(page);
  page->m_pSheet = this;
  if (m_hWnd) {
    CString text = page->m_strCaption;
    if (text.IsEmpty())
      if (const plat::res::DialogDef* t = page->FindTemplate()) text = t->caption ? t->caption : "";
    m_tab.InsertItem((int)m_pages.size() - 1, text);
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= (int)m_pages.size()) return;
  CPropertyPage* p = m_pages[(size_t)index];
  // Noted before the index is adjusted, because the comparison is meaningless afterwards.
  bool wasActive = index == m_nActive;
  if (p->m_hWnd) p->DestroyWindow();
  m_pages.erase(m_pages.begin() + index);
  if (m_hWnd) m_tab.DeleteItem(index);
  // Later pages move down by one: with page 3 active, removing page 1 makes it page 2.
  if (m_nActive > index) --m_nActive;
  if (wasActive) {
    // The page is gone and cannot be asked to leave, and its index may now belong to its
    // successor; -1 stops SetActivePage from tripping over either. Removing the active last page
    // of three activates index min(2, 1) = 1.
    m_nActive = -1;
    if (!m_pages.empty()) SetActivePage(std::min(index, (int)m_pages.size() - 1));
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < (int)m_pages.size() ? m_pages[(size_t)index] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_nActive); }

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == page) return (int)i;
  return -1;
}

// TRUE means the sheet may move on. A missing page, or one without a window, has nothing to
// validate and does not object.
BOOL CPropertySheet::LeaveActive() {
  CPropertyPage* p = GetActivePage();
  return !p || !p->m_hWnd || p->OnKillActive();
}

// The old page may veto before anything changes on screen. The new page's window is created on its
// first visit and kept for later ones.
BOOL CPropertySheet::SetActivePage(int index) {
  CPropertyPage* next = GetPage(index);
  if (!next) return FALSE;
  // Before the window exists the choice is only remembered, and Build activates that page.
  if (!m_hWnd) {
    m_psh.nStartPage = (UINT)index;
    return TRUE;
  }
  if (index == m_nActive) return TRUE;
  if (m_nActive >= 0 && !LeaveActive()) return FALSE;
  if (CPropertyPage* old = GetActivePage(); old && old->m_hWnd) old->ShowWindow(SW_HIDE);
  if (!next->m_hWnd && !next->CreatePage(this, m_pageArea)) return FALSE;
  m_nActive = index;
  m_tab.SetCurSel(index);
  next->ShowWindow(SW_SHOW);
  next->OnSetActive();
  // Focus goes through WM_NEXTDLGCTL rather than SetFocus so that the dialog handling also updates
  // the default button.
  if (HWND first = GetNextDlgTabItem(next->m_hWnd, nullptr, FALSE)) ::SendMessage(next->m_hWnd, WM_NEXTDLGCTL, (WPARAM)first, TRUE);
  return TRUE;
}

// A result of TRUE forbids the change, so the page is validated before the tab control switches.
void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* result) { *result = LeaveActive() ? FALSE : TRUE; }

void CPropertySheet::OnTabChange(NMHDR*, LRESULT* result) {
  *result = 0;
  int want = m_tab.GetCurSel();
  if (want == m_nActive) return;
  // The tab has already switched and OnTabChanging has asked the old page. With m_nActive at -1,
  // SetActivePage does not ask it a second time; the saved index allows a way back.
  int was = m_nActive;
  m_nActive = -1;  // already left
  if (CPropertyPage* old = GetPage(was); old && old->m_hWnd) old->ShowWindow(SW_HIDE);
  // On failure the index, the selected tab and the visible page are all put back, so they keep
  // agreeing.
  if (!SetActivePage(want)) {
    m_nActive = was;
    m_tab.SetCurSel(was);
    if (CPropertyPage* old = GetPage(was); old && old->m_hWnd) old->ShowWindow(SW_SHOW);
  }
}

BOOL CPropertySheet::ApplyAll() {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CPropertyPage* p = m_pages[i];
    // A page never visited has no window and so no edits to apply.
    if (!p->m_hWnd) continue;
    if (!p->OnApply()) {
      // Brings the refusing page to the front. Pages before it have already been applied and stay
      // so, and the Apply button remains as it was.
      SetActivePage((int)i);
      return FALSE;
    }
    p->m_bModified = FALSE;
  }
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
  return TRUE;
}

// A refusal by any page leaves the sheet open.
void CPropertySheet::OnOK() {
  if (!LeaveActive() || !ApplyAll()) return;
  EndDialog(IDOK);
}

void CPropertySheet::OnApplyNow() {
  if (LeaveActive()) ApplyAll();
}

void CPropertySheet::OnCancel() {
  // All pages are asked before the first one is reset, so a refusal leaves every page's state
  // intact.
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd && !p->OnQueryCancel()) return;
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) p->OnReset();
  EndDialog(IDCANCEL);
}

void CPropertySheet::OnClose() { OnCancel(); }

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

void CPropertySheet::EndDialog(int result) {
  // Stored before anything else, because DoModal reads it when a page ends the sheet during Build,
  // before the modal loop has started.
  m_nResult = result;
  if (!m_hWnd) return;
  if (m_bModal) plat::EndModalLoop(m_hWnd, result);
  else DestroyWindow();
}

void CPropertySheet::SetTitle(LPCSTR title, UINT style) {
  (void)style;
  m_strCaption = title ? title : "";
  if (m_hWnd) SetWindowText(m_strCaption);
}

BOOL CPropertySheet::PressButton(int button) {
  int id = button == PSBTN_OK ? IDOK : button == PSBTN_CANCEL ? IDCANCEL : button == PSBTN_APPLYNOW ? ID_APPLY_NOW
         : button == PSBTN_HELP ? IDHELP : 0;
  if (!id || !m_hWnd) return FALSE;
  // Posted rather than sent, so a page can press a button from within its own handler and finish
  // that handler first.
  PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, id));
  return TRUE;
}

// Creates the sheet hidden, sizes the tab control for the largest page, adds tabs and buttons,
// fits the window around them and activates the start page. The callers show it, so none of the
// layout steps is visible.
BOOL CPropertySheet::Build(HWND owner, DWORD style, DWORD exStyle) {
  SIZE page{0, 0};
  for (CPropertyPage* p : m_pages) {
    SIZE s = pageSize(p->FindTemplate());
    page.cx = std::max(page.cx, s.cx);
    page.cy = std::max(page.cy, s.cy);
  }
  if (page.cx <= 0 || page.cy <= 0) page = SIZE{150, 80};
  if (!CreateEx(exStyle | WS_EX_CONTROLPARENT, WC_DIALOG, m_strCaption, style & ~(DWORD)WS_VISIBLE, 0, 0, 100, 100,
                owner, nullptr))
    return FALSE;
  // Used by the tab control and the buttons. WM_SETFONT does not pass on ownership, so the font
  // has to outlive these windows.
  m_font = ::CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)m_font, FALSE);
  RECT tabRect{kMargin, kMargin, kMargin + page.cx, kMargin + page.cy};
  if (!m_tab.Create(WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, CRect(tabRect), this, AFX_IDC_TAB_CONTROL)) return FALSE;
  m_tab.SendMessage(WM_SETFONT, (WPARAM)m_font, FALSE);
  struct B {
    int id;
    const char* text;
    bool shown;
  };
  bool wizard = (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0;
  const B buttons[] = {{IDOK, "OK", !wizard},
                       {IDCANCEL, "Cancel", true},
                       {ID_APPLY_NOW, "&Apply", !wizard && !(m_psh.dwFlags & PSH_NOAPPLYNOW)},
                       {IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0}};
  int count = 0;
  for (const B& b : buttons) count += b.shown;
  RECT outer = {0, 0, page.cx, page.cy};
  // TRUE asks for the reverse calculation: from the page area wanted to the size of the tab
  // control around it.
  m_tab.AdjustRect(TRUE, &outer);
  // the tab control is at least as wide as the row of buttons below it
  int tw = std::max((int)(outer.right - outer.left), count * kButtonW + (count - 1) * kGap);
  int th = outer.bottom - outer.top;
  m_tab.MoveWindow(kMargin, kMargin, tw, th, FALSE);
  RECT area{0, 0, tw, th};
  m_tab.AdjustRect(FALSE, &area);
  // Pages are children of the sheet, not of the tab control, so the control's offset is added to
  // get sheet coordinates.
  m_pageArea = RECT{area.left + kMargin, area.top + kMargin, area.right + kMargin, area.bottom + kMargin};
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CPropertyPage* p = m_pages[i];
    p->m_pSheet = this;
    CString text = p->m_strCaption;
    if (text.IsEmpty())
      if (const plat::res::DialogDef* t = p->FindTemplate()) text = t->caption ? t->caption : "";
    m_tab.InsertItem((int)i, text);
  }
  int right = kMargin + tw, y = kMargin + th + kGap;
  // Aligns the row with the tab control's right edge. Three buttons need 3 * 75 + 2 * 6 = 237
  // pixels; with a control 300 wide, x is 7 + 300 - 237 = 70.
  int x = right - count * kButtonW - (count - 1) * kGap;
  for (const B& b : buttons) {
    if (!b.shown) continue;
    DWORD st = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND h = ::CreateWindowEx(0, "BUTTON", b.text, st, x, y, kButtonW, kButtonH, m_hWnd, (HMENU)(UINT_PTR)b.id,
                              nullptr, nullptr);
    ::SendMessage(h, WM_SETFONT, (WPARAM)m_font, FALSE);
    // Apply waits for SetModified to report a change.
    if (b.id == ID_APPLY_NOW) ::EnableWindow(h, FALSE);
    x += kButtonW + kGap;
  }
  int w = right + kMargin, hgt = y + kButtonH + kMargin;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, hgt, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Asking for page 5 of three gives index 2; a sheet without pages gives -1 and activates none.
  int start = std::min((int)m_psh.nStartPage, (int)m_pages.size() - 1);
  if (start >= 0) SetActivePage(start);
  ::SendMessage(m_hWnd, WM_INITDIALOG, 0, 0);
  if (!(GetStyle() & WS_CHILD)) CenterWindow(owner ? CWnd::FromHandle(owner) : nullptr);
  return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
  // Windows belong to the GUI thread, so a call from a worker is repeated there and its result
  // handed back.
  if (plat::win::onWorkerThread()) return (INT_PTR)plat::win::runOnGuiPumping([this] { return (LRESULT)DoModal(); });
  if (m_hWnd) return -1;
  HWND owner = m_pParentWnd ? ::GetAncestor(m_pParentWnd->m_hWnd, GA_ROOT) : nullptr;
  if (!owner)
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) owner = main->m_hWnd;
  m_bModal = TRUE;
  // -1 stands for no result yet, which is how a sheet ended during Build is told apart below.
  m_nResult = -1;
  m_nActive = -1;
  if (!Build(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, WS_EX_DLGMODALFRAME)) {
    if (m_hWnd) DestroyWindow();
    m_bModal = FALSE;
    return -1;
  }
  // An owner that was already disabled is left that way afterwards, since someone else is
  // responsible for it.
  bool disable = owner && ::IsWindowEnabled(owner);
  if (disable) ::EnableWindow(owner, FALSE);
  int r = m_nResult;
  if (r == -1) {
    ShowWindow(SW_SHOW);
    r = plat::RunModalLoop(m_hWnd, 0);
    // The loop can end without a result of its own; the one EndDialog stored then counts.
    if (r == -1) r = m_nResult;
  }
  // The owner is enabled before the sheet disappears, because the system would otherwise activate
  // some other window.
  if (disable) ::EnableWindow(owner, TRUE);
  if (m_hWnd) {
    ShowWindow(SW_HIDE);
    if (owner && ::IsWindowVisible(owner)) ::SetActiveWindow(owner);
    DestroyWindow();
  }
  // Deleted only after the window and its controls are gone. The resets that follow allow the
  // sheet to be run again.
  if (m_font) ::DeleteObject(m_font);
  m_font = nullptr;
  m_nActive = -1;
  m_bModal = FALSE;
  return r;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  if (plat::win::onWorkerThread())
    return (BOOL)plat::win::runOnGuiPumping([&] { return (LRESULT)Create(parent, style, exStyle); });
  if (m_hWnd) return FALSE;
  if (parent) m_pParentWnd = parent;
  if (style == (DWORD)-1) style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_VISIBLE;
  m_bModal = FALSE;
  m_nActive = -1;
  HWND owner = CWnd::SafeHwnd(m_pParentWnd);
  // A child sheet keeps its direct parent, while a popup is owned by the top-level window around
  // it.
  if (!(style & WS_CHILD)) owner = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
  if (!Build(owner, style, exStyle)) {
    if (m_hWnd) DestroyWindow();
    return FALSE;
  }
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || !msg) return FALSE;
  if (msg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
      (msg->wParam == VK_TAB || msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT) &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) && !m_pages.empty()) {
    // Ctrl+Page Up and Ctrl+Shift+Tab go back; Ctrl+Page Down and Ctrl+Tab go forward.
    bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && ::GetKeyState(VK_SHIFT) < 0);
    int n = (int)m_pages.size();
    // Adding n - 1 steps back without a negative remainder: with three pages, back from 0 gives 2
    // % 3 = 2, and forward from 2 gives 3 % 3 = 0.
    SetActivePage((m_nActive + (back ? n - 1 : 1)) % n);
    return TRUE;
  }
  // Only keyboard messages get dialog handling; everything else takes the normal route.
  if ((msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) || msg->message == WM_SYSCHAR)
    return IsDialogMessage(m_hWnd, msg);
  return FALSE;
}

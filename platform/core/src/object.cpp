// Run-time classes, command targets and command routing, user-interface update records.
#include <cstring>
#include <mutex>

#include "platcore/CWnd.h"

namespace {
// Head of a singly linked list through m_pNextClass. Being function statics, list and mutex exist
// before the first registrar uses them, whatever the order of static initialisation.
CRuntimeClass*& classList() {
  static CRuntimeClass* head = nullptr;
  return head;
}
std::mutex& classMtx() {
  static std::mutex* m = new std::mutex;
  return *m;
}
}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static const plat::ClassRegistrar plat_register_CObject(&CObject::classCObject);

plat::ClassRegistrar::ClassRegistrar(CRuntimeClass* c) {
  std::lock_guard<std::mutex> g(classMtx());
  c->m_pNextClass = classList();
  classList() = c;
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->GetBaseClass())
    if (c == base) return TRUE;
  return FALSE;
}

// The newest registration is found first, so of two classes with the same name the later one wins.
CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (!className) return nullptr;
  std::lock_guard<std::mutex> g(classMtx());
  for (CRuntimeClass* c = classList(); c; c = c->m_pNextClass)
    if (strcmp(c->m_lpszClassName, className) == 0) return c;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
  CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches from the most derived map to its bases, so a derived entry hides a base one. A null
// thunk ends each table, and nID to nLastID is inclusive: 100 to 110 matches 110.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->thunk; ++e)
      if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT code = (UINT)nCode;
  UINT msg = 0;
  // Other codes may carry a message in the high word: 0x004E0003 becomes message 0x4E with code 3.
  // A high word of 0 means WM_COMMAND. The update code must stay whole to match its entries.
  if (code != CN_UPDATE_COMMAND_UI) {
    msg = HIWORD(code);
    code = LOWORD(code);
  }
  if (msg == 0) msg = WM_COMMAND;
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(msg, code, nID);
  if (!e) return FALSE;
  // With handler info the call only asks who would handle the command; nothing runs.
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  AFX_MSG_ARGS a{msg, 0, 0, nID, code, pExtra, 0};
  return e->thunk(this, a);
}

void CCmdUI::Enable(BOOL on) {
  if (m_pOther) m_pOther->EnableWindow(on);
  // Set even without a control, because DoUpdate() reads it to learn whether a handler decided the
  // state.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, (WPARAM)check);
}

void CCmdUI::SetText(LPCSTR text) {
  if (m_pOther) m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
  if (disableIfNoHandler && !m_bEnableChanged) {
    // No update handler chose a state, so the item is enabled exactly when a command handler
    // exists.
    AFX_CMDHANDLERINFO info{nullptr};
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

HWND CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  return ::GetDlgItem(CWnd::SafeHwnd(m_pDlgWnd), id);
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  // Set after PrepareCtrl(), which clears it.
  m_bEditLastControl = TRUE;
  return h;
}

// Only the first failure moves the focus, and it goes to the control prepared last. It returns
// normally, so callers learn of the failure from m_bFailed.
void CDataExchange::Fail() {
  if (!m_bFailed && m_idLastControl) {
    HWND h = ::GetDlgItem(CWnd::SafeHwnd(m_pDlgWnd), m_idLastControl);
    if (h) {
      ::SetFocus(h);
      if (m_bEditLastControl) ::SendMessage(h, EM_SETSEL, 0, -1);
    }
  }
  m_bFailed = TRUE;
}

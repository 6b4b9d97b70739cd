// Message maps: small static tables of entries, each with a thunk that cracks the message for its handler.
// Dispatch walks the class's table, then its base classes' tables.
#pragma once
#include "CObject.h"
#include "messages.h"

class CCmdTarget;
class CCmdUI;

// What a thunk gets: the message with its parameters, or the command id, code and extra data.
struct AFX_MSG_ARGS {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  UINT nCode;
  void* pExtra;
  LRESULT result;
};
typedef BOOL (*AFX_THUNK)(CCmdTarget* target, AFX_MSG_ARGS& args);  // TRUE when handled

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_COMMAND / WM_NOTIFY entries are matched by code and id range
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AFX_THUNK thunk;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// WM_NOTIFY extra data given to ON_NOTIFY handlers.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when asked whether a handler exists (it is then not called).
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

#define afx_msg

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  CCmdTarget() = default;
  // Commands: nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI, a control notification code, or
  // MAKELONG(notification, WM_NOTIFY) (and the reflected forms). TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Finds the entry for a window message along the map chain.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
  friend class CWnd;
};

// The state of a user-interface element (menu item, toolbar button, control) asked for by update handlers.
class CMenu;
class CWnd;
class CCmdUI {
public:
  virtual ~CCmdUI() = default;
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;  // a control or bar standing for the element
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  // The base acts on m_pOther; menus and bars of the backend derive their own.
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(LPCSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target; without a handler the element is disabled when asked to.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                           \
    [[maybe_unused]] typedef theClass ThisClass;                              \
    typedef baseClass TheBaseClass;                                           \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass)                          \
  template <typename type_name>                                                             \
  const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const { return GetThisMessageMap(); } \
  template <typename type_name>                                                             \
  const AFX_MSGMAP* theClass<type_name>::GetThisMessageMap() {                              \
    [[maybe_unused]] typedef theClass<type_name> ThisClass;                                 \
    typedef baseClass TheBaseClass;                                                         \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                      \
    {0, 0, 0, 0, nullptr}};                                                    \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                        \
  }

#include "msgmap.h"

// The ON_* entries of message maps. Each expands to one table entry whose thunk cracks wParam/lParam
// into the handler's arguments; ThisClass is the class of the map (set by BEGIN_MESSAGE_MAP).
#pragma once

// Builds the rows of message tables. A row is a brace initialiser with message, code, first id,
// last id and thunk, and it ends in a comma, so rows follow one another without separators. The
// thunk is a lambda without captures that casts the target to the map's class and calls the
// handler with arguments unpacked from the message. A reply goes to a.result, while the returned
// BOOL tells whether the message counts as handled. Command and notification forms without EX
// return TRUE whatever the handler did; the EX forms hand back the handler's own answer.
#define PLAT_THUNK [](CCmdTarget * plat_t, AFX_MSG_ARGS & a) -> BOOL
// An unchecked cast: the object given to the thunk must really be a ThisClass. The name plat_t
// exists only inside PLAT_THUNK, so this macro works nowhere else.
#define PLAT_SELF static_cast<ThisClass*>(plat_t)
// The signed reading matters for positions left of or above the origin: a low word of 0xFFF6 is x
// = -10, not 65526.
#define PLAT_POINT CPoint((int)GET_X_LPARAM(a.lParam), (int)GET_Y_LPARAM(a.lParam))
#define PLAT_WND(h) CWnd::FromHandle((HWND)(h))
// The call text is pasted after the cast target and may itself use a, since it expands inside the
// thunk. a.result is left untouched; the void cast quiets the warning when the call does not use
// a.
#define PLAT_VOID_ENTRY(msg, call) {msg, 0, 0, 0, PLAT_THUNK { (void)a; PLAT_SELF->call; return TRUE; }},
// The cast lets handlers return BOOL, int or a handle alike. A result of 0 still counts as
// handled.
#define PLAT_RESULT_ENTRY(msg, call) {msg, 0, 0, 0, PLAT_THUNK { a.result = (LRESULT)(PLAT_SELF->call); return TRUE; }},

// Forward declarations are enough for the pointer cast below, but CWnd must be fully defined
// wherever a map uses PLAT_WND.
class CWnd;
class CScrollBar;
namespace plat {
// The control of a scroll message, typed as the handlers' signature has it. A slider sends the same message
// and is no scroll bar, so the pointer is handed on as it is, never through a checked downcast.
inline CScrollBar* scrollSender(CWnd* w) { return reinterpret_cast<CScrollBar*>(w); }
}  // namespace plat

// Messages and commands.
#define ON_MESSAGE(message, memberFxn) PLAT_RESULT_ENTRY(message, memberFxn(a.wParam, a.lParam))
// A single id is stored as a range whose ends are equal. The UINT casts are needed because a
// negative constant such as -1 would be a narrowing error inside braces.
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), PLAT_THUNK { (void)a; PLAT_SELF->memberFxn(); return TRUE; }},
// The handler receives the id and decides by its BOOL result; FALSE leaves the command unhandled.
#define ON_COMMAND_EX(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), PLAT_THUNK { return PLAT_SELF->memberFxn(a.nID); }},
// The handler is told which id came: in a map for 100 to 104, a command 102 arrives as 102, and
// the handler can subtract 100 to get index 2.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), PLAT_THUNK { PLAT_SELF->memberFxn(a.nID); return TRUE; }},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), PLAT_THUNK { return PLAT_SELF->memberFxn(a.nID); }},
// The flag is cleared before the call, since a TRUE left over from an earlier handler would make
// this one look as if it had declined. A handler that sets it makes the thunk return FALSE. Here
// a.pExtra must point to a CCmdUI.
#define PLAT_UPDATE_THUNK(memberFxn)                 \
  PLAT_THUNK {                                       \
    CCmdUI* ui = static_cast<CCmdUI*>(a.pExtra);     \
    ui->m_bContinueRouting = FALSE;                  \
    PLAT_SELF->memberFxn(ui);                        \
    return !ui->m_bContinueRouting;                  \
  }
// Shares WM_COMMAND and the id with the command's own entry; the code field is what keeps the two
// apart.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), PLAT_UPDATE_THUNK(memberFxn)},
// The handler gets the CCmdUI but not a.nID, so one that serves several ids has to learn the id
// from that object.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), PLAT_UPDATE_THUNK(memberFxn)},

// Control notifications (WM_COMMAND from a child) and common-control notifications (WM_NOTIFY).
#define ON_CONTROL(code, id, memberFxn) \
  {WM_COMMAND, (WORD)(code), (UINT)(id), (UINT)(id), PLAT_THUNK { (void)a; PLAT_SELF->memberFxn(); return TRUE; }},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  {WM_COMMAND, (WORD)(code), (UINT)(id), (UINT)(idLast), PLAT_THUNK { PLAT_SELF->memberFxn(a.nID); return TRUE; }},
// For WM_NOTIFY, pExtra holds an AFX_NOTIFY carrying both the header and the place for the reply.
// In update entries the same field is a CCmdUI, so the two must not be mixed.
#define PLAT_NOTIFY(a) static_cast<AFX_NOTIFY*>((a).pExtra)
// Common-control codes are negative and are cut to 16 bits: NM_CLICK, -2, is stored as 0xFFFE. The
// handler replies through pResult, and a.result is not set here.
#define ON_NOTIFY(code, id, memberFxn)                                                    \
  {WM_NOTIFY, (WORD)(int)(code), (UINT)(id), (UINT)(id), PLAT_THUNK {                     \
     PLAT_SELF->memberFxn(PLAT_NOTIFY(a)->pNMHDR, PLAT_NOTIFY(a)->pResult);               \
     return TRUE;                                                                         \
   }},
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                      \
  {WM_NOTIFY, (WORD)(int)(code), (UINT)(id), (UINT)(idLast), PLAT_THUNK {                 \
     PLAT_SELF->memberFxn(a.nID, PLAT_NOTIFY(a)->pNMHDR, PLAT_NOTIFY(a)->pResult);        \
     return TRUE;                                                                         \
   }},
// Unlike ON_NOTIFY, the id is passed even though the entry covers one control, so a handler can be
// shared between entries.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                 \
  {WM_NOTIFY, (WORD)(int)(code), (UINT)(id), (UINT)(id), PLAT_THUNK {                     \
     return PLAT_SELF->memberFxn(a.nID, PLAT_NOTIFY(a)->pNMHDR, PLAT_NOTIFY(a)->pResult); \
   }},
// Reflected to the control itself before its parent sees them.
#define ON_CONTROL_REFLECT(code, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, PLAT_THUNK { (void)a; PLAT_SELF->memberFxn(); return TRUE; }},
// Adding WM_REFLECT_BASE keeps reflected messages apart from those of the control's own children.
// The ids are 0 because the control is itself the sender. Returning FALSE leaves the notification
// unhandled, so the parent can have its turn.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, PLAT_THUNK { (void)a; return PLAT_SELF->memberFxn(); }},
// Counts as handled regardless of what the handler did; a control that wants to leave some cases
// to its parent needs the EX form.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                      \
  {WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0, PLAT_THUNK {                           \
     PLAT_SELF->memberFxn(PLAT_NOTIFY(a)->pNMHDR, PLAT_NOTIFY(a)->pResult);                     \
     return TRUE;                                                                               \
   }},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                   \
  {WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0, PLAT_THUNK {                           \
     return PLAT_SELF->memberFxn(PLAT_NOTIFY(a)->pNMHDR, PLAT_NOTIFY(a)->pResult);              \
   }},

// These shorthands only fix the notification code; their handlers take no arguments and cannot
// decline.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
// Codes repeat between control classes: LBN_SELCHANGE and CBN_SELCHANGE are both 1, and 4 is
// LBN_SETFOCUS but CBN_KILLFOCUS. The prefix must therefore suit the kind of control behind the
// id.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// A static control sends these only when it has the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Window messages, cracked as the framework cracks them.
#define ON_WM_CREATE() PLAT_RESULT_ENTRY(WM_CREATE, OnCreate((LPCREATESTRUCT)a.lParam))
#define ON_WM_DESTROY() PLAT_VOID_ENTRY(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() PLAT_VOID_ENTRY(WM_NCDESTROY, OnNcDestroy())
#define ON_WM_CLOSE() PLAT_VOID_ENTRY(WM_CLOSE, OnClose())
#define ON_WM_TIMER() PLAT_VOID_ENTRY(WM_TIMER, OnTimer((UINT_PTR)a.wParam))
#define ON_WM_SIZE() PLAT_VOID_ENTRY(WM_SIZE, OnSize((UINT)a.wParam, (int)(short)LOWORD(a.lParam), (int)(short)HIWORD(a.lParam)))
// The words pass through short so that negative positions survive: 65516 becomes -20.
#define ON_WM_MOVE() PLAT_VOID_ENTRY(WM_MOVE, OnMove((int)(short)LOWORD(a.lParam), (int)(short)HIWORD(a.lParam)))
// The handler gets the sender's own rectangle and changes the drag by editing it in place.
#define ON_WM_SIZING() PLAT_VOID_ENTRY(WM_SIZING, OnSizing((UINT)a.wParam, (LPRECT)a.lParam))
#define ON_WM_MOVING() PLAT_VOID_ENTRY(WM_MOVING, OnMoving((UINT)a.wParam, (LPRECT)a.lParam))
#define ON_WM_PAINT() PLAT_VOID_ENTRY(WM_PAINT, OnPaint())
#define ON_WM_NCPAINT() PLAT_VOID_ENTRY(WM_NCPAINT, OnNcPaint())
#define ON_WM_ERASEBKGND() PLAT_RESULT_ENTRY(WM_ERASEBKGND, OnEraseBkgnd(plat::DCFromHandle((HDC)a.wParam)))
#define ON_WM_LBUTTONDOWN() PLAT_VOID_ENTRY(WM_LBUTTONDOWN, OnLButtonDown((UINT)a.wParam, PLAT_POINT))
#define ON_WM_LBUTTONUP() PLAT_VOID_ENTRY(WM_LBUTTONUP, OnLButtonUp((UINT)a.wParam, PLAT_POINT))
#define ON_WM_LBUTTONDBLCLK() PLAT_VOID_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk((UINT)a.wParam, PLAT_POINT))
#define ON_WM_RBUTTONDOWN() PLAT_VOID_ENTRY(WM_RBUTTONDOWN, OnRButtonDown((UINT)a.wParam, PLAT_POINT))
#define ON_WM_RBUTTONUP() PLAT_VOID_ENTRY(WM_RBUTTONUP, OnRButtonUp((UINT)a.wParam, PLAT_POINT))
#define ON_WM_RBUTTONDBLCLK() PLAT_VOID_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk((UINT)a.wParam, PLAT_POINT))
#define ON_WM_MBUTTONDOWN() PLAT_VOID_ENTRY(WM_MBUTTONDOWN, OnMButtonDown((UINT)a.wParam, PLAT_POINT))
#define ON_WM_MBUTTONUP() PLAT_VOID_ENTRY(WM_MBUTTONUP, OnMButtonUp((UINT)a.wParam, PLAT_POINT))
#define ON_WM_MOUSEMOVE() PLAT_VOID_ENTRY(WM_MOUSEMOVE, OnMouseMove((UINT)a.wParam, PLAT_POINT))
// The turn is the signed high word: 0xFF88 is -120, one notch toward the user. The point is in
// screen coordinates, unlike that of the button and move messages.
#define ON_WM_MOUSEWHEEL() \
  PLAT_RESULT_ENTRY(WM_MOUSEWHEEL, OnMouseWheel((UINT)LOWORD(a.wParam), (short)HIWORD(a.wParam), PLAT_POINT))
#define ON_WM_MOUSELEAVE() PLAT_VOID_ENTRY(WM_MOUSELEAVE, OnMouseLeave())
// The low word is the repeat count and the high word holds the scan code and flags, so a handler
// finds the previous key state as bit 0x4000 of its last argument.
#define ON_WM_KEYDOWN() PLAT_VOID_ENTRY(WM_KEYDOWN, OnKeyDown((UINT)a.wParam, (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
#define ON_WM_KEYUP() PLAT_VOID_ENTRY(WM_KEYUP, OnKeyUp((UINT)a.wParam, (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
#define ON_WM_SYSKEYDOWN() \
  PLAT_VOID_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown((UINT)a.wParam, (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
#define ON_WM_SYSKEYUP() \
  PLAT_VOID_ENTRY(WM_SYSKEYUP, OnSysKeyUp((UINT)a.wParam, (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
#define ON_WM_CHAR() PLAT_VOID_ENTRY(WM_CHAR, OnChar((UINT)a.wParam, (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
#define ON_WM_SYSCHAR() PLAT_VOID_ENTRY(WM_SYSCHAR, OnSysChar((UINT)a.wParam, (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
// The window passed is the one losing the focus, while for OnKillFocus it is the one receiving it;
// the handle may be null in both.
#define ON_WM_SETFOCUS() PLAT_VOID_ENTRY(WM_SETFOCUS, OnSetFocus(PLAT_WND(a.wParam)))
#define ON_WM_KILLFOCUS() PLAT_VOID_ENTRY(WM_KILLFOCUS, OnKillFocus(PLAT_WND(a.wParam)))
// The position has 16 bits: a thumb at 70000 arrives as 4464, so longer ranges must ask the scroll
// bar itself. The sender handle is null for a window's own scroll bar.
#define ON_WM_VSCROLL() \
  PLAT_VOID_ENTRY(WM_VSCROLL, OnVScroll((UINT)LOWORD(a.wParam), (UINT)HIWORD(a.wParam), plat::scrollSender(PLAT_WND(a.lParam))))
#define ON_WM_HSCROLL() \
  PLAT_VOID_ENTRY(WM_HSCROLL, OnHScroll((UINT)LOWORD(a.wParam), (UINT)HIWORD(a.wParam), plat::scrollSender(PLAT_WND(a.lParam))))
// The point is in screen coordinates. A menu asked for from the keyboard arrives as (-1, -1),
// which the signed reading preserves.
#define ON_WM_CONTEXTMENU() PLAT_VOID_ENTRY(WM_CONTEXTMENU, OnContextMenu(PLAT_WND(a.wParam), PLAT_POINT))
#define ON_WM_SETCURSOR() \
  PLAT_RESULT_ENTRY(WM_SETCURSOR, OnSetCursor(PLAT_WND(a.wParam), (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
#define ON_WM_GETDLGCODE() PLAT_RESULT_ENTRY(WM_GETDLGCODE, OnGetDlgCode())
#define ON_WM_SHOWWINDOW() PLAT_VOID_ENTRY(WM_SHOWWINDOW, OnShowWindow((BOOL)a.wParam, (UINT)a.lParam))
#define ON_WM_ENABLE() PLAT_VOID_ENTRY(WM_ENABLE, OnEnable((BOOL)a.wParam))
// The high word is the minimised flag and comes last in the handler, after the other window, whose
// handle may be null.
#define ON_WM_ACTIVATE() \
  PLAT_VOID_ENTRY(WM_ACTIVATE, OnActivate((UINT)LOWORD(a.wParam), PLAT_WND(a.lParam), (BOOL)HIWORD(a.wParam)))
#define ON_WM_NCACTIVATE() PLAT_RESULT_ENTRY(WM_NCACTIVATE, OnNcActivate((BOOL)a.wParam))
#define ON_WM_ACTIVATEAPP() PLAT_VOID_ENTRY(WM_ACTIVATEAPP, OnActivateApp((BOOL)a.wParam, (DWORD)a.lParam))
#define ON_WM_MOUSEACTIVATE() \
  PLAT_RESULT_ENTRY(WM_MOUSEACTIVATE, OnMouseActivate(PLAT_WND(a.wParam), (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)))
// The handler answers by changing the structure in place.
#define ON_WM_GETMINMAXINFO() PLAT_VOID_ENTRY(WM_GETMINMAXINFO, OnGetMinMaxInfo((MINMAXINFO*)a.lParam))
// The low four bits of the command belong to the system, so a handler must mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() PLAT_VOID_ENTRY(WM_SYSCOMMAND, OnSysCommand((UINT)a.wParam, a.lParam))
#define ON_WM_QUERYDRAGICON() PLAT_RESULT_ENTRY(WM_QUERYDRAGICON, OnQueryDragIcon())
#define ON_WM_NCHITTEST() PLAT_RESULT_ENTRY(WM_NCHITTEST, OnNcHitTest(PLAT_POINT))
// In the non-client button messages the first argument is a hit-test code, not key flags, and the
// point is in screen coordinates.
#define ON_WM_NCLBUTTONDOWN() PLAT_VOID_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown((UINT)a.wParam, PLAT_POINT))
#define ON_WM_NCLBUTTONDBLCLK() PLAT_VOID_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk((UINT)a.wParam, PLAT_POINT))
#define ON_WM_NCRBUTTONDOWN() PLAT_VOID_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown((UINT)a.wParam, PLAT_POINT))
#define ON_WM_NCMBUTTONDOWN() PLAT_VOID_ENTRY(WM_NCMBUTTONDOWN, OnNcMButtonDown((UINT)a.wParam, PLAT_POINT))
// The kind of control comes from a.nCode, not from a message parameter, which is why the row is
// written out. It counts as handled even when the brush returned is null.
#define ON_WM_CTLCOLOR() \
  {WM_CTLCOLOR, 0, 0, 0, PLAT_THUNK { a.result = (LRESULT)PLAT_SELF->OnCtlColor(plat::DCFromHandle((HDC)a.wParam), PLAT_WND(a.lParam), a.nCode); return TRUE; }},
#define ON_WM_DRAWITEM() PLAT_VOID_ENTRY(WM_DRAWITEM, OnDrawItem((int)a.wParam, (LPDRAWITEMSTRUCT)a.lParam))
#define ON_WM_MEASUREITEM() PLAT_VOID_ENTRY(WM_MEASUREITEM, OnMeasureItem((int)a.wParam, (LPMEASUREITEMSTRUCT)a.lParam))
#define ON_WM_DROPFILES() PLAT_VOID_ENTRY(WM_DROPFILES, OnDropFiles((HDROP)a.wParam))
// The low word is the submenu's position in its parent and the high word tells whether it is the
// window menu.
#define ON_WM_INITMENUPOPUP() \
  PLAT_VOID_ENTRY(WM_INITMENUPOPUP, OnInitMenuPopup(plat::MenuFromHandle((HMENU)a.wParam), (UINT)LOWORD(a.lParam), (BOOL)HIWORD(a.lParam)))
#define ON_WM_CAPTURECHANGED() PLAT_VOID_ENTRY(WM_CAPTURECHANGED, OnCaptureChanged(PLAT_WND(a.lParam)))
#define ON_WM_ENTERSIZEMOVE() PLAT_VOID_ENTRY(WM_ENTERSIZEMOVE, OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() PLAT_VOID_ENTRY(WM_EXITSIZEMOVE, OnExitSizeMove())
// The handler may edit the WINDOWPOS before it takes effect; in the CHANGED message below the move
// has already been made.
#define ON_WM_WINDOWPOSCHANGING() PLAT_VOID_ENTRY(WM_WINDOWPOSCHANGING, OnWindowPosChanging((WINDOWPOS*)a.lParam))
#define ON_WM_WINDOWPOSCHANGED() PLAT_VOID_ENTRY(WM_WINDOWPOSCHANGED, OnWindowPosChanged((WINDOWPOS*)a.lParam))
// lParam is passed on raw because its meaning depends on the event: a child's handle for creation
// and destruction, a point for mouse clicks.
#define ON_WM_PARENTNOTIFY() PLAT_VOID_ENTRY(WM_PARENTNOTIFY, OnParentNotify((UINT)LOWORD(a.wParam), a.lParam))
#define ON_WM_SYSCOLORCHANGE() PLAT_VOID_ENTRY(WM_SYSCOLORCHANGE, OnSysColorChange())
#define ON_WM_SETTINGCHANGE() PLAT_VOID_ENTRY(WM_SETTINGCHANGE, OnSettingChange((UINT)a.wParam, (LPCSTR)a.lParam))
#define ON_WM_CANCELMODE() PLAT_VOID_ENTRY(WM_CANCELMODE, OnCancelMode())
// Both children involved get this message. lParam is the one coming up and wParam the one going
// down, so comparing lParam with the window's own handle gives TRUE in the activated child and
// FALSE in the other.
#define ON_WM_MDIACTIVATE()                                                                             \
  PLAT_VOID_ENTRY(WM_MDIACTIVATE, OnMDIActivate((HWND)a.lParam == PLAT_SELF->m_hWnd, PLAT_WND(a.lParam), \
                                                PLAT_WND(a.wParam)))
// Handled only if the control supplies a brush; a null result returns FALSE and leaves the colour
// to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
  {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, PLAT_THUNK {                                            \
     a.result = (LRESULT)PLAT_SELF->CtlColor(plat::DCFromHandle((HDC)a.wParam), a.nCode);          \
     return a.result != 0;                                                                         \
   }},
// The handler has no sender argument, since the control receiving the reflected message is the
// scroll bar or slider itself.
#define ON_WM_HSCROLL_REFLECT() \
  PLAT_VOID_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, HScroll((UINT)LOWORD(a.wParam), (UINT)HIWORD(a.wParam)))
#define ON_WM_VSCROLL_REFLECT() \
  PLAT_VOID_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, VScroll((UINT)LOWORD(a.wParam), (UINT)HIWORD(a.wParam)))

// Up-down (spin) control wrapper: every call is a UDM_* message.
#pragma once
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

// Wraps an up-down control that itself holds the range, position, number base and buddy window, so
// the getters ask it afresh. Several calls come in a 16-bit and a 32-bit form; values that do not
// fit a short need the forms with 32 in their name.
class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
  CSpinButtonCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, UPDOWN_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // The message wants the upper limit in the low word and the lower one in the high word: 0 to 100
  // travels as 0x00000064.
  void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
  void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, (WPARAM)lower, (LPARAM)upper); }
  void GetRange(int& lower, int& upper) const { SendMessage(UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper); }
  DWORD GetRange() const { return (DWORD)SendMessage(UDM_GETRANGE); }
  // The previous position comes back in the low word, and the cast to short restores its sign:
  // 0xFFFB becomes -5.
  int SetPos(int pos) { return (int)(short)LOWORD(SendMessage(UDM_SETPOS, 0, MAKELPARAM(pos, 0))); }
  int SetPos32(int pos) { return (int)SendMessage(UDM_SETPOS32, 0, (LPARAM)pos); }
  // The position; the high word is non-zero when the buddy's text is not a number of the range.
  int GetPos() const { return (int)SendMessage(UDM_GETPOS); }
  int GetPos32(BOOL* error = nullptr) const { return (int)SendMessage(UDM_GETPOS32, 0, (LPARAM)error); }
  CWnd* SetBuddy(CWnd* buddy) { return CWnd::FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)CWnd::SafeHwnd(buddy))); }
  CWnd* GetBuddy() const { return CWnd::FromHandle((HWND)SendMessage(UDM_GETBUDDY)); }
  int SetBase(int base) { return (int)SendMessage(UDM_SETBASE, (WPARAM)base); }
  UINT GetBase() const { return (UINT)SendMessage(UDM_GETBASE); }
  BOOL SetAccel(int count, UDACCEL* accel) { return (BOOL)SendMessage(UDM_SETACCEL, (WPARAM)count, (LPARAM)accel); }
};

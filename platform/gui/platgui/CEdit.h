// Edit control wrapper: every call is an EM_* (or WM_*) message.
#pragma once
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

// Turns typed calls into control messages and unpacks the packed results. No text, selection or
// limit is cached here, so each getter asks the window again, and the answers mean something only
// once the object has a window, from Create or by binding an existing control.
class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
public:
  CEdit() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_EDIT, nullptr, style | WS_CHILD, rect, parent, id);
  }
  void GetSel(int& start, int& end) const {
    // Zeroed so that both results are 0 if the message is not handled. Passing pointers also gives
    // full-width positions, which the packed GetSel() cannot.
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    start = (int)s;
    end = (int)e;
  }
  // Start is in the low word and end in the high word: a selection from 3 to 7 comes back as
  // 0x00070003.
  DWORD GetSel() const { return (DWORD)SendMessage(EM_GETSEL); }
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    // The selection comes first, since EM_SCROLLCARET scrolls to wherever the caret is by then.
    // Positions 0 and -1 select everything.
    SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
  }
  // Going through short keeps -1 intact: 0xFFFF0000 becomes 0 and -1, not 0 and 65535. Positions
  // must therefore stay within 32767.
  void SetSel(DWORD sel, BOOL noScroll = FALSE) { SetSel((int)(short)LOWORD(sel), (int)(short)HIWORD(sel), noScroll); }
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, (WPARAM)canUndo, (LPARAM)text); }
  BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, (WPARAM)modified); }
  void LimitText(int chars = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)chars); }
  void SetLimitText(UINT chars) { SendMessage(EM_SETLIMITTEXT, (WPARAM)chars); }
  UINT GetLimitText() const { return (UINT)SendMessage(EM_GETLIMITTEXT); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, (WPARAM)readOnly); }
  // The unsigned step stops a character above 127 from being sign-extended into a huge WPARAM.
  void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(unsigned char)ch); }
  char GetPasswordChar() const { return (char)SendMessage(EM_GETPASSWORDCHAR); }
  int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
  int LineIndex(int line = -1) const { return (int)SendMessage(EM_LINEINDEX, (WPARAM)line); }
  int LineLength(int charIndex = -1) const { return (int)SendMessage(EM_LINELENGTH, (WPARAM)charIndex); }
  int LineFromChar(int charIndex = -1) const { return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)charIndex); }
  // The line's text into buf (max chars); not terminated, as the control gives it.
  int GetLine(int line, LPSTR buf, int max) const {
    // The capacity travels in the buffer's first two bytes, so a smaller buffer is refused with 0;
    // max must itself fit in 16 bits.
    if (!buf || max < (int)sizeof(WORD)) return 0;
    *(WORD*)buf = (WORD)max;
    return (int)SendMessage(EM_GETLINE, (WPARAM)line, (LPARAM)buf);
  }
  int GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
  // The message wants the horizontal amount in wParam, hence the swapped order.
  void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, (WPARAM)chars, (LPARAM)lines); }
  BOOL CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
  CPoint PosFromChar(UINT ch) const {
    LRESULT r = SendMessage(EM_POSFROMCHAR, ch);
    // Signed, because a character scrolled out of view has negative coordinates: 0xFFFB is -5.
    return CPoint((short)LOWORD(r), (short)HIWORD(r));
  }
  int CharFromPos(CPoint pt) const { return (int)SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)); }
  void GetRect(LPRECT rect) const { SendMessage(EM_GETRECT, 0, (LPARAM)rect); }
  void SetMargins(UINT left, UINT right) { SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right)); }
};

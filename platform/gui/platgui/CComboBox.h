// Combo box wrapper: every call is a CB_* message.
#pragma once
#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
public:
  CComboBox() = default;
  // The height of rect is the height of the field plus the dropped list.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_COMBOBOX, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
  int AddString(LPCSTR s) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)s); }
  // Unlike AddString, this does not sort, even in a sorted combo box; index -1 appends.
  int InsertString(int index, LPCSTR s) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)index, (LPARAM)s); }
  int DeleteString(UINT index) { return (int)SendMessage(CB_DELETESTRING, index); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
  // Index -1 clears the selection, and the result is then CB_ERR although nothing went wrong.
  int SetCurSel(int index) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)index); }
  // The caller's buffer must hold GetLBTextLen(index) + 1 chars, as no size is passed along.
  int GetLBText(int index, LPSTR buf) const { return (int)SendMessage(CB_GETLBTEXT, (WPARAM)index, (LPARAM)buf); }
  void GetLBText(int index, CString& s) const {
    int n = GetLBTextLen(index);
    // A bad index gives CB_ERR (-1); s is emptied so that the caller does not go on with its old
    // text.
    if (n < 0) {
      s.Empty();
      return;
    }
    // One char more than the length, for the terminator: "Map" has n = 3 and needs 4.
    char* p = s.GetBuffer(n + 1);
    int got = GetLBText(index, p);
    // The count is passed on to fix the string's length; a failed read is turned into 0, since a
    // negative length would not mean "empty" to ReleaseBuffer.
    s.ReleaseBuffer(got < 0 ? 0 : got);
  }
  int GetLBTextLen(int index) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)index); }
  // CB_ERR doubles as the failure value, so stored data of -1 cannot be told from an error.
  DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)index); }
  int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
  // On a bad index this is (void*)-1, not null, so a null test does not catch it.
  void* GetItemDataPtr(int index) const { return (void*)GetItemData(index); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, (DWORD_PTR)data); }
  // Matches a prefix, ignoring case; the search starts behind item "after" and wraps round, and -1
  // starts at the top.
  int FindString(int after, LPCSTR s) const { return (int)SendMessage(CB_FINDSTRING, (WPARAM)after, (LPARAM)s); }
  int FindStringExact(int after, LPCSTR s) const { return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)after, (LPARAM)s); }
  int SelectString(int after, LPCSTR s) { return (int)SendMessage(CB_SELECTSTRING, (WPARAM)after, (LPARAM)s); }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, (WPARAM)show); }
  BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
  void GetDroppedControlRect(LPRECT rect) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)rect); }
  int SetDroppedWidth(UINT width) { return (int)SendMessage(CB_SETDROPPEDWIDTH, width); }
  int GetDroppedWidth() const { return (int)SendMessage(CB_GETDROPPEDWIDTH); }
  int GetItemHeight(int index) const { return (int)SendMessage(CB_GETITEMHEIGHT, (WPARAM)index); }
  int SetItemHeight(int index, UINT height) { return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)index, (LPARAM)height); }
  BOOL LimitText(int chars) { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)chars); }
  DWORD GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
  // Both ends are packed into 16 bits each: (0, -1) becomes low word 0 and high word 0xFFFF, which
  // selects the whole text.
  BOOL SetEditSel(int start, int end) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)); }
  int GetTopIndex() const { return (int)SendMessage(CB_GETTOPINDEX); }
  int SetTopIndex(int index) { return (int)SendMessage(CB_SETTOPINDEX, (WPARAM)index); }
  // Owner-drawn combo boxes draw and measure here (reflected messages).
  virtual void DrawItem(LPDRAWITEMSTRUCT) { m_bDefaultDraw = TRUE; }
  // Same rule as DrawItem: an override that skips the base leaves the flag as it is.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) { m_bDefaultDraw = TRUE; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  BOOL m_bDefaultDraw = FALSE;  // the base DrawItem/MeasureItem ran: the parent draws
};

// List box wrapper: every call is an LB_* message.
#pragma once
#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

// The object keeps no copy of the items, so each getter asks the window and needs it to exist.
// Most results pass through unchanged, so LB_ERR (-1) has to be checked by the caller before a
// result is used as an index or a count.
class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
public:
  CListBox() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_LISTBOX, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
  // Returns the new item's index. In a sorted list box this is its sorted place, not necessarily
  // the end.
  int AddString(LPCSTR s) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)s); }
  // Index -1 appends. Unlike AddString, this does not sort, even in a sorted list box.
  int InsertString(int index, LPCSTR s) { return (int)SendMessage(LB_INSERTSTRING, (WPARAM)index, (LPARAM)s); }
  int DeleteString(UINT index) { return (int)SendMessage(LB_DELETESTRING, index); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
  // Index -1 clears the selection, and the message then returns LB_ERR although nothing failed.
  int SetCurSel(int index) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)index); }
  int GetSel(int index) const { return (int)SendMessage(LB_GETSEL, (WPARAM)index); }
  // For multiple-selection boxes. The flag goes in wParam and the index in lParam, the reverse of
  // most calls here; index -1 applies to all items.
  int SetSel(int index, BOOL select = TRUE) { return (int)SendMessage(LB_SETSEL, (WPARAM)select, (LPARAM)index); }
  int SelItemRange(BOOL select, int first, int last) {
    // Both ends share one lParam, 16 bits each, so first and last have to fit in a word.
    return (int)SendMessage(LB_SELITEMRANGE, (WPARAM)select, MAKELPARAM(first, last));
  }
  int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
  int GetSelItems(int max, LPINT items) const { return (int)SendMessage(LB_GETSELITEMS, (WPARAM)max, (LPARAM)items); }
  // The message takes no buffer size: buf needs room for GetTextLen(index) characters and the
  // terminating null.
  int GetText(int index, LPSTR buf) const { return (int)SendMessage(LB_GETTEXT, (WPARAM)index, (LPARAM)buf); }
  void GetText(int index, CString& s) const {
    int n = GetTextLen(index);
    // A bad index gives LB_ERR here, and the caller gets an empty string instead of an error.
    if (n < 0) {
      s.Empty();
      return;
    }
    // The extra byte is for the null: a text of 5 characters asks for a buffer of 6.
    char* p = s.GetBuffer(n + 1);
    int got = GetText(index, p);
    // If the read fails, length 0 is set, so that -1 never reaches ReleaseBuffer as a length.
    s.ReleaseBuffer(got < 0 ? 0 : got);
  }
  int GetTextLen(int index) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)index); }
  DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)index); }
  int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
  // A failed lookup comes back as LB_ERR cast to a pointer, (void*)-1, so a null test does not
  // catch it.
  void* GetItemDataPtr(int index) const { return (void*)GetItemData(index); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, (DWORD_PTR)data); }
  // Matches by prefix, starting with the item behind after and wrapping round; -1 searches from
  // the top.
  int FindString(int after, LPCSTR s) const { return (int)SendMessage(LB_FINDSTRING, (WPARAM)after, (LPARAM)s); }
  int FindStringExact(int after, LPCSTR s) const { return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)after, (LPARAM)s); }
  int SelectString(int after, LPCSTR s) { return (int)SendMessage(LB_SELECTSTRING, (WPARAM)after, (LPARAM)s); }
  int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
  int SetTopIndex(int index) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)index); }
  int GetCaretIndex() const { return (int)SendMessage(LB_GETCARETINDEX); }
  int SetCaretIndex(int index, BOOL scroll = TRUE) { return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)index, scroll); }
  int GetAnchorIndex() const { return (int)SendMessage(LB_GETANCHORINDEX); }
  int GetItemHeight(int index) const { return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)index); }
  int SetItemHeight(int index, UINT height) { return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)index, MAKELPARAM(height, 0)); }
  int GetItemRect(int index, LPRECT rect) const { return (int)SendMessage(LB_GETITEMRECT, (WPARAM)index, (LPARAM)rect); }
  // The item at a client point; outside is TRUE when the point is beyond the items.
  UINT ItemFromPoint(CPoint pt, BOOL& outside) const {
    // The point is packed into two 16-bit halves, and the answer comes back the same way:
    // 0x00010004 means nearest item 4, with the point outside.
    LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    outside = HIWORD(r) != 0;
    return LOWORD(r);
  }
  // Owner-drawn list boxes draw and measure here (reflected messages).
  virtual void DrawItem(LPDRAWITEMSTRUCT) { m_bDefaultDraw = TRUE; }
  // An override that does not call the base leaves m_bDefaultDraw untouched.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) { m_bDefaultDraw = TRUE; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  BOOL m_bDefaultDraw = FALSE;  // the base DrawItem/MeasureItem ran: the parent draws
};

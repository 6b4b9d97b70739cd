// List view wrapper (report view): every call is an LVM_* message.
#pragma once
#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

class CImageList;
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1

// Calls with several values fill a zeroed LVCOLUMN or LVITEM on the stack, whose mask names the
// fields that count. The structure lives only for the call, which works because SendMessage
// returns after the message is handled.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
public:
  CListCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_LISTVIEW, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
  int InsertColumn(int col, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1) {
    LVCOLUMN c{};
    // A negative width or subItem means "not given": its mask bit stays off, so the -1 stored
    // below is ignored. With width 80 and subItem -1 the mask is text, format and width.
    c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
    // The field is a non-const pointer because the same structure also serves for reading;
    // inserting does not write through it.
    c.pszText = const_cast<LPSTR>(heading);
    c.fmt = format;
    c.cx = width;
    c.iSubItem = subItem;
    return (int)SendMessage(LVM_INSERTCOLUMN, (WPARAM)col, (LPARAM)&c);
  }
  int InsertColumn(int col, const LVCOLUMN* c) { return (int)SendMessage(LVM_INSERTCOLUMN, (WPARAM)col, (LPARAM)c); }
  BOOL DeleteColumn(int col) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)col); }
  BOOL GetColumn(int col, LVCOLUMN* c) const { return (BOOL)SendMessage(LVM_GETCOLUMN, (WPARAM)col, (LPARAM)c); }
  BOOL SetColumn(int col, const LVCOLUMN* c) { return (BOOL)SendMessage(LVM_SETCOLUMN, (WPARAM)col, (LPARAM)c); }
  int GetColumnWidth(int col) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, (WPARAM)col); }
  BOOL SetColumnWidth(int col, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)col, MAKELPARAM(cx, 0)); }
  int InsertItem(const LVITEM* item) { return (int)SendMessage(LVM_INSERTITEM, 0, (LPARAM)item); }
  int InsertItem(int index, LPCSTR text, int image = -1) {
    LVITEM it{};
    // The image field counts only from index 0 up; the default -1 leaves its bit off.
    it.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    it.iItem = index;
    it.pszText = const_cast<LPSTR>(text);
    it.iImage = image;
    return InsertItem(&it);
  }
  BOOL DeleteItem(int index) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)index); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
  BOOL GetItem(LVITEM* item) const { return (BOOL)SendMessage(LVM_GETITEM, 0, (LPARAM)item); }
  BOOL SetItem(const LVITEM* item) { return (BOOL)SendMessage(LVM_SETITEM, 0, (LPARAM)item); }
  CString GetItemText(int index, int sub) const {
    // Starts as an empty string, so if the message writes nothing the result is empty. Texts are
    // limited to 1023 characters plus the null.
    char buf[1024] = "";
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = (int)sizeof buf;
    // The row goes in wParam and the column in iSubItem, so neither iItem nor a mask is set.
    SendMessage(LVM_GETITEMTEXT, (WPARAM)index, (LPARAM)&it);
    return CString(buf);
  }
  BOOL SetItemText(int index, int sub, LPCSTR text) {
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = const_cast<LPSTR>(text);
    return (BOOL)SendMessage(LVM_SETITEMTEXT, (WPARAM)index, (LPARAM)&it);
  }
  DWORD_PTR GetItemData(int index) const {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = index;
    // 0 stands for a failed read as well as for a stored 0, so callers that must tell them apart
    // should use GetItem.
    return GetItem(&it) ? (DWORD_PTR)it.lParam : 0;
  }
  BOOL SetItemData(int index, DWORD_PTR data) {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = index;
    it.lParam = (LPARAM)data;
    return SetItem(&it);
  }
  UINT GetItemState(int index, UINT mask) const { return (UINT)SendMessage(LVM_GETITEMSTATE, (WPARAM)index, (LPARAM)mask); }
  BOOL SetItemState(int index, UINT state, UINT mask) {
    LVITEM it{};
    // Only bits in stateMask change: state 0 with mask LVIS_SELECTED deselects the item and leaves
    // its focus alone. Index -1 applies to all items.
    it.state = state;
    it.stateMask = mask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)index, (LPARAM)&it);
  }
  // The search begins behind start, so -1 includes item 0. The result is -1 when nothing matches.
  int GetNextItem(int start, int flags) const { return (int)SendMessage(LVM_GETNEXTITEM, (WPARAM)start, (LPARAM)flags); }
  UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT); }
  // Iteration over the selected items: a position is the item index plus one, 0 at the end.
  using POSITION = void*;
  // The plus one keeps item 0 distinct from the null end mark, and turns "none found" (-1) into
  // null.
  POSITION GetFirstSelectedItemPosition() const { return (POSITION)(INT_PTR)(GetNextItem(-1, LVNI_SELECTED) + 1); }
  int GetNextSelectedItem(POSITION& pos) const {
    // With items 0 and 3 selected, the position starts at 1; the first call returns 0 and sets it
    // to 4, the second returns 3 and sets it to null. A null position must not be passed in: it
    // returns -1 and starts over.
    int i = (int)(INT_PTR)pos - 1;
    // The next item is looked up before this one is returned, so deleting the returned item inside
    // the loop shifts the rows that the position refers to.
    pos = (POSITION)(INT_PTR)(GetNextItem(i, LVNI_SELECTED) + 1);
    return i;
  }
  int FindItem(LVFINDINFO* info, int start = -1) const { return (int)SendMessage(LVM_FINDITEM, (WPARAM)start, (LPARAM)info); }
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const {
    // The message reads from left which part of the item is wanted (LVIR_*), then overwrites the
    // rectangle, so rect must not be null.
    rect->left = (LONG)code;
    return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)index, (LPARAM)rect);
  }
  int HitTest(CPoint pt, UINT* flags = nullptr) const {
    // The order is point, flags, item, sub-item; both indices start as "none".
    LVHITTESTINFO hi{pt, 0, -1, -1};
    int r = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hi);
    if (flags) *flags = hi.flags;
    return r;
  }
  int SubItemHitTest(LPLVHITTESTINFO info) { return (int)SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)info); }
  BOOL EnsureVisible(int index, BOOL partialOk) { return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)index, partialOk); }
  int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX); }
  int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE); }
  // The zero wParam is the mask, and 0 means that the whole set is replaced. To add one style,
  // combine it with GetExtendedStyle() first.
  DWORD SetExtendedStyle(DWORD ex) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)ex); }
  DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
  CImageList* SetImageList(CImageList* list, int which) {
    // The control works with handles, so the list is converted on the way in and the previous one
    // on the way out.
    return FromImageListHandle((HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)which, (LPARAM)ToImageListHandle(list)));
  }
  BOOL SetBkColor(COLORREF c) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, (LPARAM)c); }
  BOOL SetTextColor(COLORREF c) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, (LPARAM)c); }
  BOOL SetTextBkColor(COLORREF c) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, (LPARAM)c); }
  // fn is given the lParam values of two items, not their indices, so item data has to be set
  // before sorting; data is passed on as its third argument.
  BOOL SortItems(PFNLVCOMPARE fn, DWORD_PTR data) { return (BOOL)SendMessage(LVM_SORTITEMS, (WPARAM)data, (LPARAM)fn); }
};

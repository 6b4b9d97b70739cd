// Tree view wrapper: every call is a TVM_* message; items are HTREEITEM handles.
#pragma once
#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

// Gives typed access to a tree view whose items, texts, states and selection all live in the
// control. The text forms of InsertItem fill one structure and send it through the structure form;
// the walking calls go through GetNextItem and the selecting ones through Select. Per-item getters
// and setters build a zeroed TVITEM whose mask names the fields that count, then pass it to
// GetItem or SetItem. A handle is good only until its item is deleted, so callers must drop the
// copies they keep.
class CImageList;

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
public:
  CTreeCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_TREEVIEW, nullptr, style | WS_CHILD, rect, parent, id);
  }
  HTREEITEM InsertItem(LPTVINSERTSTRUCT is) { return (HTREEITEM)SendMessage(TVM_INSERTITEM, 0, (LPARAM)is); }
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    // The mask names the text alone, so the zeros passed for images, state and data are
    // placeholders the control ignores.
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
  }
  HTREEITEM InsertItem(LPCSTR text, int image, int selImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selImage, 0, 0, 0, parent, after);
  }
  // A value takes effect only when its TVIF_ bit is in mask: state and stateMask need TVIF_STATE,
  // and param needs TVIF_PARAM.
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selImage, UINT state, UINT stateMask, LPARAM param,
                       HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT is{};
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = mask;
    // The cast is needed because the same structure also serves for reading text, which makes its
    // pointer non-const.
    is.item.pszText = const_cast<LPSTR>(text);
    is.item.iImage = image;
    is.item.iSelectedImage = selImage;
    is.item.state = state;
    is.item.stateMask = stateMask;
    is.item.lParam = param;
    return InsertItem(&is);
  }
  BOOL DeleteItem(HTREEITEM item) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)item); }
  // Deleting the root pseudo-item removes the whole tree, so handles held by the caller are stale
  // afterwards.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) { return (BOOL)SendMessage(TVM_EXPAND, code, (LPARAM)item); }
  UINT GetCount() const { return (UINT)SendMessage(TVM_GETCOUNT); }
  // Counts the items that fit in the window's height, not the items that exist or are expanded.
  UINT GetVisibleCount() const { return (UINT)SendMessage(TVM_GETVISIBLECOUNT); }
  UINT GetIndent() const { return (UINT)SendMessage(TVM_GETINDENT); }
  void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
  SHORT GetItemHeight() const { return (SHORT)SendMessage(TVM_GETITEMHEIGHT); }
  SHORT SetItemHeight(SHORT h) { return (SHORT)SendMessage(TVM_SETITEMHEIGHT, (WPARAM)h); }
  COLORREF SetBkColor(COLORREF c) { return (COLORREF)SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)c); }
  COLORREF GetBkColor() const { return (COLORREF)SendMessage(TVM_GETBKCOLOR); }
  COLORREF SetTextColor(COLORREF c) { return (COLORREF)SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)c); }
  COLORREF GetTextColor() const { return (COLORREF)SendMessage(TVM_GETTEXTCOLOR); }
  // The list stays the caller's; the previous one is returned.
  CImageList* SetImageList(CImageList* list, int which) {
    // The handle conversions run in both directions: the new list goes out as a handle, and the
    // replaced handle comes back as a list object.
    return FromImageListHandle((HIMAGELIST)SendMessage(TVM_SETIMAGELIST, (WPARAM)which, (LPARAM)ToImageListHandle(list)));
  }
  CImageList* GetImageList(int which) const { return FromImageListHandle((HIMAGELIST)SendMessage(TVM_GETIMAGELIST, (WPARAM)which)); }

  // Null means there is no such item, which ends a walk: start with GetChildItem and repeat
  // GetNextSiblingItem until null. When deleting along the way, fetch the next sibling before
  // deleting the current item.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const { return (HTREEITEM)SendMessage(TVM_GETNEXTITEM, code, (LPARAM)item); }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  // Visible here means that the parents are expanded; the item may still be scrolled out of the
  // window.
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  BOOL ItemHasChildren(HTREEITEM item) const {
    TVITEM it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = item;
    // A failed query counts as no children. The field can also be set by the program to show an
    // expand button before children are inserted, so TRUE does not promise that GetChildItem finds
    // one.
    return GetItem(&it) && it.cChildren != 0;
  }

  BOOL Select(HTREEITEM item, UINT code) { return (BOOL)SendMessage(TVM_SELECTITEM, code, (LPARAM)item); }
  // Moves the real selection, so the parent window gets the selection-change notifications; a null
  // item clears the selection.
  BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
  BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
  BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
  // A FALSE result is not necessarily a failure: the message reports nonzero only when it scrolled
  // without expanding anything.
  BOOL EnsureVisible(HTREEITEM item) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)item); }

  BOOL GetItem(TVITEM* item) const { return (BOOL)SendMessage(TVM_GETITEM, 0, (LPARAM)item); }
  BOOL SetItem(TVITEM* item) { return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)item); }
  CString GetItemText(HTREEITEM item) const {
    // Starts out empty so that a failed query yields an empty string. The size passed includes the
    // terminator, which limits the result to 1023 characters.
    char buf[1024] = "";
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = (int)sizeof buf;
    GetItem(&it);
    return CString(buf);
  }
  BOOL SetItemText(HTREEITEM item, LPCSTR text) {
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = const_cast<LPSTR>(text);
    return SetItem(&it);
  }
  DWORD_PTR GetItemData(HTREEITEM item) const {
    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    // Zero stands both for a failed query and for an item whose stored data is 0.
    return GetItem(&it) ? (DWORD_PTR)it.lParam : 0;
  }
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    it.lParam = (LPARAM)data;
    return SetItem(&it);
  }
  BOOL GetItemImage(HTREEITEM item, int& image, int& selImage) const {
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    it.hItem = item;
    BOOL ok = GetItem(&it);
    // Both outputs are written even when the query fails, so check the result before using them.
    image = it.iImage;
    selImage = it.iSelectedImage;
    return ok;
  }
  BOOL SetItemImage(HTREEITEM item, int image, int selImage) {
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    it.hItem = item;
    it.iImage = image;
    it.iSelectedImage = selImage;
    return SetItem(&it);
  }
  UINT GetItemState(HTREEITEM item, UINT mask) const { return (UINT)SendMessage(TVM_GETITEMSTATE, (WPARAM)item, (LPARAM)mask); }
  // Changes only the bits set in mask: state 0 with mask TVIS_BOLD clears bold and leaves
  // selection and expansion alone.
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM it{};
    it.mask = TVIF_STATE | TVIF_HANDLE;
    it.hItem = item;
    it.state = state;
    it.stateMask = mask;
    return SetItem(&it);
  }
  // Check boxes are state images 1 (clear) and 2 (checked).
  BOOL GetCheck(HTREEITEM item) const { return ((GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
  BOOL SetCheck(HTREEITEM item, BOOL check = TRUE) {
    // The image index sits in bits 12 to 15: checked is 2 << 12 = 0x2000, clear is 0x1000. The
    // mask covers the whole field, so the old index is replaced rather than combined with the new
    // one.
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
  }
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
    *(HTREEITEM*)rect = item;
    return (BOOL)SendMessage(TVM_GETITEMRECT, (WPARAM)textOnly, (LPARAM)rect);
  }
  // The point is in client coordinates. An item can also be returned for a point beside its label,
  // on its button or its indent, so pass flags when the exact part matters.
  HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const {
    TVHITTESTINFO hi{pt, 0, nullptr};
    HTREEITEM r = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&hi);
    if (flags) *flags = hi.flags;
    return r;
  }
  HTREEITEM HitTest(TVHITTESTINFO* info) const { return (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)info); }
  // Sorts by text and only the direct children of item; deeper levels need their own calls.
  BOOL SortChildren(HTREEITEM item) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)item); }
  // The callback compares the items' lParam values, not their handles or texts, so the item data
  // must be set before sorting.
  BOOL SortChildrenCB(LPTVSORTCB sort) { return (BOOL)SendMessage(TVM_SORTCHILDRENCB, 0, (LPARAM)sort); }
};

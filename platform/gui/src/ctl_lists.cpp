// The LISTBOX class (single, multiple and extended selection, sorted, owner-drawn) and the COMBOBOX class
// (simple, drop-down and drop-down list). A combo box keeps its items in a list box of its own: a child for the
// simple kind, a hidden popup (its owner is the combo) for the drop-down kinds; the edit of the editable kinds is
// a child EDIT with id 1001.
#include <QComboBox>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QWidget>

#include "ctlutil.h"
#include "platgui/CCheckListBox.h"
#include "faces.h"
#include "platgui/qtbridge.h"
#include "rows.h"

namespace plat::ctl {

namespace {

// Private messages between a combo box and its list.
enum : UINT {
  kLbSetCombo = 0x03A0,   // wParam: the combo that owns the list
  kCbListDone = 0x03A1,   // list to combo: wParam 1 = an item was chosen, 0 = the list was left
  kLbSetCheck = PLAT_LB_SETCHECK,  // a check list box's item check (wParam item, lParam state)
  kLbGetCheck = PLAT_LB_GETCHECK,
};

// The selection is kept as a flag on the item in single-selection lists too, so it moves with the
// item when others are inserted or deleted before it. In an owner-drawn list without strings, text
// stays empty and data holds the value passed at insertion.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool sel = false;
  int check = 0;  // the check state a check list box keeps per item
};

struct List {
  std::vector<Item> items;
  // -1 means no caret. A single choice puts it on the selected item; in multiple selection it
  // moves on its own and is what LB_GETCURSEL reports.
  int caret = -1;
  // The fixed end of a Shift range in extended selection; -1 until a plain or Ctrl choice sets it.
  int anchor = -1;
  // Index of the first row shown. Callers may set it out of range as long as syncBar runs
  // afterwards and brings it back.
  int top = 0;
  // Height shared by all rows in pixels; 0 means not known yet, and itemHeight then takes it from
  // the font.
  int itemH = 0;
  bool focus = false;
  // Set when the button goes down inside a combo's list, so that only a release belonging to such
  // a press counts as a choice.
  bool tracking = false;
  HWND combo = nullptr;  // set when the list belongs to a combo box
  bool bar = false;      // made with a vertical scroll bar: shown whenever the items need it
};

bool multiSel(HWND h) { return (style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool ownerDraw(HWND h) { return (style(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn list keeps text only with LBS_HASSTRINGS; otherwise the LPARAM of an insertion is
// an opaque value and must not be read as a string pointer.
bool hasStrings(HWND h) { return !ownerDraw(h) || (style(h) & LBS_HASSTRINGS); }

// The height is worked out on first use and then cached, so anything that changes the font has to
// set itemH back to 0.
int itemHeight(HWND h, List* l) {
  if (l->itemH <= 0) l->itemH = lineHeight(h);
  return l->itemH;
}

// Counts only whole rows: 100 pixels with 16-pixel rows give 6. The painters add one for the row
// cut off at the bottom. The result is at least 1, so paging still works in a list lower than one
// row.
int rows(HWND h, List* l) {
  RECT c;
  ::GetClientRect(h, &c);
  return std::max(1, (int)(c.bottom - c.top) / itemHeight(h, l));
}

// Clamps top and then passes the state to the scroll bar. With 20 items and a page of 6, top ends
// at 14 at most. The clamp runs without a bar as well, so this has to follow every change of item
// count, row height or window size.
void syncBar(HWND h, List* l) {
  int n = (int)l->items.size(), page = rows(h, l);
  l->top = std::max(0, std::min(l->top, std::max(0, n - page)));
  if (!l->bar) return;
  // The range ends at n - 1, not at the highest top: with nMax 19 and a page of 6 the bar stops at
  // 19 - 6 + 1 = 14, which agrees with the clamp above.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, n - 1), (UINT)page, l->top, 0};
  ::SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Scrolls by the least amount that shows the row. With top 0 and a page of 6, row 9 moves top to
// 4, so rows 4 to 9 are visible. A negative index leaves the view alone.
void ensureVisible(HWND h, List* l, int i) {
  if (i < 0) return;
  int page = rows(h, l);
  if (i < l->top) l->top = i;
  else if (i >= l->top + page) l->top = i - page + 1;
  syncBar(h, l);
}

// Where the list's notifications go: a combo's list tells its combo, a plain one its parent.
void tell(HWND h, List* l, int code) {
  // Nothing is sent for a combo's list: the combo learns of a finished choice through kCbListDone
  // and sends its own CBN_ codes to the parent.
  if (l->combo) return;
  // These three codes need LBS_NOTIFY; the focus codes go out without it.
  if ((code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL) && !(style(h) & LBS_NOTIFY)) return;
  command(h, code);
}

// In the multiple kinds several items can be selected, so the caret index is the answer; otherwise
// it is the first selected item, or -1.
int curSel(HWND h, List* l) {
  if (multiSel(h)) return l->caret;
  for (size_t i = 0; i < l->items.size(); ++i)
    if (l->items[i].sel) return (int)i;
  return -1;
}

// An index that matches no item, such as -1, clears the whole selection.
void selectOnly(List* l, int i) {
  for (size_t k = 0; k < l->items.size(); ++k) l->items[k].sel = (int)k == i;
}

// Looks at all items once, starting behind the given index and wrapping round, so the item at that
// index is tried last. With 5 items and after = 3 the order is 4, 0, 1, 2, 3. An after of -1 or
// one out of range starts at item 0. Case is ignored in both modes; a null string or an empty list
// gives LB_ERR.
int findString(List* l, int after, const char* s, bool exact) {
  int n = (int)l->items.size();
  if (!s || n == 0) return LB_ERR;
  std::string want = s;
  int start = after < -1 || after >= n ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const std::string& t = l->items[(size_t)i].text;
    if (exact ? compareNoCase(t, want) == 0 : startsNoCase(t, want)) return i;
  }
  return LB_ERR;
}

// Puts the item in and returns the index it got. Sorting needs text, so a list without strings
// ignores the sorted flag and uses the index as given; an index out of range, such as the -1 of
// LB_ADDSTRING, appends.
int insertAt(HWND h, List* l, int index, LPARAM lp, bool sorted) {
  Item it;
  if (hasStrings(h)) it.text = lp ? (const char*)lp : "";
  else it.data = (ULONG_PTR)lp;
  int n = (int)l->items.size();
  if (sorted && hasStrings(h)) {
    // The scan passes items that compare equal, so duplicates stay in the order they were added.
    // Sorted order holds only if the items already there are sorted.
    index = 0;
    while (index < n && compareNoCase(l->items[(size_t)index].text, it.text) <= 0) ++index;
  } else if (index < 0 || index > n) {
    index = n;
  }
  l->items.insert(l->items.begin() + index, it);
  if (l->caret >= index && multiSel(h)) ++l->caret;
  // The anchor has to stay on the same item: with the anchor at 3, an insertion at 1 moves it to
  // 4.
  if (l->anchor >= index) ++l->anchor;
  syncBar(h, l);
  ::InvalidateRect(h, nullptr, TRUE);
  return index;
}

// Works for rows that are scrolled out too, giving coordinates outside the client area. With top 4
// and 16-pixel rows, item 6 covers y 32 to 48.
RECT itemRect(HWND h, List* l, int i) {
  RECT c;
  ::GetClientRect(h, &c);
  int ih = itemHeight(h, l);
  return RECT{c.left, c.top + (i - l->top) * ih, c.right, c.top + (i - l->top + 1) * ih};
}

// Turns a client point into an item index clamped to the list. In an empty list the clamp yields
// 0, which is no item, so callers test the count first. outside speaks of the client rectangle
// only: a point in the blank space below the last row gives the last item with outside false.
int itemAt(HWND h, List* l, POINT p, bool* outside = nullptr) {
  RECT c;
  ::GetClientRect(h, &c);
  if (outside) *outside = !inside(c, p);
  // floor is needed for points above the client area: at y = -5 with 16-pixel rows it gives -1,
  // where integer division would give 0.
  int i = l->top + (int)std::floor((double)(p.y - c.top) / itemHeight(h, l));
  return std::max(0, std::min(i, (int)l->items.size() - 1));
}

// A choice by mouse or keyboard: the selection changes as the style says; true when it changed.
bool choose(HWND h, List* l, int i, bool shiftKey, bool ctrlKey, bool toggle) {
  if (i < 0 || i >= (int)l->items.size() || (style(h) & LBS_NOSEL)) return false;
  // The old flags are kept to find out whether anything really changed; choosing the item that is
  // already the only one selected returns false, and the callers then send no LBN_SELCHANGE.
  std::vector<bool> before;
  for (auto& it : l->items) before.push_back(it.sel);
  DWORD st = style(h);
  if (st & LBS_EXTENDEDSEL) {
    // The anchor stays put, so further Shift choices turn around it: with the anchor at 2, item 5
    // selects 2 to 5, and item 0 after that selects 0 to 2.
    if (shiftKey && l->anchor >= 0) {
      int a = std::min(l->anchor, i), b = std::max(l->anchor, i);
      // With Ctrl held as well, the range is added to what was selected before.
      if (!ctrlKey) selectOnly(l, -1);
      for (int k = a; k <= b; ++k) l->items[(size_t)k].sel = true;
    } else if (ctrlKey) {
      l->items[(size_t)i].sel = !l->items[(size_t)i].sel;
      l->anchor = i;
    } else {
      selectOnly(l, i);
      l->anchor = i;
    }
  } else if (st & LBS_MULTIPLESEL) {
    // Typing a letter passes toggle false, so in this style it moves only the caret; a click or
    // the space bar flips the item.
    if (toggle) l->items[(size_t)i].sel = !l->items[(size_t)i].sel;
  } else {
    selectOnly(l, i);
  }
  // Caret, scroll position and repaint are dealt with even when the selection stays the same and
  // the result is false.
  l->caret = i;
  ensureVisible(h, l, i);
  ::InvalidateRect(h, nullptr, TRUE);
  for (size_t k = 0; k < l->items.size(); ++k)
    if (before[k] != l->items[k].sel) return true;
  return false;
}

void paintList(HWND h, List* l) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT c;
  ::GetClientRect(h, &c);
  // A combo's list takes its colours and font from the combo, and in owner draw it is the combo
  // that appears as the control.
  HWND colorOf = l->combo ? l->combo : h;
  Colors col = ctlColors(colorOf, dc, WM_CTLCOLORLISTBOX);
  ::FillRect(dc, &c, col.brush);
  HGDIOBJ oldFont = selectFont(l->combo ? l->combo : h, dc);
  // One more than the whole rows, so the row cut off at the bottom edge gets painted.
  int n = (int)l->items.size(), page = rows(h, l) + 1;
  bool enabled = ::IsWindowEnabled(h);
  bool od = l->combo ? ((style(l->combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) : ownerDraw(h);
  for (int i = l->top; i < n && i < l->top + page; ++i) {
    RECT r = itemRect(h, l, i);
    const Item& it = l->items[(size_t)i];
    bool focusHere = l->focus && i == l->caret;
    if (od) {
      UINT st = (it.sel ? ODS_SELECTED : 0) | (focusHere ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      HWND ctl = l->combo ? l->combo : h;
      DRAWITEMSTRUCT dis{l->combo ? (UINT)ODT_COMBOBOX : (UINT)ODT_LISTBOX, (UINT)ctrlId(ctl), (UINT)i,
                         ODA_DRAWENTIRE, st, ctl, dc, r, it.data};
      // The owner draws the entire row, selection and focus included, which is why the default
      // drawing below is skipped.
      if (HWND p = parentOf(ctl)) ::SendMessage(p, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
      continue;
    }
    if (it.sel) fillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : it.sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : col.text);
    RECT t = r;
    t.left += 2;
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (style(h) & LBS_USETABSTOPS) fmt |= DT_EXPANDTABS;
    ::DrawText(dc, it.text.c_str(), (int)it.text.size(), &t, fmt);
    if (focusHere) ::DrawFocusRect(dc, &r);
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(h, &ps);
}

LRESULT listProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  // lifeCycle sees each message first and can end its handling. After that the state may still be
  // null, and such messages go to the default procedure.
  if (lifeCycle<List>(h, msg, &r)) return r;
  List* l = state<List>(h);
  if (!l) return ::DefWindowProc(h, msg, wp, lp);
  // This is the count before the message takes effect; a case that adds or removes items must read
  // the size again for its result, as LB_DELETESTRING does.
  int n = (int)l->items.size();
  // The cast to int makes a WPARAM of -1 negative, so it is rejected like an index past the end.
  auto valid = [n](WPARAM i) { return (int)i >= 0 && (int)i < n; };
  auto redraw = [h] { ::InvalidateRect(h, nullptr, TRUE); };
  switch (msg) {
    case WM_CREATE:
      l->bar = (style(h) & WS_VSCROLL) != 0;
      if (ownerDraw(h)) {
        // The structure is filled with the line height beforehand, so a parent that leaves it
        // alone gets rows of one text line. The question is put once, for item 0, and the answer
        // serves all rows, also with LBS_OWNERDRAWVARIABLE.
        MEASUREITEMSTRUCT mis{ODT_LISTBOX, (UINT)ctrlId(h), 0, 0, (UINT)lineHeight(h), 0};
        if (HWND p = parentOf(h)) ::SendMessage(p, WM_MEASUREITEM, (WPARAM)mis.CtlID, (LPARAM)&mis);
        if (mis.itemHeight > 0) l->itemH = (int)mis.itemHeight;
      }
      syncBar(h, l);
      return 0;
    case kLbSetCombo: l->combo = (HWND)wp; return 0;
    case WM_ACTIVATE:
      if (l->combo) return 0;  // a dropped list never takes the focus from its combo
      break;
    case WM_MOUSEACTIVATE:
      if (l->combo) return 3;  // MA_NOACTIVATE
      break;
    case WM_PAINT:
      if (!paintFace(h)) paintList(h, l);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: syncBar(h, l); return 0;
    case WM_SETFONT:
      r = ::DefWindowProc(h, msg, wp, lp);
      // Clearing the height makes itemHeight measure the new font, and also drops a height set
      // through LB_SETITEMHEIGHT. An owner-drawn list keeps the height its owner gave.
      if (!ownerDraw(h)) l->itemH = 0;
      syncBar(h, l);
      redraw();
      return r;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: l->focus = true; redraw(); tell(h, l, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: l->focus = false; redraw(); tell(h, l, LBN_KILLFOCUS); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      bool out = false;
      // itemAt would return 0 for an empty list, hence the separate -1.
      int i = n ? itemAt(h, l, p, &out) : -1;
      if (l->combo) {
        // While dropped the list holds the mouse capture, so clicks elsewhere arrive here too; one
        // outside the list closes it without a choice.
        if (out) ::SendMessage(l->combo, kCbListDone, 0, 0);
        else l->tracking = true;
        return 0;
      }
      if (::GetFocus() != h) ::SetFocus(h);
      if (i < 0 || out) return 0;
      // The first click of the pair has already changed the selection, so the second only reports
      // the double click and does not toggle the item again.
      if (msg == WM_LBUTTONDBLCLK) {
        tell(h, l, LBN_DBLCLK);
        return 0;
      }
      if (choose(h, l, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0, true)) tell(h, l, LBN_SELCHANGE);
      return 0;
    }
    case WM_MOUSEMOVE:
      // In a combo's list the selection follows the pointer. It is provisional for a dropped list:
      // closeUp puts back the earlier one if the list is left.
      if (l->combo && n) {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        bool out = false;
        int i = itemAt(h, l, p, &out);
        // Testing the flag first avoids a repaint for each small move within the same row.
        if (!out && !l->items[(size_t)i].sel) {
          selectOnly(l, i);
          l->caret = i;
          redraw();
        }
      }
      return 0;
    case WM_LBUTTONUP:
      // The press that opened the list went to the combo, and its release can arrive here because
      // of the capture. tracking is still false then, so the list stays open.
      if (l->combo && l->tracking) {
        l->tracking = false;
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        bool out = false;
        int i = n ? itemAt(h, l, p, &out) : -1;
        if (!out && i >= 0) {
          selectOnly(l, i);
          l->caret = i;
        }
        ::SendMessage(l->combo, kCbListDone, out ? 0 : 1, 0);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // Only the sign of the wheel delta counts: each message scrolls three rows.
      int d = GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -3 : 3;
      l->top = std::max(0, l->top + d);
      syncBar(h, l);
      redraw();
      return 0;
    }
    case WM_VSCROLL: {
      int page = rows(h, l);
      switch (LOWORD(wp)) {
        case SB_LINEUP: --l->top; break;
        case SB_LINEDOWN: ++l->top; break;
        case SB_PAGEUP: l->top -= page; break;
        case SB_PAGEDOWN: l->top += page; break;
        case SB_TOP: l->top = 0; break;
        // This goes past the last valid position on purpose; syncBar below cuts it back to the
        // last full page.
        case SB_BOTTOM: l->top = n; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: l->top = (int)HIWORD(wp); break;
      }
      l->top = std::max(0, l->top);
      syncBar(h, l);
      redraw();
      return 0;
    }
    case WM_KEYDOWN: {
      if (!n) return 0;
      // Without a caret c is -1, so Down goes to item 0, and Up gives -2, which the clamp below
      // turns into 0 as well.
      int page = rows(h, l), c = l->caret < 0 ? -1 : l->caret, to = c;
      switch (wp) {
        case VK_UP: to = c - 1; break;
        case VK_DOWN: to = c + 1; break;
        // A page step moves by one row less than the page: with 6 rows, caret 10 goes to 5 or 15.
        case VK_PRIOR: to = c - page + 1; break;
        case VK_NEXT: to = c + page - 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_SPACE:
          if ((style(h) & LBS_MULTIPLESEL) && c >= 0 && choose(h, l, c, false, false, true)) tell(h, l, LBN_SELCHANGE);
          return 0;
        default: return 0;
      }
      to = std::max(0, std::min(to, n - 1));
      // With LBS_MULTIPLESEL the movement keys shift only the caret; selecting is left to the
      // space bar.
      if (style(h) & LBS_MULTIPLESEL) {
        l->caret = to;
        ensureVisible(h, l, to);
        redraw();
        return 0;
      }
      bool changed = choose(h, l, to, ::GetKeyState(VK_SHIFT) < 0, false, false);
      if (changed) tell(h, l, LBN_SELCHANGE);
      return 0;
    }
    case WM_CHAR: {
      if (!n || wp < 32 || !hasStrings(h)) return 0;
      // The search begins behind the caret, so typing the same letter again walks through the
      // matches. With Ann, Bob, Al and the caret on Ann, "a" goes to Al and the next "a" wraps
      // back to Ann.
      int i = findString(l, l->caret, utf8Of((UINT)wp).c_str(), false);
      if (i >= 0 && choose(h, l, i, false, false, false)) tell(h, l, LBN_SELCHANGE);
      return 0;
    }
    case LB_ADDSTRING: return insertAt(h, l, -1, lp, (style(h) & LBS_SORT) != 0);
    // An explicit position is obeyed even in a list with LBS_SORT.
    case LB_INSERTSTRING: return insertAt(h, l, (int)wp, lp, false);
    case LB_DELETESTRING:
      if (!valid(wp)) return LB_ERR;
      l->items.erase(l->items.begin() + (int)wp);
      // A caret on the deleted item is lost; one behind it moves up with its item, so caret 5
      // becomes 4 when item 2 goes. The anchor follows the same rule.
      if (l->caret >= (int)wp) l->caret = l->caret == (int)wp ? -1 : l->caret - 1;
      if (l->anchor >= (int)wp) l->anchor = l->anchor == (int)wp ? -1 : l->anchor - 1;
      syncBar(h, l);
      redraw();
      return (LRESULT)l->items.size();
    case LB_RESETCONTENT:
      l->items.clear();
      l->caret = l->anchor = -1;
      l->top = 0;
      syncBar(h, l);
      redraw();
      return 0;
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL: return curSel(h, l);
    case LB_SETCURSEL:
      if (multiSel(h)) return LB_ERR;
      // An index that fits no item clears the selection. A negative one is a request to do so and
      // returns 0; one past the end returns LB_ERR although the selection is cleared too. No
      // notification goes out for changes made by these messages.
      if ((int)wp < 0 || !valid(wp)) {
        selectOnly(l, -1);
        l->caret = -1;
        redraw();
        return (int)wp < 0 ? 0 : LB_ERR;
      }
      selectOnly(l, (int)wp);
      l->caret = (int)wp;
      ensureVisible(h, l, (int)wp);
      redraw();
      return (LRESULT)wp;
    case LB_SETSEL:
      if (!multiSel(h)) return LB_ERR;
      // An item index of -1 addresses all items and leaves the caret where it is.
      if ((int)lp == -1) {
        for (auto& it : l->items) it.sel = wp != 0;
      } else {
        if (!valid((WPARAM)lp)) return LB_ERR;
        l->items[(size_t)lp].sel = wp != 0;
        l->caret = (int)lp;
      }
      redraw();
      return 0;
    case LB_GETSEL: return valid(wp) ? (l->items[wp].sel ? 1 : 0) : LB_ERR;
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!multiSel(h)) return LB_ERR;
      int a, b;
      bool on = true;
      // The plain message packs both ends into the words of lParam and takes the state from
      // wParam. The EX form derives the state from the order of its ends: 2 to 5 selects, 5 to 2
      // deselects. That is why the swap below must come after this step.
      if (msg == LB_SELITEMRANGE) a = LOWORD(lp), b = HIWORD(lp), on = wp != 0;
      else a = (int)wp, b = (int)lp, on = a <= b;
      if (a > b) std::swap(a, b);
      // Ends beyond the list are cut off rather than refused.
      for (int k = std::max(0, a); k <= std::min(b, n - 1); ++k) l->items[(size_t)k].sel = on;
      redraw();
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!multiSel(h)) return LB_ERR;
      int k = 0;
      for (auto& it : l->items) k += it.sel;
      return k;
    }
    case LB_GETSELITEMS: {
      if (!multiSel(h)) return LB_ERR;
      // wParam is the room in the caller's array, counted in ints; at most that many indexes are
      // written, in ascending order.
      int k = 0, room = (int)wp;
      auto* out = (int*)lp;
      for (int i = 0; i < n && k < room; ++i)
        if (l->items[(size_t)i].sel) out[k++] = i;
      return k;
    }
    case LB_GETTEXT:
      if (!valid(wp)) return LB_ERR;
      // Without strings the caller's buffer receives the raw item value, so it must have room for
      // a ULONG_PTR.
      if (!hasStrings(h)) {
        if (lp) *(ULONG_PTR*)lp = l->items[wp].data;
        return sizeof(ULONG_PTR);
      }
      // No buffer size is handed over here; the caller has to provide room for the length from
      // LB_GETTEXTLEN and the closing zero.
      return copyOut(l->items[wp].text, (char*)lp);
    case LB_GETTEXTLEN:
      if (!valid(wp)) return LB_ERR;
      return hasStrings(h) ? (LRESULT)l->items[wp].text.size() : (LRESULT)sizeof(ULONG_PTR);
    case LB_GETITEMDATA: return valid(wp) ? (LRESULT)l->items[wp].data : LB_ERR;
    case kLbGetCheck: return valid(wp) ? (LRESULT)l->items[wp].check : LB_ERR;
    case kLbSetCheck:
      if (!valid(wp)) return LB_ERR;
      if (l->items[wp].check != (int)lp) {
        l->items[wp].check = (int)lp;
        redraw();
      }
      return 0;
    case LB_SETITEMDATA:
      if (!valid(wp)) return LB_ERR;
      l->items[wp].data = (ULONG_PTR)lp;
      return 0;
    case LB_FINDSTRING: return findString(l, (int)wp, (const char*)lp, false);
    case LB_FINDSTRINGEXACT: return findString(l, (int)wp, (const char*)lp, true);
    case LB_SELECTSTRING: {
      int i = findString(l, (int)wp, (const char*)lp, false);
      if (i >= 0) {
        // In the multiple kinds the match joins the items already selected.
        if (multiSel(h)) l->items[(size_t)i].sel = true;
        else selectOnly(l, i);
        l->caret = i;
        ensureVisible(h, l, i);
        redraw();
      }
      return i;
    }
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX:
      // An empty list accepts any index, and syncBar then sets top to 0.
      if (n && !valid(wp)) return LB_ERR;
      l->top = (int)wp;
      syncBar(h, l);
      redraw();
      return 0;
    case LB_GETCARETINDEX: return l->caret;
    case LB_SETCARETINDEX:
      if (!valid(wp)) return LB_ERR;
      l->caret = (int)wp;
      ensureVisible(h, l, l->caret);
      redraw();
      return 0;
    case LB_GETANCHORINDEX: return l->anchor;
    // An index that fits no item removes the anchor, so the next Shift choice acts like one
    // without Shift.
    case LB_SETANCHORINDEX: l->anchor = valid(wp) ? (int)wp : -1; return 0;
    case LB_GETITEMHEIGHT: return itemHeight(h, l);
    case LB_SETITEMHEIGHT:
      if ((int)LOWORD(lp) <= 0) return LB_ERR;
      // The height applies to the whole list; the item index in wParam is not used.
      l->itemH = (int)LOWORD(lp);
      syncBar(h, l);
      redraw();
      return 0;
    case LB_GETITEMRECT:
      if (!valid(wp) || !lp) return LB_ERR;
      *(RECT*)lp = itemRect(h, l, (int)wp);
      return 1;
    case LB_ITEMFROMPOINT: {
      // The low word is the item and the high word is 1 for a point outside; an empty list reports
      // item 0 and outside.
      if (!n) return MAKELRESULT(0, 1);
      bool out = false;
      int i = itemAt(h, l, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &out);
      return MAKELRESULT((WORD)i, out ? 1 : 0);
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- combo boxes
struct Combo {
  HWND list = nullptr;
  HWND edit = nullptr;
  bool dropped = false;
  // Height of the field. For the drop-down kinds it is also the height of the whole window,
  // whatever height the window was asked to have.
  int fieldH = 21;
  // Upper limit for the height of the dropped list; dropDown makes it shorter when there are few
  // items.
  int droppedH = 100;
  // Least width of the dropped list; with 0 the combo's own width decides.
  int droppedW = 0;
  // True as well while the child edit has the focus, because EN_SETFOCUS and EN_KILLFOCUS keep it
  // up to date.
  bool focus = false;
  bool quiet = false;  // the edit's text is being set by the combo itself
  // The selection when the list opened. Leaving the list restores it, and accepting compares with
  // it to decide whether CBN_SELCHANGE is due.
  int selAtDrop = -1;
};

// The EDIT procedure that comboEditProc replaces and passes messages on to. One variable serves
// all combos because their edits are made from the same class.
WNDPROC g_editProc = nullptr;

// The two low style bits hold the kind: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so
// they are compared as a number and not tested as single flags.
UINT comboKind(HWND h) { return style(h) & 3; }
bool editable(HWND h) { return comboKind(h) == CBS_DROPDOWN || comboKind(h) == CBS_SIMPLE; }

// The list alone holds the selection; the combo asks for it each time and keeps no copy that could
// go stale.
int comboSel(Combo* c) { return c->list ? (int)::SendMessage(c->list, LB_GETCURSEL, 0, 0) : -1; }

std::string itemText(Combo* c, int i) {
  if (!c->list || i < 0) return {};
  int n = (int)::SendMessage(c->list, LB_GETTEXTLEN, (WPARAM)i, 0);
  if (n < 0) return {};
  // The extra ULONG_PTR of room matters for a list without strings, where LB_GETTEXT writes a raw
  // value instead of text. For "abc" on a 64-bit build this gives 3 + 8 + 1 = 12 bytes, cut to 3
  // at the first zero below.
  std::string s((size_t)n + sizeof(ULONG_PTR) + 1, '\0');
  ::SendMessage(c->list, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data());
  s.resize(strlen(s.c_str()));
  return s;
}

void setEditText(Combo* c, const std::string& s) {
  if (!c->edit) return;
  // The edit reports its change while WM_SETTEXT is still being handled; with quiet set, comboProc
  // passes no CBN_EDITCHANGE or CBN_EDITUPDATE on, so the parent hears only of typing by the user.
  c->quiet = true;
  ::SendMessage(c->edit, WM_SETTEXT, 0, (LPARAM)s.c_str());
  ::SendMessage(c->edit, EM_SETSEL, 0, -1);
  c->quiet = false;
}

// The parts of the field as the face draws them (client coordinates), when the combo has one.
bool faceField(HWND h, RECT* edit, RECT* arrow);

// The area where a click opens an editable combo. The arrow part of the face comes first, so that
// the hit area matches what is drawn; without one it is a strip of 17 pixels at the right of the
// field.
RECT buttonRect(HWND h, Combo* c) {
  RECT r, arrow;
  if (faceField(h, nullptr, &arrow)) return arrow;
  ::GetClientRect(h, &r);
  return RECT{r.right - 17, 0, r.right, c->fieldH};
}

void closeUp(HWND h, Combo* c, bool ok) {
  if (!c->dropped) return;
  // The flag is cleared before anything else, because hiding the list and the notifications below
  // can lead back here; a second call then returns at once.
  c->dropped = false;
  if (::GetCapture() == c->list) ::ReleaseCapture();
  ::ShowWindow(c->list, SW_HIDE);
  // The pointer or the keys have already moved the list's own selection, so on acceptance the list
  // is simply asked for it.
  int sel = comboSel(c);
  if (!ok) {
    ::SendMessage(c->list, LB_SETCURSEL, (WPARAM)c->selAtDrop, 0);
    sel = c->selAtDrop;
  }
  ::InvalidateRect(h, nullptr, TRUE);
  // The order is fixed: the end of the selection, then CBN_CLOSEUP, then the new edit text, and
  // CBN_SELCHANGE last, so a parent that reads the text on CBN_SELCHANGE finds the new one.
  command(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  command(h, CBN_CLOSEUP);
  if (ok && sel != c->selAtDrop) {
    if (c->edit) setEditText(c, itemText(c, sel));
    command(h, CBN_SELCHANGE);
  }
}

void dropDown(HWND h, Combo* c) {
  if (c->dropped || comboKind(h) == CBS_SIMPLE || !c->list) return;
  // Sent before the list is measured, so a parent can fill the list in its handler and still get
  // the right height and selection.
  command(h, CBN_DROPDOWN);
  RECT w;
  ::GetWindowRect(h, &w);
  int n = std::max(1, (int)::SendMessage(c->list, LB_GETCOUNT, 0, 0));
  int ih = (int)::SendMessage(c->list, LB_GETITEMHEIGHT, 0, 0);
  // The 2 pixels are for the border. With a limit of 100 and 18-pixel rows, 3 items give 56 and 10
  // items give 100. An empty list counts as one row, and the next line keeps one row visible even
  // under a smaller limit.
  int hgt = std::min(c->droppedH, n * ih + 2);
  hgt = std::max(hgt, ih + 2);
  int wid = std::max((int)(w.right - w.left), c->droppedW);
  ::SetWindowPos(c->list, HWND_TOP, w.left, w.bottom, wid, hgt, SWP_NOACTIVATE);
  // Must be read before the list is shown, since pointer moves over it change the selection.
  c->selAtDrop = comboSel(c);
  int sel = c->selAtDrop;
  if (sel >= 0) ::SendMessage(c->list, LB_SETTOPINDEX, (WPARAM)sel, 0);
  ::ShowWindow(c->list, SW_SHOWNA);
  // dropped is set before the capture is taken below. The capture brings clicks outside the list
  // to listProc, which is how such a click closes it.
  c->dropped = true;
  ::SetCapture(c->list);
  ::InvalidateRect(h, nullptr, TRUE);
}

// A selection changed by the keyboard while the list is closed (or open).
void stepSelection(HWND h, Combo* c, int to) {
  int n = (int)::SendMessage(c->list, LB_GETCOUNT, 0, 0);
  if (!n) return;
  // Steps beyond either end stop at the end. Up on the first item therefore leads to the same
  // item, and the test below returns without CBN_SELCHANGE.
  to = std::max(0, std::min(to, n - 1));
  if (to == comboSel(c)) return;
  ::SendMessage(c->list, LB_SETCURSEL, (WPARAM)to, 0);
  if (c->edit) setEditText(c, itemText(c, to));
  ::InvalidateRect(h, nullptr, TRUE);
  command(h, CBN_SELCHANGE);
}

// Handles the keys common to the combo itself and its edit. A false result means the key was not
// used up and the caller passes it on.
bool comboKey(HWND h, Combo* c, WPARAM vk, bool alt) {
  int sel = comboSel(c);
  int n = (int)::SendMessage(c->list, LB_GETCOUNT, 0, 0);
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (c->dropped) closeUp(h, c, true);
    else dropDown(h, c);
    return true;
  }
  switch (vk) {
    case VK_RETURN: if (c->dropped) closeUp(h, c, true); return c->dropped;
    case VK_ESCAPE: if (c->dropped) closeUp(h, c, false); return true;
    // With nothing selected both arrows lead to the first item: Up asks for 0 directly and Down
    // gets there from -1 + 1.
    case VK_UP: stepSelection(h, c, sel < 0 ? 0 : sel - 1); return true;
    case VK_DOWN: stepSelection(h, c, sel + 1); return true;
    // The page keys move by a fixed eight items, whatever height the list has.
    case VK_PRIOR: stepSelection(h, c, sel - 8); return true;
    case VK_NEXT: stepSelection(h, c, sel + 8); return true;
    case VK_HOME:
      // In an editable combo Home and End belong to the text and are left to the edit.
      if (c->edit) return false;
      stepSelection(h, c, 0);
      return true;
    case VK_END:
      if (c->edit) return false;
      stepSelection(h, c, n - 1);
      return true;
  }
  return false;
}

// Draws the combo when paintFace did not. The edit and the list are windows of their own, so only
// the field, the button and, for the drop-down list kind, the chosen item are drawn here.
void paintCombo(HWND h, Combo* c) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT cl;
  ::GetClientRect(h, &cl);
  bool enabled = ::IsWindowEnabled(h);
  Colors col = ctlColors(h, dc, comboKind(h) == CBS_DROPDOWNLIST ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
  Colors face = ctlColors(h, dc, WM_CTLCOLORSTATIC);
  ::FillRect(dc, &cl, face.brush);
  RECT field{cl.left, cl.top, cl.right, cl.top + c->fieldH};
  RECT in = field;
  ::DrawEdge(dc, &in, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  ::FillRect(dc, &in, enabled ? col.brush : GetSysColorBrush(COLOR_3DFACE));
  if (comboKind(h) != CBS_SIMPLE) {
    RECT b{in.right - 16, in.top, in.right, in.bottom};
    buttonFace(dc, b, c->dropped, false);
    arrow(dc, b, 0, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    in.right = b.left;
  }
  if (comboKind(h) == CBS_DROPDOWNLIST) {
    int sel = comboSel(c);
    RECT t = in;
    inflate(t, -1, -1);
    bool od = (style(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    // The field is highlighted only while the list is closed; once it is open the highlight is
    // shown in the list.
    bool hot = c->focus && !c->dropped;
    if (od) {
      // The field flag tells the owner that it draws the field and not a row of the list. With
      // nothing selected the item id is (UINT)-1 and the item data 0, so the owner must be ready
      // for that id.
      UINT st = 0x1000 /* ODS_COMBOBOXEDIT */ | (hot ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      ULONG_PTR data = sel >= 0 ? (ULONG_PTR)::SendMessage(c->list, LB_GETITEMDATA, (WPARAM)sel, 0) : 0;
      DRAWITEMSTRUCT dis{ODT_COMBOBOX, (UINT)ctrlId(h), (UINT)sel, ODA_DRAWENTIRE, st, h, dc, t, data};
      if (HWND p = parentOf(h)) ::SendMessage(p, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
    } else {
      HGDIOBJ oldFont = selectFont(h, dc);
      if (hot) fillSolid(dc, t, GetSysColor(COLOR_HIGHLIGHT));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : col.text);
      std::string s = itemText(c, sel);
      RECT tt = t;
      tt.left += 2;
      ::DrawText(dc, s.c_str(), (int)s.size(), &tt, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      if (hot) ::DrawFocusRect(dc, &t);
      ::SelectObject(dc, oldFont);
    }
  }
  ::EndPaint(h, &ps);
}

// Places the child windows after creation and after each size or field height change. A popup list
// is left out here because dropDown positions it when it opens.
void layoutCombo(HWND h, Combo* c) {
  RECT cl, field;
  ::GetClientRect(h, &cl);
  // The room on the right is for the arrow button, which the simple kind lacks. In the fallback
  // below a 120 pixel wide drop-down box gets an edit from x = 3 that is 120 - 18 - 3 = 99 wide.
  int right = comboKind(h) == CBS_SIMPLE ? cl.right - 2 : cl.right - 18;
  if (c->edit && comboKind(h) != CBS_SIMPLE && faceField(h, &field, nullptr))
    ::MoveWindow(c->edit, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
  else if (c->edit)
    ::MoveWindow(c->edit, 3, 3, std::max(0, right - 3), std::max(0, c->fieldH - 6), TRUE);
  if (comboKind(h) == CBS_SIMPLE && c->list)
    ::MoveWindow(c->list, 0, c->fieldH, cl.right, std::max(0, (int)cl.bottom - c->fieldH), TRUE);
}

// Sits in front of the EDIT procedure so that keys meant for the list reach the combo although the
// edit has the focus. Whatever is not handled here goes on to g_editProc.
LRESULT comboEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HWND combo = ::GetParent(h);
  Combo* c = combo ? state<Combo>(combo) : nullptr;
  if (c) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
      bool alt = msg == WM_SYSKEYDOWN;
      // Enter and Escape are taken only while the list is open; otherwise they keep their normal
      // effect in the edit.
      if (wp == VK_UP || wp == VK_DOWN || wp == VK_F4 || wp == VK_PRIOR || wp == VK_NEXT ||
          ((wp == VK_RETURN || wp == VK_ESCAPE) && c->dropped)) {
        if (comboKey(combo, c, wp, alt)) return 0;
      }
    } else if (msg == WM_GETDLGCODE) {
      LRESULT code = ::CallWindowProc(g_editProc, h, msg, wp, lp);
      // While the list is open all keys are asked for, so that a dialog does not take Enter or
      // Escape for its own buttons.
      return c->dropped ? code | DLGC_WANTALLKEYS : code;
    } else if (msg == WM_CHAR && (wp == '\r' || wp == 0x1b) && c->dropped) {
      return 0;
    }
  }
  return ::CallWindowProc(g_editProc, h, msg, wp, lp);
}

LRESULT comboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<Combo>(h, msg, &r)) return r;
  Combo* c = state<Combo>(h);
  if (!c) return ::DefWindowProc(h, msg, wp, lp);
  // Without a list, as after WM_DESTROY, the answer is CB_ERR. Results of the list can be returned
  // unchanged because LB_ERR and CB_ERR are both -1.
  auto toList = [&](UINT m, WPARAM w, LPARAM l) -> LRESULT {
    LRESULT res = c->list ? ::SendMessage(c->list, m, w, l) : CB_ERR;
    return res;
  };
  switch (msg) {
    case WM_CREATE: {
      auto* cs = (CREATESTRUCT*)lp;
      DWORD st = style(h);
      if (st & (WS_VSCROLL | WS_HSCROLL))  // the scroll bars are the list's
        ::SetWindowLong(h, GWL_STYLE, (LONG)(st & ~(DWORD)(WS_VSCROLL | WS_HSCROLL)));
      c->fieldH = lineHeight(h) + 8;
      // The list gets a scroll bar style whatever the combo asked for. Both owner-draw styles
      // become the fixed one, since all rows have one height.
      DWORD ls = WS_VSCROLL | LBS_NOTIFY | (st & CBS_SORT ? LBS_SORT : 0) |
                 (st & CBS_HASSTRINGS ? LBS_HASSTRINGS : 0) |
                 (st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) ? LBS_OWNERDRAWFIXED : 0);
      if (comboKind(h) == CBS_SIMPLE) {
        c->list = ::CreateWindowEx(0, "LISTBOX", nullptr, ls | WS_CHILD | WS_VISIBLE | WS_BORDER, 0, c->fieldH,
                                   cs->cx, std::max(0, cs->cy - c->fieldH), h, (HMENU)1000, nullptr, nullptr);
      } else {
        // The creation height of a drop-down box covers the field and the list: with cy 200 and a
        // field of 24 the list may take 176. A box made too low still gets a list of one field
        // height.
        c->droppedH = std::max(cs->cy - c->fieldH, c->fieldH);
        c->list = ::CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "LISTBOX", nullptr, ls | WS_POPUP | WS_BORDER,
                                   0, 0, cs->cx, c->droppedH, h, nullptr, nullptr, nullptr);
        // The popup must not take activation or focus from the combo, because losing the focus
        // closes the list.
        if (QWidget* w = plat::WindowWidget(c->list)) {
          w->setAttribute(Qt::WA_ShowWithoutActivating);
          w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        }
        ::SetWindowPos(h, nullptr, 0, 0, cs->cx, c->fieldH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (c->list) {
        ::SendMessage(c->list, kLbSetCombo, (WPARAM)h, 0);
        ::SendMessage(c->list, LB_SETITEMHEIGHT, 0, MAKELPARAM(lineHeight(h) + 2, 0));
        if (st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
          // The owner is asked in the combo's name, with its id and ODT_COMBOBOX, since it does
          // not know the inner list. The default height is offered first and holds if the owner
          // does not answer.
          MEASUREITEMSTRUCT mis{ODT_COMBOBOX, (UINT)ctrlId(h), 0, 0, (UINT)lineHeight(h) + 2, 0};
          if (HWND p = parentOf(h)) ::SendMessage(p, WM_MEASUREITEM, (WPARAM)mis.CtlID, (LPARAM)&mis);
          if (mis.itemHeight > 0) ::SendMessage(c->list, LB_SETITEMHEIGHT, 0, MAKELPARAM(mis.itemHeight, 0));
        }
      }
      if (editable(h)) {
        // Position and size are provisional; layoutCombo at the end of this case sets the real
        // ones.
        c->edit = ::CreateWindowEx(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3, 10, 10, h,
                                   (HMENU)1001, nullptr, nullptr);
        if (c->edit) {
          WNDPROC old = (WNDPROC)(void*)::SetWindowLongPtr(c->edit, GWLP_WNDPROC, (LONG_PTR)(void*)comboEditProc);
          if (!g_editProc) g_editProc = old;
        }
      }
      layoutCombo(h, c);
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      // the height a drop-down box is given holds its list: the field keeps its own, the list takes the rest
      auto* pos = (WINDOWPOS*)lp;
      // A height equal to the field's is the combo's own resizing and must not touch droppedH. Any
      // other is split: 150 with a field of 24 leaves the window at 24 and gives the list 126.
      if (pos && !(pos->flags & SWP_NOSIZE) && comboKind(h) != CBS_SIMPLE && pos->cy != c->fieldH) {
        c->droppedH = std::max(pos->cy - c->fieldH, c->fieldH);
        pos->cy = c->fieldH;
      }
      return 0;
    }
    case WM_SIZE: layoutCombo(h, c); return 0;
    case WM_SETFONT:
      r = ::DefWindowProc(h, msg, wp, lp);
      if (c->edit) ::SendMessage(c->edit, WM_SETFONT, wp, lp);
      if (c->list) ::SendMessage(c->list, WM_SETFONT, wp, lp);
      return r;
    case WM_PAINT:
      if (!paintFace(h)) paintCombo(h, c);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE:
      if (c->edit) ::EnableWindow(c->edit, (BOOL)wp);
      ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      // An editable combo hands the focus on to its edit; CBN_SETFOCUS is then sent when
      // EN_SETFOCUS comes back.
      if (c->edit) {
        ::SetFocus(c->edit);
        return 0;
      }
      c->focus = true;
      ::InvalidateRect(h, nullptr, TRUE);
      command(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // With an edit, the loss of focus is reported by EN_KILLFOCUS instead. A move into the
      // combo's own list does not count as leaving it.
      if (c->edit || (HWND)wp == c->list) return 0;
      c->focus = false;
      // Leaving the combo accepts the item highlighted in the open list, so this can send
      // CBN_SELCHANGE before CBN_KILLFOCUS.
      closeUp(h, c, true);
      ::InvalidateRect(h, nullptr, TRUE);
      command(h, CBN_KILLFOCUS);
      return 0;
    case WM_COMMAND:
      if ((HWND)lp == c->edit && c->edit) {
        switch (HIWORD(wp)) {
          case EN_CHANGE: if (!c->quiet) command(h, CBN_EDITCHANGE); break;
          case EN_UPDATE: if (!c->quiet) command(h, CBN_EDITUPDATE); break;
          case EN_SETFOCUS: c->focus = true; command(h, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            // The same rule as in WM_KILLFOCUS: focus that went to the list is still within the
            // combo.
            if (::GetFocus() == c->list) break;
            c->focus = false;
            closeUp(h, c, true);
            command(h, CBN_KILLFOCUS);
            break;
        }
        return 0;
      }
      if ((HWND)lp == c->list && c->list && comboKind(h) == CBS_SIMPLE) return 0;
      return 0;
    case kCbListDone: closeUp(h, c, wp != 0); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (::GetFocus() != h && (!c->edit || ::GetFocus() != c->edit)) ::SetFocus(h);
      // The drop-down list kind opens from anywhere in its field; with an edit only the button
      // does, as the rest is for text.
      if (comboKind(h) == CBS_DROPDOWNLIST || inside(buttonRect(h, c), p)) {
        if (c->dropped) closeUp(h, c, true);
        else dropDown(h, c);
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (comboKey(h, c, wp, msg == WM_SYSKEYDOWN)) return 0;
      break;
    case WM_CHAR:
      if (!c->edit && wp >= 32) {
        // Starts behind the current selection, so repeating a letter goes on to the next item that
        // begins with it.
        int i = (int)toList(LB_FINDSTRING, (WPARAM)comboSel(c), (LPARAM)utf8Of((UINT)wp).c_str());
        if (i >= 0) stepSelection(h, c, i);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      // A closed combo steps one item per wheel message, and rolling up goes towards the first
      // item.
      if (!c->dropped) stepSelection(h, c, comboSel(c) + (GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -1 : 1));
      return 0;
    case WM_SETTEXT:
      if (c->edit) {
        // Replaces the text only: the list's selection stays as it is and the parent gets no
        // CBN_EDITCHANGE.
        setEditText(c, lp ? (const char*)lp : "");
        return TRUE;
      } else {
        // Without an edit the text can only be that of an item, so this selects the one whose
        // whole text matches, case ignored, and fails if there is none.
        int i = (int)toList(LB_FINDSTRINGEXACT, (WPARAM)-1, lp);
        if (i < 0) return CB_ERR;
        toList(LB_SETCURSEL, (WPARAM)i, 0);
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
    case WM_GETTEXT:
      if (c->edit) return ::SendMessage(c->edit, msg, wp, lp);
      return copyOut(itemText(c, comboSel(c)), (char*)lp, (int)wp);
    case WM_GETTEXTLENGTH:
      if (c->edit) return ::SendMessage(c->edit, msg, wp, lp);
      return (LRESULT)itemText(c, comboSel(c)).size();
    case CB_ADDSTRING: return toList(LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return toList(LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: {
      LRESULT res = toList(LB_DELETESTRING, wp, lp);
      ::InvalidateRect(h, nullptr, TRUE);
      return res;
    }
    case CB_RESETCONTENT:
      toList(LB_RESETCONTENT, 0, 0);
      if (c->edit) setEditText(c, "");
      ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    case CB_GETCOUNT: return toList(LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return comboSel(c);
    case CB_SETCURSEL: {
      LRESULT res = toList(LB_SETCURSEL, wp, 0);
      // The text is taken from the selection that really resulted; an index that fits no item has
      // cleared it, and the edit then becomes empty.
      if (c->edit) setEditText(c, itemText(c, comboSel(c)));
      ::InvalidateRect(h, nullptr, TRUE);
      // Clearing with a negative index reports CB_ERR although it worked; the list itself would
      // return 0 for it. CBN_SELCHANGE is not sent for this message.
      return (int)wp < 0 ? CB_ERR : res;
    }
    case CB_GETLBTEXT: {
      if ((int)wp < 0 || (int)wp >= (int)toList(LB_GETCOUNT, 0, 0)) return CB_ERR;
      // Items with text go through itemText. An owner-drawn combo without strings has its raw item
      // value written to the buffer by LB_GETTEXT instead.
      if (!(style(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style(h) & CBS_HASSTRINGS))
        return copyOut(itemText(c, (int)wp), (char*)lp);
      return toList(LB_GETTEXT, wp, lp);
    }
    case CB_GETLBTEXTLEN: return toList(LB_GETTEXTLEN, wp, lp);
    case CB_FINDSTRING: return toList(LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return toList(LB_FINDSTRINGEXACT, wp, lp);
    case CB_SELECTSTRING: {
      int i = (int)toList(LB_FINDSTRING, wp, lp);
      if (i < 0) return CB_ERR;
      toList(LB_SETCURSEL, (WPARAM)i, 0);
      if (c->edit) setEditText(c, itemText(c, i));
      ::InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case CB_GETITEMDATA: return toList(LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return toList(LB_SETITEMDATA, wp, lp);
    // Index -1 means the field. The 6 pixels are its frame allowance, added again in
    // CB_SETITEMHEIGHT: a height of 18 makes a field of 24.
    case CB_GETITEMHEIGHT: return (int)wp == -1 ? c->fieldH - 6 : toList(LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT:
      if ((int)wp == -1) {
        // Has to be set before the resize below, because WM_WINDOWPOSCHANGING would otherwise take
        // the new height for room meant for the list.
        c->fieldH = (int)lp + 6;
        RECT w;
        ::GetClientRect(h, &w);
        if (comboKind(h) != CBS_SIMPLE) ::SetWindowPos(h, nullptr, 0, 0, w.right, c->fieldH, SWP_NOMOVE | SWP_NOZORDER);
        layoutCombo(h, c);
        return 0;
      }
      return toList(LB_SETITEMHEIGHT, 0, lp);
    case CB_SHOWDROPDOWN:
      // Hiding the list by message accepts the highlighted item, as a second click on the field
      // does.
      if (wp) dropDown(h, c);
      else closeUp(h, c, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lp) return CB_ERR;
      RECT w;
      ::GetWindowRect(h, &w);
      *(RECT*)lp = RECT{w.left, w.top, std::max(w.right, w.left + c->droppedW), w.bottom + c->droppedH};
      return 1;
    }
    case CB_SETDROPPEDWIDTH: c->droppedW = (int)wp; return c->droppedW;
    case CB_GETDROPPEDWIDTH: {
      RECT w;
      ::GetWindowRect(h, &w);
      return std::max((int)(w.right - w.left), c->droppedW);
    }
    case CB_LIMITTEXT: if (c->edit) ::SendMessage(c->edit, EM_LIMITTEXT, wp, 0); return TRUE;
    case CB_GETEDITSEL: return c->edit ? ::SendMessage(c->edit, EM_GETSEL, wp, lp) : CB_ERR;
    // The two words are sign-extended, so 0xFFFF reaches the edit as -1 and keeps its special
    // meaning for EM_SETSEL.
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      ::SendMessage(c->edit, EM_SETSEL, (WPARAM)(int)(short)LOWORD(lp), (LPARAM)(int)(short)HIWORD(lp));
      return TRUE;
    case CB_GETTOPINDEX: return toList(LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return toList(LB_SETTOPINDEX, wp, 0);
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI: return 0;
    case WM_DESTROY:
      // A child list goes away together with the combo, but the popup is destroyed explicitly
      // here. Clearing the pointer afterwards makes later list requests return CB_ERR.
      if (c->list && !(style(c->list) & WS_CHILD)) ::DestroyWindow(c->list);
      c->list = nullptr;
      return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- faces
// The rows of a list box (or of a combo's list) on a Qt list view, in the style's item look.
class ListFace : public plat::win::ControlFace {
public:
  explicit ListFace(HWND h) : ControlFace(h) {
    auto* v = new plat::win::RowsView;
    // The callbacks look up the list state on each call and check the index, since the items can
    // change between two calls of sync.
    v->text = [this](int i) {
      List* l = state<List>(hwnd());
      return l && i < (int)l->items.size() ? plat::win::ToQ(l->items[(size_t)i].text) : QString();
    };
    v->paintRow = [this](QPainter& p, const QRect& r, int i) { paintRow(p, r, i); };
    setWidget(v);
  }

  // Brings font, colours and visible range of the list into the Qt view. Texts are not copied: the
  // view fetches them through its callbacks.
  void sync() override {
    HWND h = hwnd();
    List* l = state<List>(h);
    if (!l) return;
    auto* v = static_cast<plat::win::RowsView*>(widget());
    HWND ctl = l->combo ? l->combo : h;
    v->setFont(plat::win::ControlFont(ctl));
    plat::win::CtlColors c = plat::win::ControlColors(h, WM_CTLCOLORLISTBOX, l->combo);
    plat::win::ApplyColors(v, c, QPalette::Base, QPalette::Text, false);
    // The count includes the partly visible row but stops at the last item: with 20 items, top 14
    // and 6 whole rows it is min(6, 7) = 6.
    int n = (int)l->items.size(), first = std::min(l->top, n), count = std::min(n - first, rows(h, l) + 1);
    int ih = itemHeight(h, l);
    drawn_.clear();
    bool od = l->combo ? (style(l->combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0 : ownerDraw(h);
    if (od) {
      // the owner draws the rows on screen during the list's paint, each on an image of its own
      bool enabled = ::IsWindowEnabled(h);
      for (int i = first; i < first + count; ++i) {
        const Item& it = l->items[(size_t)i];
        UINT st = (it.sel ? ODS_SELECTED : 0) | (l->focus && i == l->caret ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        // No device context is given here, as the drawing goes to the image that OwnerDrawn
        // returns.
        DRAWITEMSTRUCT dis{l->combo ? (UINT)ODT_COMBOBOX : (UINT)ODT_LISTBOX, (UINT)ctrlId(ctl), (UINT)i, ODA_DRAWENTIRE,
                           st, ctl, nullptr, itemRect(h, l, i), it.data};
        drawn_.push_back(plat::win::OwnerDrawn(parentOf(ctl), dis, c.back));
      }
    }
    v->setRows(first, count, ih);
  }

private:
  void paintRow(QPainter& p, const QRect& r, int i) {
    List* l = state<List>(hwnd());
    auto* v = static_cast<plat::win::RowsView*>(widget());
    if (!l || i >= (int)l->items.size()) return;
    // drawn_ begins with the view's first row, so the item index has to be made relative to it.
    int k = i - v->first();
    // Owner-drawn images already contain selection and focus, so nothing is painted over them; a
    // row without an image stays as it is.
    if (!drawn_.empty()) {
      if (k >= 0 && k < (int)drawn_.size()) p.drawImage(r.topLeft(), drawn_[(size_t)k]);
      return;
    }
    const Item& it = l->items[(size_t)i];
    if (it.sel) plat::win::PaintItemPanel(p, v, r, true, true);
    QPalette::ColorGroup g = ::IsWindowEnabled(hwnd()) ? QPalette::Active : QPalette::Disabled;
    p.setPen(v->palette().color(g, it.sel ? QPalette::HighlightedText : QPalette::Text));
    p.setFont(v->font());
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                ((style(hwnd()) & LBS_USETABSTOPS) ? Qt::TextExpandTabs : 0);
    p.drawText(r.adjusted(2, 0, 0, 0), flags, plat::win::ToQ(it.text));
    if (l->focus && i == l->caret) {
      QStyleOptionFocusRect f;
      f.initFrom(v);
      f.rect = r;
      v->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, v);
    }
  }

  // One image per visible row, rebuilt by sync; empty when the list is not owner-drawn, which is
  // how paintRow tells the two cases apart.
  std::vector<QImage> drawn_;
};

// The field of a drop-down combo: a Qt combo box that shows the choice (or the owner's picture of it) and whose
// list is the control's own.
class ComboField : public QComboBox {
public:
  // The owner's picture of the field, or a null image when the combo draws its text itself.
  QImage owner;
  // Changes only the style option. The Qt combo itself is not made editable, because the text is
  // entered in the control's own EDIT child.
  bool editableLook = false;
  bool dropped = false;

  // Used for both painting and measuring, so the rectangles that part returns fit what is drawn.
  QStyleOptionComboBox option() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.editable = editableLook;
    if (dropped) opt.state |= QStyle::State_On | QStyle::State_Sunken;
    return opt;
  }
  QRect part(QStyle::SubControl sc) const {
    QStyleOptionComboBox opt = option();
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, sc, this);
  }
  // Qt's own popup is suppressed; dropDown shows the control's list instead.
  void showPopup() override {}

protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionComboBox opt = option();
    // The text is removed from the option where the EDIT child or the owner's picture shows the
    // content, so it is not drawn twice.
    if (editableLook || !owner.isNull()) opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (!owner.isNull()) p.drawImage(part(QStyle::SC_ComboBoxEditField).topLeft(), owner);
    else if (!editableLook) p.drawControl(QStyle::CE_ComboBoxLabel, opt);
  }
};

class ComboFace : public plat::win::ControlFace {
public:
  explicit ComboFace(HWND h) : ControlFace(h) {
    if (comboKind(h) == CBS_SIMPLE) {
      // The simple kind has only a plain widget. The casts to ComboField in sync and field then
      // give null, so both do nothing for it.
      setWidget(new QWidget);
    } else {
      auto* f = new ComboField;
      f->editableLook = editable(h);
      setWidget(f);
    }
  }

  void sync() override {
    HWND h = hwnd();
    Combo* c = state<Combo>(h);
    auto* f = dynamic_cast<ComboField*>(widget());
    if (!c || !f) return;
    f->setFont(plat::win::ControlFont(h));
    f->dropped = c->dropped;
    int sel = comboSel(c);
    f->owner = QImage();
    if (!f->editableLook) {
      QString text = plat::win::ToQ(itemText(c, sel));
      // The Qt combo holds exactly one item, the chosen text; the real items stay in the list.
      // Added to an empty combo, it becomes the current one by itself.
      if (f->count() != 1) {
        f->clear();
        f->addItem(text);
      } else if (f->itemText(0) != text) {
        f->setItemText(0, text);
      }
      if (style(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        QRect r = f->part(QStyle::SC_ComboBoxEditField);
        bool hot = c->focus && !c->dropped;
        UINT st = 0x1000 /* ODS_COMBOBOXEDIT */ | (hot ? ODS_SELECTED | ODS_FOCUS : 0) |
                  (::IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        ULONG_PTR data = sel >= 0 ? (ULONG_PTR)::SendMessage(c->list, LB_GETITEMDATA, (WPARAM)sel, 0) : 0;
        DRAWITEMSTRUCT dis{ODT_COMBOBOX, (UINT)ctrlId(h), (UINT)sel, ODA_DRAWENTIRE, st, h, nullptr,
                           RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, data};
        f->owner = plat::win::OwnerDrawn(parentOf(h), dis, f->palette().color(QPalette::Base));
      }
    }
    f->update();
  }

  bool field(RECT* edit, RECT* arrow) const {
    auto* f = dynamic_cast<ComboField*>(widget());
    if (!f) return false;
    // QRect's right and bottom are the last pixel inside, while those of a RECT lie one further:
    // left 2 and width 100 give right() 101 and a RECT right of 102.
    auto rect = [](QRect q) { return RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1}; };
    if (edit) *edit = rect(f->part(QStyle::SC_ComboBoxEditField));
    if (arrow) *arrow = rect(f->part(QStyle::SC_ComboBoxArrow));
    return true;
  }
};

// False means that there is no face or that it is the plain widget of the simple kind; buttonRect
// and layoutCombo then use their fixed measures.
bool faceField(HWND h, RECT* edit, RECT* arrow) {
  auto* f = plat::win::faceAs<ComboFace>(h);
  if (!f || !f->widget()) return false;
  f->place();
  return f->field(edit, arrow);
}

}  // namespace

// Has to run before any combo box is created, because comboProc makes its list by the class name
// "LISTBOX".
void registerLists() {
  plat::win::RegisterFace("LISTBOX", [](HWND h) -> plat::win::ControlFace* { return new ListFace(h); });
  plat::win::RegisterFace("COMBOBOX", [](HWND h) -> plat::win::ControlFace* { return new ComboFace(h); });
  WNDCLASS wc{};
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; without it listProc could not send
  // LBN_DBLCLK.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = listProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "LISTBOX";
  ::RegisterClass(&wc);
  wc.lpfnWndProc = comboProc;
  wc.lpszClassName = "COMBOBOX";
  // The arrow button sits at the right edge, so a change of size has to repaint the whole combo
  // and not just the part newly uncovered.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  ::RegisterClass(&wc);
}

}  // namespace plat::ctl

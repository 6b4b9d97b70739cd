// The list view (SysListView32) in its report form: columns with a header row drawn at the top, items with
// sub-item texts, selection (single or several), LVN_* and NM_* notifications to the parent.
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>

#include "ctlutil.h"
#include "faces.h"
#include "platgui/CImageList.h"
#include "rows.h"

namespace plat::ctl {

namespace {

// Keeps the state of each report list view in a ListView and answers its window messages. Handlers
// change that state, call syncBar when the item count or scroll position moves, then ask for a
// redraw. Selection and focus changes on existing items go through setState, so the parent can
// refuse them. Painting has two routes: a registered Qt face, whose sync copies the visible rows
// into a snapshot that paintRow draws, or paintList with plain GDI when paintFace declines. Both
// take their geometry from rowRect and cellRect, so they agree with hitTest. registerListView has
// to run before such a window is created.
struct Column {
  std::string text;
  int width = 60;
  int fmt = LVCFMT_LEFT;
};
// texts is indexed by column and may be shorter than the column list; textOf supplies an empty
// string for the rest. An image of -1 means no icon. param is the application's own value, handed
// back in notifications and to the sort callback.
struct LvItem {
  std::vector<std::string> texts;
  int image = -1;
  UINT state = 0;
  LPARAM param = 0;
};
struct ListView {
  std::vector<Column> cols;
  std::vector<LvItem> items;
  // Index of the first row shown. syncBar holds it between 0 and the item count less one page.
  int top = 0;
  // Item from which a Shift+click range is measured, -1 for none. Inserting and deleting items
  // shift it so that it stays on the same item.
  int anchor = -1;
  DWORD exStyle = 0;
  HIMAGELIST small = nullptr;
  // CLR_NONE in bk or text makes paintList fall back to the system window colours.
  COLORREF bk = CLR_NONE, text = CLR_NONE, textBk = CLR_NONE;
  bool focus = false;
};

// Never under 16 pixels: a line height of 12 would give 15 and is raised, while 15 gives 18.
int rowH(HWND h) { return std::max(16, lineHeight(h) + 3); }
// Zero without a header, so that rows then start at the top of the client area with no special
// case elsewhere.
int headerH(HWND h) { return (style(h) & LVS_NOCOLUMNHEADER) ? 0 : lineHeight(h) + 8; }
// Counts whole rows only: a client height of 200 with a header of 24 and rows of 18 gives 176 / 18
// = 9. The minimum of 1 keeps paging and scroll limits meaningful in a tiny window. Painters add
// one row for the part left over at the bottom.
int pageRows(HWND h) {
  RECT c;
  ::GetClientRect(h, &c);
  return std::max(1, (int)(c.bottom - c.top - headerH(h)) / rowH(h));
}


// Call this after any change to the item count, the window size or top. It pulls top back into
// range, so callers may overshoot: with 30 items and a page of 9, top ends at 21 at most.
void syncBar(HWND h, ListView* v) {
  int n = (int)v->items.size(), page = pageRows(h);
  v->top = std::max(0, std::min(v->top, std::max(0, n - page)));
  bool need = n > page, has = (style(h) & WS_VSCROLL) != 0;
  // Showing or hiding the bar changes the client area and can bring a WM_SIZE that lands here
  // again, so it is done only when the need has changed.
  if (need != has) ::ShowScrollBar(h, SB_VERT, need);
  if (need) {
    // With a maximum of n - 1 and a page size set, the thumb stops at n - page, the same limit as
    // for top: 29 - 9 + 1 = 21.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, n - 1, (UINT)page, v->top, 0};
    ::SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
}

// The result is in client coordinates and is not clipped: rows above top get a y above the first
// row. The width is the sum of the column widths, not the client width.
RECT rowRect(HWND h, ListView* v, int i) {
  RECT c;
  ::GetClientRect(h, &c);
  int y = c.top + headerH(h) + (i - v->top) * rowH(h);
  int w = 0;
  for (auto& col : v->cols) w += col.width;
  return RECT{c.left, y, c.left + std::max(w, 1), y + rowH(h)};
}

// A sub beyond the last column yields a zero-width cell at the right end of the row.
RECT cellRect(HWND h, ListView* v, int i, int sub) {
  RECT r = rowRect(h, v, i);
  int x = r.left;
  for (int k = 0; k < sub && k < (int)v->cols.size(); ++k) x += v->cols[(size_t)k].width;
  int w = sub < (int)v->cols.size() ? v->cols[(size_t)sub].width : 0;
  return RECT{x, r.top, x + w, r.bottom};
}

std::string textOf(const LvItem& it, int sub) { return sub < (int)it.texts.size() ? it.texts[(size_t)sub] : std::string(); }

// Returns the parent's answer, which matters only for LVN_ITEMCHANGING; the other callers ignore
// it.
LRESULT tellItem(HWND h, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed, LPARAM param) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = param;
  return notify(h, code, &nm.hdr);
}

// A state change with LVN_ITEMCHANGING (may refuse) and LVN_ITEMCHANGED; true when applied.
bool setState(HWND h, ListView* v, int i, UINT state, UINT mask) {
  LvItem& it = v->items[(size_t)i];
  // Only bits in mask change: an item both selected and focused, given state 0 and mask
  // LVIS_SELECTED, keeps its focus bit.
  UINT now = (it.state & ~mask) | (state & mask);
  // An unchanged state counts as applied but sends nothing, so callers can loop over all items
  // without flooding the parent.
  if (now == it.state) return true;
  if (tellItem(h, LVN_ITEMCHANGING, i, 0, now, it.state, LVIF_STATE, it.param)) return false;
  UINT old = it.state;
  // Stored before LVN_ITEMCHANGED goes out, so a parent that queries the item in its handler reads
  // the new state.
  it.state = now;
  redraw(h);
  tellItem(h, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE, it.param);
  return true;
}

// Clears the other items first and sets i last, so the parent hears of the deselection before the
// selection. An i of -1 just clears everything.
void selectOnly(HWND h, ListView* v, int i) {
  for (int k = 0; k < (int)v->items.size(); ++k)
    if (k != i && (v->items[(size_t)k].state & (LVIS_SELECTED | LVIS_FOCUSED)))
      setState(h, v, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (i >= 0) setState(h, v, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int focused(ListView* v) {
  for (size_t i = 0; i < v->items.size(); ++i)
    if (v->items[i].state & LVIS_FOCUSED) return (int)i;
  return -1;
}

// Scrolls by the least amount: a row above the view becomes the first, a row below it becomes the
// last whole one. With a page of 9, item 20 below the view gives top = 12. Redrawing is left to
// the caller.
void ensureVisible(HWND h, ListView* v, int i) {
  int page = pageRows(h);
  if (i < v->top) v->top = i;
  else if (i >= v->top + page) v->top = i - page + 1;
  syncBar(h, v);
}

// Over the header, item stays -1 and sub is the column under the pointer, which the column click
// needs.
struct LvHit {
  int item = -1, sub = -1;
  UINT flags = LVHT_NOWHERE;
  bool header = false;
};

LvHit hitTest(HWND h, ListView* v, POINT p) {
  LvHit out;
  RECT c;
  ::GetClientRect(h, &c);
  int x = c.left;
  if (p.y < c.top + headerH(h)) {
    out.header = true;
    for (size_t k = 0; k < v->cols.size(); ++k) {
      // The right edge is exclusive, so a shared border belongs to the column on its right and a
      // column of width 0 is never hit.
      if (p.x >= x && p.x < x + v->cols[k].width) out.sub = (int)k;
      x += v->cols[k].width;
    }
    return out;
  }
  // With top 5, a header of 24 and rows of 18, a y of 70 gives 5 + 46 / 18 = item 7.
  int i = v->top + (p.y - c.top - headerH(h)) / rowH(h);
  if (i < 0 || i >= (int)v->items.size()) return out;
  for (size_t k = 0; k < v->cols.size(); ++k) {
    if (p.x >= x && p.x < x + v->cols[k].width) {
      out.item = i;
      out.sub = (int)k;
      out.flags = LVHT_ONITEMLABEL;
    }
    x += v->cols[k].width;
  }
  // With full row select, a point to the right of the last column still hits the row, reported as
  // column 0. Without it the point counts as empty space.
  if (out.item < 0 && (v->exStyle & LVS_EX_FULLROWSELECT)) {
    out.item = i;
    out.sub = 0;
    out.flags = LVHT_ONITEMLABEL;
  }
  return out;
}

// The GDI route, taken when paintFace reports that it did not paint the window.
void paintList(HWND h, ListView* v) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT c;
  ::GetClientRect(h, &c);
  bool enabled = ::IsWindowEnabled(h);
  COLORREF bk = v->bk != CLR_NONE ? v->bk : GetSysColor(COLOR_WINDOW);
  // The disabled grey wins over a text colour set by the application.
  COLORREF ink = !enabled ? GetSysColor(COLOR_GRAYTEXT) : v->text != CLR_NONE ? v->text : GetSysColor(COLOR_WINDOWTEXT);
  fillSolid(dc, c, bk);
  HGDIOBJ oldFont = selectFont(h, dc);
  ::SetBkMode(dc, TRANSPARENT);
  int hh = headerH(h);
  if (hh) {
    int x = c.left;
    ::SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (auto& col : v->cols) {
      RECT r{x, c.top, x + col.width, c.top + hh};
      buttonFace(dc, r, false, false);
      inflate(r, -4, 0);
      UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS |
                 (col.fmt == LVCFMT_RIGHT ? DT_RIGHT : col.fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
      ::DrawText(dc, col.text.c_str(), (int)col.text.size(), &r, fmt);
      x += col.width;
    }
  }
  CDC* cdc = CDC::FromHandle(dc);
  // One row more than fits whole, so the cut-off row at the bottom is painted too.
  int page = pageRows(h) + 1;
  bool fullRow = (v->exStyle & LVS_EX_FULLROWSELECT) != 0;
  for (int i = v->top; i < (int)v->items.size() && i < v->top + page; ++i) {
    const LvItem& it = v->items[(size_t)i];
    // Without the focus a selection is hidden unless LVS_SHOWSELALWAYS is set; it then appears on
    // the face colour with ordinary ink.
    bool sel = (it.state & LVIS_SELECTED) && (v->focus || (style(h) & LVS_SHOWSELALWAYS));
    COLORREF selBk = v->focus ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_3DFACE);
    COLORREF selInk = v->focus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink;
    // The full-row fill must come before the cells, or it would cover their icons and texts.
    if (sel && fullRow) fillSolid(dc, rowRect(h, v, i), selBk);
    for (size_t k = 0; k < v->cols.size(); ++k) {
      RECT r = cellRect(h, v, i, (int)k);
      if (k == 0 && v->small && it.image >= 0) {
        CImageList* il = FromImageListHandle(v->small);
        if (il && il->IsValid()) il->Draw(cdc, it.image, POINT{r.left + 2, r.top}, ILD_TRANSPARENT);
        // The text moves over for any item with an image index while a list is set, even if the
        // image could not be drawn.
        r.left += 18;
      }
      std::string s = textOf(it, (int)k);
      if (sel && k == 0 && !fullRow) {
        RECT b = r;
        // Without full row select only the label is highlighted. The extra 6 pixels match the
        // 3-pixel text inset on both sides, and the cell edge caps the width.
        b.right = std::min(b.right, b.left + textWidth(dc, s) + 6);
        fillSolid(dc, b, selBk);
      }
      ::SetTextColor(dc, sel && (fullRow || k == 0) ? selInk : ink);
      inflate(r, -3, 0);
      int fmt = v->cols[k].fmt;
      ::DrawText(dc, s.c_str(), (int)s.size(), &r,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                     (fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT));
    }
    if (v->exStyle & LVS_EX_GRIDLINES) {
      RECT r = rowRect(h, v, i);
      line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, GetSysColor(COLOR_3DFACE));
    }
    if (v->focus && (it.state & LVIS_FOCUSED)) {
      RECT r = rowRect(h, v, i);
      ::DrawFocusRect(dc, &r);
    }
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(h, &ps);
}

// Fills only the fields named in the mask. The text depends on iSubItem; image, state and param
// belong to the whole item.
void fillItem(const LvItem& it, LVITEM* out) {
  if (out->mask & LVIF_TEXT) copyOut(textOf(it, out->iSubItem), out->pszText, out->cchTextMax);
  if (out->mask & LVIF_IMAGE) out->iImage = it.image;
  if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
  if (out->mask & LVIF_PARAM) out->lParam = it.param;
}

// withState is true only for a new item. For an existing one LVM_SETITEM passes the state to
// setState instead, so that the parent is asked.
void applyItem(LvItem& it, const LVITEM* in, bool withState) {
  if ((in->mask & LVIF_TEXT) && in->pszText) {
    // Grows the list on demand: setting sub-item 3 on an item with one text leaves entries 1 and 2
    // empty.
    if ((int)it.texts.size() <= in->iSubItem) it.texts.resize((size_t)in->iSubItem + 1);
    it.texts[(size_t)in->iSubItem] = in->pszText;
  }
  // A sub-item carries nothing but text, so the remaining fields are ignored for it.
  if (in->iSubItem != 0) return;
  if (in->mask & LVIF_IMAGE) it.image = in->iImage;
  if (in->mask & LVIF_PARAM) it.param = in->lParam;
  if (withState && (in->mask & LVIF_STATE)) it.state = (it.state & ~in->stateMask) | (in->state & in->stateMask);
}

LRESULT listViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<ListView>(h, msg, &r)) return r;
  ListView* v = state<ListView>(h);
  if (!v) return ::DefWindowProc(h, msg, wp, lp);
  // The item count as the message arrives, signed so that it compares correctly with indexes of
  // -1.
  int n = (int)v->items.size();
  // The cast to int turns a WPARAM of -1 into a negative index, which is then rejected.
  auto valid = [n](WPARAM i) { return (int)i >= 0 && (int)i < n; };
  switch (msg) {
    case WM_PAINT:
      if (!paintFace(h)) paintList(h, v);
      return 0;
    // Claims the background as erased, since painting fills the whole client area itself; a
    // separate erase would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: syncBar(h, v); return 0;
    // Makes a dialog pass the arrow keys here instead of using them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: v->focus = true; redraw(h); notify(h, NM_SETFOCUS, nullptr); return 0;
    case WM_KILLFOCUS: v->focus = false; redraw(h); notify(h, NM_KILLFOCUS, nullptr); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (::GetFocus() != h) ::SetFocus(h);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      LvHit hit = hitTest(h, v, p);
      // A header press selects nothing. The parent gets LVN_COLUMNCLICK with item -1 and the
      // column in iSubItem, and does any sorting itself.
      if (hit.header) {
        if (msg == WM_LBUTTONDOWN && hit.sub >= 0 && !(style(h) & LVS_NOSORTHEADER))
          tellItem(h, LVN_COLUMNCLICK, -1, hit.sub, 0, 0, 0, 0);
        return 0;
      }
      // The first press of a double click has already set the selection, so the second one only
      // notifies.
      if (msg != WM_LBUTTONDBLCLK) {
        bool multi = !(style(h) & LVS_SINGLESEL);
        if (hit.item < 0) {
          // A left click on empty space clears the selection; a right click there leaves it alone.
          if (msg == WM_LBUTTONDOWN) selectOnly(h, v, -1);
        } else if (multi && (wp & MK_CONTROL) && msg == WM_LBUTTONDOWN) {
          // Ctrl toggles this one item and leaves the others, and the focus bit, as they were.
          setState(h, v, hit.item, (v->items[(size_t)hit.item].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
          v->anchor = hit.item;
        } else if (multi && (wp & MK_SHIFT) && v->anchor >= 0 && msg == WM_LBUTTONDOWN) {
          // With the anchor at 3 and a click on 7, items 3 to 7 are selected and the rest cleared;
          // clicking above the anchor works the same way. The anchor stays, so another Shift+click
          // measures from the same start.
          int a = std::min(v->anchor, hit.item), b = std::max(v->anchor, hit.item);
          for (int k = 0; k < n; ++k) setState(h, v, k, k >= a && k <= b ? LVIS_SELECTED : 0, LVIS_SELECTED);
        } else if (!(v->items[(size_t)hit.item].state & LVIS_SELECTED) || msg == WM_LBUTTONDOWN) {
          // Reached by a left click, or by a right click on an unselected item. A right click on a
          // selected item skips this, which keeps a multiple selection whole for a context menu.
          selectOnly(h, v, hit.item);
          v->anchor = hit.item;
        }
      }
      // Sent even when no item was hit, with iItem at -1. A right press sends nothing here;
      // NM_RCLICK follows on release.
      NMITEMACTIVATE nm{};
      nm.iItem = hit.item;
      nm.iSubItem = hit.sub;
      nm.ptAction = p;
      if (msg == WM_LBUTTONDBLCLK) notify(h, NM_DBLCLK, &nm.hdr);
      else if (msg == WM_LBUTTONDOWN) notify(h, NM_CLICK, &nm.hdr);
      return 0;
    }
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      LvHit hit = hitTest(h, v, p);
      NMITEMACTIVATE nm{};
      nm.iItem = hit.item;
      nm.iSubItem = hit.sub;
      nm.ptAction = p;
      // A nonzero answer ends the matter. Otherwise the default procedure runs, which turns the
      // release into WM_CONTEXTMENU.
      if (notify(h, NM_RCLICK, &nm.hdr)) return 0;
      break;
    }
    case WM_MOUSEWHEEL:
      // Moves three rows per message by the sign of the delta alone. The lower limit is applied
      // here, the upper one by syncBar.
      v->top = std::max(0, v->top + (GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -3 : 3));
      syncBar(h, v);
      redraw(h);
      return 0;
    case WM_VSCROLL: {
      int page = pageRows(h);
      switch (LOWORD(wp)) {
        case SB_LINEUP: --v->top; break;
        case SB_LINEDOWN: ++v->top; break;
        case SB_PAGEUP: v->top -= page; break;
        case SB_PAGEDOWN: v->top += page; break;
        case SB_TOP: v->top = 0; break;
        // Deliberately past the end; syncBar brings it back to the last full page.
        case SB_BOTTOM: v->top = n; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: v->top = (int)HIWORD(wp); break;
      }
      v->top = std::max(0, v->top);
      syncBar(h, v);
      redraw(h);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = (WORD)wp;
      // The parent hears of every key before the selection moves, even when the list is empty.
      notify(h, LVN_KEYDOWN, &kd.hdr);
      if (!n) return 0;
      // With no focused item f is -1, so Down leads to item 0 and Up to -2, which is clamped to 0
      // below. Paging keeps one row of overlap: with a page of 9, Page Down from 4 goes to 12.
      int f = focused(v), page = pageRows(h), to = f;
      switch (wp) {
        case VK_UP: to = f - 1; break;
        case VK_DOWN: to = f + 1; break;
        case VK_PRIOR: to = f - page + 1; break;
        case VK_NEXT: to = f + page - 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        default: return 0;
      }
      to = std::max(0, std::min(to, n - 1));
      selectOnly(h, v, to);
      // A later Shift+click then extends from the place the keyboard reached.
      v->anchor = to;
      ensureVisible(h, v, to);
      redraw(h);
      return 0;
    }
    case WM_DESTROY:
      // Gives the parent a last chance to release whatever the item params refer to.
      if (n) notify(h, LVN_DELETEALLITEMS, nullptr);
      return 0;
    case LVM_GETITEMCOUNT: return n;
    case LVM_INSERTCOLUMN: {
      auto* c = (const LVCOLUMN*)lp;
      if (!c) return -1;
      Column col;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_WIDTH) col.width = c->cx;
      // Keeps only the justification bits, because the painters compare fmt directly with
      // LVCFMT_RIGHT and LVCFMT_CENTER.
      if (c->mask & LVCF_FMT) col.fmt = c->fmt & 3;
      // An index past the end appends: 10 with three columns becomes 3, and that real position is
      // returned.
      int at = std::max(0, std::min((int)wp, (int)v->cols.size()));
      v->cols.insert(v->cols.begin() + at, col);
      // Later texts shift along so that each stays under its own column. For an insertion at 0
      // nothing shifts, and the item label remains in the first column.
      for (auto& it : v->items)
        if (at > 0 && (int)it.texts.size() > at) it.texts.insert(it.texts.begin() + at, std::string());
      redraw(h);
      return at;
    }
    case LVM_DELETECOLUMN:
      if ((int)wp < 0 || (int)wp >= (int)v->cols.size()) return FALSE;
      v->cols.erase(v->cols.begin() + (int)wp);
      // The texts close up with the columns; deleting column 0 therefore makes the old sub-item 1
      // the new label.
      for (auto& it : v->items)
        if ((int)it.texts.size() > (int)wp) it.texts.erase(it.texts.begin() + (int)wp);
      redraw(h);
      return TRUE;
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
      auto* c = (LVCOLUMN*)lp;
      if (!c || (int)wp < 0 || (int)wp >= (int)v->cols.size()) return FALSE;
      Column& col = v->cols[wp];
      if (msg == LVM_GETCOLUMN) {
        if (c->mask & LVCF_TEXT) copyOut(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
      } else {
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt & 3;
        redraw(h);
      }
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return (int)wp >= 0 && (int)wp < (int)v->cols.size() ? v->cols[wp].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if ((int)wp < 0 || (int)wp >= (int)v->cols.size()) return FALSE;
      v->cols[wp].width = std::max(0, (int)(short)LOWORD(lp));
      redraw(h);
      return TRUE;
    case LVM_INSERTITEM: {
      auto* in = (const LVITEM*)lp;
      if (!in || in->iSubItem != 0) return -1;
      LvItem it;
      // The initial state is stored directly, without the LVN_ITEMCHANGING and LVN_ITEMCHANGED
      // pair.
      applyItem(it, in, true);
      int at = std::max(0, std::min(in->iItem, n));
      if (style(h) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool asc = (style(h) & LVS_SORTASCENDING) != 0;
        // A sort style overrides the requested index. The walk passes equal texts, so a new "bee"
        // lands after an existing "Bee". It relies on the items already being in order; ascending
        // wins if both styles are set.
        at = 0;
        while (at < n && (asc ? compareNoCase(textOf(v->items[(size_t)at], 0), textOf(it, 0)) <= 0
                              : compareNoCase(textOf(v->items[(size_t)at], 0), textOf(it, 0)) >= 0))
          ++at;
      }
      v->items.insert(v->items.begin() + at, it);
      // Keeps the anchor on the same item: an anchor of 4 becomes 5 after an insertion at 2.
      if (v->anchor >= at) ++v->anchor;
      syncBar(h, v);
      redraw(h);
      tellItem(h, LVN_INSERTITEM, at, 0, 0, 0, 0, it.param);
      return at;
    }
    case LVM_DELETEITEM:
      if (!valid(wp)) return FALSE;
      // Sent while the item is still in place, so the parent can read it by this index.
      tellItem(h, LVN_DELETEITEM, (int)wp, 0, 0, 0, 0, v->items[wp].param);
      v->items.erase(v->items.begin() + (int)wp);
      if (v->anchor == (int)wp) v->anchor = -1;
      else if (v->anchor > (int)wp) --v->anchor;
      syncBar(h, v);
      redraw(h);
      return TRUE;
    case LVM_DELETEALLITEMS:
      // One notification stands for the whole list; no LVN_DELETEITEM follows for the single
      // items.
      if (n) notify(h, LVN_DELETEALLITEMS, nullptr);
      v->items.clear();
      v->top = 0;
      v->anchor = -1;
      syncBar(h, v);
      redraw(h);
      return TRUE;
    case LVM_GETITEM: {
      auto* it = (LVITEM*)lp;
      if (!it || !valid((WPARAM)it->iItem)) return FALSE;
      fillItem(v->items[(size_t)it->iItem], it);
      return TRUE;
    }
    case LVM_SETITEM: {
      auto* it = (const LVITEM*)lp;
      if (!it || !valid((WPARAM)it->iItem)) return FALSE;
      applyItem(v->items[(size_t)it->iItem], it, false);
      // The state goes the notified way, and a refusal by the parent does not change the TRUE
      // returned here.
      if ((it->mask & LVIF_STATE) && it->iSubItem == 0) setState(h, v, it->iItem, it->state, it->stateMask);
      redraw(h);
      return TRUE;
    }
    case LVM_GETITEMTEXT: {
      auto* it = (LVITEM*)lp;
      if (!it || !valid(wp)) return 0;
      return copyOut(textOf(v->items[wp], it->iSubItem), it->pszText, it->cchTextMax);
    }
    case LVM_SETITEMTEXT: {
      auto* it = (const LVITEM*)lp;
      if (!it || !valid(wp)) return FALSE;
      // A copy, so that the mask can be forced to text: callers need not fill it in, and the item
      // comes from wp, not from iItem.
      LVITEM t = *it;
      t.mask = LVIF_TEXT;
      applyItem(v->items[wp], &t, false);
      redraw(h);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* it = (const LVITEM*)lp;
      if (!it) return FALSE;
      // Index -1 applies the change to every item.
      if ((int)wp == -1) {
        for (int k = 0; k < n; ++k) setState(h, v, k, it->state, it->stateMask);
        return TRUE;
      }
      if (!valid(wp)) return FALSE;
      // Only one item should hold the focus, so it is taken from the others before this one gets
      // it. The selection is treated likewise under LVS_SINGLESEL.
      if ((it->state & it->stateMask & LVIS_FOCUSED))
        for (int k = 0; k < n; ++k)
          if (k != (int)wp) setState(h, v, k, 0, LVIS_FOCUSED);
      if ((style(h) & LVS_SINGLESEL) && (it->state & it->stateMask & LVIS_SELECTED))
        for (int k = 0; k < n; ++k)
          if (k != (int)wp) setState(h, v, k, 0, LVIS_SELECTED);
      return setState(h, v, (int)wp, it->state, it->stateMask);
    }
    case LVM_GETITEMSTATE: return valid(wp) ? (LRESULT)(v->items[wp].state & (UINT)lp) : 0;
    case LVM_GETNEXTITEM: {
      // Starts after wp, so -1 begins at the first item. Feeding each result back in walks all
      // selected items until -1 comes out. With neither flag given, the next item matches whatever
      // its state.
      for (int k = (int)wp + 1; k < n; ++k) {
        UINT st = v->items[(size_t)k].state;
        UINT want = (UINT)lp & (LVNI_SELECTED | LVNI_FOCUSED);
        if (!want || ((want & LVNI_SELECTED) && (st & LVIS_SELECTED)) || ((want & LVNI_FOCUSED) && (st & LVIS_FOCUSED)))
          return k;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
      int k = 0;
      for (auto& it : v->items) k += (it.state & LVIS_SELECTED) ? 1 : 0;
      return k;
    }
    case LVM_FINDITEM: {
      auto* fi = (const LVFINDINFO*)lp;
      if (!fi) return -1;
      // Also starts after wp and does not wrap round. Text is compared without regard to case, on
      // the label only; LVFI_PARTIAL accepts a prefix.
      for (int k = (int)wp + 1; k < n; ++k) {
        const LvItem& it = v->items[(size_t)k];
        if ((fi->flags & LVFI_PARAM) && it.param == fi->lParam) return k;
        if ((fi->flags & LVFI_STRING) && fi->psz) {
          std::string s = textOf(it, 0);
          if ((fi->flags & LVFI_PARTIAL) ? startsNoCase(s, fi->psz) : compareNoCase(s, fi->psz) == 0) return k;
        }
      }
      return -1;
    }
    case LVM_GETITEMRECT: {
      // The caller says which rectangle it wants in rc->left, so that field has to be read before
      // the result overwrites it.
      auto* rc = (RECT*)lp;
      if (!rc || !valid(wp)) return FALSE;
      *rc = rc->left == LVIR_LABEL ? cellRect(h, v, (int)wp, 0) : rowRect(h, v, (int)wp);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hi = (LVHITTESTINFO*)lp;
      if (!hi) return -1;
      LvHit hit = hitTest(h, v, hi->pt);
      hi->flags = hit.flags;
      hi->iItem = hit.item;
      // Callers see -1 for the header, although hitTest itself records the column there.
      hi->iSubItem = hit.header ? -1 : hit.sub;
      return hit.item;
    }
    case LVM_ENSUREVISIBLE:
      if (!valid(wp)) return FALSE;
      ensureVisible(h, v, (int)wp);
      redraw(h);
      return TRUE;
    case LVM_GETTOPINDEX: return v->top;
    case LVM_GETCOUNTPERPAGE: return pageRows(h);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A zero mask replaces all the styles. A mask of LVS_EX_GRIDLINES with lp 0 removes the grid
      // and leaves full row select as it was.
      DWORD old = v->exStyle, mask = wp ? (DWORD)wp : 0xFFFFFFFFu;
      v->exStyle = (v->exStyle & ~mask) | ((DWORD)lp & mask);
      redraw(h);
      return (LRESULT)old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return (LRESULT)v->exStyle;
    case LVM_SETIMAGELIST: {
      // Only the handle is swapped, and the previous one goes back to the caller; neither list is
      // destroyed here.
      HIMAGELIST old = v->small;
      v->small = (HIMAGELIST)lp;
      redraw(h);
      return (LRESULT)old;
    }
    case LVM_SETBKCOLOR: v->bk = (COLORREF)lp; redraw(h); return TRUE;
    case LVM_SETTEXTCOLOR: v->text = (COLORREF)lp; redraw(h); return TRUE;
    case LVM_SETTEXTBKCOLOR: v->textBk = (COLORREF)lp; redraw(h); return TRUE;
    case LVM_SORTITEMS: {
      auto fn = (PFNLVCOMPARE)lp;
      if (!fn) return FALSE;
      // The callback receives the two item params, not indexes, plus wp unchanged. Items it calls
      // equal keep their order, and state and texts travel with each item.
      std::stable_sort(v->items.begin(), v->items.end(),
                       [&](const LvItem& a, const LvItem& b) { return fn(a.param, b.param, (LPARAM)wp) < 0; });
      redraw(h);
      return TRUE;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- the face
// A Qt header over the visible rows on a Qt list view; the cells are drawn in the style at the control's columns.
class Report : public QWidget {
public:
  Report() : header(new QHeaderView(Qt::Horizontal, this)), rows(new plat::win::RowsView(this)) {
    header->setModel(&titles);
    // Widths belong to the control and arrive through sync, so the user cannot drag or reorder
    // sections in the Qt header.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    // Lets a column shrink to width 0; otherwise Qt would hold sections at the style's minimum and
    // the header would drift from the cells.
    header->setMinimumSectionSize(0);
  }
  QHeaderView* header;
  plat::win::RowsView* rows;
  QStandardItemModel titles;
  int headerH = 0;

  // Runs on resize and also from sync, because the header height can change while the widget keeps
  // its size.
  void layout() {
    header->setGeometry(0, 0, width(), headerH);
    header->setVisible(headerH > 0);
    rows->setGeometry(0, headerH, width(), std::max(0, height() - headerH));
  }

protected:
  void resizeEvent(QResizeEvent*) override { layout(); }
};

// Paints from a snapshot: sync copies the visible rows into shown_, and the callbacks given to the
// rows widget read only that. They receive list indexes, so first_ is subtracted to find the
// entry.
class ListViewFace : public plat::win::ControlFace {
public:
  explicit ListViewFace(HWND h) : ControlFace(h) {
    auto* r = new Report;
    r->rows->text = [this](int i) {
      int k = i - first_;
      return k >= 0 && k < (int)shown_.size() && !shown_[(size_t)k].texts.empty()
                 ? plat::win::ToQ(shown_[(size_t)k].texts[0])
                 : QString();
    };
    r->rows->paintRow = [this](QPainter& p, const QRect& row, int i) { paintRow(p, row, i - first_); };
    setWidget(r);
  }

  void sync() override {
    HWND h = hwnd();
    ListView* v = state<ListView>(h);
    if (!v) return;
    auto* r = static_cast<Report*>(widget());
    r->setFont(plat::win::ControlFont(h));
    r->rows->setFont(r->font());
    r->header->setFont(r->font());
    plat::win::ApplyItemColors(r->rows, v->bk, v->text);
    // Taken after ApplyItemColors, so that the icons below are rendered against the list's actual
    // background colour.
    QPalette pal = r->rows->palette();
    // the header
    r->headerH = headerH(h);
    // The columns must exist before the titles are set, since the model rejects header data for a
    // section it does not have.
    r->titles.setColumnCount((int)v->cols.size());
    for (size_t k = 0; k < v->cols.size(); ++k) {
      const Column& c = v->cols[k];
      r->titles.setHeaderData((int)k, Qt::Horizontal, plat::win::ToQ(c.text));
      r->titles.setHeaderData((int)k, Qt::Horizontal, (int)(align(c.fmt) | Qt::AlignVCenter), Qt::TextAlignmentRole);
      if (r->header->sectionSize((int)k) != c.width) r->header->resizeSection((int)k, c.width);
    }
    r->layout();
    // the rows
    int n = (int)v->items.size();
    first_ = std::min(v->top, n);
    // One extra row for the partly visible one, limited to what is left: 30 items from row 21 give
    // 9, not 10.
    int count = std::min(n - first_, pageRows(h) + 1);
    shown_.clear();
    fullRow_ = (v->exStyle & LVS_EX_FULLROWSELECT) != 0;
    grid_ = (v->exStyle & LVS_EX_GRIDLINES) != 0;
    active_ = v->focus;
    int hh = headerH(h);
    for (int i = first_; i < first_ + count; ++i) {
      const LvItem& it = v->items[(size_t)i];
      Shown s;
      s.row = rowRect(h, v, i);
      // rowRect counts from the top of the control, but the rows widget begins below the header.
      // With a header of 24 the first row moves from y 24 to 0.
      offset(s.row, 0, -hh);
      for (size_t k = 0; k < v->cols.size(); ++k) {
        RECT c = cellRect(h, v, i, (int)k);
        offset(c, 0, -hh);
        s.cells.push_back(c);
        s.texts.push_back(textOf(it, (int)k));
        s.fmts.push_back(v->cols[k].fmt);
      }
      s.sel = (it.state & LVIS_SELECTED) && (v->focus || (style(h) & LVS_SHOWSELALWAYS));
      s.focus = v->focus && (it.state & LVIS_FOCUSED);
      if (v->small && it.image >= 0) s.icon = plat::win::ImageListImage(v->small, it.image, pal.color(QPalette::Base));
      shown_.push_back(std::move(s));
    }
    // Comes last, when first_ and shown_ already match the range announced here.
    r->rows->setRows(first_, count, rowH(h));
  }

private:
  // Holds copies, so painting does not depend on the item list. cells, texts and fmts run in
  // parallel with one entry per column, and the rectangles are relative to the rows widget.
  struct Shown {
    RECT row;
    std::vector<RECT> cells;
    std::vector<std::string> texts;
    std::vector<int> fmts;
    bool sel = false, focus = false;
    QImage icon;
  };

  static Qt::Alignment align(int fmt) {
    return fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
  }
  // A RECT excludes its right and bottom edges, while a QRect built from two points includes them.
  // 0, 0, 60, 18 becomes the corners 0, 0 and 59, 17, still 60 by 18.
  static QRect q(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

  // Draws in layers: selection panel, cells, grid line, focus frame. The rectangle passed in is
  // ignored in favour of the one in the snapshot, and an index outside the snapshot draws nothing.
  void paintRow(QPainter& p, const QRect&, int k) {
    if (k < 0 || k >= (int)shown_.size()) return;
    const Shown& s = shown_[(size_t)k];
    auto* rows = static_cast<Report*>(widget())->rows;
    if (s.sel && fullRow_) plat::win::PaintItemPanel(p, rows, q(s.row), true, active_);
    QPalette::ColorGroup g = ::IsWindowEnabled(hwnd()) ? QPalette::Active : QPalette::Disabled;
    p.setFont(rows->font());
    for (size_t c = 0; c < s.cells.size(); ++c) {
      QRect r = q(s.cells[c]);
      if (c == 0 && !s.icon.isNull()) {
        p.drawImage(r.left() + 2, r.top() + (r.height() - s.icon.height()) / 2, s.icon);
        // The same 18 pixels as in paintList, so the label starts at the same place on both
        // routes.
        r.setLeft(r.left() + 18);
      }
      QString text = plat::win::ToQ(s.texts[c]);
      if (s.sel && c == 0 && !fullRow_) {
        QRect b = r;
        b.setWidth(std::min(r.width(), QFontMetrics(rows->font()).horizontalAdvance(text) + 6));
        plat::win::PaintItemPanel(p, rows, b, true, active_);
      }
      // The highlighted text colour is used only where the active panel lies beneath; a selection
      // without the focus keeps the normal text colour.
      bool light = s.sel && active_ && (fullRow_ || c == 0);
      p.setPen(rows->palette().color(g, light ? QPalette::HighlightedText : QPalette::Text));
      QRect t = r.adjusted(3, 0, -3, 0);
      p.drawText(t, (int)(align(s.fmts[c]) | Qt::AlignVCenter | Qt::TextSingleLine),
                 QFontMetrics(rows->font()).elidedText(text, Qt::ElideRight, t.width()));
    }
    if (grid_) {
      p.setPen(rows->palette().color(QPalette::Mid));
      p.drawLine(s.row.left, s.row.bottom - 1, s.row.right - 1, s.row.bottom - 1);
    }
    // Drawn last so that neither the panel nor the cells cover the frame.
    if (s.focus) {
      QStyleOptionFocusRect f;
      f.initFrom(rows);
      f.rect = q(s.row);
      rows->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, rows);
    }
  }

  std::vector<Shown> shown_;
  int first_ = 0;
  bool fullRow_ = false, grid_ = false, active_ = false;
};

}  // namespace

// Registers the face factory and the window class under the same name, WC_LISTVIEW, which ties the
// Qt painting to the message handling.
void registerListView() {
  plat::win::RegisterFace(WC_LISTVIEW, [](HWND h) -> plat::win::ControlFace* { return new ListViewFace(h); });
  WNDCLASS wc{};
  // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive, and the parent would never get NM_DBLCLK.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = listViewProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_LISTVIEW;
  ::RegisterClass(&wc);
}

}  // namespace plat::ctl

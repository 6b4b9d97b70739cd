// The tree view (SysTreeView32): items with text, images, check boxes and a parameter; expanding and collapsing,
// one selected item (the caret), TVN_* and NM_* notifications to the parent.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>

#include <set>

#include "ctlutil.h"
#include "faces.h"
#include "platgui/CImageList.h"
#include "rows.h"

namespace plat::ctl {

namespace {

// One item. Its address is the HTREEITEM given to callers, so a node must stay at the same place
// in memory until removeNode deletes it.
struct Node {
  std::string text;
  int image = 0, selImage = 0;
  UINT state = 0;
  LPARAM param = 0;
  int children = 0;  // cChildren as given (1 or I_CHILDRENCALLBACK: shows a button without children)
  // Top-level items point at Tree::root here, not at null, which is why the upward walks stop at
  // &t->root.
  Node* parent = nullptr;
  std::vector<Node*> kids;
};

// The state of one control. Rows are not stored: they are worked out from the nodes when needed,
// so nothing has to be kept in step when a branch opens or closes.
struct Tree {
  // A hidden parent for the top-level items. It is not in alive, so TVM_GETCOUNT leaves it out and
  // nodeOf does not accept its address as a handle.
  Node root;
  // Owns the nodes and decides which handles are valid: insertion adds to it and removeNode takes
  // out.
  std::set<Node*> alive;
  Node* caret = nullptr;
  Node* drop = nullptr;
  // Index of the first row on screen, counted in open rows and not in pixels. syncBar brings it
  // back into range after a change.
  int top = 0;
  // Zero means not measured yet; itemHeight fills it in on the next use.
  int itemH = 0;
  int indent = 19;
  HIMAGELIST normal = nullptr, stateList = nullptr;
  // CLR_NONE stands for the system colour, which is looked up at paint time.
  COLORREF bk = CLR_NONE, text = CLR_NONE;
  bool focus = false;
  // Item whose check box took the last button press; the box changes on release.
  Node* pressedCheck = nullptr;
  // Deletes straight from the set without recursion, so parents and children may go in either
  // order. No notifications are sent from here.
  ~Tree() {
    for (Node* n : alive) delete n;
  }
};

struct Row {
  Node* node;
  int depth;
};

// Turns a caller's handle into a node. The address is looked up in alive before anything reads
// through it, so a handle to a deleted item gives null. TVI_ROOT gives null too, so messages that
// accept the root must test for it first.
Node* nodeOf(Tree* t, HTREEITEM h) {
  if (!h || h == TVI_ROOT) return nullptr;
  Node* n = reinterpret_cast<Node*>(h);
  return t->alive.count(n) ? n : nullptr;
}
HTREEITEM handleOf(Node* n) { return reinterpret_cast<HTREEITEM>(n); }

bool expanded(const Node* n) { return (n->state & TVIS_EXPANDED) != 0; }
// True as well for an item that was only declared to have children, so that it gets a button
// before they are inserted.
bool hasChildren(const Node* n) { return !n->kids.empty() || n->children != 0; }

// Walks depth first, parent before children, and skips what lies under a collapsed item. With A
// open over B and C, followed by D, the rows are A at depth 0, B and C at 1, D at 0.
void flatten(Node* parent, int depth, std::vector<Row>& out) {
  for (Node* k : parent->kids) {
    out.push_back(Row{k, depth});
    if (expanded(k)) flatten(k, depth + 1, out);
  }
}
// Builds the list afresh on each call. Its indices hold until the next insert, removal, sort,
// expand or collapse, so take a new list after those.
std::vector<Row> rowsOf(Tree* t) {
  std::vector<Row> out;
  flatten(&t->root, 0, out);
  return out;
}
// Gives -1 for null and for an item hidden under a collapsed parent.
int rowIndex(const std::vector<Row>& rows, Node* n) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].node == n) return (int)i;
  return -1;
}

int itemHeight(HWND h, Tree* t) {
  // Text height plus 3 pixels, but at least 16: a 14-pixel line gives 17, a 10-pixel line gives
  // 16.
  if (t->itemH <= 0) t->itemH = std::max(16, lineHeight(h) + 3);
  return t->itemH;
}
int pageRows(HWND h, Tree* t) {
  RECT c;
  ::GetClientRect(h, &c);
  // Counts whole rows: 100 pixels at height 16 give 6. The minimum of 1 keeps paging and scrolling
  // meaningful in a tiny window.
  return std::max(1, (int)(c.bottom - c.top) / itemHeight(h, t));
}

// Top-level items move one level to the right when they need a column for lines or buttons.
// Without it they sit at level 0 and geometry gives them no button.
int levelOf(HWND h, int depth) {
  DWORD st = style(h);
  bool atRoot = (st & TVS_LINESATROOT) && (st & (TVS_HASLINES | TVS_HASBUTTONS));
  return depth + (atRoot ? 1 : 0);
}

// Places of a row's parts in client coordinates. A part the control does not have stays an empty
// rectangle, and the painters test for right > left.
struct RowGeom {
  RECT row, button, check, icon, label;
};

// Lays out one row from left to right, with x moving past each part that is present. Painting, hit
// testing, TVM_GETITEMRECT and the face share it, so what is drawn and what is clicked agree. The
// DC must already have the control's font selected, since the label is measured with it.
RowGeom geometry(HWND h, Tree* t, HDC dc, const Row& r, int index) {
  RECT c;
  ::GetClientRect(h, &c);
  int ih = itemHeight(h, t);
  RowGeom g{};
  // Relative to the scroll position: row 3 with top 1 and height 16 starts 32 pixels down. Rows
  // above top get a negative offset.
  int y = c.top + (index - t->top) * ih;
  g.row = RECT{c.left, y, c.right, y + ih};
  int level = levelOf(h, r.depth);
  int x = c.left + level * t->indent;
  // A 9-pixel square centred in the column left of the content. At level 1 with indent 19, x is 19
  // and the square runs from 6 to 15.
  g.button = level > 0 ? RECT{x - t->indent / 2 - 4, y + ih / 2 - 4, x - t->indent / 2 + 5, y + ih / 2 + 5} : RECT{0, 0, 0, 0};
  if (style(h) & TVS_CHECKBOXES) {
    // A 13-pixel box centred in the row; the step of 16 below leaves a gap of 3.
    g.check = RECT{x, y + (ih - 13) / 2, x + 13, y + (ih - 13) / 2 + 13};
    x += 16;
  }
  if (t->normal) {
    IMAGEINFO ii{};
    // Images in a list share one size, so the first one gives the width for the row; 16 is used
    // when it cannot be read.
    int w = FromImageListHandle(t->normal)->GetImageInfo(0, &ii) ? ii.rcImage.right - ii.rcImage.left : 16;
    g.icon = RECT{x, y, x + w, y + ih};
    x += w + 2;
  }
  int tw = textWidth(dc, r.node->text);
  // The 4 extra pixels leave 2 on either side of the text, matching the shift of 2 when it is
  // drawn.
  g.label = RECT{x, y, x + tw + 4, y + ih};
  return g;
}

// Calls fn with a DC that has the control's font selected and returns its result. The result is
// kept in a variable while the DC is cleaned up, so fn must return a value.
template <class Fn>
auto withFontDC(HWND h, Fn fn) {
  HDC dc = ::GetDC(h);
  HDC use = dc ? dc : plat::CreateMeasuringDC();
  // The old font goes back before the DC is released or deleted, because a DC must not be given up
  // with a foreign font still selected.
  HGDIOBJ old = selectFont(h, use);
  auto r = fn(use);
  ::SelectObject(use, old);
  if (dc) ::ReleaseDC(h, dc);
  else ::DeleteDC(use);
  return r;
}

// Clamps top and brings the scroll bar into line with the rows. Call it after changes to the row
// count, the row height, the window size or top.
void syncBar(HWND h, Tree* t) {
  int n = (int)rowsOf(t).size(), page = pageRows(h, t);
  // With 10 rows and a page of 4, top can be at most 6, which puts the last row at the bottom.
  // When the rows all fit, top becomes 0.
  t->top = std::max(0, std::min(t->top, std::max(0, n - page)));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, n - 1), (UINT)page, t->top, 0};
  bool need = n > page;
  bool has = (style(h) & WS_VSCROLL) != 0;
  // Called on a real change only: showing or hiding the bar alters the client size, which can
  // bring WM_SIZE and this function back.
  if (need != has) ::ShowScrollBar(h, SB_VERT, need);
  if (need) ::SetScrollInfo(h, SB_VERT, &si, TRUE);
}


// Copies out the fields that the mask asks for; the handle is filled in regardless.
void fillItem(const Node* n, TVITEM* it) {
  UINT m = it->mask;
  it->hItem = handleOf(const_cast<Node*>(n));
  if (m & TVIF_TEXT) copyOut(n->text, it->pszText, it->cchTextMax);
  if (m & TVIF_IMAGE) it->iImage = n->image;
  if (m & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selImage;
  // A zero stateMask means all bits. tellTree relies on this, since its structures start zeroed
  // and set no stateMask.
  if (m & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFFFFFFu);
  if (m & TVIF_PARAM) it->lParam = n->param;
  // The parent sees 0 or 1; I_CHILDRENCALLBACK is reported as 1.
  if (m & TVIF_CHILDREN) it->cChildren = n->kids.empty() ? (n->children ? 1 : 0) : 1;
}

// The opposite of fillItem, shared by TVM_INSERTITEM and TVM_SETITEM. Fields outside the mask keep
// their values.
void applyItem(Node* n, const TVITEM* it) {
  UINT m = it->mask;
  // LPSTR_TEXTCALLBACK is a marker and not a string, so it must not be copied; the item keeps the
  // text it had.
  if ((m & TVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACK) n->text = it->pszText;
  if (m & TVIF_IMAGE) n->image = it->iImage;
  if (m & TVIF_SELECTEDIMAGE) n->selImage = it->iSelectedImage;
  // Bits outside stateMask survive: state 0x1020 with mask 0xF000 and new state 0x2000 becomes
  // 0x2020.
  if (m & TVIF_STATE) n->state = (n->state & ~it->stateMask) | (it->state & it->stateMask);
  if (m & TVIF_PARAM) n->param = it->lParam;
  if (m & TVIF_CHILDREN) n->children = it->cChildren;
}

// Sends an NMTREEVIEW and returns the parent's answer, which select and expand read as a refusal
// when it is not zero. A null node leaves that side's handle zero.
LRESULT tellTree(HWND h, UINT code, UINT action, Node* oldN, Node* newN, POINT pt = {0, 0}) {
  NMTREEVIEW nm{};
  nm.action = action;
  nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  if (oldN) fillItem(oldN, &nm.itemOld);
  if (newN) fillItem(newN, &nm.itemNew);
  nm.ptDrag = pt;
  return notify(h, code, &nm.hdr);
}

// The caret moves to n (null: none); TVN_SELCHANGING may refuse. True when it moved.
bool select(HWND h, Tree* t, Node* n, UINT action) {
  // Choosing the current item again succeeds without notifications or scrolling.
  if (n == t->caret) return true;
  if (tellTree(h, TVN_SELCHANGING, action, t->caret, n)) return false;
  // Read after the notification, since a handler may have deleted the old caret, in which case
  // removeNode has set it to null.
  Node* old = t->caret;
  if (old && t->alive.count(old)) old->state &= ~(UINT)TVIS_SELECTED;
  t->caret = n;
  if (n) {
    n->state |= TVIS_SELECTED;
    // Opens the ancestors so that n has a row to scroll to. No TVN_ITEMEXPANDING is sent for them.
    for (Node* p = n->parent; p && p != &t->root; p = p->parent) p->state |= TVIS_EXPANDED;
    auto rows = rowsOf(t);
    int i = rowIndex(rows, n), page = pageRows(h, t);
    // Scrolls by the least that shows the row: with a page of 5 and top 0, row 7 gives top 3.
    if (i >= 0 && i < t->top) t->top = i;
    if (i >= t->top + page) t->top = i - page + 1;
  }
  syncBar(h, t);
  redraw(h);
  // Comes last, so a handler that queries the control finds the new caret in place.
  tellTree(h, TVN_SELCHANGED, action, old && t->alive.count(old) ? old : nullptr, n);
  return true;
}

// Expands or collapses by the user: TVN_ITEMEXPANDING may refuse.
bool expand(HWND h, Tree* t, Node* n, UINT code, bool tell) {
  if (!n) return false;
  // Codes other than toggle and expand count as collapse.
  bool want = code == TVE_TOGGLE ? !expanded(n) : code == TVE_EXPAND;
  // Nothing to change: returns false and the parent hears nothing.
  if (want == expanded(n)) return false;
  // An item that merely declares children passes, which lets the parent insert them while it
  // handles TVN_ITEMEXPANDING.
  if (want && !hasChildren(n)) return false;
  UINT action = want ? TVE_EXPAND : TVE_COLLAPSE;
  if (tell && tellTree(h, TVN_ITEMEXPANDING, action, nullptr, n)) return false;
  // TVIS_EXPANDEDONCE stays set after a later collapse.
  if (want) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else n->state &= ~(UINT)TVIS_EXPANDED;
  // A caret inside the closing branch would lose its row, so the selection is moved to n. The
  // expanded bit is already cleared here, and select opens the ancestors of n but not n itself.
  if (!want && t->caret) {
    for (Node* p = t->caret->parent; p && p != &t->root; p = p->parent)
      if (p == n) {
        select(h, t, n, TVC_UNKNOWN);
        break;
      }
  }
  syncBar(h, t);
  redraw(h);
  if (tell) tellTree(h, TVN_ITEMEXPANDED, action, nullptr, n);
  return true;
}

// Removes a whole branch, children first and from the last to the first, so a parent node outlives
// its children. It neither updates the scroll bar nor redraws; the message handlers do that once
// after the removal.
void removeNode(HWND h, Tree* t, Node* n) {
  while (!n->kids.empty()) removeNode(h, t, n->kids.back());
  // Sent while the node is intact, so the parent can still use its param to free its own data.
  tellTree(h, TVN_DELETEITEM, 0, n, nullptr);
  // These three pointers must be dropped before the delete, or later painting and mouse handling
  // would read freed memory.
  if (t->caret == n) t->caret = nullptr;
  if (t->drop == n) t->drop = nullptr;
  if (t->pressedCheck == n) t->pressedCheck = nullptr;
  auto& sib = n->parent->kids;
  sib.erase(std::remove(sib.begin(), sib.end(), n), sib.end());
  // Taken out before the delete, so the handle is refused from now on and ~Tree does not delete
  // the node a second time.
  t->alive.erase(n);
  delete n;
}

void toggleCheck(HWND h, Node* n) {
  (void)h;
  // Bits 12 to 15 hold the state image index: 1 is unchecked, 2 is checked. State 0x2000 gives 2
  // and turns into 0x1000; index 0 turns into 2.
  UINT img = (n->state & TVIS_STATEIMAGEMASK) >> 12;
  n->state = (n->state & ~(UINT)TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2);
}

// Plain GDI drawing, used when paintFace returns false for the window.
void paintTree(HWND h, Tree* t) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT c;
  ::GetClientRect(h, &c);
  bool enabled = ::IsWindowEnabled(h);
  COLORREF bk = t->bk != CLR_NONE ? t->bk : GetSysColor(COLOR_WINDOW);
  COLORREF ink = !enabled ? GetSysColor(COLOR_GRAYTEXT) : t->text != CLR_NONE ? t->text : GetSysColor(COLOR_WINDOWTEXT);
  fillSolid(dc, c, bk);
  HGDIOBJ oldFont = selectFont(h, dc);
  ::SetBkMode(dc, TRANSPARENT);
  auto rows = rowsOf(t);
  // One row more than fits whole, for the one cut off at the bottom edge.
  int page = pageRows(h, t) + 1;
  DWORD st = style(h);
  CDC* cdc = CDC::FromHandle(dc);
  for (int i = t->top; i < (int)rows.size() && i < t->top + page; ++i) {
    Node* n = rows[(size_t)i].node;
    RowGeom g = geometry(h, t, dc, rows[(size_t)i], i);
    int mid = (g.row.top + g.row.bottom) / 2;
    if ((st & TVS_HASLINES) && g.button.right > g.button.left) {
      int lx = (g.button.left + g.button.right) / 2;
      COLORREF lc = GetSysColor(COLOR_3DSHADOW);
      // The level stroke ends at the first part present: check box, icon or label.
      line(dc, lx, mid, g.check.right > g.check.left ? g.check.left : g.icon.right > g.icon.left ? g.icon.left : g.label.left, mid, lc);
      // The vertical stroke stops at the middle for the last sibling and starts there for the
      // first top-level item, so no line leads to nothing. The +1 covers the middle pixel, as the
      // end is exclusive.
      bool last = n->parent->kids.back() == n;
      bool first = n->parent == &t->root && n->parent->kids.front() == n;
      line(dc, lx, first ? mid : g.row.top, lx, last ? mid + 1 : g.row.bottom, lc);
    }
    if ((st & TVS_HASBUTTONS) && hasChildren(n) && g.button.right > g.button.left) {
      RECT b = g.button;
      // Covers the tree lines that were just drawn behind the button, so it has to come after
      // them.
      fillSolid(dc, b, bk);
      ::FrameRect(dc, &b, GetSysColorBrush(COLOR_3DSHADOW));
      int bx = (b.left + b.right) / 2, by = (b.top + b.bottom) / 2;
      line(dc, b.left + 2, by, b.right - 2, by, GetSysColor(COLOR_WINDOWTEXT));
      // The second stroke turns the minus into a plus for a closed item.
      if (!expanded(n)) line(dc, bx, b.top + 2, bx, b.bottom - 2, GetSysColor(COLOR_WINDOWTEXT));
    }
    if (st & TVS_CHECKBOXES) {
      UINT img = (n->state & TVIS_STATEIMAGEMASK) >> 12;
      CImageList* sl = FromImageListHandle(t->stateList);
      // State image 0 means none. Then, or without a usable list, a drawn check mark appears,
      // ticked for index 2 alone.
      if (sl && sl->IsValid() && img > 0) sl->Draw(cdc, (int)img, POINT{g.check.left, g.check.top}, ILD_TRANSPARENT);
      else checkMark(dc, g.check, img == 2 ? 1 : 0, false, enabled);
    }
    if (t->normal) {
      CImageList* il = FromImageListHandle(t->normal);
      int img = n == t->caret ? n->selImage : n->image;
      if (il && il->IsValid() && img >= 0) il->Draw(cdc, img, POINT{g.icon.left, g.icon.top}, ILD_TRANSPARENT);
    }
    // An unfocused tree shows its selection only with TVS_SHOWSELALWAYS, and then in the paler
    // face colour.
    bool sel = n == t->caret && (t->focus || (st & TVS_SHOWSELALWAYS));
    bool hot = n == t->drop;
    // This copy may be widened to the whole row for the highlight, while the text keeps its own
    // rectangle.
    RECT lab = g.label;
    if (st & TVS_FULLROWSELECT) lab.right = c.right;
    if (sel || hot) fillSolid(dc, lab, t->focus || hot ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_3DFACE));
    ::SetTextColor(dc, (sel && t->focus) || hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    RECT tr = g.label;
    tr.left += 2;
    ::DrawText(dc, n->text.c_str(), (int)n->text.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (n == t->caret && t->focus) ::DrawFocusRect(dc, &lab);
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(h, &ps);
}

struct Hit {
  Node* node = nullptr;
  UINT flags = TVHT_NOWHERE;
};

// Finds the row by dividing the height, then the part by testing rectangles. The order of tests
// matters, because the enlarged button may reach into its neighbours.
Hit hitTest(HWND h, Tree* t, POINT p) {
  Hit out;
  auto rows = rowsOf(t);
  RECT c;
  ::GetClientRect(h, &c);
  // Also keeps p.y - c.top from being negative, where division rounding toward zero would report
  // the top row.
  if (!inside(c, p)) return out;
  int i = t->top + (p.y - c.top) / itemHeight(h, t);
  if (i < 0 || i >= (int)rows.size()) return out;
  RowGeom g = withFontDC(h, [&](HDC dc) { return geometry(h, t, dc, rows[(size_t)i], i); });
  out.node = rows[(size_t)i].node;
  RECT btn = g.button;
  // Makes the 9-pixel button a 13-pixel target.
  inflate(btn, 2, 2);
  if (hasChildren(out.node) && (style(h) & TVS_HASBUTTONS) && inside(btn, p)) out.flags = TVHT_ONITEMBUTTON;
  else if (inside(g.check, p)) out.flags = TVHT_ONITEMSTATEICON;
  else if (inside(g.icon, p)) out.flags = TVHT_ONITEMICON;
  else if (inside(g.label, p)) out.flags = TVHT_ONITEMLABEL;
  else if (p.x < g.label.left) out.flags = TVHT_ONITEMINDENT;
  else out.flags = TVHT_ONITEMRIGHT;
  // With full row selection the space after the text counts as label, so a double click there
  // toggles the item as well.
  if ((style(h) & TVS_FULLROWSELECT) && out.flags == TVHT_ONITEMRIGHT) out.flags = TVHT_ONITEMLABEL;
  return out;
}

// The sort is stable, so equal items keep their order. The callback gets the params of two items,
// not their handles; without a callback the texts are compared ignoring case.
void sortKids(Node* n, bool recurse, PFNTVCOMPARE fn, LPARAM data) {
  std::stable_sort(n->kids.begin(), n->kids.end(), [&](Node* a, Node* b) {
    return fn ? fn(a->param, b->param, data) < 0 : compareNoCase(a->text, b->text) < 0;
  });
  if (recurse)
    for (Node* k : n->kids) sortKids(k, true, fn, data);
}

// The sibling d places away, or null past either end. It also works for top-level items, as their
// parent is the hidden root.
Node* next(Node* parent, Node* n, int d) {
  auto& s = parent->kids;
  auto it = std::find(s.begin(), s.end(), n);
  if (it == s.end()) return nullptr;
  long i = (long)(it - s.begin()) + d;
  return i >= 0 && i < (long)s.size() ? s[(size_t)i] : nullptr;
}

LRESULT treeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<Tree>(h, msg, &r)) return r;
  Tree* t = state<Tree>(h);
  // Without a Tree the message goes to the default procedure, so the cases below can use t freely.
  if (!t) return ::DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case WM_PAINT:
      if (!paintFace(h)) paintTree(h, t);
      return 0;
    // Painting fills the whole client area itself; erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: syncBar(h, t); return 0;
    // Items go while the window still exists, so the parent gets its TVN_DELETEITEM for each one.
    case WM_DESTROY:
      while (!t->root.kids.empty()) removeNode(h, t, t->root.kids.back());
      return 0;
    case WM_SETFONT:
      r = ::DefWindowProc(h, msg, wp, lp);
      // Forces a new measurement once the default procedure has handled the font. It also discards
      // a height set through TVM_SETITEMHEIGHT.
      t->itemH = 0;
      syncBar(h, t);
      redraw(h);
      return r;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      t->focus = true;
      redraw(h);
      notify(h, NM_SETFOCUS, nullptr);
      return 0;
    case WM_KILLFOCUS:
      t->focus = false;
      redraw(h);
      notify(h, NM_KILLFOCUS, nullptr);
      return 0;
    case WM_LBUTTONDOWN: {
      // Comes before the hit test, because the focus notifications let the parent change the tree.
      if (::GetFocus() != h) ::SetFocus(h);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      Hit hit = hitTest(h, t, p);
      t->pressedCheck = nullptr;
      if (!hit.node) return 0;
      if (hit.flags == TVHT_ONITEMBUTTON) {
        expand(h, t, hit.node, TVE_TOGGLE, true);
        return 0;
      }
      if (hit.flags == TVHT_ONITEMSTATEICON && (style(h) & TVS_CHECKBOXES)) {
        // The press is only remembered, and the selection stays where it is.
        t->pressedCheck = hit.node;
        return 0;
      }
      if (hit.flags != TVHT_ONITEMINDENT) select(h, t, hit.node, TVC_BYMOUSE);
      return 0;
    }
    case WM_LBUTTONUP: {
      // Copied and cleared before NM_CLICK. If the handler deletes the item, removeNode cannot
      // reset this copy, so it is looked up in alive afterwards. A nonzero answer cancels the
      // toggle, and the handler still sees the old check state.
      Node* checked = t->pressedCheck;
      t->pressedCheck = nullptr;
      if (notify(h, NM_CLICK, nullptr)) return 0;
      if (checked && t->alive.count(checked)) {
        toggleCheck(h, checked);
        redraw(h);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      Hit hit = hitTest(h, t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      if (notify(h, NM_DBLCLK, nullptr)) return 0;
      if (hit.node && (hit.flags == TVHT_ONITEMLABEL || hit.flags == TVHT_ONITEMICON))
        expand(h, t, hit.node, TVE_TOGGLE, true);
      return 0;
    }
    case WM_RBUTTONDOWN: return 0;
    case WM_RBUTTONUP:
      if (notify(h, NM_RCLICK, nullptr)) return 0;
      break;  // the default asks for WM_CONTEXTMENU
    case WM_MOUSEWHEEL:
      // Three rows per message, whatever the size of the delta; syncBar limits the other end.
      t->top = std::max(0, t->top + (GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -3 : 3));
      syncBar(h, t);
      redraw(h);
      return 0;
    case WM_VSCROLL: {
      int page = pageRows(h, t);
      switch (LOWORD(wp)) {
        case SB_LINEUP: --t->top; break;
        case SB_LINEDOWN: ++t->top; break;
        case SB_PAGEUP: t->top -= page; break;
        case SB_PAGEDOWN: t->top += page; break;
        case SB_TOP: t->top = 0; break;
        // A row far past the end, which syncBar pulls back to the last page.
        case SB_BOTTOM: t->top = 1 << 20; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: t->top = (int)HIWORD(wp); break;
      }
      t->top = std::max(0, t->top);
      syncBar(h, t);
      redraw(h);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTVKEYDOWN kd{};
      kd.wVKey = (WORD)wp;
      notify(h, TVN_KEYDOWN, &kd.hdr);
      // Collected after TVN_KEYDOWN, since the parent may have changed the tree while handling it.
      auto rows = rowsOf(t);
      if (rows.empty()) return 0;
      // Without a caret i is -1, so Down leads to row 0, and Up leads to -2, which the clamp below
      // also turns into 0.
      int i = rowIndex(rows, t->caret), page = pageRows(h, t), to = i;
      Node* n = t->caret;
      switch (wp) {
        case VK_UP: to = i - 1; break;
        case VK_DOWN: to = i + 1; break;
        // Paging keeps one row of overlap: from row 10 with a page of 5 it goes to row 6.
        case VK_PRIOR: to = i - page + 1; break;
        case VK_NEXT: to = i + page - 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = (int)rows.size() - 1; break;
        case VK_LEFT:
          // The first press closes an open item, the next one goes to its parent.
          if (n && expanded(n)) expand(h, t, n, TVE_COLLAPSE, true);
          else if (n && n->parent != &t->root) select(h, t, n->parent, TVC_BYKEYBOARD);
          return 0;
        case VK_RIGHT:
          // The first press opens the item, the next one goes to its first child.
          if (n && !expanded(n)) expand(h, t, n, TVE_EXPAND, true);
          else if (n && !n->kids.empty()) select(h, t, n->kids.front(), TVC_BYKEYBOARD);
          return 0;
        case VK_ADD: if (n) expand(h, t, n, TVE_EXPAND, true); return 0;
        case VK_SUBTRACT: if (n) expand(h, t, n, TVE_COLLAPSE, true); return 0;
        case VK_SPACE:
          if (n && (style(h) & TVS_CHECKBOXES)) {
            toggleCheck(h, n);
            redraw(h);
          }
          return 0;
        default: return 0;
      }
      to = std::max(0, std::min(to, (int)rows.size() - 1));
      select(h, t, rows[(size_t)to].node, TVC_BYKEYBOARD);
      return 0;
    }
    case WM_CHAR: return 0;
    case TVM_INSERTITEM: {
      auto* is = (const TVINSERTSTRUCT*)lp;
      if (!is) return 0;
      // A null parent means the root, but a handle that is no longer valid makes the insertion
      // fail with 0.
      Node* parent = is->hParent == TVI_ROOT || !is->hParent ? &t->root : nodeOf(t, is->hParent);
      if (!parent) return 0;
      auto* n = new Node;
      applyItem(n, &is->item);
      // A new item cannot arrive selected, as that would leave a selected bit without the caret
      // being there.
      n->state &= ~(UINT)TVIS_SELECTED;
      n->parent = parent;
      t->alive.insert(n);
      auto& kids = parent->kids;
      if (is->hInsertAfter == TVI_FIRST) {
        kids.insert(kids.begin(), n);
      } else if (is->hInsertAfter == TVI_SORT) {
        // Goes after items with equal text and relies on the siblings being in order already: b
        // put into a, b, c lands after the existing b.
        auto it = kids.begin();
        while (it != kids.end() && compareNoCase((*it)->text, n->text) <= 0) ++it;
        kids.insert(it, n);
      } else {
        Node* after = nodeOf(t, is->hInsertAfter);
        // TVI_LAST, an unknown handle, or an item under another parent all end in appending.
        auto it = after ? std::find(kids.begin(), kids.end(), after) : kids.end();
        kids.insert(it == kids.end() ? kids.end() : it + 1, n);
      }
      syncBar(h, t);
      redraw(h);
      return (LRESULT)handleOf(n);
    }
    case TVM_DELETEITEM: {
      // Null and TVI_ROOT both clear the whole tree.
      if (!lp || (HTREEITEM)lp == TVI_ROOT) {
        while (!t->root.kids.empty()) removeNode(h, t, t->root.kids.back());
        t->top = 0;
      } else {
        Node* n = nodeOf(t, (HTREEITEM)lp);
        if (!n) return FALSE;
        removeNode(h, t, n);
      }
      syncBar(h, t);
      redraw(h);
      return TRUE;
    }
    // The low two bits hold the action and the flags above them are dropped. Expansion by message
    // sends no expand notifications.
    case TVM_EXPAND: return expand(h, t, nodeOf(t, (HTREEITEM)lp), (UINT)wp & 3, false);
    case TVM_GETITEMRECT: {
      auto* rc = (RECT*)lp;
      if (!rc) return FALSE;
      // The caller passes the handle in the first bytes of the RECT, so it must be read before the
      // result overwrites them. Items under a closed parent give FALSE; those merely scrolled away
      // still get a rectangle.
      Node* n = nodeOf(t, *(HTREEITEM*)rc);
      auto rows = rowsOf(t);
      int i = n ? rowIndex(rows, n) : -1;
      if (i < 0) return FALSE;
      RowGeom g = withFontDC(h, [&](HDC dc) { return geometry(h, t, dc, rows[(size_t)i], i); });
      *rc = wp ? g.label : g.row;
      return TRUE;
    }
    case TVM_GETCOUNT: return (LRESULT)t->alive.size();
    case TVM_GETVISIBLECOUNT: return pageRows(h, t);
    case TVM_GETINDENT: return t->indent;
    case TVM_SETINDENT: t->indent = std::max(4, (int)wp); redraw(h); return 0;
    case TVM_GETITEMHEIGHT: return itemHeight(h, t);
    case TVM_SETITEMHEIGHT: {
      int old = itemHeight(h, t);
      // Taken as a signed 16-bit number: 0xFFFF is -1, which like 0 returns to the measured
      // height.
      t->itemH = (int)(short)wp > 0 ? (int)(short)wp : 0;
      syncBar(h, t);
      redraw(h);
      return old;
    }
    case TVM_SETBKCOLOR: {
      COLORREF old = t->bk;
      t->bk = (COLORREF)lp;
      redraw(h);
      return (LRESULT)old;
    }
    case TVM_GETBKCOLOR: return (LRESULT)t->bk;
    case TVM_SETTEXTCOLOR: {
      COLORREF old = t->text;
      t->text = (COLORREF)lp;
      redraw(h);
      return (LRESULT)old;
    }
    case TVM_GETTEXTCOLOR: return (LRESULT)t->text;
    case TVM_SETIMAGELIST: {
      // The Tree just keeps the handle and does not destroy a list, neither on replacement nor at
      // the end; the old handle goes back to the caller.
      HIMAGELIST& slot = wp == TVSIL_STATE ? t->stateList : t->normal;
      HIMAGELIST old = slot;
      slot = (HIMAGELIST)lp;
      redraw(h);
      return (LRESULT)old;
    }
    case TVM_GETIMAGELIST: return (LRESULT)(wp == TVSIL_STATE ? t->stateList : t->normal);
    case TVM_GETNEXTITEM: {
      Node* n = nodeOf(t, (HTREEITEM)lp);
      Node* out = nullptr;
      switch (wp) {
        case TVGN_ROOT: out = t->root.kids.empty() ? nullptr : t->root.kids.front(); break;
        case TVGN_NEXT: out = n ? next(n->parent, n, 1) : nullptr; break;
        case TVGN_PREVIOUS: out = n ? next(n->parent, n, -1) : nullptr; break;
        case TVGN_PARENT: out = n && n->parent != &t->root ? n->parent : nullptr; break;
        case TVGN_CHILD: {
          // Null and TVI_ROOT ask for the first top-level item, while a handle no longer valid
          // gives null and not the root's child.
          Node* p = n ? n : (!lp || (HTREEITEM)lp == TVI_ROOT ? &t->root : nullptr);
          out = p && !p->kids.empty() ? p->kids.front() : nullptr;
          break;
        }
        case TVGN_CARET: out = t->caret; break;
        case TVGN_DROPHILITE: out = t->drop; break;
        case TVGN_FIRSTVISIBLE: {
          auto rows = rowsOf(t);
          out = t->top < (int)rows.size() ? rows[(size_t)t->top].node : nullptr;
          break;
        }
        // The last row among the open branches, even if it is scrolled out of view.
        case TVGN_LASTVISIBLE: {
          auto rows = rowsOf(t);
          out = rows.empty() ? nullptr : rows.back().node;
          break;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          auto rows = rowsOf(t);
          int i = rowIndex(rows, n) + (wp == TVGN_NEXTVISIBLE ? 1 : -1);
          // The second rowIndex test matters for a hidden item: its -1 plus 1 would otherwise pass
          // as row 0.
          out = n && i >= 0 && i < (int)rows.size() && rowIndex(rows, n) >= 0 ? rows[(size_t)i].node : nullptr;
          break;
        }
      }
      return (LRESULT)handleOf(out);
    }
    case TVM_SELECTITEM: {
      Node* n = nodeOf(t, (HTREEITEM)lp);
      // Zero clears the caret or the drop mark; a handle that is not valid fails and changes
      // nothing.
      if (lp && !n) return FALSE;
      if (wp == TVGN_CARET) return select(h, t, n, TVC_UNKNOWN);
      if (wp == TVGN_DROPHILITE) {
        t->drop = n;
        redraw(h);
        return TRUE;
      }
      if (wp == TVGN_FIRSTVISIBLE && n) {
        // Without open ancestors the item would have no row and rowIndex would give -1.
        for (Node* p = n->parent; p && p != &t->root; p = p->parent) p->state |= TVIS_EXPANDED;
        t->top = rowIndex(rowsOf(t), n);
        // May lower top again near the end: with 10 rows and a page of 4, asking for row 8 shows
        // from row 6.
        syncBar(h, t);
        redraw(h);
        return TRUE;
      }
      return FALSE;
    }
    case TVM_GETITEM: {
      auto* it = (TVITEM*)lp;
      Node* n = it ? nodeOf(t, it->hItem) : nullptr;
      if (!n) return FALSE;
      fillItem(n, it);
      return TRUE;
    }
    case TVM_SETITEM: {
      auto* it = (const TVITEM*)lp;
      Node* n = it ? nodeOf(t, it->hItem) : nullptr;
      if (!n) return FALSE;
      applyItem(n, it);
      // The new state may have cleared this bit, but the caret item has to keep it.
      if (n == t->caret) n->state |= TVIS_SELECTED;
      syncBar(h, t);
      redraw(h);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Node* n = nodeOf(t, (HTREEITEM)wp);
      return n ? (LRESULT)(n->state & (UINT)lp) : 0;
    }
    case TVM_HITTEST: {
      auto* hi = (TVHITTESTINFO*)lp;
      if (!hi) return 0;
      Hit hit = hitTest(h, t, hi->pt);
      hi->flags = hit.flags;
      hi->hItem = handleOf(hit.node);
      return (LRESULT)hi->hItem;
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = nodeOf(t, (HTREEITEM)lp);
      if (!n) return FALSE;
      // Opens the branch and scrolls as select does, but leaves the caret where it is.
      for (Node* p = n->parent; p && p != &t->root; p = p->parent) p->state |= TVIS_EXPANDED;
      auto rows = rowsOf(t);
      int i = rowIndex(rows, n), page = pageRows(h, t);
      if (i < t->top) t->top = i;
      if (i >= t->top + page) t->top = i - page + 1;
      syncBar(h, t);
      redraw(h);
      return TRUE;
    }
    case TVM_SORTCHILDREN: {
      Node* n = !lp || (HTREEITEM)lp == TVI_ROOT ? &t->root : nodeOf(t, (HTREEITEM)lp);
      if (!n) return FALSE;
      sortKids(n, wp != 0, nullptr, 0);
      redraw(h);
      return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
      auto* sc = (const TVSORTCB*)lp;
      if (!sc) return FALSE;
      Node* n = !sc->hParent || sc->hParent == TVI_ROOT ? &t->root : nodeOf(t, sc->hParent);
      if (!n) return FALSE;
      // Sorts one level only; TVM_SORTCHILDREN can go through the whole branch.
      sortKids(n, false, sc->lpfnCompare, sc->lParam);
      redraw(h);
      return TRUE;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- the face
// The visible rows on a Qt list view, each drawn in the style at the control's own geometry: the branch
// indicator where the button is, the check box, the icon and the label.
class TreeFace : public plat::win::ControlFace {
public:
  explicit TreeFace(HWND h) : ControlFace(h) {
    auto* v = new plat::win::RowsView;
    // The view asks by row number in the whole tree, while shown_ begins at first_, hence the
    // subtraction.
    v->text = [this](int i) {
      int k = i - first_;
      return k >= 0 && k < (int)shown_.size() ? plat::win::ToQ(shown_[(size_t)k].text) : QString();
    };
    v->paintRow = [this](QPainter& p, const QRect& r, int i) { paintRow(p, r, i - first_); };
    setWidget(v);
  }

  // Takes a snapshot of the rows on screen. Drawing then works from these copies and does not
  // touch nodes, which may be deleted in the meantime.
  void sync() override {
    HWND h = hwnd();
    Tree* t = state<Tree>(h);
    if (!t) return;
    auto* v = static_cast<plat::win::RowsView*>(widget());
    v->setFont(plat::win::ControlFont(h));
    plat::win::ApplyItemColors(v, t->bk, t->text);
    QPalette pal = v->palette();
    auto rows = rowsOf(t);
    first_ = std::min(t->top, (int)rows.size());
    int count = std::min((int)rows.size() - first_, pageRows(h, t) + 1);
    DWORD st = style(h);
    shown_.clear();
    withFontDC(h, [&](HDC dc) {
      for (int i = first_; i < first_ + count; ++i) {
        Node* n = rows[(size_t)i].node;
        Shown s;
        s.g = geometry(h, t, dc, rows[(size_t)i], i);
        s.text = n->text;
        s.button = (st & TVS_HASBUTTONS) && hasChildren(n) && s.g.button.right > s.g.button.left;
        s.open = expanded(n);
        // -1 means no check boxes at all; 0 still draws an unchecked box.
        s.check = (st & TVS_CHECKBOXES) ? (int)((n->state & TVIS_STATEIMAGEMASK) >> 12) : -1;
        s.sel = n == t->caret && (t->focus || (st & TVS_SHOWSELALWAYS));
        s.hot = n == t->drop;
        s.focus = n == t->caret && t->focus;
        s.bold = (n->state & TVIS_BOLD) != 0;
        s.icon = t->normal ? plat::win::ImageListImage(t->normal, n == t->caret ? n->selImage : n->image,
                                                       pal.color(QPalette::Base))
                           : QImage();
        // Left null for index 0 or without a state list, and paintRow then draws the style's own
        // check box.
        if (s.check > 0 && t->stateList)
          s.stateIcon = plat::win::ImageListImage(t->stateList, s.check, pal.color(QPalette::Base));
        shown_.push_back(std::move(s));
      }
      // Not used, but withFontDC needs a value to return.
      return 0;
    });
    // Bold labels are wider than the measure of the control's font.
    QFont bold = v->font();
    bold.setBold(true);
    QFontMetrics boldMetrics(bold);
    for (Shown& s : shown_)
      if (s.bold)
        s.g.label.right = std::max(s.g.label.right,
                                   s.g.label.left + boldMetrics.horizontalAdvance(plat::win::ToQ(s.text)) + 4);
    fullRow_ = (st & TVS_FULLROWSELECT) != 0;
    active_ = t->focus;
    // Comes last, so the view's callbacks find shown_ and the flags already matching the new
    // range.
    v->setRows(first_, count, itemHeight(h, t));
  }

private:
  struct Shown {
    RowGeom g;
    std::string text;
    bool button = false, open = false, sel = false, hot = false, focus = false, bold = false;
    int check = -1;
    QImage icon, stateIcon;
  };

  // RECT excludes its right and bottom edges, while a QRect made from two points includes them: 0
  // to 10 becomes 0 to 9, still 10 wide.
  static QRect q(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

  void paintRow(QPainter& p, const QRect& row, int k) {
    if (k < 0 || k >= (int)shown_.size()) return;
    const Shown& s = shown_[(size_t)k];
    auto* v = static_cast<plat::win::RowsView*>(widget());
    QStyle* style = v->style();
    if (s.button) {
      QStyleOption opt;
      opt.initFrom(v);
      // Widens the 9-pixel button to 17 around its centre and uses the full row height, giving the
      // style room for its branch arrow.
      int cx = (s.g.button.left + s.g.button.right) / 2, w = std::max(9, (int)(s.g.button.right - s.g.button.left) + 8);
      opt.rect = QRect(cx - w / 2, row.top(), w, row.height());
      opt.state |= QStyle::State_Children | (s.open ? QStyle::State_Open : QStyle::State_None);
      style->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, &p, v);
    }
    if (s.check >= 0) {
      if (!s.stateIcon.isNull()) {
        p.drawImage(s.g.check.left, s.g.check.top, s.stateIcon);
      } else {
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        opt.rect = q(s.g.check);
        opt.state |= s.check == 2 ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &opt, &p, v);
      }
    }
    // Centred in the row: a 16-pixel icon in a 20-pixel row starts 2 pixels down.
    if (!s.icon.isNull()) p.drawImage(s.g.icon.left, s.g.icon.top + (row.height() - s.icon.height()) / 2, s.icon);
    QRect label = q(s.g.label);
    if (fullRow_) label.setRight(row.right());
    if (s.sel || s.hot) plat::win::PaintItemPanel(p, v, label, true, active_ || s.hot);
    // The text on a selection panel takes the panel's text colour, focused or not.
    QPalette::ColorGroup g = !::IsWindowEnabled(hwnd()) ? QPalette::Disabled
                             : active_ || s.hot         ? QPalette::Active
                                                        : QPalette::Inactive;
    p.setPen(v->palette().color(g, s.sel || s.hot ? QPalette::HighlightedText : QPalette::Text));
    QFont font = v->font();
    font.setBold(s.bold);
    p.setFont(font);
    p.drawText(q(s.g.label).adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               plat::win::ToQ(s.text));
    if (s.focus) {
      QStyleOptionFocusRect f;
      f.initFrom(v);
      f.rect = label;
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, v);
    }
  }

  std::vector<Shown> shown_;
  int first_ = 0;
  bool fullRow_ = false, active_ = false;
};

}  // namespace

void registerTree() {
  plat::win::RegisterFace(WC_TREEVIEW, [](HWND h) -> plat::win::ControlFace* { return new TreeFace(h); });
  WNDCLASS wc{};
  // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, which treeProc uses to toggle items.
  // CS_GLOBALCLASS lets other modules of the process create the control.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = treeProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_TREEVIEW;
  ::RegisterClass(&wc);
}

}  // namespace plat::ctl

// Common controls of the dialogs: up-down (with a buddy edit), track bar and tab control.
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>

#include <map>
#include <mutex>
#include <optional>

#include "ctlutil.h"
#include "faces.h"

namespace plat::ctl {

namespace {

// Declared ahead because the geometry functions of the controls come before the face classes that
// supply the measurements.
struct Track;
struct Tab;
// Geometry the faces draw with (client coordinates), when the control has a face.
std::optional<RECT> faceChannel(HWND h);
// An empty result means the control has no face, and the caller falls back on its own geometry.
// That way hit testing matches whichever of the two is drawn.
std::optional<RECT> faceThumb(HWND h, const Track* t);
std::optional<int> facePosAt(HWND h, POINT p);
std::optional<std::vector<RECT>> faceTabs(HWND h);
std::optional<RECT> faceDisplay(HWND h);

// ---------------------------------------------------------------- up-down
struct UpDown {
  int lo = 100, hi = 0;  // the control's own default range runs backwards
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  int pressed = 0;  // 1 upper or left half, 2 lower or right half
};

// The mutex and the map are allocated once and never freed, so a buddy window destroyed late in
// the program's exit still finds them.
std::mutex& buddyMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// old is the procedure the buddy had before it was hooked and gets the messages buddyProc doesn't
// use; updown is the control that its arrow keys step.
struct BuddyHook {
  WNDPROC old;
  HWND updown;
};
std::map<HWND, BuddyHook>& buddies() {
  static auto* m = new std::map<HWND, BuddyHook>;
  return *m;
}

// Works with the range in either order: with lo = 100 and hi = 0, a value of 120 becomes 100 and
// -5 becomes 0.
int clampPos(const UpDown* u, int v) { return std::max(std::min(u->lo, u->hi), std::min(v, std::max(u->lo, u->hi))); }

std::string formatPos(HWND h, const UpDown* u, int v) {
  char buf[48];
  if (u->base == 16) {
    // Hexadecimal has at least four digits and no thousands separators: 255 becomes 0x00FF.
    snprintf(buf, sizeof buf, "0x%04X", (unsigned)v);
    return buf;
  }
  snprintf(buf, sizeof buf, "%d", v);
  std::string s = buf;
  if (!(style(h) & UDS_NOTHOUSANDS)) {
    bool neg = !s.empty() && s[0] == '-';
    std::string digits = neg ? s.substr(1) : s, out;
    for (size_t i = 0; i < digits.size(); ++i) {
      // A comma goes in wherever the number of digits still to come is a multiple of three. For
      // 1234567 that is at i = 1 and i = 4, giving 1,234,567. The sign is set aside first so that
      // it doesn't count as a digit.
      if (i && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
    s = (neg ? "-" : "") + out;
  }
  return s;
}

// The buddy's number, when it holds one.
bool buddyValue(const UpDown* u, int* v) {
  if (!u->buddy || !::IsWindow(u->buddy)) return false;
  // Commas and spaces are dropped, so the text formatPos writes can be read back: "1,234" gives
  // 1234. The whole rest must be a number: "12a" and empty text fail and leave *v unchanged.
  std::string s = windowText(u->buddy), digits;
  for (char c : s)
    if (c != ',' && c != ' ') digits += c;
  if (digits.empty()) return false;
  char* end = nullptr;
  long val = strtol(digits.c_str(), &end, u->base == 16 ? 16 : 10);
  if (!end || *end) return false;
  *v = (int)val;
  return true;
}

void showInBuddy(HWND h, UpDown* u) {
  if (u->buddy && (style(h) & UDS_SETBUDDYINT)) ::SetWindowText(u->buddy, formatPos(h, u, u->pos).c_str());
}

// A step by the user: UDN_DELTAPOS may refuse it; then the position, the buddy and the parent's scroll message.
void step(HWND h, UpDown* u, int delta) {
  int v;
  // A number typed into the buddy since the last step becomes the starting point, so stepping up
  // from a typed 40 gives 41 and not one more than the old position.
  if ((style(h) & UDS_SETBUDDYINT) && buddyValue(u, &v)) u->pos = clampPos(u, v);
  // In a backward range, up moves toward the smaller number. With the default 100 to 0 and a
  // position of 50, a step of 1 becomes -1 and leads to 49.
  if (u->lo > u->hi) delta = -delta;
  NMUPDOWN nm{};
  nm.iPos = u->pos;
  nm.iDelta = delta;
  if (notify(h, UDN_DELTAPOS, &nm.hdr)) return;
  int lo = std::min(u->lo, u->hi), hi = std::max(u->lo, u->hi);
  // The delta is read back from the structure, so a parent may change the size of the step in its
  // UDN_DELTAPOS handler.
  int to = u->pos + nm.iDelta;
  // With a range of 0 to 10, a step up from 10 reaches 11, which becomes 0 with UDS_WRAP and 10
  // without. In the second case nothing has changed and no scroll message follows.
  if (to > hi) to = (style(h) & UDS_WRAP) ? lo : hi;
  if (to < lo) to = (style(h) & UDS_WRAP) ? hi : lo;
  if (to == u->pos) return;
  u->pos = to;
  showInBuddy(h, u);
  HWND p = parentOf(h);
  UINT scroll = (style(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  // The buddy already shows the new number when the parent hears of it, so a handler that reads
  // the edit gets the current value.
  if (p) {
    ::SendMessage(p, scroll, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(short)to), (LPARAM)h);
    ::SendMessage(p, scroll, MAKEWPARAM(SB_ENDSCROLL, (WORD)(short)to), (LPARAM)h);
  }
}

// Stands in front of the buddy edit's own procedure and takes the up and down keys for the up-down
// when it has UDS_ARROWKEYS.
LRESULT buddyProc(HWND b, UINT msg, WPARAM wp, LPARAM lp) {
  // The hook is copied under the lock and used after it is released. step and the old procedure
  // can send messages that come back here, and locking a std::mutex twice on one thread would
  // hang.
  BuddyHook hook{nullptr, nullptr};
  {
    std::lock_guard<std::mutex> g(buddyMutex());
    auto it = buddies().find(b);
    if (it != buddies().end()) hook = it->second;
  }
  // The up-down may be destroyed before its buddy, so its handle is checked first; without it the
  // key goes on to the edit as usual.
  if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN) && ::IsWindow(hook.updown) &&
      (style(hook.updown) & UDS_ARROWKEYS)) {
    if (UpDown* u = state<UpDown>(hook.updown)) {
      step(hook.updown, u, wp == VK_UP ? 1 : -1);
      return 0;
    }
  }
  // The entry goes with the window. The copy taken above still holds the old procedure, so this
  // last message reaches it too.
  if (msg == WM_NCDESTROY) {
    std::lock_guard<std::mutex> g(buddyMutex());
    buddies().erase(b);
  }
  return hook.old ? ::CallWindowProc(hook.old, b, msg, wp, lp) : ::DefWindowProc(b, msg, wp, lp);
}

void attachBuddy(HWND h, UpDown* u, HWND b) {
  u->buddy = b;
  if (!b) return;
  {
    std::lock_guard<std::mutex> g(buddyMutex());
    auto it = buddies().find(b);
    // A buddy that is hooked already is only pointed at the new up-down. Hooking it again would
    // store buddyProc as its own old procedure, and each message would then call itself without
    // end.
    if (it != buddies().end()) {
      it->second.updown = h;
    } else {
      WNDPROC old = (WNDPROC)(void*)::GetWindowLongPtr(b, GWLP_WNDPROC);
      // The entry is stored before the procedure is swapped, so the first message through
      // buddyProc finds the old procedure.
      buddies()[b] = BuddyHook{old, h};
      ::SetWindowLongPtr(b, GWLP_WNDPROC, (LONG_PTR)(void*)buddyProc);
    }
  }
  DWORD st = style(h);
  if (st & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    HWND p = ::GetParent(h);
    RECT br, me;
    ::GetWindowRect(b, &br);
    ::GetWindowRect(h, &me);
    // Window rectangles are in screen coordinates but MoveWindow places a child in its parent's
    // client coordinates, hence the conversion.
    POINT tl{br.left, br.top};
    ::ScreenToClient(p, &tl);
    // The pair keeps the buddy's original width, with the two overlapping by 2 pixels. For a buddy
    // 100 wide and an up-down 16 wide aligned right, the buddy becomes 86 wide and the up-down
    // starts at 84.
    int w = me.right - me.left, bw = br.right - br.left, bh = br.bottom - br.top;
    if (st & UDS_ALIGNRIGHT) {
      ::MoveWindow(b, tl.x, tl.y, std::max(0, bw - w + 2), bh, TRUE);
      ::MoveWindow(h, tl.x + bw - w, tl.y, w, bh, TRUE);
    } else {
      ::MoveWindow(b, tl.x + w - 2, tl.y, std::max(0, bw - w + 2), bh, TRUE);
      ::MoveWindow(h, tl.x, tl.y, w, bh, TRUE);
    }
  }
  showInBuddy(h, u);
}

void paintUpDown(HWND h, UpDown* u) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT c;
  ::GetClientRect(h, &c);
  bool horz = (style(h) & UDS_HORZ) != 0;
  // a is the upper or left half and b the lower or right one, the same split that WM_LBUTTONDOWN
  // uses to set pressed to 1 or 2.
  RECT a = c, b = c;
  if (horz) a.right = b.left = (c.left + c.right) / 2;
  else a.bottom = b.top = (c.top + c.bottom) / 2;
  COLORREF ink = ::IsWindowEnabled(h) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  buttonFace(dc, a, u->pressed == 1, false);
  buttonFace(dc, b, u->pressed == 2, false);
  arrow(dc, a, horz ? 2 : 1, ink);
  arrow(dc, b, horz ? 3 : 0, ink);
  ::EndPaint(h, &ps);
}

LRESULT upDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<UpDown>(h, msg, &r)) return r;
  UpDown* u = state<UpDown>(h);
  if (!u) return ::DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      // The automatic buddy is the sibling just before this control in the window order, so the
      // edit has to exist before the up-down is created.
      if (style(h) & UDS_AUTOBUDDY) attachBuddy(h, u, ::GetWindow(h, GW_HWNDPREV));
      return 0;
    case WM_PAINT:
      if (!paintFace(h)) paintUpDown(h, u);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
      RECT c;
      ::GetClientRect(h, &c);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      bool first = (style(h) & UDS_HORZ) ? p.x < (c.left + c.right) / 2 : p.y < (c.top + c.bottom) / 2;
      u->pressed = first ? 1 : 2;
      ::InvalidateRect(h, nullptr, TRUE);
      // upper half counts up, the left half of a horizontal one counts down
      bool up = (style(h) & UDS_HORZ) ? !first : first;
      step(h, u, up ? 1 : -1);
      return 0;
    }
    case WM_LBUTTONUP:
      if (u->pressed) {
        u->pressed = 0;
        ::InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case UDM_SETRANGE:
      // The high word is the lower limit and the low word the upper one, both signed 16 bit
      // values. The track bar's TBM_SETRANGE has them the other way round.
      u->lo = (short)HIWORD(lp);
      u->hi = (short)LOWORD(lp);
      u->pos = clampPos(u, u->pos);
      return 0;
    case UDM_SETRANGE32:
      u->lo = (int)wp;
      u->hi = (int)lp;
      u->pos = clampPos(u, u->pos);
      return 0;
    case UDM_GETRANGE: return MAKELRESULT((WORD)(short)u->hi, (WORD)(short)u->lo);
    case UDM_GETRANGE32:
      if (wp) *(int*)wp = u->lo;
      if (lp) *(int*)lp = u->hi;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = u->pos;
      // The short form carries a signed 16 bit position in the low word, the long form a full int.
      // Either is clamped, and the parent gets no UDN_DELTAPOS or scroll message for it.
      u->pos = clampPos(u, msg == UDM_SETPOS ? (int)(short)LOWORD(lp) : (int)lp);
      showInBuddy(h, u);
      return msg == UDM_SETPOS ? (LRESULT)(WORD)(short)old : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      int v = u->pos;
      bool ok = true;
      // The buddy's text counts over the stored position, but only when it is a number within the
      // range. With a range of 0 to 10, a position of 7 and "12" in the edit, the answer is 7 with
      // the error flag set.
      if (u->buddy && (style(h) & UDS_SETBUDDYINT)) {
        ok = buddyValue(u, &v) && v >= std::min(u->lo, u->hi) && v <= std::max(u->lo, u->hi);
        if (ok) u->pos = v;
        else v = u->pos;
      }
      if (msg == UDM_GETPOS32) {
        if (lp) *(BOOL*)lp = ok ? FALSE : TRUE;
        return v;
      }
      // The short form reports failure as 1 in the high word; the long one writes TRUE through lp
      // instead.
      return MAKELRESULT((WORD)(short)v, ok ? 0 : 1);
    }
    case UDM_SETBUDDY: {
      HWND old = u->buddy;
      attachBuddy(h, u, (HWND)wp);
      return (LRESULT)old;
    }
    case UDM_GETBUDDY: return (LRESULT)u->buddy;
    case UDM_SETBASE: {
      int old = u->base;
      // Bases other than 10 and 16 are refused with 0 and change nothing. An accepted one rewrites
      // the buddy's number in the new form.
      if (wp == 10 || wp == 16) u->base = (int)wp;
      else return 0;
      showInBuddy(h, u);
      return old;
    }
    case UDM_GETBASE: return u->base;
    case UDM_SETACCEL: return TRUE;
    case UDM_GETACCEL: return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- track bar
struct Track {
  // pos is kept between lo and hi by the message handlers and moveTrack. When hi isn't above lo,
  // the drawing and hit test code treats the track as a single point at lo.
  int lo = 0, hi = 100, pos = 0;
  int line = 1, page = 20, ticFreq = 1;
  int selStart = 0, selEnd = 0;
  bool dragging = false;
  bool focus = false;
};

bool vertical(HWND h) { return (style(h) & TBS_VERT) != 0; }

// The groove the thumb's centre runs along. Without a face it is 4 pixels thick and stops 8 short
// of each end, which leaves room for the half thumb of 5 pixels that sticks out at the limits.
RECT channel(HWND h) {
  if (auto r = faceChannel(h)) return *r;
  RECT c;
  ::GetClientRect(h, &c);
  if (vertical(h)) {
    int x = (c.left + c.right) / 2;
    return RECT{x - 2, c.top + 8, x + 2, c.bottom - 8};
  }
  int y = (c.top + c.bottom) / 2;
  return RECT{c.left + 8, y - 2, c.right - 8, y + 2};
}

int thumbCenter(HWND h, const Track* t) {
  RECT ch = channel(h);
  int len = vertical(h) ? ch.bottom - ch.top : ch.right - ch.left;
  int origin = vertical(h) ? ch.top : ch.left;
  // An empty or backward range would divide by zero or turn the track round, so the thumb stays at
  // the start.
  if (t->hi <= t->lo) return origin;
  // Example: a channel from 8 to 208 with a range of 0 to 100 and position 25 puts the centre at 8
  // + 50 = 58. The 0.5 rounds to the nearest pixel, and the double keeps the product from
  // overflowing.
  return origin + (int)((double)(t->pos - t->lo) * len / (t->hi - t->lo) + 0.5);
}

RECT thumbRect(HWND h, const Track* t) {
  if (auto r = faceThumb(h, t)) return *r;
  RECT c;
  ::GetClientRect(h, &c);
  int m = thumbCenter(h, t);
  if (vertical(h)) {
    int x = (c.left + c.right) / 2;
    return RECT{x - 10, m - 5, x + 10, m + 5};
  }
  int y = (c.top + c.bottom) / 2;
  return RECT{m - 5, y - 10, m + 5, y + 10};
}

// The inverse of thumbCenter: the point's offset in the channel, scaled to the range and rounded.
// An offset of 51 in a channel of 200 with a range of 0 to 100 is 25.5 and gives 26. Points beyond
// the ends give lo or hi.
int posAt(HWND h, const Track* t, POINT p) {
  if (auto v = facePosAt(h, p)) return std::max(t->lo, std::min(*v, t->hi));
  RECT ch = channel(h);
  int len = vertical(h) ? ch.bottom - ch.top : ch.right - ch.left;
  int off = vertical(h) ? p.y - ch.top : p.x - ch.left;
  if (len <= 0) return t->lo;
  int v = t->lo + (int)std::lround((double)off * (t->hi - t->lo) / len);
  return std::max(t->lo, std::min(v, t->hi));
}

void tellTrack(HWND h, int code, int pos) {
  HWND p = parentOf(h);
  if (p) ::SendMessage(p, vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)pos), (LPARAM)h);
}

// Every move by the user comes through here. The position is clamped first, so callers may pass
// one beyond the range.
void moveTrack(HWND h, Track* t, int to, int code) {
  to = std::max(t->lo, std::min(to, t->hi));
  if (to != t->pos) {
    t->pos = to;
    ::InvalidateRect(h, nullptr, TRUE);
  }
  // The parent is told even if the position stayed the same, for example on a page key at the end
  // of the range. Only the two thumb codes carry a position; for the others the parent asks with
  // TBM_GETPOS.
  tellTrack(h, code, code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? to : 0);
}

void paintTrack(HWND h, Track* t) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT c;
  ::GetClientRect(h, &c);
  Colors col = ctlColors(h, dc, WM_CTLCOLORSTATIC);
  ::FillRect(dc, &c, col.brush);
  RECT ch = channel(h);
  ::DrawEdge(dc, &ch, EDGE_SUNKEN, BF_RECT);
  // The test on ticFreq guards the loop below, which would not end with a step of 0.
  if (!(style(h) & TBS_NOTICKS) && t->hi > t->lo && t->ticFreq > 0) {
    for (int v = t->lo; v <= t->hi; v += t->ticFreq) {
      // A copy of the state with another position lets thumbCenter work out where the tick goes,
      // so ticks line up with the thumb. A range of 0 to 100 with a frequency of 20 draws six.
      Track probe = *t;
      probe.pos = v;
      int m = thumbCenter(h, &probe);
      if (vertical(h)) line(dc, c.right - 4, m, c.right - 1, m, GetSysColor(COLOR_BTNTEXT));
      else line(dc, m, c.bottom - 4, m, c.bottom - 1, GetSysColor(COLOR_BTNTEXT));
    }
  }
  if (!(style(h) & TBS_NOTHUMB)) buttonFace(dc, thumbRect(h, t), t->dragging, false);
  if (t->focus) ::DrawFocusRect(dc, &c);
  ::EndPaint(h, &ps);
}

LRESULT trackProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<Track>(h, msg, &r)) return r;
  Track* t = state<Track>(h);
  if (!t) return ::DefWindowProc(h, msg, wp, lp);
  auto redraw = [&] {
    if (true) ::InvalidateRect(h, nullptr, TRUE);
  };
  switch (msg) {
    case WM_PAINT:
      if (!paintFace(h)) paintTrack(h, t);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS: t->focus = true; redraw(); return 0;
    case WM_KILLFOCUS: t->focus = false; redraw(); return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != h) ::SetFocus(h);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT th = thumbRect(h, t);
      // A press on the thumb starts a drag. Elsewhere the thumb moves one page toward the pointer:
      // from 0 with a page of 20, a click at 50 leads to 20.
      if (inside(th, p)) {
        t->dragging = true;
        ::SetCapture(h);
        redraw();
        return 0;
      }
      int at = posAt(h, t, p);
      if (at > t->pos) moveTrack(h, t, t->pos + t->page, TB_PAGEDOWN);
      else if (at < t->pos) moveTrack(h, t, t->pos - t->page, TB_PAGEUP);
      tellTrack(h, TB_ENDTRACK, 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      // The position comes straight from the pointer, so the thumb's centre follows it wherever
      // the thumb was grabbed.
      if (t->dragging) moveTrack(h, t, posAt(h, t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), TB_THUMBTRACK);
      return 0;
    case WM_LBUTTONUP:
      if (t->dragging) {
        t->dragging = false;
        if (::GetCapture() == h) ::ReleaseCapture();
        redraw();
        // After the stream of TB_THUMBTRACK messages the parent gets the final position once, then
        // the end of the movement.
        tellTrack(h, TB_THUMBPOSITION, t->pos);
        tellTrack(h, TB_ENDTRACK, 0);
      }
      return 0;
    case WM_KEYDOWN: {
      // -1 marks a key that isn't used here. Zero can't serve for that, since TB_LINEUP is 0. Such
      // keys leave the switch and reach the default procedure.
      int code = -1, to = t->pos;
      switch (wp) {
        case VK_LEFT: case VK_UP: code = TB_LINEUP; to -= t->line; break;
        case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN; to += t->line; break;
        case VK_PRIOR: code = TB_PAGEUP; to -= t->page; break;
        case VK_NEXT: code = TB_PAGEDOWN; to += t->page; break;
        case VK_HOME: code = TB_TOP; to = t->lo; break;
        case VK_END: code = TB_BOTTOM; to = t->hi; break;
      }
      if (code < 0) break;
      moveTrack(h, t, to, code);
      tellTrack(h, TB_ENDTRACK, 0);
      return 0;
    }
    case TBM_GETPOS: return t->pos;
    case TBM_SETPOS:
      // Setting the position by message is clamped and redrawn but sends the parent no scroll
      // message, unlike a move by the user.
      t->pos = std::max(t->lo, std::min((int)lp, t->hi));
      redraw();
      return 0;
    case TBM_GETRANGEMIN: return t->lo;
    case TBM_GETRANGEMAX: return t->hi;
    case TBM_SETRANGE:
      t->lo = (short)LOWORD(lp);
      t->hi = (short)HIWORD(lp);
      t->pos = std::max(t->lo, std::min(t->pos, t->hi));
      redraw();
      return 0;
    case TBM_SETRANGEMIN:
      t->lo = (int)lp;
      // Raising the minimum can only push the position up, as lowering the maximum below can only
      // push it down.
      t->pos = std::max(t->lo, t->pos);
      redraw();
      return 0;
    case TBM_SETRANGEMAX:
      t->hi = (int)lp;
      t->pos = std::min(t->hi, t->pos);
      redraw();
      return 0;
    case TBM_SETTICFREQ: t->ticFreq = std::max(1, (int)wp); redraw(); return 0;
    case TBM_SETTIC:
    case TBM_CLEARTICS: return TRUE;
    case TBM_SETPAGESIZE: {
      int old = t->page;
      t->page = (int)lp;
      return old;
    }
    case TBM_GETPAGESIZE: return t->page;
    case TBM_SETLINESIZE: {
      int old = t->line;
      t->line = (int)lp;
      return old;
    }
    case TBM_GETLINESIZE: return t->line;
    case TBM_SETSEL: t->selStart = LOWORD(lp); t->selEnd = HIWORD(lp); return 0;
    case TBM_SETSELSTART: t->selStart = (int)lp; return 0;
    case TBM_SETSELEND: t->selEnd = (int)lp; return 0;
    case TBM_GETSELSTART: return t->selStart;
    case TBM_GETSELEND: return t->selEnd;
    case TBM_CLEARSEL: t->selStart = t->selEnd = 0; return 0;
    case TBM_GETTHUMBRECT: if (lp) *(RECT*)lp = thumbRect(h, t); return 0;
    case TBM_GETCHANNELRECT: if (lp) *(RECT*)lp = channel(h); return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- tab control
struct Tab {
  struct Item {
    std::string text;
    int image = -1;
    LPARAM param = 0;
  };
  std::vector<Item> items;
  // -1 means no tab is selected. That goes with an empty control: the first insert selects tab 0,
  // and deleting the last tab sets -1 again.
  int cur = -1;
  int focusItem = -1;
  bool focus = false;
  HIMAGELIST images = nullptr;
};

int tabHeight(HWND h) { return lineHeight(h) + 8; }

// Tab rectangles in one row from the left (the row is not wrapped).
std::vector<RECT> tabRects(HWND h, Tab* t) {
  // When there is a face, its tab bar supplies the rectangles, so clicks and TCM_GETITEMRECT agree
  // with what Qt draws.
  if (auto r = faceTabs(h)) return *r;
  std::vector<RECT> out;
  HDC dc = ::GetDC(h);
  // Text can be measured even without a window DC, through a measuring DC. The two are given back
  // differently at the end: one is released, the other deleted.
  HDC use = dc ? dc : plat::CreateMeasuringDC();
  HGDIOBJ old = selectFont(h, use);
  int x = 2, th = tabHeight(h);
  for (const auto& it : t->items) {
    // Each tab is its text plus 12 pixels and starts where the one before ends: texts 30 and 40
    // wide give 2 to 44 and 44 to 96.
    int w = textWidth(use, it.text) + 12;
    out.push_back(RECT{x, 2, x + w, 2 + th});
    x += w;
  }
  ::SelectObject(use, old);
  if (dc) ::ReleaseDC(h, dc);
  else ::DeleteDC(use);
  return out;
}

void paintTab(HWND h, Tab* t) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT c;
  ::GetClientRect(h, &c);
  Colors col = ctlColors(h, dc, WM_CTLCOLORDLG);
  ::FillRect(dc, &c, col.brush);
  HGDIOBJ old = selectFont(h, dc);
  int th = tabHeight(h);
  RECT body{c.left, c.top + th + 2, c.right, c.bottom};
  ::DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  auto rs = tabRects(h, t);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::IsWindowEnabled(h) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  for (size_t i = 0; i < rs.size(); ++i) {
    RECT r = rs[i];
    bool cur = (int)i == t->cur;
    // The selected tab grows by 2 on every side and may reach one pixel into the body, where it
    // covers the edge line and looks joined to the page. The other tabs stop at the body's top.
    if (cur) inflate(r, 2, 2);
    else r.bottom += 1;
    r.bottom = std::min(r.bottom, body.top + (cur ? 1 : 0));
    ::FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    ::DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    RECT tr = rs[i];
    ::DrawText(dc, t->items[i].text.c_str(), (int)t->items[i].text.size(), &tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (cur && t->focus) {
      inflate(tr, -2, -2);
      ::DrawFocusRect(dc, &tr);
    }
  }
  ::SelectObject(dc, old);
  ::EndPaint(h, &ps);
}

// A change of the selected tab by the user: TCN_SELCHANGING may refuse it.
void userSelect(HWND h, Tab* t, int i) {
  if (i < 0 || i >= (int)t->items.size() || i == t->cur) return;
  // cur still has the old value while the parent decides, so its handler can save the page being
  // left.
  if (notify(h, TCN_SELCHANGING, nullptr)) return;
  // The new index is stored before TCN_SELCHANGE, so a parent that answers it with TCM_GETCURSEL
  // gets the new tab.
  t->cur = t->focusItem = i;
  ::InvalidateRect(h, nullptr, TRUE);
  notify(h, TCN_SELCHANGE, nullptr);
}

// Only the fields named in the caller's mask are written. The text goes to the caller's buffer
// with its size as the limit.
void copyTabItem(const Tab::Item& from, TCITEM* to) {
  if (to->mask & TCIF_TEXT) copyOut(from.text, to->pszText, to->cchTextMax);
  if (to->mask & TCIF_IMAGE) to->iImage = from.image;
  if (to->mask & TCIF_PARAM) to->lParam = from.param;
}

void setTabItem(Tab::Item& to, const TCITEM* from) {
  // The text is copied into the item, so the caller's buffer needn't outlive the call. Fields
  // outside the mask keep their values, which lets TCM_SETITEM change one of them alone.
  if ((from->mask & TCIF_TEXT) && from->pszText) to.text = from->pszText;
  if (from->mask & TCIF_IMAGE) to.image = from->iImage;
  if (from->mask & TCIF_PARAM) to.param = from->lParam;
}

LRESULT tabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<Tab>(h, msg, &r)) return r;
  Tab* t = state<Tab>(h);
  if (!t) return ::DefWindowProc(h, msg, wp, lp);
  int n = (int)t->items.size();
  auto redraw = [h] { ::InvalidateRect(h, nullptr, TRUE); };
  switch (msg) {
    case WM_PAINT:
      if (!paintFace(h)) paintTab(h, t);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS: t->focus = true; redraw(); return 0;
    case WM_KILLFOCUS: t->focus = false; redraw(); return 0;
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      auto rs = tabRects(h, t);
      for (size_t i = 0; i < rs.size(); ++i)
        if (inside(rs[i], p)) {
          if (!(style(h) & TCS_FOCUSNEVER) && ::GetFocus() != h) ::SetFocus(h);
          userSelect(h, t, (int)i);
          return 0;
        }
      return 0;
    }
    case WM_RBUTTONUP: notify(h, NM_RCLICK, nullptr); return 0;
    case WM_KEYDOWN:
      // At the first or last tab the neighbour's index is out of range and userSelect drops it, so
      // the arrow keys don't wrap round.
      if (wp == VK_LEFT) userSelect(h, t, t->cur - 1);
      else if (wp == VK_RIGHT) userSelect(h, t, t->cur + 1);
      else break;
      return 0;
    case TCM_GETITEMCOUNT: return n;
    case TCM_INSERTITEM: {
      auto* it = (const TCITEM*)lp;
      if (!it) return -1;
      // An index past the end appends and a negative one inserts at the front; the place actually
      // used is returned.
      int at = std::max(0, std::min((int)wp, n));
      Tab::Item item;
      setTabItem(item, it);
      t->items.insert(t->items.begin() + at, item);
      // A tab put at or before the selected one moves the index along, so the same tab stays
      // selected: with cur = 1, an insert at 0 makes it 2.
      if (t->cur < 0) t->cur = 0;
      else if (at <= t->cur && n > 0) ++t->cur;
      redraw();
      return at;
    }
    case TCM_DELETEITEM:
      if ((int)wp < 0 || (int)wp >= n) return FALSE;
      t->items.erase(t->items.begin() + (int)wp);
      // When the selected tab goes, the one that slides into its place is selected, or the new
      // last one: of three tabs with cur = 2, deleting tab 2 selects tab 1. The parent isn't
      // notified.
      if (t->cur == (int)wp) t->cur = t->items.empty() ? -1 : std::min(t->cur, (int)t->items.size() - 1);
      else if (t->cur > (int)wp) --t->cur;
      redraw();
      return TRUE;
    case TCM_DELETEALLITEMS:
      t->items.clear();
      t->cur = t->focusItem = -1;
      redraw();
      return TRUE;
    case TCM_GETITEM:
      if ((int)wp < 0 || (int)wp >= n || !lp) return FALSE;
      copyTabItem(t->items[wp], (TCITEM*)lp);
      return TRUE;
    case TCM_SETITEM:
      if ((int)wp < 0 || (int)wp >= n || !lp) return FALSE;
      setTabItem(t->items[wp], (const TCITEM*)lp);
      redraw();
      return TRUE;
    case TCM_GETCURSEL: return t->cur;
    case TCM_SETCURSEL: {
      if ((int)wp < 0 || (int)wp >= n) return -1;
      int old = t->cur;
      // Selecting by message skips both notifications, so the parent has to switch the page
      // itself. TCM_SETCURFOCUS goes through userSelect and does send them.
      t->cur = t->focusItem = (int)wp;
      redraw();
      return old;
    }
    case TCM_GETCURFOCUS: return t->focusItem < 0 ? t->cur : t->focusItem;
    case TCM_SETCURFOCUS: userSelect(h, t, (int)wp); return 0;
    case TCM_GETROWCOUNT: return 1;
    case TCM_GETITEMRECT: {
      auto rs = tabRects(h, t);
      if ((int)wp < 0 || (int)wp >= (int)rs.size() || !lp) return FALSE;
      *(RECT*)lp = rs[wp];
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* hi = (TCHITTESTINFO*)lp;
      if (!hi) return -1;
      auto rs = tabRects(h, t);
      for (size_t i = 0; i < rs.size(); ++i)
        if (inside(rs[i], hi->pt)) {
          hi->flags = TCHT_ONITEM;
          return (LRESULT)i;
        }
      hi->flags = TCHT_NOWHERE;
      return -1;
    }
    case TCM_ADJUSTRECT: {
      auto* rc = (RECT*)lp;
      if (!rc) return 0;
      if (auto area = faceDisplay(h)) {  // the display area inside the face's frame
        RECT c;
        ::GetClientRect(h, &c);
        // The four margins between the client area and the face's display area. They are added for
        // one direction and taken away for the other, so the two conversions undo each other.
        int l = area->left - c.left, tp = area->top - c.top, rt = c.right - area->right, b = c.bottom - area->bottom;
        if (wp) rc->left -= l, rc->top -= tp, rc->right += rt, rc->bottom += b;
        else rc->left += l, rc->top += tp, rc->right -= rt, rc->bottom -= b;
        return 0;
      }
      // With a line height of 16 the tabs are 24 high, top is 26, and the display area starts 28
      // below the top of the window rectangle.
      int top = tabHeight(h) + 2;
      if (wp) {  // display area to window rectangle
        rc->left -= 4, rc->right += 4, rc->top -= top + 2, rc->bottom += 4;
      } else {
        rc->left += 4, rc->right -= 4, rc->top += top + 2, rc->bottom -= 4;
      }
      return 0;
    }
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = t->images;
      t->images = (HIMAGELIST)lp;
      return (LRESULT)old;
    }
    case TCM_GETIMAGELIST: return (LRESULT)t->images;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- faces
auto toRect = [](const QRect& q) { return RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1}; };

// Two arrow buttons in the style's bevel, one per half.
class Arrows : public QWidget {
public:
  bool horizontal = false;
  int pressed = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect a = rect(), b = rect();
    // QRect's right and bottom edges are inclusive, hence the - 1: with a width of 16 the halves
    // are 0 to 7 and 8 to 15, with no shared pixel.
    if (horizontal) a.setRight(width() / 2 - 1), b.setLeft(width() / 2);
    else a.setBottom(height() / 2 - 1), b.setTop(height() / 2);
    half(p, a, pressed == 1, horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp);
    half(p, b, pressed == 2, horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown);
  }

private:
  void half(QPainter& p, const QRect& r, bool down, QStyle::PrimitiveElement arrow) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    QStyleOption a;
    a.initFrom(this);
    // The margin is a quarter of the shorter side but at least 2, so the arrow stays clear of the
    // bevel.
    int m = std::max(2, std::min(r.width(), r.height()) / 4);
    a.rect = r.adjusted(m, m, -m, -m);
    style()->drawPrimitive(arrow, &a, &p, this);
  }
};

class UpDownFace : public plat::win::ControlFace {
public:
  explicit UpDownFace(HWND h) : ControlFace(h) { setWidget(new Arrows); }
  // The widget keeps copies of the direction and the pressed half, so each change in UpDown needs
  // a sync before it shows.
  void sync() override {
    auto* a = static_cast<Arrows*>(widget());
    UpDown* u = state<UpDown>(hwnd());
    a->horizontal = (style(hwnd()) & UDS_HORZ) != 0;
    a->pressed = u ? u->pressed : 0;
    a->update();
  }
};

// A Qt slider; the control's thumb, channel and positions are the slider's.
class Slider : public QSlider {
public:
  QStyleOptionSlider option() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return opt;
  }
  // Asks the style where it would draw a part with the slider's current settings. The answer is
  // only as fresh as the last fill.
  QRect part(QStyle::SubControl sc) const {
    QStyleOptionSlider opt = option();
    return style()->subControlRect(QStyle::CC_Slider, &opt, sc, this);
  }
  int valueAt(QPoint p) const {
    QStyleOptionSlider opt = option();
    QRect groove = part(QStyle::SC_SliderGroove), handle = part(QStyle::SC_SliderHandle);
    bool h = orientation() == Qt::Horizontal;
    int len = h ? handle.width() : handle.height();
    int span = (h ? groove.width() : groove.height()) - len;
    // Half the handle is taken off so that the point stands for the handle's centre, and span is
    // the distance the handle can travel. With a groove of 200 from 0, a handle of 10 and a range
    // of 0 to 100, a point at 100 gives 95 of 190, so 50.
    int at = (h ? p.x() - groove.x() : p.y() - groove.y()) - len / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), at, std::max(1, span), opt.upsideDown);
  }
};

class TrackFace : public plat::win::ControlFace {
public:
  explicit TrackFace(HWND h) : ControlFace(h) { setWidget(new Slider); }
  Slider* slider() const { return static_cast<Slider*>(widget()); }

  void sync() override {
    HWND h = hwnd();
    Track* t = state<Track>(h);
    if (!t) return;
    fill(t);
    plat::win::ApplyColors(slider(), plat::win::ControlColors(h, WM_CTLCOLORSTATIC), QPalette::Window,
                           QPalette::WindowText, true);
    // The handle looks held because of the control's own dragging flag; the mouse logic stays in
    // trackProc.
    slider()->setSliderDown(t->dragging);
    slider()->update();
  }

  // The slider set to the control's range and position (the control asks for geometry between paints).
  void fill(const Track* t) {
    Slider* s = slider();
    DWORD st = style(hwnd());
    s->setOrientation((st & TBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    s->setInvertedAppearance((st & TBS_VERT) != 0);  // the minimum at the top, as the control has it
    // The range must be set before the value, because QSlider clamps the value to the range it has
    // at that moment.
    s->setRange(t->lo, std::max(t->lo, t->hi));
    s->setValue(t->pos);
    s->setSingleStep(std::max(1, t->line));
    s->setPageStep(std::max(1, t->page));
    s->setTickInterval(std::max(1, t->ticFreq));
    s->setTickPosition((st & TBS_NOTICKS) ? QSlider::NoTicks
                       : (st & TBS_BOTH)  ? QSlider::TicksBothSides
                       : (st & TBS_TOP)   ? QSlider::TicksAbove
                                          : QSlider::TicksBelow);
  }
};

// The face is placed and filled before it is measured, since the control may have changed since
// the last paint. toRect adds one to right and bottom because QRect counts its last pixel in while
// RECT does not.
std::optional<RECT> faceChannel(HWND h) {
  auto* f = plat::win::faceAs<TrackFace>(h);
  if (!f) return std::nullopt;
  f->place();
  if (Track* t = state<Track>(h)) f->fill(t);
  return toRect(f->slider()->part(QStyle::SC_SliderGroove));
}
std::optional<RECT> faceThumb(HWND h, const Track* t) {
  auto* f = plat::win::faceAs<TrackFace>(h);
  if (!f) return std::nullopt;
  f->place();
  // Uses the Track it is given and not the window's stored one, so the caller decides which
  // position is measured.
  f->fill(t);
  return toRect(f->slider()->part(QStyle::SC_SliderHandle));
}
std::optional<int> facePosAt(HWND h, POINT p) {
  auto* f = plat::win::faceAs<TrackFace>(h);
  if (!f) return std::nullopt;
  f->place();
  if (Track* t = state<Track>(h)) f->fill(t);
  return f->slider()->valueAt(QPoint(p.x, p.y));
}

// A Qt tab bar over the style's frame of a tab widget; the display area inside the frame belongs to the pages.
class TabPane : public QWidget {
public:
  TabPane() : bar(new QTabBar(this)) {
    // The pane draws the frame itself, so the bar's own base line is off. Tabs keep their natural
    // width and full text, in one row without scroll buttons.
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideNone);
  }
  QTabBar* bar;

  // The row of tabs is as high as one tab in the font, with tabs or without (the display area stays put).
  int barHeight() const {
    if (bar->count()) return bar->sizeHint().height();
    QTabBar probe;
    probe.setFont(bar->font());
    probe.addTab(QStringLiteral("Xg"));
    return probe.sizeHint().height();
  }
  QRect frame() const {
    // The style lets the frame slide under the tabs by its overlap: a bar 30 high with an overlap
    // of 2 puts the frame's top at 28.
    int top = barHeight() - style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, bar);
    return QRect(0, top, width(), std::max(0, height() - top));
  }
  QRect display() const {
    int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 2;
    return frame().adjusted(fw, fw, -fw, -fw);
  }
  void layout() { bar->setGeometry(0, 0, std::min(width(), bar->sizeHint().width()), barHeight()); }

protected:
  void resizeEvent(QResizeEvent*) override { layout(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    opt.rect = frame();
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = bar->size();
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    opt.tabBarRect = bar->geometry();
    // tabRect is relative to the bar, while the style needs the rectangle in the pane's
    // coordinates.
    opt.selectedTabRect = bar->currentIndex() >= 0 ? bar->tabRect(bar->currentIndex()).translated(bar->pos()) : QRect();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
  }
};

class TabFace : public plat::win::ControlFace {
public:
  explicit TabFace(HWND h) : ControlFace(h) { setWidget(new TabPane); }
  TabPane* pane() const { return static_cast<TabPane*>(widget()); }

  void sync() override { fill(); }

  // The bar set to the control's items.
  void fill() {
    Tab* t = state<Tab>(hwnd());
    if (!t) return;
    TabPane* p = pane();
    QTabBar* b = p->bar;
    p->setFont(plat::win::ControlFont(hwnd()));
    b->setFont(p->font());
    while (b->count() > (int)t->items.size()) b->removeTab(b->count() - 1);
    while (b->count() < (int)t->items.size()) b->addTab(QString());
    // The number of tabs is matched first, by adding or removing at the end, so here each index
    // has an item behind it. Texts are set only where they differ, which spares the bar needless
    // layout work.
    for (int i = 0; i < b->count(); ++i) {
      QString text = plat::win::ToQ(t->items[(size_t)i].text);
      if (b->tabText(i) != text) b->setTabText(i, text);
    }
    // Adding and removing tabs can change the bar's current index, so the selection is set after
    // them.
    if (t->cur >= 0 && t->cur < b->count() && b->currentIndex() != t->cur) b->setCurrentIndex(t->cur);
    p->layout();
    p->update();
  }

  QRegion shape() const override {
    TabPane* p = pane();
    // The display area is inset by the frame width plus 2; growing it by 2 leaves a ring exactly
    // as thick as the style's frame. The region is the tabs and that ring, which keeps the face
    // off the area where the pages lie.
    QRect f = p->frame(), in = p->display().adjusted(-2, -2, 2, 2);
    return QRegion(p->bar->geometry()) + (QRegion(f) - QRegion(in));
  }
};

std::optional<std::vector<RECT>> faceTabs(HWND h) {
  auto* f = plat::win::faceAs<TabFace>(h);
  if (!f) return std::nullopt;
  f->place();
  f->fill();
  std::vector<RECT> out;
  QTabBar* b = f->pane()->bar;
  // The bar reports tabs in its own coordinates; adding its position turns them into the client
  // coordinates the control works in.
  for (int i = 0; i < b->count(); ++i) out.push_back(toRect(b->tabRect(i).translated(b->pos())));
  return out;
}
std::optional<RECT> faceDisplay(HWND h) {
  auto* f = plat::win::faceAs<TabFace>(h);
  if (!f) return std::nullopt;
  f->place();
  f->fill();
  return toRect(f->pane()->display());
}

void reg(const char* name, WNDPROC proc, UINT style) {
  WNDCLASS wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  ::RegisterClass(&wc);
}

}  // namespace

void registerCommon() {
  // There is no CS_DBLCLKS here, so a quick second press comes as another WM_LBUTTONDOWN and steps
  // again instead of being lost as a double click.
  reg(UPDOWN_CLASS, upDownProc, CS_HREDRAW | CS_VREDRAW);
  reg(TRACKBAR_CLASS, trackProc, CS_HREDRAW | CS_VREDRAW);
  reg(WC_TABCONTROL, tabProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  plat::win::RegisterFace(UPDOWN_CLASS, [](HWND h) -> plat::win::ControlFace* { return new UpDownFace(h); });
  plat::win::RegisterFace(TRACKBAR_CLASS, [](HWND h) -> plat::win::ControlFace* { return new TrackFace(h); });
  plat::win::RegisterFace(WC_TABCONTROL, [](HWND h) -> plat::win::ControlFace* { return new TabFace(h); });
}

}  // namespace plat::ctl

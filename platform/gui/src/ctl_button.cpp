// The BUTTON class: push, default push, check boxes (two and three states, automatic or not), radio buttons,
// group boxes and owner-drawn buttons. A click is a press and a release inside the button (mouse, space key or
// BM_CLICK); automatic kinds change their check first, then the parent gets BN_CLICKED.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <strings.h>

#include "ctlutil.h"
#include "faces.h"
#include "platgui/qtbridge.h"

namespace plat::ctl {

// Fills a small triangle centred in r: dir 0 points down, 1 up, 2 left, and other values right.
// The half-width n is a quarter of the shorter side but at least 2, so a tiny rectangle still
// shows an arrow. In a 16 by 16 rectangle n is 4: the down arrow has its base from cx - 4 to cx +
// 4 at cy - 2 and its tip at cy + 3.
void arrow(HDC dc, const RECT& r, int dir, COLORREF c) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int n = std::max(2, std::min((int)(r.right - r.left), (int)(r.bottom - r.top)) / 4);
  POINT p[3];
  switch (dir) {
    case 0: p[0] = {cx - n, cy - n / 2}; p[1] = {cx + n, cy - n / 2}; p[2] = {cx, cy + n / 2 + 1}; break;
    case 1: p[0] = {cx - n, cy + n / 2}; p[1] = {cx + n, cy + n / 2}; p[2] = {cx, cy - n / 2 - 1}; break;
    case 2: p[0] = {cx + n / 2, cy - n}; p[1] = {cx + n / 2, cy + n}; p[2] = {cx - n / 2 - 1, cy}; break;
    default: p[0] = {cx - n / 2, cy - n}; p[1] = {cx - n / 2, cy + n}; p[2] = {cx + n / 2 + 1, cy}; break;
  }
  HBRUSH b = ::CreateSolidBrush(c);
  HPEN pen = ::CreatePen(PS_SOLID, 1, c);
  // The previous brush and pen are kept so they can be selected back before the deletes; a GDI
  // object must not be deleted while it is selected in a DC.
  HGDIOBJ ob = ::SelectObject(dc, b), op = ::SelectObject(dc, pen);
  ::Polygon(dc, p, 3);
  ::SelectObject(dc, ob);
  ::SelectObject(dc, op);
  ::DeleteObject(b);
  ::DeleteObject(pen);
}

// Draws only the indicator, not its label. For a radio button a nonzero st means a dot; for a
// check box 1 is an ordinary tick and 2 the third state, drawn as a grey tick on a grey ground.
void checkMark(HDC dc, const RECT& r, int st, bool radio, bool enabled) {
  COLORREF face = enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_3DFACE);
  COLORREF ink = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
  if (radio) {
    HBRUSH b = ::CreateSolidBrush(face);
    HPEN p = ::CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    HGDIOBJ ob = ::SelectObject(dc, b), op = ::SelectObject(dc, p);
    ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, ob);
    ::SelectObject(dc, op);
    ::DeleteObject(b);
    ::DeleteObject(p);
    // The dot is inset by 4 on each side, so the 13 pixel box that paint passes leaves a dot 5
    // pixels across.
    if (st) {
      HBRUSH dot = ::CreateSolidBrush(ink);
      HPEN dp = ::CreatePen(PS_SOLID, 1, ink);
      ob = ::SelectObject(dc, dot);
      op = ::SelectObject(dc, dp);
      ::Ellipse(dc, r.left + 4, r.top + 4, r.right - 4, r.bottom - 4);
      ::SelectObject(dc, ob);
      ::SelectObject(dc, op);
      ::DeleteObject(dot);
      ::DeleteObject(dp);
    }
    return;
  }
  // A copy is needed because BF_ADJUST makes DrawEdge shrink the rectangle to the area inside the
  // edge; the fill and the tick are placed from that inner area.
  RECT box = r;
  ::DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  fillSolid(dc, box, st == 2 ? GetSysColor(COLOR_3DFACE) : face);
  if (st) {
    COLORREF c = st == 2 ? GetSysColor(COLOR_3DSHADOW) : ink;
    int x = box.left + 2, y = box.top + 4;
    // The tick is seven short vertical strokes side by side. Their tops, counted from y, are 0, 1,
    // 2 in this loop and 1, 0, -1, -2 in the next, which gives the short left arm and the longer
    // right one.
    for (int i = 0; i < 3; ++i) line(dc, x + i, y + i, x + i, y + i + 3, c);
    for (int i = 0; i < 4; ++i) line(dc, x + 3 + i, y + 1 - i, x + 3 + i, y + 4 - i, c);
  }
}

// r is taken by value, so shrinking it for the default button's dark outline leaves the caller's
// rectangle alone. The up-down and the track bar draw their parts with this function too.
void buttonFace(HDC dc, RECT r, bool pushed, bool isDefault) {
  if (isDefault) {
    ::FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    inflate(r, -1, -1);
  }
  fillSolid(dc, r, GetSysColor(COLOR_3DFACE));
  if (pushed)
    ::FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
  else
    ::DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
}

int compareNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }
// The length test comes first so that a string shorter than the prefix fails at once. An empty
// prefix matches every string.
bool startsNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && strncasecmp(s.c_str(), prefix.c_str(), prefix.size()) == 0;
}

namespace {

struct Button {
  // Holds 0, 1 or 2, the BST_ values for unchecked, checked and indeterminate. BM_SETCHECK is
  // where it changes, and it clamps to that range.
  int check = 0;
  bool pushed = false;   // shown pressed
  bool tracking = false; // mouse held down on it
  bool focus = false;
  HANDLE image = nullptr;
};

// The kind is read from the window style each time and is not stored, so a BM_SETSTYLE takes
// effect from the next message on.
UINT kind(HWND h) { return style(h) & BS_TYPEMASK; }
bool isPush(UINT k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_OWNERDRAW; }
bool isRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool isCheck(UINT k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }

bool hasGroupBreak(HWND h) { return (style(h) & WS_GROUP) != 0; }

// The automatic radio buttons of the button's group lose their check.
void uncheckGroup(HWND h) {
  // A group runs from the nearest sibling at or before h that has WS_GROUP up to, but not
  // including, the next one that has it. With A (WS_GROUP), B, C, D (WS_GROUP) and h = C, the walk
  // back stops at A and the loop visits A, B and C, then breaks at D.
  HWND p = ::GetParent(h);
  if (!p) return;
  // The siblings are collected before any message is sent, so the walk along the window list is
  // finished by the time other windows get to run code.
  std::vector<HWND> kids;
  for (HWND k = ::GetWindow(p, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) kids.push_back(k);
  auto it = std::find(kids.begin(), kids.end(), h);
  if (it == kids.end()) return;
  size_t first = (size_t)(it - kids.begin());
  while (first > 0 && !hasGroupBreak(kids[first])) --first;
  for (size_t i = first; i < kids.size(); ++i) {
    if (i > first && hasGroupBreak(kids[i])) break;
    HWND k = kids[i];
    if (k == h) continue;
    // The group may hold controls of other classes, whose low style bits mean something else, so
    // the class name is checked before the style is read as a button kind.
    char cls[32];
    ::GetClassName(k, cls, sizeof cls);
    if (strcasecmp(cls, "BUTTON") == 0 && (style(k) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      ::SendMessage(k, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The common end of a mouse, space key or BM_CLICK click. The notification goes out last, so a
// parent that asks for the check in its handler gets the new value. An automatic three-state box
// steps 0, 1, 2 and back to 0. Callers must not use the Button after this returns, since the
// parent's handler may destroy the window.
void clicked(HWND h) {
  UINT k = kind(h);
  Button* b = state<Button>(h);
  if (!b) return;
  if (k == BS_AUTOCHECKBOX) ::SendMessage(h, BM_SETCHECK, b->check ? BST_UNCHECKED : BST_CHECKED, 0);
  else if (k == BS_AUTO3STATE) ::SendMessage(h, BM_SETCHECK, (WPARAM)((b->check + 1) % 3), 0);
  else if (k == BS_AUTORADIOBUTTON) {
    ::SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
    uncheckGroup(h);
  }
  command(h, BN_CLICKED);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  Button* b = state<Button>(h);
  RECT c;
  ::GetClientRect(h, &c);
  UINT k = kind(h);
  bool enabled = ::IsWindowEnabled(h);
  // The parent does all the drawing of this kind. It must finish inside SendMessage, because both
  // the DC and the structure on the stack end with this block.
  if (k == BS_OWNERDRAW) {
    UINT st = 0;
    if (b->pushed) st |= ODS_SELECTED;
    if (b->focus) st |= ODS_FOCUS;
    if (!enabled) st |= ODS_DISABLED;
    DRAWITEMSTRUCT dis{ODT_BUTTON, (UINT)ctrlId(h), 0, ODA_DRAWENTIRE, st, h, dc, c, 0};
    if (HWND p = parentOf(h)) ::SendMessage(p, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
    ::EndPaint(h, &ps);
    return;
  }
  Colors col = ctlColors(h, dc, k == BS_GROUPBOX || isRadio(k) || isCheck(k) ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN);
  HGDIOBJ oldFont = selectFont(h, dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, enabled ? col.text : GetSysColor(COLOR_GRAYTEXT));
  std::string text = windowText(h);
  DWORD st = style(h);
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask for the alignment bits.
  // With neither bit set, push buttons centre their text and check boxes and radio buttons put it
  // at the left.
  UINT align = st & BS_CENTER;
  bool pushLike = (st & BS_PUSHLIKE) && (isCheck(k) || isRadio(k));
  if (isPush(k) || pushLike) {
    bool def = k == BS_DEFPUSHBUTTON;
    // A push-like check box or radio button stays sunken while it is checked, but its text moves
    // by one pixel only while it is actually pressed.
    buttonFace(dc, c, b->pushed || (pushLike && b->check), def);
    RECT t = c;
    if (b->pushed) offset(t, 1, 1);
    UINT fmt = DT_SINGLELINE | DT_VCENTER | (align == BS_LEFT ? DT_LEFT : align == BS_RIGHT ? DT_RIGHT : DT_CENTER);
    // DT_VCENTER works only together with DT_SINGLELINE, so both flags go when the text may wrap.
    if (st & BS_MULTILINE) fmt = (fmt & ~(UINT)(DT_SINGLELINE | DT_VCENTER)) | DT_WORDBREAK;
    // The style bit alone is not enough: until BM_SETIMAGE has supplied a handle, the button shows
    // its text.
    if ((st & BS_BITMAP) && b->image) {
      BITMAP bm{};
      ::GetObject((HGDIOBJ)b->image, sizeof bm, &bm);
      HDC mem = ::CreateCompatibleDC(dc);
      HGDIOBJ ob = ::SelectObject(mem, (HGDIOBJ)b->image);
      ::BitBlt(dc, (t.left + t.right - bm.bmWidth) / 2, (t.top + t.bottom - bm.bmHeight) / 2, bm.bmWidth,
               bm.bmHeight, mem, 0, 0, SRCCOPY);
      ::SelectObject(mem, ob);
      ::DeleteDC(mem);
    } else {
      ::DrawText(dc, text.c_str(), (int)text.size(), &t, fmt);
    }
    if (b->focus) {
      RECT f = c;
      inflate(f, def ? -4 : -3, def ? -4 : -3);
      ::DrawFocusRect(dc, &f);
    }
  } else if (k == BS_GROUPBOX) {
    // the frame and its title only: the controls it frames show through
    SIZE sz{0, 0};
    if (!text.empty()) ::GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &sz);
    // An untitled box has no measured height, so the font's line height stands in. The frame
    // starts half a line down, level with the middle of the title: with a height of 16 its top
    // edge is at 8.
    int th = sz.cy ? (int)sz.cy : lineHeight(h);
    RECT frame{c.left, c.top + th / 2, c.right, c.bottom};
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      // The strip behind the title is filled with the background brush to break the frame line
      // there. It is 4 pixels wider than the text, and the inset of 2 on each side then centres
      // the text in it.
      RECT t{c.left + 8, c.top, c.left + 8 + sz.cx + 4, c.top + th};
      ::FillRect(dc, &t, col.brush);
      inflate(t, -2, 0);
      ::DrawText(dc, text.c_str(), (int)text.size(), &t, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
  } else {
    ::FillRect(dc, &c, col.brush);
    int box = 13;
    bool leftText = (st & BS_LEFTTEXT) != 0;
    int cy = (c.top + c.bottom) / 2;
    // The indicator is 13 pixels square and centred on the height: with cy = 10 it runs from 4 to
    // 17. BS_LEFTTEXT puts it at the right edge, and the text rectangle below keeps 4 pixels clear
    // of it.
    RECT m{leftText ? c.right - box : c.left, cy - box / 2, 0, 0};
    m.right = m.left + box;
    m.bottom = m.top + box;
    checkMark(dc, m, b->check, isRadio(k), enabled);
    RECT t{leftText ? c.left : m.right + 4, c.top, leftText ? m.left - 4 : c.right, c.bottom};
    UINT fmt = (st & BS_MULTILINE) ? DT_WORDBREAK | DT_VCENTER : DT_SINGLELINE | DT_VCENTER;
    if (align == BS_CENTER) fmt |= DT_CENTER;
    else if (align == BS_RIGHT) fmt |= DT_RIGHT;
    ::DrawText(dc, text.c_str(), (int)text.size(), &t, fmt);
    // The focus rectangle goes round the measured text, not the whole control, so there is none
    // without text. With cy = 10 and text 14 high it runs from 2 to 18.
    if (b->focus && !text.empty()) {
      RECT f = t;
      ::DrawText(dc, text.c_str(), (int)text.size(), &f, fmt | DT_CALCRECT);
      int hgt = f.bottom - f.top;
      f.top = cy - hgt / 2 - 1;
      f.bottom = f.top + hgt + 2;
      f.left -= 1;
      f.right += 1;
      ::DrawFocusRect(dc, &f);
    }
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(h, &ps);
}

LRESULT buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  // lifeCycle sees every message first and ends the handling when it returns true. Below it the
  // state may still be null, in which case the default procedure answers.
  if (lifeCycle<Button>(h, msg, &r)) return r;
  Button* b = state<Button>(h);
  if (!b) return ::DefWindowProc(h, msg, wp, lp);
  auto redraw = [h] { ::InvalidateRect(h, nullptr, TRUE); };
  UINT k = kind(h);
  switch (msg) {
    case WM_PAINT:
      if (!paintFace(h)) paint(h);
      return 0;
    // Returning 1 tells the system the background is dealt with, so painting alone fills it and
    // the control doesn't flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT:
    case WM_SETFONT:
      r = ::DefWindowProc(h, msg, wp, lp);
      // The low word of lp is the redraw flag of WM_SETFONT; new text is always redrawn.
      if (msg == WM_SETTEXT || LOWORD(lp)) redraw();
      return r;
    case WM_ENABLE: redraw(); return 0;
    case WM_GETDLGCODE:
      if (k == BS_GROUPBOX) return DLGC_STATIC;
      if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (k == BS_PUSHBUTTON || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (isRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_NCHITTEST:
      // A group box lets the mouse through to the windows beneath it, so the controls it frames
      // get their own clicks.
      return k == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_SETFOCUS:
      b->focus = true;
      redraw();
      if (style(h) & BS_NOTIFY) command(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      b->focus = false;
      if (b->pushed) b->pushed = false;
      // tracking is cleared before the capture is released, because ReleaseCapture sends
      // WM_CAPTURECHANGED back to this window; that handler then finds nothing to cancel.
      if (b->tracking) {
        b->tracking = false;
        if (::GetCapture() == h) ::ReleaseCapture();
      }
      redraw();
      if (style(h) & BS_NOTIFY) command(h, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (k == BS_GROUPBOX) return 0;
      // For these kinds a double click is a notification of its own and starts no tracking, so the
      // release that follows does nothing. For the others the second press counts as a normal
      // press, and fast clicking gives one click per press.
      if (msg == WM_LBUTTONDBLCLK && (isRadio(k) || k == BS_OWNERDRAW || (style(h) & BS_NOTIFY))) {
        command(h, BN_DOUBLECLICKED);
        return 0;
      }
      if (::GetFocus() != h) ::SetFocus(h);
      b->tracking = true;
      b->pushed = true;
      ::SetCapture(h);
      redraw();
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) {
        RECT c;
        ::GetClientRect(h, &c);
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        bool in = inside(c, p) != 0;
        // Redraws only when the pointer crosses the edge, not on every move. Dragging off the
        // button lifts it and dragging back presses it again.
        if (in != b->pushed) {
          b->pushed = in;
          redraw();
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!b->tracking) return 0;
      b->tracking = false;
      // The pressed look is saved before it is reset: a click needs both the press still showing
      // and the release inside the client area.
      bool was = b->pushed;
      b->pushed = false;
      if (::GetCapture() == h) ::ReleaseCapture();
      redraw();
      RECT c;
      ::GetClientRect(h, &c);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (was && inside(c, p)) clicked(h);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // lp names the window that gains the capture. When another window takes it, the press is
      // cancelled without a click.
      if (b->tracking && (HWND)lp != h) {
        b->tracking = false;
        b->pushed = false;
        redraw();
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && k != BS_GROUPBOX) {
        b->pushed = true;
        redraw();
        return 0;
      }
      break;
    case WM_KEYUP:
      // The click needs a press that is still showing. WM_KILLFOCUS clears it, so moving the focus
      // away while space is held cancels the click.
      if (wp == VK_SPACE && b->pushed) {
        b->pushed = false;
        redraw();
        clicked(h);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == ' ') return 0;
      break;
    case BM_CLICK:
      if (::IsWindowEnabled(h) && k != BS_GROUPBOX) clicked(h);
      return 0;
    case BM_GETCHECK: return (isCheck(k) || isRadio(k)) ? b->check : 0;
    case BM_SETCHECK: {
      if (!isCheck(k) && !isRadio(k)) return 0;
      int v = (int)wp;
      // Kinds with two states can't be indeterminate: a 2 sent to a BS_AUTOCHECKBOX is stored as
      // 1. The clamp after it limits other values to 0 to 2.
      if (v == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE) v = BST_CHECKED;
      v = std::max(0, std::min(v, 2));
      if (v != b->check) {
        b->check = v;
        redraw();
      }
      // a checked radio button is the group's tab stop
      if (isRadio(k)) ::SetWindowLong(h, GWL_STYLE, (LONG)(v ? (style(h) | WS_TABSTOP) : (style(h) & ~(DWORD)WS_TABSTOP)));
      return 0;
    }
    case BM_GETSTATE:
      // The check takes the two low bits and the flags sit above it: checked with the focus gives
      // 1 | 8 = 9.
      return (LRESULT)(b->check | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0));
    case BM_SETSTATE:
      if ((bool)wp != b->pushed) {
        b->pushed = wp != 0;
        redraw();
      }
      return 0;
    case BM_SETSTYLE: {
      // Only the type bits are replaced; WS_GROUP, BS_NOTIFY and the alignment stay as they were.
      DWORD st = (style(h) & ~(DWORD)BS_TYPEMASK) | ((DWORD)wp & BS_TYPEMASK);
      ::SetWindowLong(h, GWL_STYLE, (LONG)st);
      if (LOWORD(lp)) redraw();
      return 0;
    }
    case BM_SETIMAGE: {
      // The old handle goes back to the caller and is not deleted here.
      HANDLE old = b->image;
      b->image = (HANDLE)lp;
      redraw();
      return (LRESULT)old;
    }
    case BM_GETIMAGE: return (LRESULT)b->image;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- the face: a Qt button of the kind
enum class Family { None, Push, Check, Radio, Group, Owner };

// Chooses the Qt widget class. The push-like test must come before the plain check and radio
// tests, or those buttons would get an indicator instead of a push button's face.
Family familyOf(HWND h) {
  UINT k = kind(h);
  if (k == BS_OWNERDRAW) return Family::Owner;
  if (k == BS_GROUPBOX) return Family::Group;
  if ((isCheck(k) || isRadio(k)) && (style(h) & BS_PUSHLIKE)) return Family::Push;
  if (isCheck(k)) return Family::Check;
  if (isRadio(k)) return Family::Radio;
  return Family::Push;
}

class ButtonFace : public plat::win::ControlFace {
public:
  using ControlFace::ControlFace;
  bool mouseTransparent() const override { return family_ == Family::Group; }

  // Brings the Qt widget in line with the window's state. The state flows one way, from Button and
  // the window style to the widget, so nothing is read back from Qt.
  void sync() override {
    HWND h = hwnd();
    Button* b = state<Button>(h);
    if (!b) return;
    Family f = familyOf(h);
    // The widget is replaced only when the family changes, for instance after BM_SETSTYLE. family_
    // starts as None, which familyOf never returns, so the first call always gets here. An
    // owner-drawn button ends up with no widget.
    if (f != family_) {
      family_ = f;
      QWidget* w = nullptr;
      switch (f) {
        case Family::Push: w = new QPushButton; break;
        case Family::Check: w = new QCheckBox; break;
        case Family::Radio: w = new QRadioButton; break;
        case Family::Group: w = new QGroupBox; break;
        default: break;
      }
      setWidget(w);
    }
    QWidget* w = widget();
    if (!w) return;
    w->setFont(plat::win::ControlFont(h));
    QString text = plat::win::ToQ(rawText(h));
    UINT k = kind(h);
    DWORD st = style(h);
    if (f == Family::Group) {
      auto* g = static_cast<QGroupBox*>(w);
      if (g->title() != text) g->setTitle(text);
      plat::win::ApplyColors(g, plat::win::ControlColors(h, WM_CTLCOLORSTATIC), QPalette::Window, QPalette::WindowText,
                             false);
      return;
    }
    auto* ab = static_cast<QAbstractButton*>(w);
    QImage picture = (st & (BS_BITMAP | BS_ICON)) && b->image ? plat::BitmapToImage((HBITMAP)b->image) : QImage();
    // A picture replaces the text. Once there is no picture, the icon is removed so that the text
    // shows alone again.
    if (!picture.isNull()) {
      ab->setIcon(QIcon(QPixmap::fromImage(picture)));
      ab->setIconSize(picture.size());
      text.clear();
    } else if (!ab->icon().isNull()) {
      ab->setIcon(QIcon());
    }
    // setText makes a shortcut out of an ampersand in the text, so the shortcut must be cleared
    // after it, not before.
    if (ab->text() != text) {
      ab->setText(text);
      ab->setShortcut(QKeySequence());  // mnemonics are the dialog's
    }
    ab->setDown(b->pushed);
    if (f == Family::Push) {
      auto* pb = static_cast<QPushButton*>(w);
      pb->setDefault(k == BS_DEFPUSHBUTTON);
      // The button has to be checkable before setChecked, since Qt ignores setChecked on one that
      // isn't.
      pb->setCheckable(isCheck(k) || isRadio(k));
      if (pb->isCheckable()) pb->setChecked(b->check != 0);
      return;
    }
    ab->setLayoutDirection((st & BS_LEFTTEXT) ? Qt::RightToLeft : Qt::LeftToRight);
    if (f == Family::Check) {
      auto* cb = static_cast<QCheckBox*>(w);
      cb->setTristate(k == BS_3STATE || k == BS_AUTO3STATE);
      cb->setCheckState(b->check == 2 ? Qt::PartiallyChecked : b->check ? Qt::Checked : Qt::Unchecked);
    } else {
      auto* rb = static_cast<QRadioButton*>(w);
      // Qt would otherwise uncheck sibling radio buttons itself and refuse to uncheck the last
      // checked one. The groups here are those of WS_GROUP, kept by uncheckGroup.
      rb->setAutoExclusive(false);
      rb->setChecked(b->check != 0);
    }
    plat::win::ApplyColors(w, plat::win::ControlColors(h, WM_CTLCOLORSTATIC), QPalette::Window, QPalette::WindowText,
                           true);
  }

private:
  Family family_ = Family::None;
};

}  // namespace

void registerButton() {
  plat::win::RegisterFace("BUTTON", [](HWND h) -> plat::win::ControlFace* { return new ButtonFace(h); });
  WNDCLASS wc{};
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all. The redraw styles repaint the whole
  // button on a size change, since its content is placed from the centre.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = buttonProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "BUTTON";
  ::RegisterClass(&wc);
}

}  // namespace plat::ctl

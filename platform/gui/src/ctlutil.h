// Internal: what the standard control classes share. Each control keeps its state in an object hung on one
// window extra slot (made at WM_NCCREATE, freed at WM_NCDESTROY), draws with the layer's GDI on its surface,
// and tells its parent with WM_COMMAND or WM_NOTIFY.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platcore/msgqueue.h"
#include "platcore/uihooks.h"

#include "platgui/commctrl.h"
#include "platgui/gdi.h"
#include "platgui/winapi.h"

namespace plat::ctl {

inline constexpr int kStateSlot = 4096;  // window extra slot of the state object

template <class T>
T* state(HWND h) {
  return reinterpret_cast<T*>(::GetWindowLongPtr(h, kStateSlot));
}

// The standard life of a state object; returns true when the message was the creation or destruction.
template <class T>
bool lifeCycle(HWND h, UINT msg, LRESULT* r) {
  if (msg == WM_NCCREATE) {
    ::SetWindowLongPtr(h, kStateSlot, (LONG_PTR) new T());
    *r = ::DefWindowProc(h, msg, 0, 0);
    return true;
  }
  if (msg == WM_NCDESTROY) {
    delete state<T>(h);
    ::SetWindowLongPtr(h, kStateSlot, 0);
    *r = 0;
    return true;
  }
  return false;
}

inline bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline void inflate(RECT& r, int dx, int dy) {
  r.left -= dx, r.right += dx, r.top -= dy, r.bottom += dy;
}
inline void offset(RECT& r, int dx, int dy) {
  r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

inline DWORD style(HWND h) { return (DWORD)::GetWindowLong(h, GWL_STYLE); }
inline int ctrlId(HWND h) { return ::GetDlgCtrlID(h); }
inline void redraw(HWND h) { ::InvalidateRect(h, nullptr, TRUE); }
inline HWND parentOf(HWND h) { return (style(h) & WS_CHILD) ? ::GetParent(h) : ::GetWindow(h, GW_OWNER); }

// WM_COMMAND with a notification code to the parent.
inline void command(HWND h, int code, HWND to = nullptr) {
  HWND p = to ? to : parentOf(h);
  if (p) ::SendMessage(p, WM_COMMAND, MAKEWPARAM(ctrlId(h), (WORD)code), (LPARAM)h);
}

// WM_NOTIFY to the parent; the header is filled in here.
inline LRESULT notify(HWND h, UINT code, NMHDR* hdr) {
  NMHDR plain{};
  if (!hdr) hdr = &plain;
  hdr->hwndFrom = h;
  hdr->idFrom = (UINT_PTR)ctrlId(h);
  hdr->code = code;
  HWND p = parentOf(h);
  return p ? ::SendMessage(p, WM_NOTIFY, (WPARAM)ctrlId(h), (LPARAM)hdr) : 0;
}

// Colours a control paints with: its parent answers WM_CTLCOLOR* on the paint context.
struct Colors {
  COLORREF text;
  COLORREF back;
  HBRUSH brush;
};
inline Colors ctlColors(HWND h, HDC dc, UINT msg) {
  HWND p = parentOf(h);
  HBRUSH b = p ? (HBRUSH)::SendMessage(p, msg, (WPARAM)dc, (LPARAM)h) : nullptr;
  if (!b) {
    bool white = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    ::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, GetSysColor(white ? COLOR_WINDOW : COLOR_3DFACE));
    b = GetSysColorBrush(white ? COLOR_WINDOW : COLOR_3DFACE);
  }
  uintptr_t v = (uintptr_t)b;
  if (v >= 1 && v <= 31) b = GetSysColorBrush((int)v - 1);
  return Colors{::GetTextColor(dc), ::GetBkColor(dc), b};
}

// Selects the control's font (WM_GETFONT, else the default GUI font) into the context.
inline HGDIOBJ selectFont(HWND h, HDC dc) {
  HFONT f = (HFONT)::SendMessage(h, WM_GETFONT, 0, 0);
  return ::SelectObject(dc, f ? (HGDIOBJ)f : ::GetStockObject(DEFAULT_GUI_FONT));
}

// Height of a text line in the control's font.
inline int lineHeight(HWND h) {
  HDC dc = ::GetDC(h);
  if (!dc) return 13;
  HGDIOBJ old = selectFont(h, dc);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(h, dc);
  return tm.tmHeight > 0 ? (int)tm.tmHeight : 13;
}

inline int textWidth(HDC dc, const std::string& s, size_t n = std::string::npos) {
  n = std::min(n, s.size());
  if (n == 0) return 0;
  SIZE sz{0, 0};
  ::GetTextExtentPoint32(dc, s.data(), (int)n, &sz);
  return (int)sz.cx;
}

inline void fillSolid(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = ::CreateSolidBrush(c);
  ::FillRect(dc, &r, b);
  ::DeleteObject(b);
}

inline void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  HPEN p = ::CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = ::SelectObject(dc, p);
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
  ::SelectObject(dc, old);
  ::DeleteObject(p);
}

// A small triangle pointing down (dir 0), up (1), left (2) or right (3), centred in r.
void arrow(HDC dc, const RECT& r, int dir, COLORREF c);
// A check box square (state 0, 1, 2) or a radio circle at r (13 x 13).
void checkMark(HDC dc, const RECT& r, int state, bool radio, bool enabled);
// A raised (or pushed) push-button face.
void buttonFace(HDC dc, RECT r, bool pushed, bool isDefault);

// Text of a window as a std::string.
inline std::string windowText(HWND h) {
  int n = ::GetWindowTextLength(h);
  std::string s((size_t)n + 1, '\0');
  int got = ::GetWindowText(h, s.data(), n + 1);
  s.resize((size_t)std::max(0, got));
  return s;
}

// The window text as the core keeps it, without a message (for a control's own procedure).
inline std::string rawText(HWND h) {
  int n = (int)::DefWindowProc(h, WM_GETTEXTLENGTH, 0, 0);
  std::string s((size_t)n + 1, '\0');
  int got = (int)::DefWindowProc(h, WM_GETTEXT, (WPARAM)n + 1, (LPARAM)s.data());
  s.resize((size_t)std::max(0, got));
  return s;
}

// Copies text to a caller's buffer of size chars (size < 0: unbounded, as LB_GETTEXT); returns the length.
inline int copyOut(const std::string& s, char* buf, int size = -1) {
  if (!buf) return (int)s.size();
  size_t n = size < 0 ? s.size() : std::min(s.size(), (size_t)std::max(0, size - 1));
  if (size == 0) return 0;
  memcpy(buf, s.data(), n);
  buf[n] = 0;
  return (int)n;
}

// A typed character (WM_CHAR carries its Unicode value) as UTF-8; empty when it is no character.
inline std::string utf8Of(UINT code) {
  std::string s;
  if (code < 0x80) {
    s += (char)code;
  } else if (code < 0x800) {
    s += (char)(0xC0 | (code >> 6));
    s += (char)(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    if (code >= 0xD800 && code < 0xE000) return s;
    s += (char)(0xE0 | (code >> 12));
    s += (char)(0x80 | ((code >> 6) & 0x3F));
    s += (char)(0x80 | (code & 0x3F));
  } else if (code < 0x110000) {
    s += (char)(0xF0 | (code >> 18));
    s += (char)(0x80 | ((code >> 12) & 0x3F));
    s += (char)(0x80 | ((code >> 6) & 0x3F));
    s += (char)(0x80 | (code & 0x3F));
  }
  return s;
}

int compareNoCase(const std::string& a, const std::string& b);
bool startsNoCase(const std::string& s, const std::string& prefix);

// When the control has a Qt face: validates the paint and brings the face up to the control's state; false when
// the control paints on its surface (no face, or an owner-drawn form).
bool paintFace(HWND h);

// Class registration of the control sources.
void registerButton();
void registerEdit();
void registerLists();
void registerCommon();
void registerAnimate();
void registerTree();
void registerListView();

}  // namespace plat::ctl

// The window-system calls of the backend: paint and window device contexts, scroll bars and scrolling,
// system metrics, cursors and icons, window placement. Qt-free.
#pragma once
#include "platcore/window.h"
#include "platgui/gdi.h"

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPSTR)(ULONG_PTR)(WORD)(i))
#endif
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

// ---- painting
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// The update area becomes valid; the context draws into the window's surface, clipped to it. WM_ERASEBKGND is
// sent first when the area asks for erasing.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A context on the client area (any thread); a window context has its origin at the window's top left.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
#define DCX_WINDOW 0x00000001
#define DCX_CACHE 0x00000002
#define DCX_CLIPCHILDREN 0x00000008
#define DCX_CLIPSIBLINGS 0x00000010
#define DCX_PARENTCLIP 0x00000020
#define DCX_EXCLUDERGN 0x00000040
#define DCX_INTERSECTRGN 0x00000080
#define DCX_LOCKWINDOWUPDATE 0x00000400
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);

// ---- scroll bars of a window (SB_HORZ, SB_VERT) or a scroll-bar control (SB_CTL)
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);  // the new position
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // the previous position
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// Flat scroll bars are plain ones here: the calls act on the window's standard bars.
#define FSB_REGULAR_MODE 0
#define FSB_ENCARTA_MODE 1
#define FSB_FLAT_MODE 2
#define WSB_PROP_CYVSCROLL 0x00000001L
#define WSB_PROP_CXHSCROLL 0x00000002L
#define WSB_PROP_VSTYLE 0x00000100L
#define WSB_PROP_HSTYLE 0x00000200L
inline BOOL InitializeFlatSB(HWND) { return TRUE; }
inline BOOL UninitializeFlatSB(HWND) { return TRUE; }
inline BOOL FlatSB_SetScrollProp(HWND, UINT, INT_PTR, BOOL) { return TRUE; }
inline BOOL FlatSB_GetScrollProp(HWND, int, LPINT value) {
  if (value) *value = FSB_REGULAR_MODE;
  return TRUE;
}
inline int FlatSB_SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw) { return SetScrollInfo(h, bar, si, redraw); }
inline BOOL FlatSB_GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) { return GetScrollInfo(h, bar, si); }
inline int FlatSB_SetScrollPos(HWND h, int bar, int pos, BOOL redraw) { return SetScrollPos(h, bar, pos, redraw); }
inline int FlatSB_GetScrollPos(HWND h, int bar) { return GetScrollPos(h, bar); }
inline int FlatSB_SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw) { return SetScrollRange(h, bar, lo, hi, redraw); }
inline BOOL FlatSB_GetScrollRange(HWND h, int bar, LPINT lo, LPINT hi) { return GetScrollRange(h, bar, lo, hi); }
inline BOOL FlatSB_ShowScrollBar(HWND h, int bar, BOOL show) { return ShowScrollBar(h, bar, show); }
inline BOOL FlatSB_EnableScrollBar(HWND h, int bar, UINT arrows) { return EnableScrollBar(h, (UINT)bar, arrows); }

// Moves pixels of the client surface; the uncovered part is invalidated. Without a scroll rectangle child
// windows move with the pixels.
#ifndef ERROR
#define ERROR 0
#endif
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000u
#endif
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN update,
                   LPRECT updateRect, UINT flags);

// ---- system metrics (fixed values at 96 dpi; the screen's size from the window system)
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
int GetSystemMetrics(int index);
UINT GetDoubleClickTime();
#define SPI_GETWORKAREA 0x0030
BOOL SystemParametersInfo(UINT action, UINT param, LPVOID data, UINT winIni);

// ---- cursors and icons
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// A null module with a standard IDC_* name gives the standard cursor; otherwise the cursor resource of the
// module (any registered module when null). Cursors live as long as the process.
HCURSOR LoadCursor(HINSTANCE module, LPCSTR name);
HICON LoadIcon(HINSTANCE module, LPCSTR name);
// Draws an icon at (x, y), scaled to cx x cy (0: its own size); its transparent pixels leave the context as it was.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
#define DI_NORMAL 0x0003
// The cursor shown over the window under the mouse (or the capture window) until the next WM_SETCURSOR.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
int ShowCursor(BOOL show);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
HWND WindowFromPoint(POINT pt);  // the deepest visible, enabled window at a screen point
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

// ---- window classes, dialog navigation, message bookkeeping
// Registers the class unless one of that name exists; TRUE when the class is there afterwards.
BOOL AfxRegisterClass(WNDCLASS* wc);
// The next (or previous) WS_TABSTOP child of the dialog after ctl, wrapping around: shown and enabled by its own
// styles; child dialogs marked WS_EX_CONTROLPARENT (property pages) are entered.
HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous);
// Temporary wrappers are kept until the next idle time anyway: the lock is a counter.
void AfxLockTempMaps();
BOOL AfxUnlockTempMaps(BOOL deleteTemps = TRUE);
DWORD GetMessagePos();  // the pointer's screen position as MAKELONG(x, y)

// ---- placement
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp);

// ---- carets are not shown; the calls succeed so edit-like panes work
BOOL CreateCaret(HWND hwnd, HBITMAP bmp, int w, int h);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);

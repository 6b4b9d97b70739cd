// Core windows: classes registered by name, the window table, text, relations and geometry.
// A window is core state; a backend (see backend.h) may give it pixels.
#pragma once
#include "handles.h"
#include "messages.h"
#include "styles.h"

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
typedef WNDCLASS* LPWNDCLASS;

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

// Placement of a top-level window: show state and the restored, minimised and maximised positions.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_BROADCAST ((HWND)0xffff)

// Classes. Names are case-insensitive; registering a name twice fails (returns 0).
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buf, int size);

// Creation runs WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE on the calling thread, which owns the window.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menuOrId, HINSTANCE hInstance, LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menuOrId, HINSTANCE hInstance, LPVOID param);
// WM_DESTROY to the window, then its children and owned windows are destroyed, then WM_NCDESTROY.
// Only the owner thread may destroy a window.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// Relations.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
HWND GetAncestor(HWND hwnd, UINT flags);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
// Top-level windows of this process by class and caption (either may be null; both case-insensitive).
HWND FindWindow(LPCSTR className, LPCSTR windowName);
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC fn, LPARAM lParam);

// Text goes through WM_SETTEXT / WM_GETTEXT to the procedure.
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buf, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetDlgItemText(HWND parent, int id, LPCSTR text);
UINT GetDlgItemText(HWND parent, int id, LPSTR buf, int size);

// State.
BOOL EnableWindow(HWND hwnd, BOOL enable);  // previous state: nonzero when it was disabled
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);    // previous state: nonzero when it was visible
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// Geometry: top-level rectangles are in screen coordinates, child rectangles in the parent's client area.
BOOL GetWindowRect(HWND hwnd, LPRECT rect);   // screen coordinates
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);
BOOL ScreenToClient(HWND hwnd, LPPOINT pt);
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count);
BOOL BringWindowToTop(HWND hwnd);

// Paint state: the invalid area is core state (one rectangle, the union of what was invalidated).
// WM_PAINT is synthesised for visible invalid windows when their thread's queue is empty.
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);

// Focus, capture, activation (core state that a backend mirrors).
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND GetDesktopWindow();

// Key state as the backend reports it (high bit set while down).
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

namespace plat {
// Called on the creating thread right after the window exists and before WM_NCCREATE; one-shot.
// The object model uses it to attach its window object before the first message.
typedef void (*CreationHook)(HWND hwnd, void* context);
void SetCreationHook(CreationHook hook, void* context);

// Per-window pointers for the object model and for the backend.
void* GetWindowObject(HWND hwnd);
void SetWindowObject(HWND hwnd, void* object);
void* GetBackendData(HWND hwnd);
void SetBackendData(HWND hwnd, void* data);

// What BeginPaint needs: the invalid area (empty when none) and its erase flag; the window becomes valid.
BOOL BeginPaintArea(HWND hwnd, RECT* area, BOOL* erase);

// Nonclient insets (frame and caption) that the backend measures; client = window minus insets.
void SetNonClientInsets(HWND hwnd, const RECT& insets);
// Geometry or key state that came from the window system (a user resize, a key press).
void NotifyWindowRect(HWND hwnd, const RECT& windowRect);
void SetKeyDown(int vk, bool down);
}  // namespace plat

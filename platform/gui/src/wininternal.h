// Internal: what the Qt window backend keeps per window, shared by the sources of the window half.
#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

#include "faces.h"
#include "platcore/CWnd.h"
#include "platcore/backend.h"
#include "platgui/Surface.h"
#include "platgui/resources.h"
#include "platgui/winapi.h"

class QKeyEvent;
class QMouseEvent;
class QScrollBar;
class QWheelEvent;

namespace plat::win {

// Private messages the backend posts to itself, in a range no control uses.
enum : UINT {
  kMsgActivate = 0x0381,  // the window system activated the window
  kMsgGeometry = 0x0382,  // the window system moved or sized a top-level window
  kMsgMdiMinimize = 0x0383,  // to an MDI client: minimise the child in wParam to its icon row
};

struct BarState {
  int min = 0, max = 0;
  UINT page = 0;
  int pos = 0, track = 0;
  bool tracking = false;
  bool enabled = true;
};

class WindowWidget;

struct WinData {
  HWND hwnd = nullptr;
  DWORD ownerThread = 0;
  std::shared_ptr<Surface> surface;  // client pixels
  QPointer<WindowWidget> widget;     // GUI thread only; null for windows without a screen presence
  std::unique_ptr<ControlFace> face;  // GUI thread only: the Qt face of a standard control
  bool held = false;                  // GUI thread only: a Qt tool bar or dock widget lays the widget out

  std::mutex m;  // guards what follows
  RECT insets{0, 0, 0, 0};
  BarState bars[2];  // SB_HORZ, SB_VERT (a scroll-bar control keeps its state in bars[0])
  HICON iconBig = nullptr, iconSmall = nullptr;
  UINT classStyle = 0;
  HBRUSH classBrush = nullptr;
  HCURSOR classCursor = nullptr;
  // placement
  int state = 0;  // 0 normal, 1 minimised, 2 maximised
  RECT normalRect{0, 0, 0, 0};
  bool restoreToMax = false;
  // repaint of the screen copy
  QRect dirty;
  bool flushQueued = false;
  // an MDI child moved by its caption: the mouse's screen point and the window's place at the start
  bool moving = false;
  POINT moveFrom{0, 0};
  RECT moveStart{0, 0, 0, 0};
  // GUI thread: a top-level window shown before the window system framed it, to be fitted on the screen again
  bool fitPending = false;
};

// The layer's print dialogs and texts (printres.cpp), for its resource module.
std::span<const plat::res::DialogDef> printDialogs();
std::span<const plat::res::StringDef> printStrings();
// The MDI client's dialog of all its windows (mdi.cpp).
std::span<const plat::res::DialogDef> mdiDialogs();

std::shared_ptr<WinData> data(HWND hwnd);
// Runs fn on the GUI thread: at once when called there, else queued.
void onGui(std::function<void()> fn);
bool isGuiThread();
// Client size of the surface, nonclient insets from the style, and the screen copy brought up to date.
RECT computeInsets(HWND hwnd);
void applyFrame(HWND hwnd, bool sendSize);
// The widgets of the window's children at their core places again (their container moved).
void placeChildren(HWND hwnd);
void syncScrollBars(HWND hwnd);
// The colour a class brush paints (system-colour brushes given as COLOR_* + 1 included).
HBRUSH realBrush(HBRUSH b);
// Standard control classes of the backend (STATIC, SCROLLBAR, msctls_progress32).
void registerControlClasses();
// Cursor for the window under the mouse, applied on the GUI thread.
void applyCursor(HWND hwnd, HCURSOR cursor);
// Where the pointer was last seen (screen).
void notePointer(POINT screen);
void notePointerWindow(HWND hwnd);
QWidget* widgetOf(const WinData& d);

// ---- menu bars of top-level windows (menus.cpp): a Qt menu bar over the top of the nonclient area
int MenuBarHeight();
void SetMenuBarHeight(int height);
// Builds the window's bar from its menu again, now (GUI thread) or soon (queued; popups may be open).
void SyncMenuBar(HWND hwnd);
void ScheduleMenuBar(HWND hwnd);
void PlaceMenuBar(QWidget* host);
// Alt and a letter: opens the popup of the window's bar whose title has that mnemonic.
bool OpenMenuByMnemonic(HWND hwnd, unsigned char key);
// F10 or Alt pressed and released alone: opens the first popup of the window's bar.
bool OpenMenuBar(HWND hwnd);
// The window's menu came or went: a dialog grows or shrinks by the bar so that its client area keeps its size.
void MenuChanged(HWND hwnd, bool had, bool has);

// ---- MDI children: a caption in the nonclient area with a maximize and a close box
inline constexpr int kMdiCaption = 20;
bool IsMdiChild(HWND hwnd);
// A picture of the resource tables as an image (ASCII art or an embedded file); null when it cannot be read.
QImage imageFromDef(const plat::res::ImageDef& def);
// The picture of an icon from LoadIcon (null when it has none).
QImage IconImage(HICON icon);
// Runs fn on the GUI thread and waits for its result; the calling worker serves its own messages meanwhile.
LRESULT runOnGuiPumping(const std::function<LRESULT()>& fn);
// True on a thread other than the GUI thread while a GUI thread runs.
bool onWorkerThread();
// Qt input as posted messages: a mouse event at a client point (kind 0 press, 1 release, 2 double click, 3 move),
// the wheel, a key (to the focus window), typed text (WM_CHAR per character, its Unicode value, to the focus window).
void PostMouse(HWND h, POINT client, QMouseEvent* e, int kind);
void PostWheel(HWND h, QWheelEvent* e);
void PostKey(HWND h, QKeyEvent* e, bool down);
void PostText(HWND h, const QString& text, bool alt, LPARAM lp);
// Top-level windows: the whole frame moved onto the screen of the window's owner; the window kept above its owner;
// the modal window that a window disabled by it waits for (null: none), raised and activated.
void fitFrame(HWND hwnd);
void setTransientOwner(HWND hwnd);
HWND ModalOver(HWND hwnd);
void RaiseModalOver(HWND hwnd);
void RaiseWindow(HWND hwnd);  // raised above the other windows and activated
// The Qt presenters of the UI hooks.
void installQtHooks();
void removeQtHooks();

}  // namespace plat::win

// Top-level windows on the desktop: frames on the screen, dialogs above their owners, one modal dialog of a
// template at a time, the caption's buttons from the style, the start of a program without a display.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ctl_test_util.h"
#include "platgui/CDialog.h"
#include "platgui/application.h"
#include "platgui/qtbridge.h"

namespace toplevel_test {

namespace {

constexpr UINT kDlg = 7161;
const plat::res::DialogItemDef kItems[] = {
    plat::res::DefPushButton("OK", IDOK, 7, 7, 50, 14),
    plat::res::PushButton("Cancel", IDCANCEL, 7, 24, 50, 14),
};
const plat::res::DialogDef kDialogs[] = {
    {kDlg, "Parameters", 0, 0, 120, 60, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kItems},
};
PLAT_RESOURCES(toplevel_test, plat::res::ModuleKind::Program, {.dialogs = kDialogs})

class ToplevelTest : public plat::test::GuiTest {
protected:
  QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static QRect rectOf(HWND h) {
    RECT r;
    ::GetWindowRect(h, &r);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  CWnd owner;
  void makeOwner() {
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400,
                               300, nullptr, nullptr));
  }
  void TearDown() override {
    if (owner.m_hWnd) owner.DestroyWindow();
    GuiTest::TearDown();
  }
};

TEST(FitOnScreen, TheWholeFrameLandsInTheArea) {
  const QRect area(0, 0, 1600, 1000);
  const QMargins frame(4, 28, 4, 4), none;
  struct {
    QRect client;
    QMargins frame;
    QRect fitted;
  } cases[] = {
      {{100, 100, 300, 200}, frame, {100, 100, 300, 200}},     // inside: stays
      {{100, -104, 300, 200}, frame, {100, 28, 300, 200}},     // title bar above the screen
      {{1500, 900, 300, 200}, frame, {1296, 796, 300, 200}},   // past the right and bottom edges
      {{-50, 10, 300, 200}, none, {0, 10, 300, 200}},          // no frame: the client itself
      {{0, 0, 1600, 136}, frame, {4, 28, 1592, 136}},          // as wide as the screen: cut by the frame
      {{10, 10, 2000, 1200}, frame, {4, 28, 1592, 968}},       // larger than the screen
  };
  for (auto& c : cases) {
    QRect got = plat::FitOnScreen(c.client, c.frame, area);
    EXPECT_EQ(got, c.fitted) << c.client.x() << "," << c.client.y();
    EXPECT_TRUE(area.contains(got.marginsAdded(c.frame)));
  }
}

TEST(TopLevelFlags, CaptionButtonsFollowTheStyleAndPopupsHaveNoFrame) {
  using F = Qt::WindowType;
  struct {
    DWORD style, ex;
    bool dialog;
    Qt::WindowFlags has, hasNot;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, false, F::WindowMinimizeButtonHint | F::WindowMaximizeButtonHint | F::WindowCloseButtonHint,
       F::FramelessWindowHint},
      {DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true, F::WindowCloseButtonHint | F::WindowTitleHint,
       F::WindowMinimizeButtonHint | F::WindowMaximizeButtonHint | F::FramelessWindowHint},
      {WS_POPUP | WS_CAPTION, 0, true, F::WindowTitleHint, F::WindowCloseButtonHint | F::WindowMinimizeButtonHint},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, true, F::WindowMinimizeButtonHint,
       F::WindowMaximizeButtonHint},
      // a combo box's drop-down list: a bordered popup, topmost tool window
      {WS_POPUP | WS_BORDER | WS_VSCROLL, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false,
       F::FramelessWindowHint | F::X11BypassWindowManagerHint | F::WindowDoesNotAcceptFocus, F::WindowTitleHint},
      {WS_POPUP, 0, false, F::FramelessWindowHint, F::X11BypassWindowManagerHint},  // a splash picture
  };
  for (auto& c : cases) {
    Qt::WindowFlags f = plat::TopLevelFlags(c.style, c.ex, c.dialog);
    EXPECT_EQ(f & c.has, c.has) << std::hex << c.style;
    EXPECT_EQ(f & c.hasNot, Qt::WindowFlags()) << std::hex << c.style;
  }
  EXPECT_EQ(plat::TopLevelFlags(WS_POPUP | WS_CAPTION, 0, true) & Qt::WindowType_Mask, Qt::Dialog);
}

TEST_F(ToplevelTest, AWindowPlacedAboveTheScreenIsShownOnIt) {
  makeOwner();
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "Time editing parameters", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                         100, -104, 300, 200, owner.m_hWnd, nullptr));
  w.ShowWindow(SW_SHOW);
  Pump();
  QRect r = rectOf(w.m_hWnd);
  EXPECT_TRUE(screen().contains(r)) << r.x() << "," << r.y();
  EXPECT_EQ(r.size(), QSize(300, 200));
  EXPECT_EQ(Widget(w.m_hWnd)->geometry(), r);
  // a placement from a profile far off the screen comes back onto it as well
  w.ShowWindow(SW_HIDE);
  w.SetWindowPos(nullptr, 5000, 3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  w.ShowWindow(SW_SHOW);
  EXPECT_TRUE(screen().contains(rectOf(w.m_hWnd)));
  w.DestroyWindow();
}

// A window that the window system minimises, maximises and restores (its frame buttons, a task bar) answers
// IsIconic and IsZoomed as the user sees it and gets the WM_SIZE of each change, once.
TEST_F(ToplevelTest, TheWindowSystemsMinimiseAndMaximiseReachTheWindow) {
  struct Sized : CWnd {
    std::vector<WPARAM> sizes;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
      if (msg == WM_SIZE) sizes.push_back(wp);
      return CWnd::WindowProc(msg, wp, lp);
    }
  } w;
  ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "CLEAN", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                         nullptr, nullptr));
  Pump();
  const struct {
    Qt::WindowStates state;
    BOOL iconic, zoomed;
    WPARAM size;
  } steps[] = {{Qt::WindowMinimized, TRUE, FALSE, SIZE_MINIMIZED},
               {Qt::WindowMinimized, TRUE, FALSE, SIZE_MINIMIZED},
               {Qt::WindowNoState, FALSE, FALSE, SIZE_RESTORED},
               {Qt::WindowMaximized, FALSE, TRUE, SIZE_MAXIMIZED},
               {Qt::WindowNoState, FALSE, FALSE, SIZE_RESTORED}};
  for (const auto& s : steps) {
    w.sizes.clear();
    const bool change = (::IsIconic(w.m_hWnd) != s.iconic) || (::IsZoomed(w.m_hWnd) != s.zoomed);
    Widget(w.m_hWnd)->setWindowState(s.state);
    Pump();
    EXPECT_EQ(::IsIconic(w.m_hWnd), s.iconic) << (int)s.state;
    EXPECT_EQ(::IsZoomed(w.m_hWnd), s.zoomed) << (int)s.state;
    if (change) {
      ASSERT_FALSE(w.sizes.empty()) << (int)s.state;
      EXPECT_EQ(w.sizes.front(), s.size) << (int)s.state;
      EXPECT_EQ(std::count(w.sizes.begin(), w.sizes.end(), s.size), 1) << (int)s.state;
    } else {
      EXPECT_TRUE(w.sizes.empty()) << (int)s.state;
    }
  }
  // the program's own minimise is not told twice
  w.sizes.clear();
  w.ShowWindow(SW_MINIMIZE);
  Pump();
  EXPECT_TRUE(::IsIconic(w.m_hWnd));
  EXPECT_EQ(std::count(w.sizes.begin(), w.sizes.end(), (WPARAM)SIZE_MINIMIZED), 1);
  w.DestroyWindow();
}

// A modal dialog: shown above its owner (a transient of it), centred on it, brought up by a press on the disabled
// owner; a second call for the same template while it is open is cancelled.
TEST_F(ToplevelTest, AModalDialogStaysAboveItsOwnerAndIsNotOpenedTwice) {
  makeOwner();
  CDialog dlg(kDlg, &owner);
  QWindow *transient = nullptr, *ownerWindow = nullptr;
  HWND dialog = nullptr, activeAfterPress = nullptr;
  INT_PTR second = 0;
  QPoint centre, ownerCentre;
  OnNextDialog(kDlg, [&](HWND h) {
    dialog = h;
    transient = Widget(h)->windowHandle() ? Widget(h)->windowHandle()->transientParent() : nullptr;
    ownerWindow = Widget(owner.m_hWnd)->windowHandle();
    centre = rectOf(h).center();
    ownerCentre = rectOf(owner.m_hWnd).center();
    // the owner takes the activation, then is pressed on
    ::SetActiveWindow(owner.m_hWnd);
    QWidget* ow = Widget(owner.m_hWnd);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), ow->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ow, &press);
    Pump();
    activeAfterPress = ::GetActiveWindow();
    CDialog again(kDlg, &owner);
    second = again.DoModal();
    dlg.EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ownerWindow);
  EXPECT_EQ(transient, ownerWindow);
  EXPECT_LE((centre - ownerCentre).manhattanLength(), 2);
  EXPECT_EQ(activeAfterPress, dialog);
  EXPECT_EQ(second, IDCANCEL);
}

TEST(ProgramStart, DisplayProblemAndUsage) {
  const char* saved[3] = {getenv("DISPLAY"), getenv("WAYLAND_DISPLAY"), getenv("QT_QPA_PLATFORM")};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
  char prog[] = "/opt/suite/bin/datadesk", platform[] = "-platform", offscreen[] = "offscreen", file[] = "a.zid";
  struct {
    const char* display;
    const char* wayland;
    const char* qpa;
    std::vector<char*> argv;
    bool problem;
  } cases[] = {
      {nullptr, nullptr, nullptr, {prog, file}, true},
      {"", "", "", {prog}, true},
      {":0", nullptr, nullptr, {prog}, false},
      {nullptr, "wayland-0", nullptr, {prog}, false},
      {nullptr, nullptr, "offscreen", {prog}, false},
      {nullptr, nullptr, nullptr, {prog, platform, offscreen}, false},
  };
  auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  for (auto& c : cases) {
    put("DISPLAY", c.display);
    put("WAYLAND_DISPLAY", c.wayland);
    put("QT_QPA_PLATFORM", c.qpa);
    CString got = plat::DisplayProblem((int)c.argv.size(), c.argv.data());
    EXPECT_EQ(got, c.problem ? "datadesk needs a graphical display (DISPLAY is not set); try: xvfb-run datadesk" : "")
        << c.argv.size();
  }
  for (int i = 0; i < 3; ++i)
    put(i == 0 ? "DISPLAY" : i == 1 ? "WAYLAND_DISPLAY" : "QT_QPA_PLATFORM", saved[i] ? keep[i].c_str() : nullptr);
  EXPECT_EQ(plat::UsageLine("datadesk", "[ZID file]"), "usage: datadesk [ZID file]");
  EXPECT_EQ(plat::UsageLine("starter", nullptr), "usage: starter");
}

}  // namespace

}  // namespace toplevel_test

// The offscreen fixture: windows painted and captured, synthetic and real input, capture loops, timers,
// scripted menus, boxes, dialogs and folders.
#include <gtest/gtest-spi.h>

#include <QWidget>

#include <atomic>

#include "platcore/files.h"
#include "platcore/paths.h"
#include "platcore/profile.h"
#include "plattest/GuiTest.h"

namespace fixture_test {

namespace {

// MF_END closes a level: on the first entry it ends the menu bar, on the last one the popup. The
// bar therefore has one popup with two commands, and OnContextMenu tracks that popup as submenu 0.
const plat::res::MenuItemDef kPaneMenu[] = {
    {MF_POPUP | MF_END, 0, "Copy to"},
    {MF_STRING, 10104, "into Clipboard"},
    {MF_STRING | MF_END, 10105, "into PNG..."},
};
const plat::res::MenuDef kMenus[] = {{10011, kPaneMenu}};
PLAT_RESOURCES(fixturetest, plat::res::ModuleKind::Program, {.menus = kMenus})

class Pane : public CWnd {
public:
  struct Rec {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    // Sampled while the message is being handled, so a test can compare the key state with the
    // flags in wp.
    bool shift;
  };
  std::vector<Rec> log;
  std::vector<CPoint> tracked;
  CPoint trackEnd{-1, -1};
  UINT chosen = 0;
  bool track = false;

  // With a parent this makes a child window, otherwise a popup without a frame, so that the whole
  // 120 by 90 window is client area. The captions "child" and "pane" are what the search test
  // looks for.
  BOOL Make(CWnd* parent = nullptr, UINT id = 0) {
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    return CreateEx(0, cls, parent ? "child" : "pane", style, 10, 10, 120, 90, CWnd::SafeHwnd(parent),
                    (HMENU)(UINT_PTR)id);
  }
  std::vector<Rec> with(UINT msg) const {
    std::vector<Rec> out;
    for (auto& r : log)
      if (r.msg == msg) out.push_back(r);
    return out;
  }

protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Logged before the base class dispatches the message, so a button press is in the log even
    // while OnLButtonDown is still inside its own loop. Moves and the release which that loop
    // takes from the queue are not dispatched and so do not come through here.
    log.push_back(Rec{msg, wp, lp, GetKeyState(VK_SHIFT) < 0});
    return CWnd::WindowProc(msg, wp, lp);
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    // Covers the pixels 10 to 29 in both directions; pixel 30 is the first white one again, which
    // the capture test checks.
    dc.FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
  }
  // A tracker's loop: the capture is held and messages are taken with GetMessage until the button goes up.
  afx_msg void OnLButtonDown(UINT, CPoint) {
    // Without track the handler returns at once, so that tests of plain clicks do not enter the
    // loop and do find WM_LBUTTONUP in the log.
    if (!track) return;
    SetCapture();
    MSG m;
    // Ends when the capture goes elsewhere, when GetMessage returns 0 for WM_QUIT, or at the break
    // on the button release.
    while (GetCapture() == this && ::GetMessage(&m, nullptr, 0, 0)) {
      if (m.message == WM_MOUSEMOVE) {
        tracked.emplace_back(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
      } else if (m.message == WM_LBUTTONUP) {
        trackEnd = CPoint(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
        break;
      } else {
        // Other messages still have to reach their windows, or painting and timers would stand
        // still during a drag.
        DispatchMessage(&m);
      }
    }
    ReleaseCapture();
  }
  afx_msg void OnContextMenu(CWnd*, CPoint pt) {
    CMenu menu;
    if (!menu.LoadMenu(10011)) return;
    // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND; 0
    // means that nothing was chosen.
    chosen = (UINT)menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, this);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Pane, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

class FixtureTest : public plat::test::GuiTest {};

TEST_F(FixtureTest, CustomWindowIsPaintedIntoItsSurfaceAndCaptured) {
  Pane pane;
  ASSERT_TRUE(pane.Make());
  QImage img = Capture(pane);
  ASSERT_EQ(img.size(), QSize(120, 90));
  EXPECT_EQ(img.pixel(15, 15) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(img.pixel(30, 30) & 0xFFFFFFu, 0xFFFFFFu);  // right and bottom edges are not filled
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_TRUE(Widget(pane)->isVisible());
}

TEST_F(FixtureTest, SyntheticAndRealClicksArriveAsButtonMessages) {
  Pane pane;
  ASSERT_TRUE(pane.Make());
  Pump();
  Click(pane, {12, 34}, MK_SHIFT);
  QtClick(pane, {5, 6}, Qt::LeftButton, Qt::ControlModifier);
  auto downs = pane.with(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].lp, MAKELPARAM(12, 34));
  EXPECT_EQ(downs[0].wp, (WPARAM)(MK_LBUTTON | MK_SHIFT));
  EXPECT_TRUE(downs[0].shift);  // the key state matches the flags while the message is handled
  EXPECT_EQ(downs[1].lp, MAKELPARAM(5, 6));
  EXPECT_EQ(downs[1].wp, (WPARAM)(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(pane.with(WM_LBUTTONUP).size(), 2u);

  Wheel(pane, -120, {20, 20});
  auto wheel = pane.with(WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 1u);
  // HIWORD is unsigned, so the cast to short is needed to get the negative wheel distance back.
  EXPECT_EQ((short)HIWORD(wheel[0].wp), -120);
  // One key press gives two messages: WM_KEYDOWN carries the key code 'B', WM_CHAR the typed
  // character 'b'. Return gives VK_RETURN and '\r' in the same way.
  QtKey(pane, Qt::Key_B, "b");
  Key(pane, VK_RETURN);
  auto keys = pane.with(WM_KEYDOWN);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].wp, (WPARAM)'B');
  EXPECT_EQ(keys[1].wp, (WPARAM)VK_RETURN);
  auto chars = pane.with(WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wp, (WPARAM)'b');
  EXPECT_EQ(chars[1].wp, (WPARAM)'\r');
}

TEST_F(FixtureTest, CaptureLoopSeesEveryMoveUntilTheButtonGoesUp) {
  Pane pane;
  ASSERT_TRUE(pane.Make());
  pane.track = true;
  Drag(pane, {10, 10}, {50, 30}, 4);
  // Four steps from (10,10) to (50,30) are 10 by 5 pixels each. The first recorded move is
  // therefore (20,15), not the starting point, and the fourth one is the end point.
  ASSERT_EQ(pane.tracked.size(), 4u);
  EXPECT_EQ(pane.tracked[0], CPoint(20, 15));
  EXPECT_EQ(pane.tracked[3], CPoint(50, 30));
  EXPECT_EQ(pane.trackEnd, CPoint(50, 30));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FixtureTest, TimersFireByThemselvesAndOnRequest) {
  Pane pane;
  ASSERT_TRUE(pane.Make());
  // Delivers a WM_TIMER although no timer with this id was set. It stays in the log as entry 0, so
  // the wait below for three entries needs two from the real timer, and entry 1 is the first of
  // those.
  FireTimer(pane, 42);
  ASSERT_EQ(pane.with(WM_TIMER).size(), 1u);
  EXPECT_EQ(pane.with(WM_TIMER)[0].wp, 42u);
  pane.SetTimer(7, 15);
  ASSERT_TRUE(PumpUntil([&] { return pane.with(WM_TIMER).size() >= 3; }));
  EXPECT_EQ(pane.with(WM_TIMER)[1].wp, 7u);
}

TEST_F(FixtureTest, ContextMenuFromAResourceReturnsTheScriptedChoice) {
  Pane pane;
  ASSERT_TRUE(pane.Make());
  // The choice has to be scripted before the click, because TrackPopupMenu runs inside the
  // handling of the click.
  ChooseInNextMenu(10105);
  RightClick(pane, {20, 20});
  EXPECT_EQ(pane.chosen, 10105u);
  ASSERT_EQ(Menus().size(), 1u);
  ASSERT_EQ(Menus()[0].items.size(), 2u);
  EXPECT_EQ(Menus()[0].items[1].text, "into PNG...");
  POINT s{20, 20};
  // The menu is opened at screen coordinates, so the client point of the click is converted before
  // the comparison.
  ClientToScreen(pane, &s);
  EXPECT_EQ(Menus()[0].call.point.x, s.x);

  // a real right click asks for the menu the same way
  ChooseInNextMenu(10104);
  QtClick(pane, {30, 25}, Qt::RightButton);
  EXPECT_EQ(pane.chosen, 10104u);
  EXPECT_EQ(Menus().size(), 2u);
}

TEST_F(FixtureTest, UnexpectedMenusAndBoxesFailTheTest) {
  // The macro passes only if the statement raises exactly one non-fatal failure containing the
  // given text, so this test succeeds when the fixture objects to an unscripted box.
  EXPECT_NONFATAL_FAILURE(AfxMessageBox("surprise"), "unexpected message box");
  EXPECT_NONFATAL_FAILURE(CMenu::FromHandle(::LoadMenu(nullptr, MAKEINTRESOURCE(10011)))->TrackPopupMenu(0, 0, 0, nullptr),
                          "unexpected popup menu");
}

// Runs on the worker thread and hands the answer back through an atomic, as the main thread polls
// it meanwhile.
unsigned askFromWorker(void* p) {
  *static_cast<std::atomic<int>*>(p) = AfxMessageBox("Overwrite the file?", MB_YESNO | MB_ICONQUESTION);
  return 0;
}

TEST_F(FixtureTest, MessageBoxOfAWorkerThreadIsAnsweredByTheScript) {
  ExpectBox(IDYES, "Overwrite");
  std::atomic<int> answer{0};
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, askFromWorker, &answer, 0, nullptr);
  // Keeps pumping messages until the answer is stored. 0 can stand for "not yet answered" because
  // IDYES is not 0.
  ASSERT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
  EXPECT_EQ(answer.load(), IDYES);
  // The answer is stored before the thread function returns, so the end of the thread is still
  // waited for before its handle is closed.
  WaitForSingleObject(t, 5000);
  CloseHandle(t);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].threadId, GetCurrentThreadId());
  // The mask removes the icon bits, which leaves the button set MB_YESNO of the call.
  EXPECT_EQ(Boxes()[0].type & MB_TYPEMASK, (UINT)MB_YESNO);
}

TEST_F(FixtureTest, FileDialogReturnsTheScriptedPathAndRecordsTheFilter) {
  CString path = TempPath("out.zid");
  AnswerFileDialog(path);
  plat::FileDialogCall call;
  call.open = false;
  call.filter = "ZID files (*.ZID)|*.zid|All files (*.*)|*.*||";
  call.defaultExt = "zid";
  ASSERT_TRUE(plat::FileDialog(call));
  ASSERT_EQ(call.chosen.size(), 1u);
  EXPECT_EQ(call.chosen[0], path);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].filter, call.filter);
  plat::FileDialogCall unscripted;
  // The one scripted answer went to the call above, so this dialog reports that nothing was
  // chosen.
  EXPECT_FALSE(plat::FileDialog(unscripted));

  AnswerFolderDialog("/data/maps");
  plat::FolderDialogCall folder;
  ASSERT_TRUE(plat::FolderDialog(folder));
  EXPECT_EQ(folder.chosen, "/data/maps");
  EXPECT_TRUE(plat::StartProgram("viewer.exe", {CString("a.zid")}));
  EXPECT_TRUE(plat::OpenUrl("https://example.org/"));
  ASSERT_EQ(ProgramStarts().size(), 1u);
  EXPECT_EQ(ProgramStarts()[0].args[0], "a.zid");
  ASSERT_EQ(UrlOpens().size(), 1u);
}

// Shows a bare popup window and runs it as a modal dialog with id 10000. The result is the value
// given to EndModalLoop, or that of the guard if nobody ends the loop.
int runModal(const char* caption) {
  CWnd w;
  w.CreateEx(0, AfxRegisterWndClass(0), caption, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr);
  return plat::RunModalLoop(w, 10000);
}

TEST_F(FixtureTest, ModalDialogsAreEndedByTheScriptOrByTheGuard) {
  bool seen = false;
  // The handler has to be in place before runModal, which does not return until the loop has
  // ended. It is matched by caption here and by the dialog id 10000 further down.
  OnNextDialog("Progress", [&](HWND h) {
    seen = IsWindowVisible(h) != 0;
    plat::EndModalLoop(h, IDOK);
  });
  EXPECT_EQ(runModal("Progress"), IDOK);
  EXPECT_TRUE(seen);
  OnNextDialog(10000u, [](HWND h) { plat::EndModalLoop(h, 5); });
  EXPECT_EQ(runModal("by id"), 5);

  ModalGuardMs = 50;
  // The inner check of IDCANCEL counts as well: a wrong result would raise a second failure, and
  // the outer macro accepts only one.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(runModal("nobody ends me"), IDCANCEL), "still running");
}

TEST_F(FixtureTest, FoldersOfTheTestAreTemporary) {
  ASSERT_FALSE(TempFolder().IsEmpty());
  EXPECT_EQ(CString(getenv("XDG_CONFIG_HOME")), TempFolder() + "config");
  EXPECT_EQ(CString(getenv("XDG_RUNTIME_DIR")), TempFolder() + "runtime");
  // The folder functions of plat return a trailing slash, while the environment variables are set
  // without one.
  EXPECT_EQ(plat::RuntimeFolder(), TempFolder() + "runtime/");
  EXPECT_EQ(CString(getenv("XDG_DATA_HOME")), TempFolder() + "data");
  EXPECT_EQ(plat::RegistryFolder(), TempFolder() + "registry/");
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  // The profile file has to lie in the temporary folder, so that WriteProfileInt below does not
  // touch the settings of the user.
  EXPECT_EQ(CString(app->m_pszProfileName).Left(TempFolder().GetLength()), TempFolder());
  ASSERT_TRUE(app->WriteProfileInt("Pane", "Width", 320));
  EXPECT_EQ(app->GetProfileInt("Pane", "Width", 0), 320u);
  EXPECT_TRUE(plat::fileExists(app->m_pszProfileName));
}

TEST_F(FixtureTest, WindowsAreFoundByIdClassAndCaption) {
  Pane top, child;
  ASSERT_TRUE(top.Make());
  ASSERT_TRUE(child.Make(&top, 1234));
  EXPECT_EQ(FindById(nullptr, 1234), child.m_hWnd);
  EXPECT_EQ(FindById(top, 1234), child.m_hWnd);
  EXPECT_EQ(FindByCaption("child"), child.m_hWnd);
  // The search ignores case: "PANE" finds the window with the caption "pane".
  EXPECT_EQ(FindByCaption("PANE"), top.m_hWnd);
  char cls[256];
  GetClassName(top, cls, sizeof cls);
  // Both windows share this class, since AfxRegisterWndClass gives the same name for the same
  // style and cursor. The search must still return the top window rather than its child.
  EXPECT_EQ(FindByClass(cls), top.m_hWnd);
  EXPECT_EQ(FindById(nullptr, 4321), nullptr);
}

}  // namespace

TEST_F(FixtureTest, BeepsAreRecordedInOrder) {
  MessageBeep(MB_ICONHAND);
  MessageBeep(0);
  // The two values differ, so a swapped order would be noticed.
  EXPECT_EQ(Beeps(), (std::vector<UINT>{MB_ICONHAND, 0}));
}

}  // namespace fixture_test

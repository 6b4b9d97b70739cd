// The offscreen fixture for window tests.
#include "plattest/GuiTest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <strings.h>

#include "platcore/paths.h"
#include "plattest/DialogChecks.h"
#include "platgui/modal.h"
#include "platgui/qtbridge.h"

namespace plat::test {

namespace {

// The application object of the test program, made once and kept for the process.
CWinApp* testApp() {
  // An application object that the test program already has is used as it is; a second one is not
  // made.
  static CWinApp* app = AfxGetApp() ? AfxGetApp() : new CWinApp("plattest");
  return app;
}

// Brackets the whole test run: the platform is chosen before the first test, and windows, backend
// and application are taken down after the last. GuiTest::SetUp starts the backend itself, for
// each test.
class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // A platform named by the caller is kept, so the same tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  void TearDown() override {
    // Windows left behind go before the application does.
    std::vector<HWND> left;
    // The handles are collected first, because destroying windows during the enumeration would
    // change the list being walked.
    EnumWindows([](HWND h, LPARAM lp) -> BOOL {
      reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
      return TRUE;
    }, (LPARAM)&left);
    // Destroying one window can take others in the list with it, hence the IsWindow test; and a
    // thread can destroy only its own windows.
    for (HWND h : left)
      if (IsWindow(h) && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) DestroyWindow(h);
    plat::StopGui();
    delete QCoreApplication::instance();
  }
};
// The initializer does the work: it registers the environment before the tests run, and GoogleTest
// owns and deletes the object. The variable itself is not read.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// An empty part matches every text, which is how ExpectBox without a text accepts whatever box
// comes.
bool textHas(const CString& text, const CString& part) { return part.IsEmpty() || text.Find(part) >= 0; }

CString windowText(HWND h) {
  char buf[1024];
  // Text longer than 1023 bytes is cut to fit the buffer with its terminator.
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

// Searches depth first: a child is tested before its own descendants, and those before its next
// sibling. The parent itself is not tested.
HWND findIn(HWND parent, const std::function<bool(HWND)>& match) {
  for (HWND k = GetWindow(parent, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
    if (match(k)) return k;
    if (HWND d = findIn(k, match)) return d;
  }
  return nullptr;
}

// With no parent, all top-level windows are tested before the children of any of them, so a
// matching top-level window wins over a matching control in an earlier one.
HWND findAnywhere(HWND parent, const std::function<bool(HWND)>& match) {
  if (parent) return findIn(parent, match);
  std::vector<HWND> tops;
  EnumWindows([](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, (LPARAM)&tops);
  for (HWND t : tops)
    if (match(t)) return t;
  for (HWND t : tops)
    if (HWND d = findIn(t, match)) return d;
  return nullptr;
}

// Packs the point as mouse messages carry it, x in the low 16 bits and y in the high 16.
LPARAM at(POINT p) { return MAKELPARAM(p.x, p.y); }

// Changes client coordinates to those of the window's whole rectangle, frame included, by way of
// the screen. With the window at (100,100) and its client area starting at (104,124), client point
// (10,5) becomes (14,29).
QPoint widgetPoint(HWND h, POINT client) {
  RECT w;
  GetWindowRect(h, &w);
  POINT p = client;
  ClientToScreen(h, &p);
  return QPoint(p.x - w.left, p.y - w.top);
}

// The widget a person would click at p (in w's coordinates, changed to the found widget's).
void under(QWidget*& w, QPoint& p) {
  if (QWidget* c = w->childAt(p)) {
    p = c->mapFrom(w, p);
    w = c;
  }
}

// Where the keyboard of a window goes: its focus proxy (a control's Qt widget), else the window's widget.
QWidget* focusTarget(QWidget* w) {
  while (w && w->focusProxy()) w = w->focusProxy();
  return w;
}

void setEnv(const char* name, const char* value, std::vector<std::pair<CString, CString>>& saved) {
  const char* old = getenv(name);
  // The "\x01" marks a variable that was not set, so that TearDown can tell it from one set to an
  // empty string. The old value is copied before setenv, which may invalidate getenv's pointer.
  saved.emplace_back(name, old ? CString(old) : CString("\x01"));
  setenv(name, value, 1);
}

}  // namespace

void GuiTest::SetUp() {
  // The application object must exist before the profile name is redirected below.
  testApp();
  ASSERT_TRUE(plat::StartGui()) << "no Qt platform (QT_QPA_PLATFORM=offscreen expected)";
  // A writable array, since mkdtemp replaces the X's in place.
  char tmpl[] = "/tmp/plattest_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  temp_ = CString(tmpl) + "/";
  for (const char* sub : {"data", "config", "runtime", "registry"}) plat::MakeFolders(temp_ + sub);
  // From here on, code that looks up these folders finds the test's own and leaves the user's
  // files alone.
  setEnv("XDG_DATA_HOME", temp_ + "data", savedEnv_);
  setEnv("XDG_CONFIG_HOME", temp_ + "config", savedEnv_);
  setEnv("XDG_RUNTIME_DIR", temp_ + "runtime", savedEnv_);
  plat::SetConfigFolder(temp_ + "config/");
  plat::SetRegistryFolder(temp_ + "registry/");
  if (CWinApp* app = AfxGetApp()) {
    // Kept apart from the name, because a null name and an empty one both save as "".
    hadProfile_ = app->m_pszProfileName != nullptr;
    savedProfile_ = app->m_pszProfileName ? app->m_pszProfileName : "";
    // The name lives on the malloc heap, so it is freed here and replaced with strdup; TearDown
    // does the same. An application "demo" gets "demo.ini" in the temp folder.
    free((void*)app->m_pszProfileName);
    app->m_pszProfileName = strdup(temp_ + (app->m_pszExeName ? app->m_pszExeName : "plattest") + ".ini");
  }
  // Boxes are matched strictly in the order of the ExpectBox calls. A box with the wrong text
  // fails the test but still uses up its expectation and gets that answer, so the code under test
  // runs on.
  script_.onBox([this](const plat::MessageBoxCall& call) {
    if (!boxes_.empty()) {
      // Copied, because pop_front destroys the entry.
      ExpectedBox e = boxes_.front();
      boxes_.pop_front();
      EXPECT_TRUE(textHas(call.text, e.text)) << "message box \"" << call.text.GetString() << "\" expected to contain \""
                                              << e.text.GetString() << "\"";
      return e.answer;
    }
    if (!allowBoxes_) ADD_FAILURE() << "unexpected message box: [" << call.caption.GetString() << "] " << call.text.GetString();
    // An unplanned box is answered too, so it cannot block the test.
    return plat::DefaultMessageBoxAnswer(call.type);
  });
  // This handler and those below capture the fixture, so TearDown must unset them before it goes.
  plat::SetPopupMenuHandler([this](const plat::PopupMenuCall& call) { return onMenu(call); });
  plat::SetModalStartHook([this](const ModalInfo& info) { onModalStart(info); });
  plat::SetColorDialogHandler([this](plat::ColorDialogCall& call) {
    // Recorded before an answer is filled in, so the entry shows what the caller asked with.
    colorCalls_.push_back(call);
    // With no scripted answer the handler returns false and leaves the chosen colour untouched.
    if (colorAnswers_.empty()) return false;
    call.chosen = colorAnswers_.front();
    colorAnswers_.pop_front();
    return true;
  });
  // Keeps results independent of the printers set up on the machine; TearDown turns them on again.
  plat::UseSystemPrinters(false);
  plat::ResetAppPrinterSettings();
  plat::SetPageSetupDialogHandler([this](plat::PageSetupDialogCall& call) {
    PageSetupShown shown{call, QImage()};
    // The kept copy drops the callback, which is run only here, while the call is in progress.
    shown.call.paintSample = nullptr;
    // Runs the caller's sample painting on a white 170 by 240 bitmap, so a test can look at the
    // pixels.
    if (call.paintSample) {
      QImage white(170, 240, QImage::Format_RGB32);
      white.fill(Qt::white);
      HBITMAP bmp = plat::ImageToBitmap(white);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, bmp);
      call.paintSample(dc, SIZE{170, 240});
      // The bitmap is taken out of the DC before it is read and deleted; one still selected cannot
      // be deleted.
      SelectObject(dc, old);
      DeleteDC(dc);
      shown.sample = plat::BitmapToImage(bmp).convertToFormat(QImage::Format_RGB32);
      DeleteObject(bmp);
    }
    pageSetupCalls_.push_back(shown);
    if (pageSetupAnswers_.empty()) return false;
    call.margins = pageSetupAnswers_.front();
    pageSetupAnswers_.pop_front();
    return true;
  });
}

void GuiTest::TearDown() {
  // The hooks go first, so that nothing opened during the clean-up reaches this fixture's scripts.
  plat::SetModalStartHook(nullptr);
  plat::SetColorDialogHandler(nullptr);
  plat::SetPageSetupDialogHandler(nullptr);
  plat::UseSystemPrinters(true);
  plat::SetPopupMenuHandler(nullptr);
  // Scripts left over mean that something the test announced never came up, and that fails the
  // test as an unexpected box does.
  for (auto& e : boxes_) ADD_FAILURE() << "expected message box did not appear: \"" << e.text.GetString() << "\"";
  for (auto& d : dialogs_) ADD_FAILURE() << "expected dialog did not appear: " << d.id << " " << d.caption.GetString();
  for (UINT id : menuAnswers_) ADD_FAILURE() << "expected popup menu did not appear (answer " << id << ")";
  if (!printAnswers_.empty()) ADD_FAILURE() << printAnswers_.size() << " scripted print dialog(s) did not appear";
  if (!pageSetupAnswers_.empty()) ADD_FAILURE() << pageSetupAnswers_.size() << " scripted page set-up dialog(s) did not appear";
  printAnswers_.clear();
  pageSetupAnswers_.clear();
  std::vector<HWND> left;
  EnumWindows([](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, (LPARAM)&left);
  for (HWND h : left)
    if (IsWindow(h) && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) DestroyWindow(h);
  keysDown(MK_SHIFT | MK_CONTROL, false);
  // The last messages are handled while the temp folder, the profile name and the environment are
  // still the test's.
  Pump();
  if (CWinApp* app = AfxGetApp()) {
    free((void*)app->m_pszProfileName);
    app->m_pszProfileName = hadProfile_ ? strdup(savedProfile_) : nullptr;
  }
  plat::SetConfigFolder(nullptr);
  plat::SetRegistryFolder(nullptr);
  // Undone in reverse order, so that a variable saved twice ends with the value saved first.
  for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
    if (it->second == "\x01")
      unsetenv(it->first);
    else
      setenv(it->first, it->second, 1);
  }
  savedEnv_.clear();
  std::error_code ec;
  // The name is empty when SetUp stopped before making the folder. A failed removal lands in ec
  // and does not fail the test.
  if (!temp_.IsEmpty()) std::filesystem::remove_all(temp_.GetString(), ec);
}

// ---------------------------------------------------------------- scripts
void GuiTest::ExpectBox(int answer, const char* textContains) {
  boxes_.push_back(ExpectedBox{answer, textContains ? textContains : ""});
}

// Answers queue up, one for each menu. Call this before the action that opens the menu, since
// onMenu fails the test when it finds the queue empty.
void GuiTest::ChooseInNextMenu(UINT id) { menuAnswers_.push_back(id); }

UINT GuiTest::onMenu(const plat::PopupMenuCall& call) {
  // The items are read now, while the menu is being shown, and kept for the test to check
  // afterwards.
  menus_.push_back(MenuShown{call, plat::MenuItems(call.menu)});
  if (menuAnswers_.empty()) {
    ADD_FAILURE() << "unexpected popup menu";
    // Zero stands for a menu closed without a choice.
    return 0;
  }
  UINT id = menuAnswers_.front();
  menuAnswers_.pop_front();
  return id;
}

void GuiTest::OnNextDialog(UINT templateId, std::function<void(HWND)> fn) {
  dialogs_.push_back(ExpectedDialog{templateId, CString(), std::move(fn)});
}

void GuiTest::OnNextDialog(const char* caption, std::function<void(HWND)> fn) {
  // Id 0 makes onModalStart compare the caption instead, ignoring case but over its whole length.
  dialogs_.push_back(ExpectedDialog{0, caption ? caption : "", std::move(fn)});
}

// Called as each modal loop starts. It arms the time guard, then hands the window to the first
// script that fits, or to the print dialog answers.
void GuiTest::onModalStart(const ModalInfo& info) {
  HWND h = info.hwnd;
  // The guard: a loop still running after the limit is ended and fails the test.
  QTimer::singleShot((int)ModalGuardMs, qApp, [h, ms = ModalGuardMs] {
    if (!plat::IsInModalLoop(h)) return;
    ADD_FAILURE() << "modal loop of \"" << windowText(h).GetString() << "\" still running after " << ms << " ms";
    plat::EndModalLoop(h, IDCANCEL);
  });
  for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it) {
    // Scripts are searched, not taken strictly from the front, so dialogs with different ids may
    // open in another order than they were announced.
    bool match = it->id ? it->id == info.templateId : strcasecmp(windowText(h), it->caption) == 0;
    if (!match) continue;
    // Moved out first, because erase destroys the entry.
    std::function<void(HWND)> fn = std::move(it->fn);
    dialogs_.erase(it);
    // runs inside the loop, once it waits for messages
    QTimer::singleShot(0, qApp, [h, fn] {
      // The window may have gone by the time the timer fires.
      if (IsWindow(h)) fn(h);
    });
    // A script that claims the window wins over the print handling below, so a test can drive a
    // print dialog by hand.
    return;
  }
  if (dynamic_cast<CPrintDialog*>(CWnd::FromHandlePermanent(h)))
    QTimer::singleShot(0, qApp, [this, h] {
      if (IsWindow(h)) answerPrintDialog(h);
    });
}

void GuiTest::answerPrintDialog(HWND h) {
  auto* dlg = dynamic_cast<CPrintDialog*>(CWnd::FromHandlePermanent(h));
  if (!dlg) return;
  // What the dialog offered is recorded before any answer changes it.
  printCalls_.push_back(dlg->Describe());
  if (printAnswers_.empty()) {
    // With no scripted answer the dialog is cancelled, which is not a failure.
    SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(h, IDCANCEL));
    return;
  }
  plat::PrintDialogCall a = printAnswers_.front();
  printAnswers_.pop_front();
  // Tells the dialog of a press as the button itself would, and returns once it has been handled.
  auto click = [h](int id) { SendMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(h, id)); };
  if (!a.printerName.IsEmpty()) {
    HWND combo = GetDlgItem(h, IDC_PRINT_PRINTER);
    // A start index of -1 searches the list from its top; a result below 0 means no such printer.
    int i = (int)SendMessage(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)a.printerName.GetString());
    EXPECT_GE(i, 0) << "no printer \"" << a.printerName.GetString() << "\" in the print dialog";
    SendMessage(combo, CB_SETCURSEL, (WPARAM)i, 0);
    // CB_SETCURSEL does not notify the parent, so the change of printer is reported by hand.
    SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_PRINT_PRINTER, CBN_SELCHANGE), (LPARAM)combo);
  }
  SetDlgItemInt(h, IDC_PRINT_FROM, (UINT)a.fromPage, FALSE);
  SetDlgItemInt(h, IDC_PRINT_TO, (UINT)a.toPage, FALSE);
  SetDlgItemInt(h, IDC_PRINT_COPIES, (UINT)a.copies, FALSE);
  CheckRadioButton(h, IDC_PRINT_ALL, IDC_PRINT_PAGES, (a.flags & PD_PAGENUMS) ? IDC_PRINT_PAGES : IDC_PRINT_ALL);
  if (IsWindowEnabled(GetDlgItem(h, IDC_PRINT_TO_FILE)))
    CheckDlgButton(h, IDC_PRINT_TO_FILE, a.printToFile || (a.flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
  click(IDOK);
}

// ---------------------------------------------------------------- finding
HWND GuiTest::FindById(HWND parent, int id) {
  // The style test is needed because findAnywhere also looks at top-level windows, which have no
  // control id.
  return findAnywhere(parent, [id](HWND h) { return GetDlgCtrlID(h) == id && (GetWindowLong(h, GWL_STYLE) & WS_CHILD); });
}

HWND GuiTest::FindByClass(const char* className, HWND parent) {
  return findAnywhere(parent, [className](HWND h) {
    char cls[256];
    GetClassName(h, cls, sizeof cls);
    return strcasecmp(cls, className) == 0;
  });
}

HWND GuiTest::FindByCaption(const char* caption, HWND parent) {
  return findAnywhere(parent, [caption](HWND h) { return strcasecmp(windowText(h), caption) == 0; });
}

// ---------------------------------------------------------------- acting
void GuiTest::keysDown(UINT keys, bool down) {
  if (keys & MK_SHIFT) plat::SetKeyDown(VK_SHIFT, down);
  if (keys & MK_CONTROL) plat::SetKeyDown(VK_CONTROL, down);
}

void GuiTest::MouseMove(HWND h, POINT pt, UINT keys) {
  POINT s = pt;
  ClientToScreen(h, &s);
  // The cursor and the modifier keys are set before the message is posted, for handlers that ask
  // the system for them and do not use the message's parameters. The keys stay down until Pump has
  // delivered it.
  SetCursorPos(s.x, s.y);
  keysDown(keys, true);
  PostMessage(h, WM_MOUSEMOVE, keys, at(pt));
  Pump();
  keysDown(keys, false);
}

void GuiTest::Click(HWND h, POINT pt, UINT keys) {
  POINT s = pt;
  ClientToScreen(h, &s);
  SetCursorPos(s.x, s.y);
  keysDown(keys, true);
  plat::SetKeyDown(VK_LBUTTON, true);
  PostMessage(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, at(pt));
  // Both messages are queued before pumping, so a tracking loop started by the press finds the
  // release waiting.
  PostMessage(h, WM_LBUTTONUP, keys, at(pt));
  Pump();
  plat::SetKeyDown(VK_LBUTTON, false);
  keysDown(keys, false);
}

void GuiTest::DoubleClick(HWND h, POINT pt, UINT keys) {
  keysDown(keys, true);
  PostMessage(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, at(pt));
  PostMessage(h, WM_LBUTTONUP, keys, at(pt));
  // Windows replaces the second press of a double click by WM_LBUTTONDBLCLK, so the first click
  // comes complete before it.
  PostMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON | keys, at(pt));
  PostMessage(h, WM_LBUTTONUP, keys, at(pt));
  Pump();
  keysDown(keys, false);
}

void GuiTest::RightClick(HWND h, POINT pt, UINT keys) {
  POINT s = pt;
  ClientToScreen(h, &s);
  SetCursorPos(s.x, s.y);
  keysDown(keys, true);
  PostMessage(h, WM_RBUTTONDOWN, MK_RBUTTON | keys, at(pt));
  PostMessage(h, WM_RBUTTONUP, keys, at(pt));  // its default asks for WM_CONTEXTMENU
  Pump();
  keysDown(keys, false);
}

void GuiTest::Drag(HWND h, POINT from, POINT to, int steps, UINT keys) {
  keysDown(keys, true);
  plat::SetKeyDown(VK_LBUTTON, true);
  PostMessage(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, at(from));
  // At least one step, which avoids a division by zero and guarantees a move to the end point.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // From x 10 to 20 in four steps gives 12, 15, 17 and 20: the division drops fractions, but the
    // last step lands exactly on the target.
    POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    PostMessage(h, WM_MOUSEMOVE, MK_LBUTTON | keys, at(p));
  }
  PostMessage(h, WM_LBUTTONUP, keys, at(to));
  POINT s = to;
  ClientToScreen(h, &s);
  // Set once before pumping, so a handler that asks for the cursor sees the end point at every
  // step; the path is only in the messages.
  SetCursorPos(s.x, s.y);
  Pump();
  plat::SetKeyDown(VK_LBUTTON, false);
  keysDown(keys, false);
}

void GuiTest::Wheel(HWND h, int delta, POINT pt, UINT keys) {
  POINT s = pt;
  ClientToScreen(h, &s);
  keysDown(keys, true);
  // Wheel messages carry screen coordinates, unlike the other mouse messages. The cast keeps the
  // sign of the delta in its 16 bits: -120 becomes 0xFF88.
  PostMessage(h, WM_MOUSEWHEEL, MAKEWPARAM(keys, (short)delta), MAKELPARAM(s.x, s.y));
  Pump();
  keysDown(keys, false);
}

void GuiTest::Key(HWND h, UINT vk, UINT keys, int repeat) {
  keysDown(keys, true);
  plat::SetKeyDown((int)vk, true);
  // The low word is the repeat count. One message carries it; the key is not posted several times.
  LPARAM lp = (LPARAM)(DWORD)(repeat & 0xffff);
  PostMessage(h, WM_KEYDOWN, vk, lp);
  int ch = 0;
  // With Control held no character follows the key. Otherwise letters follow Shift, 'A' (65)
  // becoming 'a' (97) without it, while digits stay digits.
  if (!(keys & MK_CONTROL)) {
    if (vk >= 'A' && vk <= 'Z') ch = (keys & MK_SHIFT) ? (int)vk : (int)vk + 32;
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) ch = (int)vk;
    else if (vk == VK_RETURN) ch = '\r';
    else if (vk == VK_TAB) ch = '\t';
    else if (vk == VK_BACK) ch = '\b';
    else if (vk == VK_ESCAPE) ch = 0x1b;
  }
  if (ch) PostMessage(h, WM_CHAR, (WPARAM)ch, lp);
  // The two top bits say that the key was down before and is now being released.
  PostMessage(h, WM_KEYUP, vk, lp | (LPARAM)(DWORD)0xC0000000u);
  Pump();
  plat::SetKeyDown((int)vk, false);
  keysDown(keys, false);
}

void GuiTest::Type(HWND h, const char* text) {
  // The text is decoded to code points first, so a letter of several UTF-8 bytes arrives as one
  // WM_CHAR. No key-down or key-up messages go with it; use Key for handlers that need them.
  for (char32_t c : QString::fromUtf8(text ? text : "").toUcs4()) PostMessage(h, WM_CHAR, (WPARAM)c, 1);
  Pump();
}

void GuiTest::SetText(HWND h, const char* text) {
  SendMessage(h, WM_SETTEXT, 0, (LPARAM)text);
  // a single-line edit tells its parent itself
  char cls[32];
  GetClassName(h, cls, sizeof cls);
  bool edit = strcasecmp(cls, "EDIT") == 0 && !(GetWindowLong(h, GWL_STYLE) & 0x0004 /* ES_MULTILINE */);
  // Other child windows get their change notice sent to the parent by hand, so the dialog reacts
  // as it does to typing.
  if (HWND p = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr; p && !edit)
    SendMessage(p, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), EN_CHANGE), (LPARAM)h);
  Pump();
}

void GuiTest::Select(HWND h, int index) {
  char cls[64];
  GetClassName(h, cls, sizeof cls);
  bool list = strcasecmp(cls, "LISTBOX") == 0;
  // Anything but a list box is treated as a combo box. Neither message notifies the parent, hence
  // the WM_COMMAND that follows.
  SendMessage(h, list ? LB_SETCURSEL : CB_SETCURSEL, (WPARAM)index, 0);
  if (HWND p = GetParent(h))
    SendMessage(p, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), list ? LBN_SELCHANGE : CBN_SELCHANGE), (LPARAM)h);
  Pump();
}

void GuiTest::Command(HWND h, UINT id) {
  // A zero high word and a null control handle are what a menu choice sends.
  PostMessage(h, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  Pump();
}

void GuiTest::FireTimer(HWND h, UINT_PTR id) {
  // Delivers the tick at once, so a test need not wait for the real interval.
  PostMessage(h, WM_TIMER, id, 0);
  Pump();
}

// ---------------------------------------------------------------- real Qt events
QWidget* GuiTest::Widget(HWND h) { return plat::WindowWidget(h); }

// Goes in at the Qt end, unlike Click, so the translation from Qt events to window messages is
// exercised as well.
void GuiTest::QtClick(HWND h, POINT pt, int button, int mods) {
  QWidget* w = Widget(h);
  if (!w) {
    ADD_FAILURE() << "window has no widget";
    return;
  }
  QPoint l = widgetPoint(h, pt);
  under(w, l);
  auto b = (Qt::MouseButton)button;
  auto m = (Qt::KeyboardModifiers)mods;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(l), QPointF(w->mapToGlobal(l)), b, b, m);
  // By Qt's convention the button that caused a release is no longer among those held.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(l), QPointF(w->mapToGlobal(l)), b, Qt::NoButton, m);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
  Pump();
}

void GuiTest::QtMove(HWND h, POINT pt, int buttons, int mods) {
  QWidget* w = Widget(h);
  if (!w) {
    ADD_FAILURE() << "window has no widget";
    return;
  }
  QPoint l = widgetPoint(h, pt);
  under(w, l);
  // A move has no causing button; those held during it go in the buttons argument.
  QMouseEvent e(QEvent::MouseMove, QPointF(l), QPointF(w->mapToGlobal(l)), Qt::NoButton, (Qt::MouseButtons)buttons,
                (Qt::KeyboardModifiers)mods);
  QCoreApplication::sendEvent(w, &e);
  Pump();
}

void GuiTest::QtKey(HWND h, int key, const QString& text, int mods) {
  // The events go to the window's focus proxy, whether or not it has the keyboard focus at that
  // moment.
  QWidget* w = focusTarget(Widget(h));
  if (!w) {
    ADD_FAILURE() << "window has no widget";
    return;
  }
  QKeyEvent down(QEvent::KeyPress, key, (Qt::KeyboardModifiers)mods, text);
  QKeyEvent up(QEvent::KeyRelease, key, (Qt::KeyboardModifiers)mods, text);
  QCoreApplication::sendEvent(w, &down);
  QCoreApplication::sendEvent(w, &up);
  Pump();
}

void GuiTest::QtWheel(HWND h, POINT pt, int delta, int mods) {
  QWidget* w = Widget(h);
  if (!w) {
    ADD_FAILURE() << "window has no widget";
    return;
  }
  QPoint l = widgetPoint(h, pt);
  under(w, l);
  // The delta is a vertical angle, in which one notch of a common wheel is 120; the pixel delta is
  // left empty.
  QWheelEvent e(QPointF(l), QPointF(w->mapToGlobal(l)), QPoint(), QPoint(0, delta), Qt::NoButton,
                (Qt::KeyboardModifiers)mods, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
  Pump();
}

void GuiTest::QtInput(HWND h, const QString& commit) {
  QWidget* w = focusTarget(Widget(h));
  if (!w) {
    ADD_FAILURE() << "window has no widget";
    return;
  }
  QInputMethodEvent e;
  // The text arrives as a finished input method commit, with no key events around it.
  e.setCommitString(commit);
  QCoreApplication::sendEvent(w, &e);
  Pump();
}

// ---------------------------------------------------------------- dialogs driven as a user drives them
bool GuiTest::RunDialog(CDialog& dlg, UINT templateId, const std::function<void(HWND)>& fn) {
  bool open = false, ran = false;
  // The script must be queued before DoModal, which does not return until the dialog closes.
  // Pumping around fn lets the dialog settle before it is driven and react afterwards.
  OnNextDialog(templateId, [&](HWND h) {
    ran = true;
    Pump();
    fn(h);
    Pump();
    open = IsWindow(h) && plat::IsInModalLoop(h);
    // A dialog that fn left open is cancelled here, or DoModal would run on until the guard ends
    // it. The returned true tells the test that it was still open.
    if (open) plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(ran) << "dialog " << templateId << " did not open";
  return open;
}

std::string GuiTest::ItemText(HWND dlg, int id) {
  // Zeroed, so the result is an empty string if nothing is written to it.
  char buf[4096] = {0};
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

void GuiTest::PressButton(HWND dlg, int id) {
  // Sent straight to the dialog, so it works on a disabled button too; check the button's state
  // separately where it matters.
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id));
}

QImage GuiTest::KeepPicture(HWND dlg, const char* name) {
  ExpectControlsInsideClient(dlg, name);
  const QImage grab = Grab(dlg);
  RECT client{0, 0, 0, 0};
  GetClientRect(dlg, &client);
  // The checks run on every call; pictures are saved only when PLAT_SHOTS names a folder.
  EXPECT_EQ(grab.width(), client.right) << name;
  const char* dir = std::getenv("PLAT_SHOTS");
  if (!dir || !*dir) return grab;
  const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
  grab.save(QString("%1/%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
  // On a real display the whole screen is also taken with ImageMagick's import. Its exit code is
  // ignored, so a missing tool does not fail the test.
  if (screen) QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
  return grab;
}

// ---------------------------------------------------------------- pixels and pumping
QImage GuiTest::Capture(HWND h) {
  // Waiting paints are handled first, so the image shows the current state.
  Pump();
  return plat::WindowImage(h);
}

QImage GuiTest::Grab(HWND h) {
  Pump();
  QWidget* w = Widget(h);
  if (!w) return QImage();
  RECT c{0, 0, 0, 0};
  GetClientRect(h, &c);
  // The widget also covers the window's frame, so the grabbed area starts where the client area
  // does.
  QPoint origin = widgetPoint(h, POINT{0, 0});
  return w->grab(QRect(origin, QSize(c.right, c.bottom))).toImage().convertToFormat(QImage::Format_RGB32);
}

bool GuiTest::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD end = GetTickCount() + timeoutMs;
  MSG m;
  for (;;) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // The quit message is put back for the outer loop that it is meant for.
        PostQuitMessage((int)m.wParam);
        return done();
      }
      if (!plat::PreTranslate(&m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      // Tested after each message, so the call returns as soon as the condition holds and leaves
      // later messages in the queue.
      if (done()) return true;
    }
    if (done()) return true;
    if (GetTickCount() >= end) return false;
    // Sleeps at most 20 ms at a time, so a condition that changes without a message is still
    // noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(20, end - GetTickCount()), QS_ALLINPUT);
  }
}

void GuiTest::Pump() {
  MSG m;
  // Two empty rounds in a row are needed, because Qt's events may post new window messages after
  // the queue was found empty. The limits on rounds and messages end the call even when a window
  // keeps posting to itself.
  for (int idle = 0, rounds = 0; idle < 2 && rounds < 1000; ++rounds) {
    bool any = false;
    for (int i = 0; i < 100000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (m.message == WM_QUIT) {
        PostQuitMessage((int)m.wParam);
        return;
      }
      // A message taken by PreTranslate, as a dialog or accelerator key may be, must not be
      // dispatched as well.
      if (!plat::PreTranslate(&m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      any = true;
    }
    QCoreApplication::processEvents();
    idle = any ? 0 : idle + 1;
  }
}

}  // namespace plat::test

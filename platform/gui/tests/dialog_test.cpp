// Dialogs from templates: modal runs, data exchange and validation, the dialog keys, dialogs of worker threads.
#include <atomic>
#include <thread>

#include "ctl_test_util.h"
#include "platgui/CDialog.h"

#include <QWidget>

namespace dialog_test {

namespace {

constexpr UINT kDlg = 7100;
// The item order is part of the tests. Tab walks it, the label 1000 stands right before the edit
// its mnemonic reaches, and the radio group runs from the WS_GROUP on 1005 up to the next one on
// 1007.
const plat::res::DialogItemDef kItems[] = {
    plat::res::LText("&Name:", 1000, 7, 7, 40, 8),
    plat::res::EditText(1001, 50, 5, 80, 14),
    plat::res::EditText(1002, 50, 22, 40, 14, ES_NUMBER),
    plat::res::EditText(1003, 50, 39, 40, 14),
    plat::res::CheckBox("&Every point", 1004, 7, 56, 80, 10),
    plat::res::RadioButton("HH:MM:SS", 1005, 7, 70, 60, 10, WS_GROUP | WS_TABSTOP),
    plat::res::RadioButton("Seconds", 1006, 70, 70, 60, 10),
    plat::res::ComboBox(1007, 7, 84, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP),
    plat::res::DefPushButton("OK", IDOK, 140, 5, 50, 14, WS_GROUP),
    plat::res::PushButton("Cancel", IDCANCEL, 140, 22, 50, 14),
};
const plat::res::DialogDef kDialogs[] = {
    {kDlg, "Settings", 0, 0, 200, 110, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kItems},
};
PLAT_RESOURCES(dialog_test, plat::res::ModuleKind::Program, {.dialogs = kDialogs})

class SettingsDlg : public CDialog {
public:
  explicit SettingsDlg(CWnd* parent = nullptr) : CDialog(kDlg, parent) {}
  CString name = "alpha";
  int count = 5;
  double gain = 2.5;
  int everyPoint = 1;
  // A zero-based index into the radio group that starts at 1005, so 1 is the button 1006.
  int format = 1;
  int mode = 2;
  bool initRan = false;
  // Compared with the GUI thread's id when a worker calls DoModal.
  DWORD initThread = 0;

protected:
  // Runs in both directions: members to controls at the start, controls to members on OK. Each DDV
  // line directly follows the DDX of its own control, because a failed check puts the focus on the
  // control exchanged last.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1001, name);
    DDV_MaxChars(pDX, name, 8);
    DDX_Text(pDX, 1002, count);
    DDV_MinMaxInt(pDX, count, 1, 100);
    DDX_Text(pDX, 1003, gain);
    DDV_MinMaxDouble(pDX, gain, 0.0, 10.0);
    DDX_Check(pDX, 1004, everyPoint);
    DDX_Radio(pDX, 1005, format);
    DDX_CBIndex(pDX, 1007, mode);
  }
  BOOL OnInitDialog() override {
    // The strings go in before the base call, which runs the data exchange: mode 2 can't be
    // selected in a list that is still empty.
    for (const char* s : {"None", "Positive", "First negative"}) SendDlgItemMessage(1007, CB_ADDSTRING, 0, (LPARAM)s);
    CDialog::OnInitDialog();
    initRan = true;
    initThread = GetCurrentThreadId();
    // TRUE leaves the initial focus to the dialog code, which picks the first tab stop, the edit
    // 1001.
    return TRUE;
  }
};

class DialogTest : public plat::test::GuiTest {
protected:
  static CString text(HWND dlg, int id) {
    char buf[256];
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
  }
};

TEST_F(DialogTest, OkValidatesAndReadsTheControlsBack) {
  SettingsDlg dlg;
  // The callback is set up before DoModal, since DoModal returns only once the dialog has ended.
  // The checks and clicks inside it therefore run against the live dialog.
  OnNextDialog(kDlg, [&](HWND h) {
    EXPECT_TRUE(dlg.initRan);
    EXPECT_EQ(text(h, 1001), "alpha");
    EXPECT_EQ(text(h, 1002), "5");
    EXPECT_EQ(text(h, 1003), "2.5");
    EXPECT_EQ(IsDlgButtonChecked(h, 1004), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, 1006), (UINT)BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessage(h, 1007, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, 1001));  // the first tab stop
    SetText(GetDlgItem(h, 1001), "beta");
    SetText(GetDlgItem(h, 1002), "42");
    SetText(GetDlgItem(h, 1003), "0.125");
    // The box starts checked (everyPoint is 1), so one click clears it and OK reads back 0.
    Click(GetDlgItem(h, 1004), {3, 3});
    Click(GetDlgItem(h, 1005), {3, 3});
    Select(GetDlgItem(h, 1007), 0);
    Click(GetDlgItem(h, IDOK), {5, 5});
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The window is gone by now; the values below come from the members that the exchange filled.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_STREQ(dlg.name, "beta");
  EXPECT_EQ(dlg.count, 42);
  EXPECT_DOUBLE_EQ(dlg.gain, 0.125);
  EXPECT_EQ(dlg.everyPoint, 0);
  EXPECT_EQ(dlg.format, 0);
  EXPECT_EQ(dlg.mode, 0);
}

struct BadValue {
  int id;
  const char* text;
  const char* message;
};

TEST_F(DialogTest, FailedValidationKeepsTheDialogOpenOnTheControl) {
  // Each text breaks one rule: 500 is above 100, x1 is no number, 12 is above 10, and the last has
  // 13 characters where 8 are allowed.
  const BadValue cases[] = {
      {1002, "500", "Enter an integer between 1 and 100."},
      {1003, "x1", "Please enter a number."},
      {1003, "12", "Enter a number between 0 and 10."},
      {1001, "much too long", "Enter no more than 8 characters."},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.text);
    SettingsDlg dlg;
    OnNextDialog(kDlg, [&](HWND h) {
      SetText(GetDlgItem(h, c.id), c.text);
      // The answer to the message box is arranged first, because the click on OK is what raises
      // the box.
      ExpectBox(IDOK, c.message);
      Click(GetDlgItem(h, IDOK), {5, 5});
      // The failed check must not have ended the modal run, and the focus must be back on the
      // faulty control.
      EXPECT_TRUE(plat::IsInModalLoop(h));
      EXPECT_EQ(GetFocus(), GetDlgItem(h, c.id));
      DWORD s = 0, e = 0;
      SendDlgItemMessage(h, c.id, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
      EXPECT_EQ(e - s, (DWORD)strlen(c.text));  // the bad text is selected
      // One replacement serves both number fields: 7 lies within 1 to 100 and within 0 to 10. The
      // name gets two characters, below its limit of 8.
      SetText(GetDlgItem(h, c.id), c.id == 1001 ? "ok" : "7");
      Key(GetFocus(), VK_RETURN);  // the default button
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(Boxes().size() >= 1u);
  }
}

TEST_F(DialogTest, EscapeCancelsWithoutTakingTheValues) {
  SettingsDlg dlg;
  OnNextDialog(kDlg, [&](HWND h) {
    SetText(GetDlgItem(h, 1002), "77");
    Key(GetDlgItem(h, 1002), VK_ESCAPE);
  });
  // Cancelling skips the exchange back to the members, so count keeps 5 although the edit held 77.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.count, 5);
}

TEST_F(DialogTest, TabFollowsTheTemplateAndMnemonicsJump) {
  SettingsDlg dlg;
  std::vector<int> forward, back;
  OnNextDialog(kDlg, [&](HWND h) {
    // The focus is noted before each Tab, so the list begins with the initial stop. The eighth Tab
    // wraps from Cancel round to 1001.
    for (int i = 0; i < 8; ++i) {
      forward.push_back(GetDlgCtrlID(GetFocus()));
      Key(GetFocus(), VK_TAB);
    }
    // Here the focus is noted after the key, so the first step back from 1001 gives Cancel.
    for (int i = 0; i < 3; ++i) {
      Key(GetFocus(), VK_TAB, MK_SHIFT);
      back.push_back(GetDlgCtrlID(GetFocus()));
    }
    // The character is posted, so the queue has to be pumped before the focus can be checked.
    PostMessage(GetFocus(), WM_SYSCHAR, 'n', 0);
    Pump();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1001);  // the label's control
    PostMessage(GetFocus(), WM_SYSCHAR, 'e', 0);
    Pump();
    EXPECT_EQ(IsDlgButtonChecked(h, 1004), (UINT)BST_UNCHECKED);  // the check box's own mnemonic clicks it
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  // the checked radio button is its group's stop
  EXPECT_EQ(forward, std::vector<int>({1001, 1002, 1003, 1004, 1006, 1007, IDOK, IDCANCEL}));
  EXPECT_EQ(back, std::vector<int>({IDCANCEL, IDOK, 1007}));
}

TEST_F(DialogTest, DialogUnitsUseFixedBaseUnits) {
  SettingsDlg dlg;
  // A modeless dialog is enough here: the mapping needs a window, not a modal run.
  ASSERT_TRUE(dlg.Create(kDlg));
  CRect r(4, 8, 8, 16);
  dlg.MapDialogRect(&r);
  // The base unit is 6 by 13 pixels: x is multiplied by 6/4 and y by 13/8, so 4 gives 6 and 8
  // gives 13.
  EXPECT_EQ(r, CRect(6, 13, 12, 26));
  CRect c;
  dlg.GetClientRect(&c);
  EXPECT_EQ(c.Width(), 300);   // 200 units
  // 110 * 13 / 8 is 178.75, rounded to 179.
  EXPECT_EQ(c.Height(), 179);  // 110 units
  CRect edit;
  dlg.GetDlgItem(1001)->GetWindowRect(&edit);
  dlg.ScreenToClient(&edit);
  // The left edge is 50 * 6 / 4 = 75; the top is 5 * 13 / 8 = 8.125, rounded to 8.
  EXPECT_EQ(edit, CRect(75, 8, 195, 31));
  EXPECT_TRUE(dlg.initRan);
  EXPECT_FALSE(dlg.IsWindowVisible());  // the template has no WS_VISIBLE
  // The low word holds the button's id; the high word only flags that there is one.
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
  CDialog dlg(4242);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_FALSE(dlg.Create(4242));
}

// The window system activating a window that a modal dialog disabled (its owner) leaves the dialog active.
TEST_F(DialogTest, AnOwnerDisabledByAModalDialogIsNotActivated) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr));
  SettingsDlg dlg(&owner);
  HWND active = nullptr, dialog = nullptr;
  bool ownerEnabled = true;
  OnNextDialog(kDlg, [&](HWND h) {
    dialog = h;
    // Sampled while the dialog is up, because the owner is disabled just for the modal run. The
    // results are kept in locals and checked after DoModal.
    ownerEnabled = owner.IsWindowEnabled() != FALSE;
    Widget(owner.m_hWnd)->activateWindow();
    Pump();
    active = GetActiveWindow();
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(active, dialog);
  owner.DestroyWindow();
}

// A window of the worker that counts what reaches it while the worker waits for its dialog.
class WorkerPane : public CWnd {
public:
  // Atomic because the worker's thread counts while the GUI thread reads.
  std::atomic<int> pings{0};

protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_USER + 5) ++pings;
    return CWnd::WindowProc(msg, wp, lp);
  }
};

TEST_F(DialogTest, DialogOfAWorkerRunsOnTheGuiThreadWhileTheWorkerPumps) {
  SettingsDlg dlg;
  std::atomic<INT_PTR> result{0};
  std::atomic<bool> done{false};
  std::atomic<HWND> pane{nullptr};
  WorkerPane* paneObj = nullptr;
  OnNextDialog(kDlg, [&](HWND h) {
    EXPECT_EQ(GetWindowThreadProcessId(h, nullptr), GetCurrentThreadId());
    // Once pane is seen non-null, paneObj may be read too: the worker writes the plain pointer
    // before it stores the atomic handle.
    ASSERT_TRUE(PumpUntil([&] { return pane.load() != nullptr; }));
    PostMessage(pane.load(), WM_USER + 5, 0, 0);
    // The worker is inside DoModal at this point, so the count can rise only if that call goes on
    // dispatching the worker's own messages.
    EXPECT_TRUE(PumpUntil([&] { return paneObj && paneObj->pings.load() == 1; }));
    SetText(GetDlgItem(h, 1002), "9");
    Click(GetDlgItem(h, IDOK), {5, 5});
  });
  std::thread worker([&] {
    WorkerPane p;
    p.CreateEx(0, AfxRegisterWndClass(0), "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    paneObj = &p;
    pane = p.m_hWnd;
    result = dlg.DoModal();
    // The pane is created and destroyed on the worker, since a window may be destroyed only by the
    // thread that owns it.
    p.DestroyWindow();
    done = true;
  });
  // The GUI thread has to pump until the worker is done. Joining straight away would deadlock: the
  // worker waits for a dialog that runs on this thread.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 10000));
  worker.join();
  EXPECT_EQ(result.load(), IDOK);
  EXPECT_EQ(dlg.initThread, GetCurrentThreadId());
  EXPECT_EQ(dlg.count, 9);
}

}  // namespace

}  // namespace dialog_test

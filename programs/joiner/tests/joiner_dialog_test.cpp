// The joiner dialog driven offscreen: the input list and the default output name, the file dialogs,
// the checks before a run, a run to its end and a run broken off.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <random>

#include <platgui/CMenu.h>
#include <plattest/GuiTest.h>

#include "../../../convkit/tests/shots.h"
#include "CJoinerApp.h"
#include "CJoinerDlg.h"
#include "joiner_test_util.h"
#include "res/resource.h"

namespace joiner_dialog_test {

// Drives the real dialog through its window messages. Each test hands OnNextDialog a callback and
// then calls InitInstance, which shows the dialog and lets the callback work its controls; the
// callback closes the dialog with IDCANCEL so that InitInstance can return. Answers to file
// dialogs and expected message boxes are set up before the command that brings them up. What a run
// wrote is checked on disk, in the test's temporary folder.
CJoinerApp theApp;

namespace {

// The zeroed buffer makes the result an empty string when the control has no text or does not
// exist; longer texts are cut at 4095 characters.
std::string text(HWND h, int id) {
  char buf[4096] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

// Posts the click instead of sending it: the call returns at once and the button's handler runs
// later from the message queue, not inside the wait step that asked for it.
void post(HWND h, int id) { ::PostMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(h, id)); }

class JoinerDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
  }
  // Writes records 2 s apart whose antenna order alternates: three records get the times 0, 2, 4
  // and the pairs 1-2, 2-1, 1-2. A later jd moves the whole file in time.
  std::string fixture(const char* name, int records, double jd = 2451545.5) {
    jtest::Recipe s;
    s.jd = jd;
    for (int n = 0; n < records; ++n) s.recs.push_back({2.0 * n, n % 2 ? 2 : 1, n % 2 ? 1 : 2});
    std::string p = TempPath(name).GetString();
    EXPECT_TRUE(jtest::writeRecipe(p, s));
    return p;
  }
  void add(HWND h, const std::string& path) {
    // The answer has to be waiting before the command opens the file dialog.
    AnswerFileDialog(path.c_str());
    Command(h, IDC_ADD);
    Pump();
  }
  // h must be the window of a living CJoinerDlg, as the result of the cast is dereferenced at
  // once.
  CJoinerDlg& dialog(HWND h) { return *dynamic_cast<CJoinerDlg*>(CWnd::FromHandlePermanent(h)); }
  // The files of the test's folder (the environment's own folders left out).
  std::vector<std::string> folder() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(TempFolder().GetString()))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, and the tests compare with alphabetical lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(JoinerDialogTest, ListsInputsAndNamesTheOutputAfterTheFirst) {
  const std::string a = fixture("a.zid", 2), b = fixture("b.zid", 2);
  // Shows that the callback ran; without it the test would pass with none of the checks inside
  // made.
  bool shown = false;
  OnNextDialog(IDD_JOINER_DIALOG, [&](HWND h) {
    shown = true;
    Pump();
    CJoinerDlg& dlg = dialog(h);
    EXPECT_EQ(text(h, IDOK), "Run");
    EXPECT_EQ(text(h, IDCANCEL), "Close");
    EXPECT_EQ(dlg.m_store.GetCurSel(), 0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_PROGRESS)));
    CMenu* sys = dlg.GetSystemMenu(FALSE);
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys->GetMenuItemID(sys->GetMenuItemCount() - 1), (UINT)IDM_ABOUTBOX);

    add(h, a);
    add(h, b);
    ASSERT_EQ(FileDialogs().size(), 2u);
    const plat::FileDialogCall call = FileDialogs()[0];
    EXPECT_TRUE(call.open);
    EXPECT_EQ(call.initialPath.str(), "*.zid");
    EXPECT_EQ(call.filter.str(), "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||");
    // Masked, so that further flags on the dialog do not matter.
    EXPECT_EQ(call.flags & (OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT),
              (DWORD)(OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT));
    EXPECT_EQ(dlg.m_list.GetCount(), 2);
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("a_un.zid").str());

    // A listed path is selected, not listed again; only the first one resets a typed output name.
    SetText(GetDlgItem(h, IDC_OUTPUT), "typed.zid");
    add(h, b);
    EXPECT_EQ(dlg.m_list.GetCount(), 2);
    EXPECT_EQ(text(h, IDC_OUTPUT), "typed.zid");
    // GetSel gives a positive value for a selected entry, 0 for an unselected one and -1 for a bad
    // index, hence the comparison with 0.
    EXPECT_GT(dlg.m_list.GetSel(1), 0);
    add(h, a);
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("a_un.zid").str());

    // Delete removes the selected entries; the output name stays.
    dlg.m_list.SetSel(-1, FALSE);
    // Index -1 in the call before clears the whole multiple selection. Entries selected by the
    // repeated adds would otherwise be deleted along with the first.
    dlg.m_list.SetSel(0, TRUE);
    Command(h, IDC_DELETE);
    ASSERT_EQ(dlg.m_paths.count(), 1);
    EXPECT_EQ(dlg.m_paths(0).str(), b);
    EXPECT_EQ(dlg.m_list.GetCount(), 1);
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("a_un.zid").str());

    // Browse opens the save dialog in the output's folder.
    AnswerFileDialog(TempPath("chosen.zid"));
    Command(h, IDC_BROWSE);
    Pump();
    const plat::FileDialogCall save = FileDialogs().back();
    EXPECT_FALSE(save.open);
    EXPECT_EQ(save.title.str(), "Save Output file");
    EXPECT_EQ(save.initialPath.str(), TempPath(".zid").str());
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("chosen.zid").str());
    Command(h, IDCANCEL);
  });
  // FALSE tells the framework not to start a main message loop once the dialog has closed.
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_TRUE(shown);
}

TEST_F(JoinerDialogTest, ChecksBeforeARunAndRunsToTheEnd) {
  // The second file starts one day after the first, so the joined records run on without overlap.
  const std::string a = fixture("a.zid", 3), b = fixture("b.zid", 3, 2451546.5);
  OnNextDialog(IDD_JOINER_DIALOG, [&](HWND h) {
    Pump();
    ExpectBox(IDOK, "Enter input file(s).");
    Command(h, IDOK);
    add(h, a);
    SetText(GetDlgItem(h, IDC_OUTPUT), "");
    ExpectBox(IDOK, "Enter output file.");
    Command(h, IDOK);
    SetText(GetDlgItem(h, IDC_OUTPUT), a.c_str());
    ExpectBox(IDOK, "Output file is one of the input files.");
    Command(h, IDOK);
    ASSERT_EQ(Boxes().size(), 3u);
    // The three refused runs must not have created or removed a file.
    EXPECT_EQ(folder(), (std::vector<std::string>{"a.zid", "b.zid"}));

    add(h, b);
    SetText(GetDlgItem(h, IDC_OUTPUT), TempPath("out.zid"));
    Select(GetDlgItem(h, IDC_STORE), 1);
    Command(h, IDOK);
    EXPECT_EQ(Boxes().size(), 3u) << "no message reports the end of a run";
    EXPECT_EQ(text(h, IDCANCEL), "Close");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
    Command(h, IDCANCEL);
  });
  theApp.InitInstance();
  AUVXFile f;
  ASSERT_TRUE(f.Open(TempPath("out.zid"), 0));
  EXPECT_EQ(f.count(), 6);
  std::vector<jtest::Read> recs = jtest::readAllRecords(f);
  ASSERT_EQ(recs.size(), 6u);
  // The last record is the third of b.zid: one day of 86400 s plus its own 4 s.
  EXPECT_DOUBLE_EQ(recs.back().g.time, 86400 + 4);
  // "Conjugate": an unswapped record's imaginary parts change sign.
  EXPECT_EQ(recs[0].vis->lpArray()[0].im, -jtest::value(jtest::Rec{}, 0, 0, 0).im);
}

TEST_F(JoinerDialogTest, BreakLeavesNoOutputAndTheDialogIdle) {
  const std::string a = fixture("a.zid", 20000), b = fixture("b.zid", 20000);
  // The fixed seed repeats the same choice of steps in every execution of the test.
  std::mt19937 rng(7);
  int finished = 0;
  OnNextDialog(IDD_JOINER_DIALOG, [&](HWND h) {
    Pump();
    CJoinerDlg& dlg = dialog(h);
    add(h, a);
    add(h, b);
    for (int round = 0; round < 3; ++round) {
      // Number of wait steps let pass before the Break: with 2, the first two calls return and the
      // third one posts the click.
      int steps = std::uniform_int_distribution<int>(0, 2)(rng), seen = 0;
      bool running = false;
      dlg.m_onWaitStep = [&] {
        if (seen++ < steps) return;
        // Later wait steps may come before the posted click is handled; the flag keeps the checks
        // and the click to one per round.
        if (!running) {
          running = true;
          EXPECT_EQ(text(h, IDCANCEL), "Break");
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDOK)));
          EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDC_PROGRESS)));
          if (round == 0) convtest::shot(Grab(h), "joiner");
          post(h, IDCANCEL);
        }
      };
      Command(h, IDOK);
      // The callback refers to variables of this round, so it must be gone before they go out of
      // scope.
      dlg.m_onWaitStep = nullptr;
      EXPECT_TRUE(running);
      EXPECT_EQ(text(h, IDCANCEL), "Close");
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_PROGRESS)));
      // A join that ended before the Break came (a slow machine) leaves its whole output; a stopped one none.
      const std::vector<std::string> now = folder();
      if (now == std::vector<std::string>{"a.zid", "a_un.zid", "b.zid"}) {
        ++finished;
        // A leftover output would make the next round look finished even if its run was stopped.
        std::filesystem::remove(std::filesystem::path(TempFolder().GetString()) / "a_un.zid");
      } else {
        EXPECT_EQ(now, (std::vector<std::string>{"a.zid", "b.zid"})) << round;
      }
    }
    // Single rounds may end before the Break, but if all three did, stopping a run was not tested
    // at all.
    EXPECT_LT(finished, 3) << "no Break came in time";
    EXPECT_TRUE(Boxes().empty());
    Command(h, IDCANCEL);
  });
  theApp.InitInstance();
}

}  // namespace

}  // namespace joiner_dialog_test

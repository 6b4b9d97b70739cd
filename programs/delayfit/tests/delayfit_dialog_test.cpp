// The main dialog: what it derives from the file, its checks before a run, the hand-over of the reference,
// the interval dialog, and the picture of the dialog on a five-antenna fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <platgui/CComboBox.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "CDelayfitApp.h"
#include "DelayfitDlg.h"
#include "DelayfitTimeDlg.h"
#include "fringesim.h"
#include "res/resource.h"

namespace delayfit_dialog_test {

namespace {

// Drives the main dialog on small synthetic files and checks the values it derives, the runs it
// accepts or refuses and the windows it opens. A test writes a file, loads it into the dialog and
// acts on the controls from a function that runs while the dialog is open. Expected message boxes
// and handlers for nested dialogs are registered before the action that brings them up, since that
// action does not return until they are closed. Most run checks use a dialog that records its
// requests; one test performs a real run and looks for its files.
class DelayfitDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Set after the base SetUp, so nothing done there can replace it.
    ModalGuardMs = 60000;
  }

  // A failed write is reported here, but the path is still returned, so the test goes on and fails
  // again on loading.
  std::string Write(const char* name, const fringesim::Params& p) {
    const std::string path = TempPath(name).str();
    EXPECT_EQ(fringesim::write(path, p), 1);
    return path;
  }

  // Runs the dialog on the file with fn inside it; whether the dialog was still open when fn ended.
  bool Run(DelayfitDlg& dlg, const std::string& path, const std::function<void(HWND)>& fn) {
    EXPECT_EQ(dlg.InitFromFile(path.c_str()), 1);
    return RunDialog(dlg, IDD_DELAYFIT_DIALOG, fn);
  }

  static bool Enabled(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)) != 0; }
  // Gives -1 when the combo box has no selection, so that case cannot be mistaken for entry 0.
  static int Sel(HWND h, int id) { return (int)SendMessage(GetDlgItem(h, id), CB_GETCURSEL, 0, 0); }
};

// The main dialog with its runs recorded instead of started.
class RecordingDlg : public DelayfitDlg {
public:
  std::vector<DelayfitRunRequest> m_runs;
  // Returns IDOK without opening a window, so a Run command comes back at once and several can
  // follow in one test.
  int RunWork(const DelayfitRunRequest& request) override {
    m_runs.push_back(request);
    return IDOK;
  }
};

fringesim::Params small(int antennas, int IFs, int channels, int stamps) {
  fringesim::Params p;
  p.antennas = antennas;
  p.IFs = IFs;
  p.channels = channels;
  p.stamps = stamps;
  return p;
}

TEST_F(DelayfitDialogTest, SizesAndNamesFollowTheFile) {
  // A single channel takes the IFs as its frequency axis: 4 IFs give size 4, one IF gives size 1
  // with nothing to oversample. The time size is the next power of two, 300 steps giving 512, and
  // it stays at 2 when no source is checked.
  const struct {
    const char* name;
    int IFs, channels, stamps;
    bool uncheckAll;
    int freqSize, freqOversampling;
    bool freqComboEnabled;
    int timeSize;
  } cases[] = {
      {"one channel, one IF", 1, 1, 8, false, 1, 1, false, 8},
      {"one channel, 4 IFs", 4, 1, 8, false, 4, 4, true, 8},
      {"300 steps", 1, 8, 300, false, 8, 4, true, 512},
      {"every source unchecked", 1, 8, 300, true, 8, 4, true, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = Write("obs.zid", small(4, k.IFs, k.channels, k.stamps));
    DelayfitDlg dlg;
    EXPECT_TRUE(Run(dlg, path, [&](HWND h) {
      // Unchecking has to come before the checks, as the dialog works the sizes out again from the
      // checked sources.
      if (k.uncheckAll) dlg.m_table.SetCheck(0, 0);
      EXPECT_EQ(dlg.m_params.freqSize, k.freqSize);
      EXPECT_EQ(ItemText(h, IDC_FREQ_SIZE), std::to_string(k.freqSize));
      EXPECT_EQ(dlg.m_params.freqOversampling, k.freqOversampling);
      EXPECT_EQ(Enabled(h, IDC_FREQ_OVERSAMPLING), k.freqComboEnabled);
      EXPECT_EQ(dlg.m_params.timeSize, k.timeSize);
      // The field shows the size after the default time oversampling of 4: 8 becomes 32 and 512
      // becomes 2048.
      EXPECT_EQ(ItemText(h, IDC_TIME_FFT), std::to_string(k.timeSize * 4));
      EXPECT_EQ(ItemText(h, IDC_OUTPUT), TempPath("obs_ff_d.zid").str());
      EXPECT_EQ(ItemText(h, IDC_GAIN), TempPath("obs_g_d.gnd").str());
      EXPECT_EQ(ItemText(h, IDC_MODEL_PATH), TempPath("obs_mdl.zid").str());
      char caption[64] = {0};
      GetWindowText(h, caption, sizeof caption);
      EXPECT_STREQ(caption, "Delayfit_RL");
    }));
    // Each row writes the same name, which keeps the expected output names constant, so the input
    // is removed before the next row.
    std::filesystem::remove(path);
  }
}

TEST_F(DelayfitDialogTest, TwoTelescopesWarnAndKeepTheDialogWithoutGlobalFitting) {
  const std::string path = Write("two.zid", small(2, 1, 8, 8));
  DelayfitDlg dlg;
  // Registered before the dialog opens because the warning appears while it is opening.
  ExpectBox(IDOK, "ERROR> Telescopes must be > 2");
  EXPECT_TRUE(Run(dlg, path, [&](HWND h) {
    EXPECT_EQ(dlg.m_params.global, 0);
    EXPECT_FALSE(IsDlgButtonChecked(h, IDC_GLOBAL));
    EXPECT_FALSE(Enabled(h, IDC_WRITE_GAIN));
    EXPECT_FALSE(Enabled(h, IDC_MAX_CLOSINGS));
  }));
  ASSERT_EQ(Boxes().size(), 1u);
}

TEST_F(DelayfitDialogTest, AFileWithoutCrossHandsClosesTheDialog) {
  fringesim::Params p = small(4, 1, 8, 8);
  p.stokes = {-1, -2};
  const std::string path = Write("rrll.zid", p);
  DelayfitDlg dlg;
  ExpectBox(IDOK, "Not found stokes L/R");
  // Loading succeeds even without cross hands; the refusal comes only when the dialog opens.
  // DoModal is called directly because there is no open dialog to act on.
  ASSERT_EQ(dlg.InitFromFile(path.c_str()), 1);
  dlg.DoModal();  // closes by itself
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(IsWindow(dlg.m_hWnd));
}

TEST_F(DelayfitDialogTest, RunChecksAndHandsOverTheReference) {
  const std::string path = Write("run.zid", small(5, 2, 8, 8));
  RecordingDlg dlg;
  Run(dlg, path, [&](HWND h) {
    CComboBox* ref = &dlg.Combo(IDC_REFERENCE);
    // Entry 0 is followed by the five antennas. It is handed over as reference -1, an antenna
    // entry as the antenna number, so entry 4 gives 4.
    ASSERT_EQ(ref->GetCount(), 6);
    CString first;
    ref->GetLBText(1, first);
    EXPECT_EQ(first.str(), "ANT-1(#1)");
    EXPECT_EQ(Sel(h, IDC_REFERENCE), 1);
    Command(h, IDC_RUN);
    Select(GetDlgItem(h, IDC_REFERENCE), 0);
    Command(h, IDC_RUN);
    Select(GetDlgItem(h, IDC_REFERENCE), 4);
    Select(GetDlgItem(h, IDC_MAX_CLOSINGS), 1);
    Select(GetDlgItem(h, IDC_TIME_OVERSAMPLING), 3);
    Command(h, IDC_RUN);
    // The entries below are indexed, so this must be an ASSERT; inside the lambda it leaves only
    // the lambda, and the dialog still closes.
    ASSERT_EQ(dlg.m_runs.size(), 3u);
    EXPECT_EQ(dlg.m_runs[0].reference, 1);
    EXPECT_EQ(dlg.m_runs[1].reference, -1);
    EXPECT_EQ(dlg.m_runs[2].reference, 4);
    EXPECT_EQ(dlg.m_runs[2].params.maxClosings, 2);
    EXPECT_EQ(dlg.m_runs[2].params.timeOversampling, 8);
    EXPECT_EQ(dlg.m_runs[2].input.str(), path);
    EXPECT_EQ(dlg.m_runs[2].output.str(), TempPath("run_ff_d.zid").str());
    EXPECT_EQ(dlg.m_runs[2].sources, std::vector<int>{1});

    ExpectBox(IDOK, "Please select one or more source.");
    dlg.m_table.SetCheck(0, 0);
    Command(h, IDC_RUN);
    // The source is checked again first, otherwise the source message would come up in place of
    // the one expected next.
    dlg.m_table.SetCheck(0, 1);
    ExpectBox(IDOK, "Please select one or more <Apply parameters>.");
    dlg.m_params.applyDelay = 0;
    Command(h, IDC_RUN);
    // Both refusals happen before RunWork, so the count is still three.
    EXPECT_EQ(dlg.m_runs.size(), 3u);
  });
}

TEST_F(DelayfitDialogTest, RunOpensTheWorkDialogAndTheRunWritesTheGainFile) {
  const std::string path = Write("work.zid", small(5, 2, 8, 8));
  DelayfitDlg dlg;
  bool opened = false;
  Run(dlg, path, [&](HWND h) {
    // The handler must be in place before Run is pressed, since the command returns only after the
    // work dialog has ended. It does not close that dialog: the run ends it, and the files are
    // looked for afterwards.
    OnNextDialog(IDD_WORK_DIALOG, [&](HWND w) {
      opened = true;
      char caption[32] = {0};
      GetWindowText(w, caption, sizeof caption);
      EXPECT_STREQ(caption, "Progress");
    });
    Command(h, IDC_RUN);
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(std::filesystem::exists(TempPath("work_g_d.gnd").str()));
  EXPECT_TRUE(std::filesystem::exists(TempPath("work_info.txt").str()));
}

TEST_F(DelayfitDialogTest, IntervalDialogDefaultsToTwoMinutesAtMost) {
  const struct {
    double start, stop, step;
  } cases[] = {{0, 3600, 120}, {50, 150, 100}};
  for (const auto& c : cases) {
    DelayfitTimeDlg dlg;
    dlg.params.AT = 1;
    double start = c.start, stop = c.stop, step = 10;
    dlg.Default(start, stop, step);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(dlg.params.AT, 0);
  }
  // "Set..." takes the edited interval into the source and shows it.
  const std::string path = Write("set.zid", small(4, 1, 8, 100));
  DelayfitDlg dlg;
  Run(dlg, path, [&](HWND h) {
    OnNextDialog(IDD_TIME_DIALOG, [&](HWND t) {
      Pump();
      Command(t, ATimeIntervalPresent::IDC_DEFAULT);
      Command(t, IDOK);
    });
    Command(h, IDC_SET_TIME);
    EXPECT_EQ(dlg.m_sources(0).intervals(0).TD, 120);
    // A hundred stamps 10 s apart span 990 s; divided by 120 s that is 8.25, rounded up to 9
    // intervals.
    EXPECT_NE(ItemText(h, IDC_INTERVAL).find("(9)"), std::string::npos) << ItemText(h, IDC_INTERVAL);
    EXPECT_EQ(dlg.m_params.timeSize, 16);  // 12 steps of 10 s
  });
}

// With PLAT_SHOTS naming a folder the picture is kept there (and under a display the screen too).
TEST_F(DelayfitDialogTest, TheMainDialogOnAFiveAntennaFixture) {
  const char* dir = std::getenv("PLAT_SHOTS");
  // An unset or empty variable leaves the file in the temporary folder of the test.
  const std::string path = dir && *dir ? std::string(dir) + "/delayfit-fixture.zid" : TempPath("five.zid").str();
  fringesim::Params p = small(5, 4, 32, 64);
  ASSERT_EQ(fringesim::write(path, p), 1);
  DelayfitDlg dlg;
  Run(dlg, path, [&](HWND h) {
    RECT t;
    GetClientRect(dlg.m_table.m_hWnd, &t);
    EXPECT_GT(t.right, 100);
    EXPECT_GT(t.bottom, 80);
    EXPECT_EQ(dlg.Combo(IDC_MODEL_ITEMS).GetCount(), 2);
    KeepPicture(h, "delayfit-main");
  });
}

TEST(CDelayfitApp, TheArgumentIsTheInput) {
  // The path need not exist: a given argument is returned unchanged, without opening the file.
  EXPECT_EQ(CDelayfitApp::ChooseInput("/d/obs.zid").str(), "/d/obs.zid");
}

}  // namespace

}  // namespace delayfit_dialog_test

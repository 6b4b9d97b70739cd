// The main dialog offscreen with the synthetic ON/OFF pair: choosing and dropping inputs, the pattern, Execute and
// its failures, Break at random points of a run, the controls held during a run, and its pictures.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <random>

#include <platcore/dragdrop.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>

#include "app/CPhasebinDlg.h"
#include "phasebin_test_util.h"
#include "res/resource.h"
#include "table/PhasebinTimeStepDlg.h"

namespace dialog_test {

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a directory holding just an ON file, obs.zid, and an OFF file,
// off.zid. Nothing else is put there by the setup, so a test can compare the whole directory
// listing and notice an output or a leftover file.
class PhasebinDialogTest : public pbtest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    dir = TempPath("d/").str();
    fs::create_directories(dir);
    on = dir + "obs.zid";
    off = dir + "off.zid";
    // Both files cover the same time stamps; the last argument selects the OFF variant that serves
    // as the pattern.
    ASSERT_EQ(onoff::write(on, pbtest::hour(), false), 1);
    ASSERT_EQ(onoff::write(off, pbtest::hour(), true), 1);
  }

  // The answer is queued before the button is pressed, because the file dialog is modal and the
  // command does not return until it has been answered.
  void Choose(HWND h, int button, const std::string& path) {
    AnswerFileDialog(path.c_str());
    Command(h, button);
  }

  static std::string Text(HWND h, int id) {
    char buf[2048] = {0};
    GetDlgItemText(h, id, buf, sizeof buf);
    return buf;
  }

  // Directory iteration has no defined order, so the names are sorted before a test compares them
  // with a fixed list.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir, on, off;
};

// Pictures go to PLAT_SHOTS when it names a folder (under a display the screen too).
void keep(const QImage& grab, const char* name) {
  // An unset and an empty variable both mean that no picture is saved.
  const char* shots = std::getenv("PLAT_SHOTS");
  if (!shots || !*shots) return;
  const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
  grab.save(QString("%1/phasebin-%2-%3.png").arg(shots, name, screen ? "xvfb-grab" : "offscreen"));
  // Outside the offscreen platform the root window is also captured with the external import tool;
  // execute waits for it, so the screen still shows the state being tested.
  if (screen) QProcess::execute("import", {"-window", "root", QString("%1/phasebin-%2-screen.png").arg(shots, name)});
}

TEST_F(PhasebinDialogTest, ChoosingTheInputAndThePattern) {
  CPhasebinDlg dlg;
  Run(dlg, [&](HWND h) {
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "phasebin");
    EXPECT_EQ(Text(h, IDCANCEL), "Close");
    HWND types = GetDlgItem(h, IDC_CAL_TYPE);
    ASSERT_EQ(SendMessage(types, CB_GETCOUNT, 0, 0), 3);
    for (int k = 0; k < 3; ++k) {
      char item[64] = {0};
      // CB_GETLBTEXT takes no buffer length, so item must have room for the longest entry and its
      // terminator.
      SendMessage(types, CB_GETLBTEXT, (WPARAM)k, (LPARAM)item);
      EXPECT_STREQ(item, CPhasebinDlg::kCalTypes[k]);
    }
    EXPECT_EQ(SendMessage(types, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(dlg.timeTable.rows(), 0);
    // Execute without an input does nothing.
    Command(h, IDC_EXECUTE);
    EXPECT_TRUE(Boxes().empty());

    Choose(h, IDC_INPUT_FILE, on);
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_TRUE(FileDialogs()[0].open);
    EXPECT_EQ(FileDialogs()[0].initialPath, ".zid");
    EXPECT_EQ(Text(h, IDC_INPUT_PATH), on);
    // The output is named after the input and sits beside it: obs.zid gives obs_bp.zid.
    EXPECT_EQ(dlg.outputPath.str(), dir + "obs_bp.zid");
    EXPECT_EQ(dlg.timeTable.rows(), 1);
    // Without a pattern: the box with the empty path, no output.
    ExpectBox(IDOK);
    Command(h, IDC_EXECUTE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Error open pattern file: ");

    Choose(h, IDC_PATTERN_FILE, off);
    // The list of file dialogs grows over the test: entry 0 was the input choice, entry 1 is the
    // pattern choice.
    EXPECT_TRUE(FileDialogs()[1].open);
    EXPECT_EQ(Text(h, IDC_PATTERN_PATH), off);
    Select(types, 1);
    Command(h, IDC_EXECUTE);
    // The one box counted here is still the pattern error from the earlier attempt.
    EXPECT_EQ(Boxes().size(), 1u);  // a run that succeeded is silent
    EXPECT_EQ(dlg.calType, 1);
    for (int id : {IDC_CALC_PROGRESS, IDC_APPLY_PROGRESS}) {
      EXPECT_EQ(SendDlgItemMessage(h, id, PBM_GETPOS, 0, 0), 0);
      EXPECT_EQ(Text(h, id), "");
    }
  });
  // The exact listing proves that the run left nothing beside its output.
  EXPECT_EQ(Files(), (std::vector<std::string>{"obs.zid", "obs_bp.zid", "off.zid"}));
  AUVXFile out;
  ASSERT_TRUE(out.Open((dir + "obs_bp.zid").c_str(), 0)) << out.ErrorText();
  AUVXFile in;
  ASSERT_TRUE(in.Open(on.c_str(), 0));
  EXPECT_EQ(out.count(), in.count());
}

TEST_F(PhasebinDialogTest, DroppingAndFailedChoicesKeepTheCurrentInput) {
  const std::string second = dir + "second.zid";
  // With 100 stamps the step is 3600 / 100 = 36 s instead of the usual 10 s, followed by the same
  // last stamp at 3607 s.
  ASSERT_EQ(onoff::write(second, pbtest::hour(100), false), 1);
  CPhasebinDlg dlg;
  Run(dlg, [&](HWND h) {
    Choose(h, IDC_INPUT_FILE, on);
    Choose(h, IDC_PATTERN_FILE, off);
    SendMessage(h, WM_DROPFILES, (WPARAM)plat::MakeDrop({CString(second.c_str())}), 0);
    Pump();
    EXPECT_EQ(Text(h, IDC_INPUT_PATH), second);
    EXPECT_EQ(dlg.outputPath.str(), dir + "second_bp.zid");
    // A dropped file and a chosen one that do not open: a box each, the second input stays open and current.
    for (int k = 0; k < 2; ++k) {
      const std::string bad = dir + (k ? "missing.zid" : "off.txt");
      if (!k) std::ofstream(bad) << "not a ZID file";
      ExpectBox(IDOK, "Can`t open file: ");
      if (k)
        Choose(h, IDC_INPUT_FILE, bad);
      else
        SendMessage(h, WM_DROPFILES, (WPARAM)plat::MakeDrop({CString(bad.c_str())}), 0);
      Pump();
      EXPECT_EQ(Text(h, IDC_INPUT_PATH), second);
      EXPECT_EQ(dlg.outputPath.str(), dir + "second_bp.zid");
      EXPECT_EQ(dlg.timeTable.rows(), 1);
    }
    // The failed choices have already shown boxes, so success is checked as no increase over this
    // count.
    const size_t boxes = Boxes().size();
    Command(h, IDC_EXECUTE);
    EXPECT_EQ(Boxes().size(), boxes);
  });
  AUVXFile out;
  ASSERT_TRUE(out.Open((dir + "second_bp.zid").c_str(), 0)) << out.ErrorText();
  // Only the input that was current at Execute gets an output; the first one was replaced before
  // any run.
  EXPECT_FALSE(fs::exists(dir + "obs_bp.zid"));
}

TEST_F(PhasebinDialogTest, NoMarkedIntervalWritesNothingAndKeepsAnOlderOutput) {
  { std::ofstream(dir + "obs_bp.zid") << "older output"; }
  CPhasebinDlg dlg;
  Run(dlg, [&](HWND h) {
    Choose(h, IDC_INPUT_FILE, on);
    Choose(h, IDC_PATTERN_FILE, off);
    // The menu choice is queued before the right click that opens the menu, as the click is what
    // consumes it.
    ChooseInNextMenu(ID_TIME_UNMARK_ALL);
    RightClick(dlg.timeTable.m_hWnd, POINT{40, 30});
    Pump();
    ExpectBox(IDOK);
    Command(h, IDC_EXECUTE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "No selected time intervals.");
    // A refused run must hand the controls back just as a finished one does.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_EXECUTE)));
  });
  EXPECT_TRUE(pbtest::readBytes(dir + "obs_bp.zid") == "older output");
  EXPECT_EQ(Files(), (std::vector<std::string>{"obs.zid", "obs_bp.zid", "off.zid"}));
}

TEST_F(PhasebinDialogTest, BreakAtRandomPointsOfARun) {
  // A longer pair (a record every second), so that a run spans many wait steps of the dialog.
  ASSERT_EQ(onoff::write(on, pbtest::hour(3600), false), 1);
  ASSERT_EQ(onoff::write(off, pbtest::hour(3600), true), 1);
  { std::ofstream(dir + "obs_bp.zid") << "older output"; }
  // The fixed seed makes the trials repeat from run to run with the same standard library; the
  // distributions, unlike the generator, may differ between libraries.
  std::mt19937 gen(87);
  std::uniform_int_distribution<int> phase(0, 1), percent(1, 70);
  for (int trial = 0; trial < 5; ++trial) {
    // The bar picks the phase to interrupt, calculating or applying, and the threshold is at most
    // 70 percent, which leaves part of that phase still to run.
    const int bar = phase(gen) ? IDC_APPLY_PROGRESS : IDC_CALC_PROGRESS, at = percent(gen);
    SCOPED_TRACE(testing::Message() << "bar " << bar << " at " << at << "%");
    CPhasebinDlg dlg;
    Run(dlg, [&](HWND h) {
      Choose(h, IDC_INPUT_FILE, on);
      Choose(h, IDC_PATTERN_FILE, off);
      OnNextDialog(PhasebinTimeStepDlg::IDD, [&](HWND d) { Command(d, IDOK); });
      ChooseInNextMenu(ID_TIME_FIXED_STEP);
      RightClick(dlg.timeTable.m_hWnd, POINT{40, 30});
      Pump();
      // The step dialog is accepted with its default of 600 s, so the table runs from 0 to 4200 s
      // in seven rows.
      ASSERT_EQ(dlg.intervals.count(), 7);
      bool broke = false;
      dlg.onWaitStep = [&] {
        // The hook runs at every wait step, so broke limits it to one break. The position is
        // compared with "less than" because the bar can jump past the exact percentage between two
        // steps.
        if (broke || SendDlgItemMessage(h, bar, PBM_GETPOS, 0, 0) < at) return;
        broke = true;
        EXPECT_EQ(Text(h, IDCANCEL), "Break");
        // The window text of a bar is its format string, not the formatted number, hence the
        // literal percent signs.
        EXPECT_EQ(Text(h, IDC_CALC_PROGRESS), "Calculate %d%%");
        EXPECT_EQ(Text(h, IDC_APPLY_PROGRESS), "Apply %d%%");
        for (int id : {IDC_EXECUTE, IDC_INPUT_FILE, IDC_PATTERN_FILE}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id)));
        // What would change the input or the marks waits for the run's end.
        SendMessage(dlg.timeTable.m_hWnd, WM_COMMAND, ID_TIME_UNMARK_ALL, 0);
        SendMessage(h, WM_DROPFILES, (WPARAM)plat::MakeDrop({CString(off.c_str())}), 0);
        // Both messages were sent, not posted, so they have already been handled when the marks
        // and the path are compared.
        EXPECT_EQ(dlg.timeTable.MarkedIntervals().count(), 7);
        EXPECT_EQ(Text(h, IDC_INPUT_PATH), on);
        if (trial == 0) keep(Grab(h), "running");
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);  // "Break", as a click gives it
      };
      // Registered before Execute, because the abort box appears while that command is still
      // running.
      ExpectBox(IDOK, "User abort");
      Command(h, IDC_EXECUTE);
      // Without this check a run that ended before the threshold could pass for an interrupted
      // one.
      EXPECT_TRUE(broke);
      EXPECT_TRUE(IsWindow(h) && plat::IsInModalLoop(h));  // the break did not close the dialog
      EXPECT_EQ(Text(h, IDCANCEL), "Close");
      for (int id : {IDC_CALC_PROGRESS, IDC_APPLY_PROGRESS}) {
        EXPECT_EQ(SendDlgItemMessage(h, id, PBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(Text(h, id), "");
      }
      for (int id : {IDC_EXECUTE, IDC_INPUT_FILE, IDC_PATTERN_FILE}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, id)));
    });
    // The older output has to survive every trial byte for byte, so an aborted run may not touch
    // it, and the listing shows that no partial file stays behind.
    EXPECT_TRUE(pbtest::readBytes(dir + "obs_bp.zid") == "older output");
    EXPECT_EQ(Files(), (std::vector<std::string>{"obs.zid", "obs_bp.zid", "off.zid"}));
  }
}

TEST_F(PhasebinDialogTest, ThePicture) {
  CPhasebinDlg dlg;
  Run(dlg, [&](HWND h) {
    Choose(h, IDC_INPUT_FILE, on);
    Choose(h, IDC_PATTERN_FILE, off);
    // The step dialog is grabbed from inside its own handler, since it is gone once OK has been
    // sent.
    OnNextDialog(PhasebinTimeStepDlg::IDD, [&](HWND d) {
      keep(Grab(d), "step");
      Command(d, IDOK);
    });
    ChooseInNextMenu(ID_TIME_FIXED_STEP);
    RightClick(dlg.timeTable.m_hWnd, POINT{40, 30});
    Pump();
    ASSERT_EQ(dlg.timeTable.rows(), 7);
    plat::test::ExpectControlsInsideClient(h, "phasebin");
    RECT client;
    GetClientRect(h, &client);
    const QImage grab = Grab(h);
    // A client rectangle starts at 0, so its right edge is the width.
    EXPECT_EQ(grab.width(), client.right);
    keep(grab, "main");
  });
}

}  // namespace

}  // namespace dialog_test

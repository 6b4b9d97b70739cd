// The main dialog over a two-source, two-setup file: what it shows, the scripted interval edits and their
// refusals, the run through the progress dialog, its Cancel at any moment and a failed write, and its picture.
#include <gtest/gtest.h>

#include <functional>

#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "RebinnerDlg.h"
#include "rebinner_test_util.h"
#include "work_cancel_util.h"
#include "write_faults.h"
#include "res/resource.h"

namespace rebinner_dialog_test {

namespace {

using namespace rebintest;

class RebinnerDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
  }

  std::string WriteInput(const char* name = "obs.zid") {
    Fixture fx = makeFixture([](int src, int, int, double t, int k) { return AUVXComplex(src + k, 0.01 * t, 1); });
    const std::string path = TempPath(name).str();
    auto nx = indexOf(fx.recs, 2451545.25);
    auto su = sourceTable({1, 2});
    auto fq = freqTable(1, 2, 2);
    EXPECT_TRUE(writeRecords(
        path, fx.shape, fx.recs,
        [&](int n, AUVXVisibility& vis) {
          for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = fx.vals[n][k];
        },
        {su.get(), nx.get(), fq.get()}, [](AUVXHeader& h) { h.minTimeStep = 10.0; }));
    return path;
  }

  bool Run(RebinnerDlg& dlg, const std::function<void(HWND)>& fn) { return RunDialog(dlg, IDD_REBINNER_DIALOG, fn); }

  static void SetText(HWND h, int id, const char* s) { SetDlgItemText(h, id, s); }
  static void PickSetup(HWND h, int k) {
    SendDlgItemMessage(h, IDC_FREQ_IDS, LB_SETCURSEL, k, 0);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FREQ_IDS, LBN_SELCHANGE), (LPARAM)GetDlgItem(h, IDC_FREQ_IDS));
  }
};

TEST_F(RebinnerDialogTest, ShowsSourcesSetupsAndDefaultIntervals) {
  RebinnerDlg dlg(WriteInput().c_str());
  dlg.showAsHMS = 0;
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Rebinner");
    EXPECT_EQ(ItemText(h, IDC_OUTPUT), TempPath("obs_tav.zid").str());
    EXPECT_EQ(dlg.m_sources.count(), 2);
    EXPECT_EQ(SendDlgItemMessage(h, IDC_FREQ_IDS, LB_GETCOUNT, 0, 0), 2);
    char line[32] = {0};
    SendDlgItemMessage(h, IDC_FREQ_IDS, LB_GETTEXT, 1, (LPARAM)line);
    EXPECT_STREQ(line, "  2");
    EXPECT_EQ(std::stod(ItemText(h, ATimeIntervalPresent::IDC_TD)), 50);
    EXPECT_TRUE(IsDlgButtonChecked(h, IDC_VECTOR));
    for (int id : {(int)ATimeIntervalPresent::IDC_EVERY_POINT, (int)ATimeIntervalPresent::IDC_DEFAULT, IDC_FOR_ALL})
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, id))) << id;
  }));
}

// Scripted edits: a good step is kept with its setup, a zero step is refused with both messages and the
// selection stays; source changes save the same way.
TEST_F(RebinnerDialogTest, IntervalEditsAreSavedPerSetupOrRefused) {
  RebinnerDlg dlg(WriteInput().c_str());
  dlg.showAsHMS = 0;
  ExpectBox(IDOK, "Time interval can not be equevalence 0.");
  ExpectBox(IDOK, "Invalid time.");
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    SetText(h, ATimeIntervalPresent::IDC_TD, "20");
    PickSetup(h, 1);
    EXPECT_EQ(dlg.m_setup, 1);
    EXPECT_DOUBLE_EQ(dlg.m_sources(0).items(0).ti.TD, 20);
    EXPECT_DOUBLE_EQ(dlg.m_sources(0).items(1).ti.TD, 50);
    SetText(h, ATimeIntervalPresent::IDC_TD, "0");
    PickSetup(h, 0);
    EXPECT_EQ(dlg.m_setup, 1);
    EXPECT_EQ(SendDlgItemMessage(h, IDC_FREQ_IDS, LB_GETCURSEL, 0, 0), 1);
    SetText(h, ATimeIntervalPresent::IDC_TD, "30");
    EXPECT_TRUE(dlg.SaveCurrent());
    dlg.ShowSource(1);
    EXPECT_EQ(dlg.m_source, 1);
    EXPECT_DOUBLE_EQ(dlg.m_sources(0).items(1).ti.TD, 30);
  }));
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(RebinnerDialogTest, OkWithoutTickedSourcesStaysThenRunsIntoTheOutput) {
  RebinnerDlg dlg(WriteInput().c_str());
  ExpectBox(IDOK, "Can`t find selected sources.");
  EXPECT_FALSE(Run(dlg, [&](HWND h) {
    for (int i = 0; i < 2; ++i) dlg.m_table.SetCheck(i, 0);
    PressButton(h, IDOK);
    Pump();
    EXPECT_TRUE(plat::IsInModalLoop(h));
    dlg.m_table.SetCheck(1, 1);
    PressButton(h, IDOK);  // the progress dialog runs and closes by itself
  }));
  auto recs = readRecords(TempPath("obs_tav.zid").str());
  EXPECT_EQ(recs.size(), 8u);
  for (auto& r : recs) EXPECT_EQ(r.g.source, 2);
}

// Cancel in the progress dialog at any moment from its opening, or a write that fails: the old output stays
// byte for byte, nothing is left beside it, and the main dialog stays open for another try; a failure is told
// once.
TEST_F(RebinnerDialogTest, ACancelOrAFailedWriteKeepsTheOldOutputAndTheDialog) {
  const std::string in = WriteInput(), out = TempPath("obs_tav.zid").str();
  const std::set<std::string> files = writefaults::Files(TempFolder().str());
  auto run = [&] {
    RebinnerDlg dlg(in.c_str());
    return Run(dlg, [&](HWND h) { PressButton(h, IDOK); });  // the progress dialog runs inside the click
  };
  for (int ms : worktest::kCancelTimes) {
    SCOPED_TRACE(testing::Message() << "Cancel at " << ms << " ms");
    writeAll(out, "old");
    worktest::CancelAt press(ms);
    EXPECT_TRUE(run());
    EXPECT_TRUE(press.Pressed());
    EXPECT_EQ(press.codes, std::vector<INT_PTR>{IDCANCEL});
    EXPECT_EQ(readAll(out), "old");
  }
  const writefaults::Fault& full = writefaults::kFaults[1];
  ExpectBox(IDOK, writefaults::Message(out, full).c_str());
  {
    writefaults::Armed fault(full);
    EXPECT_TRUE(run());
  }
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(readAll(out), "old");
  std::set<std::string> now = files;
  now.insert("obs_tav.zid");
  EXPECT_EQ(writefaults::Files(TempFolder().str()), now);
  EXPECT_FALSE(run()) << "a whole run closes the program";
  EXPECT_NE(readAll(out), "old");
}

// With PLAT_SHOTS naming a folder the pictures are kept there (and under a display the screen too).
TEST_F(RebinnerDialogTest, Pictures) {
  RebinnerDlg dlg(WriteInput().c_str());
  Run(dlg, [&](HWND h) { KeepPicture(h, "rebinner-main"); });
}

}  // namespace

}  // namespace rebinner_dialog_test

// The main dialog over a small file: what it shows, the run with the graph dialog answered by Done and by Break,
// a Break of the run from the graph dialog, the refusals, the settings file on closing (and when it cannot be
// written), a failed write of a run, and the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "AINGraphDlg.h"
#include "CGapfillDlg.h"
#include "GapfillSettings.h"
#include "gapfill_test_util.h"
#include "write_faults.h"
#include "res/resource.h"

namespace dialog_test {

namespace programs::gapfill::tests::dialog_test {

using namespace gapfilltest;

class GapfillDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
    input = TempPath("obs.zid").GetString();
    output = TempPath("obs_apx.zid").GetString();
    RunInput in;
    const RunInput all = makeRunInput(60);
    for (size_t k = 0; k < all.recs.size(); ++k)
      if (all.recs[k].ant1 == 1 && all.recs[k].ant2 <= 3) {  // two baselines: two graphs each
        in.recs.push_back(all.recs[k]);
        in.vals.push_back(all.vals[k]);
      }
    writeRunInputAt(in, input, 10);
    settings = TempPath("gapfill.bin");
    ASSERT_EQ(WriteGapfillSettings(settings, input.c_str(), output.c_str()), 0);
  }

  static void writeRunInputAt(const RunInput& in, const std::string& path, double timeStep) {
    auto nx = indexOf(in.recs, 2451545.25);
    auto bl = baselinesOf(in.recs);
    auto su = sourceTable({1, 2});
    auto an = antennaTable({1, 2, 3, 4});
    auto fq = freqTable(1, 1, 2);
    ASSERT_TRUE(writeRecords(
        path, Shape{2, 1, 1, 0}, in.recs,
        [&](int n, AUVXVisibility& vis) {
          for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = in.vals[(size_t)n][(size_t)k];
        },
        {su.get(), an.get(), fq.get(), nx.get(), bl.get()}, [&](AUVXHeader& h) { h.timeStep = timeStep; }));
  }

  bool Run(CGapfillDlg& dlg, const std::function<void(HWND)>& fn) { return RunDialog(dlg, IDD_GAPFILL_DIALOG, fn); }


  std::string input, output;
  CString settings;
};

TEST_F(GapfillDialogTest, OpensWithTheStoredPathsAndTheFilesStep) {
  CGapfillDlg dlg;
  dlg.settingsPath = settings;
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "gapfill");
    EXPECT_EQ(ItemText(h, IDC_INPUT), input);
    EXPECT_EQ(ItemText(h, IDC_OUTPUT), output);
    EXPECT_EQ(std::stod(ItemText(h, IDC_DT)), 10);
    EXPECT_EQ(ItemText(h, IDC_AMIN), "2");
    EXPECT_EQ(ItemText(h, IDC_ITERS), "100");
    EXPECT_EQ(ItemText(h, IDC_L0), "2");
    EXPECT_EQ(ItemText(h, IDCANCEL), "Done");
  }));
}

// Graphs on: the first graph dialog is answered by Done, the second by Break; the run then goes on without them.
TEST_F(GapfillDialogTest, RunWithGraphsAnsweredByDoneThenBreak) {
  CGapfillDlg dlg;
  dlg.settingsPath = settings;
  std::vector<std::string> titles;
  for (int answer : {IDCANCEL, IDOK})
    OnNextDialog(IDD_INGRAPH, [&, answer](HWND g) {
      char caption[128] = {0};
      GetWindowText(g, caption, sizeof caption);
      titles.push_back(caption);
      Pump();
      plat::EndModalLoop(g, answer);
    });
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    CheckDlgButton(h, IDC_GRAPH, 1);
    PressButton(h, IDC_GRAPH);
    PressButton(h, IDC_RUN);
    EXPECT_TRUE(PumpUntil([&] { return dlg.running != 0 && ItemText(h, IDCANCEL) == "Break"; }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return dlg.running == 0; }, 60000));
    EXPECT_EQ(ItemText(h, IDC_STATUS), "Success");
    EXPECT_EQ(ItemText(h, IDCANCEL), "Done");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_RUN)));
    EXPECT_FALSE(IsDlgButtonChecked(h, IDC_GRAPH));
  }));
  EXPECT_EQ(titles, (std::vector<std::string>{"Baseline 1-2, stokes #0, freq #0, 0", "Baseline 1-2, stokes #1, freq #0, 1"}));
  EXPECT_EQ(readRecords(output).size(), 120u);
}

// "Break" of the main dialog while the graph dialog is up: the run stops and the old output stays.
TEST_F(GapfillDialogTest, BreakFromTheDialogKeepsTheOldOutput) {
  writeAll(output, "old output");
  CGapfillDlg dlg;
  dlg.settingsPath = settings;
  HWND main = nullptr;
  OnNextDialog(IDD_INGRAPH, [&](HWND g) {
    Pump();
    PressButton(main, IDCANCEL);  // reads "Break": only the stop flag
    EXPECT_TRUE(plat::IsInModalLoop(main));
    plat::EndModalLoop(g, IDCANCEL);
  });
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    main = h;
    CheckDlgButton(h, IDC_GRAPH, 1);
    PressButton(h, IDC_GRAPH);
    PressButton(h, IDC_RUN);
    EXPECT_TRUE(PumpUntil([&] { return dlg.running != 0; }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return dlg.running == 0; }, 60000));
    EXPECT_EQ(ItemText(h, IDCANCEL), "Done");
  }));
  EXPECT_EQ(readAll(output), "old output");
  std::set<std::string> files;  // the fixture's own folders aside
  for (const std::string& f : filesIn(TempPath("").GetString()))
    if (!std::filesystem::is_directory(TempPath(f.c_str()).GetString())) files.insert(f);
  EXPECT_EQ(files, (std::set<std::string>{"obs.zid", "obs_apx.zid", "darn.txt", "gapfill.bin"}));
}

TEST_F(GapfillDialogTest, RefusalsOfRunAndTheSettingsOnClosing) {
  CGapfillDlg dlg;
  dlg.settingsPath = settings;
  ExpectBox(IDOK, "Time step must be positive.");
  ExpectBox(IDOK, "Output file is the input file.");
  ExpectBox(IDOK, "not stored in gapfill.bin");
  const std::string longOut = TempPath("").GetString() + std::string(300, 'x') + ".zid";
  EXPECT_FALSE(Run(dlg, [&](HWND h) {
    SetDlgItemText(h, IDC_DT, "0");
    PressButton(h, IDC_RUN);
    EXPECT_FALSE(dlg.running);
    SetDlgItemText(h, IDC_DT, "10");
    dlg.m_output = input.c_str();
    PressButton(h, IDC_RUN);
    EXPECT_FALSE(dlg.running);
    dlg.m_input = TempPath("other.zid");
    dlg.m_output = longOut.c_str();
    PressButton(h, IDCANCEL);  // no worker: the settings are written and the dialog closes
  }));
  EXPECT_EQ(Boxes().size(), 3u);
  CString in, out;
  ASSERT_EQ(ReadGapfillSettings(settings, in, out), 1);
  EXPECT_EQ(in, TempPath("other.zid"));
  EXPECT_EQ(std::string(out.GetString()), output);  // too long: the old value stays
}

// A run whose output cannot be written is told once and the dialog stays; a settings file that cannot be
// written on closing is told once, and the dialog still closes with the old file in place.
TEST_F(GapfillDialogTest, AFailedWriteIsToldOnce) {
  writeAll(output, "old output");
  const std::string oldSettings = readAll(settings.str());
  const writefaults::Fault& full = writefaults::kFaults[1];
  const writefaults::Fault& readOnly = writefaults::kFaults[0];
  ExpectBox(IDOK, writefaults::Message(output, full).c_str());
  ExpectBox(IDOK, writefaults::Message(settings.str(), readOnly).c_str());
  CGapfillDlg dlg;
  dlg.settingsPath = settings;
  EXPECT_FALSE(Run(dlg, [&](HWND h) {
    {
      writefaults::Armed fault(full);
      PressButton(h, IDC_RUN);
      EXPECT_TRUE(PumpUntil([&] { return dlg.running == 0 && Boxes().size() == 1; }, 60000));
    }
    EXPECT_TRUE(plat::IsInModalLoop(h));
    EXPECT_EQ(ItemText(h, IDCANCEL), "Done");
    writefaults::Armed fault(readOnly);
    PressButton(h, IDCANCEL);
  }));
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(readAll(output), "old output");
  EXPECT_EQ(readAll(settings.str()), oldSettings);
}

// With PLAT_SHOTS naming a folder the pictures are kept there (and under a display the screen too).
TEST_F(GapfillDialogTest, Pictures) {
  CGapfillDlg dlg;
  dlg.settingsPath = settings;
  OnNextDialog(IDD_INGRAPH, [&](HWND g) {
    Pump();
    KeepPicture(g, "gapfill-graph");
    plat::EndModalLoop(g, IDOK);
  });
  Run(dlg, [&](HWND h) {
    KeepPicture(h, "gapfill-main");
    CheckDlgButton(h, IDC_GRAPH, 1);
    PressButton(h, IDC_GRAPH);
    PressButton(h, IDC_RUN);
    EXPECT_TRUE(PumpUntil([&] { return dlg.running != 0; }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return dlg.running == 0; }, 60000));
    KeepPicture(h, "gapfill-main-done");
  });
}

}  // namespace programs::gapfill::tests::dialog_test

}  // namespace dialog_test

// The interval table: the default interval of a new input and the fixed steps, the "SL" and ".zfx" loaders on the
// records' time scale, the menu's greying and the marks.
#include <gtest/gtest.h>

#include <fstream>

#include <foundation/Convert.h>

#include <platgui/CMenu.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "app/CPhasebinDlg.h"
#include "phasebin_test_util.h"
#include "res/resource.h"
#include "table/PhasebinTimeStepDlg.h"
#include "table/PhasebinTimeTbl.h"

namespace table_test {

namespace {

// Fixture for driving the interval table through its own context menu. It adds helpers to write a
// simulated input and to read the intervals back as start and end pairs.
class PhasebinTableTest : public pbtest::DialogTest {
protected:
  // Uses EXPECT instead of ASSERT because gtest's fatal assertions can only be used in functions
  // that return void.
  std::string Write(const char* name, const onoff::Sim& s, bool pattern = false) {
    const std::string path = TempPath(name).str();
    EXPECT_EQ(onoff::write(path, s, pattern), 1);
    return path;
  }

  // The table's command through its context menu, as a right click shows it.
  void Menu(CPhasebinDlg& dlg, UINT id) {
    ChooseInNextMenu(id);
    RightClick(dlg.timeTable.m_hWnd, POINT{40, 30});
    Pump();
  }

  // Pairs hold start and end in seconds, the end coming from the interval's own end(), so they
  // compare directly with the expected lists.
  static std::vector<std::pair<double, double>> Rows(const CPhasebinDlg& dlg) {
    std::vector<std::pair<double, double>> rows;
    for (int k = 0; k < dlg.intervals.count(); ++k) rows.emplace_back(dlg.intervals(k).start, dlg.intervals(k).end());
    return rows;
  }
};

// Takes four inputs that differ only in their "SL" table through the same steps: the default
// interval, loading from the table, then fixed steps. The final grid must be the same for all of
// them.
TEST_F(PhasebinTableTest, DefaultIntervalAndFixedSteps) {
  const std::vector<std::pair<double, double>> fixed7 = {{0, 600},     {600, 1200},  {1200, 1800}, {1800, 2400},
                                                         {2400, 3000}, {3000, 3600}, {3600, 4200}};
  // byDefault is the single interval expected right after choosing the input. An empty fromSL
  // means that the load command must leave that interval alone.
  const struct {
    const char* name;
    std::function<void(AUVXFile&)> tables;
    bool slGreyed;
    std::pair<double, double> byDefault;
    std::vector<std::pair<double, double>> fromSL;  // "Load from SL table"; empty: the list stays
  } cases[] = {
      {"no SL table", nullptr, true, {0, 4200}, {}},
      {"SL rows in days from MJD0", pbtest::slTable({{100, 1300}, {2000, 3000.5}}), false, {100, 3000.5},
       {{100, 1300}, {2000, 3000.5}}},
      {"SL rows of 16 bytes", pbtest::shortSlTable, false, {0, 4200}, {}},
      {"SL table without rows", pbtest::slTable({}), false, {0, 4200}, {{0, 4200}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    onoff::Sim s = pbtest::hour();
    // For the case without a table this assigns an empty function.
    s.addTables = k.tables;
    const std::string path = Write("in.zid", s);
    CPhasebinDlg dlg;
    Run(dlg, [&](HWND) {
      ASSERT_TRUE(dlg.ChooseInput(path.c_str()));
      EXPECT_EQ(dlg.timeTable.tStart, 0);
      // The last record lies at 3607 s, yet the table's end is 3610; the default interval goes
      // further, to 4200 = 7 * 600.
      EXPECT_EQ(dlg.timeTable.tEnd, 3610);
      ASSERT_EQ(Rows(dlg).size(), 1u);
      // With usable scans the default spans from the first start to the last stop, gap included:
      // 100 to 3000.5. The tolerance allows for the trip through days: 100 s is stored as 0.75 +
      // 100 / 86400.
      EXPECT_NEAR(Rows(dlg)[0].first, k.byDefault.first, 1e-6);
      EXPECT_NEAR(Rows(dlg)[0].second, k.byDefault.second, 1e-6);
      EXPECT_TRUE(dlg.timeTable.IsMarked(0));
      EXPECT_EQ(dlg.timeTable.rows(), 1);

      // The command is tried even where it is greyed; the list then has to stay as it was.
      Menu(dlg, ID_TIME_LOAD_SL);
      ASSERT_FALSE(Menus().empty());
      int shown = 0;
      for (const auto& item : Menus().back().items) {
        // Relies on the table's commands having consecutive ids from the fixed step to "unmark
        // all"; other menu items are skipped, and the count of 5 below catches one that is absent.
        if (item.id < ID_TIME_FIXED_STEP || item.id > ID_TIME_UNMARK_ALL) continue;
        ++shown;
        EXPECT_EQ((item.state & MF_GRAYED) != 0, item.id == ID_TIME_LOAD_SL && k.slGreyed) << item.id;
      }
      EXPECT_EQ(shown, 5);
      const auto rows = Rows(dlg);
      // The conditional yields a temporary vector, whose life is extended by the reference bound
      // to it.
      const auto& want = k.fromSL.empty() ? std::vector<std::pair<double, double>>{k.byDefault} : k.fromSL;
      ASSERT_EQ(rows.size(), want.size());
      for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_NEAR(rows[r].first, want[r].first, 1e-6);
        EXPECT_NEAR(rows[r].second, want[r].second, 1e-6);
      }

      OnNextDialog(PhasebinTimeStepDlg::IDD, [&](HWND d) {
        char caption[64] = {0};
        GetWindowText(d, caption, sizeof caption);
        EXPECT_STREQ(caption, "Time step");
        char step[64] = {0};
        GetDlgItemText(d, PhasebinTimeStepDlg::IDC_TIME_STEP, step, sizeof step);
        EXPECT_STREQ(step, "600");
        Command(d, IDOK);
      });
      Menu(dlg, ID_TIME_FIXED_STEP);
      // Compared exactly, without tolerance, since all limits are whole multiples of 600. The grid
      // starts at 0 even where the "SL" scans began at 100.
      EXPECT_EQ(Rows(dlg), fixed7);
      EXPECT_EQ(dlg.timeTable.rows(), 7);
      EXPECT_EQ(dlg.timeTable.MarkedIntervals().count(), 7);
      // Row 0 is the header, so table row 7 shows interval 6, which starts at 6 * 600 = 3600.
      EXPECT_EQ(dlg.timeTable.cellAsStr(7, 2, nullptr), timeToStr(3600, -1));
      EXPECT_EQ(dlg.timeTable.cellAsStr(7, 3, nullptr), timeToStr(4200, -1));
      EXPECT_EQ(dlg.timeTable.hdrCellAsStr(0, 2, nullptr), "Start time");
      EXPECT_EQ(dlg.timeTable.hdrCellAsStr(0, 3, nullptr), "Stop time");
      EXPECT_EQ(dlg.timeTable.hdrCellAsStr(7, 0, nullptr), "7");
    });
  }
}

TEST_F(PhasebinTableTest, StepDialogRangeAndStepsBeforeAnInput) {
  CPhasebinDlg dlg;
  Run(dlg, [&](HWND) {
    // A step outside 1 .. 360000 is refused by the dialog; cancel keeps the list.
    OnNextDialog(PhasebinTimeStepDlg::IDD, [&](HWND d) {
      SetText(GetDlgItem(d, PhasebinTimeStepDlg::IDC_TIME_STEP), "0.5");
      ExpectBox(IDOK);
      Command(d, IDOK);
      // The refused value leaves the step dialog open, so it still needs the cancel that follows.
      EXPECT_TRUE(plat::IsInModalLoop(d));
      Command(d, IDCANCEL);
    });
    Menu(dlg, ID_TIME_FIXED_STEP);
    EXPECT_EQ(dlg.intervals.count(), 0);
    // Before any input: one row at the unset start.
    OnNextDialog(PhasebinTimeStepDlg::IDD, [&](HWND d) { Command(d, IDOK); });
    Menu(dlg, ID_TIME_FIXED_STEP);
    ASSERT_EQ(dlg.intervals.count(), 1);
    // With no records the start keeps its unset value of 1e38, and the step still produces a
    // single row.
    EXPECT_EQ(dlg.intervals(0).start, 1e38);
  });
}

TEST_F(PhasebinTableTest, ZfxScansOnTwoDaysMeetTheirRecords) {
  const std::string path = Write("in.zid", pbtest::hour());
  const std::string zfx = TempPath("job.zfx").str();
  {
    // The enclosing block closes the stream, and so flushes the file, before the loader opens it.
    std::ofstream f(zfx);
    // Each START gives day.month.year, a time and a length in seconds. The second scan starts
    // before midnight and ends after it: 23:50:10.5 plus 1200 s is 00:10:10.5.
    f << "[$SKAN]\nSTART = 24.02.2023 18:30:00, 600\n[$END]\n"
         "[$SKAN]\nSTART = 24.02.2023 23:50:10.5, 1200\n[$END]\n"
         "[$SKAN]\nSTART = 25.02.2023 00:20:00, 900\n[$END]\n";
  }
  CPhasebinDlg dlg;
  Run(dlg, [&](HWND) {
    ASSERT_TRUE(dlg.ChooseInput(path.c_str()));
    AnswerFileDialog(zfx.c_str());
    Menu(dlg, ID_TIME_LOAD_ZFX);
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_TRUE(FileDialogs()[0].open);
    // The records count from 2023-02-24 18:00 UT: 30 min, 5 h 50 min 10.5 s, and 6 h 20 min across midnight.
    const std::vector<std::pair<double, double>> want = {
        {1800, 2400}, {5 * 3600 + 50 * 60 + 10.5, 5 * 3600 + 50 * 60 + 10.5 + 1200}, {22800, 23700}};
    const auto rows = Rows(dlg);
    // Two of the scans lie far beyond the last record at 3607 s, but they are listed all the same.
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
      EXPECT_NEAR(rows[r].first, want[r].first, 1e-4);
      EXPECT_NEAR(rows[r].second, want[r].second, 1e-4);
    }
    EXPECT_EQ(dlg.timeTable.MarkedIntervals().count(), 3);
    // A file that does not open: a box, the list stays.
    AnswerFileDialog(TempPath("missing.zfx"));
    ExpectBox(IDOK, "Can`t open config file: ");
    Menu(dlg, ID_TIME_LOAD_ZFX);
    // The three rows are those of the first file; a failed load must not clear them.
    EXPECT_EQ(Rows(dlg).size(), 3u);
  });
}

TEST_F(PhasebinTableTest, MarksToggleTheirImageAndGreyTheRow) {
  const std::string path = Write("in.zid", pbtest::hour());
  CPhasebinDlg dlg;
  Run(dlg, [&](HWND) {
    ASSERT_TRUE(dlg.ChooseInput(path.c_str()));
    PhasebinTimeTbl& t = dlg.timeTable;
    OnNextDialog(PhasebinTimeStepDlg::IDD, [&](HWND d) { Command(d, IDOK); });
    Menu(dlg, ID_TIME_FIXED_STEP);
    ASSERT_EQ(t.rows(), 7);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), grey = RGB(0xC0, 0xC0, 0xC0);
    // Row 2 is the second interval, below header row 0, and column 1 is the cell whose double
    // click toggles the mark.
    const CRect cell = t.cellRect(2, 1);
    // The order matters: rows start out marked, so the first double click unmarks row 2 and the
    // second marks it again.
    for (int image : {ABMarkTable::imUnmarked, ABMarkTable::imMarked}) {
      DoubleClick(t.m_hWnd, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
      Pump();
      EXPECT_EQ(t.MarkImage(2), image);
      EXPECT_EQ(t.TextColour(2), image == ABMarkTable::imMarked ? text : grey);
      // Row 1 is the neighbour that must not change with row 2.
      EXPECT_EQ(t.MarkImage(1), ABMarkTable::imMarked);
    }
    Menu(dlg, ID_TIME_UNMARK_ALL);
    EXPECT_EQ(t.MarkedIntervals().count(), 0);
    EXPECT_EQ(t.TextColour(7), grey);
    Menu(dlg, ID_TIME_MARK_ALL);
    EXPECT_EQ(t.MarkedIntervals().count(), 7);
  });
}

}  // namespace

}  // namespace table_test

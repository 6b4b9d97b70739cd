// "As table...": the sheet, the table editor over the elements of the chosen cells, and the answer to the save
// question written into the current file.
#include <gtest/gtest.h>


#include <platcore/paths.h>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "frame_test.h"
#include "foundation/ABitArray.h"
#include "res/resource.h"
#include "time/AEGraphLoop.h"
#include "time/AETimeDlg.h"
#include "time/AETimeTables.h"
#include "time/TimeEditIds.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace time_table_loop_test {

namespace {

constexpr const char* kCaption = "SIM-SOURCE,  Time editing parameters";

class TableLoopTest : public ddtest::FrameTest {
protected:
  // The frame over a four-telescope file with RR and LL, 2 IFs x 3 channels, 30 records.
  void SetUp() override {
    FrameTest::SetUp();
    zidsim::Observation obs;
    obs.IFs = 2;
    obs.channels = 3;
    obs.stokes = {-1, -2};
    obs.antennas = 4;
    obs.runs = {{1, 1, 30}};
    path = Path("x.zid");
    ASSERT_EQ(zidsim::writeZID(path, obs), 1);
    Open(path);
  }
  std::vector<float> Weights(int record) {
    AUVXFile f;
    EXPECT_TRUE(f.Open(path.c_str(), 0));
    AUVXGroup g;
    AUVXVisibility vis(f);
    EXPECT_TRUE(f.SeekUVGroup(record) && g.load(f) && vis.load(f));
    std::vector<float> w;
    for (int k = 0; k < vis.count(); ++k) w.push_back(vis.lpArray()[k].weight);
    return w;
  }
  // Runs "As table...": OK on the first sheet, edit in the table editor (then OK), Cancel on the second sheet.
  void Run(std::function<void(AELRDlg&)> edit) {
    sheets = editors = 0;
    std::function<void(HWND)> onSheet = [&](HWND h) {
      ++sheets;
      auto* sheet = dynamic_cast<AETimeDlg*>(CWnd::FromHandlePermanent(h));
      EXPECT_TRUE(sheet);
      if (!sheet || sheets > 1) return Command(h, IDCANCEL);
      EXPECT_EQ(sheet->page1.mode, AETimeSelection::kTable);
      KeepCleanShot(*this, h, "datadesk-time-table-sheet");
      OnNextDialog(IDD_TABLE_EDIT, [&](HWND d) {
        ++editors;
        auto* dlg = dynamic_cast<AELRDlg*>(CWnd::FromHandlePermanent(d));
        EXPECT_TRUE(dlg);
        OnNextDialog(kCaption, onSheet);
        if (dlg) edit(*dlg);
        Command(d, IDOK);
      });
      Command(h, IDOK);
    };
    OnNextDialog(kCaption, onSheet);
    frame->SendMessage(WM_COMMAND, ID_TIME_TABLE);
  }
  std::string path;
  int sheets = 0, editors = 0;
};

}  // namespace

TEST(KeptTelescopes, OnlyTelescopesWithAChosenCellAreShown) {
  ABitMatrix m(4, 4);
  m = 0;
  m(0, 2, 1);  // 3-7 above the diagonal
  m(3, 0, 1);  // 9-3 below it
  const uint8_t antennas[4] = {3, 5, 7, 9};
  uint8_t kept[4] = {};
  ASSERT_EQ(KeptTelescopes(m, antennas, kept), 3);
  EXPECT_EQ(kept[0], 3);
  EXPECT_EQ(kept[1], 7);
  EXPECT_EQ(kept[2], 9);
}

TEST_F(TableLoopTest, AnInvalidCellAnsweredYesIsWrittenAndTheSheetComesBack) {
  EXPECT_EQ(frame->CommandState(ID_TIME_TABLE), 1);
  Run([&](AELRDlg& dlg) {
    EXPECT_EQ(dlg.times.rows(), 30) << "one row per record without averaging";
    EXPECT_EQ(dlg.cells.Telescopes(), 4);
    ASSERT_TRUE(dlg.cells.HasValue(1, 2)) << "record 0 is baseline 1-2";
    KeepCleanShot(*this, dlg.m_hWnd, "datadesk-time-table-editor");
    dlg.cells.SetSelectOneCell(1, 2);
    Command(dlg.cells.m_hWnd, ID_BFLR_SET_INVALID);
    ExpectBox(IDYES, "Are you sure you want to save the data?");
  });
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(frame->statusBar.GetPaneText(0).str(), "Ready");
  const std::vector<float> w = Weights(0);
  ASSERT_EQ(w.size(), 12u);
  // RR (B, above the diagonal) of IF 1 channel 1 is flagged; nothing else changes.
  for (size_t k = 0; k < w.size(); ++k) EXPECT_EQ(w[k] < 0, k == 0) << k;
  for (float v : Weights(1)) EXPECT_GT(v, 0);
  ASSERT_TRUE(frame->tableRecord);
  EXPECT_FALSE(frame->tableRecord->antennaTable) << "freed when the loop ends";
}

TEST_F(TableLoopTest, InvalidThenValidAsksNothingAndNoWritesNothing) {
  const std::string before = ddtest::FileBytes(path);
  Run([&](AELRDlg& dlg) {
    dlg.cells.SetSelectOneCell(1, 2);
    Command(dlg.cells.m_hWnd, ID_BFLR_SET_INVALID);
    Command(dlg.cells.m_hWnd, ID_BFLR_SET_VALID);
  });
  EXPECT_EQ(editors, 1);
  EXPECT_TRUE(Boxes().empty()) << "no question without an edit";
  Run([&](AELRDlg& dlg) {
    dlg.cells.SetSelectOneCell(2, 1);
    Command(dlg.cells.m_hWnd, ID_BFLR_SET_INVALID);
    ExpectBox(IDNO, "Are you sure you want to save the data?");
  });
  EXPECT_EQ(editors, 1);
  EXPECT_TRUE(ddtest::FileBytes(path) == before);
}

}  // namespace time_table_loop_test

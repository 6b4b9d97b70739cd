// The time-editing sheet: every field through the pages and back, the time texts and their checks, the
// polarisation list and the telescope-pair table, and the small dialogs of time editing.
#include <gtest/gtest.h>

#include "datadesk_test_util.h"
#include "foundation/ABitArray.h"
#include "foundation/Convert.h"
#include "time/AETimeDialogs.h"
#include "time/AETimeDlg.h"
#include "time/TimeEditIds.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXTable.h"

namespace time_time_sheet_test {

namespace {

using ddtest::Text;

// Show finds the sheet by this caption, while the small dialogs are found by their resource ids.
// If the sheet's title changes, the callbacks no longer run.
constexpr const char* kCaption = "Time editing parameters";

// Four telescopes (all six baselines), 4 IFs x 16 channels, RR LL RL LR; records every 10 s from 0.
std::string WriteFixture(const std::string& path) {
  zidsim::Observation obs;
  obs.IFs = 4;
  obs.channels = 16;
  obs.stokes = {-1, -2, -3, -4};
  obs.antennas = 4;
  obs.runs = {{1, 1, 60}};
  // EXPECT is used because the gtest ASSERT macros return without a value and so do not compile in
  // a function that returns a string.
  EXPECT_EQ(zidsim::writeZID(path, obs), 1);
  return path;
}

CString ListLine(HWND list, int k) {
  char buf[128] = {0};
  ::SendMessage(list, LB_GETTEXT, (WPARAM)k, (LPARAM)buf);
  return buf;
}

// Each test gets its own file, opened afresh in SetUp, together with the telescope names from its
// AN table. A test makes a selection, runs the sheet through Show, and then calls StoreSheet
// itself, because closing the sheet with OK does not by itself bring the values into the selection
// for these tests.
class TimeSheetTest : public ddtest::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    WriteFixture(Path("x.zid"));
    ASSERT_TRUE(file.Open(Path("x.zid").c_str(), 0));
    // The caller owns the table that GetTable returns. It is needed only while antennas is filled
    // and is freed when SetUp ends.
    std::unique_ptr<AUVXTable> an(file.GetTable("AN"));
    ASSERT_TRUE(an);
    antennas.Init(*an);
  }
  // The sheet over a selection refreshed from the file, fn run inside it; the DoModal result.
  INT_PTR Show(AETimeSelection& s, AETimeDlg& sheet, std::function<void(HWND)> fn) {
    // The order matters: the refresh builds the baselines, frequencies and polarisation list that
    // LoadSheet hands to the pages, and the callback must be registered before DoModal, which
    // returns only when the sheet closes. fn therefore has to end with a command that closes it,
    // IDOK or IDCANCEL.
    RefreshSelection(s, file, 1, 1);
    LoadSheet(sheet, s, &antennas);
    OnNextDialog(kCaption, fn);
    return sheet.DoModal();
  }
  // The sheet receives a pointer to antennas, so both objects are members and outlive any sheet
  // made inside a test.
  AUVXFile file;
  AUVXAntenns antennas;
};

}  // namespace

// With format 0 a text is days/hours:minutes:seconds: 1:02:03.5 is 3600 + 120 + 3.5 = 3723.5, and
// 1/0:00:10 is 86400 + 10 = 86410. Hours of 25 or minutes of 60 are refused rather than carried
// over. With format 1 the whole text must be one number, so 12x and the empty text fail.
TEST(TimeTexts, FormatsParseWhatTheyShowAndSecondsMustBeWhole) {
  struct Case {
    const char* text;
    int format;
    int ok;
    double v;
  } cases[] = {
      {"1:02:03.5", 0, 1, 3723.5}, {"1/0:00:10", 0, 1, 86410}, {"25:00:00", 0, 0, 0}, {"1:60:00", 0, 0, 0},
      {"125.5", 1, 1, 125.5},      {"1.5e3", 1, 1, 1500},      {"12x", 1, 0, 0},      {"", 1, 0, 0},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(ParseTimeText(c.text, c.format, v), c.ok) << c.text;
    if (c.ok) { EXPECT_DOUBLE_EQ(v, c.v) << c.text; }
  }
  // Whatever FormatTimeText shows must parse back to the same value, since the page keeps its
  // times as texts. The value 86410 covers the form with a day in front.
  for (double t : {0.0, 10.0, 3723.5, 86410.0})
    for (int f : {0, 1}) {
      double v = -1;
      ASSERT_EQ(ParseTimeText(FormatTimeText(t, f), f, v), 1) << FormatTimeText(t, f).str();
      EXPECT_DOUBLE_EQ(v, t);
    }
}

TEST_F(TimeSheetTest, EveryFieldGoesThroughThePagesAndBack) {
  AETimeSelection s(file, 1, 1, AETimeSelection::kGraph);
  // This refresh comes before the assignments because items[1] is taken from the list it builds.
  // Show refreshes once more, so the values set here must be ones a refresh leaves alone: a window
  // inside the data and an interval of 30 between the native 10 and the window's length.
  RefreshSelection(s, file, 1, 1);
  s.start = 100, s.stop = 400, s.interval = 30;
  // Index 17 is 1 + 16 * 1, counted from 0 over 16 channels per IF: channel 2 of IF 2. Part 6 is
  // the last of the seven graph entries.
  s.part = 6, s.approximation = 1, s.leveling = 1, s.power = 11, s.type = 2, s.frequencyIndex = 17;
  s.polarisation = s.polarisations.items[1];
  AETimeDlg sheet(AETimeSelection::kGraph);
  INT_PTR r = Show(s, sheet, [&](HWND h) {
    HWND p1 = sheet.page1.m_hWnd;
    EXPECT_EQ(Text(FindById(p1, IDC_TE_START)).str(), timeToStr(100, 1).str());
    EXPECT_EQ(Text(FindById(p1, IDC_TE_INTERVAL)).str(), timeToStr(30, 1).str());
    EXPECT_EQ(Text(FindById(p1, IDC_TE_NATIVE)).str(), timeToStr(10, 1).str());
    EXPECT_EQ(::SendMessage(FindById(p1, IDC_TE_PART), CB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(::SendMessage(FindById(p1, IDC_TE_PART), CB_GETCURSEL, 0, 0), 6);
    EXPECT_TRUE(::IsWindowEnabled(FindById(p1, IDC_TE_LEVELING))) << "Ampl.+Phase";
    EXPECT_TRUE(::IsWindowEnabled(FindById(p1, IDC_TE_PARAMETERS)));
    EXPECT_EQ(::SendMessage(FindById(p1, IDC_TE_LEVELING), BM_GETCHECK, 0, 0), BST_CHECKED);
    KeepCleanShot(*this, h, "time-sheet-time");
    // Seconds: all six again in the new format.
    Click(FindById(p1, IDC_TE_FORMAT_SEC), {3, 3});
    EXPECT_EQ(Text(FindById(p1, IDC_TE_STOP)).str(), "400");
    EXPECT_EQ(Text(FindById(p1, IDC_TE_DATA_STOP)).str(), valToStr(s.dataStop).str());
    ASSERT_TRUE(sheet.SetActivePage(1));
    HWND list = FindById(sheet.page2.m_hWnd, IDC_TE_POLARISATION);
    ASSERT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // The item is built from position 2 and code -2, which is LL, the product chosen before the
    // sheet opened.
    EXPECT_EQ(ListLine(list, 1).str(), AStokesItem(2, -2).asString().str());
    EXPECT_EQ(sheet.page2.table.Telescopes(), 4);
    EXPECT_EQ(sheet.page2.table.hdrCellAsStr(0, 2, nullptr).str(), "TLSC2 (#2)");
    KeepCleanShot(*this, h, "time-sheet-baselines");
    ASSERT_TRUE(sheet.SetActivePage(2));
    EXPECT_EQ(sheet.page3.table.Selection(), 17);
    KeepCleanShot(*this, h, "time-sheet-frequencies");
    Command(h, IDOK);
  });
  ASSERT_EQ(r, IDOK);
  // StoreSheet takes only the sheet, because LoadSheet has already tied it to s. It runs after
  // DoModal has returned IDOK.
  StoreSheet(sheet);
  EXPECT_DOUBLE_EQ(s.start, 100);
  EXPECT_DOUBLE_EQ(s.stop, 400);
  EXPECT_DOUBLE_EQ(s.interval, 30);
  EXPECT_EQ(s.part, 6);
  EXPECT_EQ(s.approximation, 1);
  EXPECT_EQ(s.leveling, 1);
  EXPECT_EQ(s.power, 11);
  EXPECT_EQ(s.type, 2);
  EXPECT_EQ(s.frequencyIndex, 17);
  EXPECT_EQ(s.polarisation, s.polarisations.items[1]);
  ASSERT_TRUE(s.matrix && s.antennaTable);
  EXPECT_EQ(s.matrix->Rows(), 4);
  // antennaTable turns a matrix index, counted from 0, into a telescope number, counted from 1.
  // Here the numbers have no gaps, so index k stands for telescope k + 1.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.antennaTable[k], k + 1);
  // After storing, the selection no longer holds the baselines and frequencies. It has to be
  // refreshed before it can be shown again, which Show does.
  EXPECT_FALSE(s.baselines);
  EXPECT_FALSE(s.frequencies);
  // LL is the first product: only the cells below the diagonal stay selected.
  EXPECT_EQ((*s.matrix)(2, 0), 1);
  EXPECT_EQ((*s.matrix)(0, 2), 0);
}

TEST_F(TimeSheetTest, EditedValuesChoicesAndAnotherPolarisationAreStored) {
  AETimeSelection s(file, 1, 1, AETimeSelection::kGraph);
  AETimeDlg sheet(AETimeSelection::kGraph);
  INT_PTR r = Show(s, sheet, [&](HWND h) {
    HWND p1 = sheet.page1.m_hWnd;
    EXPECT_FALSE(::IsWindowEnabled(FindById(p1, IDC_TE_LEVELING))) << "Re. part";
    EXPECT_FALSE(::IsWindowEnabled(FindById(p1, IDC_TE_PARAMETERS)));
    // The part is changed first because leveling is disabled for the real part, and a click on a
    // disabled box would have no effect.
    Select(FindById(p1, IDC_TE_PART), 3);
    EXPECT_TRUE(::IsWindowEnabled(FindById(p1, IDC_TE_LEVELING))) << "Phase";
    Click(FindById(p1, IDC_TE_LEVELING), {3, 3});
    Click(FindById(p1, IDC_TE_APPROXIMATION), {3, 3});
    EXPECT_TRUE(::IsWindowEnabled(FindById(p1, IDC_TE_PARAMETERS)));
    // The callback for the inner dialog is registered before the command that opens it, since that
    // command does not return until the dialog is closed.
    OnNextDialog(IDD_TIME_APPROX, [&](HWND d) {
      EXPECT_EQ(Text(FindById(d, IDC_TE_VALUE)).str(), "7");
      SetText(FindById(d, IDC_TE_VALUE), "20");
      // The kind buttons have consecutive ids, so the button at IDC_TE_KIND + 3 gives type 3.
      Click(FindById(d, IDC_TE_KIND + 3), {3, 3});
      Command(d, IDOK);
    });
    Command(p1, IDC_TE_PARAMETERS);
    SetText(FindById(p1, IDC_TE_START), "0:01:00");
    SetText(FindById(p1, IDC_TE_INTERVAL), "0:00:20");
    ASSERT_TRUE(sheet.SetActivePage(1));
    Select(FindById(sheet.page2.m_hWnd, IDC_TE_POLARISATION), 0);  // RR: the second product, above
    EXPECT_EQ(sheet.page2.table.HasBaseline(1, 2), 1);
    EXPECT_EQ(sheet.page2.table.HasBaseline(2, 1), 0);
    // The table counts telescopes from 1 and the stored matrix from 0, so cell (1, 3) turns up
    // below as (*s.matrix)(0, 2).
    sheet.page2.table.changeCell(1, 3);  // baseline 1-3 left out
    ASSERT_TRUE(sheet.SetActivePage(2));
    sheet.page3.table.SetSelectOneCell(3, 2);  // channel 3 of IF 2
    Command(h, IDOK);
  });
  ASSERT_EQ(r, IDOK);
  StoreSheet(sheet);
  EXPECT_DOUBLE_EQ(s.start, 60);
  EXPECT_DOUBLE_EQ(s.interval, 20);
  EXPECT_EQ(s.part, 3);
  EXPECT_EQ(s.leveling, 1);
  EXPECT_EQ(s.approximation, 1);
  EXPECT_EQ(s.power, 20);
  EXPECT_EQ(s.type, 3);
  // Channel 3 of IF 2 becomes (3 - 1) + 16 * (2 - 1) = 18.
  EXPECT_EQ(s.frequencyIndex, 2 + 16 * 1);
  EXPECT_EQ(s.polarisation.B.code, -1);
  EXPECT_EQ(s.polarisations.selected, 0);
  ASSERT_TRUE(s.matrix);
  EXPECT_EQ((*s.matrix)(0, 1), 1);
  EXPECT_EQ((*s.matrix)(0, 2), 0);
  EXPECT_EQ((*s.matrix)(1, 0), 0) << "no baseline of the first product";

  // The next pass starts from what was stored.
  AETimeDlg again(AETimeSelection::kGraph);
  // A second sheet over the same selection shows that the refresh in Show keeps the stored matrix
  // and part instead of going back to the defaults. Cancel ends it, and nothing is stored.
  r = Show(s, again, [&](HWND h) {
    EXPECT_EQ(again.page2.table.IsSelected(1, 3), 0);
    EXPECT_EQ(again.page2.table.IsSelected(1, 2), 1);
    EXPECT_EQ(::SendMessage(FindById(again.page1.m_hWnd, IDC_TE_PART), CB_GETCURSEL, 0, 0), 3);
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(r, IDCANCEL);
}

TEST_F(TimeSheetTest, BadTimesKeepThePageAndABadFormatSwitchBeeps) {
  AETimeSelection s(file, 1, 1, AETimeSelection::kTable);
  AETimeDlg sheet(AETimeSelection::kTable);
  INT_PTR r = Show(s, sheet, [&](HWND h) {
    HWND p1 = sheet.page1.m_hWnd;
    // Table mode offers five parts instead of seven and hides leveling, which is why s.leveling is
    // still 0 at the end.
    EXPECT_EQ(::SendMessage(FindById(p1, IDC_TE_PART), CB_GETCOUNT, 0, 0), 5);
    EXPECT_FALSE(::IsWindowVisible(FindById(p1, IDC_TE_LEVELING)));
    KeepCleanShot(*this, h, "time-sheet-table-mode");
    Click(FindById(p1, IDC_TE_FORMAT_SEC), {3, 3});
    struct Case {
      const char* start;
      const char* stop;
      const char* interval;
    } bad[] = {
        {"12x", "100", "10"},   // not wholly a number
        {"200", "100", "10"},   // start after stop
        {"0", "100", "5"},      // below the native interval
        {"9999", "99999", "10"},  // start after the data
    };
    for (const Case& c : bad) {
      // All three fields are written for each case, so nothing bad is left over from the case
      // before and only the fault named beside it can cause the refusal.
      SetText(FindById(p1, IDC_TE_START), c.start);
      SetText(FindById(p1, IDC_TE_STOP), c.stop);
      SetText(FindById(p1, IDC_TE_INTERVAL), c.interval);
      // The box has to be announced before the page change, because SetActivePage checks the
      // fields and shows the box before it returns false.
      ExpectBox(IDOK, "Invalid parameter(s)");
      EXPECT_FALSE(sheet.SetActivePage(1)) << c.start;
      EXPECT_EQ(sheet.GetActiveIndex(), 0);
    }
    // The texts do not read as seconds: a beep, and seconds stay chosen.
    SetText(FindById(p1, IDC_TE_START), "1:00:00");
    // A format switch first reads the current texts in the old format. 1:00:00 is not a number of
    // seconds, so there is nothing to convert and the old choice has to be restored.
    Click(FindById(p1, IDC_TE_FORMAT_HMS), {3, 3});
    EXPECT_EQ(Beeps().size(), 1u);
    EXPECT_EQ(::SendMessage(FindById(p1, IDC_TE_FORMAT_SEC), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessage(FindById(p1, IDC_TE_FORMAT_HMS), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(sheet.page1.format, 1);
    // Start and stop still hold bad texts and are replaced here. The interval keeps the valid 10
    // of the last case, so OK is accepted.
    SetText(FindById(p1, IDC_TE_START), "20");
    SetText(FindById(p1, IDC_TE_STOP), "300");
    Command(h, IDOK);
  });
  ASSERT_EQ(r, IDOK);
  StoreSheet(sheet);
  EXPECT_DOUBLE_EQ(s.start, 20);
  EXPECT_DOUBLE_EQ(s.stop, 300);
  EXPECT_EQ(s.leveling, 0);
}

TEST_F(TimeSheetTest, OkWithoutABaselineShowsTheBaselinesPage) {
  AETimeSelection s(file, 1, 1, AETimeSelection::kTable);
  // The size matches the four telescopes of the file. An existing matrix with no bit set makes the
  // sheet open with nothing selected, where a selection without a matrix starts from the default.
  s.matrix = new ABitMatrix(4, 4);
  *s.matrix = 0;
  AETimeDlg sheet(AETimeSelection::kTable);
  INT_PTR r = Show(s, sheet, [&](HWND h) {
    ExpectBox(IDOK, "Not selected baselines");
    Command(h, IDOK);
    ASSERT_TRUE(::IsWindow(h));
    // OK was pressed on the first page. The refusal keeps the sheet open and turns to the page
    // where the missing choice can be made.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(Boxes().size(), 1u);
    // Table mode pairs the products: LL with RR, LR with RL.
    HWND list = FindById(sheet.page2.m_hWnd, IDC_TE_POLARISATION);
    ASSERT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ListLine(list, 0).str(), "LL-RR");
    EXPECT_EQ(ListLine(list, 1).str(), "LR-RL");
    ExpectBox(IDOK, "Not selected baselines");
    // The same check runs when the baselines page is left, not only on OK.
    EXPECT_FALSE(sheet.SetActivePage(2));
    // One cell is enough. Row 2, column 1 lies below the diagonal and belongs to the first
    // product, LL, so only element (1, 0) of the matrix is set.
    sheet.page2.table.changeCell(2, 1);
    Command(h, IDOK);
  });
  ASSERT_EQ(r, IDOK);
  StoreSheet(sheet);
  EXPECT_EQ((*s.matrix)(1, 0), 1);
  EXPECT_EQ((*s.matrix)(0, 1), 0);
}

// ---- the telescope-pair table on its own

namespace {

// The pairs are added in the order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4, which makes index 5 the pair 3-4.
// With that one flagged, five usable baselines remain for each product.
ABaseLine SixBaselines() {
  ABaseLine b;
  for (int i = 1; i <= 4; ++i)
    for (int j = i + 1; j <= 4; ++j) b.Add(ABaseLineItem(i, j, false));
  b(5).setFlag(1);  // 3-4 left out of the file
  return b;
}

}  // namespace

TEST(TelescopePairTable, PresenceFollowsTheProductsAndHandingOutDropsCellsWithoutABaseline) {
  ABaseLine b = SixBaselines();
  ATlscTlscTable t;
  // Cells below the diagonal belong to the first product and cells above it to the second. The
  // item (0, 0) means there is no second product, so the whole upper half has no baselines.
  t.SetUp(&b, AStokesItem(2, -2), AStokesItem(0, 0), nullptr);
  ASSERT_EQ(t.Telescopes(), 4);
  for (int r = 1; r <= 4; ++r)
    for (int c = r + 1; c <= 4; ++c) EXPECT_EQ(t.HasBaseline(r, c), 0) << "no second product above the diagonal";
  EXPECT_EQ(t.HasBaseline(2, 1), 1);
  EXPECT_EQ(t.HasBaseline(4, 3), 0) << "a flagged baseline";
  EXPECT_EQ(t.HasBaseline(1, 1), 0);
  // Only cells with a baseline are counted: six pairs less the flagged 3-4. The matrix may still
  // hold set bits elsewhere until the selection is handed out.
  EXPECT_EQ(t.CountSelected(), 5);
  t.changeCell(2, 1);
  EXPECT_EQ(t.CountSelected(), 4);
  EXPECT_EQ(t.Label(0).str(), "LL");
  // The caller owns both the matrix and the map handed out, so the matrix is deleted at the end
  // and the map sits in a unique_ptr.
  ABitMatrix* m = t.HandOutSelection();
  EXPECT_EQ((*m)(0, 1), 0) << "set by default on a cell without a baseline, cleared";
  EXPECT_EQ((*m)(1, 0), 0);
  EXPECT_EQ((*m)(2, 0), 1);
  std::unique_ptr<uint8_t[]> map(t.HandOutMap());
  EXPECT_EQ(map[3], 4);
  delete m;
}

TEST_F(TimeSheetTest, TelescopePairMenuMarksRectanglesAllAndMarkedTelescopes) {
  ABaseLine b = SixBaselines();
  ATlscTlscTable t;
  t.antennas = &antennas;
  t.SetUp(&b, AStokesItem(2, -2), AStokesItem(1, -1), nullptr);
  ASSERT_TRUE(t.CreateEx(0, nullptr, "pairs", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 160), nullptr, 0));
  // With two products each of the five usable baselines appears on both sides of the diagonal,
  // giving 10 cells.
  EXPECT_EQ(t.CountSelected(), 10);
  Command(t.m_hWnd, ID_TT_UNMARK_ALL_BASE);
  EXPECT_EQ(t.CountSelected(), 0);
  // The rectangle is given as first row, first column, last row, last column: rows 1 to 2 and
  // columns 2 to 4, six cells in all.
  ASelectRect sel{1, 2, 2, 4};
  t.SetSelectRect(sel);
  Command(t.m_hWnd, ID_TT_MARK_SEL_BASE);
  EXPECT_EQ(t.CountSelected(), 5) << "1-2, 1-3, 1-4, 2-3, 2-4: the diagonal cell 2-2 has no baseline";
  // Telescopes: the commands are greyed until a row and a column header are marked.
  ChooseInNextMenu(0);
  RightClick(t.m_hWnd, {150, 60});
  ASSERT_EQ(Menus().size(), 1u);
  for (const plat::MenuItemInfo& it : Menus()[0].items)
    if (it.id == ID_TT_MARK_TLSC || it.id == ID_TT_UNMARK_TLSC) { EXPECT_TRUE(it.state & MF_GRAYED); }
  // One marked header is not enough, because the telescope commands need both a row and a column
  // to name a pair.
  t.changeHeader(3, 0);
  EXPECT_EQ(t.TelescopesMarked(), 0);
  t.changeHeader(0, 1);
  EXPECT_EQ(t.TelescopesMarked(), 1);
  Pump();
  KeepCleanShot(*this, t.m_hWnd, "telescope-pair-table");
  Command(t.m_hWnd, ID_TT_MARK_TLSC);
  // Row header 3 and column header 1 select the pair on both sides of the diagonal. Cell 1-3 was
  // already selected by the rectangle, so 3-1 is the one that shows the command at work.
  EXPECT_EQ(t.IsSelected(3, 1), 1);
  EXPECT_EQ(t.IsSelected(1, 3), 1);
  EXPECT_EQ(t.IsMarked(3, 0), 0) << "the marks are cleared";
  EXPECT_EQ(t.TelescopesMarked(), 0);
  t.DestroyWindow();
}

// ---- the small dialogs

TEST_F(TimeSheetTest, ApproximationPowerIsCheckedAndTheOffsetIsRead) {
  OnNextDialog(IDD_TIME_APPROX, [&](HWND d) {
    EXPECT_EQ(Text(d).str(), "Approximation parameters");
    EXPECT_EQ(::SendMessage(FindById(d, IDC_TE_KIND + 1), BM_GETCHECK, 0, 0), BST_CHECKED);
    KeepCleanShot(*this, d, "approximation-parameters");
    // A refused power may bring up a message box. This test checks only that the dialog stays
    // open, not what the box says.
    AllowUnexpectedBoxes();
    // One value is too small, one is just above the largest accepted power of 200, and one is not
    // wholly a number.
    for (const char* bad : {"2", "201", "7x"}) {
      SetText(FindById(d, IDC_TE_VALUE), bad);
      Command(d, IDOK);
      EXPECT_TRUE(::IsWindow(d)) << bad;
    }
    SetText(FindById(d, IDC_TE_VALUE), "200");
    Click(FindById(d, IDC_TE_KIND + 2), {3, 3});
    Command(d, IDOK);
  });
  AETApr1Dlg a;
  // The type set before DoModal decides which kind button starts out checked, here IDC_TE_KIND +
  // 1.
  a.type = 1;
  ASSERT_EQ(a.DoModal(), IDOK);
  EXPECT_EQ(a.power, 200);
  EXPECT_EQ(a.type, 2);

  OnNextDialog(IDD_TIME_OFFSET, [&](HWND d) {
    EXPECT_EQ(Text(d).str(), "Offset");
    EXPECT_EQ(Text(FindById(d, IDC_TE_VALUE)).str(), "0");
    KeepCleanShot(*this, d, "offset");
    // An offset may be negative and may have a fraction, unlike the power above.
    SetText(FindById(d, IDC_TE_VALUE), "-12.5");
    Command(d, IDOK);
  });
  AEOfsDlg o;
  ASSERT_EQ(o.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(o.offset, -12.5);
}

}  // namespace time_time_sheet_test

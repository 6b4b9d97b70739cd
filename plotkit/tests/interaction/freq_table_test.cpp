// The frequency tables: megahertz texts cut to 10 kHz, grids with and without an IF axis, the marks' size
// rules, the flat index of the frequency list, the setup chooser of a source, the setup table and the IF and
// setup selection table.
#include <QImage>
#include <QWidget>

#include <memory>

#include <foundation/ABitArray.h>
#include <platgui/clipboard.h>
#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXRead.h>

#include "../../basecore/tests/zid_tables_test_util.h"
#include "interaction/tables/AFreqTable.h"
#include "interaction/tables/AMarkFqTable.h"
#include "interaction/tables/AMarkFreqIDTable.h"
#include "interaction/tables/AMarkFreqTable.h"
#include "interaction/tables/AMarkIFFqSelTbl.h"
#include "interaction/tables/AShortMarkFreqTbl.h"
#include "interaction/tables/AXFreqTable.h"
#include "interaction/tables/AXMarkFreqTable.h"
#include "interaction/tables/MarkTableDraw.h"
#include "mark_test_util.h"

namespace interaction_freq_table_test {

using namespace marktest;

namespace {

class FreqTableTest : public plat::test::GuiTest {};

TEST(FreqText, MegahertzCutTo10kHz) {
  // The digits are cut, not rounded: 1660.499999 MHz gives 1660.49 where rounding would give
  // 1660.5. Zeros at the end are dropped, so 1665.401999 becomes 1665.4, and negative values are
  // cut towards zero.
  struct Case {
    double hz;
    const char* text;
  };
  for (Case c : {Case{1660499999.0, "1660.49"}, Case{1660000000.0, "1660"}, Case{0.0, "0"},
                 Case{8403750000.0, "8403.75"}, Case{1665401999.0, "1665.4"}, Case{22235080000.0, "22235.08"},
                 Case{-1234567.0, "-1.23"}})
    EXPECT_STREQ(marktables::FreqToStr(c.hz), c.text) << c.hz;
}

TEST(FreqGrid, HeadersWithAndWithoutAnIFAxis) {
  // The arguments are channels and IFs. With 0 IFs the grid still has one column, and its rows are
  // called "Freq." instead of "Ch.".
  AUVXFreqs noIF(3, 0), twoIF(4, 2);
  ABitArray marks;
  AMarkFreqTable t;
  t.SetParameters(&noIF, &marks);
  EXPECT_EQ(t.columns(), 1);
  EXPECT_EQ(t.rows(), 3);
  // Header cells are asked for by row and column, where 0 is the header itself and the data starts
  // at 1.
  EXPECT_STREQ(t.hdrCellAsStr(0, 1, nullptr), "No IF [MHz]");
  EXPECT_STREQ(t.hdrCellAsStr(2, 0, nullptr), "Freq. 2");
  EXPECT_STREQ(t.hdrCellAsStr(0, 0, nullptr), "");
  EXPECT_EQ(marks.count(), 3);
  // The same mark array goes from 3 bits to the 4 x 2 the new list needs, as the table fits it to
  // whatever list it is given.
  t.SetParameters(&twoIF, &marks);
  EXPECT_EQ(t.columns(), 2);
  EXPECT_STREQ(t.hdrCellAsStr(0, 2, nullptr), "IF 2 [MHz]");
  EXPECT_STREQ(t.hdrCellAsStr(4, 0, nullptr), "Ch. 4");

  AUVXFqTbl fq = FqTable({1}, 0, 2, [](int, int) { return 1.4e9; }, 1e6);
  AShortMarkFreqTbl s;
  s.SetParameters(&fq, &marks);
  EXPECT_STREQ(s.hdrCellAsStr(0, 1, nullptr), "No IF");
  EXPECT_STREQ(s.hdrCellAsStr(1, 0, nullptr), "Freq. 1");
  AUVXFqTbl fq2 = FqTable({1}, 2, 2, [](int, int) { return 1.4e9; }, 1e6);
  s.SetParameters(&fq2, &marks);
  EXPECT_STREQ(s.hdrCellAsStr(0, 2, nullptr), "IF 2");
}

TEST(FreqGrid, MarksOfTheRightSizeStayAndOthersAreClearedOrSet) {
  AUVXFreqs f(4, 2);
  // Eight bits match 4 channels x 2 IFs, so the mark set here must survive SetParameters.
  ABitArray marks(8);
  marks(3, 1);
  AMarkFreqTable t;
  t.SetParameters(&f, &marks);
  EXPECT_EQ(marks.count(), 8);
  EXPECT_EQ(marks(3), 1);
  EXPECT_EQ(t.nSelected(), 1);
  // Five set bits do not fit the list. The array is resized to 8 and cleared altogether; the old
  // marks are not carried over to the positions that remain.
  ABitArray wrong(5);
  wrong = 1;
  t.SetParameters(&f, &wrong);
  EXPECT_EQ(wrong.count(), 8);
  EXPECT_EQ(wrong.GetMarks(), 0);
  int marked = -1;
  t.cellAsStr(4, 2, &marked);
  EXPECT_EQ(marked, 0);
  // Marks run through the channels of one IF before the next IF. Row 4, column 2 is therefore bit
  // (2 - 1) x 4 + (4 - 1) = 7.
  t.changeCell(4, 2);
  t.cellAsStr(4, 2, &marked);
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(wrong(7), 1) << "channel 3 of IF 1";
}

TEST(FreqGrid, CellTextsFromTheFrequenciesOfTheSetup) {
  // The first index is the channel and the second the IF, which matches row and column of the grid
  // less one.
  AUVXFreqs f(2, 2);
  f(0, 0) = 1660499999.0;
  f(1, 0) = 1660000000.0;
  f(0, 1) = 0.0;
  f(1, 1) = 8403750000.0;
  ABitArray marks;
  AMarkFreqTable t;
  t.SetParameters(&f, &marks);
  EXPECT_STREQ(t.cellAsStr(1, 1, nullptr), "1660.49");
  EXPECT_STREQ(t.cellAsStr(2, 1, nullptr), "1660");
  EXPECT_STREQ(t.cellAsStr(1, 2, nullptr), "0");
  EXPECT_STREQ(t.cellAsStr(2, 2, nullptr), "8403.75");

  // one setup of a frequency table: start + channel x step
  AUVXFqTbl fq = FqTable({4, 7}, 2, 3, [](int s, int i) { return 1.0e9 * (s + 1) + 1.0e8 * i; }, 5.0e5);
  AMarkFqTable q;
  // The 1 is a position in the table, not an ID: it picks setup 7, whose second IF starts at 2.0 +
  // 0.1 = 2.1 GHz.
  q.SetParameters(&fq, 1, &marks);
  EXPECT_EQ(q.columns(), 2);
  EXPECT_EQ(q.rows(), 3);
  EXPECT_STREQ(q.cellAsStr(3, 2, nullptr), "2101");  // 2.1 GHz + 2 x 0.5 MHz
}

TEST_F(FreqTableTest, TheCompactGridCopiesItsCellsAsEmptyTexts) {
  AUVXFqTbl fq = FqTable({1}, 2, 2, [](int, int) { return 1.4e9; }, 1e6);
  ABitArray marks;
  Shown<AShortMarkFreqTbl> t;
  t.SetParameters(&fq, &marks);
  ASSERT_TRUE(t.Make(200, 100));
  EXPECT_EQ(t.GetMenuID(), 10002);
  t.changeCell(1, 1);
  QImage img = Capture(t.m_hWnd);
  CRect r = t.DrawRect(1, 1);
  // The compact grid centres its 16-pixel mark in the cell, so the corner to look at is half of
  // the leftover width and height inside the cell.
  EXPECT_EQ(MarkAt(img, r.left + (r.Width() - 16) / 2, r.top + (r.Height() - 16) / 2), 10);
  ChooseInNextMenu(10110);
  RightClick(t.m_hWnd, t.Centre(1, 1));
  CString clip;
  ASSERT_TRUE(plat::ClipboardGetText(clip));
  // The cells hold only marks and so copy as empty texts, marked or not. The tabs remain, which
  // keeps the columns in place when the text is pasted.
  EXPECT_STREQ(clip, "\tIF 1\tIF 2\r\nCh. 1\t\t\r\nCh. 2\t\t\r\n");
}

TEST_F(FreqTableTest, AFlatIndexSelectsItsCell) {
  AUVXFreqs f(4, 3);
  // Each frequency is 1000 MHz plus its flat index, so a cell's text shows which entry it reads.
  for (int k = 0; k < 12; ++k) f(k) = 1e9 + k * 1e6;
  Shown<AFreqTable> t;
  // With 4 channels per IF, flat index 4 is the first channel of the second IF: row 4 % 4 + 1 = 1,
  // column 4 / 4 + 1 = 2.
  t.SetParameters(&f, 4, 1);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 2, 1, 2}));
  EXPECT_EQ(t.Selection(), 4);
  EXPECT_EQ(t.isOptSet(ATableWnd::optNoSelColour), 0);
  ASSERT_TRUE(t.Make(400, 200));
  EXPECT_EQ(t.GetMenuID(), 10005);
  Click(t.m_hWnd, t.Centre(3, 3));
  // The way back from row 3, column 3 is channel 2 plus 4 x IF 2 = 10, the entry shown as 1010.
  EXPECT_EQ(t.Selection(), 2 + 4 * 2);
  EXPECT_STREQ(t.cellAsStr(3, 3, nullptr), "1010");
}

// ---------------------------------------------------------------- setups of a source

class SourceSetupsTest : public FreqTableTest {
protected:
  void SetUp() override {
    FreqTableTest::SetUp();
    using namespace zidtest;
    // setups 1, 2, 3, two IFs, setup s starting s MHz higher; source 1 on setup 2, source 2 on 3 and 1
    auto fq = makeTable("FQ", {{"FRQSEL", "", "1J"}, {"IF FREQ", "HZ", "2D"}, {"CH WIDTH", "HZ", "2E"}}, 3, 0);
    for (int r = 0; r < 3; ++r) {
      fq->SetNumber(r, 0, 0, r + 1);
      for (int i = 0; i < 2; ++i) {
        // These are offsets from the 1 GHz given when the file is written. IF 1 of the setup in
        // row 1 thus starts at 1000 + 16 + 1 = 1017 MHz.
        fq->SetNumber(r, 1, i, 16e6 * i + 1e6 * r);
        fq->SetNumber(r, 2, i, 0.5e6);
      }
    }
    AUVXPosition nx;
    AUVXGroup g;
    int n = 0;
    // Source 2 is seen on setup 3 before setup 1, so a chooser that lists 1 before 3 has sorted
    // them and not just kept the order of the data. The counter n runs on through the three runs,
    // so the times keep rising over all nine groups.
    for (auto run : {std::pair<int, int>{1, 2}, {2, 3}, {2, 1}}) {
      g.source = (int16_t)run.first;
      g.fqSel = (int8_t)run.second;
      for (int k = 0; k < 3; ++k, ++n) {
        g.time = 10.0 * n;
        nx.CheckUVGroup(g, n);
      }
    }
    std::unique_ptr<AUVXTable> index(nx.ToZIDTable());
    path = dir.path("setups.zid");
    // The tables are only lent to the writer; the two smart pointers keep them until the end of
    // SetUp.
    ASSERT_TRUE(writeWithTables(path, Shape{1, 2, 4, 9}, 1.0e9, {fq.get(), index.get()}));
    ASSERT_TRUE(file.Open(path.c_str(), 0));
  }
  // The directory is declared before the file object, so it is destroyed after it, when the file
  // is no longer in use.
  kittest::TempDir dir;
  std::string path;
  AUVXFile file;
};

TEST_F(SourceSetupsTest, TheChooserOffersTheSetupsOfTheSourceAndKeepsTheMarks) {
  // sel is a position in the source's own list of setups. For source 2 that list is {1, 3}, so 1
  // means setup 3.
  int sel = 1;
  ABitArray marks(3);
  Shown<AXMarkFreqTable> t;
  t.SetParameters(&file, 2, &sel, &marks);
  EXPECT_EQ(marks.count(), 8);
  // This table treats a wrong size differently from AMarkFreqTable, which clears the marks in the
  // same case.
  EXPECT_EQ(marks.GetMarks(), 8) << "a wrong size marks every frequency";
  EXPECT_EQ(t.GetFreqSel(), 3);
  // Setup 3 lies 2 MHz above the 1000 MHz start of setup 1.
  EXPECT_STREQ(t.cellAsStr(1, 1, nullptr), "1002");
  ASSERT_TRUE(t.Make(400, 200));
  EXPECT_NE(t.GetStyle() & WS_BORDER, 0u);
  HWND combo = FindById(t.m_hWnd, IDC_FREQ_SELECTOR);
  ASSERT_NE(combo, nullptr);
  CComboBox* box = static_cast<CComboBox*>(CWnd::FromHandle(combo));
  ASSERT_EQ(box->GetCount(), 2);
  CString item;
  box->GetLBText(0, item);
  EXPECT_STREQ(item, "Fq.sel. 1");
  box->GetLBText(1, item);
  EXPECT_STREQ(item, "Fq.sel. 3");
  EXPECT_EQ(box->GetCurSel(), 1);
  EXPECT_TRUE(::IsWindowEnabled(combo));
  EXPECT_EQ(plat::WindowWidget(combo)->toolTip(), QString("Frequency selector"));
  // The chooser covers the corner cell where row and column headers meet, shifted up by one pixel
  // and one pixel short on the right.
  CRect r, corner = t.cellRect(0, 0);
  ::GetWindowRect(combo, &r);
  t.ScreenToClient(&r);
  EXPECT_EQ(r.left, corner.left);
  EXPECT_EQ(r.top, corner.top - 1);
  EXPECT_EQ(r.right, corner.right - 1);

  Pump();
  KeepShot(Grab(t.m_hWnd), "setup-chooser");

  // Leaves just one mark, at bit 1. Both setups have 8 frequencies, so changing the setup gives no
  // reason to resize, and this mark has to stay.
  t.cmMarkAll(0);
  t.changeCell(2, 1);
  Select(combo, 0);
  // The table writes the choice back through the pointer it was given, so the caller's variable
  // follows the chooser.
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(t.GetFreqSel(), 1);
  EXPECT_STREQ(t.cellAsStr(1, 1, nullptr), "1000");
  EXPECT_EQ(marks.GetMarks(), 1);
  EXPECT_EQ(marks(1), 1);
  EXPECT_EQ(FindById(t.m_hWnd, IDC_FREQ_SELECTOR), combo) << "the chooser is made once";
  t.ReConstruct(ASelectRect{1, 1, 1, 1});
  EXPECT_EQ(FindById(t.m_hWnd, IDC_FREQ_SELECTOR), combo);
}

TEST_F(SourceSetupsTest, ASourceOfOneSetupShowsADisabledChooser) {
  int sel = 0;
  Shown<AXFreqTable> t;
  // Flat index 3 is the last of the 4 channels of the first IF, hence row 4, column 1.
  t.SetParameters(&file, 1, &sel, 3, 0);
  EXPECT_EQ(t.GetFreqSel(), 2);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{4, 1, 4, 1}));
  EXPECT_EQ(t.Selection(), 3);
  EXPECT_STREQ(t.cellAsStr(1, 2, nullptr), "1017");
  ASSERT_TRUE(t.Make(400, 200));
  HWND combo = FindById(t.m_hWnd, IDC_FREQ_SELECTOR);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
  EXPECT_FALSE(::IsWindowEnabled(combo));

  // a source without index entries: the file's setups; an index outside the list is kept within it
  sel = 7;
  t.SetParameters(&file, 5, &sel, 0, 1);
  // The index 7 falls back to the first setup, not to the last valid position 2. The window
  // already exists here, so the same chooser is refilled and enabled again.
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(::IsWindowEnabled(combo));
}

TEST_F(SourceSetupsTest, AReadersFrequenciesStayTheReaders) {
  AUVXRead reader(&file, 2, nullptr);
  AUVXFreqs* freqs = reader.GetFreqs();
  ASSERT_NE(freqs, nullptr);
  // The value is read before the table exists, so that it can be compared after the table is gone.
  const double first = (*freqs)(0);
  {
    // The inner block ends the life of the table while the reader lives on. If the table deleted
    // the list it was handed, the checks after the block would read freed memory.
    ABitArray marks;
    Shown<AMarkFreqTable> t;
    t.SetParameters(freqs, &marks);
    ASSERT_TRUE(t.Make(300, 150));
    // Drawing the window makes the table really use the reader's list before it is destroyed.
    Capture(t.m_hWnd);
  }
  EXPECT_EQ(reader.GetFreqs(), freqs);
  EXPECT_EQ((*freqs)(0), first) << "the list outlives the table";
}

// ---------------------------------------------------------------- setups and IFs

TEST_F(FreqTableTest, ASingleSetupCannotBeUnmarked) {
  AUVXFqTbl one = FqTable({5}, 2, 4, [](int, int) { return 1.6605e9; }, 1e6);
  ABitArray marks(1);
  marks = 1;
  Shown<AMarkFreqIDTable> t;
  t.SetParameters(&one, &marks);
  ASSERT_TRUE(t.Make(200, 100));
  EXPECT_EQ(t.GetMenuID(), 10000);
  QImage img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(1, 1).x, t.MarkCorner(1, 1).y), 12);
  DoubleClick(t.m_hWnd, t.Centre(1, 1));
  EXPECT_EQ(marks(0), 1);
  // The commands return 0 when they refuse, and the mark stays whether the request comes from the
  // mouse or from a direct call.
  EXPECT_EQ(t.cmMark(0), 0);
  EXPECT_EQ(t.cmMarkAll(0), 0);
  EXPECT_EQ(marks(0), 1);

  AUVXFqTbl two = FqTable({5, 6}, 2, 4, [](int s, int) { return 1.6605e9 + s * 1e7; }, 1e6);
  ABitArray both(2);
  both = 1;
  t.SetParameters(&two, &both);
  // The window was built for one setup, so the grid is rebuilt before a second row can be clicked.
  t.ReConstruct(ASelectRect{1, 1, 1, 1});
  DoubleClick(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(both(1), 0);
  EXPECT_EQ(t.nSelected(), 1);
  EXPECT_EQ(t.cmMarkAll(1), 1);
  EXPECT_EQ(t.nSelected(), 2);
}

TEST_F(FreqTableTest, IFAndSetupCellsShowTheCentreOfTheIF) {
  // two setups of two IFs, 16 channels of 500 kHz from 8.4 GHz (second IF 16 MHz higher)
  AUVXFqTbl fq = FqTable({3, 8}, 2, 16, [](int s, int i) { return 8.4e9 + 16e6 * i + 1e8 * s; }, 5e5);
  // The mask has setups as rows and IFs as columns, while the grid shows setups across and IFs
  // down. Cell (2, 1) is thus mask(0, 1); with a square mask, swapped indices would not show up as
  // a size error.
  ABitMatrix mask(2, 2);
  Shown<AMarkIFFqSelTbl> t;
  t.SetParameters(&fq, &mask, 1);
  EXPECT_EQ(t.columns(), 2);
  EXPECT_EQ(t.rows(), 2);
  EXPECT_STREQ(t.hdrCellAsStr(0, 1, nullptr), "Freq. ID 3 [MHz]");
  EXPECT_STREQ(t.hdrCellAsStr(0, 2, nullptr), "Freq. ID 8 [MHz]");
  EXPECT_STREQ(t.hdrCellAsStr(2, 0, nullptr), "IF 2");
  // The centre lies between the first and last channel: 8400 + (16 - 1) / 2 x 0.5 = 8403.75 MHz.
  // The second IF of the second setup adds 16 and 100 MHz, which gives 8519.75.
  EXPECT_STREQ(t.cellAsStr(1, 1, nullptr), "8403.75");
  EXPECT_STREQ(t.cellAsStr(2, 2, nullptr), "8519.75");
  ASSERT_TRUE(t.Make(400, 120));
  DoubleClick(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(mask(0, 1), 1) << "setup 0, IF 1";
  EXPECT_EQ(t.nSelected(), 1);
  EXPECT_EQ(t.cmMarkAll(1), 1);
  EXPECT_EQ(t.nSelected(), 4);

  // shown only: clicks and the menu change nothing, unticked cells in dark red
  mask(1, 0, 0);
  t.SetParameters(&fq, &mask, 0);
  t.ReConstruct(ASelectRect{1, 1, 1, 1});
  DoubleClick(t.m_hWnd, t.Centre(1, 2));
  // Four ticks less the one cleared above leave 3. The double click and each of the four menu
  // commands must leave that count alone, as must the direct calls.
  for (UINT id : {10100u, 10101u, 10102u, 10103u}) {
    ChooseInNextMenu(id);
    RightClick(t.m_hWnd, t.Centre(1, 2));
  }
  EXPECT_EQ(t.nSelected(), 3);
  EXPECT_EQ(t.cmMark(1), 0);
  EXPECT_EQ(t.cmMarkAll(0), 0);
  QImage img = Capture(t.m_hWnd);
  // The unticked cell and the ticked one must give different pictures even when the table is only
  // shown.
  EXPECT_EQ(MarkAt(img, t.MarkCorner(1, 2, 5, 0).x, t.MarkCorner(1, 2, 5, 0).y), 13);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(1, 1, 5, 0).x, t.MarkCorner(1, 1, 5, 0).y), 12);
  int red = 0;
  CRect cell = t.DrawRect(1, 2);
  // The search starts 26 pixels into the cell, to the right of the 16-pixel mark, so that only the
  // text is counted. Edge pixels of the letters may be blended with the ground, so a few clearly
  // red ones are enough.
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left + 26; x < cell.right; ++x) {
      COLORREF c = Px(img, x, y);
      red += GetRValue(c) > 100 && GetGValue(c) < 80 && GetBValue(c) < 80;
    }
  EXPECT_GT(red, 5);

  // a file without an IF axis: one row "No IF"
  AUVXFqTbl noIF = FqTable({1}, 0, 16, [](int, int) { return 1.4e9; }, 1e5);
  ABitMatrix one(1, 1);
  t.SetParameters(&noIF, &one, 1);
  EXPECT_EQ(t.rows(), 1);
  EXPECT_STREQ(t.hdrCellAsStr(1, 0, nullptr), "No IF");
  // a mask smaller than the table: the cells outside it read unticked and are not written
  ABitMatrix small(1, 1);
  // The mask has room for setup 0, IF 0 only, while the grid shows 2 x 2 cells. Marking all still
  // reports success but sets one tick, because the other three cells have no place in the mask.
  t.SetParameters(&fq, &small, 1);
  EXPECT_EQ(t.cmMarkAll(1), 1);
  EXPECT_EQ(t.nSelected(), 1);
}

}  // namespace

}  // namespace interaction_freq_table_test

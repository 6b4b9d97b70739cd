// The newspaper grid of items and the source table.
#include <QImage>

#include <map>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "interaction/tables/AMCLTable.h"
#include "interaction/tables/ASourceViewTbl.h"
#include "mark_test_util.h"

namespace interaction_mcl_source_test {

using namespace marktest;

namespace {

// Items fill the grid down each column and then go on in the next, so the window's height decides
// the number of rows and, through it, the number of columns.
class MCLTest : public plat::test::GuiTest {
protected:
  // A grid of items in a window rows rows high.
  void Open(int items, int rows) {
    t.SetParameters(items, 6);
    // The cell height is known only once the window exists. The window is therefore made at any
    // size, measured, and then set to an exact number of rows.
    ASSERT_TRUE(t.Make(400, 100));
    ch = t.GetCellHeight();
    ASSERT_GT(ch, 4);
    t.MoveWindow(0, 0, 400, rows * ch);
    t.SetFocus();
  }
  Shown<AMCLTable> t;
  // Height of one cell in pixels, filled by Open; the tests size the window in multiples of it.
  int ch = 0;
};

TEST_F(MCLTest, TwentyFiveItemsInTenRowsRunDownThreeColumns) {
  Open(25, 10);
  EXPECT_EQ(t.rows(), 10);
  EXPECT_EQ(t.columns(), 3);
  // Items count from 0, rows and columns from 1: the index is (column - 1) * rows + row - 1. Cell
  // (5, 3) is 20 + 4 = 24, the last item. Cell (6, 3) would be 25, past the end, and comes back
  // negated.
  EXPECT_EQ(t.RowCol_Index(6, 3), -25);
  EXPECT_EQ(t.RowCol_Index(5, 3), 24);
  EXPECT_EQ(t.RowCol_Index(1, 2), 10);
  // The way back: x is the column and y the row. Item 24 is 24 / 10 + 1 = 3 across and 24 % 10 + 1
  // = 5 down; items 9 and 10 stand on either side of a column break.
  EXPECT_EQ(t.Index_RowCol(24), CPoint(3, 5));
  EXPECT_EQ(t.Index_RowCol(9), CPoint(1, 10));
  EXPECT_EQ(t.Index_RowCol(10), CPoint(2, 1));

  // Goes to the last item, not to the lower right corner of the grid, which is blank.
  Key(t.m_hWnd, VK_END, MK_CONTROL);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{5, 3, 5, 3}));
  Key(t.m_hWnd, VK_DOWN);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{5, 3, 5, 3})) << "nothing below the last item";
  // a press on a blank cell changes nothing
  Click(t.m_hWnd, t.Centre(8, 3));
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{5, 3, 5, 3}));
  Click(t.m_hWnd, t.Centre(8, 2));
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 8, 2}));
  Key(t.m_hWnd, VK_RIGHT);  // (8, 3) is blank: one column less, no move
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 8, 2}));
  // Row 4 has an item in column 3, so the step right works from here; the next one finds no fourth
  // column.
  Click(t.m_hWnd, t.Centre(4, 2));
  Key(t.m_hWnd, VK_RIGHT);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{4, 3, 4, 3}));
  Key(t.m_hWnd, VK_RIGHT);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{4, 3, 4, 3}));
  // held over a blank cell, the selection stops at the row of the last item
  DragSelect(*this, t.m_hWnd, t.Centre(9, 1), t.Centre(9, 3));
  // The drag ends over (9, 3), which is blank: the column follows the pointer while the row is
  // held at 5.
  EXPECT_EQ(t.getSelectRect().endCol, 3);
  EXPECT_EQ(t.getSelectRect().endRow, 5);

  // blank cells draw nothing but the window's ground
  QImage img = Capture(t.m_hWnd);
  // The pixels are taken 3 in from the cell's corner, clear of its edges.
  CRect blank = t.DrawRect(8, 3);
  EXPECT_EQ(Px(img, blank.left + 3, blank.top + 3), t.GetWindowBkColor());
  CRect item = t.DrawRect(5, 3);
  EXPECT_NE(Px(img, item.left + 3, item.top + 3), t.GetWindowBkColor());

  // A resize lays the grid out anew: with room for 25 rows one column is enough.
  t.MoveWindow(0, 0, 400, 25 * ch);
  EXPECT_EQ(t.rows(), 25);
  EXPECT_EQ(t.columns(), 1);
}

TEST_F(MCLTest, AWindowLowerThanARowAndAnEmptyList) {
  Open(25, 10);
  // At least one row is kept however low the window is, so the count never divides by zero: 25
  // items then take 25 columns and item 24 lands in column 25.
  t.MoveWindow(0, 0, 400, 5);
  EXPECT_EQ(t.rows(), 1);
  EXPECT_EQ(t.columns(), 25);
  EXPECT_EQ(t.Index_RowCol(24), CPoint(25, 1));
  t.MoveWindow(0, 0, 400, 0);
  EXPECT_EQ(t.rows(), 1);
  t.SetParameters(0, 6);
  // The rebuild makes the new count take effect on the open window; an empty list has neither rows
  // nor columns.
  t.ReConstruct(ASelectRect{1, 1, 1, 1});
  EXPECT_EQ(t.rows(), 0);
  EXPECT_EQ(t.columns(), 0);
  // (0, 0) lies outside the cells, which count from 1, and so means no cell.
  EXPECT_EQ(t.Index_RowCol(3), CPoint(0, 0));
  // Nothing is compared here or in the next line: the point is that a key and a paint get through
  // with no cells at all.
  Key(t.m_hWnd, VK_END, MK_CONTROL);
  Capture(t.m_hWnd);
}

// ---------------------------------------------------------------- sources

class Sources : public Shown<ASourceViewTbl> {
public:
  // A source without an entry reads as 0, since the map's operator[] adds a zero on first use.
  std::map<int, int> ticks;
  // Index of the one source reported as invalid; -1 matches none.
  int invalid = -1;
  // Each index passed to SetCheck, in order and with repeats, so a test sees which calls were made
  // and not just the final ticks.
  std::vector<int> set;
  CString GetName(int i) override {
    CString s;
    s.Format("SRC%d", i);
    return s;
  }
  int GetID(int i) override { return 100 + i; }
  int GetCheck(int i) override { return ticks[i]; }
  void SetCheck(int i, int on) override {
    set.push_back(i);
    ticks[i] = on;
  }
  int IsValidSource(int i) override { return i != invalid; }
};

class SourceTest : public plat::test::GuiTest {};

TEST_F(SourceTest, ColumnsAndTexts) {
  Sources t;
  // In the second argument 2 asks for the Source column and 4 for the ID column. Passed alone
  // further down, 4 leaves one column headed ID.
  t.SetParameters(5, 2 | 4, 1);
  EXPECT_EQ(t.columns(), 2);
  EXPECT_STREQ(t.hdrCellAsStr(0, 1, nullptr), "Source");
  EXPECT_STREQ(t.hdrCellAsStr(0, 2, nullptr), "ID");
  // Table rows count from 1 and sources from 0, so row 3 shows source 2, whose ID is 100 + 2.
  EXPECT_STREQ(t.cellAsStr(3, 1, nullptr), "SRC2");
  EXPECT_STREQ(t.cellAsStr(3, 2, nullptr), "102");
  EXPECT_EQ(t.isOptSet(ATableWnd::optMultiSelect), 0);
  ASSERT_TRUE(t.Make(300, 200));
  EXPECT_EQ(t.cellRect(1, 0).Width(), 0) << "no row-number column";
  t.SetParameters(5, 4, 0);
  EXPECT_EQ(t.columns(), 1);
  EXPECT_STREQ(t.hdrCellAsStr(0, 1, nullptr), "ID");
  EXPECT_STREQ(t.cellAsStr(2, 1, nullptr), "101");
  EXPECT_EQ(t.nSelected(), 0) << "not markable";
  // With this set the table takes multiple selection and its row headers carry the row numbers.
  t.SetParameters(5, 1 | 2 | 16, 1);
  EXPECT_EQ(t.isOptSet(ATableWnd::optMultiSelect), 1);
  EXPECT_STREQ(t.hdrCellAsStr(3, 0, nullptr), "3 ");
}

TEST_F(SourceTest, OneRowIsFixedAndAnInvalidSourceOnlyFollowsMarkAll) {
  Sources t;
  // With a single row its mark cannot be changed: neither the double click nor the two commands
  // reach SetCheck, and the commands return 0.
  t.SetParameters(1, 2, 1);
  ASSERT_TRUE(t.Make(300, 200));
  QImage img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(1, 1, 4, 0).x, t.MarkCorner(1, 1, 4, 0).y), 13);
  DoubleClick(t.m_hWnd, t.Centre(1, 1));
  EXPECT_EQ(t.cmMark(1), 0);
  EXPECT_EQ(t.cmMarkAll(1), 0);
  EXPECT_TRUE(t.set.empty());

  t.SetParameters(4, 2, 1);
  // Source 2 is row 3. It is set before the rebuild and the capture, so the picture shows that row
  // with the mark the single row had.
  t.invalid = 2;
  t.ReConstruct(ASelectRect{1, 1, 1, 1});
  img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(3, 1, 4, 0).x, t.MarkCorner(3, 1, 4, 0).y), 13);
  DoubleClick(t.m_hWnd, t.Centre(3, 1));
  EXPECT_TRUE(t.set.empty());
  // Row 2 is source 1, which is valid, so here the double click does reach SetCheck.
  DoubleClick(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(t.set, (std::vector<int>{1}));
  EXPECT_EQ(t.nSelected(), 1);
  // The menu answer is lined up before the right click that opens the menu.
  ChooseInNextMenu(10102);
  RightClick(t.m_hWnd, t.Centre(2, 1));
  // The leading 1 is from the double click; 0, 1, 2, 3 come from the menu command. It covers
  // source 1, already ticked, and source 2, which a double click could not change.
  EXPECT_EQ(t.set, (std::vector<int>{1, 0, 1, 2, 3}));
  EXPECT_EQ(t.nSelected(), 4);
}

TEST_F(SourceTest, TheBaseAnswersEveryRowTicked) {
  Shown<ASourceViewTbl> t;
  t.SetParameters(3, 2 | 4, 1);
  EXPECT_EQ(t.nSelected(), 3);
  EXPECT_EQ(t.GetID(2), 2);
  EXPECT_STREQ(t.GetName(0), "");
  // The command is accepted and returns 1, yet the count stays at 3: the base class answers ticked
  // for each row whatever it is told. A table that should remember ticks has to override both
  // GetCheck and SetCheck.
  EXPECT_EQ(t.cmMarkAll(0), 1);
  EXPECT_EQ(t.nSelected(), 3);
}

}  // namespace

}  // namespace interaction_mcl_source_test

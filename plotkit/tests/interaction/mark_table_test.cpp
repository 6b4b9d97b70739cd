// The mark tables' common ground: the check-box strip drawn transparent, the mark menu and its commands, and
// marking over a selection dragged in any direction.
#include <QImage>

#include <foundation/ABitArray.h>
#include <platgui/framework.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFreqs.h>

#include "interaction/tables/AMarkFreqTable.h"
#include "interaction/tables/AMarkTable.h"
#include "interaction/tables/ATestTable.h"
#include "mark_test_util.h"

namespace interaction_mark_table_test {

using namespace marktest;

namespace {

class MarkTableTest : public plat::test::GuiTest {};

// A mark table that draws the four pictures of its use in the cells of row 1.
class StripTable : public Shown<AMarkTable> {
public:
  StripTable() {
    // Column 0 is the row header, 20 wide. The four body columns of 30 leave room for a picture 16
    // pixels high and some bare ground beside it.
    ATableColumn cols[5] = {{20, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 0}};
    setColumnPar(cols, 5);
    setRows(2);
  }
  void drawCell(CDC& dc, CRect& r, int row, int col, int state) override {
    AMarkTable::drawCell(dc, r, row, col, state);
    // Drawn after the base class has painted the cell, which would otherwise cover the picture.
    // Columns 1 to 4 show pictures 10 to 13 of the strip.
    if (row == 1) DrawMarkImage(dc, r, 9 + col);
  }
  int Images() const { return markImages.GetImageCount(); }
};

// Pure blue is the strip's transparent colour, so a single such pixel on the surface means that a
// picture was drawn opaque.
TEST_F(MarkTableTest, TheStripsBluePixelsNeverReachTheSurface) {
  StripTable t;
  EXPECT_EQ(t.Images(), 15);
  EXPECT_NE(dynamic_cast<ABMarkTable*>(static_cast<ATableWnd*>(&t)), nullptr);
  EXPECT_TRUE(t.IsKindOf(RUNTIME_CLASS(ABMarkTable)));
  EXPECT_STREQ(RUNTIME_CLASS(ABMarkTable)->m_lpszClassName, "ABMarkTable");
  ASSERT_TRUE(t.Make(200, 100));
  t.SetSelectOneCell(1, 2);  // a coloured ground behind the empty box
  QImage img = Capture(t.m_hWnd);
  EXPECT_FALSE(HasPureBlue(img));
  for (int col = 1; col <= 4; ++col) {
    CRect r = t.DrawRect(1, col);
    // The picture starts 4 pixels from the left and is centred over its height of 16: in a cell 20
    // high it begins at top + 1 + 2.
    int x = r.left + 4, y = r.top + 1 + (r.Height() - 16) / 2;
    EXPECT_EQ(MarkAt(img, x, y), 9 + col) << col;
    // Column 2 is the selected cell, whose ground is not the window colour. It is checked on its
    // own below.
    if (col != 2) {
      EXPECT_EQ(Px(img, x, y), GetSysColor(COLOR_WINDOW)) << "the corner of picture " << 9 + col;
    }
  }
  // the checkered ground of an empty box lets the cell through every other pixel
  CRect r = t.DrawRect(1, 2);
  int x = r.left + 4, y = r.top + 1 + (r.Height() - 16) / 2;
  // Sampled near the right edge, clear of the picture. It must not be white, or the two
  // neighbouring pixels compared next could not be told apart.
  COLORREF ground = Px(img, r.right - 3, r.top + 2);
  EXPECT_NE(ground, RGB(255, 255, 255));
  EXPECT_EQ(Px(img, x + 4, y + 3), ground);
  EXPECT_EQ(Px(img, x + 3, y + 3), RGB(255, 255, 255));
}

// The base table offers the menu and accepts the commands with result 1, though it has no marks to
// change. The picture is therefore compared before and after.
TEST_F(MarkTableTest, ATableWithoutMarksShowsTheMarkMenuWhoseCommandsChangeNothing) {
  StripTable t;
  ASSERT_TRUE(t.Make(200, 100));
  EXPECT_EQ(t.GetMenuID(), 10000);
  EXPECT_EQ(t.cmMark(1), 1);
  EXPECT_EQ(t.cmMarkAll(0), 1);
  QImage before = Capture(t.m_hWnd);
  // Closes the menu without a command, so that its entries can be read first.
  ChooseInNextMenu(0);
  RightClick(t.m_hWnd, t.Centre(2, 2));
  ASSERT_EQ(Menus().size(), 1u);
  std::vector<std::pair<std::string, UINT>> items;
  for (auto& i : Menus()[0].items) items.emplace_back(i.text.str(), i.id);
  std::vector<std::pair<std::string, UINT>> expect{{"Mark selected item", 10100},
                                                   {"Unmark selected item", 10101},
                                                   {"Mark all items", 10102},
                                                   {"Unmark all items", 10103}};
  EXPECT_EQ(items, expect);
  for (UINT id : {10100u, 10101u, 10102u, 10103u}) {
    ChooseInNextMenu(id);
    RightClick(t.m_hWnd, t.Centre(2, 2));
    EXPECT_EQ(Capture(t.m_hWnd), before) << id;
  }
}

// A grid of 4 IFs x 6 channels over the caller's bits.
class GridFixture : public MarkTableTest {
protected:
  void SetUp() override {
    // The base class sets up first, because making the table's window below relies on it.
    MarkTableTest::SetUp();
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 6; ++c) freqs(c, i) = 1.0e9 + 1.0e7 * i + 1.0e5 * c;
    t.SetParameters(&freqs, &bits);
    ASSERT_TRUE(t.Make(700, 300));
    t.SetFocus();
  }
  std::vector<int> MarkedBits() const {
    std::vector<int> v;
    for (int k = 0; k < bits.count(); ++k)
      if (bits(k)) v.push_back(k);
    return v;
  }
  // The table is given the addresses of freqs and bits. Members are destroyed in reverse order, so
  // declaring t last makes it go before the data it points to.
  AUVXFreqs freqs{6, 4};
  ABitArray bits;
  Shown<AMarkFreqTable> t;
};

TEST_F(GridFixture, ASelectionDraggedUpOrLeftMarksTheCellsOfTheSameSelectionDraggedDownOrRight) {
  // channel 2..4 (rows 2..4) of IFs 1..3 (columns 1..3)
  std::vector<int> expect;
  // Bits run through the channels of one IF before the next, so row r, column c is bit (r - 1) +
  // 6(c - 1). The block gives 1 to 3, 7 to 9 and 13 to 15, in the ascending order that MarkedBits
  // returns.
  for (int col = 1; col <= 3; ++col)
    for (int row = 2; row <= 4; ++row) expect.push_back((row - 1) + 6 * (col - 1));
  struct Case {
    int fromRow, fromCol, toRow, toCol;
  };
  for (Case c : {Case{2, 1, 4, 3}, Case{4, 3, 2, 1}, Case{4, 1, 2, 3}, Case{2, 3, 4, 1}}) {
    // Clears all bits, so each direction starts without marks.
    bits = 0;
    DragSelect(*this, t.m_hWnd, t.Centre(c.fromRow, c.fromCol), t.Centre(c.toRow, c.toCol));
    ASelectRect s = t.getSelectRect();
    // The selection keeps the corners in the order they were dragged, so the first row or column
    // may be the larger one and the marking has to cope with that.
    EXPECT_EQ(s, (ASelectRect{c.fromRow, c.fromCol, c.toRow, c.toCol}));
    ChooseInNextMenu(10100);
    RightClick(t.m_hWnd, t.Centre(c.toRow, c.toCol));
    EXPECT_EQ(MarkedBits(), expect) << c.fromRow << "," << c.fromCol << " to " << c.toRow << "," << c.toCol;
    // Three rows by three columns. The right click and the command must leave the selection as it
    // was, since the unmarking below relies on it.
    EXPECT_EQ(t.nSelected(), 9);
    ChooseInNextMenu(10101);
    RightClick(t.m_hWnd, t.Centre(c.toRow, c.toCol));
    EXPECT_TRUE(MarkedBits().empty());
  }
}

// The first description belongs to the row header, so three descriptions give two body columns and
// one gives none. No window is needed for this.
TEST(ATestTable, DescriptionsGiveOneBodyColumnFewer) {
  ATestTable t;
  t.SetParameters(0, 1, 0);
  EXPECT_EQ(t.columns(), 0);
  EXPECT_EQ(t.rows(), 0);
  t.SetParameters(5, 3, ATableWnd::optHeaderRow | ATableWnd::optVertLines);
  EXPECT_EQ(t.columns(), 2);
  EXPECT_EQ(t.rows(), 5);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 1, 1, 1}));
}

}  // namespace

}  // namespace interaction_mark_table_test

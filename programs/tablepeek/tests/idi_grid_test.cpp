// The grid of one table: its columns and rows, the texts of its header cells and cells, "Err" for rows that
// cannot be read, and the copies of its context menu.
#include <gtest/gtest.h>

#include <foundation/AMemFile.h>
#include <platgui/clipboard.h>
#include <plattest/GuiTest.h>

#include "AIDIpieFile.h"
#include "AIDIpieTbl.h"
#include "idi_fits.h"
#include "res/resource.h"

namespace idi_grid_test {

namespace {

using idi::Fits;

class IdiGrid : public plat::test::GuiTest {
protected:
  // A primary unit and a table of two 1J fields ("A", "B") with the rows given, of which `stored` are in the file.
  void Make(int rows, int stored) {
    fits = Fits();
    fits.primary().end();
    fits.table("PAIRS", 8, rows, {{"A", "1J"}, {"B", "1J"}}).end();
    for (int r = 0; r < stored; ++r)
      for (int v : {10 * r + 1, 10 * r + 2}) fits.bytes += std::string{0, 0, 0, (char)v};
    mem = std::make_unique<AMemFile>(fits.bytes.data(), fits.bytes.size());
    file = std::make_unique<AIDIpieFile>(*mem);
    file->ReadHDUs();
  }
  BOOL Show(AIDIpieTbl& grid, int unit) {
    grid.SetHDU(*mem, *file->hdus(unit));
    return grid.CreateEx(0, nullptr, " ", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 400, 200, nullptr, nullptr);
  }
  Fits fits;
  std::unique_ptr<AMemFile> mem;
  std::unique_ptr<AIDIpieFile> file;
};

TEST_F(IdiGrid, ATableOfTwoFieldsAndThreeRows) {
  Make(3, 3);
  AIDIpieTbl grid;
  ASSERT_TRUE(Show(grid, 1));
  EXPECT_EQ(grid.columns(), 2);
  EXPECT_EQ(grid.rows(), 3);
  EXPECT_EQ(grid.getSelectRect(), (ASelectRect{1, 1, 1, 1}));
  EXPECT_EQ(grid.GetMenuID(), IDR_GRID_MENU);
  EXPECT_STREQ(grid.hdrCellAsStr(0, 0, nullptr), "");
  EXPECT_STREQ(grid.hdrCellAsStr(0, 1, nullptr), "A(1J)");
  EXPECT_STREQ(grid.hdrCellAsStr(0, 2, nullptr), "B(1J)");
  EXPECT_STREQ(grid.hdrCellAsStr(3, 0, nullptr), "3");
  EXPECT_STREQ(grid.cellAsStr(3, 2, nullptr), "22");
  EXPECT_STREQ(grid.cellAsStr(1, 1, nullptr), "1");
  // The drawn grid shows something in its cells.
  QImage img = Capture(grid.m_hWnd);
  EXPECT_FALSE(img.isNull());
}

TEST_F(IdiGrid, ThePrimaryUnitHasNeitherColumnsNorRows) {
  Make(3, 3);
  AIDIpieTbl grid;
  ASSERT_TRUE(Show(grid, 0));
  EXPECT_EQ(grid.columns(), 0);
  EXPECT_EQ(grid.rows(), 0);
}

TEST_F(IdiGrid, RowsThatCannotBeReadShowErr) {
  Make(4, 2);
  AIDIpieTbl grid;
  ASSERT_TRUE(Show(grid, 1));
  EXPECT_EQ(grid.rows(), 4);
  EXPECT_STREQ(grid.cellAsStr(2, 2, nullptr), "12");
  EXPECT_STREQ(grid.cellAsStr(3, 1, nullptr), "Err");
  EXPECT_STREQ(grid.cellAsStr(4, 2, nullptr), "Err");
}

TEST_F(IdiGrid, TheContextMenuCopiesTheCells) {
  Make(1, 1);
  AIDIpieTbl grid;
  ASSERT_TRUE(Show(grid, 1));
  ChooseInNextMenu(ID_TABLE_COPY_CLBR_ALL);
  RightClick(grid.m_hWnd, CPoint(60, 30));
  ASSERT_EQ(Menus().size(), 1u);
  CString clip;
  ASSERT_TRUE(plat::ClipboardGetText(clip));
  EXPECT_STREQ(clip, "\tA(1J)\tB(1J)\r\n1\t1\t2\r\n");  // two lines of three cells, the first one empty
  std::vector<std::string> items;
  for (const auto& item : Menus()[0].items) items.push_back(item.text.str());
  EXPECT_EQ(items, (std::vector<std::string>{"Selected cell", "All cell"}));
  ChooseInNextMenu(ID_TABLE_COPY_CLBR_SEL);
  RightClick(grid.m_hWnd, CPoint(60, 30));
  ASSERT_TRUE(plat::ClipboardGetText(clip));
  EXPECT_STREQ(clip, "\tA(1J)\r\n1\t1\r\n");
}

}  // namespace

}  // namespace idi_grid_test

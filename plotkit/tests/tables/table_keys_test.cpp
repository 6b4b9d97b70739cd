/*
 * Covers three uses of a table: moving through it by keyboard, exporting its cells as
 * tab-separated text, and printing it by pages. Input goes to the window as key, mouse or command
 * messages, and the results are read from the selection, the view position and the recorded hooks.
 * The export tests compare stream, clipboard and file output with the same two expected texts. The
 * printing tests work out rows and column widths by hand and check that printing leaves the
 * table's own options and columns as they were.
 */
#include <QImage>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <platcore/files.h>
#include <platgui/clipboard.h>
#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>

#include "kit_test_util.h"
#include "table_test_util.h"

namespace tables_table_keys_test {

namespace {

using namespace tabletest;

constexpr int kBar = 17;

class TableKeysTest : public plat::test::GuiTest {
protected:
  // A table of rows x cols columns of 50 beside a row-header column of 40, in a window of w x h.
  void Make(int rows, int cols, int opts, int w = 400, int h = 300) {
    ASSERT_TRUE(t.Make(Columns(40, cols, 50), rows, opts, w, h));
    t.SetFocus();
    Pump();
  }
  // The old rectangle has to be read before SetSelectRect replaces it, because setSelectCell takes
  // it together with the new current cell.
  void Select(ASelectRect s) {
    ASelectRect old = t.getSelectRect();
    t.SetSelectRect(s);
    t.setSelectCell(old, s.anchorRow, s.anchorCol);
  }
  TestTable t;
};

// In a selection the anchor is the current cell, the one that keys move, and the end is the
// opposite corner. Shift and Down turn {2,2,2,2} into {3,2,2,2}; a key without Shift sets both to
// the same cell, so {3,2,2,2} and Up give {2,2,2,2}.
TEST_F(TableKeysTest, ArrowAndHomeEndKeysMoveTheCurrentCell) {
  Make(4, 3, ATableWnd::optMultiSelect);
  struct {
    ASelectRect from;
    UINT vk, keys;
    int repeat;
    ASelectRect expect;
  } cases[] = {
      {{2, 2, 2, 2}, VK_DOWN, 0, 5, {4, 2, 4, 2}},             // the repeat count, limited to the last row
      {{2, 2, 2, 2}, VK_DOWN, MK_SHIFT, 1, {3, 2, 2, 2}},      // Shift: the corner stays
      {{3, 2, 2, 2}, VK_UP, 0, 1, {2, 2, 2, 2}},               // without Shift the selection collapses
      {{1, 2, 1, 2}, VK_UP, 0, 1, {1, 2, 1, 2}},               // nothing above row 1
      {{4, 3, 1, 1}, VK_UP, 0, 2, {2, 3, 2, 3}},
      {{2, 3, 2, 3}, VK_LEFT, 0, 9, {2, 1, 2, 1}},
      {{2, 1, 2, 1}, VK_RIGHT, MK_SHIFT, 1, {2, 2, 2, 1}},
      {{2, 3, 2, 3}, VK_RIGHT, 0, 1, {2, 3, 2, 3}},
      {{3, 3, 3, 3}, VK_HOME, 0, 1, {3, 1, 3, 1}},
      {{3, 1, 3, 1}, VK_END, 0, 1, {3, 3, 3, 3}},
      {{3, 2, 3, 2}, VK_HOME, MK_CONTROL, 1, {1, 1, 1, 1}},
      {{3, 2, 3, 2}, VK_END, MK_CONTROL, 1, {4, 3, 4, 3}},
      {{2, 2, 2, 2}, VK_END, MK_CONTROL | MK_SHIFT, 1, {4, 3, 2, 2}},
  };
  for (auto& c : cases) {
    // Each case sets its own start, so the cases don't depend on each other.
    Select(c.from);
    Key(t.m_hWnd, c.vk, c.keys, c.repeat);
    EXPECT_EQ(t.getSelectRect(), c.expect) << Str(c.from) << " key " << c.vk << " keys " << c.keys;
  }
  // without multi-select Shift does not extend
  t.setOpt(ATableWnd::optMultiSelect, 0);
  Select({2, 2, 2, 2});
  Key(t.m_hWnd, VK_DOWN, MK_SHIFT);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{3, 2, 3, 2}));
}

// The order is along the row and then to the next one: (2, 3) is followed by (3, 1). After the
// last cell (4, 3) comes (1, 1), and Shift walks the same way backwards.
TEST_F(TableKeysTest, CtrlTabWalksTheCellsAndWraps) {
  Make(4, 3, 0);
  Select({4, 3, 4, 3});
  Key(t.m_hWnd, VK_TAB, MK_CONTROL);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 1, 1, 1}));
  Key(t.m_hWnd, VK_TAB, MK_CONTROL | MK_SHIFT);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{4, 3, 4, 3}));
  Select({2, 3, 2, 3});
  Key(t.m_hWnd, VK_TAB, MK_CONTROL);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{3, 1, 3, 1}));
  Key(t.m_hWnd, VK_TAB, MK_CONTROL | MK_SHIFT);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 3, 2, 3}));
  EXPECT_EQ(GetFocus(), t.m_hWnd);
}

TEST_F(TableKeysTest, TabLeavesTheTableForTheNextTabStop) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                             nullptr));
  // Tab stops follow the order in which the children are created, so the table has to be made
  // between the two static windows.
  HWND before = CreateWindowEx(0, "STATIC", "a", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 20, 10, frame.m_hWnd,
                               (HMENU)100, nullptr, nullptr);
  ASSERT_TRUE(t.Make(Columns(40, 3, 50), 4, 0, 300, 200, &frame, 101));
  HWND after = CreateWindowEx(0, "STATIC", "b", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 300, 20, 10, frame.m_hWnd,
                              (HMENU)102, nullptr, nullptr);
  t.SetFocus();
  Key(t.m_hWnd, VK_TAB);
  EXPECT_EQ(GetFocus(), after);
  t.SetFocus();
  Key(t.m_hWnd, VK_TAB, MK_SHIFT);
  EXPECT_EQ(GetFocus(), before);
  t.SetFocus();
  Key(t.m_hWnd, VK_TAB, MK_CONTROL);  // Ctrl+Tab stays inside
  EXPECT_EQ(GetFocus(), t.m_hWnd);
  // The table starts with (1, 1) selected, so one step leads to (1, 2).
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 2, 1, 2}));
}

TEST_F(TableKeysTest, AVetoedKeyKeepsTheSelection) {
  Make(4, 3, 0);
  Select({2, 2, 2, 2});
  // Drops whatever the Select above may have recorded, so that only the two keys count.
  t.changes.clear();
  t.vetoes = 1;
  Key(t.m_hWnd, VK_DOWN);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 2, 2, 2}));
  EXPECT_TRUE(t.changes.empty());
  Key(t.m_hWnd, VK_DOWN);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{3, 2, 3, 2}));
  EXPECT_EQ(t.changes.size(), 1u);
}

TEST_F(TableKeysTest, PageKeysMoveTheViewWithTheCurrentCell) {
  Make(50, 3, ATableWnd::optHeaderRow);
  const int ch = t.GetCellHeight();
  // The height is the header row plus ten data rows, so with 50 rows the last possible first row
  // is 50 - 10 + 1 = 41.
  t.MoveWindow(0, 0, 400, 11 * ch);  // 10 data rows
  Select({3, 2, 3, 2});
  // A page is nine rows, one less than the view shows, so one row stays visible. From row 3 with
  // the view at 1, Page Down goes to row 12 and view 10. At the end the view stops at 41 and the
  // cell at 50; upwards both stop at 1.
  struct {
    UINT vk;
    int anchorRow, firstRow;
  } steps[] = {{VK_NEXT, 12, 10}, {VK_NEXT, 21, 19}, {VK_NEXT, 30, 28}, {VK_NEXT, 39, 37},
               {VK_NEXT, 48, 41}, {VK_NEXT, 50, 41}, {VK_NEXT, 50, 41}, {VK_PRIOR, 41, 32},
               {VK_PRIOR, 32, 23}, {VK_PRIOR, 23, 14}, {VK_PRIOR, 14, 5},  {VK_PRIOR, 5, 1},
               {VK_PRIOR, 1, 1}};
  for (auto& s : steps) {
    t.changes.clear();
    ASelectRect before = t.getSelectRect();
    Key(t.m_hWnd, s.vk);
    EXPECT_EQ(t.getSelectRect(), (ASelectRect{s.anchorRow, 2, s.anchorRow, 2})) << s.vk;
    EXPECT_EQ(t.FirstRow(), s.firstRow) << s.vk << " to " << s.anchorRow;
    EXPECT_EQ(GetScrollPos(t.m_hWnd, SB_VERT), s.firstRow);
    // A key that can't move the cell any further must not report a change of selection.
    EXPECT_EQ(t.changes.size(), before == t.getSelectRect() ? 0u : 1u);
  }
  // a veto keeps the selection but not the old view
  t.vetoes = 1;
  Key(t.m_hWnd, VK_NEXT);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 2, 1, 2}));
  // The view had moved by its nine rows, from 1 to 10, before the owner refused the new cell.
  EXPECT_EQ(t.FirstRow(), 10);
}

TEST_F(TableKeysTest, PageLeftAndRightMoveByWholeViews) {
  // The extra 20 pixels show part of a fourth column, which doesn't count as a whole one. The
  // first column can therefore go up to 10 - 3 + 1 = 8.
  Make(5, 10, 0, 40 + 3 * 50 + 20, 200);  // three whole columns show
  ASSERT_EQ(t.HCount(), 8);
  Select({2, 2, 2, 2});
  // A step is two columns, one less than the three whole ones: cell 2 and view 1 become 4 and 3.
  // Near the right end it shrinks, from cell 8 to 9 and then to 10, while the view stops at 8.
  struct {
    bool right;
    int anchorCol, firstCol;
  } steps[] = {{true, 4, 3},  {true, 6, 5},  {true, 8, 7},  {true, 9, 8},  {true, 10, 8},  {true, 10, 8},
               {false, 8, 6}, {false, 6, 4}, {false, 4, 2}, {false, 2, 1}, {false, 1, 1}, {false, 1, 1}};
  for (auto& s : steps) {
    if (s.right)
      t.kbPgRight(1, 0);
    else
      t.kbPgLeft(1, 0);
    EXPECT_EQ(t.getSelectRect().anchorCol, s.anchorCol) << (s.right ? "right" : "left");
    EXPECT_EQ(t.FirstCol(), s.firstCol) << (s.right ? "right" : "left");
  }
}

TEST_F(TableKeysTest, ReturnTypingAndDoubleClicksActivateCellsWithoutEditors) {
  Make(4, 3, ATableWnd::optHeaderRow | ATableWnd::optMultiSelect);
  const int ch = t.GetCellHeight();
  Select({2, 3, 2, 3});
  Key(t.m_hWnd, VK_RETURN);
  Type(t.m_hWnd, "x");
  Type(t.m_hWnd, "\x08");  // control characters start nothing
  // One entry is from Return and one from the "x"; the backspace added none.
  EXPECT_EQ(t.activated, (std::vector<std::pair<int, int>>{{2, 3}, {2, 3}}));
  Select({2, 3, 3, 3});  // more than one cell: nothing
  Key(t.m_hWnd, VK_RETURN);
  EXPECT_EQ(t.activated.size(), 2u);

  Select({3, 1, 3, 1});
  // The header column is 40 wide and the others 50, so x = 60 lies in column 1 and x = 110 in
  // column 2. Row 0 is the header row, which puts row 3 at 3 * ch.
  DoubleClick(t.m_hWnd, {60, 3 * ch + ch / 2});
  EXPECT_EQ(t.activated.back(), std::make_pair(3, 1));
  DoubleClick(t.m_hWnd, {20, 2 * ch + ch / 2});  // a row header
  DoubleClick(t.m_hWnd, {110, ch / 2});          // a column header
  DoubleClick(t.m_hWnd, {20, ch / 2});           // the corner: nothing
  // Headers are reported through their own hook, with 0 for the column of a row header and for the
  // row of a column header.
  EXPECT_EQ(t.headers, (std::vector<std::pair<int, int>>{{2, 0}, {0, 2}}));
}

// ---------------------------------------------------------------- text export

const char kAll[] =
    "#\tH1\tH2\tH3\r\n"
    "R1\t1.1\t1.2\t1.3\r\n"
    "R2\t2.1\t2.2\t2.3\r\n"
    "R3\t3.1\t3.2\t3.3\r\n"
    "R4\t4.1\t4.2\t4.3\r\n";
// A partial export keeps the corner and the headers of the chosen rows and columns, so every value
// can still be identified.
const char kSelected[] =
    "#\tH2\tH3\r\n"
    "R2\t2.2\t2.3\r\n"
    "R3\t3.2\t3.3\r\n";

TEST_F(TableKeysTest, CopiesAllOrTheSelectedCellsAsText) {
  Make(4, 3, ATableWnd::optMultiSelect);  // no header row: the header line is written all the same
  // Both directions of the same block have to give the same text, so the export must put the
  // corners in order itself.
  ASelectRect reversed{3, 3, 2, 2};  // the anchor below and right of the corner
  t.SetSelectRect(reversed);
  std::ostringstream all, sel;
  EXPECT_EQ(t.CopyAsTextInStream(all, 0), 1);
  EXPECT_EQ(t.CopyAsTextInStream(sel, 1), 1);
  EXPECT_EQ(all.str(), kAll);
  EXPECT_EQ(sel.str(), kSelected);
  ASelectRect normal{2, 2, 3, 3};
  t.SetSelectRect(normal);
  std::ostringstream same;
  t.CopyAsTextInStream(same, 1);
  EXPECT_EQ(same.str(), kSelected);

  EXPECT_EQ(t.CopyToClipboardAsText(0), 1);
  CString clip;
  ASSERT_TRUE(plat::ClipboardGetText(clip));
  EXPECT_STREQ(clip, kAll);
  // The clipboard holds the full text at this point and the partial one before the next command,
  // so a command that did nothing would be noticed.
  Command(t.m_hWnd, ID_TABLE_COPY_CLBR_SEL);
  ASSERT_TRUE(plat::ClipboardGetText(clip));
  EXPECT_STREQ(clip, kSelected);
  Command(t.m_hWnd, ID_TABLE_COPY_CLBR_ALL);
  ASSERT_TRUE(plat::ClipboardGetText(clip));
  EXPECT_STREQ(clip, kAll);

  // an empty table still has its header line
  TestTable empty;
  std::ostringstream none;
  EXPECT_EQ(empty.CopyAsTextInStream(none, 0), 1);
  EXPECT_EQ(none.str(), "#\r\n");
}

// A stream buffer that takes a fixed number of bytes and then fails.
class LimitedBuf : public std::streambuf {
public:
  // No buffer area is set up, so each character goes through overflow and the limit is exact to
  // the byte.
  explicit LimitedBuf(size_t room) : room_(room) {}
  std::string text;

protected:
  int_type overflow(int_type c) override {
    // Called with eof there is no character to store, and any value other than eof reports
    // success.
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    // Returning eof tells the stream that the write failed, and the stream then goes into its
    // error state.
    if (text.size() >= room_) return traits_type::eof();
    text.push_back((char)c);
    return c;
  }

private:
  size_t room_;
};

// Counts how many body cells the export asks for.
struct CountingTable : TestTable {
  int asked = 0;
  CString cellAsStr(int row, int col, void* spare) override {
    ++asked;
    return TestTable::cellAsStr(row, col, spare);
  }
};

TEST_F(TableKeysTest, AStreamThatFailsStopsTheExport) {
  CountingTable c;
  ASSERT_TRUE(c.Make(Columns(40, 3, 50), 4, 0, 300, 200));
  // The header line takes 12 bytes, and "R1", a tab, "1.1", another tab and "1" take 8 more. The
  // buffer is thus full inside cell (1, 2), the second body cell, which gives the limit of 2
  // below.
  LimitedBuf buf(20);
  std::ostream out(&buf);
  EXPECT_EQ(c.CopyAsTextInStream(out, 0), 0);
  EXPECT_EQ(buf.text, std::string(kAll, 20));
  EXPECT_LE(c.asked, 2);  // the row where the stream failed, no further
}

TEST_F(TableKeysTest, TheTableMenuOffersBothExports) {
  Make(4, 3, 0);
  t.menuId = IDR_TABLE_MENU;
  // The choice has to be set before the click, since the menu is opened and answered while the
  // click is handled.
  ChooseInNextMenu(ID_TABLE_COPY_CLBR_ALL);
  RightClick(t.m_hWnd, {60, 10});
  Pump();
  ASSERT_EQ(Menus().size(), 1u);
  std::vector<std::pair<CString, UINT>> items;
  for (auto& i : Menus()[0].items) items.emplace_back(i.text, i.id);
  std::vector<std::pair<CString, UINT>> expect{{"Copy to clipboard as text", 0},
                                               {"All cells", ID_TABLE_COPY_CLBR_ALL},
                                               {"Selected cells", ID_TABLE_COPY_CLBR_SEL},
                                               {"Copy to file", 0},
                                               {"All cells...", ID_TABLE_COPY_FILE_ALL},
                                               {"Selected cells...", ID_TABLE_COPY_FILE_SEL}};
  ASSERT_EQ(items.size(), expect.size());
  for (size_t i = 0; i < expect.size(); ++i) {
    EXPECT_STREQ(items[i].first, expect[i].first) << i;
    // The entries with 0 are titles of popups, which have no command id to compare.
    if (expect[i].second) {
      EXPECT_EQ(items[i].second, expect[i].second) << i;
    }
  }
  CString clip;
  ASSERT_TRUE(plat::ClipboardGetText(clip));
  EXPECT_STREQ(clip, kAll);

  // the frequency tables' menu ends with the clipboard popup
  t.menuId = IDR_TABLE_CLBR_MENU;
  ChooseInNextMenu(0);
  RightClick(t.m_hWnd, {60, 10});
  ASSERT_EQ(Menus().size(), 2u);
  const auto& freq = Menus()[1].items;
  // Guards the subtractions below: the size is unsigned, and with fewer than three items the index
  // would wrap round to a huge number.
  ASSERT_GE(freq.size(), 3u);
  EXPECT_STREQ(freq[freq.size() - 3].text, "Copy to clipboard as text");
  EXPECT_EQ(freq[freq.size() - 2].id, (UINT)ID_TABLE_COPY_CLBR_ALL);
  EXPECT_EQ(freq[freq.size() - 1].id, (UINT)ID_TABLE_COPY_CLBR_SEL);
}

TEST_F(TableKeysTest, CopiesIntoATextFileThatIsReplacedOnlyWhenComplete) {
  Make(4, 3, ATableWnd::optMultiSelect);
  ASelectRect sel{2, 2, 3, 3};
  t.SetSelectRect(sel);
  CString path = TempPath("table.txt");
  // The answer is prepared before each command, because the dialog runs inside it.
  AnswerFileDialog(path);
  Command(t.m_hWnd, ID_TABLE_COPY_FILE_ALL);
  ASSERT_EQ(FileDialogs().size(), 1u);
  auto call = FileDialogs()[0];
  EXPECT_FALSE(call.open);
  EXPECT_STREQ(call.filter, "Text file (*.txt)|*.txt|All files (*.*)|*.*||");
  EXPECT_NE(call.flags & OFN_HIDEREADONLY, 0u);
  EXPECT_EQ(kittest::readAll(path.str()), kAll);
  AnswerFileDialog(path);
  Command(t.m_hWnd, ID_TABLE_COPY_FILE_SEL);
  EXPECT_EQ(kittest::readAll(path.str()), kSelected);

  // a disk that fills up: a message, and the earlier file stays as it was
  plat::setWriteBudget(10);
  AnswerFileDialog(path);
  ExpectBox(IDOK, "Can`t create file: ");
  Command(t.m_hWnd, ID_TABLE_COPY_FILE_ALL);
  // Lifts the limit again at once, so that later writes don't fail because of it.
  plat::setWriteBudget(-1);
  // The file still holds the selected cells from the export before, not the first bytes of the
  // failed one.
  EXPECT_EQ(kittest::readAll(path.str()), kSelected);
  // a folder that is not there
  CString missing = TempPath("nowhere/table.txt");
  AnswerFileDialog(missing);
  ExpectBox(IDOK, "Can`t create file: " + missing);
  Command(t.m_hWnd, ID_TABLE_COPY_FILE_ALL);
  EXPECT_FALSE(plat::fileExists(missing));
  // cancelled: nothing
  AnswerFileDialog("");
  Command(t.m_hWnd, ID_TABLE_COPY_FILE_SEL);
  // The two boxes are from the full disk and the missing folder; a cancelled dialog shows none.
  EXPECT_EQ(Boxes().size(), 2u);
  // no scratch file left behind
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(TempFolder().str()))
    if (e.is_regular_file() && e.path().extension() != ".ini") files.push_back(e.path().filename().string());
  // The settings files are left out of the list, so only the exported file may remain in the
  // folder.
  EXPECT_EQ(files, std::vector<std::string>{"table.txt"});
}

// ---------------------------------------------------------------- printing

TEST_F(TableKeysTest, PagesHoldFourAndAHalfMillimetresARow) {
  QImage page(100, 100, QImage::Format_RGB32);
  int height = 270;
  plat::PrintHooks hooks;
  // The height is captured by reference, so each case below changes the paper of the same device.
  hooks.caps = [&height](int index) { return index == VERTSIZE ? height : -1; };
  HDC printer = plat::CreatePaintDeviceDC(&page, hooks);
  ASSERT_NE(printer, nullptr);
  // 270 mm hold 270 / 4.5 = 60 rows, and a header row uses one of them on each page. So 120 rows
  // without a header need 2 pages, 121 need 3, and 59 with a header fit on one. Paper of 4 mm
  // still takes one row a page, and an empty table has one page.
  struct {
    int rows, opts, mm, pages;
  } cases[] = {{100, ATableWnd::optHeaderRow, 270, 2}, {100, 0, 270, 2}, {120, 0, 270, 2}, {121, 0, 270, 3},
               {0, ATableWnd::optHeaderRow, 270, 1}, {3, ATableWnd::optHeaderRow, 4, 3}, {59, ATableWnd::optHeaderRow, 270, 1}};
  for (auto& c : cases) {
    TestTable p;
    p.setRows(c.rows);
    p.setOptions(c.opts);
    height = c.mm;
    EXPECT_EQ(p.GetPages(printer), c.pages) << c.rows << " rows on " << c.mm << " mm";
  }
  DeleteDC(printer);
}

struct PrintTable : TestTable {
  std::vector<std::pair<int, int>> headerCells;
  std::vector<CRect> cellRects;
  void drawHeaderCell(CDC& dc, CRect& r, int row, int col) override {
    headerCells.emplace_back(row, col);
    TestTable::drawHeaderCell(dc, r, row, col);
  }
  void drawCell(CDC& dc, CRect& r, int row, int col, int state) override {
    // Taken before the base class draws, as the rectangle is passed by reference and could be
    // changed there.
    cellRects.push_back(r);
    TestTable::drawCell(dc, r, row, col, state);
  }
};

TEST_F(TableKeysTest, PrintsThePageRowsFlatWithScaledColumns) {
  PrintTable p;
  ASSERT_TRUE(p.Make(Columns(40, 3, 50), 100, ATableWnd::optHeaderRow | ATableWnd::optHorzLines, 300, 200));
  const int ch = p.GetCellHeight();
  QImage page(10, 10, QImage::Format_RGB32);
  plat::PrintHooks hooks;
  hooks.caps = [](int index) { return index == VERTSIZE ? 270 : -1; };
  HDC printer = plat::CreatePaintDeviceDC(&page, hooks);
  ASSERT_EQ(p.GetPages(printer), 2);
  DeleteDC(printer);

  kittest::Canvas canvas(700, 700);
  // The header row takes the first 10 pixels, so a page holds 59 data rows, and the second page
  // starts with row 60.
  CRect area(0, 0, 600, 600);  // 60 rows of 10
  p.recordDraws = true;
  p.PrintWindow(canvas.dc, area, 2);
  EXPECT_EQ(p.isOptSet(ATableWnd::optFlat), 0);
  // Integer division makes this 80 / 12 = 6. The columns are scaled by 6 * 1.25 / ch: with a cell
  // height of 15, say, the factor would be 0.5 and the widths 20 and 25.
  const int fontHeight = 10 * 8 / 12;
  const double scale = fontHeight * 1.25 / ch;
  const int w0 = (int)(40 * scale), w = (int)(50 * scale), x0 = 5;
  // rows 60 to 100 of the second page, all columns from the first, state 0
  ASSERT_EQ(p.drawn.size(), 41u * 3);
  EXPECT_EQ(p.drawn.front(), (Drawn{60, 1, 0}));
  EXPECT_EQ(p.drawn.back(), (Drawn{100, 3, 0}));
  // The first body cell starts right of the row headers and below the header row. It ends one
  // pixel short of the next column, and its bottom at 19 is where the grid line checked below is
  // drawn.
  EXPECT_EQ(p.cellRects.front(), CRect(x0 + w0, 10, x0 + w0 + w - 1, 19));
  // header row, then the page's row headers, then the corner
  ASSERT_EQ(p.headerCells.size(), 3u + 41 + 1);
  EXPECT_EQ(p.headerCells[0], std::make_pair(0, 1));
  EXPECT_EQ(p.headerCells[3], std::make_pair(60, 0));
  EXPECT_EQ(p.headerCells.back(), std::make_pair(0, 0));
  // flat header cells on white paper, body cells unfilled, grid lines in the shadow colour
  EXPECT_EQ(canvas.At(x0 + w0 + 3, 4), RGB(0xE8, 0xE8, 0xE8));
  EXPECT_EQ(canvas.At(x0 + w0 + 3, 14), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(x0 + w0 + 3, 19), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(x0 + w0 + 3 * w + 5, 14), RGB(255, 255, 255));  // right of the columns
  // The area ends at 600, and 650 is still on the canvas, so drawing past the area would show up
  // here.
  EXPECT_EQ(canvas.At(300, 650), RGB(255, 255, 255));                  // below the area
}

// The printing thread sees the flat look; the window on screen keeps its own options and column units.
struct ThreadPrintTable : TestTable {
  int flatHere = -1, flatElsewhere = -1;
  void drawCell(CDC& dc, CRect& r, int row, int col, int state) override {
    // Only the first cell does the check, so no thread is started for the others.
    if (flatHere < 0) {
      flatHere = isOptSet(optFlat);
      std::thread other([&] { flatElsewhere = isOptSet(optFlat); });
      // Waiting here makes sure that the second value is written before drawing goes on.
      other.join();
    }
    TestTable::drawCell(dc, r, row, col, state);
  }
};

TEST_F(TableKeysTest, PrintingOnItsThreadLeavesTheLiveTableAsItWas) {
  // Never shown: widths still in character units, for the printer's font.
  ThreadPrintTable p;
  std::vector<ATableColumn> cols = {{4, ATableWnd::cfUnits}, {16, ATableWnd::cfUnits}, {6, ATableWnd::cfQuarterUnits}};
  p.setColumnPar(cols.data(), (long)cols.size());
  p.setRows(12);
  p.setOptions(ATableWnd::optHeaderRow);
  kittest::Canvas canvas(400, 400);
  CRect area(0, 0, 380, 380);
  std::atomic<bool> done{false};
  std::thread printer([&] {
    p.PrintWindow(canvas.dc, area, 1);
    done = true;
  });
  int seenFlat = 0;
  while (!done) seenFlat += p.isOptSet(ATableWnd::optFlat);  // the window on screen reads its options meanwhile
  // The fields that the printing thread wrote may be read only after this.
  printer.join();
  EXPECT_EQ(seenFlat, 0);
  EXPECT_EQ(p.flatHere, 1) << "the page is drawn flat";
  EXPECT_EQ(p.flatElsewhere, 0) << "other threads see the table's own options meanwhile";
  EXPECT_EQ(p.isOptSet(ATableWnd::optFlat), 0);
  for (int i = 0; i < 3; ++i) {
    // Printing needs widths in pixels for the printer's font, but the columns keep their values in
    // character units.
    EXPECT_EQ(p.Desc(i).width, cols[(size_t)i].width) << i;
    EXPECT_EQ(p.Desc(i).flags, cols[(size_t)i].flags) << i;
  }

  // A table that was flat before printing stays flat after it.
  ThreadPrintTable q;
  q.setColumnPar(cols.data(), (long)cols.size());
  q.setRows(3);
  q.setOpt(ATableWnd::optFlat, 1);
  q.PrintWindow(canvas.dc, area, 1);
  EXPECT_EQ(q.isOptSet(ATableWnd::optFlat), 1);
  // Here the option belongs to the table itself and not just to the printing, so the other thread
  // sees it as well.
  EXPECT_EQ(q.flatElsewhere, 1);
}

}  // namespace

}  // namespace tables_table_keys_test

// Frequency groups: the record and its checked reading, channel masks and ranges, the setup table's hooks,
// and the group editor's grouping, adding, deleting, colours and layout.
#include <QImage>

#include <string>
#include <vector>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "colour/HLS.h"
#include "interaction/tables/AFreqGroupArray.h"
#include "interaction/tables/AFreqGroupFixedStepDlg.h"
#include "interaction/tables/AFreqGroupsWnd.h"
#include "interaction/tables/AFreqIDTbl.h"
#include "mark_test_util.h"

namespace interaction_freq_group_test {

using namespace marktest;

namespace {

// Setups are numbered from 1 while s and i count from 0. IF i of setup s starts at 1.6 GHz + s x
// 10 MHz + i x 32 MHz, so IF 3 of the second setup starts at 1.706 GHz. Channels are 0.5 MHz
// apart.
AUVXFqTbl Table(int setups, int IFs, int channels) {
  std::vector<int> ids;
  for (int s = 0; s < setups; ++s) ids.push_back(s + 1);
  return FqTable(ids, IFs, channels, [](int s, int i) { return 1.6e9 + 1e7 * s + 3.2e7 * i; }, 5e5);
}

// Turns each group's bits into the list of its set positions, so that a whole array compares with
// a literal such as {{1}, {2, 3}}. A group without bits stays as an empty inner list and so
// differs from a missing group.
std::vector<std::vector<int>> Groups(const AFreqGroupArray& a) {
  std::vector<std::vector<int>> v;
  for (int k = 0; k < a.count(); ++k) {
    std::vector<int> g;
    for (int i = 0; i < a(k).count(); ++i)
      if (a(k)(i)) g.push_back(i);
    v.push_back(g);
  }
  return v;
}

using G = std::vector<std::vector<int>>;

// ---------------------------------------------------------------- the array

TEST(AFreqGroupArray, OneGroupPerIFAndEverySetupMarked) {
  AUVXFqTbl fq = Table(2, 4, 16);
  AFreqGroupArray a(fq);
  EXPECT_EQ(Groups(a), (G{{0}, {1}, {2}, {3}}));
  EXPECT_EQ(a.GetFqIDMark().count(), 2);
  EXPECT_EQ(a.GetFqIDMark().GetMarks(), 2);
  EXPECT_EQ(a.growStep(), 256);

  // A table with no IF axis still gets one group, and that group has one bit, not zero.
  AUVXFqTbl noIF = Table(1, 0, 8);
  AFreqGroupArray b(noIF);
  EXPECT_EQ(Groups(b), (G{{0}}));
  EXPECT_EQ(b(0).count(), 1);
}

TEST(AFreqGroupArray, StoresTheRecordAndLoadsItBack) {
  AUVXFqTbl fq = Table(2, 4, 16);
  AFreqGroupArray a(fq);
  // Unmarking the second setup makes the marks uneven, so a load that just marked all setups again
  // would be noticed.
  a.GetFqIDMark()(1, 0);
  std::string bytes = StoredBytes(a);
  // The setup marks take 5 bytes (a 4-byte count and one byte of bits) and the frequency table
  // fills bytes 5 to 164. The groups take 24: a 4-byte count at 165 and four groups of 5 bytes
  // from 169 on.
  ASSERT_EQ(bytes.size(), 189u);  // 5 + 160 + 24
  // Count 2 with the low byte first, then bits 0x01: setup 0 marked, setup 1 not. The length must
  // be given because the literal holds zero bytes, and the string would otherwise end after its
  // first byte.
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x02\x00\x00\x00\x01", 5));
  EXPECT_EQ(bytes.substr(165, 4), std::string("\x04\x00\x00\x00", 4));
  EXPECT_EQ(bytes.substr(169, 5), std::string("\x04\x00\x00\x00\x01", 5));

  AFreqGroupArray b;
  ASSERT_EQ(LoadFrom(b, bytes), 1);
  EXPECT_EQ(Groups(b), Groups(a));
  EXPECT_EQ(b.GetFqIDMark().count(), 2);
  EXPECT_EQ(b.GetFqIDMark()(0), 1);
  EXPECT_EQ(b.GetFqIDMark()(1), 0);
  // b was made without a table, so an equal table here can only have come out of the record.
  EXPECT_EQ(StoredBytes(b.FqTbl()), StoredBytes(a.FqTbl()));
  EXPECT_EQ(StoredBytes(b), bytes);
  AFreqGroupArray c(b);
  EXPECT_EQ(StoredBytes(c), bytes);
}

TEST(AFreqGroupArray, ABadRecordIsRefusedAndChangesNothing) {
  AUVXFqTbl fq = Table(2, 4, 16);
  AFreqGroupArray a(fq);
  const std::string good = StoredBytes(a);
  AUVXFqTbl other = Table(1, 2, 4);
  // The target differs from the good record in setups, IFs, channels and marks. Any part taken
  // over before the refusal would therefore show in its stored bytes.
  AFreqGroupArray keep(other);
  keep.GetFqIDMark() = 0;
  const std::string before = StoredBytes(keep);

  // Overwrites four bytes in a copy of the good record. Offset 0 is the bit count of the setup
  // marks, 5 the table's setup count, 165 the group count and 169 the bit count of the first
  // group.
  auto withInt = [&](size_t at, int32_t v) {
    std::string s = good;
    std::memcpy(s.data() + at, &v, 4);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cuts end in the last group, inside the group count (bytes 165 to 168) and inside the
  // table. The two counts of 3 are subtler: 3 bits still fit in one byte, so the record keeps a
  // consistent length and only a comparison with the table's 4 IFs or 2 setups can reject it.
  std::vector<Case> cases{
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"cut in the group count", good.substr(0, 167)},
      {"cut in the table", good.substr(0, 100)},
      {"group count 2^30", withInt(165, 1 << 30)},
      {"group count -1", withInt(165, -1)},
      {"setup bit count 2^30", withInt(0, 1 << 30)},
      {"setup bit count -5", withInt(0, -5)},
      {"bit count of a group 2^30", withInt(169, 1 << 30)},
      {"a group of another IF count", withInt(169, 3)},
      {"setup marks of another setup count", withInt(0, 3)},
      {"setup count 2^30", withInt(5, 1 << 30)},
      {"empty", std::string()},
  };
  // One object takes all the records in turn, and its bytes are compared after each, so a failure
  // names the record that did the damage.
  for (const Case& c : cases) {
    EXPECT_EQ(LoadFrom(keep, c.bytes), 0) << c.what;
    EXPECT_EQ(StoredBytes(keep), before) << c.what;
  }
}

TEST(AFreqGroupArray, ChannelMaskAndRangeOfAGroup) {
  AUVXFqTbl fq = Table(1, 4, 16);
  AFreqGroupArray a(fq);
  ABitArray g(4);
  g(1, 1);
  g(2, 1);
  a.InsertAt(0, g);
  // The matrix starts with the wrong size and filled with ones. ItemToMatrix has to resize it to
  // IFs x channels and also clear what the group does not cover.
  ABitMatrix m(1, 1);
  m = 1;
  a.ItemToMatrix(0, m);
  ASSERT_EQ(m.Rows(), 4);
  ASSERT_EQ(m.Columns(), 16);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(m(i, c), i == 1 || i == 2) << i << "," << c;
  // The range counts channels through all IFs in one row. With 16 channels, IF 1 begins at 1 x 16
  // = 16 and IF 2 ends at 2 x 16 + 15 = 47.
  int first = -1, last = -1;
  a.GetFreqRange(0, first, last);
  EXPECT_EQ(first, 16);
  EXPECT_EQ(last, 47);
  // A group without IFs gives a first channel above the last one, so a loop from first to last
  // does not run. An index beyond the groups gives the same first value.
  a.InsertAt(0, ABitArray(4));
  a.GetFreqRange(0, first, last);
  EXPECT_EQ(first, 524287);
  EXPECT_EQ(last, 0);
  a.GetFreqRange(99, first, last);
  EXPECT_EQ(first, 524287);
  // An index below zero still sizes the matrix to the table's 4 IFs and clears it, although the
  // call before left ones in it.
  a.ItemToMatrix(-1, m);
  EXPECT_EQ(m.Rows(), 4);
  EXPECT_EQ(m(0, 0), 0);
}

// ---------------------------------------------------------------- the setup table

class SetupHooks : public Shown<AFreqIDTbl> {
public:
  // Both hooks write to one list, so a test can check the order between the two kinds of message
  // as well as their contents.
  std::vector<std::string> heard;
  void SendChangeFreqID(int i) override { heard.push_back("id " + std::to_string(i)); }
  void SendChangeState(int m) override { heard.push_back("state " + std::to_string(m)); }
};

class FreqGroupTest : public plat::test::GuiTest {};

TEST_F(FreqGroupTest, TheSetupTableTellsWhichSetupIsCurrentAndWhetherItIsMarked) {
  // The IDs 4, 6 and 9 differ from the positions 0, 1 and 2, so the test can tell an index from an
  // ID: the hook's "id 1" stands for the setup shown as "#6".
  AUVXFqTbl fq = FqTable({4, 6, 9}, 2, 4, [](int, int) { return 1e9; }, 1e6);
  ABitArray marks(3);
  marks = 1;
  marks(1, 0);
  SetupHooks t;
  t.SetParameters(&fq, &marks);
  EXPECT_STREQ(t.cellAsStr(2, 1, nullptr), "#6");
  ASSERT_TRUE(t.Make(200, 100));
  ASSERT_FALSE(t.heard.empty()) << "the set-up tells the state of setup 0";
  // How often the state is told during the set-up is left open; only its value is fixed.
  for (auto& h : t.heard) EXPECT_EQ(h, "state 1");
  t.heard.clear();
  // Rows count from 1, so row 2 is setup 1. The change of setup is told before the state, and the
  // state is that of the newly chosen setup.
  Click(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(t.heard, (std::vector<std::string>{"id 1", "state 0"}));
  t.heard.clear();
  DoubleClick(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(marks(1), 1);
  EXPECT_EQ(t.heard.back(), "state 1");
  t.heard.clear();
  // The choice has to be waiting before the right click, because the menu opens and is answered
  // inside that click.
  ChooseInNextMenu(10103);
  RightClick(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(marks.GetMarks(), 0);
  EXPECT_EQ(t.heard, (std::vector<std::string>{"id 1", "state 0"}));
  ASSERT_FALSE(Menus().empty());
  for (auto& i : Menus().back().items) EXPECT_EQ(i.state & MF_GRAYED, 0u) << i.text.str();

  // the other direction keeps the marks and names the setups in full
  marks(2, 1);
  t.SetDirect(1);
  t.ReConstruct(ASelectRect{1, 1, 1, 1});
  EXPECT_EQ(t.rows(), 1);
  EXPECT_EQ(t.columns(), 3);
  EXPECT_STREQ(t.cellAsStr(1, 3, nullptr), "Freq. ID #9");
  // The start value -1 is neither marked nor unmarked, so a call that leaves the variable alone
  // fails the check.
  int marked = -1;
  t.cellAsStr(1, 3, &marked);
  EXPECT_EQ(marked, 1);

  // a single setup: grey, fixed, its menu items grey
  AUVXFqTbl one = FqTable({4}, 2, 4, [](int, int) { return 1e9; }, 1e6);
  ABitArray single(1);
  single = 1;
  t.SetParameters(&one, &single);
  t.SetDirect(0);
  t.ReConstruct(ASelectRect{1, 1, 1, 1});
  DoubleClick(t.m_hWnd, t.Centre(1, 1));
  EXPECT_EQ(single(0), 1);
  QImage img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(1, 1).x, t.MarkCorner(1, 1).y), 12);
  // This menu is opened only to read the states of its items.
  ChooseInNextMenu(0);
  RightClick(t.m_hWnd, t.Centre(1, 1));
  for (auto& i : Menus().back().items) EXPECT_NE(i.state & MF_GRAYED, 0u) << i.text.str();
}

// ---------------------------------------------------------------- the editor

class EditorTest : public FreqGroupTest {
protected:
  // The window receives the address of groups, so what the editor changes can be read directly
  // from that member. The parameters are set before the window is created, and Pump then works off
  // the waiting messages before a test starts to click.
  void Open(int setups, int IFs, int w = 700, int h = 400) {
    fq = Table(setups, IFs, 8);
    groups = AFreqGroupArray(fq);
    wnd.SetParameters(&groups);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr));
    Pump();
  }
  AFreqGroupTbl& table() { return wnd.GroupTable(); }
  // Double clicks the header of IF i (0-based) of the group table, whose columns are 9 and 12 units wide.
  void Pick(int IF) {
    // For IF 2 the click lands at 9 + 24 + 6 = 39 units: past the row headers and two columns,
    // then half a column further. Half a cell height down is the middle of the header row.
    int unit = UnitWidth();
    DoubleClick(table().m_hWnd, POINT{9 * unit + IF * 12 * unit + 6 * unit, table().GetCellHeight() / 2});
  }
  // A table's width unit: the average character width of its font plus one.
  static int UnitWidth() {
    HDC dc = plat::CreateMeasuringDC();
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmAveCharWidth + 1;
  }
  std::vector<int> Bits(const ABitArray& b) {
    std::vector<int> v;
    for (int i = 0; i < b.count(); ++i)
      if (b(i)) v.push_back(i);
    return v;
  }
  AUVXFqTbl fq;
  AFreqGroupArray groups;
  // Members are destroyed in reverse order, so the window goes before the groups it points to.
  // Moving it above them would turn that round.
  AFreqGroupsWnd wnd;
};

TEST_F(EditorTest, GroupingWithAFixedStepLeavesTheRestInTheLastGroup) {
  Open(1, 8);
  EXPECT_TRUE(table().IsEnabled());
  // The handler must be registered before the command that opens the dialog; it runs while that
  // command is still at work.
  OnNextDialog(AFreqGroupFixedStepDlg::IDD, [&](HWND dlg) {
    char caption[64] = {0};
    ::GetWindowText(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "Groupping with fixed step");
    HWND spin = FindById(dlg, AFreqGroupFixedStepDlg::IDC_STEP_SPIN);
    int lo = 0, hi = 0;
    ::SendMessage(spin, UDM_GETRANGE32, (WPARAM)&lo, (LPARAM)&hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 8);
    HWND edit = FindById(dlg, AFreqGroupFixedStepDlg::IDC_STEP);
    // 9 is just above the upper limit, which equals the 8 IFs. OK then brings a message box and
    // leaves the dialog open, so the same window can take a second value.
    SetText(edit, "9");
    ExpectBox(IDOK);  // out of the range: the dialog stays
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(::IsWindow(dlg));
    SetText(edit, "3");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  Command(table().m_hWnd, 10123);
  // Steps of 3 over 8 IFs give two full groups, and the remaining IFs 6 and 7 form a shorter third
  // one.
  EXPECT_EQ(Groups(groups), (G{{0, 1, 2}, {3, 4, 5}, {6, 7}}));
  EXPECT_EQ(Bits(table().Grouped()).size(), 8u);
  EXPECT_TRUE(Bits(table().Picked()).empty());
  EXPECT_EQ(wnd.InfoTable().rows(), 3);

  // Cancel changes nothing
  OnNextDialog(AFreqGroupFixedStepDlg::IDD, [&](HWND dlg) { ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
  Command(table().m_hWnd, 10123);
  EXPECT_EQ(Groups(groups), (G{{0, 1, 2}, {3, 4, 5}, {6, 7}}));
}

TEST_F(EditorTest, AGroupOfNeighbouringIFsGoesBetweenItsNeighbours) {
  Open(1, 6);
  // Replaces the groups by single-IF groups directly in the array. The window does not see such a
  // change by itself, so the parameters are set again to make it read the groups anew.
  auto setGroups = [&](std::initializer_list<int> ifs) {
    groups.Free();
    for (int IF : ifs) {
      ABitArray g(6);
      g(IF, 1);
      groups.Add(g);
    }
    wnd.SetParameters(&groups);
    Pump();
  };
  // IFs 2 and 4 are no neighbours: a message and no group
  setGroups({1, 5});
  Pick(2);
  Pick(4);
  EXPECT_EQ(Bits(table().Picked()), (std::vector<int>{2, 4}));
  ExpectBox(IDOK, "Infalid selection. Selected IFs must be neighbor");
  Key(table().m_hWnd, VK_INSERT);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Groups(groups), (G{{1}, {5}}));
  ExpectBox(IDOK, "Infalid selection");
  // The direct call meets the same picks as the key did, shows a box too and returns -1 instead of
  // a group index.
  EXPECT_EQ(table().AddFreqGroup(), -1);

  // Setting the parameters again also drops the picks left over from the refused attempt, as the
  // checks below show.
  setGroups({1, 4});
  EXPECT_EQ(Bits(table().Grouped()), (std::vector<int>{1, 4}));
  EXPECT_TRUE(Bits(table().Picked()).empty());
  Pick(4);
  EXPECT_TRUE(Bits(table().Picked()).empty()) << "a grouped IF cannot be picked";
  Pick(2);
  Pick(3);
  ChooseInNextMenu(10120);
  RightClick(table().m_hWnd, POINT{5, table().GetCellHeight() * 3});
  // The new group is not appended: {2, 3} goes in at index 1, which keeps the groups in the order
  // of their IFs. The list selects its row 2 to match.
  EXPECT_EQ(Groups(groups), (G{{1}, {2, 3}, {4}}));
  EXPECT_EQ(wnd.InfoTable().rows(), 3);
  EXPECT_EQ(wnd.InfoTable().getSelectRect(), (ASelectRect{2, 1, 2, 1}));
  EXPECT_TRUE(Bits(table().Picked()).empty());
  EXPECT_EQ(Bits(table().Grouped()), (std::vector<int>{1, 2, 3, 4}));

  // deleting {2, 3} while IF 0 is picked: their ground goes, IF 0 stays picked
  Pick(0);
  ChooseInNextMenu(10121);
  int listRow = wnd.InfoTable().GetCellHeight();
  RightClick(wnd.InfoTable().m_hWnd, POINT{20, listRow * 3 / 2});  // deletes the selected row, the new group
  EXPECT_EQ(Groups(groups), (G{{1}, {4}}));
  EXPECT_EQ(Bits(table().Grouped()), (std::vector<int>{1, 4}));
  EXPECT_EQ(Bits(table().Picked()), (std::vector<int>{0}));
  // Column 3 is IF 2, no longer in a group. The qualified call passes by the override and gives
  // the plain table's colour to compare with. Column 1 is the picked IF 0, and column 2 is IF 1,
  // which is in group 0.
  EXPECT_EQ(table().GetCellBkColor(1, 3, 0), table().AMarkTable::GetCellBkColor(1, 3, 0));
  EXPECT_EQ(table().GetCellBkColor(1, 1, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(table().GetCellBkColor(1, 2, 0), table().GetGroupBkColor(0));
  EXPECT_EQ(table().DeleteFreqGroup(7), 0);
  EXPECT_EQ(wnd.IsValidClose(0), 1);
}

TEST_F(EditorTest, AnUnmarkedSetupGreysTheGroupTable) {
  Open(2, 4);
  auto& ids = wnd.FreqIdTable();
  // The mouse positions below assume that the setups lie side by side, so the test stops here if
  // they do not.
  ASSERT_EQ(ids.IsHorizontal(), 1) << "two setups fit the width";
  EXPECT_TRUE(table().IsEnabled());
  // unmark setup 1 (the current one)
  DoubleClick(ids.m_hWnd, POINT{20, ids.GetCellHeight() / 2});
  EXPECT_EQ(groups.GetFqIDMark()(0), 0);
  EXPECT_FALSE(table().IsEnabled());
  EXPECT_EQ(table().GetCellBkColor(1, 1, 0), HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 25, 0));
  Pick(1);
  EXPECT_TRUE(Bits(table().Picked()).empty());
  // the second setup is marked: choosing it enables the table again
  Click(ids.m_hWnd, POINT{ids.getColumnsWidth() - 10, ids.GetCellHeight() / 2});
  // The click ten pixels from the right end of the columns hits the last setup, whose mark is
  // still set. The group table follows the mark of the current setup, not the number of marks.
  EXPECT_TRUE(table().IsEnabled());
  ChooseInNextMenu(10103);
  RightClick(ids.m_hWnd, POINT{20, ids.GetCellHeight() / 2});
  EXPECT_FALSE(table().IsEnabled());
  ExpectBox(IDOK, "Not selected Freq. ID");
  EXPECT_EQ(wnd.IsValidClose(1), 0);
}

TEST_F(EditorTest, AllInOneAndDeletingEveryGroup) {
  Open(1, 4);
  ChooseInNextMenu(10122);
  RightClick(table().m_hWnd, POINT{5, table().GetCellHeight() * 2});
  EXPECT_EQ(Groups(groups), (G{{0, 1, 2, 3}}));
  EXPECT_EQ(wnd.InfoTable().rows(), 1);
  // The same command number means all in one group in the group table and delete all in the list,
  // so the window that gets the right click decides.
  ChooseInNextMenu(10122);  // in the list: "Delete all frequency groups"
  RightClick(wnd.InfoTable().m_hWnd, POINT{20, wnd.InfoTable().GetCellHeight() / 2});
  EXPECT_TRUE(Groups(groups).empty());
  EXPECT_TRUE(Bits(table().Grouped()).empty());
  EXPECT_EQ(wnd.InfoTable().rows(), 0);
  ExpectBox(IDOK, "Not selected frequency group.");
  EXPECT_EQ(wnd.IsValidClose(1), 0);
}

TEST_F(EditorTest, WithOneIFAllInOneIsGreyAndDoesNothing) {
  Open(1, 1);
  EXPECT_EQ(Groups(groups), (G{{0}}));
  ChooseInNextMenu(10122);
  RightClick(table().m_hWnd, POINT{5, table().GetCellHeight() * 2});
  ASSERT_FALSE(Menus().empty());
  for (auto& i : Menus().back().items)
    if (i.id == 10122 || i.id == 10123 || i.id == 10121) {
      EXPECT_NE(i.state & MF_GRAYED, 0u) << i.text.str();
    }
  EXPECT_EQ(Groups(groups), (G{{0}}));
  // The direct call goes round the greyed menu item, so the method itself must leave a single IF's
  // group as it is.
  table().AllInOne();
  EXPECT_EQ(Groups(groups), (G{{0}}));
}

TEST_F(EditorTest, TheSetupTableLiesAsARowWhenTheSetupsFitElseAsAColumn) {
  Open(12, 2, 300, 300);
  auto& ids = wnd.FreqIdTable();
  EXPECT_EQ(ids.IsHorizontal(), 0);
  CRect r;
  ids.GetWindowRect(&r);
  wnd.ScreenToClient(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.Width(), ids.getColumnsWidth() + 4);
  CRect client;
  wnd.GetClientRect(&client);
  // The list takes a fifth of the client height, cut to a whole number, with 2 pixels between. A
  // client height of 300 gives 60 to the list and 238 to the setup column.
  int listH = (int)(0.2 * client.Height());
  EXPECT_EQ(r.Height(), client.Height() - 2 - listH);
  wnd.MoveWindow(0, 0, 2000, 300);
  EXPECT_EQ(ids.IsHorizontal(), 1);
  // 1 forces the column even where a row would fit, and -1 hands the choice back to the available
  // width.
  wnd.SetDirect(1);
  EXPECT_EQ(ids.IsHorizontal(), 0);
  wnd.SetDirect(-1);
  EXPECT_EQ(ids.IsHorizontal(), 1);
  CRect g;
  table().GetWindowRect(&g);
  wnd.ScreenToClient(&g);
  EXPECT_EQ(g.top, ids.GetCellHeight() + 4);
}

TEST(AFreqGroupTbl, FourShadesOfOneHueThenTheNextHue) {
  AFreqGroupTbl t;
  // RGB_HLS packs the hue into the lowest byte and the lightness into the next one.
  auto hue = [](COLORREF c) { return (int)(RGB_HLS(c) & 0xFF); };
  auto light = [](COLORREF c) { return (int)((RGB_HLS(c) >> 8) & 0xFF); };
  for (int g = 1; g < 4; ++g) {
    EXPECT_NEAR(hue(t.GetGroupBkColor(g)), hue(t.GetGroupBkColor(0)), 2) << g;
    EXPECT_LT(light(t.GetGroupBkColor(g)), light(t.GetGroupBkColor(g - 1))) << g;
  }
  int h0 = hue(t.GetGroupBkColor(0)), h4 = hue(t.GetGroupBkColor(4));
  // Hue is a byte that wraps round, so 256 is added before the remainder is taken: from 240 to 14
  // is (14 - 240 + 256) % 256 = 30.
  EXPECT_NEAR((h4 - h0 + 256) % 256, 30, 3);
  DWORD base = RGB_HLS(GetSysColor(COLOR_HIGHLIGHT));
  // Group 5 is the second shade of the second hue. The mask keeps lightness and saturation of the
  // base and lets the hue wrap within its byte after the 30 is added.
  EXPECT_EQ(t.GetGroupBkColor(5), HLS_TRANSFORM(HLS_RGB((base & 0xFFFF00u) | ((base + 30) & 0xFF)), 80, 0));
}

}  // namespace

}  // namespace interaction_freq_group_test

// Telescope and baseline tables: the telescope list of a baseline set, its mark table and dialog, the
// baseline tables with their cross and auto marking and read-only form, and the baseline selection pane.
#include <QImage>

#include <cstring>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>

#include "interaction/dialogs/ATlscDlg.h"
#include "interaction/tables/ABLSelectCmnWnd.h"
#include "interaction/tables/ABLTable.h"
#include "interaction/tables/AMarkBLTable.h"
#include "interaction/tables/AMarkTlscTable.h"
#include "interaction/tables/ATelescopes.h"
#include "mark_test_util.h"

namespace interaction_baseline_table_test {

using namespace marktest;

namespace {

// A flag of 0 means the baseline is selected; other values mean left out, with 2 used to check
// that not only 1 counts.
struct BL {
  int a, b, flag;
};

ABaseLine Baselines(std::initializer_list<BL> items) {
  ABaseLine set(0, 64);
  for (const BL& i : items) set.Add(ABaseLineItem(i.a, i.b, false).setFlag(i.flag));
  return set;
}

AUVXAntenns Antennas(std::initializer_list<std::pair<const char*, int>> items) {
  AUVXAntenns list;
  for (auto& [name, number] : items) {
    AUVXTlscItem t{};
    std::strncpy(t.name, name, sizeof t.name - 1);
    t.number = number;
    list.Add(t);
  }
  return list;
}

std::vector<int> Flags(const ABaseLine& set) {
  std::vector<int> v;
  for (int k = 0; k < set.count(); ++k) v.push_back(set(k).flag);
  return v;
}

// The limits leave room for blended text edges: (200, 40, 40) counts, while a grey of (120, 120,
// 120) fails on green and blue.
bool Reddish(COLORREF c) { return GetRValue(c) > 100 && GetGValue(c) < 80 && GetBValue(c) < 80; }

// Whether any pixel of the rectangle is reddish.
bool RedIn(const QImage& img, const CRect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (Reddish(Px(img, x, y))) return true;
  return false;
}

class MarkBLTest : public plat::test::GuiTest {};

// ---------------------------------------------------------------- telescopes

TEST(ATelescopes, TheAntennasOfTheBaselinesInTheOrderOfTheAntennaTable) {
  AUVXAntenns ants = Antennas({{"EF", 5}, {"  WB  ", 2}, {"UNUSED", 9}, {"ALONGNAMEOF17CHR", 3}, {"ON", 4}});
  // 7 is in no antenna table; 9 in no baseline; 4 only on a left-out baseline
  ABaseLine set = Baselines({{2, 3, 1}, {2, 5, 0}, {3, 5, 1}, {3, 7, 0}, {4, 5, 1}});
  // The telescopes follow the antenna table, 5, 2, 9, 3, 4. Number 9 drops out because no baseline
  // has it, and 7 because the table lacks it, which leaves 5, 2, 3 and 4. Spaces round a name go,
  // and the 16 characters of the long one become 15.
  ATelescopes list(set, ants);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.growStep(), 256);
  struct Want {
    const char* name;
    int number;
    bool used;
  };
  // A telescope is used if at least one of its baselines has flag 0. For 3 that is 3-7 alone, so
  // it counts although 7 is not in the list; 4 has just 4-5 with flag 1 and is unused.
  Want want[] = {{"EF", 5, true}, {"WB", 2, true}, {"ALONGNAMEOF17CH", 3, true}, {"ON", 4, false}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_STREQ(list(k).name, want[k].name) << k;
    EXPECT_EQ(list(k).number, want[k].number) << k;
    EXPECT_EQ(list(k).flag == 0, want[k].used) << k;
  }
  ATlscItem cut(CString("0123456789ABCDEFGHIJ"), 7, 3);
  EXPECT_EQ(std::strlen(cut.name), 15u);
  EXPECT_EQ(cut.flag, 3);
}

TEST(ATelescopes, LookupAnswersRightWhateverTheOrderOfTheList) {
  ATelescopes list;
  for (int n : {5, 2, 9, 3}) list.Add(ATlscItem(CString("T"), n, 0));
  struct Case {
    int number, found, index;
  };
  // On a miss the index expected here equals the count of smaller numbers: 4 has 2 and 3 below it
  // and gives 2, 12 has all four and gives 4.
  for (Case c : {Case{5, 1, 0}, Case{2, 1, 1}, Case{9, 1, 2}, Case{3, 1, 3}, Case{1, 0, 0}, Case{4, 0, 2},
                 Case{12, 0, 4}}) {
    // -7 is no possible index, so the check proves that the call also sets it on a miss.
    int index = -7;
    EXPECT_EQ(list.HasTelescop(c.number, index), c.found) << c.number;
    EXPECT_EQ(index, c.index) << c.number;
  }
  ATelescopes empty;
  int index = -7;
  EXPECT_EQ(empty.HasTelescop(3, index), 0);
  EXPECT_EQ(index, 0);
}

TEST_F(MarkBLTest, TelescopeTableTogglesTheFlagsOfTheCallersList) {
  ATelescopes list;
  for (int n : {1, 2, 3}) list.Add(ATlscItem(CString("T"), n, 0));
  list(1).flag = 2;
  Shown<AMarkTlscTable> t;
  t.SetParameters(&list);
  EXPECT_EQ(t.nSelected(), 2);
  ASSERT_TRUE(t.Make(200, 150));
  EXPECT_EQ(t.GetMenuID(), 10003);
  QImage img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(1, 1).x, t.MarkCorner(1, 1).y), 10);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(2, 1).x, t.MarkCorner(2, 1).y), 11) << "any flag but 0 shows unmarked";
  // Row 1 is list(0), so row 2 toggles list(1): 2 becomes 0, then 0 becomes 1. The old 2 does not
  // come back.
  DoubleClick(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(list(1).flag, 0);
  DoubleClick(t.m_hWnd, t.Centre(2, 1));
  EXPECT_EQ(list(1).flag, 1);
  ChooseInNextMenu(10103);
  RightClick(t.m_hWnd, t.Centre(1, 1));
  EXPECT_EQ(t.nSelected(), 0);
  ChooseInNextMenu(10102);
  RightClick(t.m_hWnd, t.Centre(1, 1));
  EXPECT_EQ(t.nSelected(), 3);
}

TEST_F(MarkBLTest, TelescopeDialogMarksStayInTheListAfterCancel) {
  ATelescopes list;
  for (int n : {1, 2, 3}) list.Add(ATlscItem(CString("T"), n, 0));
  ATlscDlg dlg;
  dlg.SetParameters(&list);
  CString caption;
  OnNextDialog(ATlscDlg::IDD, [&](HWND h) {
    char text[64] = {0};
    ::GetWindowText(h, text, sizeof text);
    caption = text;
    HWND table = FindById(h, ATlscDlg::IDC_TLSC_TABLE);
    ASSERT_EQ(table, dlg.Table().m_hWnd);
    DoubleClick(table, RowCentre(dlg.Table(), 2));
    ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_STREQ(caption, "Select telescopes");
  EXPECT_EQ(list(1).flag, 1);
}

// ---------------------------------------------------------------- baselines

TEST_F(MarkBLTest, CrossAndAutoMarkingLeaveTheOtherKindAsItWas) {
  // A baseline of a telescope with itself is auto, the others are cross: here places 0, 2 and 4
  // against 1 and 3.
  ABaseLine set = Baselines({{1, 1, 1}, {1, 2, 1}, {2, 2, 0}, {2, 3, 1}, {3, 3, 2}});
  Shown<AMarkBLTable> t;
  t.SetParameters(&set, 1);
  ASSERT_TRUE(t.Make(200, 200));
  EXPECT_EQ(t.GetMenuID(), 10001);
  ChooseInNextMenu(10104);  // Mark all Cross
  RightClick(t.m_hWnd, t.Centre(1, 1));
  ASSERT_EQ(Menus().size(), 1u);
  std::vector<UINT> ids;
  for (auto& i : Menus()[0].items) ids.push_back(i.id);
  EXPECT_EQ(ids, (std::vector<UINT>{10100, 10101, 10102, 10103, 10104, 10105, 10106, 10107}));
  EXPECT_STREQ(Menus()[0].items[4].text, "Mark all Cross");
  EXPECT_EQ(Flags(set), (std::vector<int>{1, 0, 0, 0, 2}));
  ChooseInNextMenu(10107);  // Unmark all Auto
  RightClick(t.m_hWnd, t.Centre(1, 1));
  // The unmarked kind gets 1 throughout, so the 2 of baseline 3-3 is overwritten; the marking of
  // the cross ones before had left it.
  EXPECT_EQ(Flags(set), (std::vector<int>{1, 0, 1, 0, 1}));
  ChooseInNextMenu(10106);  // Mark all Auto
  RightClick(t.m_hWnd, t.Centre(1, 1));
  EXPECT_EQ(Flags(set), (std::vector<int>{0, 0, 0, 0, 0}));
  ChooseInNextMenu(10105);  // Unmark all Cross
  RightClick(t.m_hWnd, t.Centre(1, 1));
  EXPECT_EQ(Flags(set), (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(t.nSelected(), 3);
}

TEST_F(MarkBLTest, AFlagOtherThanZeroOrOneShowsAndCountsUnmarkedAndTogglesToZero) {
  ABaseLine set = Baselines({{1, 2, 0}, {1, 3, 2}});
  Shown<AMarkBLTable> t;
  t.SetParameters(&set, 1);
  EXPECT_EQ(t.nSelected(), 1);
  ASSERT_TRUE(t.Make(200, 100));
  QImage img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(2, 1).x, t.MarkCorner(2, 1).y), 11);
  // The click makes the row current for the keys that follow; Return then turns 2 into 0, and
  // Space 0 into 1.
  Click(t.m_hWnd, t.Centre(2, 1));
  Key(t.m_hWnd, VK_RETURN);
  EXPECT_EQ(set(1).flag, 0);
  img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(2, 1).x, t.MarkCorner(2, 1).y), 10);
  Key(t.m_hWnd, VK_SPACE);
  EXPECT_EQ(set(1).flag, 1);
}

TEST_F(MarkBLTest, AReadOnlyBaselineTableOnlyShowsItsMarks) {
  ABaseLine set = Baselines({{1, 1, 0}, {1, 2, 1}, {2, 3, 0}, {3, 4, 2}});
  const std::vector<int> flags = Flags(set);
  Shown<AMarkBLTable> t;
  t.SetParameters(&set, 0);
  EXPECT_EQ(t.isOptSet(ATableWnd::optNoSelColour), 1);
  EXPECT_EQ(t.isOptSet(ATableWnd::optMultiSelect), 0);
  ASSERT_TRUE(t.Make(200, 150));
  QImage img = Capture(t.m_hWnd);
  for (int row = 1; row <= 4; ++row) {
    POINT m = t.MarkCorner(row, 1);
    bool marked = flags[(size_t)row - 1] == 0;
    // Codes 12 and 13 stand for the marked and unmarked box of a read-only table, where an
    // editable one gives 10 and 11.
    EXPECT_EQ(MarkAt(img, m.x, m.y), marked ? 12 : 13) << row;
    CRect text = t.DrawRect(row, 1);
    // Skips the left 24 pixels, so that the search for red covers the text and not the mark.
    text.left += 24;
    EXPECT_EQ(RedIn(img, text), !marked) << row;
  }
  EXPECT_FALSE(HasPureBlue(img));
  for (int row = 1; row <= 4; ++row) {
    DoubleClick(t.m_hWnd, t.Centre(row, 1));
    Key(t.m_hWnd, VK_RETURN);
  }
  for (UINT id = 10100; id <= 10107; ++id) {
    ChooseInNextMenu(id);
    RightClick(t.m_hWnd, t.Centre(2, 1));
  }
  EXPECT_EQ(Flags(set), flags);
  // Called directly, the commands answer 0 for refused; on an editable table they answer 1, even
  // when it is empty.
  EXPECT_EQ(t.cmMark(1), 0);
  EXPECT_EQ(t.cmMarkAll(1), 0);
  EXPECT_EQ(t.cmMarkCross(1), 0);
  EXPECT_EQ(t.cmMarkAuto(1), 0);
  EXPECT_EQ(Flags(set), flags);
}

TEST_F(MarkBLTest, TheSelectedBaselineOfTheListAndAnEmptySet) {
  ABaseLine set = Baselines({{1, 2, 0}, {1, 3, 0}, {2, 3, 0}, {3, 4, 0}});
  Shown<ABLTable> list;
  // The selection counts from 0 and the rows from 1, so baseline 2 is row 3, and the click on row
  // 4 below gives 3.
  list.SetParameters(&set, 2, 0);
  EXPECT_EQ(list.Selection(), 2);
  EXPECT_EQ(list.getSelectRect(), (ASelectRect{3, 1, 3, 1}));
  EXPECT_EQ(list.isOptSet(ATableWnd::optNoSelColour), 1);
  ASSERT_TRUE(list.Make(150, 150));
  EXPECT_EQ(list.GetMenuID(), 0);
  Click(list.m_hWnd, list.Centre(4, 1));
  EXPECT_EQ(list.Selection(), 3);

  ABaseLine none;
  Shown<AMarkBLTable> empty;
  empty.SetParameters(&none, 1);
  EXPECT_EQ(empty.rows(), 0);
  EXPECT_EQ(empty.nSelected(), 0);
  EXPECT_EQ(empty.cmMarkAll(1), 1);
  EXPECT_EQ(empty.cmMarkCross(0), 1);
}

// ---------------------------------------------------------------- the selection pane

class PaneTest : public MarkBLTest {
protected:
  void SetUp() override {
    MarkBLTest::SetUp();
    // telescope 2 has no selected baseline
    set = Baselines({{1, 2, 1}, {1, 3, 0}, {1, 4, 1}, {2, 3, 1}, {2, 4, 1}, {3, 4, 0}, {4, 4, 1}});
    ants = Antennas({{"A1", 1}, {"A2", 2}, {"A3", 3}, {"A4", 4}});
    pane.SetParameters(&set, &ants);
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr));
  }
  // "Telescopes...": telescope (row) toggled in the dialog, which then ends with code.
  void Choose(int row, int code) {
    OnNextDialog(ATlscDlg::IDD, [this, row, code](HWND h) {
      HWND table = FindById(h, ATlscDlg::IDC_TLSC_TABLE);
      // FromHandlePermanent finds the dialog's own C++ object for the handle, and null if there is
      // none; FromHandle could make a temporary CWnd, on which the cast fails.
      auto* t = dynamic_cast<AMarkTlscTable*>(CWnd::FromHandlePermanent(table));
      ASSERT_NE(t, nullptr);
      seen = t->nSelected();
      DoubleClick(table, RowCentre(*t, row));
      ::SendMessage(h, WM_COMMAND, (WPARAM)code, 0);
    });
    // The dialog runs inside this call, so the handler has to be set first and has finished when
    // Choose returns.
    Command(pane.m_hWnd, ABLSelectCmnWnd::IDC_TELESCOPES);
  }
  ABaseLine set;
  AUVXAntenns ants;
  ABLSelectCmnWnd pane;
  int seen = -1;
};

TEST_F(PaneTest, LeavingOutATelescopeLeavesOutItsBaselinesAndSelectsTheRest) {
  HWND button = FindById(pane.m_hWnd, ABLSelectCmnWnd::IDC_TELESCOPES);
  ASSERT_NE(button, nullptr);
  char text[32] = {0};
  ::GetWindowText(button, text, sizeof text);
  EXPECT_STREQ(text, "Telescopes...");
  CRect b, client;
  ::GetWindowRect(button, &b);
  pane.GetClientRect(&client);
  // Integer arithmetic: a cell of 17 pixels gives 238 / 10 = 23. The table then takes the rest of
  // the client height less one pixel, 276 of 300.
  EXPECT_EQ(b.Height(), pane.Table().GetCellHeight() * 14 / 10);
  CRect tr;
  pane.Table().GetWindowRect(&tr);
  EXPECT_EQ(tr.Height(), client.Height() - b.Height() - 1);

  Choose(3, IDOK);
  EXPECT_EQ(seen, 3);
  // At first 1, 3 and 4 are in use, through 1-3 and 3-4. Without 3, the baselines among 1 and 4
  // are set to 0, that is 1-4 and also the auto baseline 4-4, and the rest to 1; telescope 2 stays
  // out.
  EXPECT_EQ(Flags(set), (std::vector<int>{1, 1, 0, 1, 1, 1, 0}));
}

// The marks in the telescope list do change, as in the dialog's own test, but they reach the
// baselines only through IDOK.
TEST_F(PaneTest, CancelKeepsTheBaselineTicks) {
  const std::vector<int> flags = Flags(set);
  Choose(3, IDCANCEL);
  EXPECT_EQ(Flags(set), flags);
}

TEST_F(PaneTest, NoSelectedBaselineIsRefusedWithAMessage) {
  EXPECT_EQ(pane.IsValidClose(1), 1);
  pane.Table().cmMarkAll(0);
  // Argument 0 asks without telling the user; with 1 the same refusal also shows the message.
  EXPECT_EQ(pane.IsValidClose(0), 0);
  EXPECT_TRUE(Boxes().empty());
  ExpectBox(IDOK, "No baselines selected.");
  EXPECT_EQ(pane.IsValidClose(1), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

}  // namespace interaction_baseline_table_test

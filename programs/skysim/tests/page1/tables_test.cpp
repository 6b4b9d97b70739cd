// The page's Stokes and time tables: marks and modes against the product list, intervals inserted and deleted.
#include <gtest/gtest.h>

#include <vector>

#include "skysim_frame_util.h"


namespace page1_tables_test {
using namespace skysimtest;

namespace {

// Edits the Stokes and time tables of a started page and reads the result back from frame->obs,
// the lists the tables write into. Changes arrive as direct cell calls, keys, a context menu or
// the combo box. Products, Labels and Kind take a snapshot of the list, the shown column labels
// and the selected mode, so each step can be compared as a whole. Table rows and columns count
// from 1, the lists from 0.
class SkysimTables : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(Start());
    Page1().NewObs();
  }
  AMStokesTbl& Stokes() { return Page1().stokesTbl; }
  std::vector<short> Products() {
    std::vector<short> v;
    for (int k = 0; k < frame->obs.products.count(); ++k) v.push_back(frame->obs.products(k));
    return v;
  }
  std::vector<CString> Labels() {
    std::vector<CString> v;
    for (int c = 1; c <= Stokes().columns(); ++c) v.push_back(Stokes().cellAsStr(1, c, nullptr));
    return v;
  }
  int Kind() { return (int)::SendDlgItemMessage(Page1().m_hWnd, IDC_PRODUCT_KIND, CB_GETCURSEL, 0, 0); }
};

}  // namespace

TEST_F(SkysimTables, BindingShowsTheSetOfTheListWithItsMarks) {
  const std::vector<CString> pol = {"RR", "LL", "RL", "LR", "XX", "YY", "XY", "YX"};
  const std::vector<CString> stokes = {"I", "Q", "U", "V"};
  // A column is the code without its sign: -8 and -3 mark columns 8 (YX) and 3 (RL), while 2 and 4
  // mark Q and V in the Stokes set. An empty list shows the polarization set without marks.
  const struct {
    std::vector<short> list;
    int kind;
    std::vector<int> marked;  // columns
  } cases[] = {{{-1}, 0, {1}}, {{2, 4}, 1, {2, 4}}, {{}, 0, {}}, {{-8, -3}, 0, {3, 8}}};
  for (const auto& c : cases) {
    frame->obs.products.Free();
    for (short s : c.list) frame->obs.products.Add(s);
    Stokes().Bind(frame->obs.products);
    Pump();
    EXPECT_EQ(Labels(), c.kind ? stokes : pol);
    EXPECT_EQ(Kind(), c.kind);
    std::vector<int> marked;
    for (int col = 1; col <= Stokes().columns(); ++col)
      if (Stokes().IsMarked(col)) marked.push_back(col);
    EXPECT_EQ(marked, c.marked);
  }
}

TEST_F(SkysimTables, MarksWriteTheListInColumnOrderAndTheModeSwitchSwapsSets) {
  frame->obs.products.Free();
  Stokes().Bind(frame->obs.products);
  Page1().modified = 0;
  // Marked in reverse, so the list -1, -2 below shows column order and not the order of the
  // clicks.
  Stokes().changeCell(1, 2);  // LL, then RR
  Stokes().changeCell(1, 1);
  EXPECT_EQ(Products(), (std::vector<short>{-1, -2}));
  EXPECT_EQ(Page1().modified, 1);
  Select(::GetDlgItem(Page1().m_hWnd, IDC_PRODUCT_KIND), 1);
  EXPECT_EQ(Products(), std::vector<short>{}) << "the Stokes set has no marks yet";
  EXPECT_EQ(Stokes().columns(), 4);
  // Each set keeps its own marks while the other is shown, and the list holds those of the visible
  // set.
  Select(::GetDlgItem(Page1().m_hWnd, IDC_PRODUCT_KIND), 0);
  EXPECT_EQ(Products(), (std::vector<short>{-1, -2}));
  // A second change of a marked cell takes the mark away.
  Stokes().changeCell(1, 1);
  Stokes().changeCell(1, 2);
  EXPECT_EQ(Products(), std::vector<short>{});
  ExpectBox(IDOK, "Please select one or more polarization/Stokes.");
  // Two telescopes and an interval are needed to get past Create's earlier checks to the one for
  // products.
  frame->obs.tlscs.Add(AMTlscItem(Page1().catalogue(0)));
  frame->obs.tlscs.Add(AMTlscItem(Page1().catalogue(1)));
  frame->obs.times.Add(AMTimeItem{0, 600, 1, 0});
  EXPECT_EQ(Page1().Create(), 0);
}

TEST_F(SkysimTables, TimeIntervalsAreInsertedAfterTheSelectionAndDeleted) {
  AMTimeTable& t = Page1().timeTbl;
  AMTimeArray& times = frame->obs.times;
  ChooseInNextMenu(ID_ROW_INSERT);
  // The point lies 4 pixels below the header row, in a table that is still empty.
  RightClick(t.m_hWnd, {30, t.GetCellHeight() + 4});
  ASSERT_EQ(times.count(), 1);
  EXPECT_EQ(times(0).start, 0);
  EXPECT_EQ(times(0).stop, 21600);
  EXPECT_EQ(times(0).freqSetup, 1);
  Key(t.m_hWnd, VK_INSERT);  // after the last row: 7200 s from its stop
  ASSERT_EQ(times.count(), 2);
  EXPECT_EQ(times(1).start, 21600);
  EXPECT_EQ(times(1).stop, 28800);
  EXPECT_EQ(t.getSelectRect().anchorRow, 2);
  t.SetSelectOneCell(1, 1);
  t.Insert();  // between two rows: from the stop of one to the start of the next
  ASSERT_EQ(times.count(), 3);
  // The neighbours touch at 21600 s, so the interval put between them has no length.
  EXPECT_EQ(times(1).start, 21600);
  EXPECT_EQ(times(1).stop, 21600);
  // Typed times; a text that is no time leaves the value.
  EXPECT_EQ(t.setCellStr(1, 2, "1/2:00:00"), 1);
  // The text before the slash counts days: one day and two hours are 93600 s.
  EXPECT_EQ(times(0).stop, 86400 + 7200);
  t.setCellStr(1, 2, "soon");
  EXPECT_EQ(times(0).stop, 86400 + 7200);
  EXPECT_EQ(t.cellAsStr(1, 2, nullptr), "1/2:00:00");
  // The last of three rows is deleted, so the selected row 3 no longer exists afterwards.
  t.SetSelectOneCell(3, 1);
  Key(t.m_hWnd, VK_DELETE);
  EXPECT_EQ(times.count(), 2);
  EXPECT_EQ(t.getSelectRect().anchorRow, 2) << "a selection past the end moves up";
  // Editing the table directly counts as a change when the page asks.
  ExpectBox(IDCANCEL, "Do you want save changes?");
  // Cancel returns 0, which tells the caller not to go on.
  EXPECT_EQ(Page1().QuerySaveObs(), 0);
}

}  // namespace page1_tables_test

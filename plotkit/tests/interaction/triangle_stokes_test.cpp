// Closure-phase triangles (the table, the pane with the reference telescope and the dialog) and the Stokes
// and polarisation selection.
#include <QImage>

#include <cstring>
#include <memory>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>
#include <zid/A3Tlscs.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXStokes.h>

#include "colour/HLS.h"
#include "interaction/dialogs/ACPhaseSelDlg.h"
#include "interaction/tables/A3TlscCmnWnd.h"
#include "interaction/tables/AStokesSelectCmnWnd.h"
#include "mark_test_util.h"

namespace interaction_triangle_stokes_test {

using namespace marktest;

namespace {

// Every pair of antennas 1 to 4 selected; antenna 5 only on a left-out baseline.
ABaseLine Network() {
  // The loops give ten baselines: six among antennas 1 to 4 and four that end at antenna 5. The
  // third argument is b == 5, so those four are in the set but not selected.
  ABaseLine set(0, 64);
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 5; ++b) set.Add(ABaseLineItem(a, b, b == 5));
  return set;
}

AUVXAntenns Names() {
  AUVXAntenns list;
  for (int n = 1; n <= 5; ++n) {
    AUVXTlscItem t{};
    std::snprintf(t.name, sizeof t.name, "ANT%d", n);
    t.number = n;
    list.Add(t);
  }
  return list;
}

std::vector<std::string> Texts(const A3Tlscs& t) {
  std::vector<std::string> v;
  for (int k = 0; k < t.count(); ++k) v.push_back(t(k).asString().str());
  return v;
}

std::vector<std::string> Entries(HWND combo) {
  std::vector<std::string> v;
  int n = (int)::SendMessage(combo, CB_GETCOUNT, 0, 0);
  for (int k = 0; k < n; ++k) {
    // CB_GETLBTEXT is given no buffer size, so an entry has to fit in 64 bytes with its closing
    // zero.
    char text[64] = {0};
    ::SendMessage(combo, CB_GETLBTEXT, (WPARAM)k, (LPARAM)text);
    v.push_back(text);
  }
  return v;
}

class TriangleTest : public plat::test::GuiTest {
protected:
  // Googletest makes a new fixture for each test, so a test may change these freely. They also
  // outlive the panes and dialogs in the test bodies, which are handed their addresses.
  ABaseLine bl = Network();
  AUVXAntenns ants = Names();
};

TEST_F(TriangleTest, ThePaneRebuildsTheTrianglesOnlyForAnotherReferenceTelescope) {
  // Antennas 2, 3 and 4 form three pairs, and each pair closes one triangle with reference 1.
  // Antenna 5 adds none, because its baselines are not selected.
  A3Tlscs triangles(bl, 1);
  int ref = 1;
  ASSERT_EQ(Texts(triangles), (std::vector<std::string>{"1-2-3", "1-2-4", "1-3-4"}));
  A3TlscCmnWnd pane;
  // The pane works on the caller's list and on ref: the checks further down read the user's
  // choices from these two variables.
  pane.SetParameters(triangles, ref, &bl, &ants);
  ASSERT_TRUE(pane.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr));
  HWND combo = pane.RefCombo().m_hWnd;
  EXPECT_EQ(Entries(combo), (std::vector<std::string>{"ANT1 #1", "ANT2 #2", "ANT3 #3", "ANT4 #4"}))
      << "antenna 5 has no selected baseline";
  EXPECT_EQ(pane.RefCombo().GetCurSel(), 0);
  CRect c, t;
  ::GetWindowRect(combo, &c);
  pane.Table().GetWindowRect(&t);
  EXPECT_EQ(t.top, c.bottom) << "the table right below the list";

  HWND table = pane.Table().m_hWnd;
  // Row 0 is the header, so row 2 is triangles(1). A flag of 1 means left out, which is why two of
  // the three stay selected.
  DoubleClick(table, RowCentre(pane.Table(), 2));
  EXPECT_EQ(triangles(1).flag, 1);
  EXPECT_EQ(pane.Table().nSelected(), 2);
  Select(combo, 0);  // the current reference: the ticks stay
  EXPECT_EQ(triangles(1).flag, 1);
  Select(combo, 2);  // antenna 3: a new list, every triangle selected
  EXPECT_EQ(ref, 3);
  EXPECT_EQ(Texts(triangles), Texts(A3Tlscs(bl, 3)));
  EXPECT_EQ(pane.Table().rows(), triangles.count());
  EXPECT_EQ(pane.Table().nSelected(), triangles.count());
  EXPECT_EQ(pane.IsValidClose(1), 1);
  pane.Table().cmMarkAll(0);
  // The answer is set up before the call that opens the box, because IsValidClose does not return
  // until the box is closed.
  ExpectBox(IDOK, "No closure phases selected.");
  EXPECT_EQ(pane.IsValidClose(1), 0);
}

TEST_F(TriangleTest, LeftOutTrianglesInDarkRedAndADisabledTableOnALighterGround) {
  A3Tlscs triangles(bl, 1);
  triangles(0).flag = 1;
  Shown<AMark3TlscTable> t;
  t.SetParameters(&triangles);
  ASSERT_TRUE(t.Make(200, 120));
  EXPECT_EQ(t.GetMenuID(), 10011);
  QImage img = Capture(t.m_hWnd);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(1, 1, 4, 0).x, t.MarkCorner(1, 1, 4, 0).y), 11);
  EXPECT_EQ(MarkAt(img, t.MarkCorner(2, 1, 4, 0).x, t.MarkCorner(2, 1, 4, 0).y), 10);
  // Counts dark red pixels in the text part of a cell. The box starts 4 pixels in and is 16 wide,
  // so starting at 24 skips it. Black, grey and white pixels fail the test on red against green
  // and blue.
  auto redIn = [&](int row) {
    CRect r = t.DrawRect(row, 1);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left + 24; x < r.right; ++x) {
        COLORREF p = Px(img, x, y);
        n += GetRValue(p) > 100 && GetGValue(p) < 80 && GetBValue(p) < 80;
      }
    return n;
  };
  EXPECT_GT(redIn(1), 5);
  EXPECT_EQ(redIn(2), 0);
  t.EnableWindow(FALSE);
  EXPECT_EQ(t.GetCellBkColor(2, 1, 0), HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  img = Capture(t.m_hWnd);
  CRect r = t.DrawRect(3, 1);
  EXPECT_EQ(Px(img, r.right - 3, r.top + 2), HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  // the header drawn engraved: highlight and shadow pixels in the column header
  CRect h = t.cellRect(0, 1);
  int light = 0, shadow = 0;
  for (int y = h.top; y < h.bottom; ++y)
    for (int x = h.left; x < h.right; ++x) {
      light += Px(img, x, y) == GetSysColor(COLOR_3DHILIGHT);
      shadow += Px(img, x, y) == GetSysColor(COLOR_BTNSHADOW);
    }
  EXPECT_GT(light, 20);
  EXPECT_GT(shadow, 5);
}

TEST_F(TriangleTest, TheDialogMakesTheListWhenGivenNoneAndLeavesItToTheCaller) {
  ACPhaseSelDlg dlg;
  dlg.baselines = &bl;
  dlg.antennas = &ants;
  dlg.refTlsc = 2;
  ASSERT_EQ(dlg.triangles, nullptr);
  std::vector<std::string> entries;
  // Registered before DoModal, which runs it while the dialog is open. The entries are copied out
  // to a variable of the test, because the combo box cannot be read once the dialog has closed.
  OnNextDialog(ACPhaseSelDlg::IDD, [&](HWND h) {
    char caption[64] = {0};
    ::GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Select close phases");
    HWND combo = FindById(h, ACPhaseSelDlg::IDC_REF_TLSC);
    entries = Entries(combo);
    EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    HWND table = FindById(h, ACPhaseSelDlg::IDC_TRIANGLES);
    ASSERT_EQ(table, dlg.table.m_hWnd);
    EXPECT_NE(::GetWindowLong(table, GWL_STYLE) & WS_TABSTOP, 0);
    DoubleClick(table, RowCentre(dlg.table, 1));
    ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(entries, (std::vector<std::string>{"ANT1 #1", "ANT2 #2", "ANT3 #3", "ANT4 #4"}));
  // DoModal left a new list in dlg.triangles even though it was cancelled. It belongs to the
  // caller from here, and the unique_ptr deletes it.
  std::unique_ptr<A3Tlscs> made(dlg.triangles);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Texts(*made), Texts(A3Tlscs(bl, 2)));
  EXPECT_EQ((*made)(0).flag, 1) << "the tick made before Cancel stays";
  EXPECT_EQ((*made)(1).flag, 0);
  std::unique_ptr<AArray<char>> map(dlg.GetTlscMap());
  EXPECT_EQ(map->count(), 4);
}

TEST_F(TriangleTest, AnotherReferenceInTheDialogRebuildsItsTriangles) {
  A3Tlscs mine(bl, 2);
  // A rebuilt list comes with its flags at 0, so this 1 shows whether the list was rebuilt.
  mine(0).flag = 1;
  ACPhaseSelDlg dlg;
  dlg.baselines = &bl;
  dlg.antennas = &ants;
  dlg.refTlsc = 2;
  dlg.triangles = &mine;
  OnNextDialog(ACPhaseSelDlg::IDD, [&](HWND h) {
    HWND combo = FindById(h, ACPhaseSelDlg::IDC_REF_TLSC);
    Select(combo, 1);  // the current one
    EXPECT_EQ(mine(0).flag, 1);
    Select(combo, 3);
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.refTlsc, 4);
  // The rebuild fills the caller's own object instead of replacing the pointer. That matters here
  // because mine is on the stack.
  EXPECT_EQ(dlg.triangles, &mine);
  EXPECT_EQ(Texts(mine), Texts(A3Tlscs(bl, 4)));
  EXPECT_EQ(dlg.table.nSelected(), mine.count());
}

// ---------------------------------------------------------------- Stokes

AUVXStokes Products(std::initializer_list<int> codes) {
  AUVXStokes s;
  s.nStokes = (int16_t)codes.size();
  int k = 0;
  for (int c : codes) s.codes[k++] = (int16_t)c;
  return s;
}

std::vector<std::string> Names(const AArray<AStokesMix>& list) {
  std::vector<std::string> v;
  for (int k = 0; k < list.count(); ++k) v.push_back(list(k).asString().str());
  return v;
}

class StokesTest : public plat::test::GuiTest {
protected:
  AUVXStokes four = Products({-1, -2, -3, -4});
};

TEST_F(StokesTest, OpensOnTheKindOfTheFirstChoiceAndSwitchesKeepingTheTickedRows) {
  // toListMix returns a new array that the caller deletes. Codes 1 and 2 are found in it although
  // the four codes given are all negative.
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(four));
  AArray<AStokesMix> chosen;
  for (int k = 0; k < all->count(); ++k)
    if ((*all)(k).code == 1 || (*all)(k).code == 2) chosen.Add((*all)(k));  // I and Q
  ASSERT_EQ(chosen.count(), 2);
  AStokesSelectCmnWnd pane;
  pane.SetParameters(chosen, four);
  EXPECT_EQ(pane.Table().Kind(), AStokesTbl::kStokes);
  ASSERT_TRUE(pane.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  HWND combo = pane.AsCombo().m_hWnd;
  EXPECT_EQ(Entries(combo), (std::vector<std::string>{"As polarization", "As Stokes"}));
  EXPECT_EQ(pane.AsCombo().GetCurSel(), 1);
  EXPECT_TRUE(::IsWindowEnabled(combo));
  const AArray<AStokesMix>& stokes = pane.Table().List(AStokesTbl::kStokes);
  std::vector<int> ticked;
  for (int row = 1; row <= stokes.count(); ++row) {
    int t = 0;
    pane.Table().cellAsStr(row, 1, &t);
    if (t) ticked.push_back(row);
  }
  // The wanted rows are worked out from the pane's list, with k + 1 because rows count from 1, so
  // the check does not depend on the order of the list.
  std::vector<int> want;
  for (int k = 0; k < stokes.count(); ++k)
    if (stokes(k).code == 1 || stokes(k).code == 2) want.push_back(k + 1);
  EXPECT_EQ(ticked, want);

  Select(combo, 0);
  EXPECT_EQ(pane.Table().Kind(), AStokesTbl::kPolarisation);
  const AArray<AStokesMix>& pol = pane.Table().List(AStokesTbl::kPolarisation);
  std::vector<std::string> expect;
  // Switching carries ticks over by row number, not by meaning: a tick in row 1 of one list
  // becomes a tick in row 1 of the other.
  for (int row : want) expect.push_back(pol(row - 1).asString().str());
  EXPECT_EQ(Names(chosen), expect) << "the polarisation entries at the ticked rows";

  // Mark all ticks everything but the caller's list waits for the next click
  ChooseInNextMenu(10102);
  RightClick(pane.Table().m_hWnd, RowCentre(pane.Table(), 1));
  EXPECT_EQ(pane.Table().nSelected(), pol.count());
  EXPECT_EQ(Names(chosen), expect);
  // Read from the ticks in the table, so it is already complete while chosen still has the old
  // entries. The array is the caller's to delete.
  std::unique_ptr<AArray<AStokesMix>> got(pane.GetMarkStokes());
  EXPECT_EQ(got->count(), pol.count());
  // This table has no header row, so half a cell down is the first entry. The double click unticks
  // it and brings chosen up to date: with four entries, three are left.
  DoubleClick(pane.Table().m_hWnd, POINT{60, pane.Table().GetCellHeight() / 2});
  EXPECT_EQ(chosen.count(), pol.count() - 1);
  EXPECT_EQ(pane.IsValidClose(1), 1);
  pane.Table().cmMarkAll(0);
  ExpectBox(IDOK, "No Stokes or polarizations selected.");
  EXPECT_EQ(pane.IsValidClose(1), 0);
}

TEST_F(StokesTest, WithNoChoiceThePolarisationListShows) {
  AArray<AStokesMix> none;
  AStokesTbl t;
  t.SetParameters(none, four);
  EXPECT_EQ(t.Kind(), AStokesTbl::kPolarisation);
  EXPECT_EQ(t.rows(), 4);
  EXPECT_EQ(t.nSelected(), 0);
  AStokesTbl onlyStokes;
  AUVXStokes iv = Products({1});  // I alone: nothing to list as polarisation
  onlyStokes.SetParameters(none, iv);
  EXPECT_EQ(onlyStokes.Kind(), AStokesTbl::kStokes);
}

TEST_F(StokesTest, ASingleEntryIsFixed) {
  AUVXStokes one = Products({-2});
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(one));
  AArray<AStokesMix> chosen;
  chosen.Add((*all)(0));
  AStokesSelectCmnWnd pane;
  pane.SetParameters(chosen, one);
  ASSERT_TRUE(pane.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  EXPECT_FALSE(::IsWindowEnabled(pane.AsCombo().m_hWnd)) << "no Stokes entries";
  AStokesTbl& t = pane.Table();
  ASSERT_EQ(t.rows(), 1);
  QImage img = Capture(t.m_hWnd);
  int ch = t.GetCellHeight();
  // The box is centred in the drawn cell, whose height is one pixel less than that of the row:
  // with ch = 21 it starts at (21 - 1 - 16) / 2 = 2. The result 12 is a ticked box in grey.
  EXPECT_EQ(MarkAt(img, 4, (ch - 1 - 16) / 2), 12);
  DoubleClick(t.m_hWnd, POINT{60, ch / 2});
  EXPECT_EQ(t.nSelected(), 1);
  EXPECT_EQ(t.cmMarkAll(0), 0);
  EXPECT_EQ(t.cmMark(0), 0);
  ChooseInNextMenu(0);
  RightClick(t.m_hWnd, POINT{60, ch / 2});
  ASSERT_FALSE(Menus().empty());
  for (auto& i : Menus().back().items) EXPECT_NE(i.state & MF_GRAYED, 0u) << i.text.str();
  EXPECT_EQ(chosen.count(), 1);
}

}  // namespace

}  // namespace interaction_triangle_stokes_test

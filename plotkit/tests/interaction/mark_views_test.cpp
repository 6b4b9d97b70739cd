// The dialogs and panes of the mark tables as a user sees them, children included: no blue of the picture
// strip on screen, the lists' fields clear of their tables. With MARK_SHOTS naming a folder the pictures are
// kept there (KeepShot).
#include <QImage>

#include <cstring>
#include <memory>

#include <foundation/ABitArray.h>
#include <platgui/framework.h>
#include <plattest/GuiTest.h>
#include <zid/A3Tlscs.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXStokes.h>

#include "interaction/dialogs/ACPhaseSelDlg.h"
#include "interaction/dialogs/ATlscDlg.h"
#include "interaction/tables/AFreqGroupArray.h"
#include "interaction/tables/AFreqGroupFixedStepDlg.h"
#include "interaction/tables/AFreqGroupsWnd.h"
#include "interaction/tables/AMarkBLTable.h"
#include "interaction/tables/AMarkIFFqSelTbl.h"
#include "interaction/tables/A3TlscCmnWnd.h"
#include "interaction/tables/ABLSelectCmnWnd.h"
#include "interaction/tables/AMCLTable.h"
#include "interaction/tables/AStokesSelectCmnWnd.h"
#include "interaction/tables/ATelescopes.h"
#include "windows/ABWindow.h"
#include "mark_test_util.h"

namespace interaction_mark_views_test {

using namespace marktest;

namespace {

// Indexed by station number minus one, so the order here ties each name to its number. Two names
// are longer than the rest, which gives the name cells of the tables different widths to fit.
const char* const kNames[] = {"TA", "TB-WEST", "TC", "TD", "TE-NORTH", "TF"};

// Six stations numbered 1 to 6, the same numbers that Network pairs up. The two helpers must keep
// the same range, or a baseline would name a station that the list lacks.
AUVXAntenns Stations() {
  AUVXAntenns list;
  for (int n = 1; n <= 6; ++n) {
    AUVXTlscItem t{};
    // The item is zeroed at its declaration and the copy stops one byte short of the array, so the
    // name ends with a zero whatever its length.
    std::strncpy(t.name, kNames[n - 1], sizeof t.name - 1);
    t.number = n;
    list.Add(t);
  }
  return list;
}

// Pairs each station with itself and the later ones, so a <= b holds throughout: 15 baselines
// without autos, 21 with them. The flag is 1 where the station numbers add up to a multiple of
// five: 1-4, 2-3 and 4-6, and with autos also 5-5. The pictures thus show flagged and unflagged
// rows together.
ABaseLine Network(bool autos) {
  ABaseLine set(0, 64);
  for (int a = 1; a <= 6; ++a)
    for (int b = a; b <= 6; ++b)
      if (b != a || autos) set.Add(ABaseLineItem(a, b, false).setFlag((a + b) % 5 == 0 ? 1 : 0));
  return set;
}

class MarkViewsTest : public plat::test::GuiTest {
protected:
  // Checks a picture and keeps it.
  void Look(HWND h, const char* name) {
    // Messages still waiting, paints among them, are handled before the window is grabbed;
    // otherwise the picture could show an older state.
    Pump();
    QImage img = Grab(h);
    // A failed assertion leaves only Look, not the test that called it, so a test still goes on to
    // close its dialog.
    ASSERT_FALSE(img.isNull()) << name;
    EXPECT_FALSE(HasPureBlue(img)) << name;
    KeepShot(img, name);
  }
};

TEST_F(MarkViewsTest, TelescopeDialog) {
  ABaseLine bl = Network(false);
  AUVXAntenns ants = Stations();
  ATelescopes list(bl, ants);
  // One telescope gets another flag than the others, so the table has both states to draw.
  list(2).flag = 1;
  ATlscDlg dlg;
  dlg.SetParameters(&list);
  // The handler is set before DoModal because that call blocks until the handler has ended the
  // dialog. The checks run inside the dialog's modal loop, while its windows exist.
  OnNextDialog(ATlscDlg::IDD, [&](HWND h) {
    CRect t, d;
    ::GetWindowRect(dlg.Table().m_hWnd, &t);
    ::GetClientRect(h, &d);
    // Strictly more than six cell heights, one for each telescope in the list.
    EXPECT_GT(t.Height(), 6 * dlg.Table().GetCellHeight()) << "every telescope in view";
    Look(h, "tlsc-dialog");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(MarkViewsTest, ClosurePhaseDialog) {
  ABaseLine bl = Network(false);
  AUVXAntenns ants = Stations();
  ACPhaseSelDlg dlg;
  dlg.baselines = &bl;
  dlg.antennas = &ants;
  dlg.refTlsc = 2;
  // The triangle list is reached through the dialog's pointer inside the handler, while the dialog
  // is open.
  OnNextDialog(ACPhaseSelDlg::IDD, [&](HWND h) {
    (*dlg.triangles)(1).flag = 1;
    // The flag was written straight into the list, past the table, so the table has to be told to
    // repaint. The pump in Look then draws it.
    dlg.table.Invalidate(FALSE);
    Look(h, "cphase-dialog");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The list outlives the modal loop and is freed by the test, after its last use.
  delete dlg.triangles;
}

TEST_F(MarkViewsTest, FrequencyGroupEditor) {
  // The lambda gives 4.8e9 + 3.2e7 * i + 5e8 * s, so s = 0 and i = 3 give 4.896e9. The step of
  // 3.2e7 is also 16 times 2e6, the two other numbers passed.
  AUVXFqTbl fq = FqTable({1, 2}, 8, 16, [](int s, int i) { return 4.8e9 + 3.2e7 * i + 5e8 * s; }, 2e6);
  AFreqGroupArray groups(fq);
  // Emptied first, so that the array holds just the groups added below.
  groups.Free();
  // The list {5} is passed over, which leaves three groups, {0, 1}, {2, 3, 4} and {6, 7}, and IF 5
  // in none of them.
  for (auto ifs : {std::vector<int>{0, 1}, {2, 3, 4}, {5}, {6, 7}})
    if (ifs != std::vector<int>{5}) {
      // One bit for each of the eight IFs; the bits of the group's members are set to 1.
      ABitArray g(8);
      for (int i : ifs) g(i, 1);
      groups.Add(g);
    }
  AFreqGroupsWnd wnd;
  wnd.SetParameters(&groups);
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Frequency groups", WS_POPUP | WS_VISIBLE, 20, 20, 760, 420, nullptr,
                           nullptr));
  // Header columns count from 1 here, so column 6 is IF 5, the one without a group.
  wnd.GroupTable().changeHeader(0, 6);  // IF 5 picked
  Look(wnd.m_hWnd, "freq-groups");
  EXPECT_EQ(wnd.FreqIdTable().IsHorizontal(), 1);
  // Set before the command below is sent, since the command opens the dialog and does not return
  // while it is up. IDCANCEL closes it again.
  OnNextDialog(AFreqGroupFixedStepDlg::IDD, [&](HWND h) {
    Look(h, "fixed-step-dialog");
    ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  Command(wnd.GroupTable().m_hWnd, ID_FREQ_GROUP_FIXED_STEP);
}

TEST_F(MarkViewsTest, BaselineTables) {
  ABaseLine bl = Network(true);
  // A copy, so the editable and the read-only table each work on their own set.
  ABaseLine shown = bl;
  Shown<AMarkBLTable> edit, view;
  edit.SetParameters(&bl, 1);
  view.SetParameters(&shown, 0);
  ASSERT_TRUE(edit.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 150, 380, nullptr, nullptr));
  ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 190, 20, 150, 380, nullptr, nullptr));
  // The rectangle reads row, column, end row, end column: rows 3 to 6 of column 1 are selected in
  // the editable table.
  edit.ReConstruct(ASelectRect{3, 1, 6, 1});
  Look(edit.m_hWnd, "baselines-editable");
  Look(view.m_hWnd, "baselines-readonly");
}

TEST_F(MarkViewsTest, IFAndSetupTable) {
  // The setup numbers 1, 2, 5 leave a gap, so from the third row on a setup's number differs from
  // its position.
  AUVXFqTbl fq = FqTable({1, 2, 5}, 4, 32, [](int s, int i) { return 8.4e9 + 1.6e7 * i + 2.56e8 * s; }, 5e5);
  ABitMatrix mask(3, 4);
  // One row for each setup and one column for each IF. The bit is clear where s + i is a multiple
  // of three: (0, 0), (0, 3), (1, 2) and (2, 1). The other eight of the twelve are set.
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 4; ++i) mask(s, i, (s + i) % 3 != 0);
  Shown<AMarkIFFqSelTbl> t;
  t.SetParameters(&fq, &mask, 1);
  ASSERT_TRUE(t.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 420, 130, nullptr, nullptr));
  Look(t.m_hWnd, "if-setup-table");
  ABitMatrix view = mask;
  Shown<AMarkIFFqSelTbl> r;
  r.SetParameters(&fq, &view, 0);
  ASSERT_TRUE(r.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 200, 420, 130, nullptr, nullptr));
  Look(r.m_hWnd, "if-setup-table-readonly");
}

// The three selection panes side by side in one window, each list's field right above its table.
TEST_F(MarkViewsTest, SelectionPanes) {
  ABaseLine bl = Network(false);
  AUVXAntenns ants = Stations();
  A3Tlscs triangles(bl, 1);
  int ref = 1;
  AUVXStokes stokes;
  stokes.nStokes = 4;
  // Fills the codes -1, -2, -3, -4, one for each of the nStokes entries.
  for (int k = 0; k < 4; ++k) stokes.codes[k] = (int16_t)(-1 - k);
  // toListMix hands over a list made for the caller; the unique_ptr frees it at the end of the
  // test.
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(stokes));
  AArray<AStokesMix> chosen;
  chosen.Add((*all)(0));
  // Declared after the data and before the panes. Locals go in reverse order, so the panes are
  // destroyed first, then their parent window, then the lists they point to.
  ABWindow frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 20, 20, 560, 320, nullptr, nullptr));
  ABLSelectCmnWnd blPane;
  A3TlscCmnWnd triPane;
  AStokesSelectCmnWnd stokesPane;
  blPane.SetParameters(&bl, &ants);
  triPane.SetParameters(triangles, ref, &bl, &ants);
  stokesPane.SetParameters(chosen, stokes);
  // Each pane is 170 wide with a gap of 15 to the next, 5-175, 190-360 and 375-545, so all three
  // fit the 560 wide frame without overlapping.
  ASSERT_TRUE(blPane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 175, 315), &frame, 1));
  ASSERT_TRUE(triPane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(190, 5, 360, 315), &frame, 2));
  ASSERT_TRUE(stokesPane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(375, 5, 545, 315), &frame, 3));
  // Only these two panes have a drop-down list. The casts bring the two control types to one
  // pointer type for the loop.
  for (CWnd* list : {(CWnd*)&triPane.RefCombo(), (CWnd*)&stokesPane.AsCombo()}) {
    // Both rectangles are in screen coordinates and can be compared directly.
    CRect field, table;
    list->GetWindowRect(&field);
    (list == &triPane.RefCombo() ? (CWnd&)triPane.Table() : (CWnd&)stokesPane.Table()).GetWindowRect(&table);
    // The bottom of a rectangle lies just outside it, so equal values mean touching, not
    // overlapping.
    EXPECT_LE(field.bottom, table.top) << "the list's field does not cover its table";
    // Without a least height a field collapsed to nothing would pass the check above.
    EXPECT_GE(field.Height(), 15);
  }
  Look(frame.m_hWnd, "selection-panes");
}

// A newspaper grid of 23 items.
TEST_F(MarkViewsTest, NewspaperGrid) {
  Shown<AMCLTable> grid;
  grid.SetParameters(23, 6);
  ASSERT_TRUE(grid.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 300, 150, nullptr, nullptr));
  grid.ReConstruct(ASelectRect{2, 2, 2, 2});
  Look(grid.m_hWnd, "newspaper-grid");
}

}  // namespace

}  // namespace interaction_mark_views_test

// The small dialogs and tables of the viewer: the cross-spectrum table, the range and cut-level dialogs, the
// tables' context menu 174, "Print..." of the table dialog, and the failure message of "Save as external map...".
#include <gtest/gtest.h>

#include <filesystem>

#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "frmap/Corrscope_FqTimeWnd.h"
#include "res/resource.h"
#include "results/ABTBLDlg.h"
#include "results/ACRFQTable.h"
#include "results/ACutLevDlg.h"
#include "results/ARangeDlg.h"

namespace cr_dialogs_test {

namespace {

class CRDialogs : public plat::test::GuiTest {};

// The cross-spectrum table: row numbers, the x values under their name, one column per panel; in the table
// dialog its context menu is menu 174 and "Print..." opens the print dialog.
TEST_F(CRDialogs, CrossSpectrumTableInTheTableDialog) {
  auto* t = new ACRFQTable;
  t->SetParameters({-0.5f, 0.f, 0.25f}, "Delay [\xC2\xB5sec]", {"RR", "LL"}, {{1, 2, 3}, {4.5f, 5, 6}});
  EXPECT_EQ(t->rows(), 3);
  EXPECT_EQ(t->columns(), 3);
  EXPECT_EQ(t->hdrCellAsStr(0, 1, nullptr).str(), "Delay [\xC2\xB5sec]");
  EXPECT_EQ(t->hdrCellAsStr(0, 3, nullptr).str(), "LL");
  EXPECT_EQ(t->hdrCellAsStr(2, 0, nullptr).str(), "2");
  EXPECT_EQ(t->cellAsStr(1, 1, nullptr).str(), "-0.5");
  EXPECT_EQ(t->cellAsStr(1, 3, nullptr).str(), "4.5");
  EXPECT_EQ(t->cellAsStr(4, 1, nullptr).str(), "");
  Corrscope_CSCCTbl dlg(t);
  EXPECT_EQ(dlg.jobName.str(), "Print job");
  OnNextDialog(IDD_TABLE, [&](HWND h) {
    Pump();
    ASSERT_TRUE(::IsWindow(t->m_hWnd));
    ChooseInNextMenu(0);
    RightClick(t->m_hWnd, POINT{40, 40});
    ASSERT_FALSE(Menus().empty());
    std::vector<UINT> ids;
    for (const plat::MenuItemInfo& m : Menus().back().items) ids.push_back(m.id);
    for (UINT id : {10110u, 10111u, 10900u, 10901u})
      EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_TABLE_PRINT, BN_CLICKED), (LPARAM)FindById(h, IDC_TABLE_PRINT));
    Pump();
    EXPECT_EQ(PrintDialogs().size(), 1u);
    plat::EndModalLoop(h, IDOK);
  });
  dlg.DoModal();
}

// "Range" and "Min max change" give back what was typed on OK, and keep their values on Cancel.
TEST_F(CRDialogs, RangeAndCutLevels) {
  struct {
    UINT id;
    const char *lo, *hi;
    bool use, ok;
  } cases[] = {{IDD_RANGE, "-1.5", "2e3", false, true}, {IDD_CUT_LEV, "0.25", "7", true, true},
               {IDD_CUT_LEV, "3", "4", true, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.id);
    ARangeDlg range;
    ACutLevDlg cut;
    CDialog& dlg = c.id == IDD_RANGE ? (CDialog&)range : (CDialog&)cut;
    OnNextDialog(c.id, [&](HWND h) {
      SetText(FindById(h, IDC_RANGE_MIN), c.lo);
      SetText(FindById(h, IDC_RANGE_MAX), c.hi);
      if (c.use) ::CheckDlgButton(h, IDC_CUT_USE, BST_CHECKED);
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(c.ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
    const double lo = c.id == IDD_RANGE ? range.min : cut.min, hi = c.id == IDD_RANGE ? range.max : cut.max;
    EXPECT_EQ(lo, c.ok ? std::atof(c.lo) : 0);
    EXPECT_EQ(hi, c.ok ? std::atof(c.hi) : 0);
    if (c.id == IDD_CUT_LEV) {
      EXPECT_EQ(cut.use, c.ok && c.use ? 1 : 0);
    }
  }
}

// A map that cannot be saved where the user asked: "Can`t create file: " and the path, nothing left there.
TEST_F(CRDialogs, SaveMapFailureIsReported) {
  Corrscope_FqTimeWnd w;
  ASSERT_FALSE(w.SetParameters(TempPath("none.exm"), 1, 1, 1));
  const std::string out = TempPath("no/such/part.exm").str();
  AnswerFileDialog(out.c_str());
  ExpectBox(IDOK, ("Can`t create file: " + out).c_str());
  w.SaveAsExternalMap();
  EXPECT_EQ(Boxes().size(), 1u);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(TempPath("no").str()));
}

}  // namespace

}  // namespace cr_dialogs_test

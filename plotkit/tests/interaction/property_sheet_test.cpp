// Property sheets with margins: the margins move the tab control, its pages and the buttons and grow the sheet
// by their sum; the sheet's own controls are made when its window is, and their failure fails the creation.
#include <QImage>

#include <platcore/CStatic.h>
#include <platgui/CButton.h>
#include <plattest/GuiTest.h>

#include "interaction/dialogs/APropertySheet.h"
#include "interaction/dialogs/ATimeIntervalPresent.h"
#include "mark_test_util.h"

namespace interaction_property_sheet_test {

namespace {

// What Open measures: the sheet's outer size, and the controls in the sheet's client coordinates,
// so layouts compare wherever the sheets stood on screen.
struct Layout {
  CSize window;
  CRect tab, ok, cancel, page;
};

CRect ChildRect(HWND parent, HWND child) {
  CRect r;
  GetWindowRect(child, &r);
  // The two points are the corners of the rectangle, turned from screen into the parent's client
  // coordinates.
  MapWindowPoints(nullptr, parent, (LPPOINT)&r, 2);
  return r;
}

class MarginSheet : public APropertySheet {
public:
  // The margins are in place before the window is made, since they shape its layout.
  explicit MarginSheet(CRect margins) : APropertySheet("Interval sheet") { addMargins = margins; }
  // Set to 0 before opening, it makes CreateAddControl report failure.
  int result = 1;
  CStatic title;
  CButton all;

protected:
  int CreateAddControl() override {
    if (!result) return 0;
    // The 10 by 10 rectangles are placeholders: the place of the tab control is only used in
    // OnInitDialog, which moves both controls.
    title.Create("Source 3C 345, frequency setup 1", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 10, 10), this, 2001);
    all.Create("Apply to all sources", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, CRect(0, 0, 10, 10), this,
               2002);
    return 1;
  }
  BOOL OnInitDialog() override {
    // The base goes first, because the tab rectangle read next is the result of its layout.
    APropertySheet::OnInitDialog();
    // The sheet's own controls in its margins, placed by the tab control.
    CRect tab = GetTabRect();
    // Leaves 4 pixels above and below the title: a top margin of 26 gives a height of 18, from 4
    // to 22.
    title.MoveWindow(tab.left, 4, tab.Width(), addMargins.top - 8);
    // Takes 6 + 16 = 22 pixels below the tabs, so the bottom margin has to be at least that for
    // the box to show in full.
    all.MoveWindow(tab.left, tab.bottom + 6, tab.Width(), 16);
    return TRUE;
  }
};

class SheetTest : public plat::test::GuiTest {
protected:
  // The layout of a sheet of two interval pages as it opens.
  Layout Open(CPropertySheet& sheet) {
    // The pages live only as long as this call, and the sheet holds pointers to them, so a sheet
    // passed in is opened once and not used afterwards.
    ATimeIntervalPresent a, b;
    a.m_strCaption = "Source 3";
    b.m_strCaption = "Source 4";
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    Layout l{};
    OnNextDialog("Interval sheet", [&](HWND h) {
      CRect w;
      GetWindowRect(h, &w);
      l.window = w.Size();
      l.tab = ChildRect(h, GetDlgItem(h, AFX_IDC_TAB_CONTROL));
      l.ok = ChildRect(h, GetDlgItem(h, IDOK));
      l.cancel = ChildRect(h, GetDlgItem(h, IDCANCEL));
      // The first page is the one shown on opening, so its window exists by now.
      l.page = ChildRect(h, a.m_hWnd);
      plat::EndModalLoop(h, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    return l;
  }
};

TEST_F(SheetTest, MarginsMoveTheTabsAndButtonsAndGrowTheSheet) {
  CPropertySheet plain("Interval sheet");
  const Layout p = Open(plain);
  // A sheet with zero margins has to lay out exactly like the plain library sheet.
  MarginSheet none(CRect(0, 0, 0, 0));
  const Layout z = Open(none);
  EXPECT_EQ(z.window, p.window);
  EXPECT_EQ(z.tab, p.tab);
  EXPECT_EQ(z.ok, p.ok);
  EXPECT_EQ(z.page, p.page);

  MarginSheet wide(CRect(10, 20, 10, 5));
  const Layout m = Open(wide);
  // The margins are left, top, right, bottom: the width grows by 10 + 10 and the height by 20 + 5.
  EXPECT_EQ(m.window, CSize(p.window.cx + 20, p.window.cy + 25));
  // The tabs and the page move by the left and top margins alone.
  EXPECT_EQ(m.tab, p.tab + CPoint(10, 20));
  EXPECT_EQ(m.page, p.page + CPoint(10, 20));
  // The buttons stand below the tabs, so the bottom margin pushes them down as well: 20 + 5 = 25.
  // The right margin moves nothing; it only widens the sheet.
  EXPECT_EQ(m.ok, p.ok + CPoint(10, 25));
  EXPECT_EQ(m.cancel, p.cancel + CPoint(10, 25));
}

TEST_F(SheetTest, TheSheetsOwnControlsComeWithItsWindow) {
  MarginSheet failing(CRect(0, 30, 0, 0));
  failing.result = 0;
  // One page serves both sheets; the first sheet never gets a window, so the page is still free
  // for the second.
  ATimeIntervalPresent page;
  failing.AddPage(&page);
  EXPECT_EQ(failing.DoModal(), -1);  // no window, no dialog
  EXPECT_EQ(failing.m_hWnd, nullptr);

  MarginSheet sheet(CRect(0, 30, 0, 0));
  sheet.AddPage(&page);
  OnNextDialog("Interval sheet", [&](HWND h) {
    HWND title = GetDlgItem(h, 2001);
    ASSERT_TRUE(title);
    // The control was created without a font of its own, so an equal handle means the sheet passed
    // its font on.
    EXPECT_EQ(SendMessage(title, WM_GETFONT, 0, 0), SendMessage(h, WM_GETFONT, 0, 0)) << "the sheet's font";
    // With a top margin of 30 the title ends at 4 + 22 = 26, above the tabs.
    EXPECT_LE(ChildRect(h, title).bottom, sheet.GetTabRect().top);
    plat::EndModalLoop(h, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(SheetTest, AModelessSheetEndsAboveItsHiddenButtons) {
  MarginSheet sheet(CRect(0, 0, 0, 0));
  ATimeIntervalPresent page;
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  Pump();
  CRect client;
  sheet.GetClientRect(&client);
  for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW}) {
    HWND b = GetDlgItem(sheet.m_hWnd, id);
    ASSERT_TRUE(b) << id;
    // The buttons still exist, hidden and disabled, and keep their places.
    EXPECT_FALSE(IsWindowVisible(b)) << id;
    EXPECT_FALSE(IsWindowEnabled(b)) << id;
  }
  // The place of the hidden OK button serves as the measure for where the client area has to end.
  EXPECT_EQ(client.bottom, ChildRect(sheet.m_hWnd, GetDlgItem(sheet.m_hWnd, IDOK)).top);
  // Destroyed here, while the page and the sheet are both still alive.
  sheet.DestroyWindow();
}

TEST_F(SheetTest, PictureOfTwoPagesWithMargins) {
  // The top margin leaves 18 pixels for the title, and the 30 at the bottom hold the check box
  // with its gap.
  MarginSheet sheet(CRect(8, 26, 8, 30));
  ATimeIntervalPresent a, b;
  AUVXTIntervalPM p;
  p.TSI = p.TS = 99;
  p.TEI = p.TE = 3701;
  p.TDI = p.TD = 2;
  p.AT = 0;
  // Only the first page is given an interval; the second keeps what its constructor set.
  a.SetParameters(p);
  a.m_strCaption = "Source 3";
  b.m_strCaption = "Source 4";
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  OnNextDialog("Interval sheet", [&](HWND h) {
    Pump();
    QImage img = marktest::Grab(h);
    ASSERT_FALSE(img.isNull());
    marktest::KeepShot(img, "sheet-margins");
    plat::EndModalLoop(h, IDCANCEL);
  });
  sheet.DoModal();
}

}  // namespace

}  // namespace interaction_property_sheet_test

// Property sheets (pages, tabs, OK/Cancel/Apply, leaving a page) and the common dialogs over their hooks.
#include "ctl_test_util.h"
#include "platgui/CFileDialog.h"
#include "platgui/CPropertySheet.h"

namespace sheet_test {

namespace {

// Control 1001 is the edit field that TimePage exchanges with its number.
const plat::res::DialogItemDef kPage1[] = {
    plat::res::LText("Start:", 1000, 7, 7, 40, 8),
    plat::res::EditText(1001, 50, 5, 60, 14),
};
const plat::res::DialogItemDef kPage2[] = {
    plat::res::CheckBox("Every point", 1002, 7, 7, 80, 10),
};
// The order of the entries is the tab order. Button 1010 is the first tab stop, and the default
// button 1012 comes last, which lets the tests tell the two rules for the first focus apart.
const plat::res::DialogItemDef kPage3[] = {
    plat::res::GroupBox("", 1009, 4, 2, 170, 80),
    plat::res::PushButton("Field of view ...", 1010, 7, 7, 80, 14),
    plat::res::LText("Field of view RA: ", 1013, 90, 9, 80, 8),
    plat::res::PushButton("Angular resolution ...", 1011, 7, 27, 80, 14),
    plat::res::DefPushButton("Shift ...", 1012, 7, 47, 80, 14),
};
const plat::res::DialogDef kPages[] = {
    {7200, "Time", 0, 0, 179, 122, WS_CHILD | WS_CAPTION | DS_MODALFRAME, kPage1},
    {7201, "Points", 0, 0, 120, 60, WS_CHILD | WS_CAPTION, kPage2},
    {7202, "Map parameters", 0, 0, 179, 90, WS_CHILD | WS_CAPTION | DS_MODALFRAME, kPage3},
};
PLAT_RESOURCES(sheet_test, plat::res::ModuleKind::Program, {.dialogs = kPages})

class TimePage : public CPropertyPage {
public:
  // The number picks the dialog template registered above, so it must match an id in the page
  // table.
  TimePage() : CPropertyPage(7200) {}
  // Shown in the edit field when the page is made, and overwritten when the field's value passes
  // the check.
  int start = 3;
  int activations = 0, applies = 0;

protected:
  // Runs in both directions, from member to control and back. The range check must directly follow
  // the exchange of the field it checks, because a failure returns the user to the control last
  // exchanged.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1001, start);
    DDV_MinMaxInt(pDX, start, 0, 10);
  }
  // Counts how often the page is shown, then leaves the real work and the answer to the base
  // class.
  BOOL OnSetActive() override {
    ++activations;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnApply() override {
    ++applies;
    return CPropertyPage::OnApply();
  }
};

// A second page with one check box. Its counter shows whether OK on the sheet also reaches a page
// that is not in front.
class PointsPage : public CPropertyPage {
public:
  PointsPage() : CPropertyPage(7201) {}
  int every = 0;
  int applies = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 1002, every); }
  BOOL OnApply() override {
    ++applies;
    return CPropertyPage::OnApply();
  }
};

class SheetTest : public plat::test::GuiTest {
protected:
  // Returns the window's text as a string, cut to 255 characters by the buffer.
  static CString text(HWND h) {
    char buf[256];
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
};

// The keyboard starts on the page's first tab stop, not on a default button further down.
TEST_F(SheetTest, TheFirstFocusIsThePagesFirstTabStop) {
  CPropertySheet sheet("Make map parameters");
  CPropertyPage page(7202);
  sheet.AddPage(&page);
  // Filled while the dialog is open and compared after DoModal, when the windows are gone; the
  // handles serve just as values then.
  HWND focus = nullptr, first = nullptr;
  // DoModal does not return until the dialog ends, so the steps are handed over beforehand and run
  // while it is open.
  OnNextDialog("Make map parameters", [&](HWND) {
    // Handles the messages still waiting after creation, so that the focus has settled before it
    // is read.
    Pump();
    focus = ::GetFocus();
    first = ::GetDlgItem(page.m_hWnd, 1010);
    // Without this the modal loop would go on and DoModal would not return.
    sheet.EndDialog(IDCANCEL);
  });
  sheet.DoModal();
  // Two null handles would also compare equal, so the button must be shown to exist first.
  EXPECT_TRUE(first);
  EXPECT_EQ(focus, first);
}

// A page that counts the buttons pressed on it.
class ButtonsPage : public CPropertyPage {
public:
  ButtonsPage() : CPropertyPage(7202) {}
  std::vector<int> pressed;

protected:
  // The low word is the control's id and the high word the notification. Clicks are noted before
  // the base class handles the command as usual.
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    if (HIWORD(wp) == BN_CLICKED) pressed.push_back(LOWORD(wp));
    return CPropertyPage::OnCommand(wp, lp);
  }
};

// Return presses the focused button of a page (its page hears it) and the default frame follows the
// keyboard: on a focused push button, else back on the sheet's OK.
TEST_F(SheetTest, ReturnPressesTheFocusedButtonOfAPage) {
  CPropertySheet sheet("Make map parameters");
  ButtonsPage page;
  sheet.AddPage(&page);
  // Asks the button itself: the answer to WM_GETDLGCODE has DLGC_DEFPUSHBUTTON set while it has
  // the default frame.
  auto looksDefault = [](HWND b) { return (::SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0; };
  OnNextDialog("Make map parameters", [&](HWND h) {
    Pump();
    HWND fov = ::GetDlgItem(page.m_hWnd, 1010), shift = ::GetDlgItem(page.m_hWnd, 1012);
    HWND ok = ::GetDlgItem(h, IDOK);
    ASSERT_EQ(::GetFocus(), fov);
    EXPECT_TRUE(looksDefault(fov));
    // The template makes this one the default button, but the frame has moved to the focused
    // button.
    EXPECT_FALSE(looksDefault(shift));
    EXPECT_FALSE(looksDefault(ok));
    Key(fov, VK_RETURN);
    // The page heard its button, and the sheet is still open, so Return did not go to OK.
    EXPECT_EQ(page.pressed, std::vector<int>{1010});
    EXPECT_TRUE(::IsWindow(h));
    Key(fov, VK_TAB);
    // Tab passes over the static text 1013, which stands between the two buttons in the template.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, 1011));
    EXPECT_FALSE(looksDefault(fov));
    EXPECT_TRUE(looksDefault(::GetDlgItem(page.m_hWnd, 1011)));
    // the tab control takes the keyboard: the sheet's OK is the default again, and Return presses it
    HWND tab = sheet.GetTabControl()->m_hWnd;
    ::SendMessage(h, WM_NEXTDLGCTL, (WPARAM)tab, TRUE);
    EXPECT_EQ(::GetFocus(), tab);
    EXPECT_TRUE(looksDefault(ok));
    EXPECT_FALSE(looksDefault(::GetDlgItem(page.m_hWnd, 1011)));
    Key(tab, VK_RETURN);
    // If Return did not close the sheet, this ends it with IDCANCEL, so the test fails on the
    // result instead of hanging.
    if (::IsWindow(h)) sheet.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(SheetTest, TabsSwitchPagesThatMayRefuseToLeave) {
  // The sheet is given the addresses of the pages. Declared before it, they are destroyed after
  // it.
  TimePage time;
  PointsPage points;
  CPropertySheet sheet("Parameters");
  sheet.AddPage(&time);
  sheet.AddPage(&points);
  OnNextDialog("Parameters", [&](HWND h) {
    CTabCtrl* tab = sheet.GetTabControl();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetDlgCtrlID(), AFX_IDC_TAB_CONTROL);
    EXPECT_EQ(tab->GetItemCount(), 2);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(points.m_hWnd, nullptr);  // made when first shown
    HWND edit = ::GetDlgItem(time, 1001);
    EXPECT_EQ(text(edit), "3");
    // a bad value keeps the page
    SetText(edit, "99");
    // Set up before the click, because the message box opens and must be answered while the click
    // is still being handled.
    ExpectBox(IDOK, "between 0 and 10");
    CRect r;
    tab->GetItemRect(1, &r);
    Click(*tab, r.CenterPoint());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // With a valid value the same click succeeds, and leaving the page stores 4 in its member.
    SetText(edit, "4");
    Click(*tab, r.CenterPoint());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_TRUE(points.IsWindowVisible());
    EXPECT_FALSE(time.IsWindowVisible());
    Click(::GetDlgItem(points, 1002), {3, 3});
    // the page's area lies inside the tab's display area
    CRect page, shown;
    points.GetWindowRect(&page);
    tab->GetWindowRect(&shown);
    // Shrinks the window rectangle of the tab control to the area below its tabs, where the pages
    // belong.
    tab->AdjustRect(FALSE, &shown);
    EXPECT_TRUE(shown.PtInRect(page.TopLeft()));
    Key(::GetDlgItem(points, 1002), VK_TAB, MK_CONTROL);  // Ctrl+Tab: the next page, wrapping
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // Once when the sheet opened and once on coming back; the refused change of page did not
    // activate it again.
    EXPECT_EQ(time.activations, 2);
    Click(::GetDlgItem(h, IDOK), {5, 5});
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(time.start, 4);
  EXPECT_EQ(points.every, 1);
  // OK applies both pages, including the one that is not in front, and the earlier refusal did not
  // count as an apply.
  EXPECT_EQ(time.applies, 1);
  EXPECT_EQ(points.applies, 1);
  EXPECT_EQ(sheet.m_hWnd, nullptr);
}

TEST_F(SheetTest, ApplyAsksThePagesAndCancelKeepsTheValues) {
  TimePage time;
  CPropertySheet sheet("Apply", nullptr, 0);
  sheet.AddPage(&time);
  OnNextDialog("Apply", [&](HWND h) {
    HWND apply = ::GetDlgItem(h, ID_APPLY_NOW);
    ASSERT_NE(apply, nullptr);
    // Apply stays grey until a page reports a change. TimePage has no handler for edits, so the
    // test calls SetModified itself.
    EXPECT_FALSE(IsWindowEnabled(apply));
    SetText(::GetDlgItem(time, 1001), "6");
    time.SetModified();
    EXPECT_TRUE(IsWindowEnabled(apply));
    Click(apply, {5, 5});
    EXPECT_EQ(time.applies, 1);
    // The value is stored while the sheet stays open, and the button turns grey again until the
    // next change.
    EXPECT_EQ(time.start, 6);
    EXPECT_FALSE(IsWindowEnabled(apply));
    SetText(::GetDlgItem(time, 1001), "8");
    Key(::GetDlgItem(time, 1001), VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // Cancel drops the 8 just typed but does not take back the 6 that had already been applied.
  EXPECT_EQ(time.start, 6);
}

TEST_F(SheetTest, SheetWithoutApplyAndModeless) {
  TimePage time;
  CPropertySheet sheet("Modeless");
  // Set before Create, since the flag decides whether the button is made at all.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.AddPage(&time);
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.IsWindowVisible());
  EXPECT_EQ(::GetDlgItem(sheet, ID_APPLY_NOW), nullptr);
  CRect ok, tab;
  ::GetWindowRect(::GetDlgItem(sheet, IDOK), &ok);
  sheet.GetTabControl()->GetWindowRect(&tab);
  // The row of buttons lies below the tab control.
  EXPECT_GT(ok.top, tab.bottom);
  sheet.PressButton(PSBTN_CANCEL);
  // A modeless sheet has no modal loop to end it, so messages are pumped until its window handle
  // is cleared.
  EXPECT_TRUE(PumpUntil([&] { return sheet.m_hWnd == nullptr; }));
}

TEST_F(SheetTest, CommonDialogsGoThroughTheirHooks) {
  // Scripts the answer to the next file dialog; no window needs to be worked by hand.
  AnswerFileDialog("/data/maps/3c273.fits");
  CFileDialog save(FALSE, "fit", "3C273.fit", OFN_HIDEREADONLY, "FITS image file (*.FIT)|*.FIT|All files (*.*)|*.*||");
  save.m_ofn.lpstrTitle = "Save file";
  save.m_ofn.lpstrInitialDir = "/data/maps";
  ASSERT_EQ(save.DoModal(), IDOK);
  // The scripted path replaces the suggested name. The parts are cut from it: the title is without
  // extension, and the extension without its dot.
  EXPECT_EQ(save.GetPathName(), "/data/maps/3c273.fits");
  EXPECT_EQ(save.GetFileName(), "3c273.fits");
  EXPECT_EQ(save.GetFileTitle(), "3c273");
  EXPECT_EQ(save.GetFileExt(), "fits");
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_FALSE(FileDialogs()[0].open);
  EXPECT_EQ(FileDialogs()[0].title, "Save file");
  // The hook receives the initial directory and the suggested name joined into one path.
  EXPECT_EQ(FileDialogs()[0].initialPath, "/data/maps/3C273.fit");
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);  // unscripted

  CColorDialog color(RGB(1, 2, 3));
  // With no answer scripted the dialog counts as cancelled, but the call is still recorded, which
  // makes two calls in the end.
  EXPECT_EQ(color.DoModal(), IDCANCEL);
  AnswerColorDialog(RGB(200, 10, 20));
  EXPECT_EQ(color.DoModal(), IDOK);
  EXPECT_EQ(color.GetColor(), RGB(200, 10, 20));
  ASSERT_EQ(ColorDialogs().size(), 2u);
  EXPECT_EQ(ColorDialogs()[0].initial, RGB(1, 2, 3));

  plat::PrintDialogCall answer;
  // The dialog is opened for all pages; this flag in the answer is what makes PrintRange true and
  // gives the pages 2 to 3 a meaning.
  answer.flags = PD_PAGENUMS;
  answer.fromPage = 2;
  answer.toPage = 3;
  answer.copies = 2;
  answer.printerName = plat::PdfPrinterName();
  AnswerPrintDialog(answer);
  CPrintDialog print(FALSE, PD_ALLPAGES);
  // Passed on to the hook, where the last check finds it again.
  print.m_pd.nMaxPage = 5;
  ASSERT_EQ(print.DoModal(), IDOK);
  EXPECT_TRUE(print.PrintRange());
  EXPECT_EQ(print.GetFromPage(), 2);
  EXPECT_EQ(print.GetToPage(), 3);
  EXPECT_EQ(print.GetCopies(), 2);
  EXPECT_EQ(print.GetDeviceName(), plat::PdfPrinterName());
  EXPECT_EQ(PrintDialogs()[0].maxPage, 5);
}

}  // namespace

}  // namespace sheet_test

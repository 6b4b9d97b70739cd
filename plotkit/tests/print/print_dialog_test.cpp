// The print dialog of the kit and the dialogs it opens: the range check, the page count after the printer's
// properties change, the caption, the first page number and the page set-up.
#include <platgui/CPrintInfo.h>
#include <platgui/resources.h>
#include <plattest/GuiTest.h>

#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "print/APrnPGNumDlg.h"
#include "print/APrnPreviewDlg.h"
#include "print/APrnSubscriptDlg.h"
#include "print_test_util.h"

namespace print_print_dialog_test {

namespace {

// SendMessage returns only after the dialog has handled the command, including a modal dialog
// opened by it, so the script for an inner dialog or message box has to be registered before the
// click. The message only notifies: it does not move the tick of a check box or radio button,
// which is why callers set that state first.
void click(HWND dlg, int id) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id)); }

CString itemText(HWND dlg, int id) {
  // A longer text would be cut to 2047 characters; the longest caption the dialog accepts, 1024,
  // fits.
  char buf[2048] = {0};
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

class PrintDialogTest : public printtest::PrintTest {
protected:
  // Runs the kit's print dialog for out (a job that stops there) with fn inside it.
  void inPrintDialog(APrintOut& out, std::function<void(HWND)> fn) {
    // Cancel is pressed after fn, so the job never reaches the file prompt. fn may hold references
    // to the test's locals because Printing is modal and returns only once this handler is done.
    OnNextDialog(IDD_APRINT_DIALOG, [fn](HWND dlg) {
      fn(dlg);
      click(dlg, IDCANCEL);
    });
    APrinter(AfxGetApp()).Printing(&out);
  }
};

TEST_F(PrintDialogTest, ARangeOutsideThePagesIsRefusedWithTheFocusOnTheWrongField) {
  APrintOut out("Range");
  out.SetPrintWindow(&main->pane);
  // The pane has 5 pages. 3 to 2 is reversed and blames From; 1 to 99 has a good start and blames
  // To; 0 to 2 starts below 1; in 7 to 9 both ends are outside, and From is named first.
  struct {
    int from, to, focus;
  } cases[] = {{3, 2, IDC_PRINT_FROM}, {1, 99, IDC_PRINT_TO}, {0, 2, IDC_PRINT_FROM}, {7, 9, IDC_PRINT_FROM}};
  inPrintDialog(out, [&](HWND dlg) {
    EXPECT_EQ(itemText(dlg, IDC_PRINT_ALL), "&All 5 pages");
    for (auto& c : cases) {
      SetDlgItemInt(dlg, IDC_PRINT_FROM, (UINT)c.from, FALSE);
      SetDlgItemInt(dlg, IDC_PRINT_TO, (UINT)c.to, FALSE);
      EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_PAGES), (UINT)BST_CHECKED) << "typing chooses the page range";
      // Registered before the click, because the message box opens and is answered while the click
      // is still being handled.
      ExpectBox(IDOK, "This value is no within the page range.\nEnter a number between 1 and 5");
      click(dlg, IDC_APRINT_PREVIEW);  // the preview checks the range first and stays closed
      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.focus)) << c.from << " to " << c.to;
    }
    // All does not look at the fields: the preview opens
    CheckRadioButton(dlg, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_ALL);
    // The handler runs only if the preview really opens, so the flag is the proof. The fields
    // still hold 7 and 9 from the last case, which would be refused if All looked at them.
    bool previewed = false;
    OnNextDialog(APrnPreviewDlg::IDD, [&](HWND preview) {
      previewed = true;
      click(preview, IDOK);
    });
    click(dlg, IDC_APRINT_PREVIEW);
    EXPECT_TRUE(previewed);
  });
  // One box for each refused range, four in all; the preview opened under All must not add a
  // fifth.
  EXPECT_EQ(Boxes().size(), std::size(cases));
}

// The page count follows the printer's paper: a pane of 5 pages upright and 1 across.
TEST_F(PrintDialogTest, ThePageCountIsRefreshedAfterTheProperties) {
  main->pane.pagesLandscape = 1;
  APrintOut out("Paper");
  out.SetPrintWindow(&main->pane);
  // Only scripts the answer; the properties dialog opens with the next click on its button. radio
  // is copied into the handler because that runs after orient has returned.
  auto orient = [this](int radio) {
    OnNextDialog(IDD_PRINT_PROPERTIES, [radio](HWND props) {
      CheckRadioButton(props, IDC_PROPERTIES_PORTRAIT, IDC_PROPERTIES_LANDSCAPE, radio);
      click(props, IDOK);
    });
  };
  inPrintDialog(out, [&](HWND dlg) {
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_APRINT_PGNUMBER_ON), (UINT)BST_CHECKED);
    // Typing 4 and 5 also selects the page range, so the later checks show that both the range and
    // the choice of it are reset, and not merely left at their starting values.
    SetDlgItemInt(dlg, IDC_PRINT_FROM, 4, FALSE);
    SetDlgItemInt(dlg, IDC_PRINT_TO, 5, FALSE);
    orient(IDC_PROPERTIES_LANDSCAPE);
    click(dlg, IDC_PRINT_PROPERTIES);
    // With a single page the label drops its count, and there is no range left to choose: All is
    // ticked, the range controls are disabled and both fields fall back to 1.
    EXPECT_EQ(itemText(dlg, IDC_PRINT_ALL), "&All");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_ALL), (UINT)BST_CHECKED);
    for (int id : {IDC_PRINT_PAGES, IDC_PRINT_FROM, IDC_PRINT_TO, IDC_PRINT_FROM_LABEL, IDC_PRINT_TO_LABEL})
      EXPECT_FALSE(enabled(dlg, id)) << id;
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_PRINT_FROM, nullptr, FALSE), 1u);
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_PRINT_TO, nullptr, FALSE), 1u);
    // A one-page job has its page number switched off, in the box as well as in the addInfo the
    // job prints from.
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_APRINT_PGNUMBER_ON), (UINT)BST_UNCHECKED);
    EXPECT_FALSE(enabled(dlg, IDC_APRINT_PGNUMBER));
    EXPECT_EQ(out.addInfo.pageNumbers, 0);

    // Back to upright paper, everything must recover: To becomes 5, the new count, instead of
    // keeping the 1 of the single page, and page numbers come on again.
    orient(IDC_PROPERTIES_PORTRAIT);
    click(dlg, IDC_PRINT_PROPERTIES);
    EXPECT_EQ(itemText(dlg, IDC_PRINT_ALL), "&All 5 pages");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_ALL), (UINT)BST_CHECKED);
    for (int id : {IDC_PRINT_PAGES, IDC_PRINT_FROM, IDC_PRINT_TO}) EXPECT_TRUE(enabled(dlg, id)) << id;
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_PRINT_TO, nullptr, FALSE), 5u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_APRINT_PGNUMBER_ON), (UINT)BST_CHECKED);
    EXPECT_EQ(out.addInfo.pageNumbers, 1);
  });
}

TEST_F(PrintDialogTest, TheDecorationBoxesAndTheirDialogs) {
  APrintOut out("Decorations");
  out.SetPrintWindow(&main->pane);
  inPrintDialog(out, [&](HWND dlg) {
    // the caption box
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_APRINT_SUBSCRIPT_ON), (UINT)BST_CHECKED);
    // The box is cleared by hand and then reported as clicked, since the handler works from the
    // state it finds.
    CheckDlgButton(dlg, IDC_APRINT_SUBSCRIPT_ON, BST_UNCHECKED);
    click(dlg, IDC_APRINT_SUBSCRIPT_ON);
    EXPECT_EQ(out.addInfo.subscript, 0);
    EXPECT_FALSE(enabled(dlg, IDC_APRINT_SUBSCRIPT));
    CheckDlgButton(dlg, IDC_APRINT_SUBSCRIPT_ON, BST_CHECKED);
    click(dlg, IDC_APRINT_SUBSCRIPT_ON);
    EXPECT_EQ(out.addInfo.subscript, 1);

    // the caption: at most 1024 characters
    OnNextDialog(APrnSubscriptDlg::IDD, [&](HWND sub) {
      EXPECT_EQ(itemText(sub, APrnSubscriptDlg::IDC_TEXT), "Figure %d of the pane");
      // One character over the limit. The refusal must leave the dialog open, so the shorter
      // caption can be entered in the same dialog.
      SetText(GetDlgItem(sub, APrnSubscriptDlg::IDC_TEXT), std::string(1025, 'x').c_str());
      ExpectBox(IDOK);
      click(sub, IDOK);
      EXPECT_TRUE(IsWindowVisible(sub)) << "a caption of 1025 characters is refused";
      SetText(GetDlgItem(sub, APrnSubscriptDlg::IDC_TEXT), "Fig. %d ~U");
      click(sub, IDOK);
    });
    click(dlg, IDC_APRINT_SUBSCRIPT);
    // The format is stored as typed; its %d and ~U are not replaced at this point.
    EXPECT_EQ(out.addInfo.subscriptFormat, "Fig. %d ~U");
    OnNextDialog(APrnSubscriptDlg::IDD, [&](HWND sub) {
      SetText(GetDlgItem(sub, APrnSubscriptDlg::IDC_TEXT), "dropped");
      click(sub, IDCANCEL);
    });
    click(dlg, IDC_APRINT_SUBSCRIPT);
    EXPECT_EQ(out.addInfo.subscriptFormat, "Fig. %d ~U");

    // the first page number: the spin goes to 1000, the field takes up to 100000
    OnNextDialog(APrnPGNumDlg::IDD, [&](HWND num) {
      EXPECT_EQ(GetDlgItemInt(num, APrnPGNumDlg::IDC_NUMBER, nullptr, FALSE), 1u);
      int lo = 0, hi = 0;
      // UDM_GETRANGE32 writes its results through the two pointers, the lower limit through wParam
      // and the upper through lParam.
      SendDlgItemMessage(num, APrnPGNumDlg::IDC_SPIN, UDM_GETRANGE32, (WPARAM)&lo, (LPARAM)&hi);
      EXPECT_EQ(lo, 1);
      EXPECT_EQ(hi, 1000);
      // The nearest values on either side of the accepted range of 1 to 100000.
      for (const char* refused : {"0", "100001"}) {
        SetText(GetDlgItem(num, APrnPGNumDlg::IDC_NUMBER), refused);
        ExpectBox(IDOK);
        click(num, IDOK);
        EXPECT_TRUE(IsWindowVisible(num)) << refused;
      }
      // Above the spin's 1000 yet accepted, so the spin's range does not limit what may be typed.
      SetText(GetDlgItem(num, APrnPGNumDlg::IDC_NUMBER), "5000");
      click(num, IDOK);
    });
    click(dlg, IDC_APRINT_PGNUMBER);
    EXPECT_EQ(out.addInfo.firstPageNumber, 5000);
  });
}

TEST_F(PrintDialogTest, PageSetupKeepsTheMarginsOfOKForTheNextJob) {
  APrintOut out("Margins");
  out.SetPrintWindow(&main->pane);
  // Left, top, right and bottom in hundredths of a millimetre: 1500 is 15 mm. Only one answer is
  // scripted, for the first of the two clicks below.
  AnswerPageSetupDialog(RECT{1500, 1000, 1000, 500});
  inPrintDialog(out, [&](HWND dlg) {
    click(dlg, IDC_APRINT_PAGE_SETUP);
    click(dlg, IDC_APRINT_PAGE_SETUP);  // unscripted: cancelled
  });
  // The cancelled second dialog must not undo what OK stored in the first.
  EXPECT_EQ(out.margins, CRect(1500, 1000, 1000, 500));
  ASSERT_EQ(PageSetupDialogs().size(), 2u);
  const auto& first = PageSetupDialogs()[0];
  EXPECT_EQ(CRect(first.call.margins), CRect(2000, 1000, 1000, 1000));
  // Masked, so other flags may be set without failing the test.
  EXPECT_EQ(first.call.flags & (PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_DISABLEPRINTER),
            (DWORD)(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_DISABLEPRINTER));
  // The second dialog starts from the margins accepted in the first, not from the defaults of
  // 2000, 1000, 1000, 1000.
  EXPECT_EQ(CRect(PageSetupDialogs()[1].call.margins), CRect(1500, 1000, 1000, 500));
  // the sample page: the text area inside the margins is one plain rectangle of paper colour
  const QImage& sample = first.sample;
  ASSERT_FALSE(sample.isNull());
  QRgb paper = qRgb(255, 255, 232);
  int inside = 0, other = 0;
  // Counts over 100 rows of 90 pixels, so a failure reports one number instead of one message per
  // pixel.
  for (int y = 70; y < 170; ++y)
    for (int x = 40; x < 130; ++x) (sample.pixel(x, y) == paper ? inside : other)++;
  EXPECT_EQ(other, 0);
  EXPECT_EQ(sample.pixel(5, 5), qRgb(255, 255, 255));  // the paper's margin

  // the next job lays its pages out inside the new margins
  AnswerPrintDialog(plat::PrintDialogCall());
  AnswerFileDialog(TempPath("margins.pdf"));
  APrinter(AfxGetApp()).Printing(&out);
  auto pages = main->pane.Pages();
  ASSERT_EQ(pages.size(), 5u);
  HDC printer = plat::CreatePrinterDC(plat::DefaultDevMode());
  // Margin in millimetres times dots per millimetre. On a device 2100 dots and 210 mm wide, 1500
  // gives 15 mm and 150 dots. The factor 0.01 makes the sum floating point before the division, so
  // the fraction is dropped just once, at the cast.
  int left = (int)(1500 * GetDeviceCaps(printer, HORZRES) * 0.01 / GetDeviceCaps(printer, HORZSIZE));
  DeleteDC(printer);
  EXPECT_EQ(pages[0].deviceArea.left, left);
}

// The print dialog's template comes from the module handed to the printing code; by default plotkit's own.
TEST_F(PrintDialogTest, TheTemplateComesFromThePrinterResourceModule) {
  using namespace plat::res;
  static constexpr DialogItemDef kExtra[] = {LText("The program's own print dialog", 0xffff, 7, 154, 200, 8)};
  // The 14 is also added to the dialog's height in kOwn, which gives the extra line of text its
  // room; change both together.
  static constexpr auto kItems = ExtendPrintDialog(kExtra, 14);
  static const DialogDef kOwn[] = {
      {IDD_APRINT_DIALOG, "Print plots", 0, 0, kPrintDialogCx, kPrintDialogCy + 14, WS_POPUP | WS_CAPTION, kItems}};
  Registration own("print_dialog_test_module", ModuleKind::Program, Tables{.dialogs = kOwn});
  APrintOut out("Module");
  out.SetPrintWindow(&main->pane);
  // Filled inside the dialogs and compared at the end: a dialog that never opened leaves its entry
  // empty and fails the comparison.
  CString captions[2];
  SetPrinterResource(own.handle());
  inPrintDialog(out, [&](HWND dlg) {
    char buf[64] = {0};
    GetWindowText(dlg, buf, sizeof buf);
    captions[0] = buf;
  });
  // Null selects plotkit's own template again. It also keeps the printing code from holding the
  // handle of a module registered only for this test.
  SetPrinterResource(nullptr);
  inPrintDialog(out, [&](HWND dlg) {
    char buf[64] = {0};
    GetWindowText(dlg, buf, sizeof buf);
    captions[1] = buf;
    EXPECT_NE(GetDlgItem(dlg, IDC_APRINT_PREVIEW), nullptr);
  });
  EXPECT_EQ(captions[0], "Print plots");
  EXPECT_EQ(captions[1], "Print");
}

}  // namespace

}  // namespace print_print_dialog_test

// The print dialog on its template with its hook, templates that extend it, the page set-up dialog and its
// sample page, the print-to-file prompt.
#include <QImage>

#include "platgui/CPageSetupDialog.h"
#include "platgui/CPrintDialog.h"
#include "platgui/qtbridge.h"
#include "plattest/GuiTest.h"

namespace print_dialog_test {

namespace {

constexpr UINT kExtended = 7400;
constexpr int kExtraButton = 7401;
const plat::res::DialogItemDef kExtra[] = {plat::res::PushButton("Extra...", kExtraButton, 14, 160, 60, 14)};
// Puts the extra button ahead of the last two standard items and moves the bottom buttons down by
// 20. The template's height below grows by the same 20; the two must change together or the
// buttons no longer fit.
constexpr auto kExtendedItems = plat::res::ExtendPrintDialog(kExtra, 20);
const plat::res::DialogDef kDialogs[] = {{kExtended, "Print", 0, 0, plat::res::kPrintDialogCx,
                                          plat::res::kPrintDialogCy + 20, DS_MODALFRAME | WS_POPUP | WS_CAPTION,
                                          kExtendedItems}};
// Registers the template with the program's resources, where the dialog looks it up by the number
// kExtended.
PLAT_RESOURCES(print_dialog_test, plat::res::ModuleKind::Program, {.dialogs = kDialogs})

void click(HWND dlg, int id) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id)); }

// What the hook saw; it swallows OK while `refuseOk` is set.
struct HookLog {
  // Filled from lCustData at WM_INITDIALOG, to show that the caller's value reaches the hook.
  LPARAM custom = 0;
  std::vector<UINT> commands;
  bool refuseOk = true;
};
// The hook is a plain function and can't capture anything, so it finds its log here. The test must
// set this before DoModal, as the hook uses it unchecked, and clears it before the log goes out of
// scope.
HookLog* g_log = nullptr;
UINT_PTR hook(HWND, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) g_log->custom = reinterpret_cast<PRINTDLG*>(lp)->lCustData;
  if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return 0;
  g_log->commands.push_back(LOWORD(wp));
  // A nonzero result tells the dialog that the message is dealt with, so OK has no effect; 0
  // passes the click on to the usual handling.
  return LOWORD(wp) == IDOK && g_log->refuseOk ? 1 : 0;
}

class PrintDialogTest : public plat::test::GuiTest {};

TEST_F(PrintDialogTest, TheStandardDialogTakesPrinterRangeAndCopies) {
  CPrintDialog pd(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
  pd.m_pd.nMinPage = 1;
  pd.m_pd.nMaxPage = 9;
  pd.m_pd.nToPage = 9;
  // DoModal doesn't return until the dialog closes, so the steps are registered beforehand and run
  // while it is open.
  OnNextDialog(IDD_PRINT_STANDARD, [&](HWND dlg) {
    HWND printers = GetDlgItem(dlg, IDC_PRINT_PRINTER);
    EXPECT_EQ(SendMessage(printers, CB_GETCOUNT, 0, 0), 1);  // only the PDF file printer in tests
    // the PDF file printer always prints to a file
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_TO_FILE), (UINT)BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_PRINT_TO_FILE)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_PRINT_SELECTION)));
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_ALL), (UINT)BST_CHECKED);
    SetText(GetDlgItem(dlg, IDC_PRINT_FROM), "3");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_PAGES), (UINT)BST_CHECKED) << "typing a page chooses the range";
    SetText(GetDlgItem(dlg, IDC_PRINT_TO), "4");
    SetText(GetDlgItem(dlg, IDC_PRINT_COPIES), "0");
    // The box has to be expected before the click, because it opens and is answered inside that
    // call.
    ExpectBox(IDOK, "number of copies");
    click(dlg, IDOK);
    // The refused OK leaves the dialog open with the focus on the faulty field; the second OK,
    // with 2 copies, closes it.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PRINT_COPIES));
    SetText(GetDlgItem(dlg, IDC_PRINT_COPIES), "2");
    CheckDlgButton(dlg, IDC_PRINT_COLLATE, BST_UNCHECKED);
    click(dlg, IDOK);
  });
  ASSERT_EQ(pd.DoModal(), IDOK);
  EXPECT_TRUE(pd.PrintRange());
  EXPECT_TRUE(pd.PrintToFile());
  EXPECT_EQ(pd.GetFromPage(), 3);
  EXPECT_EQ(pd.GetToPage(), 4);
  EXPECT_EQ(pd.GetCopies(), 2);
  // With PD_USEDEVMODECOPIES the number of copies must arrive in the device mode as well.
  EXPECT_EQ(pd.GetDevMode()->dmCopies, 2);
  EXPECT_FALSE(pd.PrintCollate());
  EXPECT_EQ(pd.GetDeviceName(), plat::PdfPrinterName());
  EXPECT_EQ(pd.GetPortName(), "FILE:");
  // The flags didn't ask for a context, so there is none until CreatePrinterDC makes it. The test
  // then deletes it itself.
  EXPECT_EQ(pd.GetPrinterDC(), nullptr);
  ASSERT_NE(pd.CreatePrinterDC(), nullptr);
  // 210 mm is the width of A4 in portrait.
  EXPECT_EQ(GetDeviceCaps(pd.GetPrinterDC(), HORZSIZE), 210);
  DeleteDC(pd.m_pd.hDC);
}

TEST_F(PrintDialogTest, AnExtendedTemplateAndItsHookSeeTheMessagesFirst) {
  // the extra controls sit above the buttons, which moved down by the extra height
  const plat::res::DialogItemDef* ok = nullptr;
  for (auto& it : kExtendedItems)
    if (it.id == IDOK) ok = &it;
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->y, plat::res::kPrintButtonsY + 20);
  EXPECT_EQ(kExtendedItems[std::size(plat::res::kPrintDialogItems) - 2].id, (UINT)kExtraButton);

  HookLog log;
  g_log = &log;
  CPrintDialog pd(FALSE, PD_ALLPAGES);
  pd.m_pd.Flags |= PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE;
  pd.m_pd.lpfnPrintHook = hook;
  pd.m_pd.lCustData = 4711;
  pd.m_pd.lpPrintTemplateName = MAKEINTRESOURCE(kExtended);
  DEVMODE before = plat::DefaultDevMode();
  OnNextDialog(kExtended, [&](HWND dlg) {
    click(dlg, kExtraButton);
    click(dlg, IDOK);
    EXPECT_TRUE(IsWindowVisible(dlg)) << "the hook took OK";
    // the printer's properties, then Cancel: the settings are those from before
    OnNextDialog(IDD_PRINT_PROPERTIES, [](HWND props) {
      CheckRadioButton(props, IDC_PROPERTIES_PORTRAIT, IDC_PROPERTIES_LANDSCAPE, IDC_PROPERTIES_LANDSCAPE);
      click(props, IDOK);
    });
    click(dlg, IDC_PRINT_PROPERTIES);
    // The new orientation is already in the device mode while the dialog is open, so Cancel has to
    // undo it, not just skip storing it.
    EXPECT_EQ(pd.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    click(dlg, IDCANCEL);
  });
  EXPECT_EQ(pd.DoModal(), IDCANCEL);
  EXPECT_EQ(log.custom, 4711);
  // The OK clicked in the properties dialog is missing from the list, since the hook sees only the
  // print dialog's own commands.
  EXPECT_EQ(log.commands, (std::vector<UINT>{kExtraButton, IDOK, IDC_PRINT_PROPERTIES, IDCANCEL}));
  EXPECT_EQ(pd.GetDevMode()->dmOrientation, before.dmOrientation);
  g_log = nullptr;
}

// Gets the context in wParam and the text rectangle in lParam. Returning 1 replaces the default
// grey lines with the black fill; 0 keeps the default drawing for the other parts of the page.
UINT_PTR paperHook(HWND, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PSD_GREEKTEXTRECT) return 0;
  FillRect((HDC)wp, (RECT*)lp, (HBRUSH)GetStockObject(BLACK_BRUSH));
  return 1;
}

TEST_F(PrintDialogTest, PageSetupAnswersMarginsAndPaintsItsSamplePage) {
  DEVMODE dm = plat::DefaultDevMode();
  CPageSetupDialog plain(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_DISABLEPRINTER);
  plain.m_psd.hDevMode = &dm;
  plain.m_psd.rtMargin = RECT{2500, 2500, 2500, 2500};
  // With no answer prepared the dialog counts as cancelled, but it is still recorded, sample page
  // included.
  EXPECT_EQ(plain.DoModal(), IDCANCEL);  // unscripted
  AnswerPageSetupDialog(RECT{1500, 1000, 1000, 500});
  ASSERT_EQ(plain.DoModal(), IDOK);
  CRect m;
  plain.GetMargins(&m, nullptr);
  EXPECT_EQ(m, CRect(1500, 1000, 1000, 500));
  EXPECT_EQ(plain.GetPaperSize(), CSize(21000, 29700));

  CPageSetupDialog hooked(PSD_MARGINS | PSD_ENABLEPAGEPAINTHOOK);
  hooked.m_psd.lpfnPagePaintHook = paperHook;
  hooked.m_psd.rtMargin = RECT{2500, 2500, 2500, 2500};
  hooked.DoModal();
  // Entry 0 is the unanswered run, 1 the answered one and 2 the hooked one, so 0 and 2 supply the
  // pictures.
  ASSERT_EQ(PageSetupDialogs().size(), 3u);
  // the sample page: white paper, grey lines of text inside the margins, or what the hook paints there
  const QImage& sample = PageSetupDialogs()[0].sample;
  const QImage& painted = PageSetupDialogs()[2].sample;
  int grey = 0, black = 0;
  // The scanned area of 110 x 160 pixels lies inside the margins. The hook must blacken all 17600
  // of them, while the default text has gaps and only needs more than 1000 grey ones.
  for (int y = 40; y < 200; ++y)
    for (int x = 30; x < 140; ++x) {
      grey += (sample.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0;
      black += (painted.pixel(x, y) & 0xFFFFFF) == 0;
    }
  EXPECT_GT(grey, 1000);
  EXPECT_EQ(black, 110 * 160);
  EXPECT_EQ(sample.pixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PrintDialogTest, ThePrintToFilePromptAsksBeforeReplacing) {
  CString path;
  // Nothing is scripted yet, so the prompt is cancelled; it is still recorded, which is why two
  // dialogs are counted below and entry 0 is this one.
  EXPECT_FALSE(plat::PromptPrintToFile(nullptr, path));
  AnswerFileDialog("/data/plots/amplitude.pdf");
  ASSERT_TRUE(plat::PromptPrintToFile(nullptr, path));
  EXPECT_EQ(path, "/data/plots/amplitude.pdf");
  ASSERT_EQ(FileDialogs().size(), 2u);
  // A save prompt, not an open one.
  EXPECT_FALSE(FileDialogs()[0].open);
  EXPECT_EQ(FileDialogs()[0].title, "Print to File");
  EXPECT_TRUE(FileDialogs()[0].flags & OFN_OVERWRITEPROMPT);
}

}  // namespace

}  // namespace print_dialog_test

// The printing dialogs as a user sees them: every control inside its dialog, the preview's page on screen.
// With PLAT_SHOTS naming a folder the pictures are kept there (and the whole screen too under a display).
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QWidget>

#include <filesystem>

#include <platcore/files.h>
#include <platgui/CPageSetupDialog.h>
#include <platgui/qtbridge.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>

#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "print/APrnPGNumDlg.h"
#include "print/APrnPageSetupDlg.h"
#include "print/APrnPreviewDlg.h"
#include "print/APrnSubscriptDlg.h"
#include "print_test_util.h"
#include "windows/AAxisWnd.h"

namespace print_print_look_test {

namespace {

void shot(QWidget* w, const char* name) {
  const char* dir = getenv("PLAT_SHOTS");
  if (!dir || !*dir || !w) return;
  w->grab().save(QString("%1/%2-grab.png").arg(dir, name));
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
}

void click(HWND dlg, int id) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id)); }

class PrintLookTest : public printtest::PrintTest {
protected:
  // Every visible control of the dialog lies inside its client area, and the shot is taken.
  void look(HWND dlg, const char* name) {
    Pump();
    plat::test::ExpectControlsInsideClient(dlg, name);
    shot(Widget(dlg), name);
  }
};

TEST_F(PrintLookTest, ThePrintDialogAndItsDialogs) {
  AAxisWnd axis;
  ASSERT_TRUE(printtest::MakeAxisPane(axis, main->wnd));
  APrintOut out("Amplitude of 3C 345");
  out.SetPrintWindow(&axis);
  OnNextDialog(IDD_APRINT_DIALOG, [&](HWND dlg) {
    look(dlg, "print-dialog");
    OnNextDialog(APrnSubscriptDlg::IDD, [&](HWND sub) {
      look(sub, "caption-dialog");
      click(sub, IDCANCEL);
    });
    click(dlg, IDC_APRINT_SUBSCRIPT);
    OnNextDialog(APrnPGNumDlg::IDD, [&](HWND num) {
      look(num, "page-number-dialog");
      click(num, IDCANCEL);
    });
    click(dlg, IDC_APRINT_PGNUMBER);
    OnNextDialog(IDD_PRINT_PROPERTIES, [&](HWND props) {
      look(props, "printer-properties");
      click(props, IDCANCEL);
    });
    click(dlg, IDC_PRINT_PROPERTIES);
    OnNextDialog(APrnPreviewDlg::IDD, [&](HWND preview) {
      look(preview, "preview-zoom1");
      click(preview, APrnPreviewDlg::IDC_ZOOM_IN);
      click(preview, APrnPreviewDlg::IDC_ZOOM_IN);
      Pump();
      look(preview, "preview-zoom3");
      click(preview, IDOK);
    });
    click(dlg, IDC_APRINT_PREVIEW);
    click(dlg, IDCANCEL);
  });
  APrinter(AfxGetApp()).Printing(&out);
}

TEST_F(PrintLookTest, ThePrintDialogOfAJobOfFivePages) {
  APrintOut out("Five pages");
  out.SetPrintWindow(&main->pane);
  OnNextDialog(IDD_APRINT_DIALOG, [&](HWND dlg) {
    SetDlgItemInt(dlg, IDC_PRINT_FROM, 2, FALSE);
    SetDlgItemInt(dlg, IDC_PRINT_TO, 4, FALSE);
    look(dlg, "print-dialog-5-pages");
    click(dlg, IDCANCEL);
  });
  APrinter(AfxGetApp()).Printing(&out);
}

TEST_F(PrintLookTest, ThePrintingDialog) {
  APrintOut out("Amplitude of 3C 345");
  out.SetPrintWindow(&main->pane);
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  main->pane.onPage = [&](int) { WaitForSingleObject(release, 20000); };
  OnNextDialog(AFX_IDD_PRINTDLG, [&](HWND dlg) {
    PumpUntil([&] { return !main->pane.Pages().empty(); }, printtest::kJobGuardMs);
    look(dlg, "printing-dialog");
    click(dlg, IDCANCEL);
    SetEvent(release);
  });
  AnswerPrintDialog(plat::PrintDialogCall());
  AnswerFileDialog(TempPath("look.pdf"));
  APrinter(AfxGetApp()).Printing(&out);
  CloseHandle(release);
}

// A printed page of an axis window with its page number and caption, kept as a picture with the shots.
TEST_F(PrintLookTest, APrintedPage) {
  AAxisWnd axis;
  ASSERT_TRUE(printtest::MakeAxisPane(axis, main->wnd));
  APrintOut out("Amplitude of 3C 345");
  out.SetPrintWindow(&axis);
  out.addInfo.firstPageNumber = 3;
  AnswerPrintDialog(plat::PrintDialogCall());
  CString path = TempPath("page.pdf");
  AnswerFileDialog(path);
  APrinter(AfxGetApp()).Printing(&out);
  ASSERT_TRUE(plat::fileExists(path));
  // kept with the shots, with a picture of it when poppler's pdftoppm is there
  const char* dir = getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  std::string kept = std::string(dir) + "/printed-page.pdf";
  std::filesystem::copy_file(path.GetString(), kept, std::filesystem::copy_options::overwrite_existing);
  QProcess::execute("pdftoppm", {"-r", "60", "-png", "-singlefile", QString::fromStdString(kept),
                                 QString::fromStdString(std::string(dir) + "/printed-page")});
}

// The page set-up of programs (a Qt dialog) with the kit's sample page.
TEST_F(PrintLookTest, ThePageSetupDialogOfPrograms) {
  plat::PageSetupDialogCall call;
  call.flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_DISABLEPRINTER;
  call.devMode = plat::DefaultDevMode();
  call.margins = RECT{2000, 1000, 1000, 1000};
  APrnPageSetupDlg painter(call.flags);
  call.paintSample = [&](HDC dc, SIZE size) { painter.PaintSample(dc, size, call.devMode, call.margins); };
  std::unique_ptr<QDialog> dlg(plat::CreatePageSetupWidget(call));
  dlg->show();
  Pump();
  QImage img = dlg->grab().toImage();
  EXPECT_GT(img.width(), 200);
  shot(dlg.get(), "page-setup");
  dlg->reject();
}

}  // namespace

}  // namespace print_print_look_test

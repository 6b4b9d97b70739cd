// The dialogs of window-set printing as a user sees them: every control inside its dialog. With PLAT_SHOTS
// naming a folder the pictures are kept there, with the printed page (and the whole screen under a display).
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QWidget>

#include <cmath>
#include <filesystem>

#include <axes/A2DAxis.h>
#include <axes/AGraph.h>
#include <platgui/CPrintInfo.h>
#include <print/APrinter.h>
#include <print/APrnPreviewDlg.h>
#include <windows/AAxisWnd.h>

#include <plattest/DialogChecks.h>

#include "mdi_print_util.h"
#include "print/APrnAddDlg.h"
#include "print/APrnOrderDlg.h"

namespace print_mdi_print_look_test {

namespace {

using namespace mdiprint;

// Does nothing unless PLAT_SHOTS is set, not empty, and the widget exists. The grab is rendered
// from the widget, so it works on the offscreen platform too. The root window capture by the
// external import tool is left out there.
void shot(QWidget* w, const char* name) {
  const char* dir = getenv("PLAT_SHOTS");
  if (!dir || !*dir || !w) return;
  w->grab().save(QString("%1/print-%2-grab.png").arg(dir, name));
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QProcess::execute("import", {"-window", "root", QString("%1/print-%2-screen.png").arg(dir, name)});
}

class MdiPrintLookTest : public MdiPrintTest {
protected:
  // Every visible control of the dialog lies inside its client area, and the shot is taken.
  void look(HWND dlg, const char* name) {
    Pump();
    plat::test::ExpectControlsInsideClient(dlg, name);
    shot(Widget(dlg), name);
  }
};

TEST_F(MdiPrintLookTest, TheDialogsAndThePage) {
  Mdi mdi;
  std::vector<AAxisWnd*> axes;
  // Make calls the host function once per child in order, so axes[i] is the window of child i.
  // With a host given no colour panes are made, and the zero colours go unused.
  ASSERT_TRUE(mdi.Make(*this, {{"Amplitude, 3C 345", 0}, {"Phase, 3C 345", 0}, {"Amplitude, 3C 273", 0}},
                       [&](int) { return axes.emplace_back(new AAxisWnd); }));
  const char* names[] = {"Amplitude [Jy]", "Phase [deg]", "Amplitude [Jy]"};
  for (int i = 0; i < 3; ++i) {
    TMinMax r;
    r.x = TMnMx(0, 24);
    r.y = i == 1 ? TMnMx(-180, 180) : TMnMx(-1.5, 1.5);
    auto* axis = new A2DAxis(1, 1, &r, 0);
    axis->setNameOX("Time [hours]");
    axis->setNameOY(names[i]);
    auto* y = new double[97];
    // The curves stay inside their y ranges: the phase swings by at most 170 within ±180, the
    // damped sines by at most 1 within ±1.5. With 97 points, 96 steps of 0.25 give 24, the width
    // of the time axis.
    for (int k = 0; k < 97; ++k)
      y[k] = i == 1 ? 170 * std::sin(k * 0.07) : std::sin(k * (0.15 + 0.1 * i)) * std::exp(-k / 80.0);
    new AGraphYLine(axis, y, 97, nullptr, 0, 0, 0.25, 1, 0, 0);
    axes[(size_t)i]->SetAxis(axis);
  }
  AMDIPrintOut job("Maps of 3C 345");
  job.SetParameters(&mdi.list);
  CString path = TempPath("look.pdf");
  // Each handler is registered just before the step that opens its dialog, because that step
  // returns only when the dialog has closed.
  OnNextDialog(AMDIPrintOut::IDD, [&](HWND dlg) {
    look(dlg, "dialog-empty");
    OnNextDialog(APrnAddDlg::IDD, [&](HWND add) {
      SendMessage(GetDlgItem(add, APrnAddDlg::IDC_FRAMES), LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 2));
      look(add, "add-dialog");
      Press(add, IDOK);
    });
    Press(dlg, AMDIPrintOut::IDC_ADD);
    Press(dlg, AMDIPrintOut::IDC_ADD_EMPTY);
    // Press sends only the click notification and does not change the button, so the check state
    // is set first.
    CheckDlgButton(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY, BST_CHECKED);
    Press(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY);
    SendMessage(GetDlgItem(dlg, AMDIPrintOut::IDC_PLACES), LB_SETCURSEL, 1, 0);
    look(dlg, "dialog");
    OnNextDialog(APrnOrderDlg::IDD, [&](HWND order) {
      auto* d = dynamic_cast<APrnOrderDlg*>(CWnd::FromHandlePermanent(order));
      ASSERT_NE(d, nullptr);
      d->SetCurrent(1);
      look(order, "order-dialog");
      Press(order, IDOK);
    });
    Press(dlg, AMDIPrintOut::IDC_ORDER);
    job.addInfo.subscriptFormat = "Maps of 3C 345 at 5 GHz~U";
    OnNextDialog(APrnPreviewDlg::IDD, [&](HWND preview) {
      look(preview, "preview");
      Press(preview, IDOK);
    });
    Press(dlg, AMDIPrintOut::IDC_PREVIEW);
    Press(dlg, IDOK);
  });
  AnswerFileDialog(path);
  APrinter(AfxGetApp()).Printing(&job);
  const char* dir = getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  // The job wrote to a temporary path, so the page is copied. Without overwrite_existing a second
  // run into the same folder would throw.
  std::string kept = std::string(dir) + "/print-page.pdf";
  std::filesystem::copy_file(path.GetString(), kept, std::filesystem::copy_options::overwrite_existing);
  QProcess::execute("pdftoppm", {"-r", "50", "-png", "-singlefile", QString::fromStdString(kept),
                                 QString::fromStdString(std::string(dir) + "/print-page")});
}

}  // namespace

}  // namespace print_mdi_print_look_test

// Pictures of the result windows in the frame and of their dialogs: a Phase (*) window with two IFs and their
// trend lines, the Delay window, the delay-rate map with its title line and a cross section through its peak.
// Saved when CORRSCOPE_SHOTS_DIR names a folder (under a display the screen as well).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>
#include <filesystem>

#include <axes/ABAxis.h>
#include <foundation/Convert.h>
#include <frames/ASelRectBar.h>
#include <platcore/CWinApp.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "CCorrscopeApp.h"
#include "CMainFrame.h"
#include "cr_fixture.h"
#include "dialog_check.h"
#include "frmap/Corrscope_FqTimeWnd.h"
#include "res/resource.h"
#include "results/ABMapTable.h"
#include "results/ABTBLDlg.h"
#include "results/ACRTableDlg.h"
#include "results/ACutLevDlg.h"
#include "results/ARangeDlg.h"
#include "results/Corrscope_CRWnd.h"

namespace cr_pictures_test {

namespace {

// Holds the picture folder and the two savers. dir_ stays empty until the test has read the
// environment variable, so it must be set before Save or Dialog is called.
class CRPictures : public plat::test::GuiTest {
protected:
  // The checks are EXPECT, so one failed picture is reported by name and the remaining ones are
  // still taken. On the offscreen platform "corrscope-phase" becomes
  // "corrscope-phase-offscreen.png" in dir_.
  void Save(const QImage& image, const char* name) {
    EXPECT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(QString("%1/%2-%3.png").arg(dir_, name, Screen() ? "xvfb-grab" : "offscreen"))) << name;
  }
  static bool Screen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }
  // The dialog's grab with every control inside it.
  void Dialog(UINT id, const char* name, const std::function<void()>& open) {
    // Set only inside the handler, so a dialog that never opens fails the check after open()
    // instead of passing without a picture.
    bool shown = false;
    OnNextDialog(id, [&, name](HWND h) {
      shown = true;
      Pump();
      dialog_check::ExpectControlsInside(h, name);
      Save(Grab(h), name);
      // open() blocks in the modal loop; ending it here, after the grab, lets it return.
      plat::EndModalLoop(h, IDCANCEL);
    });
    open();
    EXPECT_TRUE(shown) << name;
  }
  QString dir_;
};

TEST_F(CRPictures, ResultWindowsAndDialogs) {
  const char* d = std::getenv("CORRSCOPE_SHOTS_DIR");
  // An empty value counts as unset, and the skip comes before any folder or fixture is made.
  if (!d || !*d) GTEST_SKIP() << "CORRSCOPE_SHOTS_DIR not set";
  std::filesystem::create_directories(d);
  dir_ = d;
  const std::string zid = TempPath("cr.zid").str();
  ASSERT_TRUE(fringesim::write(zid, cr_fixture::params(96)));
  CMainFrame* f = CCorrscopeApp::CreateMainFrame(SW_SHOW);
  ASSERT_TRUE(f);
  f->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
  Pump();
  ASSERT_TRUE(f->OpenZidFile(zid.c_str()));
  ASSERT_EQ(f->RunResult(corrscope::crPhase), 1);
  ASSERT_EQ(f->RunResult(corrscope::crDelay), 1);
  // Registered before RunDelayFR, which blocks while its dialog is up. CB_SETCURSEL sends no
  // CBN_SELCHANGE by itself, so both notifications are sent by hand before OK.
  OnNextDialog(IDD_DELAY_FR, [&](HWND h) {
    Pump();
    ::SendDlgItemMessage(h, IDC_FR_XTYPE, CB_SETCURSEL, 1, 0);
    ::SendDlgItemMessage(h, IDC_FR_YTYPE, CB_SETCURSEL, 1, 0);
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FR_XTYPE, CBN_SELCHANGE), (LPARAM)FindById(h, IDC_FR_XTYPE));
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FR_YTYPE, CBN_SELCHANGE), (LPARAM)FindById(h, IDC_FR_YTYPE));
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  ASSERT_EQ(f->RunDelayFR(), 1);
  AChildWndList& list = f->GetChildList();
  // The order of creation gives the indexes used below: 0 phase, 1 delay, 2 map; the cross section
  // later becomes 3.
  ASSERT_EQ(list.count(), 3);
  f->MDITile(MDITILE_VERTICAL);
  Pump();
  auto* map = dynamic_cast<Corrscope_FqTimeWnd*>(list(2)->GetChild());
  ASSERT_NE(map, nullptr);
  // a cross section along the fringe-rate axis through the injected delay
  ABAxis* a = map->GetAxis();
  // Turns axis values into window pixels for the mouse calls, so it is used after tiling has
  // settled the map's size.
  auto at = [a](double x, double y) { return POINT{a->RPXtoGPX(x), a->RPYtoGPY(y)}; };
  const TMinMax r = a->getMinMax();
  map->SendMessage(WM_COMMAND, ID_FK_CROSS_SECTIONS);
  // Both ends share x = 120 ns, which makes the line run along y. They stay 2% inside the range:
  // for y from 0 to 100 the clicks fall at 2 and 98.
  Click(map->m_hWnd, at(cr_fixture::kTau, r.y.min + 0.02 * (r.y.max - r.y.min)));
  DoubleClick(map->m_hWnd, at(cr_fixture::kTau, r.y.max - 0.02 * (r.y.max - r.y.min)));
  ASSERT_TRUE(map->CrossDialog().IsOpen());
  map->SendMessage(WM_COMMAND, ID_FK_CUT);
  Pump();
  ASSERT_EQ(list.count(), 4);
  f->MDITile(MDITILE_HORIZONTAL);
  Pump();
  Save(Grab(f->m_hWnd), "corrscope-results-frame");
  // names follows the child order, so a window opened earlier or later in the test would shift the
  // file names.
  for (int k = 0; k < 4; ++k) {
    static const char* const names[] = {"corrscope-phase", "corrscope-delay", "corrscope-delayrate-map",
                                        "corrscope-cross-section"};
    Save(Grab(list(k)->GetChild()->m_hWnd), names[k]);
  }
  // The exit code is ignored: without the import tool the test still passes, lacking only this
  // picture.
  if (Screen())
    QProcess::execute("import", {"-window", "root", QString("%1/corrscope-results-screen.png").arg(dir_)});

  // the dialogs
  auto* phase = dynamic_cast<Corrscope_CRWnd*>(list(0)->GetChild());
  ASSERT_NE(phase, nullptr);
  Dialog(IDD_CR_TABLE, "corrscope-table-143", [&] {
    std::vector<std::vector<float>> t, v;
    std::vector<int> IFs;
    // Only the points inside the axis's current range go into the table.
    phase->PointsIn(phase->GetAxis()->getMinMax(), t, v, IFs);
    ACRTableDlg dlg(f);
    dlg.table.SetParameters(t, v, IFs, corrscope::CRKindName(corrscope::crPhase));
    dlg.DoModal();
  });
  ASelRectBar* bar = ABQelWnd::SelRectBar();
  ASSERT_NE(bar, nullptr);
  // The bar is filled before the region table is created: x from 80 to 160 ns around the injected
  // delay, y over the whole range read earlier.
  bar->SetX1(valToStr(cr_fixture::kTau - 40e-9));
  bar->SetX2(valToStr(cr_fixture::kTau + 40e-9));
  bar->SetY1(valToStr(r.y.min));
  bar->SetY2(valToStr(r.y.max));
  Dialog(IDD_TABLE, "corrscope-table-145", [&] {
    ABTBLDlg dlg(map->NewRegionTable(), f);
    dlg.DoModal();
  });
  Dialog(IDD_CH_NUM, "corrscope-channel-147", [&] { f->RunResult(corrscope::crPhase1ch); });
  Dialog(IDD_RANGE, "corrscope-range-137", [&] { ARangeDlg(f).DoModal(); });
  Dialog(IDD_CUT_LEV, "corrscope-cutlev-142", [&] { ACutLevDlg(f).DoModal(); });
  // In MFC the end of the main window also ends the application's message loop; clearing the
  // pointer first lets the frame close as an ordinary window.
  if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
  f->SendMessage(WM_CLOSE);
  Pump();
}

}  // namespace

}  // namespace cr_pictures_test

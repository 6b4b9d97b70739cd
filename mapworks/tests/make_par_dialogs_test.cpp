// The make-map sheet and its dialogs, offscreen: page 1's size dialogs and what they write back, page 3's names
// and switches, the weighting, taper, kernel and regularisation dialogs, and the function graphs built with the
// pipeline's own kernel and taper.
#include <QGuiApplication>
#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <axes/ABAxis.h>
#include <axes/ABMapGraph.h>
#include <interaction/dialogs/AMapViewDlg.h>
#include <platcore/msgqueue.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>

#include "zid_sim.h"

#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AGridKernel.h"
#include "imaging/AMakeParDlg.h"
#include "imaging/AMakeParFuncDlgs.h"
#include "imaging/AMakeParGraphs.h"
#include "imaging/AMakeWork.h"

namespace make_par_dialogs_test {

namespace {

constexpr double kAs = ABMakeParameters::kArcsecPerRadian;

// Gives a test its own simulated ZID file, opened, and a parameter record p set up from it. Tests
// change p before opening a dialog and read it back afterwards, so p is the state shared between
// test and dialogs.
class MakeParTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
    obs.runs = {{1, 1, 200}};
    std::string zid = dir.path("sim.zid");
    ASSERT_TRUE(zidsim::writeZID(zid, obs));
    // The file has to be open before Setup, which takes it as its source, and p is then handed a
    // pointer to the same object. These asserts end SetUp early if the simulated file is unusable.
    ASSERT_TRUE(file.Open(zid.c_str(), 0));
    ASSERT_TRUE(p.Setup(file, 1));
    p.SetZIDFile(&file);
    // The size tests build on 512 pixels: the list index 5, the text " 512" and the factor 511 in
    // the field of view follow from it.
    p.mapNX = p.mapNY = 512;
  }
  void TearDown() override {
    file.Close();
    GuiTest::TearDown();
  }

  // With MAKEMAP_SHOTS naming a folder, the window's picture is kept there, and under a display the screen too.
  void Shot(HWND h, const char* name) {
    const char* d = std::getenv("MAKEMAP_SHOTS");
    // An unset or empty variable returns here, so the layout check at the end of this function is
    // skipped too, not just the pictures.
    if (!d || !*d) return;
    Pump();
    const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
    Grab(h).save(QString("%1/%2-%3.png").arg(d, name, screen ? "xvfb-grab" : "offscreen"));
    if (screen) QProcess::execute("import", {"-window", "root", QString("%1/%2-xvfb-screen.png").arg(d, name)});
    plat::test::ExpectControlsInsideClient(h, name);
  }
  static CString Text(HWND h) {
    // Text of more than 255 characters is cut to fit the buffer.
    char buf[256] = {};
    ::GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  static CString TextOf(HWND top, int id) { return Text(FindById(top, id)); }
  static bool Enabled(HWND top, int id) { return ::IsWindowEnabled(FindById(top, id)); }
  static bool Visible(HWND top, int id) { return ::IsWindowVisible(FindById(top, id)); }
  // A button's click as its dialog gets it.
  static void Click(HWND top, int id) {
    // The command goes to the button's direct parent, not to top, because a control may sit on a
    // nested page. SendMessage returns after the handler has finished, so a modal dialog opened by
    // the click has run and closed by then. Its OnNextDialog callback must therefore be registered
    // before Click is called.
    HWND b = FindById(top, id);
    ::SendMessage(::GetParent(b), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
  }
  static void ClickCheck(HWND top, int id, bool on) {
    ::SendMessage(FindById(top, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    // BM_SETCHECK changes the mark without notifying the parent, so the click is sent separately,
    // after the new state is in place for the handler to read.
    Click(top, id);
  }
  void SelectItem(HWND top, int id, int index) { Select(FindById(top, id), index); }
  static CString Exact(double v) {
    char buf[64];
    // Seventeen significant digits bring a double back unchanged when the text is parsed, which
    // lets tests compare results with exact equality.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }
  // Runs the sheet on the record with fn inside it; fn closes nothing, the sheet is cancelled after it.
  void RunSheet(AMakeParDlg& sheet, const std::function<void(HWND)>& fn) {
    // Shows that the callback ran; without it a sheet that never appeared would pass unnoticed. An
    // ASSERT failing inside fn leaves fn alone, so the Cancel after it is still sent and DoModal
    // can return. Tests still expect changes in p after this Cancel, since the page's dialogs and
    // switches write to the record themselves.
    bool seen = false;
    OnNextDialog("Make map parameters", [&](HWND h) {
      seen = true;
      fn(h);
      Command(h, IDCANCEL);
    });
    sheet.SetParameters(p);
    sheet.DoModal();
    EXPECT_TRUE(seen);
  }
  // The four values page 1 writes, as bytes.
  std::string SizeBytes() const {
    // The layout is 24 bytes: ovrX at 0, ovrY at 8, mapNX at 16 and mapNY at 20. Comparing bytes
    // catches a change in the last bit that a comparison with tolerance would let pass.
    std::string s(sizeof(double) * 2 + sizeof(int32_t) * 2, '\0');
    std::memcpy(&s[0], &p.ovrX, 8);
    std::memcpy(&s[8], &p.ovrY, 8);
    std::memcpy(&s[16], &p.mapNX, 4);
    std::memcpy(&s[20], &p.mapNY, 4);
    return s;
  }

  // Members are destroyed in reverse order, so p, which was given a pointer to file, goes before
  // file, and dir goes last.
  zidsim::TempDir dir;
  zidsim::Observation obs;
  AUVXFile file;
  ABMakeParameters p;
};

// ---------------------------------------------------------------- page 1

TEST_F(MakeParTest, FieldOfViewRefusesOversamplingBelowOne) {
  AMakeParDlg sheet;
  // A field of view spans N - 1 pixels, here 511, and a pixel is kAs / (2 * uMax * oversampling).
  // Setting the oversampling to 1 gives the largest field the dialog may accept.
  const double exact = kAs * 511 / (2 * p.uMax);  // oversampling 1 with 512 pixels
  RunSheet(sheet, [&](HWND h) {
    EXPECT_EQ(TextOf(sheet.page1.m_hWnd, AMakeParPage1::IDC_SIZE_RA), CString(" 512"));
    Shot(h, "sheet-page1");
    OnNextDialog(AMakeFOVDlg::IDD, [&](HWND d) {
      // Index 5 is the 512 entry of the size list; index 6, used in the angular test, is 1024.
      EXPECT_EQ(::SendMessage(FindById(d, AMakeFOVDlg::IDC_SIZE_RA), CB_GETCURSEL, 0, 0), 5);
      EXPECT_EQ(::SendMessage(FindById(d, AMakeFOVDlg::IDC_SIZE_DEC), CB_GETCURSEL, 0, 0), 5);
      EXPECT_EQ(::SendMessage(FindById(d, AMakeFOVDlg::IDC_SIZE_RA), CB_GETCOUNT, 0, 0), 11);
      Shot(d, "fov");
      HWND ra = FindById(d, AMakeFOVDlg::IDC_RA);
      // One percent too wide means an oversampling of 1 / 1.01 = 0.990, just under the limit.
      SetText(ra, Exact(exact * 1.01));
      // The box is modal, so its answer has to be arranged before the command that raises it.
      ExpectBox(IDOK, "Error fovx");
      Command(d, IDOK);
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_TRUE(::IsWindowVisible(d)) << "the dialog stays";
      EXPECT_EQ(::GetFocus(), ra);
      DWORD from = 0, to = 0;
      ::SendMessage(ra, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
      // After a refusal the whole entry is selected, from 0 to its length, so typing replaces it.
      EXPECT_EQ(from, 0u);
      EXPECT_EQ((int)to, Text(ra).GetLength());
      // The limit itself must be accepted: an oversampling of exactly 1 is not below one.
      SetText(ra, Exact(exact));
      Command(d, IDOK);
    });
    Click(sheet.page1.m_hWnd, AMakeParPage1::IDC_FOV);
  });
  EXPECT_EQ(p.mapNX, 512);
  EXPECT_NEAR(p.ovrX, 1.0, 1e-12);
  // Rounding on the way from field to oversampling must not leave a value such as
  // 0.9999999999999999, which the tolerance above would let through.
  EXPECT_GE(p.ovrX, 1.0);
}

TEST_F(MakeParTest, CancelInPageOneDialogsChangesNothing) {
  p.shiftX = 1.5;
  const std::string before = SizeBytes();
  struct Case {
    int button;
    UINT dialog;
    // False for the shift dialog, where no size is selected and the two edits alone are changed.
    bool sizes;
  };
  for (Case c : {Case{AMakeParPage1::IDC_FOV, AMakeFOVDlg::IDD, true},
                 Case{AMakeParPage1::IDC_ANGULAR, AMakeParAngularDlg::IDD, true},
                 Case{AMakeParPage1::IDC_OVR, AMakeParOVRDlg::IDD, true},
                 Case{AMakeParPage1::IDC_SHIFT, AMakeParShiftDlg::IDD, false}}) {
    SCOPED_TRACE(c.dialog);
    AMakeParDlg sheet;
    RunSheet(sheet, [&](HWND) {
      OnNextDialog(c.dialog, [&](HWND d) {
        static const char* names[] = {"fov", "angular", "oversampling", "shift"};
        // The name is picked by distance from the first dialog id, which requires the four ids to
        // be consecutive in the order of this array.
        Shot(d, names[c.dialog - AMakeFOVDlg::IDD]);
        // The control ids come from AMakeParSizeDlg and are used for all four dialogs, the shift
        // dialog included.
        SetText(FindById(d, AMakeParSizeDlg::IDC_RA), "2");
        SetText(FindById(d, AMakeParSizeDlg::IDC_DEC), "3");
        // Index 2 differs from the 512 entry at index 5, so a size written in spite of Cancel
        // would show in SizeBytes.
        if (c.sizes) SelectItem(d, AMakeParSizeDlg::IDC_SIZE_RA, 2);
        Command(d, IDCANCEL);
      });
      Click(sheet.page1.m_hWnd, c.button);
    });
    EXPECT_EQ(SizeBytes(), before);
    EXPECT_EQ(p.shiftX, 1.5);
  }
}

TEST_F(MakeParTest, AngularResolutionWritesTheOversampling) {
  AMakeParDlg sheet;
  // Different factors keep the axes apart. Oversampling is inversely proportional to pixel size,
  // so it should grow by 1 / 0.37, about 2.7, in x and by 2 in y.
  const double pixel = p.PixelSizeX() * 0.37, pixelY = p.PixelSizeY() * 0.5;
  RunSheet(sheet, [&](HWND) {
    OnNextDialog(AMakeParAngularDlg::IDD, [&](HWND d) {
      SetText(FindById(d, AMakeParSizeDlg::IDC_RA), Exact(pixel));
      SetText(FindById(d, AMakeParSizeDlg::IDC_DEC), Exact(pixelY));
      SelectItem(d, AMakeParSizeDlg::IDC_SIZE_RA, 6);
      Command(d, IDOK);
    });
    Click(sheet.page1.m_hWnd, AMakeParPage1::IDC_ANGULAR);
    // Read while the sheet is still open: the page must refresh its text when the dialog closes
    // with OK.
    EXPECT_EQ(TextOf(sheet.page1.m_hWnd, AMakeParPage1::IDC_SIZE_RA), CString(" 1024"));
  });
  // Exact equality works because Exact typed the pixel without loss. It also ties the dialog to
  // this order of divisions, as another order could differ in the last bit.
  EXPECT_EQ(p.ovrX, 206264.80624709636 / pixel / (2 * p.uMax));
  EXPECT_EQ(p.ovrY, 206264.80624709636 / pixelY / (2 * p.vMax));
  EXPECT_EQ(p.mapNX, 1024);
  // Selecting 1024 for right ascension leaves the declination size alone.
  EXPECT_EQ(p.mapNY, 512);
}

TEST_F(MakeParTest, OutOfRangeValuesKeepTheDialogOpen) {
  AMakeParDlg sheet;
  const std::string before = SizeBytes();
  RunSheet(sheet, [&](HWND) {
    OnNextDialog(AMakeParOVRDlg::IDD, [&](HWND d) {
      SetText(FindById(d, AMakeParSizeDlg::IDC_RA), "1001");
      // The wording of the range message is not pinned here; the count of one below checks that
      // exactly one box came up.
      AllowUnexpectedBoxes();
      Command(d, IDOK);
      EXPECT_TRUE(::IsWindowVisible(d));
      EXPECT_EQ(Boxes().size(), 1u);
      Command(d, IDCANCEL);
    });
    Click(sheet.page1.m_hWnd, AMakeParPage1::IDC_OVR);
  });
  EXPECT_EQ(SizeBytes(), before);
}

TEST_F(MakeParTest, NoUVExtentGivesOneMessageAndNoDialog) {
  // One zero extent is enough to refuse both dialogs, though uMax is untouched. Their formulas
  // divide by 2 * uMax and 2 * vMax.
  p.vMax = 0;
  AMakeParDlg sheet;
  const std::string before = SizeBytes();
  RunSheet(sheet, [&](HWND) {
    for (int id : {AMakeParPage1::IDC_FOV, AMakeParPage1::IDC_ANGULAR}) {
      ExpectBox(IDOK, "UV extent");
      Click(sheet.page1.m_hWnd, id);
    }
    // Boxes accumulate over the loop: one from each of the two buttons.
    EXPECT_EQ(Boxes().size(), 2u);
  });
  EXPECT_EQ(SizeBytes(), before);
}

// ---------------------------------------------------------------- page 3

TEST_F(MakeParTest, PageThreeShowsNamesAndWritesSwitchesAtOnce) {
  p.kernel.type = AGridPar::kHat;
  p.taper.type = ATaperPar::kHyperTangent;
  p.useGridCorrector = 1;
  p.useMapReg = 1;
  p.useBeamReg = 0;
  p.snrWeight = 0;
  AMakeParDlg sheet;
  RunSheet(sheet, [&](HWND h) {
    // The sheet has two pages, so the one called page3 has index 1. Its window handle is read
    // after the page is activated, and the assert guards the lookups that follow.
    sheet.SetActivePage(1);
    Pump();
    HWND h3 = sheet.page3.m_hWnd;
    ASSERT_TRUE(h3);
    EXPECT_EQ(TextOf(h3, AMakeParPage3::IDC_KERNEL_NAME), CString("Hat"));
    EXPECT_EQ(TextOf(h3, AMakeParPage3::IDC_TAPER_NAME), CString("Hyper tangent"));
    EXPECT_EQ(TextOf(h3, AMakeParPage3::IDC_WEIGHTING_NAME), CString("Natural"));
    EXPECT_FALSE(Visible(h3, AMakeParPage3::IDC_ESTIMATE_BEAM));
    EXPECT_FALSE(Enabled(h3, AMakeParPage3::IDC_BEAM_REG_SET));
    EXPECT_TRUE(Enabled(h3, AMakeParPage3::IDC_MAP_REG_SET));
    EXPECT_EQ(sheet.GetPageCount(), 2);
    Shot(h, "sheet-page3");

    // Switching the grid corrector off greys out the map regularisation but leaves useMapReg at 1.
    // Switching it back on therefore brings back the earlier choice, as the next lines check.
    ClickCheck(h3, AMakeParPage3::IDC_GRID_CORRECTOR, false);
    // The sheet is still open at this point, so the switch must reach the record without waiting
    // for OK.
    EXPECT_EQ(p.useGridCorrector, 0);
    EXPECT_EQ(p.useMapReg, 1);
    EXPECT_FALSE(Enabled(h3, AMakeParPage3::IDC_MAP_REG_SET));
    EXPECT_FALSE(Enabled(h3, AMakeParPage3::IDC_MAP_REG));
    ClickCheck(h3, AMakeParPage3::IDC_GRID_CORRECTOR, true);
    EXPECT_EQ(p.useGridCorrector, 1);
    EXPECT_TRUE(Enabled(h3, AMakeParPage3::IDC_MAP_REG_SET));

    ClickCheck(h3, AMakeParPage3::IDC_BEAM_REG, true);
    EXPECT_EQ(p.useBeamReg, 1);
    EXPECT_TRUE(Enabled(h3, AMakeParPage3::IDC_BEAM_REG_SET));
    ClickCheck(h3, AMakeParPage3::IDC_MAP_REG, false);
    // Here the switch itself is cleared, so unlike the grid corrector case the record changes to 0
    // and the settings button goes grey with it.
    EXPECT_EQ(p.useMapReg, 0);
    EXPECT_FALSE(Enabled(h3, AMakeParPage3::IDC_MAP_REG_SET));
    ClickCheck(h3, AMakeParPage3::IDC_SNR, true);
    EXPECT_EQ(p.snrWeight, 1);
  });
}

// Stands in for a sheet that offers beam estimation. The flag is set in the constructor, before
// any window exists, so that page3 can show the button when it is created, and the override counts
// calls instead of estimating.
class BeamSheet : public AMakeParDlg {
public:
  BeamSheet() { page3.estimateBeamButton = 1; }
  void ShowEstimateBeam() override { ++calls; }
  int calls = 0;
};

TEST_F(MakeParTest, EstimateBeamButtonCallsTheSheet) {
  BeamSheet sheet;
  RunSheet(sheet, [&](HWND) {
    sheet.SetActivePage(1);
    Pump();
    HWND h3 = sheet.page3.m_hWnd;
    ASSERT_TRUE(h3);
    ASSERT_TRUE(Visible(h3, AMakeParPage3::IDC_ESTIMATE_BEAM));
    EXPECT_FALSE(Visible(h3, AMakeParPage3::IDC_PROGRESS));
    Click(h3, AMakeParPage3::IDC_ESTIMATE_BEAM);
  });
  // One click must give one call; a command handled by both page and sheet would count 2.
  EXPECT_EQ(sheet.calls, 1);
}

TEST_F(MakeParTest, WeightingDialogEnablesFieldsAwayFromNatural) {
  AMakeParDlg sheet;
  RunSheet(sheet, [&](HWND) {
    sheet.SetActivePage(1);
    Pump();
    HWND h3 = sheet.page3.m_hWnd;
    ASSERT_TRUE(h3);
    OnNextDialog(AMakeParWeightDlg::IDD, [&](HWND d) {
      // Index 0 is Natural, which has no use for a field of view, so its edits and labels start
      // disabled. Index 1, Uniform gridded, enables them.
      EXPECT_EQ(::SendMessage(FindById(d, AMakeParWeightDlg::IDC_LIST), LB_GETCURSEL, 0, 0), 0);
      EXPECT_FALSE(Enabled(d, AMakeParWeightDlg::IDC_FOV_RA));
      EXPECT_FALSE(Enabled(d, AMakeParWeightDlg::IDC_LABEL_DEC));
      SelectItem(d, AMakeParWeightDlg::IDC_LIST, 1);
      EXPECT_TRUE(Enabled(d, AMakeParWeightDlg::IDC_FOV_RA));
      EXPECT_TRUE(Enabled(d, AMakeParWeightDlg::IDC_FOV_DEC));
      Shot(d, "weighting");
      SetText(FindById(d, AMakeParWeightDlg::IDC_FOV_RA), "0.25");
      Command(d, IDOK);
    });
    Click(h3, AMakeParPage3::IDC_WEIGHTING);
    // The page's name text follows the record as soon as the dialog returns.
    EXPECT_EQ(TextOf(h3, AMakeParPage3::IDC_WEIGHTING_NAME), CString("Uniform gridded"));
  });
  EXPECT_EQ(p.weighting.type, AWeightPar::kUniformGridded);
  EXPECT_EQ(p.weighting.fovRA, 0.25);
}

TEST_F(MakeParTest, TaperDialogShowsTheEditsOfEachTaper) {
  p.taper.type = ATaperPar::kGaussian;
  p.taper.angle = 0.5;
  // A copy taken after the setup lines, so the comparison at the end covers just what the dialog
  // did.
  const ATaperPar before = p.taper;
  AMakeParDlg sheet;
  RunSheet(sheet, [&](HWND) {
    sheet.SetActivePage(1);
    Pump();
    HWND h3 = sheet.page3.m_hWnd;
    ASSERT_TRUE(h3);
    OnNextDialog(AMakeParTaperDlg::IDD, [&](HWND d) {
      using T = AMakeParTaperDlg;
      EXPECT_EQ(TextOf(d, T::IDC_LABEL0), CString("FWHM of U (wavelengths)"));
      EXPECT_TRUE(Visible(d, T::IDC_ANGLE));
      EXPECT_FALSE(Visible(d, T::IDC_WIDTH2));
      // The record holds the angle in radians and the edit shows degrees: 0.5 appears as about
      // 28.648.
      EXPECT_NEAR(std::atof(TextOf(d, T::IDC_ANGLE)), 0.5 * 180 / zidsim::kPi, 1e-9);
      Shot(d, "taper-gaussian");
      // Index 3 is the hyperbolic tangent, which needs all four widths and has no angle.
      SelectItem(d, T::IDC_LIST, 3);
      EXPECT_FALSE(Visible(d, T::IDC_ANGLE));
      const char* labels[] = {"Alpha U", "Beta U", "Alpha V", "Beta V"};
      const int ids[] = {T::IDC_WIDTH0, T::IDC_WIDTH1, T::IDC_WIDTH2, T::IDC_WIDTH3};
      for (int k = 0; k < 4; ++k) {
        // The label ids are reached by adding k and must stay consecutive, while the width ids are
        // listed one by one.
        EXPECT_EQ(TextOf(d, T::IDC_LABEL0 + k), CString(labels[k]));
        EXPECT_TRUE(Visible(d, ids[k]));
      }
      Shot(d, "taper-tanh");
      // Index 0 needs no parameters, so the width and the angle disappear.
      SelectItem(d, T::IDC_LIST, 0);
      EXPECT_FALSE(Visible(d, T::IDC_WIDTH0));
      EXPECT_FALSE(Visible(d, T::IDC_ANGLE));
      Command(d, IDCANCEL);
    });
    Click(h3, AMakeParPage3::IDC_TAPER);
  });
  // Browsing through three tapers and then cancelling must leave the record as it was, including
  // the type.
  EXPECT_EQ(std::memcmp(&p.taper, &before, sizeof before), 0);
}

TEST_F(MakeParTest, TaperGraph3DShowsThePipelineTaper) {
  p.taper.type = ATaperPar::kGaussian;
  p.taper.width0 = p.uMax / 3;
  p.taper.width1 = p.vMax / 5;
  p.taper.angle = 0.3;
  // Unequal sizes, widths and a nonzero angle make swapped axes or a lost rotation visible in the
  // compared cells.
  p.mapNX = 64;
  p.mapNY = 32;
  // The expected values come from a taper made by the imaging code from the same record, so the
  // graph is held to what map making applies.
  std::unique_ptr<AB3DFunc> taper(AMakeWork::NewTaper(p));
  AMakeParTaperDlg dlg(&p);
  // Counted in the innermost callback; the final check fails if the 3D view never opened or the
  // casts stopped it early.
  int checkedCells = 0;
  OnNextDialog(AMakeParTaperDlg::IDD, [&](HWND d) {
    OnNextDialog(AMapViewDlg::IDD, [&](HWND m) {
      auto* view = dynamic_cast<AMapViewDlg*>(CWnd::FromHandle(m));
      ASSERT_TRUE(view);
      ABAxis* axis = view->mapWnd.GetAxis();
      ASSERT_TRUE(axis && axis->childCount() == 1);
      EXPECT_EQ(axis->getNameOX(), CString("U"));
      EXPECT_EQ(axis->getNameOY(), CString("V"));
      auto* graph = dynamic_cast<ABMapGraph*>(axis->child(0));
      ASSERT_TRUE(graph);
      // Cell widths in wavelengths: the full extent 2 * uMax * ovrX over 64 cells and its
      // counterpart over 32. Cell (32, 16) is then u = v = 0.
      const double du = 2 * p.uMax * p.ovrX / 64, dv = 2 * p.vMax * p.ovrY / 32;
      for (int j = 0; j < 32; j += 3)
        for (int i = 0; i < 64; i += 5) {
          // The expected value is rounded to float before the exact comparison, as the graph gives
          // back single-precision values. The steps of 3 and 5 sample 11 * 13 = 143 cells.
          EXPECT_EQ(graph->ReturnZ(i, j), (double)(float)taper->GetValue((i - 32) * du, (j - 16) * dv)) << i << " " << j;
          ++checkedCells;
        }
      Shot(m, "taper-3d");
      // The viewer is left by ending its modal loop directly; until that happens the Click that
      // opened it does not return.
      plat::EndModalLoop(m, IDCANCEL);
    });
    Click(d, AMakeParTaperDlg::IDC_GRAPH3D);
    OnNextDialog(AMakeParTaperGraphDlg::IDD, [&](HWND g) {
      auto* graphs = dynamic_cast<AMakeParTaperGraphDlg*>(CWnd::FromHandle(g));
      ASSERT_TRUE(graphs);
      // Window 0 is the cut along U at V = 0, window 1 the cut along V at U = 0.
      EXPECT_EQ(graphs->Window(0).GetAxis()->getNameOY(), CString("Taper  (V=0)"));
      EXPECT_EQ(graphs->Window(1).GetAxis()->getNameOY(), CString("Taper  (U=0)"));
      Shot(g, "taper-graphics");
      Command(g, IDOK);
    });
    Click(d, AMakeParTaperDlg::IDC_GRAPH2D);
    Command(d, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_GT(checkedCells, 0);
}

// ---------------------------------------------------------------- kernel

TEST_F(MakeParTest, KernelGraphHeaderAndTransform) {
  // "Averaging": one cell, nothing on either side.
  {
    std::unique_ptr<AB3DFunc> k(AMakeWork::NewKernel(p, p.CellU(), p.CellV()));
    AKernelGraph g(nullptr, k.get(), p.uMax, p.vMax, p.CellU(), p.CellV(), 1, 0);
    EXPECT_EQ(g.getHeaderText(0), CString("Function range: 0"));
  }
  p.kernel.type = AGridPar::kGaussian;
  p.kernel.widthU = 3;
  p.kernel.widthV = 2;
  const double du = p.CellU();
  AGridKernel pipeline;
  // Init builds the kernel from the record, so it comes before Function and SupportU are used.
  ASSERT_TRUE(pipeline.Init(p, p.CellU(), p.CellV(), 0));
  std::unique_ptr<AB3DFunc> k(AMakeWork::NewKernel(p, p.CellU(), p.CellV()));
  AKernelGraph g(nullptr, k.get(), p.uMax, p.vMax, du, p.CellV(), 1, 0);
  const double support = pipeline.Function()->ValidXWorld();
  // Adding 0.7 before truncating moves up to the next cell once the fraction reaches 0.3: 9.2
  // cells give 9, 9.3 give 10.
  EXPECT_EQ(g.getHeaderText(0), "Function range: " + CString(std::to_string((int)std::trunc(support / du + 0.7)).c_str()));
  EXPECT_EQ(g.FunctionRange(), pipeline.SupportU());

  // mapNX / (2 * uMax * ovrX) is the reciprocal of the cell width, the full field in radians.
  // Split into 128 steps it gives 129 samples, with the field centre at index 64.
  const double step = (p.mapNX / (2 * p.uMax * p.ovrX)) / 128;
  std::vector<double> profile;
  KernelSkyProfile(*k, 0, du, step, profile);
  ASSERT_EQ(profile.size(), 129u);
  EXPECT_NEAR(profile[64], 1.0, 1e-12);
  for (int j : {10, 40, 100}) {
    // The reference sum takes 512 points from -support / 2 up to one step short of +support / 2.
    // Offset o is in radians and t in wavelengths, so o * t is in turns.
    const double o = (j - 64) * step, gstep = support / 512;
    double s = 0, n = 0;
    for (int i = 0; i < 512; ++i) {
      const double t = (i - 256) * gstep, kv = pipeline.Function()->GetValue(t, 0);
      s += std::cos(-2 * zidsim::kPi * o * t) * kv;
      n += kv;
    }
    // Dividing by the plain sum of kernel values makes the profile 1 at the centre, as checked
    // above for index 64.
    EXPECT_NEAR(profile[j], s / n, 1e-6) << j;
  }
}

TEST_F(MakeParTest, KernelDialogLabelsAndGraphs) {
  p.kernel.type = AGridPar::kAveraging;
  AMakeParKernelDlg dlg(&p);
  OnNextDialog(AMakeParKernelDlg::IDD, [&](HWND d) {
    using K = AMakeParKernelDlg;
    EXPECT_FALSE(Visible(d, K::IDC_WIDTH_U));
    Shot(d, "kernel-averaging");
    OnNextDialog(AMakeParGridGraphDlg::IDD, [&](HWND g) {
      auto* graphs = dynamic_cast<AMakeParGridGraphDlg*>(CWnd::FromHandle(g));
      // Four windows: the kernel's function range is read from window 0, and the sky profiles
      // checked further down are in windows 2 and 3.
      ASSERT_TRUE(graphs && graphs->Windows() == 4);
      EXPECT_EQ(graphs->Window(0).GetAxis()->getHeaderString(0), CString("Function range: 0"));
      Shot(g, "kernel-graphics-averaging");
      Command(g, IDOK);
    });
    Click(d, K::IDC_GRAPH);
    // Index 3 relabels the two edits as parameters A and B; index 1 turns the same edits into
    // widths of U and V.
    SelectItem(d, K::IDC_LIST, 3);
    EXPECT_EQ(TextOf(d, K::IDC_LABEL_U), CString("Parameter A (cell unit)"));
    EXPECT_EQ(TextOf(d, K::IDC_LABEL_V), CString("Parameter B (cell unit)"));
    SelectItem(d, K::IDC_LIST, 1);
    EXPECT_EQ(TextOf(d, K::IDC_LABEL_U), CString("FWHM of U (cell unit)"));
    EXPECT_TRUE(Visible(d, K::IDC_WIDTH_V));
    SetText(FindById(d, K::IDC_WIDTH_U), "3");
    Shot(d, "kernel-gaussian");
    OnNextDialog(AMakeParGridGraphDlg::IDD, [&](HWND g) {
      auto* graphs = dynamic_cast<AMakeParGridGraphDlg*>(CWnd::FromHandle(g));
      ASSERT_TRUE(graphs);
      EXPECT_EQ(graphs->Window(2).GetAxis()->getNameOX(), CString("Right ascension ~[as]"));
      EXPECT_EQ(graphs->Window(3).GetAxis()->getNameOY(), CString("Brightness (x=0)"));
      auto* line = dynamic_cast<AGraphYLine*>(graphs->Window(2).GetAxis()->child(0));
      ASSERT_TRUE(line);
      // Matches the 129 samples that KernelSkyProfile gives in the test above.
      EXPECT_EQ(line->count(), 129);
      Shot(g, "kernel-graphics-gaussian");
      Command(g, IDOK);
    });
    Click(d, K::IDC_GRAPH);
    Command(d, IDOK);
  });
  // The record is checked after OK has closed the dialog, and a different return value ends the
  // test here.
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(p.kernel.type, AGridPar::kGaussian);
  EXPECT_EQ(p.kernel.widthU, 3.0);
}

// ---------------------------------------------------------------- regularisation

TEST_F(MakeParTest, RegularisationWritesOnlyOnOK) {
  p.taper.type = ATaperPar::kGaussian;
  // Distinct values from 0.5 to 10.5 show at once if an edit is stored in the wrong slot.
  for (int k = 0; k < 11; ++k) p.beamReg.values[k] = 0.5 + k;
  const ARegPar before = p.beamReg;
  // Cancel goes first because both passes compare with the one copy in before; after the OK pass
  // the record no longer matches it.
  for (int answer : {IDCANCEL, IDOK}) {
    AMakeParRegularDlg dlg(&p, &p.beamReg);
    OnNextDialog(AMakeParRegularDlg::IDD, [&](HWND d) {
      using R = AMakeParRegularDlg;
      SetText(FindById(d, R::IDC_QU), "0.125");
      SetText(FindById(d, R::IDC_ANGLE), "30");
      // Pictures are taken in the first pass alone, since the second would write the same file
      // names.
      if (answer == IDCANCEL) Shot(d, "regularization");
      OnNextDialog(AMakeParRegularGraphDlg::IDD, [&](HWND g) {
        if (answer == IDCANCEL) Shot(g, "regularization-graphics");
        Command(g, IDOK);
      });
      // Both graphs are opened with the edits still unsaved. The Cancel pass therefore also checks
      // that drawing them does not write the new values to the record.
      Click(d, R::IDC_GRAPH2D);
      OnNextDialog(AMapViewDlg::IDD, [&](HWND m) {
        if (answer == IDCANCEL) Shot(m, "regularization-3d");
        plat::EndModalLoop(m, IDCANCEL);
      });
      Click(d, R::IDC_GRAPH3D);
      Command(d, answer);
    });
    dlg.DoModal();
    if (answer == IDCANCEL) {
      EXPECT_EQ(std::memcmp(&p.beamReg, &before, sizeof before), 0);
    } else {
      // Just slots 0 and 8 may differ, so the other nine must come through the edit fields without
      // losing a bit.
      ARegPar want = before;
      want.values[0] = 0.125;
      // Stored as typed, in degrees, unlike the taper angle, which is kept in radians.
      want.values[8] = 30;
      EXPECT_EQ(std::memcmp(&p.beamReg, &want, sizeof want), 0);
    }
  }
}

}  // namespace

}  // namespace make_par_dialogs_test

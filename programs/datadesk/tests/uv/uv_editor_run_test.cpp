// The spatial editors as the user runs them: datadesk on a fixture, "UV-plane ..." with a rectangle dragged
// over the plane and flagged, the weights read back from the file; the UV-radius window with its fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <platcore/paths.h>

#include <QImage>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "axes/ABAxis.h"
#include "res/resource.h"
#include "uv/AEUVPlane.h"
#include "uv/AEUVRadius.h"
#include "uv/AEUVWindows.h"
#include "uv_fixture.h"

namespace uv_uv_editor_run_test {

namespace {

using namespace uvtest;

// These tests start the whole application on a written fixture and reach the editors through the
// main frame's menu commands. Start opens the file through the Open dialog, which makes a copy,
// and the editors then work on that copy, whose path is kept in edited. Dialog handlers are queued
// before the command that opens the dialogs, and the command returns only when the last parameter
// dialog is cancelled. What the handlers saw is checked inside them or passed out through captured
// locals.
class UVEditorRun : public ddtest::EditorTest {
protected:
  void TearDown() override {
    // The frame is closed first, while what the base class set up still exists.
    CloseFrame(frame);
    ddtest::EditorTest::TearDown();
  }
  // datadesk on a copy of the fixture, made through the Open dialog.
  void Start(const Layout& lay = Layout()) {
    const std::string x = Path("run.zid");
    ASSERT_TRUE(Write(x, lay));
    // The name expected for the copy, which the assertion at the end compares with the file the
    // frame really opened.
    edited = Path("run_00.ZID");
    // Start shows the Open dialog before it returns, so the answer has to be queued ahead of it.
    OnNextDialog(IDD_OPEN, [&](HWND dlg) { Command(dlg, IDOK); });
    std::vector<const char*> argv{"datadesk", x.c_str()};
    plat::SetCommandLine((int)argv.size(), argv.data());
    frame = CDatadeskApp::Start(*AfxGetApp());
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->currentFile.str(), edited);
  }
  // The graph pane of a dialog and its window object.
  template <class Wnd>
  Wnd* Pane(HWND dlg) {
    HWND h = FindById(dlg, 1010);
    return h ? dynamic_cast<Wnd*>(CWnd::FromHandlePermanent(h)) : nullptr;
  }

  CMainFrame* frame = nullptr;
  std::string edited;
};

TEST_F(UVEditorRun, ARectangleDraggedOverThePlaneIsFlaggedInTheFile) {
  Start();
  // Taken before the editor runs: positions come from here, while weights are compared after the
  // edit.
  Records before = ReadAll(edited);
  // Filled in by the graph handler and used after the editor has closed.
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int passes = 0;
  OnNextDialog(AEUVPlaneDlg::IDD, [&](HWND dlg) {
    EXPECT_EQ(ddtest::Text(dlg).str(), "SIM-SOURCE,  UV-plane editing");
    ++passes;
    Command(dlg, IDOK);
  });
  OnNextDialog(AEUVGraphDlg::IDD, [&](HWND dlg) {
    AEUVGraphWnd* w = Pane<AEUVGraphWnd>(dlg);
    ASSERT_NE(w, nullptr);
    Pump();
    ABAxis* axis = w->GetAxis();
    ASSERT_NE(axis, nullptr);
    // From (-25, -15) to (5, 15) wavelengths: columns u = -20 ... 0, rows v = -10 ... 10.
    POINT a{axis->RPXtoGPX(-25), axis->RPYtoGPY(15)}, b{axis->RPXtoGPX(5), axis->RPYtoGPY(-15)};
    Drag(w->m_hWnd, a, b);
    EXPECT_TRUE(w->HasSelection(2));
    // The drag ends on whole pixels, so the expectation uses the limits the window itself reports,
    // not the -25 and 5 asked for. The limits lie about 5 wavelengths from the nearest points, so
    // this rounding moves no point across an edge.
    w->RealSelection(u0, v0, u1, v1);
    KeepCleanShot(*this, dlg, "datadesk-uv-plane");
    w->SendMessage(WM_COMMAND, ID_UV_FLAG_POINTS);
    Command(dlg, IDOK);
  });
  OnNextDialog(AEUVPlaneDlg::IDD, [&](HWND dlg) { Command(dlg, IDCANCEL); });
  frame->SendMessage(WM_COMMAND, ID_SPATIAL_UVPLANE);
  EXPECT_EQ(passes, 1);

  Records after = ReadAll(edited);
  ASSERT_EQ(after.groups.size(), before.groups.size());
  int flagged = 0;
  for (size_t n = 0; n < after.groups.size(); ++n)
    for (int k = 0; k < 2; ++k) {
      const double f = k ? kF1 : kF0, u = At(before.groups[n].U, f), v = At(before.groups[n].V, f);
      // Judged per channel, as u and v in wavelengths depend on the frequency.
      const bool inside = u >= u0 && u <= u1 && v >= v0 && v <= v1;
      EXPECT_EQ(after.values[n](k, 0).weight, inside ? -1.0f : 1.0f) << n << " " << k;
      // The other Stokes product keeps its weight of 2 inside the rectangle too.
      EXPECT_EQ(after.values[n](k, 1).weight, 2.0f);
      flagged += inside;
    }
  // u = -20, -10, 0 by v = -10, 0, 10 makes 9 points, times two channels. The fixed count also
  // rules out an empty selection.
  EXPECT_EQ(flagged, 18) << "3 columns by 3 rows, both channels";
}

TEST_F(UVEditorRun, TheRadiusWindowFitsAndShowsItsErrorBars) {
  Layout lay;
  lay.records = 400;
  lay.extra = [](int n, AUVXGroup& g, AUVXVisibility& v) {
    // r goes from 0.5 to 64.34 over the 400 records, so both widths, 20 and 50, lie within the
    // data.
    const double r = 0.5 + n * 0.16, a = 2 * std::exp(-(r / 20) * (r / 20)) + 0.6 * std::exp(-(r / 50) * (r / 50));
    const double phi = n * 0.7;
    g.U = Stored(r * std::cos(phi));
    g.V = Stored(r * std::sin(phi));
    const double scatter = 0.08 * std::sin(n * 12.9898);
    for (int c = 0; c < 2; ++c) v(c, 0, 0) = AUVXComplex(a + scatter, 0.1 * scatter, 1);
  };
  Start(lay);
  // Outlives the dialog only as a pointer: after the run it is compared with null to show that the
  // handler ran, and is not followed.
  AEUVRadius* graph = nullptr;
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND dlg) {
    EXPECT_EQ(ddtest::Text(dlg).str(), "SIM-SOURCE,  UV-radius editing");
    Command(dlg, IDOK);
  });
  OnNextDialog(AEUVRDlg::IDD, [&](HWND dlg) {
    AEUVRWnd* w = Pane<AEUVRWnd>(dlg);
    ASSERT_NE(w, nullptr);
    ::MoveWindow(dlg, 0, 0, 1100, 760, TRUE);
    Pump();
    graph = w->Radius();
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->fit, nullptr);
    EXPECT_TRUE(w->FitCommands());
    KeepCleanShot(*this, dlg, "datadesk-uv-radius");
    // A picture for the record: the screen under a real display, else the dialog's own.
    if (const char* shot = std::getenv("DATADESK_UV_SHOT")) {
      if (qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb")
        EXPECT_EQ(std::system(("import -window root " + std::string(shot)).c_str()), 0);
      else
        Grab(dlg).save(shot);
    }
    Command(dlg, IDCANCEL);
  });
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND dlg) { Command(dlg, IDCANCEL); });
  frame->SendMessage(WM_COMMAND, ID_SPATIAL_RADIUS);
  EXPECT_NE(graph, nullptr);
}

TEST_F(UVEditorRun, TheUVWEditorReportsTheIntegralOfAMissingFitAsMinusOne) {
  Start();
  OnNextDialog(AEUVWParDlg::IDD, [&](HWND dlg) {
    EXPECT_EQ(ddtest::Text(dlg).str(), "SIM-SOURCE, UVW editing");
    EXPECT_FALSE(::IsWindowVisible(FindById(dlg, 1031))) << "no fit in this editor";
    // The choices are made before OK, which builds the graph from them.
    Select(FindById(dlg, 1017), 2);  // amplitude
    Select(FindById(dlg, 1029), 4);  // time
    Command(dlg, IDOK);
  });
  OnNextDialog(AEUVWDlg::IDD, [&](HWND dlg) {
    AEUVRWnd* w = Pane<AEUVRWnd>(dlg);
    ASSERT_NE(w, nullptr);
    Pump();
    ABAxis* axis = w->GetAxis();
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->getNameOX(), "Time %s");
    EXPECT_EQ(axis->getXDirect(), 2) << "a time axis";
    // Spans the full height of the plot, so only the time limits 20 and 200 narrow the selection.
    POINT a{axis->RPXtoGPX(20), axis->RPYtoGPY(axis->getMinMax().y.max)},
        b{axis->RPXtoGPX(200), axis->RPYtoGPY(axis->getMinMax().y.min)};
    Drag(w->m_hWnd, a, b);
    EXPECT_NE(ddtest::Text(FindById(dlg, 1003)).str(), " ") << "the hidden range statics follow the selection";
    // With no fit to integrate the command still answers, with -1 in the box. The box is modal, so
    // its answer is queued before the command.
    ExpectBox(IDOK, "Integral = -1.00000E+00");
    w->SendMessage(WM_COMMAND, ID_UV_INTEGRAL);
    Command(dlg, IDCANCEL);
  });
  OnNextDialog(AEUVWParDlg::IDD, [&](HWND dlg) { Command(dlg, IDCANCEL); });
  frame->SendMessage(WM_COMMAND, ID_SPATIAL_UVW);
  // The integral's box must be the only one in the whole run.
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

}  // namespace uv_uv_editor_run_test

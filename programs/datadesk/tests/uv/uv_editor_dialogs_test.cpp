// What users do most in the spatial editors' dialogs: zooming to the deepest level and back, a parameter
// dialog without a marked frequency, the manual radius range, the table of the fit and its RMS values, and
// printing a graph and a table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include <platgui/CMenu.h>
#include <platgui/CPrintDialog.h>
#include <plattest/PdfReader.h>

#include "axes/ABAxis.h"
#include "foundation/Convert.h"
#include "interaction/tables/AMarkTable.h"
#include "numerics/AMeanIntervals.h"
#include "uv/AEUVPlane.h"
#include "uv/AEUVRadius.h"
#include "uv/AEUVWindows.h"
#include "uv/ARandSearch.h"
#include "uv_fixture.h"

namespace uv_uv_editor_dialogs_test {

namespace {

using namespace uvtest;

// These tests drive the modal editors from queued handlers: each OnNextDialog call registers what
// to do when a dialog of that template opens, and the editor call at the end of the test then
// blocks while the handlers run. The sequence is parameter dialog, OK, graph dialog, then the
// parameter dialog again, which has to be cancelled to end the run. Dialogs, message boxes and
// menus opened from inside a handler are likewise prepared before the command that opens them.
// Results are read from the window objects, from the file on disk or from a printed PDF.
class UVDialogs : public ddtest::EditorTest {
protected:
  void SetUp() override {
    ddtest::EditorTest::SetUp();
    // Set after the base SetUp, so nothing done there can put another value over it. 120000 ms is
    // two minutes.
    ModalGuardMs = 120000;
  }
  // Gives null both when the dialog has no child 1010 and when that child is not a Wnd.
  // FromHandlePermanent finds only windows that already have a C++ object and makes no temporary
  // wrapper, so the cast sees the real class. Callers check the result before use.
  template <class Wnd>
  static Wnd* Pane(HWND dlg) {
    HWND h = FindById(dlg, 1010);
    return h ? dynamic_cast<Wnd*>(CWnd::FromHandlePermanent(h)) : nullptr;
  }
  // The states of the context menu's items as it shows (the menu dismissed).
  std::map<UINT, UINT> MenuStates(CWnd* w) {
    // Has to be armed before the click, since the menu runs its own loop until something is
    // chosen.
    ChooseInNextMenu(0);
    // Comparing the count before and after keeps an older menu from being read when the click
    // opens none; the map is then empty.
    const size_t before = Menus().size();
    RightClick(w->m_hWnd, {5, 5});
    std::map<UINT, UINT> states;
    if (Menus().size() > before)
      for (const auto& it : Menus().back().items) states[it.id] = it.state;
    return states;
  }
  // An id absent from the menu is neither Grey nor Enabled, so a missing item fails both kinds of
  // expectation. Testing !Grey would let it through.
  static bool Grey(std::map<UINT, UINT>& s, UINT id) { return s.count(id) && (s[id] & MF_GRAYED); }
  static bool Enabled(std::map<UINT, UINT>& s, UINT id) { return s.count(id) && !(s[id] & MF_GRAYED); }
  // Drags over the middle half of the plot.
  void DragMiddle(AAxisWnd* w) {
    // For a plot 400 pixels wide the drag runs from 100 to 300 past the left edge: half the width,
    // which is why one zoom on it halves the axis range.
    const CRect g = w->GetAxis()->getGraphRect();
    Drag(w->m_hWnd, {g.left + g.Width() / 4, g.top + g.Height() / 4},
         {g.right - g.Width() / 4, g.bottom - g.Height() / 4});
  }
  static std::string Text(HWND h) { return ddtest::Text(h).str(); }
  // Prints through the dialog's "Print..." into a PDF file.
  void Print(HWND dlg, const std::string& pdf) {
    // Both answers are queued first because the command below returns only after the print dialog
    // and the file dialog have closed.
    AnswerPrintDialog(plat::PrintDialogCall());
    AnswerFileDialog(pdf.c_str());
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1026, BN_CLICKED), (LPARAM)FindById(dlg, 1026));
    Pump();
  }

  std::string path;
};

TEST_F(UVDialogs, EightZoomsAtMostAndUnzoomOnlyWithoutASelection) {
  path = Path("zoom.zid");
  ASSERT_TRUE(Write(path));
  OnNextDialog(AEUVPlaneDlg::IDD, [&](HWND d) { Command(d, IDOK); });
  OnNextDialog(AEUVGraphDlg::IDD, [&](HWND d) {
    auto* w = Pane<AEUVGraphWnd>(d);
    ASSERT_NE(w, nullptr);
    Pump();
    ABAxis* axis = w->GetAxis();
    ASSERT_NE(axis, nullptr);
    // A copy, not a reference: the axis changes its range with each zoom and this one must stay as
    // the yardstick for the way back.
    const TMinMax start = axis->getMinMax();
    auto s = MenuStates(w);
    EXPECT_TRUE(Grey(s, ID_UV_ZOOM) && Grey(s, ID_UV_UNZOOM)) << "no selection, no zoom yet";
    // Each pass starts at depth k - 1, selects the middle half and zooms to depth k. After eight
    // passes the range is about 1/256 of the first one.
    for (int k = 1; k <= 8; ++k) {
      DragMiddle(w);
      s = MenuStates(w);
      EXPECT_TRUE(Enabled(s, ID_UV_ZOOM)) << k;
      EXPECT_TRUE(Grey(s, ID_UV_UNZOOM)) << "a selection greys Unzoom at depth " << k - 1;
      // Read before the zoom, to compare with the range after it.
      const double width = axis->getMinMax().x.max - axis->getMinMax().x.min;
      w->SendMessage(WM_COMMAND, ID_UV_ZOOM);
      Pump();
      ASSERT_EQ(w->depth, k);
      EXPECT_FALSE(w->HasSelection(1)) << "the zoom clears the selection";
      // The selection is made in whole pixels, so half the width is met only nearly; 2% of the old
      // width is allowed.
      EXPECT_NEAR(axis->getMinMax().x.max - axis->getMinMax().x.min, width / 2, width * 0.02) << k;
    }
    // The ninth is refused, and Unzoom waits for the selection to go.
    DragMiddle(w);
    ASSERT_TRUE(w->HasSelection(2));
    s = MenuStates(w);
    EXPECT_TRUE(Grey(s, ID_UV_ZOOM));
    EXPECT_TRUE(Grey(s, ID_UV_UNZOOM));
    const TMinMax deepest = axis->getMinMax();
    // Sent straight to the window, past the greyed menu items, so the command handlers themselves
    // have to refuse: Zoom because the depth is 8, Unzoom because a selection is present.
    w->SendMessage(WM_COMMAND, ID_UV_ZOOM);
    w->SendMessage(WM_COMMAND, ID_UV_UNZOOM);
    Pump();
    EXPECT_EQ(w->depth, 8);
    // Exact equality, since a refused command must not touch the range at all.
    EXPECT_EQ(axis->getMinMax().x.min, deepest.x.min);
    EXPECT_EQ(axis->getMinMax().y.max, deepest.y.max);
    w->SendMessage(WM_COMMAND, ID_UV_SEL_CLEAR);
    s = MenuStates(w);
    EXPECT_TRUE(Enabled(s, ID_UV_UNZOOM));
    EXPECT_TRUE(Grey(s, ID_UV_ZOOM));
    // The first Unzoom leaves depth 8 for 7, the last reaches 0.
    for (int k = 7; k >= 0; --k) {
      w->SendMessage(WM_COMMAND, ID_UV_UNZOOM);
      Pump();
      EXPECT_EQ(w->depth, k);
    }
    const TMinMax& back = axis->getMinMax();
    // Compared without tolerance on all three axes: each level has to bring back the range it had
    // stored. Doubling the current range would carry the pixel rounding of the zooms along and
    // fail here.
    EXPECT_EQ(back.x.min, start.x.min);
    EXPECT_EQ(back.x.max, start.x.max);
    EXPECT_EQ(back.y.min, start.y.min);
    EXPECT_EQ(back.y.max, start.y.max);
    EXPECT_EQ(back.z.min, start.z.min);
    EXPECT_EQ(back.z.max, start.z.max);
    s = MenuStates(w);
    EXPECT_TRUE(Grey(s, ID_UV_UNZOOM));
    Command(d, IDOK);
  });
  OnNextDialog(AEUVPlaneDlg::IDD, [&](HWND d) { Command(d, IDCANCEL); });
  // Blocks until the second parameter dialog is cancelled, so the locals that the handlers capture
  // by reference are still alive when they run.
  RunUVPlaneEditor(nullptr, path.c_str(), 1, 1, "SIM-SOURCE");
}

// Both parameter dialogs refuse OK without a marked frequency and stay open; marked again, OK goes on.
TEST_F(UVDialogs, WithoutAMarkedFrequencyTheParameterDialogsStayOpen) {
  path = Path("marks.zid");
  ASSERT_TRUE(Write(path));
  // One row per editor: its two dialog templates, the id of the table with the marks, the refusal
  // text and the function that starts it. Both functions share one signature, so the same steps
  // serve both.
  struct Case {
    UINT parameters, graph;
    int table;
    const char* message;
    void (*run)(CWnd*, const CString&, int, int, const CString&);
  } cases[] = {{AEUVRParDlg::IDD, AEUVRDlg::IDD, 1010, "Not mark frequences", RunUVRadiusEditor},
               {AEUVPlaneDlg::IDD, AEUVGraphDlg::IDD, 1021, "Not selected frequency", RunUVPlaneEditor}};
  for (const Case& c : cases) {
    int graphs = 0;
    OnNextDialog(c.parameters, [&](HWND d) {
      HWND table = FindById(d, c.table);
      ASSERT_NE(table, nullptr);
      ::SendMessage(table, WM_COMMAND, ID_UNMARK_ALL, 0);
      // The box is modal and opens within the Command below, so its answer has to be ready
      // beforehand.
      ExpectBox(IDOK, c.message);
      Command(d, IDOK);
      ASSERT_FALSE(Boxes().empty());
      EXPECT_EQ(Boxes().back().text.str(), c.message);
      EXPECT_TRUE(::IsWindow(d) && ::IsWindowVisible(d)) << "the dialog stays open";
      ::SendMessage(table, WM_COMMAND, ID_MARK_ALL, 0);
      Command(d, IDOK);
    });
    OnNextDialog(c.graph, [&](HWND d) {
      ++graphs;
      Command(d, IDCANCEL);
    });
    // Closing the graph leads back to the parameter dialog, which would otherwise wait for input.
    OnNextDialog(c.parameters, [&](HWND d) { Command(d, IDCANCEL); });
    c.run(nullptr, path.c_str(), 1, 1, "SIM-SOURCE");
    // The refused OK must open no graph and the accepted one exactly one.
    EXPECT_EQ(graphs, 1) << c.message;
  }
}

// "Manual...": the visible range to two decimals, a reversed range refused in the dialog, a range beyond the
// visible one refused after it, and a good range flagged and unflagged over the visible values.
TEST_F(UVDialogs, TheManualRadiusRangeFlagsAndUnflagsWhatItCovers) {
  path = Path("manual.zid");
  ASSERT_TRUE(Write(path));
  const Records before = ReadAll(path);
  // Distance from the origin in the plane, worked out from the stored U and V for one channel's
  // frequency. The radius therefore depends on the channel, and a record may lie inside a range in
  // one channel and outside it in the other.
  auto radius = [&](size_t n, double f) { return std::hypot(At(before.groups[n].U, f), At(before.groups[n].V, f)); };
  // The limits are strings because they are typed into the edit fields as a user would; unflag
  // picks button 1016 instead of 1015.
  struct Range {
    const char *left, *right;
    int unflag;
  };
  // Runs the manual dialog once. With refusal set, OK must raise that box and leave the dialog
  // open, which is then cancelled. With after set, OK is accepted by the dialog and the box comes
  // afterwards. With both null no box is expected.
  auto manual = [&](HWND d, Range r, const char* refusal, const char* after) {
    // The handler refers to refusal and after, which are parameters of this lambda. That holds
    // because the SendMessage below opens the dialog and returns only once it has closed.
    OnNextDialog(AEUVRManualDlg::IDD, [&, r](HWND m) {
      SetText(FindById(m, 1003), r.left);
      SetText(FindById(m, 1005), r.right);
      ::SendMessage(FindById(m, r.unflag ? 1016 : 1015), BM_CLICK, 0, 0);
      if (refusal) {
        ExpectBox(IDOK, refusal);
        Command(m, IDOK);
        EXPECT_TRUE(::IsWindow(m)) << "stays open after " << refusal;
        Command(m, IDCANCEL);
        return;
      }
      if (after) ExpectBox(IDOK, after);
      Command(m, IDOK);
    });
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(1021, BN_CLICKED), (LPARAM)FindById(d, 1021));
    Pump();
  };
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND d) {
    Select(FindById(d, 1017), 0);  // real part: no fit, no refit
    Command(d, IDOK);
  });
  OnNextDialog(AEUVRDlg::IDD, [&](HWND d) {
    auto* w = Pane<AEUVRWnd>(d);
    ASSERT_NE(w, nullptr);
    Pump();
    const TMinMax& v = w->GetAxis()->getMinMax();
    // The proposal, and "Flag points" chosen.
    OnNextDialog(AEUVRManualDlg::IDD, [&](HWND m) {
      // The proposal is rounded inwards, so it never reaches beyond the visible range: a minimum
      // of 4.237 is offered as 4.24, a maximum of 57.286 as 57.28.
      EXPECT_EQ(std::strtod(Text(FindById(m, 1003)).c_str(), nullptr), std::ceil(100 * v.x.min) / 100);
      EXPECT_EQ(std::strtod(Text(FindById(m, 1005)).c_str(), nullptr), std::floor(100 * v.x.max) / 100);
      EXPECT_EQ(::SendMessage(FindById(m, 1015), BM_GETCHECK, 0, 0), BST_CHECKED);
      EXPECT_EQ(::SendMessage(FindById(m, 1016), BM_GETCHECK, 0, 0), BST_UNCHECKED);
      Command(m, IDCANCEL);
    });
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(1021, BN_CLICKED), (LPARAM)FindById(d, 1021));

    manual(d, {"30", "20", 0}, "Invalid parameters", nullptr);
    // Equal limits are refused like reversed ones: the right one has to be greater.
    manual(d, {"20", "20", 0}, "Invalid parameters", nullptr);
    // Kept in a named string, as the range holds only a pointer to its characters while the dialog
    // runs.
    const std::string beyond = toStr(v.x.max + 5, "%.3f").str();
    manual(d, {"20", beyond.c_str(), 0}, nullptr, "Radius out of valid range");
    EXPECT_EQ(ReadAll(path).values.size(), before.values.size());
    for (size_t n = 0; n < before.values.size(); ++n)
      EXPECT_EQ(ReadAll(path).values[n](0, 0).weight, 1.0f) << "nothing flagged by a refused range";

    manual(d, {"20", "30", 0}, nullptr, nullptr);
    // Read while the graph dialog is still open: the flags have to be in the file already, not
    // written when the window closes.
    Records flagged = ReadAll(path);
    int inside = 0;
    for (size_t n = 0; n < before.values.size(); ++n)
      for (int k = 0; k < 2; ++k) {
        const double r = radius(n, k ? kF1 : kF0);
        // Both limits belong to the range. A flag shows as a negated weight, so r = 25 gives -1
        // and r = 35 stays at 1.
        const bool in = r >= 20 && r <= 30;
        EXPECT_EQ(flagged.values[n](k, 0).weight, in ? -1.0f : 1.0f) << n << " " << k << " r " << r;
        EXPECT_EQ(flagged.values[n](k, 1).weight, 2.0f) << "the other Stokes product";
        inside += in;
      }
    // Without this the loop would also pass if no point of the fixture lay between 20 and 30.
    EXPECT_GT(inside, 4);
    // The same range with unflag set has to bring every weight back to +1.
    manual(d, {"20", "30", 1}, nullptr, nullptr);
    Records back = ReadAll(path);
    for (size_t n = 0; n < before.values.size(); ++n)
      for (int k = 0; k < 2; ++k) EXPECT_EQ(back.values[n](k, 0).weight, 1.0f) << n << " " << k;
    Command(d, IDCANCEL);
  });
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND d) { Command(d, IDCANCEL); });
  RunUVRadiusEditor(nullptr, path.c_str(), 1, 1, "SIM-SOURCE");
}

// Amplitudes of two Gaussians against radius with some scatter: enough bins for the fit.
Layout FitLayout() {
  Layout lay;
  lay.records = 400;
  lay.extra = [](int n, AUVXGroup& g, AUVXVisibility& v) {
    // Over 400 records r runs from 0.5 to 64.34 and the model falls from about 2.6 to about 0.11.
    const double r = 0.5 + n * 0.16, a = 2 * std::exp(-(r / 20) * (r / 20)) + 0.6 * std::exp(-(r / 50) * (r / 50));
    // Turning by 0.7 radians per record spreads the points around the origin without changing
    // their radius.
    const double phi = n * 0.7;
    g.U = Stored(r * std::cos(phi));
    g.V = Stored(r * std::sin(phi));
    // At most 0.08, below the smallest model value, so the real part stays positive. The sine
    // makes the scatter the same in each run.
    const double scatter = 0.08 * std::sin(n * 12.9898);
    for (int c = 0; c < 2; ++c) v(c, 0, 0) = AUVXComplex(a + scatter, 0.1 * scatter, 1);
  };
  return lay;
}

// "Appox. table..." of an amplitude fit: one row per kept bin with the centre, the model, the RMS about it and
// the slope; the table prints, and the other value types grey the command.
TEST_F(UVDialogs, TheApproximationTableShowsEachBinAndPrints) {
  path = Path("fit.zid");
  ASSERT_TRUE(Write(path, FitLayout()));
  // Found out early but acted on only after the dialogs, so the table is checked even where the
  // PDF tools are missing.
  const std::string missing = plat::test::PdfToolsMissing();
  const std::string pdf = Path("rms.pdf");
  int tables = 0;
  int pass = 0;
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND d) { Command(d, IDOK); });
  OnNextDialog(AEUVRDlg::IDD, [&](HWND d) {
    auto* w = Pane<AEUVRWnd>(d);
    ASSERT_NE(w, nullptr);
    Pump();
    AEUVRadius* g = w->Radius();
    ASSERT_TRUE(g && g->fit && g->bins);
    const int n = g->bins->n;
    ASSERT_GE(n, 10);
    auto s = MenuStates(w);
    EXPECT_TRUE(Enabled(s, ID_UV_RMS_TABLE));
    EXPECT_TRUE(Enabled(s, ID_UV_SIGMA));
    // Queued before the menu is opened, because choosing the command there opens this dialog at
    // once.
    OnNextDialog(AEUVRErrDlg::IDD, [&](HWND t) {
      ++tables;
      EXPECT_EQ(Text(t), "RMS");
      auto* table = Pane<AEUVRErrTbl>(t);
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->rows(), n);
      EXPECT_EQ(table->columns(), 4);
      // Column 0 is the row header and has no title, which leaves four data columns.
      const char* heads[] = {"", "Radius", "Gauss Approx.", "RMS value", "Derivation"};
      for (int c = 0; c <= 4; ++c) EXPECT_EQ(table->hdrCellAsStr(0, c, nullptr).str(), heads[c]);
      // First, middle and last row. Table rows count from 1 and bins from 0, hence the row - 1
      // below.
      for (int row : {1, n / 2, n}) {
        // Despite its name, counts gives the bin's centre here: it is the radius at which the
        // model is evaluated.
        const double x = g->bins->counts[row - 1];
        EXPECT_EQ(table->hdrCellAsStr(row, 0, nullptr).str(), std::to_string(row));
        EXPECT_EQ(table->cellAsStr(row, 1, nullptr), valToStr(x));
        EXPECT_EQ(table->cellAsStr(row, 2, nullptr), valToStr(GaussModel(g->fit, x)));
        EXPECT_EQ(table->cellAsStr(row, 3, nullptr), valToStr(g->BinRms(row - 1)));
        // Adding 0.0 turns a negative zero into a positive one and leaves every other value alone.
        // The slope at radius 0 can come out as -0, which would print with a sign.
        EXPECT_EQ(table->cellAsStr(row, 4, nullptr), valToStr(GaussModelSlope(g->fit, x) + 0.0));
      }
      ASSERT_EQ(g->bins->counts[0], 0.0) << "the first bin is centred on radius 0";
      EXPECT_EQ(table->cellAsStr(1, 4, nullptr).str(), "0") << "no negative zero";
      EXPECT_GT(g->BinRms(0), 0);
      // Every column in view: the row-header column of 4 characters and four of 16.
      CRect client;
      table->GetClientRect(&client);
      EXPECT_LE(table->getColumnsWidth(), client.Width());
      KeepCleanShot(*this, t, "datadesk-uv-rms-table");
      Print(t, pdf);
      Command(t, IDOK);
    });
    ChooseInNextMenu(ID_UV_RMS_TABLE);
    RightClick(w->m_hWnd, {5, 5});
    Pump();
    EXPECT_EQ(tables, 1);
    Command(d, IDCANCEL);
  });
  // The phase: no fit, the command greyed and doing nothing.
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND d) {
    // The second round of the same run: the parameter dialog is back after the first graph was
    // cancelled.
    Select(FindById(d, 1017), 3);
    Command(d, IDOK);
  });
  OnNextDialog(AEUVRDlg::IDD, [&](HWND d) {
    ++pass;
    auto* w = Pane<AEUVRWnd>(d);
    ASSERT_NE(w, nullptr);
    Pump();
    auto s = MenuStates(w);
    EXPECT_TRUE(Grey(s, ID_UV_RMS_TABLE));
    EXPECT_TRUE(Grey(s, ID_UV_SIGMA));
    // Sent directly, past the greyed item. No table may open, so tables still has to be 1 at the
    // end.
    w->SendMessage(WM_COMMAND, ID_UV_RMS_TABLE);
    Command(d, IDCANCEL);
  });
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND d) { Command(d, IDCANCEL); });
  RunUVRadiusEditor(nullptr, path.c_str(), 1, 1, "SIM-SOURCE");
  EXPECT_EQ(tables, 1);
  // Shows that the second graph really opened; otherwise its expectations would have been passed
  // over unnoticed.
  EXPECT_EQ(pass, 1);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_GE(plat::test::PdfPageCount(pdf), 1);
  const std::string text = plat::test::PdfPageText(pdf, 1);
  for (const char* head : {"Radius", "Gauss Approx.", "RMS value", "Derivation"})
    EXPECT_NE(text.find(head), std::string::npos) << head << "\n" << text;
}

// "Print..." of the graphs: one page with the plot and its axis names; the window's own stop flag, picture mode
// and plot rectangle come back after it.
TEST_F(UVDialogs, TheGraphsPrintAndKeepTheirWindowsState) {
  path = Path("print.zid");
  ASSERT_TRUE(Write(path, FitLayout()));
  const std::string missing = plat::test::PdfToolsMissing();
  const std::string plane = Path("plane.pdf"), radius = Path("radius.pdf");
  // Records the axis state, prints, and compares. The stop flag is compared as a pointer, so the
  // axis must point at the window's own flag again, not at another with the same value. The
  // rectangle is held as a copy, because printing may lay the axis out anew.
  auto check = [&](AAxisWnd* w, HWND d, const std::string& pdf) {
    ASSERT_NE(w, nullptr);
    Pump();
    ABAxis* axis = w->GetAxis();
    int* stop = axis->getStopFlag();
    const int dib = axis->isFlagSet(ABAxis::afDIB);
    const CRect graph = axis->getGraphRect();
    Print(d, pdf);
    EXPECT_EQ(axis->getStopFlag(), stop);
    EXPECT_EQ(axis->isFlagSet(ABAxis::afDIB), dib);
    EXPECT_EQ(axis->getGraphRect(), graph);
  };
  OnNextDialog(AEUVPlaneDlg::IDD, [&](HWND d) { Command(d, IDOK); });
  OnNextDialog(AEUVGraphDlg::IDD, [&](HWND d) {
    ::MoveWindow(d, 60, 40, 700, 640, TRUE);
    Pump();
    KeepCleanShot(*this, d, "datadesk-uv-plane-spiral");
    check(Pane<AEUVGraphWnd>(d), d, plane);
    Command(d, IDOK);
  });
  OnNextDialog(AEUVPlaneDlg::IDD, [&](HWND d) { Command(d, IDCANCEL); });
  RunUVPlaneEditor(nullptr, path.c_str(), 1, 1, "SIM-SOURCE");
  // Queued only after the plane editor has returned, so each run has its own handlers.
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND d) { Command(d, IDOK); });
  OnNextDialog(AEUVRDlg::IDD, [&](HWND d) {
    auto* w = Pane<AEUVRWnd>(d);
    check(w, d, radius);
    // The fit must survive the switch to the printer and back, as the window goes on showing it.
    EXPECT_NE(w->Radius()->fit, nullptr) << "printing keeps the fit";
    Command(d, IDCANCEL);
  });
  OnNextDialog(AEUVRParDlg::IDD, [&](HWND d) { Command(d, IDCANCEL); });
  RunUVRadiusEditor(nullptr, path.c_str(), 1, 1, "SIM-SOURCE");
  if (!missing.empty()) GTEST_SKIP() << missing;
  // Each graph is recognised by an axis name: the plane by its V axis, the radius plot by its
  // amplitude axis.
  for (auto [pdf, name] : {std::pair{plane, "V [WaveLengths]"}, std::pair{radius, "Amplitude [Jy]"}}) {
    ASSERT_EQ(plat::test::PdfPageCount(pdf), 1) << pdf;
    const std::string text = plat::test::PdfPageText(pdf, 1);
    EXPECT_NE(text.find("SIM-SOURCE"), std::string::npos) << text;
    EXPECT_NE(text.find(name), std::string::npos) << text;
  }
}

}  // namespace

}  // namespace uv_uv_editor_dialogs_test

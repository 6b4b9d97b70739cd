// "As graph..." end to end: the editor on the test file, a rectangle flagged in the graph, the answer Yes,
// and the file afterwards.
#include <gtest/gtest.h>


#include <platcore/paths.h>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "frame_test.h"
#include "res/resource.h"
#include "time/AEGraphLoop.h"
#include "time/AEGraphWnd.h"
#include "time/AETimeDlg.h"
#include "time/AETimeGraph.h"
#include "time/AETimeTables.h"
#include "time/TimeEditIds.h"
#include "time_fixture.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace time_graph_loop_test {

using namespace timefix;

namespace {

// Drives the time-graph command from the frame to the file: handlers queued beforehand answer the
// dialogs, and the file is then read back and compared record by record. GraphTimeSheet is a
// global hook for the parameter sheet; GraphLoop puts a fixed selection there and GraphLoopSheet
// the real sheet. Handlers and expected boxes must be queued before the message that opens them,
// as SendMessage comes back only when the dialogs are done. kUsed is the flat index of the edited
// value: Stokes runs fastest, then channel, then IF, with IF 2 and channel 5 counted from 0.
constexpr int kUsed = (2 * kChannels + 5) * kStokes;

class GraphLoop : public ddtest::FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    path = Path("e.zid");
    ASSERT_EQ(WriteFixture(path), 1);
    Open(path);
    // The sheet: every baseline, IF 2 channel 5, Stokes 1, 30 s bins, Chebyshev of power 3; once.
    GraphTimeSheet() = [](CWnd*, AETimeSelection& s, AUVXAntenns&, AUVXFile&, const CString& title, int pass) {
      EXPECT_STREQ((const char*)title, "SIM-SOURCE,  Time editing parameters");
      // The command asks for parameters again after the graph closes; false on the second pass
      // ends that loop.
      if (pass > 0) return false;
      SelectAll(s);
      s.interval = 30;
      s.part = kPartRe;
      s.approximation = 1;
      s.type = 0;
      s.power = 3;
      return true;
    };
  }
  void TearDown() override {
    // The hook outlives the test, so the real sheet goes back before the frame is closed.
    GraphTimeSheet() = DefaultTimeSheet;
    FrameTest::TearDown();
  }
  std::string path;
};

}  // namespace

TEST_F(GraphLoop, ARectangleFlaggedInTheGraphIsWrittenAfterYes) {
  EXPECT_EQ(frame->CommandState(ID_TIME_GRAPH), 1);
  const std::string before = ddtest::FileBytes(path);
  int flagged = 0;
  OnNextDialog(IDD_GRAPH_TIME, [&](HWND dlg) {
    auto* g = dynamic_cast<AEGraphWnd*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_GRAPH_PANE)));
    EXPECT_TRUE(g);
    // Without the pane the dialog still has to be closed, or SendMessage below would not return.
    if (!g) return Command(dlg, IDCANCEL);
    Pump();
    EXPECT_EQ(g->axis->itemCount(), kPairs);
    EXPECT_TRUE(g->Curve(1)->approx) << "the approximation is drawn";
    KeepCleanShot(*this, dlg, "datadesk-time-graph");
    // The first panel (baseline 1-2), every point: the rectangle stops at the panel's edges.
    const CRect r = g->axis->getRect(1);
    Drag(g->m_hWnd, POINT{r.right - 2, r.bottom - 2}, POINT{r.left - 20, r.top - 20});
    Key(g->m_hWnd, VK_F1);
    for (int i = 0; i < g->Curve(1)->Count(); ++i) flagged += (g->Curve(1)->Point(i).flags & kPointFlagged) ? 1 : 0;
    Command(dlg, IDOK);
  });
  ExpectBox(IDYES, "Are you sure you want to save the data?");
  frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
  EXPECT_EQ(flagged, 4) << "four bins of baseline 1-2";
  EXPECT_EQ(frame->statusBar.GetPaneText(0).str(), "Ready");

  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AUVXVisibility v(f);
  const std::string after = ddtest::FileBytes(path);
  int changed = 0;
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(n) && g.load(f) && v.load(f));
    // The panel holds only the records of baseline 1-2 with fqSel 1; the rest must stay the same
    // byte for byte.
    const bool mine = g.fqSel == 1 && g.ant1 == 1 && g.ant2 == 2;
    // Both factors are widened before the product, so the offset is not computed in int.
    const size_t at = (size_t)f.dataStart() + (size_t)n * f.recSize();
    if (!mine) {
      EXPECT_TRUE(after.compare(at, (size_t)f.recSize(), before, at, (size_t)f.recSize()) == 0) << "record " << n;
      continue;
    }
    ++changed;
    // A flag is stored in the file as a negative weight. The next index is the other Stokes of the
    // same channel.
    EXPECT_LT(v.lpArray()[kUsed].weight, 0) << "record " << n;
    EXPECT_GT(v.lpArray()[kUsed + 1].weight, 0) << "the other Stokes stays";
  }
  // Four bins of 30 s with three records of 10 s each: a flag on a bin reaches all the records
  // averaged in it.
  EXPECT_EQ(changed, 12);
}

TEST_F(GraphLoop, NoAnswersNothingAndNoEditAsksNothing) {
  const std::string before = ddtest::FileBytes(path);
  OnNextDialog(IDD_GRAPH_TIME, [&](HWND dlg) {
    auto* g = dynamic_cast<AEGraphWnd*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_GRAPH_PANE)));
    // Sets the same bits that the flag key leaves on a point, so OK finds an edit to save and
    // asks.
    if (g) g->Curve(1)->Point(0).flags = kPointFlagged | kFlagToggled;
    Command(dlg, IDOK);
  });
  ExpectBox(IDNO, "Are you sure you want to save the data?");
  frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
  // No box is expected this time, since nothing was edited.
  OnNextDialog(IDD_GRAPH_TIME, [&](HWND dlg) { Command(dlg, IDOK); });
  frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
  EXPECT_TRUE(ddtest::FileBytes(path) == before);
}

TEST_F(GraphLoop, ASelectionWithoutDataSaysSo) {
  // With the first matrix cell cleared no points are found. The message takes the place of the
  // graph dialog, so no handler for that dialog is queued.
  GraphTimeSheet() = [](CWnd*, AETimeSelection& s, AUVXAntenns&, AUVXFile&, const CString&, int pass) {
    if (pass > 0) return false;
    SelectAll(s);
    *s.matrix = 0;
    return true;
  };
  ExpectBox(IDOK, "Not find data. Check input parameters.");
  frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
}

namespace {

// The loop with the real sheet: OK on its first showing (its defaults: the native interval, every baseline,
// part "Re. part"), then inGraph in the graph dialog over a rectangle around panel 1 (baseline 1-2), OK and
// Yes; Cancel on the second showing.
class GraphLoopSheet : public GraphLoop {
protected:
  void SetUp() override {
    GraphLoop::SetUp();
    // Must follow GraphLoop::SetUp, which has just put its own selection into the hook.
    GraphTimeSheet() = DefaultTimeSheet;
  }
  // The handlers nest in the order the windows appear: sheet, graph, question, sheet again. They
  // capture locals by reference, which holds because the command finishes before Run returns.
  void Run(std::function<void(AEGraphWnd&)> inGraph) {
    std::function<void(HWND)> onSheet = [&](HWND h) {
      ++sheets;
      auto* sheet = dynamic_cast<AETimeDlg*>(CWnd::FromHandlePermanent(h));
      EXPECT_TRUE(sheet);
      // The second showing is cancelled, and that ends the loop of sheet and graph.
      if (!sheet || sheets > 1) return Command(h, IDCANCEL);
      EXPECT_EQ(sheet->page1.mode, AETimeSelection::kGraph);
      OnNextDialog(IDD_GRAPH_TIME, [&](HWND dlg) {
        // Queued again from inside the graph, as the sheet returns once the graph closes.
        OnNextDialog("SIM-SOURCE,  Time editing parameters", onSheet);
        auto* g = dynamic_cast<AEGraphWnd*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_GRAPH_PANE)));
        EXPECT_TRUE(g);
        if (!g) return Command(dlg, IDCANCEL);
        Pump();
        // At the native interval each record is a point of its own, against four points in bins of
        // 30 s.
        EXPECT_EQ(g->Curve(1)->Count(), 12) << "one point per record of 1-2";
        const CRect r = g->axis->getRect(1);
        Drag(g->m_hWnd, POINT{r.right - 2, r.bottom - 2}, POINT{r.left - 20, r.top - 20});
        inGraph(*g);
        ExpectBox(IDYES, "Are you sure you want to save the data?");
        Command(dlg, IDOK);
      });
      Command(h, IDOK);
    };
    OnNextDialog("SIM-SOURCE,  Time editing parameters", onSheet);
    frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
    EXPECT_EQ(sheets, 2);
  }
  // The used value of every record (flat frequency index and Stokes of the selection).
  std::vector<AUVXComplex> Used(std::vector<AUVXComplex>* all0 = nullptr) {
    // Reads the selection the frame keeps, so the tests call this from inside the graph or after
    // Run, when a selection has been made.
    const AETimeSelection& s = *frame->graphRecord;
    // The positions count from 1, and B is taken only if it is set. The index below therefore
    // subtracts 1: frequencyIndex 2 * kChannels + 5 with pos 1 gives kUsed.
    const int pos = s.polarisation.B.pos > 0 ? s.polarisation.B.pos : s.polarisation.A.pos;
    AUVXFile f;
    EXPECT_TRUE(f.Open(path.c_str(), 0));
    AUVXVisibility v(f);
    AUVXGroup g;
    std::vector<AUVXComplex> used;
    for (int n = 0; n < f.count(); ++n) {
      EXPECT_TRUE(f.SeekUVGroup(n) && g.load(f) && v.load(f));
      used.push_back(v.lpArray()[s.frequencyIndex * kStokes + pos - 1]);
      if (n == 0 && all0) all0->assign(v.lpArray(), v.lpArray() + v.count());
    }
    return used;
  }
  int sheets = 0;
};

}  // namespace

TEST_F(GraphLoopSheet, ClicksInThePointTableFlagEveryValueOrTheUsedValue) {
  int rows = 0;
  Run([&](AEGraphWnd& g) {
    OnNextDialog(IDD_POINT_TABLE, [&](HWND t) {
      auto* dlg = dynamic_cast<AETBLDLG*>(CWnd::FromHandlePermanent(t));
      EXPECT_TRUE(dlg);
      if (!dlg) return Command(t, IDOK);
      rows = dlg->table.rows();
      KeepCleanShot(*this, t, "datadesk-time-point-table");
      for (int k = 0; k < 3; ++k) dlg->table.changeCell(1, 1);  // unflag all, flag, flag all
      for (int k = 0; k < 2; ++k) dlg->table.changeCell(2, 1);  // unflag all, flag
      Command(t, IDOK);
    });
    g.SendMessage(WM_COMMAND, kCmdEditCurrent);
  });
  EXPECT_EQ(rows, 12);
  std::vector<AUVXComplex> first;
  const std::vector<AUVXComplex> used = Used(&first);
  ASSERT_EQ(first.size(), (size_t)(kIFs * kChannels * kStokes));
  // The three clicks on row 1 end at "flag all", so every value of record 0 is flagged, not just
  // the used one.
  for (const AUVXComplex& c : first) EXPECT_LT(c.weight, 0);
  // The second row is the next record of 1-2 (time 10): its used value alone is flagged.
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AUVXGroup g;
  AUVXVisibility v(f);
  int second = -1;
  // Starts at 1 because record 0 is already row 1 of the table.
  for (int n = 1; n < f.count() && second < 0; ++n) {
    ASSERT_TRUE(f.SeekUVGroup(n) && g.load(f));
    if (g.fqSel == 1 && g.ant1 == 1 && g.ant2 == 2) second = n;
  }
  ASSERT_GT(second, 0);
  ASSERT_TRUE(f.SeekUVGroup(second) && g.load(f) && v.load(f));
  int negative = 0;
  for (int k = 0; k < v.count(); ++k) negative += v.lpArray()[k].weight < 0;
  // The two clicks on row 2 end at "flag", which touches the used value and leaves the rest of the
  // record.
  EXPECT_EQ(negative, 1);
  // Record 0 is left out here, its used value being flagged along with the others.
  for (size_t n = 1; n < used.size(); ++n) EXPECT_EQ(used[n].weight < 0, (int)n == second) << n;
}

TEST_F(GraphLoopSheet, TheOffsetDialogShiftsThePanelsPointsInTheFile) {
  std::vector<AUVXComplex> before;
  Run([&](AEGraphWnd& g) {
    // Read from inside the graph: the selection exists by then, and the file is not written until
    // the question is answered Yes.
    before = Used();
    OnNextDialog(IDD_TIME_OFFSET, [&](HWND d) {
      SetText(FindById(d, IDC_TE_VALUE), "0.5");
      Command(d, IDOK);
    });
    g.SendMessage(WM_COMMAND, kCmdOffset);
  });
  const std::vector<AUVXComplex> after = Used();
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AUVXGroup grp;
  int shifted = 0;
  for (int n = 0; n < f.count(); ++n) {
    ASSERT_TRUE(f.SeekUVGroup(n) && grp.load(f));
    const bool mine = grp.fqSel == 1 && grp.ant1 == 1 && grp.ant2 == 2;
    // The graph shows the real part, so the offset goes into re alone and im keeps its value.
    // Other baselines move by 0.
    EXPECT_FLOAT_EQ(after[(size_t)n].re, before[(size_t)n].re + (mine ? 0.5f : 0.0f)) << n;
    EXPECT_FLOAT_EQ(after[(size_t)n].im, before[(size_t)n].im) << n;
    shifted += mine;
  }
  EXPECT_EQ(shifted, 12);
}

}  // namespace time_graph_loop_test

// "As graph..." end to end: the editor on the test file, a rectangle flagged in the graph, the answer Yes,
// and the file afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <platcore/paths.h>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "res/resource.h"
#include "time/AEGraphLoop.h"
#include "time/AEGraphWnd.h"
#include "time/AETimeGraph.h"
#include "time_fixture.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

using namespace timefix;

namespace {

constexpr int kUsed = (2 * kChannels + 5) * kStokes;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GraphLoop : public ddtest::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    path = Path("e.zid");
    ASSERT_EQ(WriteFixture(path), 1);
    const char* argv[] = {"datadesk"};
    plat::SetCommandLine(1, argv);
    frame = CDatadeskApp::Start(*AfxGetApp());
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->OpenEditedFile(path.c_str()), 1);
    // The sheet: every baseline, IF 2 channel 5, Stokes 1, 30 s bins, Chebyshev of power 3; once.
    GraphTimeSheet() = [](CWnd*, AETimeSelection& s, AUVXAntenns&, AUVXFile&, const CString& title, int pass) {
      EXPECT_STREQ((const char*)title, "SIM-SOURCE,  Time editing parameters");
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
    GraphTimeSheet() = DefaultTimeSheet;
    CloseFrame(frame);
    EditorTest::TearDown();
  }
  std::string path;
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(GraphLoop, ARectangleFlaggedInTheGraphIsWrittenAfterYes) {
  EXPECT_EQ(frame->CommandState(ID_TIME_GRAPH), 1);
  const std::string before = Bytes(path);
  int flagged = 0;
  OnNextDialog(IDD_GRAPH_TIME, [&](HWND dlg) {
    auto* g = dynamic_cast<AEGraphWnd*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_GRAPH_PANE)));
    EXPECT_TRUE(g);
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
  const std::string after = Bytes(path);
  int changed = 0;
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(n) && g.load(f) && v.load(f));
    const bool mine = g.fqSel == 1 && g.ant1 == 1 && g.ant2 == 2;
    const size_t at = (size_t)f.dataStart() + (size_t)n * f.recSize();
    if (!mine) {
      EXPECT_TRUE(after.compare(at, (size_t)f.recSize(), before, at, (size_t)f.recSize()) == 0) << "record " << n;
      continue;
    }
    ++changed;
    EXPECT_LT(v.lpArray()[kUsed].weight, 0) << "record " << n;
    EXPECT_GT(v.lpArray()[kUsed + 1].weight, 0) << "the other Stokes stays";
  }
  EXPECT_EQ(changed, 12);
}

TEST_F(GraphLoop, NoAnswersNothingAndNoEditAsksNothing) {
  const std::string before = Bytes(path);
  OnNextDialog(IDD_GRAPH_TIME, [&](HWND dlg) {
    auto* g = dynamic_cast<AEGraphWnd*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_GRAPH_PANE)));
    if (g) g->Curve(1)->Point(0).flags = kPointFlagged | kFlagToggled;
    Command(dlg, IDOK);
  });
  ExpectBox(IDNO, "Are you sure you want to save the data?");
  frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
  OnNextDialog(IDD_GRAPH_TIME, [&](HWND dlg) { Command(dlg, IDOK); });
  frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
  EXPECT_TRUE(Bytes(path) == before);
}

TEST_F(GraphLoop, ASelectionWithoutDataSaysSo) {
  GraphTimeSheet() = [](CWnd*, AETimeSelection& s, AUVXAntenns&, AUVXFile&, const CString&, int pass) {
    if (pass > 0) return false;
    SelectAll(s);
    *s.matrix = 0;
    return true;
  };
  ExpectBox(IDOK, "Not find data. Check input parameters.");
  frame->SendMessage(WM_COMMAND, ID_TIME_GRAPH);
}

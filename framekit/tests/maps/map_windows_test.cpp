// The map windows in an MDI frame with its region bar: zoom and unzoom, the rectangle and "Cut", statistics,
// the cross-section line with its vertex table and the profile window it opens, and projections.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <axes/A2_3DAxis.h>
#include <foundation/Convert.h>
#include <frames/ASelRectBar.h>
#include <maps/ACrossSecGraph.h>
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>
#include <maps/APrjMapGraph.h>
#include <maps/Framekit_AreaTracker.h>
#include <maps/Framekit_BaseMapWnd.h>
#include <maps/Framekit_CrossRectTbl.h>
#include <maps/Framekit_CrossSecWnd.h>
#include <maps/Framekit_PrjMapWnd.h>
#include <maps/Framekit_ProjectiveDlg.h>
#include <maps/Framekit_RectTracker.h>
#include <maps/Framekit_TextDlg.h>
#include <platcore/files.h>
#include <platcore/paths.h>

#include "frames/frames_test_util.h"
#include "maps_test_util.h"
#include "map_windows_util.h"

namespace maps_map_windows_test {

namespace {

using mapstest::rangeOf;

double gauss(int r, int c) { return 3.0 * std::exp(-((r - 12) * (r - 12) / 40.0 + (c - 20) * (c - 20) / 90.0)); }

// A colour-map window over a Gaussian map of 25 rows x 41 columns (x -20 ... 20, y -12 ... 12) that records
// what its hooks are asked for; the profile hook opens the profile window as the programs do.
class TestMapWnd : public Framekit_BaseMapWnd {
public:
  struct CrossCall {
    CString file, xName, yName, title, header;
    int order;
  };
  explicit TestMapWnd(const std::string& path) { SetAxis(mapstest::newMapAxis(path, "X [%sas]", "Y [%sas]", ABAxis::afDIB)); }
  int CreateCrossWindow(const CString& file, const CString& xName, const CString& yName, const CString& title,
                        const CString& header, int order) override {
    cross.push_back({file, xName, yName, title, header, order});
    if (frame)
      profile = mapstest::openProfile(frame, file, xName, yName, title, header, order, CFrameWnd::rectDefault,
                                      frame->GetNewChildStyle());
    return 1;
  }
  int CreateProjectiveWnd(ABAxis* a, const CString& title) override {
    projections.push_back(title);
    projected.reset(a);
    return 1;
  }
  using Framekit_BaseWnd::region;
  std::vector<CrossCall> cross;
  std::vector<CString> projections;
  std::unique_ptr<ABAxis> projected;
  Framekit_CrossSecWnd* profile = nullptr;
  AMDIFrameWnd* frame = nullptr;
};

class MapWindows : public framestest::FramesTest {
protected:
  void SetUp() override {
    FramesTest::SetUp();
    savedPalette = *GetGlobalPalette();
    savedPar = glPalPar();
    SetGlobalPalette(pal.handle);
    glPalPar() = APaletteParameters{0, 200, -1, 201, 225, -1};
    path = tmp.path("gauss.exm");
    AMapHeader h = mapstest::sampleHeader();
    h.beam.bmaj = 9;
    h.beam.bmin = 5;
    h.beam.bpa = 30;
    ASSERT_TRUE(mapstest::writeMap(path, 25, 41, gauss, rangeOf(-20, 20, -12, 12), h));
  }
  void TearDown() override {
    FramesTest::TearDown();
    SetGlobalPalette(savedPalette);
    glPalPar() = savedPar;
  }
  TestMapWnd* OpenMap(const char* title = "Gauss") {
    auto* w = new TestMapWnd(path);
    w->frame = &frame;
    mapFrame = Open(title, w);
    frame.MDIActivate(mapFrame);
    Pump();
    return w;
  }
  ASelRectBar& bar() { return frame.m_wndSelRectBar; }
  // Item states of the window's context menu, shown and dismissed.
  std::map<UINT, UINT> MenuStates(CWnd* w) {
    ChooseInNextMenu(0);
    const size_t before = Menus().size();
    RightClick(w->m_hWnd, {50, 50});
    std::map<UINT, UINT> states;
    if (Menus().size() > before)
      for (const auto& it : Menus().back().items) states[it.id] = it.state;
    return states;
  }
  // The text of the "Statistics" dialog that the command opens.
  CString StatisticsShown(CWnd* w) {
    CString shown;
    OnNextDialog(Framekit_TextDlg::IDD, [&](HWND d) {
      char buf[1024] = {0};
      ::GetWindowText(FindById(d, IDC_FK_EDIT), buf, sizeof buf);
      shown = buf;
      ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    w->SendMessage(WM_COMMAND, ID_FK_STATISTICS);
    return shown;
  }
  CPoint At(TestMapWnd* w, double x, double y) {
    return CPoint(w->GetAxis()->RPXtoGPX(x), w->GetAxis()->RPYtoGPY(y));
  }

  TempDir tmp;
  std::string path;
  mapstest::WorkPalette pal;
  HPALETTE savedPalette = nullptr;
  APaletteParameters savedPar{};
  AMDIChildFrame* mapFrame = nullptr;
};

TEST_F(MapWindows, ZoomKeepsTheEdgeAndUnzoomGoesBackInReverse) {
  TestMapWnd* w = OpenMap();
  ABAxis* a = w->GetAxis();
  ASSERT_FALSE(a->getGraphRect().IsRectEmpty());
  w->SendMessage(WM_COMMAND, ID_FK_ZOOM);
  std::vector<TMinMax> seen{a->getMinMax()};
  // Near the left edge: the left end stays and the first half is taken.
  const TMinMax before = a->getMinMax();
  Click(w->m_hWnd, At(w, before.x.min + 0.5, (before.y.min + before.y.max) / 2));
  EXPECT_DOUBLE_EQ(a->getMinMax().x.min, before.x.min);
  EXPECT_NEAR(a->getMinMax().x.max, before.x.min + (before.x.max - before.x.min) / 2, 1e-9);
  seen.push_back(a->getMinMax());
  // Near the right edge: the right end stays.
  const TMinMax second = a->getMinMax();
  Click(w->m_hWnd, At(w, second.x.max - 0.2, second.y.max - 0.2));
  EXPECT_DOUBLE_EQ(a->getMinMax().x.max, second.x.max);
  EXPECT_DOUBLE_EQ(a->getMinMax().y.max, second.y.max);
  seen.push_back(a->getMinMax());
  Click(w->m_hWnd, At(w, (a->getMinMax().x.min + a->getMinMax().x.max) / 2, a->getMinMax().y.min + 0.1));
  EXPECT_EQ(w->GetZoomCount(), 3);
  auto states = MenuStates(w);
  EXPECT_TRUE(states[ID_FK_ZOOM] & MF_CHECKED);
  EXPECT_FALSE(states[ID_FK_UNZOOM] & MF_GRAYED);
  for (int k = 2; k >= 0; --k) {
    w->SendMessage(WM_COMMAND, ID_FK_UNZOOM);
    EXPECT_DOUBLE_EQ(a->getMinMax().x.min, seen[(size_t)k].x.min) << k;
    EXPECT_DOUBLE_EQ(a->getMinMax().y.max, seen[(size_t)k].y.max) << k;
  }
  states = MenuStates(w);
  EXPECT_TRUE(states[ID_FK_UNZOOM] & MF_GRAYED);
  // Outside the plot nothing happens.
  EXPECT_EQ(w->ZoomPlus(CPoint(1, 1)), 0);
}

TEST_F(MapWindows, RectangleCutAndStatistics) {
  TestMapWnd* w = OpenMap();
  ABAxis* a = w->GetAxis();
  w->SendMessage(WM_COMMAND, ID_FK_ZOOM);
  Click(w->m_hWnd, At(w, 0, 0));
  w->SendMessage(WM_COMMAND, ID_FK_ZOOM);
  ASSERT_EQ(w->GetZoomCount(), 1);

  w->SendMessage(WM_COMMAND, ID_FK_RECTANGLE);
  EXPECT_TRUE(bar().IsWindowVisible());
  Drag(w->m_hWnd, At(w, -8, 4), At(w, -2, -3));
  ASSERT_NE(w->GetRectTracker(), nullptr);
  EXPECT_TRUE(w->GetRectTracker()->IsReady());
  // The corners as the tracker reports them, unordered.
  EXPECT_NEAR(atof(bar().GetX1()), -8, 0.5);
  EXPECT_NEAR(atof(bar().GetY1()), 4, 0.5);
  EXPECT_NEAR(atof(bar().GetY2()), -3, 0.5);
  auto states = MenuStates(w);
  EXPECT_FALSE(states[ID_FK_CUT] & MF_GRAYED);
  EXPECT_FALSE(states[ID_FK_STATISTICS] & MF_GRAYED);
  EXPECT_TRUE(states[ID_FK_RECTANGLE] & MF_GRAYED);
  EXPECT_TRUE(states[ID_FK_CROSS_SECTIONS] & MF_GRAYED);

  // Statistics over the typed ranges against a plain loop over the same cells: x -6 ... 3, y -2.5 ... 5.
  bar().SetX1("3");
  bar().SetX2("-6");
  bar().SetY1("5");
  bar().SetY2("-2.5");
  double sum = 0, sum2 = 0, mx = -1e38;
  int n = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 41; ++c) {
      const double x = c - 20.0, y = r - 12.0;
      if (x < -6 || x > 3 || y < -2.5 || y > 5) continue;
      const double v = (float)gauss(r, c);
      sum += v, sum2 += v * v, ++n, mx = std::fmax(mx, v);
    }
  AMapStatistics s;
  TMinMax range = rangeOf(-6, 3, -2.5, 5);
  ASSERT_EQ(w->MapStatistics(range, s), 1);
  EXPECT_EQ(s.count, n);
  EXPECT_NEAR(s.mean, sum / n, 1e-12);
  EXPECT_NEAR(s.sigma, std::sqrt((sum2 - sum * sum / n) / (n - 1)), 1e-12);
  EXPECT_EQ(s.max, mx);
  EXPECT_EQ(s.maxX, 0);
  EXPECT_EQ(s.maxY, 0);
  EXPECT_STREQ(StatisticsShown(w), Framekit_BaseMapWnd::StatisticsText(s));
  // No cell inside: count 0, min 1e38, max -1e38.
  bar().SetX1("100");
  bar().SetX2("200");
  const CString shown = StatisticsShown(w);
  EXPECT_NE(shown.Find("Points = 0"), -1);
  EXPECT_NE(shown.Find(CString("Min. value = ") + valToStr(1e38)), -1);
  EXPECT_NE(shown.Find(CString("Max. value = ") + valToStr(-1e38)), -1);

  // One cell: its value as the mean and a sigma of 0, not 0 / 0.
  AMapStatistics one;
  TMinMax cell = rangeOf(0, 0, 0, 0);
  ASSERT_EQ(w->MapStatistics(cell, one), 1);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.mean, (double)(float)gauss(12, 20));
  EXPECT_EQ(one.sigma, 0);

  // "Cut" with X1 > X2 shows X2 ... X1 and empties the zoom history.
  bar().SetX1("5");
  bar().SetX2("-3");
  bar().SetY1("-4");
  bar().SetY2("6");
  bar().SetZ1("0");
  bar().SetZ2("3");
  w->SendMessage(WM_COMMAND, ID_FK_CUT);
  EXPECT_EQ(a->getMinMax().x.min, -3);
  EXPECT_EQ(a->getMinMax().x.max, 5);
  EXPECT_EQ(a->getMinMax().y.min, -4);
  EXPECT_EQ(w->GetZoomCount(), 0);
  EXPECT_EQ(w->GetRectTracker(), nullptr);
  EXPECT_FALSE(bar().IsWindowVisible());
  states = MenuStates(w);
  EXPECT_TRUE(states[ID_FK_UNZOOM] & MF_GRAYED);
  EXPECT_TRUE(states[ID_FK_CUT] & MF_GRAYED);
}

TEST_F(MapWindows, CrossSectionLineTableAndProfile) {
  TestMapWnd* w = OpenMap();
  w->SendMessage(WM_COMMAND, ID_FK_CROSS_SECTIONS);
  // Along column x = 4 from y -8 to y 9: a vertical line.
  Click(w->m_hWnd, At(w, 4, -8));
  DoubleClick(w->m_hWnd, At(w, 4.2, 9));
  ASSERT_NE(w->GetCrossTracker(), nullptr);
  ASSERT_TRUE(w->GetCrossTracker()->IsReady());
  ASSERT_TRUE(w->CrossDialog().IsOpen());
  EXPECT_TRUE(w->CrossDialog().IsWindowVisible());
  AMapCrossSecTbl& t = w->CrossTable();
  ASSERT_EQ(t.rows(), 2);
  EXPECT_STREQ(t.cellAsStr(1, AMapCrossSecTbl::colAngle, nullptr), "0");
  EXPECT_EQ(t.isEnableAutoEdit(1, AMapCrossSecTbl::colAngle), 0);
  EXPECT_STREQ(t.cellAsStr(1, AMapCrossSecTbl::colJ, nullptr), "24");

  // "12a" beeps and changes nothing; a vertex off the map beeps too.
  const CString x2 = t.cellAsStr(2, AMapCrossSecTbl::colX, nullptr);
  EXPECT_EQ(t.setCellStr(2, AMapCrossSecTbl::colX, "12a"), 1);
  EXPECT_EQ(t.setCellStr(2, AMapCrossSecTbl::colJ, "41"), 1);
  EXPECT_EQ(Beeps().size(), 2u);
  EXPECT_STREQ(t.cellAsStr(2, AMapCrossSecTbl::colX, nullptr), x2);
  // A good edit moves the vertex on the map.
  EXPECT_EQ(t.setCellStr(2, AMapCrossSecTbl::colX, "4"), 1);
  EXPECT_EQ(t.setCellStr(1, AMapCrossSecTbl::colX, "4"), 1);
  EXPECT_DOUBLE_EQ(w->GetCrossTracker()->corners(1).x, 4);
  EXPECT_DOUBLE_EQ(w->GetCrossTracker()->corners(0).x, 4);
  EXPECT_EQ(Beeps().size(), 2u);
  // Angle of vertex 2 (from vertex 1 straight up): 0.
  EXPECT_STREQ(t.cellAsStr(2, AMapCrossSecTbl::colAngle, nullptr), "0");

  // With the fit of order 2 checked, "Cut" writes the file and opens the profile window.
  w->CrossDialog().CheckDlgButton(IDC_FK_CHECK, BST_CHECKED);
  w->CrossDialog().SetDlgItemText(IDC_FK_EDIT, "2");
  auto states = MenuStates(w);
  EXPECT_FALSE(states[ID_FK_CUT] & MF_GRAYED);
  w->SendMessage(WM_COMMAND, ID_FK_CUT);
  Pump();
  ASSERT_EQ(w->cross.size(), 1u);
  const TestMapWnd::CrossCall& c = w->cross[0];
  EXPECT_STREQ(c.xName, "Y [%sas]");  // kind 1: along a column
  EXPECT_STREQ(c.yName, "[Jy/Beam]");
  EXPECT_STREQ(c.title, "Gauss");
  EXPECT_EQ(c.order, 2);
  EXPECT_STREQ(c.header, CString("3C 84, ") + mapstest::sampleHeader().mix.asString() + ", " + MapFreqText(4.8499e9) +
                             "MHz, ");
  EXPECT_EQ(c.file.Left(plat::RuntimeFolder().GetLength()), plat::RuntimeFolder());
  EXPECT_TRUE(plat::fileExists(c.file));
  EXPECT_EQ(w->GetCrossTracker(), nullptr);
  EXPECT_FALSE(w->CrossDialog().IsOpen());
  ASSERT_NE(w->profile, nullptr);
  // The profile's abscissae are the sample y: -8 ... 9.
  ACrossItems* items = w->profile->Graph()->Assign();
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->count(), 1);
  EXPECT_EQ((*items)(0).xs(0), -8);
  EXPECT_EQ((*items)(0).xs((*items)(0).xs.count() - 1), 9);
  w->profile->Graph()->Close();
  // Closing the profile window removes the file.
  CWnd* pf = w->profile->GetParentFrame();
  Close(pf);
  EXPECT_FALSE(plat::fileExists(c.file));
}

TEST_F(MapWindows, AFailedCrossFileBeepsAndOpensNoWindow) {
  TestMapWnd* w = OpenMap();
  w->SendMessage(WM_COMMAND, ID_FK_CROSS_SECTIONS);
  Click(w->m_hWnd, At(w, -10, 0));
  Click(w->m_hWnd, At(w, 0, 5));
  DoubleClick(w->m_hWnd, At(w, 10, 0));
  ASSERT_TRUE(w->CrossDialog().IsOpen());
  EXPECT_EQ(w->CrossTable().rows(), 3);
  plat::setWriteBudget(10);
  w->SendMessage(WM_COMMAND, ID_FK_CUT);
  plat::setWriteBudget(-1);
  EXPECT_TRUE(w->cross.empty());
  EXPECT_EQ(Beeps().size(), 1u);
  EXPECT_EQ(w->GetCrossTracker(), nullptr);
  // Closing the dialog cancels the line.
  w->SendMessage(WM_COMMAND, ID_FK_CROSS_SECTIONS);
  Click(w->m_hWnd, At(w, -10, 0));
  DoubleClick(w->m_hWnd, At(w, 10, 0));
  ASSERT_TRUE(w->CrossDialog().IsOpen());
  w->CrossDialog().SendMessage(WM_CLOSE);
  Pump();
  EXPECT_EQ(w->GetCrossTracker(), nullptr);
  EXPECT_FALSE(w->CrossDialog().IsOpen());
}

TEST_F(MapWindows, ProfileTableTakesTheRangeEnds) {
  TempDir t2;
  ACrossItems items;
  ACrossMapItem it;
  for (int k = 0; k <= 10; ++k) it.xs.Add(0.1 * k), it.ys.Add(k * k);
  items.Add(it);
  const CString file = (t2.dir() + "/p.$$$").c_str();
  ASSERT_EQ(StoreCrossFile(items, file), 1);
  auto* w = new Framekit_CrossSecWnd;
  w->SetParameters(file, "H, ", 0);
  AMDIChildFrame* f = Open("CrossSecton, Gauss", w);
  ASSERT_NE(f, nullptr);
  TMinMax shown = w->GetAxis()->getMinMax();
  // Bounds a hair inside the shown ends still take the ends.
  TMinMax r = rangeOf(shown.x.min + 1e-15, shown.x.max - 1e-15, shown.y.min + 1e-15, shown.y.max - 1e-15);
  SnapToRange(r, shown);
  EXPECT_EQ(r.x.min, shown.x.min);
  EXPECT_EQ(r.y.max, shown.y.max);
  Framekit_CrossRectTbl table;
  table.SetParameters(&items, rangeOf(0, 1, 0, 100, 0, 1), "", "");
  EXPECT_EQ(table.rows(), 11);
  // Profile statistics: order 0 of all samples, SNR from the peak.
  AProfileStatistics s;
  TMinMax all = rangeOf(-1, 2, -1, 200);
  ASSERT_EQ(w->ProfileStatistics(all, s), 1);
  EXPECT_EQ(s.count, 11);
  EXPECT_DOUBLE_EQ(s.mean, 385.0 / 11);
  EXPECT_EQ(s.peak, 100);
  EXPECT_NEAR(s.snr, (100 - s.mean) / s.sigma, 1e-12);
  AProfileStatistics one;
  TMinMax single = rangeOf(0.25, 0.35, -1, 200);
  w->ProfileStatistics(single, one);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.sigma, 0);
  EXPECT_NE(one.Text().Find("SNR = -"), -1);
}

TEST_F(MapWindows, ProjectionOpensThroughTheHook) {
  TestMapWnd* w = OpenMap();
  OnNextDialog(Framekit_ProjectiveDlg::IDD, [&](HWND d) {
    Select(FindById(d, IDC_FK_PRJ_KIND), 3);
    SetText(FindById(d, IDC_FK_PRJ_ANGLE), "30.25");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  w->SendMessage(WM_COMMAND, ID_FK_PROJECTIVE);
  ASSERT_EQ(w->projections.size(), 1u);
  EXPECT_STREQ(w->projections[0], CString("Projection angle ") + valToStr(30.2) + "\xC2\xB0, Gauss");
  ASSERT_NE(w->projected, nullptr);
  auto* g = dynamic_cast<APrjMapGraph*>(w->projected->child(0));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetKind(), 3);
  EXPECT_NEAR(g->GetAngle(), (30.25 - 90) * M_PI / 180, 1e-12);
  EXPECT_STREQ(w->projected->getNameOX(), "[%sas]");
  EXPECT_STREQ(w->projected->getNameOY(), "[Jy/Beam]");
  // Cancel opens nothing.
  OnNextDialog(Framekit_ProjectiveDlg::IDD, [&](HWND d) { ::SendMessage(d, WM_COMMAND, IDCANCEL, 0); });
  w->SendMessage(WM_COMMAND, ID_FK_PROJECTIVE);
  EXPECT_EQ(w->projections.size(), 1u);
}

}  // namespace

}  // namespace maps_map_windows_test

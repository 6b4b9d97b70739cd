// Shapes over a colour map in the axis window: inactive shapes show as the inverse of the map beneath them, on
// dark and light colours alike, and only inside the plotting area. With TRACKER_SHOTS_DIR set the picture is
// kept there (and TRACKER_SHOTS_HOLD_MS keeps the window up for a screen grab).
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <platgui/drawing.h>
#include <plattest/GuiTest.h>

#include "axes/A2_3DAxis.h"
#include "axes/ABMapGraph.h"
#include "axis_test_util.h"
#include "colour/APalette.h"
#include "interaction/dialogs/AAreaSelectDlg.h"
#include "interaction/trackers/AAxisTrkSelWnd.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"

namespace interaction_tracker_picture_test {

using namespace axistest;

namespace {

// 236 entries: a dark-to-light heat scale in 0-199, the work colours in 226-235.
struct HeatPalette {
  HeatPalette() {
    std::vector<unsigned char> buf(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 236;
    for (int i = 0; i < 236; ++i) {
      COLORREF c = RGB(0, 0, 0);
      if (i < 200) {
        const double t = i / 199.0;
        c = RGB((int)(255 * std::min(1.0, 2.2 * t)), (int)(255 * std::clamp(2.0 * t - 0.6, 0.0, 1.0)),
                (int)(255 * std::clamp(3.0 * t - 2.0, 0.0, 1.0) + 90 * (1 - t) * (t < 0.35 ? 1 : 0)));
      } else if (i >= 226) {
        c = workRGB(i - 226);
      }
      lp->palPalEntry[i] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
    }
    handle = CreatePalette(lp);
  }
  ~HeatPalette() { DeleteObject(handle); }
  HeatPalette(const HeatPalette&) = delete;
  HeatPalette& operator=(const HeatPalette&) = delete;
  HPALETTE handle = nullptr;
};

// A map of a bright point source on an extended jet with a faint halo.
AMatrix<float> skyMap(int n) {
  AMatrix<float> m(n, n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const double x = c - n / 2.0, y = r - n / 2.0;
      double v = 1.0 * std::exp(-(x * x + y * y) / 18.0);
      const double u = (x - 18) * 0.8 + (y - 10) * 0.6, w = -(x - 18) * 0.6 + (y - 10) * 0.8;
      v += 0.35 * std::exp(-(u * u) / 300.0 - (w * w) / 20.0);
      v += 0.08 * std::exp(-(x * x + y * y) / 900.0);
      m((unsigned)r, (unsigned)c) = (float)v;
    }
  return m;
}

// The map under an axis with its colour bar; the axis owns its graph, the map stays the caller's.
A2_3DAxis* skyAxis(AMatrix<float>& map) {
  TMinMax range = rangeOf(-64, 63, -64, 63, 0, 1.45);
  auto* axis = new A2_3DAxis(1, 1, &range, 0);
  axis->setNameOX("Right ascension [%sas]");
  axis->setNameOY("Declination [%sas]");
  axis->setNameOZ("Jy/beam");
  auto* graph = new AColorsGraph(axis, 0);
  graph->SetParameters(&map, range);
  return axis;
}

// An inactive box around the core and an active turned box along the jet.
ARectTrackerInAxis* coreBox() {
  auto* core = new ARectTrackerInAxis;
  core->rect = ARect<double>(-12, 12, 12, -12);
  core->SetActive(0);
  return core;
}
ARotateRectTrackerInAxis* jetBox() {
  auto* jet = new ARotateRectTrackerInAxis;
  jet->rect = ARect<double>(6, 22, 42, 2);
  jet->angle = 37 * M_PI / 180;
  return jet;
}

class TrackerPictureTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    savedPalette = *GetGlobalPalette();
    savedPar = glPalPar();
    SetGlobalPalette(pal.handle);
    glPalPar() = APaletteParameters{0, 199, -1, 200, 225, -1};
    SetAxisCacheFolder(TempFolder());
  }
  void TearDown() override {
    SetAxisCacheFolder("");
    SetGlobalPalette(savedPalette);
    glPalPar() = savedPar;
    GuiTest::TearDown();
  }
  HeatPalette pal;
  HPALETTE savedPalette = nullptr;
  APaletteParameters savedPar{};
};

TEST_F(TrackerPictureTest, InactiveBoxesShowAsTheInverseOfTheMapInsideThePlot) {
  AMatrix<float> map = skyMap(128);
  A2_3DAxis* axis = skyAxis(map);

  ATrackerArrayInAxis boxes;
  auto* core = coreBox();
  auto* jet = jetBox();
  jet->SetActive(0);
  auto* halo = new AEllipseTrackerInAxis;
  halo->rect = ARect<double>(-50, 34, 20, -30);
  halo->angle = -20 * M_PI / 180;
  auto* knot = new AAreaTrackerInAxis;
  for (auto p : {APoint<double>(-44, -36), APoint<double>(-20, -46), APoint<double>(-8, -30), APoint<double>(-28, -20),
                 APoint<double>(-46, -24)})
    knot->corners.Add(p);
  knot->style |= TRK_READY;
  knot->SetActive(0);
  boxes.Add(core, 0);
  boxes.Add(jet, 0);
  boxes.Add(halo, 1);
  boxes.Add(knot, 0);

  AAxisTrkSelWnd wnd;
  wnd.SetAxis(axis);
  wnd.trackers = &boxes;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "CLEAN boxes", WS_POPUP | WS_VISIBLE, 30, 30, 560, 480, nullptr, nullptr));
  const QImage shot = Capture(wnd.m_hWnd);
  if (const char* dir = std::getenv("TRACKER_SHOTS_DIR")) {
    shot.save(QString(dir) + "/axis-boxes-offscreen.png");
    if (const char* hold = std::getenv("TRACKER_SHOTS_HOLD_MS")) PumpUntil([] { return false; }, (DWORD)atoi(hold));
  }
  const CRect plot = axis->getGraphRect();

  wnd.trackers = nullptr;
  wnd.Invalidate();
  const QImage plain = Capture(wnd.m_hWnd);
  // A box alone, from the bright source out into the dark: its frame, 3 pixels wide, is the inverse of the map beneath,
  // over dark and light colours alike.
  ATrackerArrayInAxis coreOnly;
  auto* small = new ARectTrackerInAxis(*core);
  small->rect = ARect<double>(-2, 2, 10, -2);
  coreOnly.Add(small, 0);
  wnd.trackers = &coreOnly;
  wnd.Invalidate();
  const QImage alone = Capture(wnd.m_hWnd);
  const CPoint tl(axis->RPXtoGPX(-2), axis->RPYtoGPY(2)), br(axis->RPXtoGPX(10), axis->RPYtoGPY(-2));
  int dark = 0, light = 0;
  for (int x = tl.x + 1; x < br.x; ++x)
    for (int y : {tl.y, br.y}) {
      const QRgb under = plain.pixel(x, y);
      EXPECT_EQ(alone.pixel(x, y) & 0xFFFFFF, ~under & 0xFFFFFF) << x << "," << y;
      (qGray(under) < 128 ? dark : light)++;
    }
  EXPECT_GT(dark, 2);
  EXPECT_GT(light, 2);
  // Nothing of the shapes outside the plotting area.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (!plot.PtInRect(CPoint(x, y))) {
        ASSERT_EQ(shot.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
      }
  wnd.DestroyWindow();
}

// The area selection dialog over the same map: every tool shows its picture on the bar, the area list names the
// shapes, and the map fills the space between the bars.
TEST_F(TrackerPictureTest, AreaSelectDialogShowsItsToolsOverTheMap) {
  AMatrix<float> map = skyMap(128);
  A2_3DAxis* axis = skyAxis(map);
  ATrackerArrayInAxis boxes;
  boxes.Add(coreBox(), 0);
  boxes.Add(jetBox(), 1);

  AAreaSelectDlg dlg;
  dlg.SetParameters(axis, &boxes, 1);
  ASSERT_TRUE(dlg.Create(AAreaSelectDlg::IDD, nullptr));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  const QImage shot = Grab(dlg.m_hWnd);
  if (const char* dir = std::getenv("TRACKER_SHOTS_DIR")) {
    shot.save(QString(dir) + "/area-select-offscreen.png");
    if (const char* hold = std::getenv("TRACKER_SHOTS_HOLD_MS")) PumpUntil([] { return false; }, (DWORD)atoi(hold));
  }
  CString text;
  dlg.toolBar.areaList.GetWindowText(text);
  EXPECT_EQ(text, "Area 2");
  EXPECT_EQ(dlg.toolBar.areaList.GetCount(), 2);
  // Each enabled button shows dark lines of its picture.
  for (int i = 0; i < dlg.toolBar.GetCount(); ++i) {
    if (dlg.toolBar.GetButtonStyle(i) & TBBS_SEPARATOR ||
        !dlg.toolBar.GetToolBarCtrl().IsButtonEnabled(dlg.toolBar.GetItemID(i)))
      continue;
    CRect r;
    dlg.toolBar.GetItemRect(i, &r);
    dlg.toolBar.ClientToScreen(&r);
    dlg.ScreenToClient(&r);
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ink += qGray(shot.pixel(x, y)) < 90;
    EXPECT_GT(ink, 10) << "button " << i;
  }
  dlg.DestroyWindow();
}

}  // namespace

}  // namespace interaction_tracker_picture_test

// The whole workspace as a user sees it: an MDI frame with the tool bar, three map windows side by side, the
// region bar at the bottom filled for the active map, and the status bar.
#include <QDir>
#include <QImage>

#include <cstdlib>
#include <set>

#include <colour/APalette.h>

#include "frames/AStatusBar.h"
#include "frames/AToolBar.h"
#include "frames/frames_test_util.h"

namespace frames_mdi_picture_test {

using namespace framestest;

namespace {

class MdiPictureTest : public FramesTest {
protected:
  void SetUp() override {
    FramesTest::SetUp();
    hadPalette_ = LoadDefaultPalette() != 0;
  }
  void TearDown() override {
    if (hadPalette_) DeleteGlobalPalette();
    FramesTest::TearDown();
  }
  bool hadPalette_ = false;
};

TEST_F(MdiPictureTest, ThreeMapWindowsAndTheRegionBar) {
  ASSERT_TRUE(hadPalette_) << "defpal.pal beside the test program";
  AToolBar tools;
  ASSERT_TRUE(tools.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS));
  ASSERT_TRUE(tools.LoadToolBar(kToolBarRes));
  tools.m_bBkBitmap = 1;
  AStatusBar status;
  ASSERT_TRUE(status.Create(&frame));
  const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
  ASSERT_TRUE(status.SetIndicators(ids, 3));
  status.SetPaneText(0, "Ready");
  // As the programs do: the status bar first, then the region bar above it.
  frame.m_wndSelRectBar.DestroyWindow();
  ASSERT_TRUE(frame.CreateSelRectBar());

  MapWnd* maps[3] = {new MapWnd(rangeOf(-10, 10, -10, 10, 0, 1)), new MapWnd(rangeOf(0, 50, 0, 50, -1, 1), 24),
                     new MapWnd(rangeOf(-5, 5, -5, 5, 0, 10), 8)};
  const char* titles[3] = {"Map", "Map", "Beam"};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Open(titles[i], maps[i]));
  // The middle map shows its rectangle's bounds in the bar.
  AMDIChildFrame* middle = static_cast<AMDIChildFrame*>(maps[1]->GetParentFrame());
  frame.MDIActivate(middle);
  Pump();
  Command(middle->m_hWnd, ID_AXIS_SEL_RECT_ALT);
  ASelRectBar& bar = frame.m_wndSelRectBar;
  bar.SetX1("12.5");
  bar.SetX2("37.5");
  bar.SetY1("10");
  bar.SetY2("40");
  frame.RecalcLayout();
  ASSERT_TRUE(PumpUntil([&] { return bar.IsVisible(); }));
  frame.MDITile(MDITILE_VERTICAL);
  Pump();

  QImage shot = Grab(frame.m_hWnd);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromUtf8((const char*)TempPath("workspace.png"))));
  EXPECT_TRUE(SaveShot(shot, "frames_workspace_offscreen.png"));
  if (const char* x = std::getenv("FRAMEKIT_XSHOT"); x && *x) {
    CString cmd;
    cmd.Format("import -window root '%s'", x);
    EXPECT_EQ(std::system(cmd), 0);
  }

  // Each map window paints its colours; the bar sits between the client and the status bar.
  CRect barRect, statusRect, frameClient;
  bar.GetWindowRect(&barRect);
  status.GetWindowRect(&statusRect);
  frame.ScreenToClient(&barRect);
  frame.ScreenToClient(&statusRect);
  frame.GetClientRect(&frameClient);
  EXPECT_EQ(barRect.bottom, statusRect.top);
  EXPECT_EQ(statusRect.bottom, frameClient.bottom);
  // The tiled frames fit the client above the bars.
  CRect client;
  ::GetClientRect(frame.m_hWndMDIClient, &client);
  for (MapWnd* w : maps) {
    CRect r;
    w->GetParentFrame()->GetWindowRect(&r);
    CWnd::FromHandle(frame.m_hWndMDIClient)->ScreenToClient(&r);
    EXPECT_LE(r.bottom, client.bottom);
  }
  for (MapWnd* w : maps) {
    QImage pane = Capture(w->m_hWnd);
    std::set<QRgb> colours;
    for (int y = 0; y < pane.height(); y += 7)
      for (int x = 0; x < pane.width(); x += 7) colours.insert(pane.pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "a colour map";
  }
  QImage barPixels = Grab(bar.m_hWnd);
  EXPECT_EQ(barPixels.width(), barRect.Width());
}

}  // namespace

}  // namespace frames_mdi_picture_test

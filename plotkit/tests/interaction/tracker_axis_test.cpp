// Shapes drawn in an axis window: the tools of the tracker array driven by mouse and keys in the window, the
// area list and the buttons they keep, zooming in and back, polygons built by clicks, shapes dragged past the
// window, and inverted drawing of inactive shapes.
#include <QImage>

#include <cstring>
#include <map>
#include <memory>

#include <platgui/CComboBox.h>
#include <platgui/CPaintDC.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "axes/A2DAxis.h"
#include "axis_test_util.h"
#include "interaction/trackers/AAxisTrkSelWnd.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"

namespace interaction_tracker_axis_test {

using namespace axistest;

namespace {

// A tool bar stand-in that keeps the button states it is sent.
class ButtonSpy : public CWnd {
public:
  // The last state sent for each command id; an earlier one is overwritten.
  std::map<UINT, int> enabled, checked;
  // Notes the two button messages and still passes everything on, so the window goes on behaving
  // like a plain CWnd.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == TB_ENABLEBUTTON) enabled[(UINT)wParam] = LOWORD(lParam);
    if (msg == TB_CHECKBUTTON) checked[(UINT)wParam] = LOWORD(lParam);
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

// The array with a tool bar and an area list of its own.
class AreaBoxes : public ATrackerArrayInAxis {
public:
  // The window passed in is ignored by both overrides, so the array talks to the test's list and
  // bar whatever window it is used from.
  CComboBox* GetComboBox(CWnd*) override { return list; }
  CWnd* GetToolBar(CWnd*) override { return bar; }
  // Not owned. SetUp points them at the fixture's members before the axis window is created.
  CComboBox* list = nullptr;
  CWnd* bar = nullptr;
};

// Puts an axis window showing -32 to 32 in x and y together with the array, list and bar. The
// tests drive the window with mouse and keys, then look at the array, the list's rows and the
// button states the bar was sent.
class AxisTrackerTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(spy.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr));
    // The list is a child of the bar, so the bar has to exist first.
    ASSERT_TRUE(list.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE, CRect(0, 0, 90, 200), &spy, ID_TRK_AREA_LIST));
    boxes.list = &list;
    boxes.bar = &spy;
    TMinMax r = rangeOf(-32, 32, -32, 32);
    wnd.SetAxis(new A2DAxis(1, 1, &r, 0));
    wnd.trackers = &boxes;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "map", WS_POPUP | WS_VISIBLE, 40, 40, 400, 320, nullptr, nullptr));
    Pump();
    // Read after the new window has handled its pending messages. With more than 100 pixels for 64
    // units a pixel is less than 0.64 units, which keeps positions set by mouse within reach of
    // the 0.5 tolerance used below.
    graph = wnd.GetAxis()->getGraphRect();
    ASSERT_GT(graph.Width(), 100);
    ASSERT_GT(graph.Height(), 100);
  }
  void TearDown() override {
    // The axis window goes first, while the list and bar its array refers to still exist, then the
    // list before its parent.
    wnd.DestroyWindow();
    list.DestroyWindow();
    spy.DestroyWindow();
    GuiTest::TearDown();
  }
  ABAxis* axis() { return wnd.GetAxis(); }
  // Converts axis units to window pixels with the axis as it is now, so the same x and y give
  // another point after a zoom.
  CPoint at(double x, double y) { return CPoint(axis()->RPXtoGPX(x), axis()->RPYtoGPY(y)); }
  CString listText(int i) {
    CString s;
    list.GetLBText(i, s);
    return s;
  }
  // Only queues the message. It takes effect when a loop fetches it, either Pump or the one a
  // tracker runs during a drag.
  void post(UINT msg, CPoint p, UINT keys = 0) { ::PostMessage(wnd.m_hWnd, msg, keys, MAKELPARAM(p.x, p.y)); }

  ButtonSpy spy;
  CComboBox list;
  AreaBoxes boxes;
  AAxisTrkSelWnd wnd;
  CRect graph;
};

TEST_F(AxisTrackerTest, DraggingWithTheRectangleToolMakesAreaOne) {
  boxes.BeginMode(&wnd, TRK_MODE_RECT);
  Drag(wnd.m_hWnd, at(-10, 10), at(10, -5));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_STREQ(boxes(0)->GetRuntimeClass()->m_lpszClassName, "ARectTrackerInAxis");
  EXPECT_EQ(boxes.current, 0);
  EXPECT_TRUE(boxes(0)->IsActive());
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(listText(0), "Area 1");
  EXPECT_EQ(list.GetCurSel(), 0);
  EXPECT_EQ(spy.enabled[ID_TRK_DELETE_AREA], 1);
  EXPECT_EQ(spy.enabled[ID_TRK_COPY_AREA], 1);
  EXPECT_EQ(spy.checked[ID_TRK_SELECT], 1);
  EXPECT_EQ(boxes.mode, TRK_MODE_EDIT);
  // The class name checked above makes this cast valid. The rectangle is held in axis units with y
  // growing upwards, so bottom is the smaller value, -5.
  auto* r = static_cast<ARPRectTracker*>(boxes(0));
  EXPECT_NEAR(r->rect.left, -10, 0.5);
  EXPECT_NEAR(r->rect.bottom, -5, 0.5);
  EXPECT_EQ(r->GetAxis(), axis());

  // A click without a drag makes nothing and keeps the tool.
  boxes.BeginMode(&wnd, TRK_MODE_RECT);
  Click(wnd.m_hWnd, at(20, 20));
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.mode, TRK_MODE_RECT);

  // Duplicate, then Delete in the window removes the active copy.
  boxes.BeginMode(&wnd, TRK_MODE_EDIT);
  // The copy is taken of the active shape, so it is made active first. Afterwards the copy is
  // current and active, and the original is not.
  boxes(0)->SetActive(1);
  boxes.current = 0;
  EXPECT_EQ(boxes.CopyTracker(&wnd), 1);
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.current, 1);
  EXPECT_FALSE(boxes(0)->IsActive());
  EXPECT_EQ(listText(1), "Area 2");
  Key(wnd.m_hWnd, VK_DELETE);
  EXPECT_EQ(boxes.count(), 1);
  // An index can be current without its shape being active. Here current falls back to 0, but the
  // list has no selection and the delete button is off.
  EXPECT_EQ(boxes.current, 0);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(spy.enabled[ID_TRK_DELETE_AREA], 0);
  // The remaining one is not active: Delete does nothing more.
  Key(wnd.m_hWnd, VK_DELETE);
  EXPECT_EQ(boxes.count(), 1);
}

TEST_F(AxisTrackerTest, EscapeInTheMiddleOfADragRestoresTheWorldRectangleExactly) {
  auto* t = new ARectTrackerInAxis;
  // Values that fall between pixels. Cancelling by moving the rectangle back in pixels would round
  // them, so the bitwise comparison passes only if the old rectangle itself is put back.
  t->rect = ARect<double>(-10.123456789, 10.987654321, 10.5, -5.25);
  boxes.Add(t, 1);
  const ARect<double> before = t->rect;
  const CPoint corner = at(t->rect.right, t->rect.bottom);
  // The moves and the Escape must be waiting in the queue before Track is called, because Track
  // fetches them in its own loop and returns only when the drag is over.
  post(WM_MOUSEMOVE, corner + CPoint(5, 5), MK_LBUTTON);
  post(WM_MOUSEMOVE, corner + CPoint(20, 9), MK_LBUTTON);
  ::PostMessage(wnd.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(t->Track(&wnd, corner, 0, nullptr), 0);
  EXPECT_EQ(std::memcmp(&t->rect, &before, sizeof before), 0);
  // A cancelled drag must also give up the mouse capture, or later clicks would go on to this
  // window.
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(AxisTrackerTest, ClicksOutsideThePlottingAreaDoNothingInAnyMode) {
  auto* t = new ARectTrackerInAxis;
  t->rect = ARect<double>(-5, 5, 5, -5);
  boxes.Add(t, 1);
  const TMinMax range = axis()->getMinMax();
  for (int m : {TRK_MODE_EDIT, TRK_MODE_ZOOM, TRK_MODE_RECT, TRK_MODE_ROTATE_RECT, TRK_MODE_AREA, TRK_MODE_ELLIPSE}) {
    boxes.BeginMode(&wnd, m);
    // Starts 3 pixels left of the plotting area and ends inside it: the point of the press
    // decides, not where the drag ends.
    Drag(wnd.m_hWnd, CPoint(graph.left - 3, graph.top + 20), CPoint(graph.left + 40, graph.top + 40));
    DoubleClick(wnd.m_hWnd, CPoint(graph.right + 2, graph.bottom - 5));
    EXPECT_EQ(boxes.count(), 1) << m;
    EXPECT_EQ(boxes.building, nullptr) << m;
    EXPECT_TRUE(t->IsActive()) << m;
    EXPECT_EQ(axis()->getMinMax().x.max, range.x.max) << m;
    EXPECT_EQ(boxes.zoomHistory.count(), 0) << m;
  }
}

TEST_F(AxisTrackerTest, ZoomClicksNarrowTheRangeInsideItAndZoomBackRestoresItStepByStep) {
  boxes.BeginMode(&wnd, TRK_MODE_ZOOM);
  // The ranges in the order they were shown, with the starting one at index 0, for comparison on
  // the way back.
  std::vector<TMinMax> seen{axis()->getMinMax()};
  for (int i = 0; i < 3; ++i) {
    // Read again for each click, since the copy from SetUp describes the plot before any zoom.
    graph = axis()->getGraphRect();
    Click(wnd.m_hWnd, CPoint(graph.left, (graph.top + graph.bottom) / 2));
    seen.push_back(axis()->getMinMax());
    EXPECT_EQ(spy.enabled[ID_TRK_ZOOM_BACK], 1);
  }
  // The first click at the left edge: the left half.
  EXPECT_DOUBLE_EQ(seen[1].x.min, -32);
  EXPECT_DOUBLE_EQ(seen[1].x.max, 0);
  EXPECT_NEAR(seen[1].y.max - seen[1].y.min, 32, 1e-9);
  EXPECT_DOUBLE_EQ(seen[3].x.max, -24);
  EXPECT_EQ(boxes.mode, TRK_MODE_ZOOM);
  for (int i = 2; i >= 0; --i) {
    boxes.ZoomBack(&wnd);
    // Compared bit by bit: the range comes back as it was saved, not by doubling the present one.
    // The button goes off with the last step, at i = 0.
    EXPECT_EQ(std::memcmp(&axis()->getMinMax(), &seen[(size_t)i], sizeof(TMinMax)), 0) << i;
    EXPECT_EQ(spy.enabled[ID_TRK_ZOOM_BACK], i > 0 ? 1 : 0);
  }
  boxes.ZoomBack(&wnd);  // nothing left
  EXPECT_EQ(std::memcmp(&axis()->getMinMax(), &seen[0], sizeof(TMinMax)), 0);
  boxes.EndMode(&wnd, TRK_MODE_ZOOM);
  EXPECT_EQ(spy.checked[ID_TRK_SELECT], 1);
}

TEST_F(AxisTrackerTest, ThreeClicksAndADoubleClickCloseAFourCornerPolygon) {
  boxes.BeginMode(&wnd, TRK_MODE_AREA);
  Click(wnd.m_hWnd, at(-20, -20));
  // The first click starts a polygon that is kept in building. It joins the array only when it is
  // closed, so count stays 0 until then, though the delete button is already on.
  ASSERT_NE(boxes.building, nullptr);
  EXPECT_EQ(spy.enabled[ID_TRK_DELETE_AREA], 1);
  Click(wnd.m_hWnd, at(20, -20));
  Click(wnd.m_hWnd, at(20, 20));
  // Escape while building takes the corner just added away again.
  post(WM_LBUTTONDOWN, at(0, 25), MK_LBUTTON);
  post(WM_MOUSEMOVE, at(2, 26), MK_LBUTTON);
  ::PostMessage(wnd.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_EQ(static_cast<ARPAreaTracker*>(boxes.building)->corners.count(), 3);
  EXPECT_EQ(boxes.count(), 0);
  // The double click adds one corner, not two, and closes the polygon with four.
  DoubleClick(wnd.m_hWnd, at(-20, 20));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.building, nullptr);
  auto* p = static_cast<ARPAreaTracker*>(boxes(0));
  EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, "AAreaTrackerInAxis");
  EXPECT_TRUE(p->IsReady());
  ASSERT_EQ(p->corners.count(), 4);
  EXPECT_NEAR(p->corners(3).x, -20, 0.5);
  EXPECT_EQ(listText(0), "Area 1");
  EXPECT_EQ(boxes.mode, TRK_MODE_EDIT);

  // Its mask over a 65 x 65 map of the axis range is the square.
  ABitMatrix m(65, 65);
  TMinMax cells = rangeOf(-32, 32, -32, 32);
  boxes.FillMatrix(m, 65, 65, cells);
  EXPECT_TRUE(m(32, 32));
  EXPECT_FALSE(m(2, 2));
  EXPECT_FALSE(m(62, 32));
}

TEST_F(AxisTrackerTest, ShapesGoPastTheWindowButAreDrawnOnlyInThePlottingArea) {
  auto* t = new ARectTrackerInAxis;
  t->rect = ARect<double>(0, 10, 20, -10);
  boxes.Add(t, 1);
  wnd.Invalidate();
  Pump();
  const CPoint inside = at(10, 0);
  // 600 pixels is more than the window's width of 400, so the whole rectangle ends up beyond the
  // right edge.
  Drag(wnd.m_hWnd, inside, inside + CPoint(600, 0), 3);
  EXPECT_GT(axis()->RPXtoGPX(t->rect.left), 400) << "moved beyond the window's right edge";
  // Outside the plotting area the window shows the axis alone.
  const QImage img = Capture(wnd.m_hWnd);
  // The repaint is handled in Pump, after Free has emptied the array, so the second picture shows
  // the axis without shapes.
  wnd.Invalidate();
  boxes.Free();
  Pump();
  const QImage plain = Capture(wnd.m_hWnd);
  for (int y = 0; y < img.height(); ++y)
    for (int x = graph.right + 1; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
}

TEST_F(AxisTrackerTest, AxisTrackersHitTwoPixelsOffTheirBorder) {
  ARPRectTracker plainTracker;
  ARectTrackerInAxis inAxis;
  // Neither tracker has been given an axis, so the numbers serve as pixels. The point at x 35 lies
  // between the left corner at 10 and the middle at 60, and y 8 and 7 are two and three pixels
  // above the top edge at 10.
  for (ARPRectTracker* t : {&plainTracker, static_cast<ARPRectTracker*>(&inAxis)}) t->rect = ARect<double>(10, 10, 110, 60);
  EXPECT_EQ(plainTracker.HitTestHandles(CPoint(35, 8)), -1);
  EXPECT_EQ(inAxis.HitTestHandles(CPoint(35, 8)), 8);
  EXPECT_EQ(inAxis.HitTestHandles(CPoint(35, 7)), -1);
}

TEST_F(AxisTrackerTest, InactiveAxisShapesAreInvertedAndVanishWhenDrawnTwice) {
  ARectTrackerInAxis rect;
  ARotateRectTrackerInAxis rot;
  AEllipseTrackerInAxis ell;
  AAreaTrackerInAxis area;
  rect.rect = ARect<double>(-10, 10, 10, -10);
  rot.rect = rect.rect;
  rot.angle = 0.3;
  ell.rect = rect.rect;
  for (auto p : {APoint<double>(-20, -20), APoint<double>(20, -10), APoint<double>(0, 25)}) area.corners.Add(p);
  // Adding corners directly skips the clicks that would close the polygon, so it is marked ready
  // by hand.
  area.style |= TRK_READY;
  ABTracker* shapes[] = {&rect, &rot, &ell, &area};
  for (ABTracker* s : shapes) {
    s->SetAxis(axis());
    s->SetActive(0);
    for (int active : {0, 1}) {
      s->SetActive(active);
      // Pending paints must be done before the first picture, as a later one would wipe out what
      // is drawn straight into the window.
      Pump();
      const QImage before = Capture(wnd.m_hWnd);
      {
        // The inner block releases the device context before the window is captured. Inverting the
        // same pixels a second time gives back the old picture, which is how a shape is removed
        // without repainting the axis.
        CClientDC dc(&wnd);
        s->Draw(&dc, &wnd);
      }
      const QImage once = Capture(wnd.m_hWnd);
      {
        CClientDC dc(&wnd);
        s->Draw(&dc, &wnd);
      }
      EXPECT_NE(once, before) << s->GetRuntimeClass()->m_lpszClassName;
      EXPECT_EQ(Capture(wnd.m_hWnd), before) << s->GetRuntimeClass()->m_lpszClassName << active;
    }
  }
}

TEST_F(AxisTrackerTest, DoubleClicksChooseTheTopmostShapeAndTheListFollows) {
  // The rectangles cover -18 to -2 and -8 to 8 in x, so they overlap from -8 to -2.
  for (double x : {-10.0, 0.0}) {
    auto* t = new ARectTrackerInAxis;
    t->rect = ARect<double>(x - 8, 8, x + 8, -8);
    t->SetActive(0);
    boxes.Add(t, 0);
  }
  // Both shapes are inactive, so the list gets two rows but no selection and the delete button
  // stays off.
  boxes.FillAreasCB(&wnd);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(spy.enabled[ID_TRK_DELETE_AREA], 0);
  // Both cover x = -5: the later one is on top.
  DoubleClick(wnd.m_hWnd, at(-5, 0));
  EXPECT_EQ(boxes.current, 1);
  EXPECT_TRUE(boxes(1)->IsActive());
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(spy.enabled[ID_TRK_DELETE_AREA], 1);
  // Choosing in the list makes the other one active alone.
  boxes.ChangeActiveTrack(&wnd, 0);
  EXPECT_TRUE(boxes(0)->IsActive());
  EXPECT_FALSE(boxes(1)->IsActive());
  // There is no shape 5: the request is ignored and the current one stays at 0.
  boxes.ChangeActiveTrack(&wnd, 5);
  EXPECT_EQ(boxes.current, 0);
  // A press that misses the active shape leaves it.
  Click(wnd.m_hWnd, at(25, 25));
  EXPECT_FALSE(boxes(0)->IsActive());
  EXPECT_EQ(spy.enabled[ID_TRK_COPY_AREA], 0);
}

}  // namespace

}  // namespace interaction_tracker_axis_test

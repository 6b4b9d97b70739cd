// The axis window: painting with the cache hint, selection by lines and by rubber band, zoom, the menu, picture
// copies, colour inversion, printing.
#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <platgui/clipboard.h>
#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>

#include "axes/A2_3DAxis.h"
#include "axes/ABMapGraph.h"
#include "axis_test_util.h"
#include "colour/APalette.h"
#include "windows/AAxisWnd.h"

namespace windows_axis_wnd_test {

using namespace axistest;

namespace {

// The colour expected for entry i of the test palette; for example, entry 7 is (7, 248, 100).
QRgb qramp(int i) { return qRgb(i, 255 - i, 100); }

// An x/y axis that records its options at every pass and its destruction.
class ProbeAxis : public A2DAxis {
public:
  ProbeAxis(TMinMax r, int options, int* deleted = nullptr) : A2DAxis(1, 1, &r, options), deleted_(deleted) {
    // No pointer to the graph is kept here; it is tied to the axis through its constructor
    // argument.
    new ProbeGraph(this, r);
  }
  ~ProbeAxis() override {
    if (deleted_) ++*deleted_;
  }
  void draw(CDC& dc, CRect& rect) override {
    // Recorded before the base class draws, because afSameFrame is cleared during the pass and
    // would be missed afterwards.
    seen.push_back(Options);
    A2DAxis::draw(dc, rect);
  }
  std::vector<int> seen;

private:
  int* deleted_;
};

class AxisWindow : public AAxisWnd {
public:
  BOOL Make(int w = 400, int h = 300) {
    return CreateEx(0, nullptr, "axis", WS_POPUP | WS_VISIBLE, 20, 20, w, h, nullptr, nullptr);
  }
  // Collects the rectangles the window reports, so a test can count them.
  void SendAboutRect(CRect& r) override { reported.push_back(r); }
  std::vector<CRect> reported;
  using AAxisWnd::bounds;
  using AAxisWnd::region;
};

// A 3 x 4 map whose cell (r, c) lies in class 4r + c of the global palette's 12 colours.
struct ClassMap {
  ClassMap() {
    m.reSize(3, 4);
    // The added 0.5 puts each value in the middle of its class, away from the class limits: cell
    // (2, 3) holds 11.5 and falls in class 11.
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 4; ++c) m(r, c) = (float)(4 * r + c + 0.5);
  }
  A2_3DAxis* axis(int options) {
    // Cell centres lie on whole numbers, so the axis reaches half a cell beyond them: columns 0 to
    // 3 need -0.5 to 3.5. Pixel tests can then probe a cell at its integer coordinates.
    TMinMax r = rangeOf(-0.5, 3.5, -0.5, 2.5, 0, 12);
    auto* a = new A2_3DAxis(1, 1, &r, options);
    auto* g = new AColorsGraph(a, 0);
    TMinMax cells = rangeOf(0, 3, 0, 2, 0, 12);
    // The graph is given the matrix by address, so the map has to be declared before the windows
    // that show it and so outlive them.
    g->SetParameters(&m, cells);
    return a;
  }
  AMatrix<float> m;
};

class AxisWndTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The palette and its parameters are global to the program, so both are saved here and put
    // back in TearDown; otherwise later tests would draw with this fixture's colours.
    savedPalette = *GetGlobalPalette();
    savedPar = glPalPar();
    SetGlobalPalette(pal.handle);
    glPalPar() = APaletteParameters{0, 11, -1, 12, 20, -1};
    // Sends cache files to the test's temporary folder, which matters for the axes created with
    // afCache.
    SetAxisCacheFolder(TempFolder());
  }
  void TearDown() override {
    SetAxisCacheFolder("");
    // Runs while the member pal still exists, so the global palette does not go on naming a handle
    // whose owner has been destroyed.
    SetGlobalPalette(savedPalette);
    glPalPar() = savedPar;
    GuiTest::TearDown();
  }
  // Returns null when the menu has no such command, which is how the tests check for absence. The
  // result points into the given list and is valid only as long as that list is.
  static const plat::MenuItemInfo* item(const std::vector<plat::MenuItemInfo>& items, UINT id) {
    for (auto& it : items)
      if (it.id == id) return &it;
    return nullptr;
  }

  WorkPalette pal;
  HPALETTE savedPalette = nullptr;
  APaletteParameters savedPar{};
};

TEST_F(AxisWndTest, AnUnchangedFrameLetsTheAxisReuseItsPicture) {
  AxisWindow w;
  EXPECT_EQ(w.GetMenuID(), 10004);
  EXPECT_EQ(w.GetLineWidthLR(), 2);
  EXPECT_EQ(w.GetRectWidth(), 2);
  ASSERT_TRUE(w.Make());
  auto* a = new ProbeAxis(rangeOf(0, 10, 0, 10), 1);
  w.SetAxis(a);
  // Three passes are compared: the first has no earlier picture, the second repeats an unchanged
  // frame and may reuse it, and RefreshWindow forces the third to be drawn anew. Only the second
  // may carry afSameFrame.
  w.Invalidate();
  Capture(w.m_hWnd);
  w.Invalidate();
  Capture(w.m_hWnd);
  w.RefreshWindow();
  Capture(w.m_hWnd);
  ASSERT_EQ(a->seen.size(), 3u);
  EXPECT_EQ(a->seen[0] & ABAxis::afSameFrame, 0);
  EXPECT_NE(a->seen[1] & ABAxis::afSameFrame, 0);
  EXPECT_EQ(a->seen[2] & ABAxis::afSameFrame, 0);
  EXPECT_FALSE(a->isFlagSet(ABAxis::afSameFrame));  // the pass clears it

  // a new axis replaces (and deletes) the old one; the same one stays
  int deleted = 0;
  auto* b = new ProbeAxis(rangeOf(0, 1, 0, 1), 1, &deleted);
  w.SetAxis(b);
  // Passing the axis the window already holds must leave it alive, as replacing it in the usual
  // way would delete it.
  w.SetAxis(b);
  EXPECT_EQ(w.GetAxis(), b);
  w.DestroyWindow();
  EXPECT_EQ(deleted, 0);
}

TEST_F(AxisWndTest, WithoutAnAxisTheWindowIsWhite) {
  AxisWindow w;
  ASSERT_TRUE(w.Make(120, 80));
  QImage img = Capture(w.m_hWnd);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255));
  // Without an axis these commands must do nothing and return normally.
  Command(w.m_hWnd, ID_AXIS_SEL_RECT_ALT);
  Command(w.m_hWnd, ID_AXIS_EXECUTE);
  Command(w.m_hWnd, ID_AXIS_CANCEL);
  EXPECT_EQ(w.GetAxis(), nullptr);
  EXPECT_EQ(w.PlayPalette(), 0);
}

TEST_F(AxisWndTest, RubberBandZoomsTheSameWhicheverWayItIsDragged) {
  std::vector<TMinMax> zoomed;
  // The second pass drags from the lower right corner to the upper left and has to give the same
  // range as the first.
  for (int reversed = 0; reversed < 2; ++reversed) {
    AxisWindow w;
    ASSERT_TRUE(w.Make());
    w.SetAxis(new ProbeAxis(rangeOf(0, 10, 0, 100), 1));
    Capture(w.m_hWnd);
    Command(w.m_hWnd, ID_AXIS_SEL_RECT_ALT);
    EXPECT_TRUE(w.IsFlagSet(ASelRectWnd::wfRubberBand));
    // All -1 stands for no region yet: a rubber band starts empty, while selection by lines starts
    // with the whole graph.
    EXPECT_EQ(w.region, CRect(-1, -1, -1, -1));
    CRect g = w.GetAxis()->getGraphRect();
    EXPECT_EQ(w.bounds, g);
    POINT a{g.left + 30, g.top + 20}, b{g.left + 150, g.top + 120};
    // The expected limits are worked out before the zoom, because executing it changes the range
    // on which these conversions depend.
    const double x1 = w.GetAxis()->GPXtoRPX(a.x), x2 = w.GetAxis()->GPXtoRPX(b.x);
    // Pixel rows grow downwards and data values upwards, so the lower point b gives the minimum
    // and a the maximum.
    const double y1 = w.GetAxis()->GPYtoRPY(b.y), y2 = w.GetAxis()->GPYtoRPY(a.y);
    if (reversed)
      Drag(w.m_hWnd, b, a);
    else
      Drag(w.m_hWnd, a, b);
    Command(w.m_hWnd, ID_AXIS_EXECUTE);
    const TMinMax& r = w.GetAxis()->getMinMax();
    EXPECT_DOUBLE_EQ(r.x.min, x1);
    EXPECT_DOUBLE_EQ(r.x.max, x2);
    EXPECT_DOUBLE_EQ(r.y.min, y1);
    EXPECT_DOUBLE_EQ(r.y.max, y2);
    EXPECT_FALSE(w.inMode());
    EXPECT_EQ(w.region, CRect(-1, -1, -1, -1));
    zoomed.push_back(r);
    Capture(w.m_hWnd);  // the new range is drawn afresh
    auto* probe = static_cast<ProbeAxis*>(w.GetAxis());
    // The range has changed, so the old picture must not be offered for reuse.
    EXPECT_EQ(probe->seen.back() & ABAxis::afSameFrame, 0);
  }
  EXPECT_DOUBLE_EQ(zoomed[0].x.min, zoomed[1].x.min);
  EXPECT_DOUBLE_EQ(zoomed[0].y.max, zoomed[1].y.max);

  // a click without a drag selects nothing
  AxisWindow w;
  ASSERT_TRUE(w.Make());
  w.SetAxis(new ProbeAxis(rangeOf(0, 10, 0, 100), 1));
  Capture(w.m_hWnd);
  Command(w.m_hWnd, ID_AXIS_SEL_RECT_ALT);
  // Tried twice, first with no mouse action at all and then after a plain click. Neither may
  // change the range or end the mode.
  Command(w.m_hWnd, ID_AXIS_EXECUTE);
  Click(w.m_hWnd, {150, 100});
  Command(w.m_hWnd, ID_AXIS_EXECUTE);
  EXPECT_DOUBLE_EQ(w.GetAxis()->getMinMax().x.max, 10);
  EXPECT_TRUE(w.inMode());
}

TEST_F(AxisWndTest, LinesSelectTheRegionAndKeepItsDataOverAResize) {
  AxisWindow w;
  ASSERT_TRUE(w.Make());
  w.SetAxis(new ProbeAxis(rangeOf(0, 10, 0, 100), 1));
  QImage before = Capture(w.m_hWnd);
  Command(w.m_hWnd, ID_AXIS_SEL_RECT);
  CRect g = w.GetAxis()->getGraphRect();
  EXPECT_EQ(w.region, g);
  EXPECT_EQ(w.bounds, g);
  ASSERT_EQ(w.reported.size(), 1u);
  // the lines are shown inverted
  QImage lines = Capture(w.m_hWnd);
  // Probed 5 pixels from the corner, so that only the top line is met and not its crossing with
  // the left one.
  EXPECT_NE(lines.pixel(g.left + 5, g.top), before.pixel(g.left + 5, g.top));

  const int mid = (g.top + g.bottom) / 2;
  // The pointer is first brought onto the left line at half height, far from the corners, so the
  // drag moves that line alone.
  MouseMove(w.m_hWnd, {g.left, mid});
  Drag(w.m_hWnd, {g.left, mid}, {g.left + 60, mid});
  EXPECT_EQ(w.region.left, g.left + 60);
  // The limits are kept as data values, since the pixel positions lose their meaning once the
  // window is resized.
  const double left = w.GetAxis()->GPXtoRPX(w.region.left);
  const double top = w.GetAxis()->GPYtoRPY(w.region.top);

  w.SetWindowPos(nullptr, 0, 0, 520, 380, SWP_NOMOVE | SWP_NOZORDER);
  Capture(w.m_hWnd);
  CRect g2 = w.GetAxis()->getGraphRect();
  EXPECT_NE(g2, g);
  EXPECT_EQ(w.bounds, g2);
  // The data width of one pixel. The region is held in whole pixels, so converting it to the new
  // size can round by up to about that much; a graph 400 pixels wide would allow 10 / 400 = 0.025.
  const double step = 10.0 / g2.Width();
  EXPECT_NEAR(w.GetAxis()->GPXtoRPX(w.region.left), left, step);
  EXPECT_NEAR(w.GetAxis()->GPYtoRPY(w.region.top), top, 100.0 / g2.Height());
  // The right line was never moved, so it must stay on the edge of the graph and not at its old
  // pixel position.
  EXPECT_EQ(w.region.right, g2.right);

  Command(w.m_hWnd, ID_AXIS_EXECUTE);
  EXPECT_NEAR(w.GetAxis()->getMinMax().x.min, left, step);
  EXPECT_NEAR(w.GetAxis()->getMinMax().x.max, 10, step);
  EXPECT_FALSE(w.inMode());

  // cancelling removes the lines: the picture is the plain one again
  AxisWindow v;
  ASSERT_TRUE(v.Make());
  v.SetAxis(new ProbeAxis(rangeOf(0, 10, 0, 100), 1));
  QImage plain = Capture(v.m_hWnd);
  Command(v.m_hWnd, ID_AXIS_SEL_RECT);
  Command(v.m_hWnd, ID_AXIS_CANCEL);
  EXPECT_EQ(Capture(v.m_hWnd), plain);
  EXPECT_FALSE(v.inMode());
  Command(v.m_hWnd, ID_AXIS_SEL_RECT);
  // Destroying the window in the middle of a selection has to end the mode too.
  v.DestroyWindow();
  EXPECT_FALSE(v.inMode());
}

TEST_F(AxisWndTest, MenuOffersColourCommandsOnlyForColourMapsAndFollowsTheMode) {
  ClassMap map;
  struct {
    bool colour;
  } cases[] = {{false}, {true}};
  for (auto& c : cases) {
    AxisWindow w;
    ASSERT_TRUE(w.Make());
    if (c.colour)
      w.SetAxis(map.axis(0));
    else
      w.SetAxis(new ProbeAxis(rangeOf(0, 10, 0, 100), 1));
    Capture(w.m_hWnd);
    // The same window is looked at twice, first idle and then with a selection under way.
    for (int mode = 0; mode < 2; ++mode) {
      if (mode) Command(w.m_hWnd, ID_AXIS_SEL_RECT);
      ChooseInNextMenu(0);
      RightClick(w.m_hWnd, {100, 100});
      ASSERT_FALSE(Menus().empty());
      const auto& items = Menus().back().items;
      EXPECT_EQ(item(items, ID_AXIS_INVERT_COLORS) != nullptr, c.colour);
      EXPECT_EQ(item(items, ID_AXIS_PLAY_COLORS) != nullptr, c.colour);
      ASSERT_NE(item(items, ID_AXIS_SEL_RECT), nullptr);
      // Idle, there is nothing to execute or cancel, so those two are grey; during a selection it
      // is the two start commands instead. Masking with MF_GRAYED keeps other state bits out of
      // the comparison.
      const UINT grayedWhenIdle = mode ? 0u : (UINT)MF_GRAYED, grayedInMode = mode ? (UINT)MF_GRAYED : 0u;
      EXPECT_EQ(item(items, ID_AXIS_SEL_RECT)->state & MF_GRAYED, grayedInMode);
      EXPECT_EQ(item(items, ID_AXIS_SEL_RECT_ALT)->state & MF_GRAYED, grayedInMode);
      EXPECT_EQ(item(items, ID_AXIS_EXECUTE)->state & MF_GRAYED, grayedWhenIdle);
      EXPECT_EQ(item(items, ID_AXIS_CANCEL)->state & MF_GRAYED, grayedWhenIdle);
      EXPECT_NE(item(items, ID_COPY_TO_CLIPBOARD), nullptr);
    }
  }
}

TEST_F(AxisWndTest, CopiesThePictureToTheClipboardAlwaysAndToAFileOutsideASelection) {
  AxisWindow w;
  ASSERT_TRUE(w.Make());
  w.SetAxis(new ProbeAxis(rangeOf(0, 10, 0, 100), 1));
  Capture(w.m_hWnd);
  Command(w.m_hWnd, ID_AXIS_SEL_RECT);
  // Captured with the lines visible, so the clipboard picture is required to include them.
  QImage shown = Capture(w.m_hWnd);
  Command(w.m_hWnd, ID_COPY_TO_BMP);
  EXPECT_TRUE(FileDialogs().empty());  // no dialog while a region is selected
  Command(w.m_hWnd, ID_COPY_TO_CLIPBOARD);
  HBITMAP got = plat::ClipboardGetBitmap();
  ASSERT_NE(got, nullptr);
  QImage clip = plat::BitmapToImage(got).convertToFormat(shown.format());
  DeleteObject(got);
  EXPECT_EQ(clip, shown);

  // Once the selection is cancelled, the file command that was ignored above has to bring up its
  // dialog.
  Command(w.m_hWnd, ID_AXIS_CANCEL);
  QImage plain = Capture(w.m_hWnd);
  CString path = TempPath("axis.png");
  AnswerFileDialog(path);
  Command(w.m_hWnd, ID_COPY_TO_BMP);
  ASSERT_EQ(FileDialogs().size(), 1u);
  QImage saved;
  ASSERT_TRUE(saved.load(QString::fromStdString(path.str()), "PNG"));
  EXPECT_EQ(saved.convertToFormat(plain.format()), plain);
}

TEST_F(AxisWndTest, InvertColoursShowsTheClassesInReverse) {
  ClassMap map;
  // Runs once with plain drawing and once with the bitmap and cache options, because a cached
  // picture could go on showing the old colours after the inversion.
  for (int options : {0, (int)(ABAxis::afDIB | ABAxis::afCache)}) {
    AxisWindow w;
    ASSERT_TRUE(w.Make());
    w.SetAxis(map.axis(options));
    QImage img = Capture(w.m_hWnd);
    ABAxis* a = w.GetAxis();
    // k % 4 is the column and k / 4 the row, so k = 7 is probed at (3, 1), the centre of its cell.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(img.pixel(a->RPXtoGPX(k % 4), a->RPYtoGPY(k / 4)), qramp(k)) << k;
    Command(w.m_hWnd, ID_AXIS_INVERT_COLORS);
    img = Capture(w.m_hWnd);
    for (int k = 0; k < 12; ++k)
      EXPECT_EQ(img.pixel(a->RPXtoGPX(k % 4), a->RPYtoGPY(k / 4)), qramp(11 - k)) << options << " " << k;
    // Inverting twice restores the first order, and one cell is enough to show it.
    Command(w.m_hWnd, ID_AXIS_INVERT_COLORS);
    img = Capture(w.m_hWnd);
    EXPECT_EQ(img.pixel(a->RPXtoGPX(0), a->RPYtoGPY(0)), qramp(0));
  }
}

TEST_F(AxisWndTest, PrintingDrawsWithoutTheBitmapAndLeavesTheWindowsLayout) {
  AxisWindow w;
  ASSERT_TRUE(w.Make());
  auto* a = new ProbeAxis(rangeOf(0, 10, 0, 100), 1 | ABAxis::afDIB);
  w.SetAxis(a);
  Capture(w.m_hWnd);
  // The window's own layout, kept to be compared after printing has laid the axis out on a larger
  // page.
  const CRect g = a->getGraphRect();
  kittest::Canvas page(800, 600);
  CRect area(50, 50, 750, 550);
  w.PrintWindow(page.dc, area, 1);
  ASSERT_GE(a->seen.size(), 2u);
  // The bitmap option is off during the printing pass only; the next line checks that the axis has
  // it back afterwards.
  EXPECT_EQ(a->seen.back() & ABAxis::afDIB, 0);
  EXPECT_TRUE(a->isFlagSet(ABAxis::afDIB));
  EXPECT_EQ(a->getGraphRect(), g);
  EXPECT_FALSE(inked(page, CRect(0, 0, 800, 600)).empty());
  // The print area begins at row 50, so nothing may be drawn above it.
  EXPECT_TRUE(inked(page, CRect(0, 0, 800, 50)).empty());

  AxisWindow none;
  kittest::Canvas blank(100, 100);
  CRect r(0, 0, 100, 100);
  // This window has neither an axis nor a window handle, and printing it must leave the page
  // blank.
  none.PrintWindow(blank.dc, r, 1);
  EXPECT_TRUE(inked(blank, r).empty());
}

}  // namespace

}  // namespace windows_axis_wnd_test

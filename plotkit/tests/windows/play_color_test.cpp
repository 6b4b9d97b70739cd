// Colour play: the dialog over the axis window, the play function edited by keys re-colouring the cached
// pictures at once, Cancel restoring and OK keeping the colours, the dialog's place and its resizing.
#include <QImage>

#include <vector>

#include <platgui/CDialog.h>
#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>

#include "axes/A2_3DAxis.h"
#include "axes/ABMapGraph.h"
#include "axis_test_util.h"
#include "colour/APalette.h"
#include "windows/AAxisWnd.h"
#include "windows/APlayColorWnd.h"

namespace windows_play_color_test {

using namespace axistest;

namespace {

QRgb qramp(int i) { return qRgb(i, 255 - i, 100); }

class MapWindow : public AAxisWnd {
public:
  BOOL Make() { return CreateEx(0, nullptr, "map", WS_POPUP | WS_VISIBLE, 100, 300, 400, 300, nullptr, nullptr); }
  CString GetTitleName() override { return title; }
  CString title;
};

class PlayColorTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    savedPalette = *GetGlobalPalette();
    savedPar = glPalPar();
    SetGlobalPalette(pal.handle);
    glPalPar() = APaletteParameters{0, 11, -1, 12, 20, -1};
    SetAxisCacheFolder(TempFolder());
    m.reSize(3, 4);
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 4; ++c) m(r, c) = (float)(4 * r + c + 0.5);
  }
  void TearDown() override {
    SetAxisCacheFolder("");
    SetGlobalPalette(savedPalette);
    glPalPar() = savedPar;
    GuiTest::TearDown();
  }
  // A map window showing the 3 x 4 class map, painted once.
  void show(MapWindow& w, int options = ABAxis::afDIB | ABAxis::afCache) {
    ASSERT_TRUE(w.Make());
    TMinMax r = rangeOf(-0.5, 3.5, -0.5, 2.5, 0, 12);
    auto* a = new A2_3DAxis(1, 1, &r, options);
    auto* g = new AColorsGraph(a, 0);
    TMinMax cells = rangeOf(0, 3, 0, 2, 0, 12);
    g->SetParameters(&m, cells);
    w.SetAxis(a);
    Capture(w.m_hWnd);
  }
  std::vector<QRgb> cells(MapWindow& w) {
    QImage img = Capture(w.m_hWnd);
    std::vector<QRgb> v;
    for (int k = 0; k < 12; ++k) v.push_back(img.pixel(w.GetAxis()->RPXtoGPX(k % 4), w.GetAxis()->RPYtoGPY(k / 4)));
    return v;
  }
  // Inside the dialog: the line window's middle point moved down by the keys, then the dialog ended with code.
  void editAndEnd(MapWindow& w, int code, std::vector<QRgb>* during, CString* caption = nullptr) {
    OnNextDialog(APlayColorDlg::IDD, [&, code, during, caption](HWND dlg) {
      if (caption) {
        char text[128] = {0};
        ::GetWindowText(dlg, text, sizeof text);
        *caption = text;
      }
      HWND line = FindById(dlg, APlayColorDlg::IDC_PLAY_LINE);
      ASSERT_NE(line, nullptr);
      char cls[32] = {0};
      ::GetClassName(line, cls, sizeof cls);
      EXPECT_STREQ(cls, "ALINEWND_");
      ::SetFocus(line);
      Key(line, VK_RIGHT, MK_CONTROL);  // the focus to the inner point
      Key(line, VK_DOWN, 0, 40);
      if (during) {
        // the window shows the new colours at once, without a paint of the axis
        QImage img = plat::SurfaceImage(*plat::WindowSurface(w.m_hWnd));
        for (int k = 0; k < 12; ++k)
          during->push_back(img.pixel(w.GetAxis()->RPXtoGPX(k % 4), w.GetAxis()->RPYtoGPY(k / 4)));
      }
      ::SendMessage(dlg, WM_COMMAND, (WPARAM)code, 0);
    });
  }

  WorkPalette pal;
  HPALETTE savedPalette = nullptr;
  APaletteParameters savedPar{};
  AMatrix<float> m;
};

TEST_F(PlayColorTest, CancelAfterEditsLeavesTheColoursAsTheyWere) {
  MapWindow w;
  show(w);
  w.title = "Clean map";
  const std::vector<QRgb> before = cells(w);
  for (int k = 0; k < 12; ++k) ASSERT_EQ(before[(size_t)k], qramp(k));
  const QImage picture = Capture(w.m_hWnd);
  const AAxisColorOP op = *static_cast<A2_3DAxis*>(w.GetAxis())->GetColorOP();

  std::vector<QRgb> during;
  CString caption;
  editAndEnd(w, IDCANCEL, &during, &caption);
  EXPECT_EQ(w.PlayPalette(), 1);
  EXPECT_STREQ(caption, "Play palette (Clean map)");
  ASSERT_EQ(during.size(), 12u);
  EXPECT_NE(during, before);           // the middle classes took lower colours
  EXPECT_EQ(during[0], before[0]);      // the ends stay
  EXPECT_EQ(during[11], before[11]);

  EXPECT_EQ(Capture(w.m_hWnd), picture);
  const AAxisColorOP* now = static_cast<A2_3DAxis*>(w.GetAxis())->GetColorOP();
  EXPECT_EQ(now->GetPlayFuncPts(), op.GetPlayFuncPts());
  for (int i = 0; i < op.GetPlayFuncPts(); ++i) EXPECT_EQ(now->GetPlayFunc()[i], op.GetPlayFunc()[i]) << i;
}

TEST_F(PlayColorTest, OkKeepsTheEditedFunctionForTheNextPaints) {
  MapWindow w;
  show(w);
  const std::vector<QRgb> before = cells(w);
  std::vector<QRgb> during;
  CString caption;
  editAndEnd(w, IDOK, &during, &caption);
  EXPECT_EQ(w.PlayPalette(), 1);
  EXPECT_STREQ(caption, "Play palette");
  EXPECT_EQ(cells(w), during);
  EXPECT_NE(cells(w), before);
  A2_3DAxis* a = static_cast<A2_3DAxis*>(w.GetAxis());
  EXPECT_LT(a->GetColorOP()->GetPlayFunc()[1].y, 0.5);
  // a fresh drawing (not the cached pictures) uses the kept function too
  w.RefreshWindow();
  EXPECT_EQ(cells(w), during);
}

TEST_F(PlayColorTest, WithoutCachedPicturesTheChangeShowsAfterTheDialog) {
  MapWindow w;
  show(w, 0);
  const std::vector<QRgb> before = cells(w);
  std::vector<QRgb> during;
  editAndEnd(w, IDOK, &during);
  EXPECT_EQ(w.PlayPalette(), 1);
  EXPECT_EQ(during, before);
  EXPECT_NE(cells(w), before);
}

TEST_F(PlayColorTest, OnlyColourMapsOpenTheDialog) {
  MapWindow w;
  ASSERT_TRUE(w.Make());
  TMinMax r = rangeOf(0, 1, 0, 1);
  w.SetAxis(new A2DAxis(1, 1, &r, 1));
  Capture(w.m_hWnd);
  EXPECT_EQ(w.PlayPalette(), 0);
  auto* levels = new A2_3DAxis(1, 1, &r, 0);  // a 3-D axis whose graphs want no colours
  new ProbeGraph(levels, r);
  w.SetAxis(levels);
  Capture(w.m_hWnd);
  EXPECT_EQ(w.PlayPalette(), 0);
  Command(w.m_hWnd, ID_AXIS_PLAY_COLORS);  // no dialog: the guard would fail the test
}

TEST_F(PlayColorTest, TheWindowHoldsThePicturesOfTheCache) {
  MapWindow w;
  show(w);
  APlayColorWnd play;
  play.SetAxisWindow(&w);
  EXPECT_EQ(play.bitmapCount(), 2);  // the plot and the colour bar
  EXPECT_EQ(play.GetFuncPts(), 3);
}

TEST_F(PlayColorTest, TheDialogGoesAboveTheMapOrBelowItWithinTheWorkArea) {
  const CRect work(0, 0, 1280, 1000);
  struct {
    CRect area;
    int h;
    CPoint at;
  } cases[] = {
      {CRect(100, 400, 500, 700), 200, CPoint(100, 200)},   // room above
      {CRect(-30, 50, 400, 300), 200, CPoint(0, 300)},      // at the top: just below
      {CRect(10, 100, 400, 800), 300, CPoint(10, 700)},      // below would leave the work area: its bottom
  };
  for (auto& c : cases) EXPECT_EQ(APlayColorDlg::Placement(c.area, c.h, work), c.at) << c.area.top;

  // the dialog itself: above a map window near the top of the screen it opens below the map area
  MapWindow w;
  show(w);
  w.SetWindowPos(nullptr, 100, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CRect area;
  w.GetClientRect(&area);
  w.ClientToScreen(&area);
  CRect placed, lineBefore, lineAfter, okBefore, okAfter;
  OnNextDialog(APlayColorDlg::IDD, [&](HWND dlg) {
    ::GetWindowRect(dlg, &placed);
    HWND line = FindById(dlg, APlayColorDlg::IDC_PLAY_LINE), ok = FindById(dlg, IDOK);
    ::GetWindowRect(line, &lineBefore);
    ::GetWindowRect(ok, &okBefore);
    ::SetWindowPos(dlg, nullptr, 0, 0, placed.Width() + 40, placed.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ::GetWindowRect(line, &lineAfter);
    ::GetWindowRect(ok, &okAfter);
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  w.PlayPalette();
  EXPECT_EQ(placed.top, area.bottom);
  EXPECT_EQ(placed.left, area.left);
  EXPECT_EQ(lineAfter.Width(), lineBefore.Width() + 40);
  EXPECT_EQ(lineAfter.Height(), lineBefore.Height() + 30);
  EXPECT_EQ(okAfter.left, okBefore.left + 40);
  EXPECT_EQ(okAfter.top, okBefore.top);
}

}  // namespace

}  // namespace windows_play_color_test

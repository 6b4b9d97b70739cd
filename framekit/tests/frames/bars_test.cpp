// The tool bar's and status bar's looks: the greyed image list, the gradient bands, the picture behind the bar
// and its dotted gripper.
#include <platgui/CImageList.h>
#include <platgui/CPaintDC.h>
#include <platgui/Surface.h>
#include <colour/HLS.h>

#include "frames/AStatusBar.h"
#include "frames/AToolBar.h"
#include "frames/frames_test_util.h"

namespace frames_bars_test {

using namespace framestest;

namespace {

constexpr COLORREF kMask = RGB(192, 192, 192);  // the tool bar pictures' transparent colour
const COLORREF kFace = ::GetSysColor(COLOR_BTNFACE);

int spread(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  return std::max({r, g, b}) - std::min({r, g, b});
}

// Pixels of a surface drawn by fn through a context on it.
template <class Fn>
void drawOn(plat::Surface& s, Fn fn) {
  HDC h = s.CreateDC();
  fn(*CDC::FromHandle(h));
  ::DeleteDC(h);
}

class BarsTest : public FramesTest {};

TEST_F(BarsTest, GreyedImagesKeepTheirMaskAndWashTheRestToPaleGrey) {
  CImageList list;
  ASSERT_TRUE(list.Create(kToolBarRes, 16, 1, kMask));
  ASSERT_EQ(list.GetImageCount(), 3);
  std::unique_ptr<CImageList> grey(MakeGreyedImageList(list, kMask));
  ASSERT_TRUE(grey);
  ASSERT_EQ(grey->GetImageCount(), 3);
  IMAGEINFO info{};
  ASSERT_TRUE(grey->GetImageInfo(2, &info));
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, 16);
  EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 15);

  // Drawn transparently on green: the mask shows green, everything else a grey of low saturation.
  for (int image = 0; image < 3; ++image) {
    plat::Surface src(16, 15, kMask), out(16, 15, RGB(0, 200, 0));
    drawOn(src, [&](CDC& dc) { list.Draw(&dc, image, CPoint(0, 0), ILD_TRANSPARENT); });
    drawOn(out, [&](CDC& dc) { grey->Draw(&dc, image, CPoint(0, 0), ILD_TRANSPARENT); });
    int masked = 0, washed = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) {
        if (src.GetPixel(x, y) == kMask) {
          EXPECT_EQ(out.GetPixel(x, y), RGB(0, 200, 0)) << image << " at " << x << "," << y;
          ++masked;
        } else {
          const COLORREF c = out.GetPixel(x, y);
          EXPECT_LE(spread(c), 16) << "pale: " << x << "," << y;
          EXPECT_GE((GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3, 100) << "light: " << x << "," << y;
          ++washed;
        }
      }
    EXPECT_GT(masked, 0);
    EXPECT_GT(washed, 0);
  }
  // A red pixel keeps a reddish hue: red is the largest component of its grey.
  plat::Surface out(16, 15, RGB(0, 200, 0));
  drawOn(out, [&](CDC& dc) { grey->Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT); });
  const COLORREF red = out.GetPixel(4, 4);
  EXPECT_GT(GetRValue(red), GetGValue(red));
  EXPECT_GT(GetRValue(red), GetBValue(red));
}

TEST_F(BarsTest, AListOfMixedSizesGreysToTheLargestSize) {
  CImageList list;
  ASSERT_TRUE(list.Create(16, 15, ILC_COLOR24 | ILC_MASK, 0, 2));
  CBitmap small, large;
  plat::Surface tmp(1, 1);
  HDC screen = tmp.CreateDC();
  ASSERT_TRUE(small.CreateCompatibleBitmap(CDC::FromHandle(screen), 16, 15));
  ASSERT_TRUE(large.CreateCompatibleBitmap(CDC::FromHandle(screen), 24, 20));
  ::DeleteDC(screen);
  EXPECT_EQ(list.Add(&small, kMask), 0);
  EXPECT_EQ(list.AddSized(&large, kMask), 1);
  IMAGEINFO info{};
  ASSERT_TRUE(list.GetImageInfo(1, &info));
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, 24);
  EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 20);
  std::unique_ptr<CImageList> grey(MakeGreyedImageList(list, kMask));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetImageCount(), 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(grey->GetImageInfo(i, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 24) << i;
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 20) << i;
  }
}

// Images with their own alpha: blended over what lies below, and greyed with their transparent pixels kept.
TEST_F(BarsTest, AlphaImagesBlendAndGreyWithTheirTransparentPixelsKept) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(qRgba(0, 0, 0, 0));
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) icon.setPixel(x, y, qRgba(0, 0, 255, 128));
  for (int y = 6; y < 10; ++y)
    for (int x = 6; x < 10; ++x) icon.setPixel(x, y, qRgba(255, 0, 0, 255));
  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1));
  ASSERT_EQ(list.AddImage(icon), 0);
  plat::Surface out(16, 16, RGB(0, 200, 0));
  drawOn(out, [&](CDC& dc) { list.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT); });
  EXPECT_EQ(out.GetPixel(0, 0), RGB(0, 200, 0));
  EXPECT_EQ(out.GetPixel(7, 7), RGB(255, 0, 0));
  EXPECT_EQ(out.GetPixel(4, 4), RGB(0, 100, 128)) << "half blue over green";

  std::unique_ptr<CImageList> grey(MakeGreyedImageList(list, kMask));
  ASSERT_TRUE(grey);
  plat::Surface g(16, 16, RGB(0, 200, 0));
  drawOn(g, [&](CDC& dc) { grey->Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT); });
  EXPECT_EQ(g.GetPixel(0, 0), RGB(0, 200, 0)) << "transparent stays transparent";
  EXPECT_EQ(g.GetPixel(15, 15), RGB(0, 200, 0));
  EXPECT_LE(spread(g.GetPixel(7, 7)), 16);
  EXPECT_NE(g.GetPixel(7, 7), RGB(0, 200, 0));
}

// Bands of a gradient: one per step of the largest component difference, rows split by truncation.
TEST_F(BarsTest, GradientBands) {
  struct Case {
    COLORREF a, b;
    int rows;
    std::vector<COLORREF> want;
  } cases[] = {
      {RGB(0, 0, 0), RGB(0, 0, 4), 8,
       {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 1), RGB(0, 0, 1), RGB(0, 0, 2), RGB(0, 0, 2), RGB(0, 0, 3), RGB(0, 0, 3)}},
      {RGB(10, 0, 0), RGB(0, 0, 0), 5, {RGB(9, 0, 0), RGB(7, 0, 0), RGB(5, 0, 0), RGB(3, 0, 0), RGB(1, 0, 0)}},
      {RGB(90, 80, 70), RGB(90, 80, 70), 4, {RGB(90, 80, 70), RGB(90, 80, 70), RGB(90, 80, 70), RGB(90, 80, 70)}},
  };
  for (const Case& c : cases) {
    plat::Surface s(3, c.rows, RGB(255, 255, 255));
    drawOn(s, [&](CDC& dc) { FillVertGradient(dc, CRect(0, 0, 3, c.rows), c.a, c.b); });
    for (int y = 0; y < c.rows; ++y) EXPECT_EQ(s.GetPixel(1, y), c.want[(size_t)y]) << "row " << y;
  }
}

TEST_F(BarsTest, AThreePixelStatusBarPaintsOneRowAboveTwo) {
  AStatusBar sb;
  EXPECT_EQ(sb.m_crBkColor, kFace);
  sb.m_crBkColor = 0xD6D6D6;
  const COLORREF top = HLS_TRANSFORM(0xD6D6D6, 60, 0), middle = HLS_TRANSFORM(0xD6D6D6, 10, 0),
                 bottom = HLS_TRANSFORM(0xD6D6D6, 5, 0);
  ASSERT_NE(top, middle);
  ASSERT_NE(middle, bottom);
  plat::Surface s(5, 3, RGB(255, 0, 0));
  drawOn(s, [&](CDC& dc) { EXPECT_TRUE(sb.DrawBkgnd(&dc, CRect(0, 0, 5, 3))); });
  // Row 0 is the upper gradient's last band; rows 1 and 2 the lower one's, starting at the middle colour.
  auto between = [](COLORREF c, COLORREF a, COLORREF b) {
    auto in = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return in(GetRValue(c), GetRValue(a), GetRValue(b)) && in(GetGValue(c), GetGValue(a), GetGValue(b)) &&
           in(GetBValue(c), GetBValue(a), GetBValue(b));
  };
  EXPECT_TRUE(between(s.GetPixel(2, 0), top, middle));
  EXPECT_NE(s.GetPixel(2, 0), top);
  EXPECT_EQ(s.GetPixel(2, 1), middle);
  EXPECT_TRUE(between(s.GetPixel(2, 2), middle, bottom));

  // In a frame the bar erases its background with the gradient.
  ASSERT_TRUE(sb.Create(&frame));
  const UINT ids[] = {ID_SEPARATOR};
  ASSERT_TRUE(sb.SetIndicators(ids, 1));
  frame.RecalcLayout();
  CRect c;
  sb.GetClientRect(&c);
  ASSERT_GE(c.Height(), 6);
  sb.Invalidate(TRUE);
  QImage img = Capture(sb.m_hWnd);
  auto at = [&](int y) { QRgb p = img.pixel(c.Width() / 2, y); return RGB(qRed(p), qGreen(p), qBlue(p)); };
  EXPECT_EQ(at(c.Height() / 3), middle);
  EXPECT_TRUE(between(at(0), top, middle));
  EXPECT_TRUE(between(at(c.Height() - 2), middle, bottom)) << "the bar's own edge may take the last row";
  sb.DestroyWindow();
}

class ProbeToolBar : public AToolBar {
public:
  using AToolBar::OnNMCustomdraw;
};

COLORREF px(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST_F(BarsTest, TheToolBarShowsItsPictureAndDottedGripper) {
  ProbeToolBar tb;
  ASSERT_TRUE(tb.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
  ASSERT_TRUE(tb.LoadToolBar(kToolBarRes));
  frame.RecalcLayout();
  CRect client;
  tb.GetClientRect(&client);
  CRect inside = client;
  tb.CalcInsideRect(inside, TRUE);
  ASSERT_GE(inside.left, 4) << "a gripper strip";
  tb.Invalidate(TRUE);
  QImage img = Capture(tb.m_hWnd);
  // Client: the button face; the gripper strip and borders: the picture, darkest at the bottom.
  EXPECT_EQ(px(img, client.right - 2, inside.top + 1), kFace);
  EXPECT_EQ(px(img, 0, client.bottom - 1), RGB(192, 191, 167));
  EXPECT_EQ(px(img, 0, 0), RGB(250, 249, 246));
  // The dots: a light square right below a shadow one, every 4 pixels down the strip's middle.
  const int x = (inside.left - 2) / 2, y = inside.top + 5;
  EXPECT_EQ(px(img, x + 2, y - 1), ::GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(px(img, x, y - 3), ::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(px(img, x, y + 1), ::GetSysColor(COLOR_BTNSHADOW)) << "the next dot";

  EXPECT_TRUE(SaveShot(Grab(tb.m_hWnd), "toolbar_plain_client.png"));
  tb.m_bBkBitmap = 1;
  tb.Invalidate(TRUE);
  img = Capture(tb.m_hWnd);
  EXPECT_TRUE(SaveShot(Grab(tb.m_hWnd), "toolbar_picture_client.png"));
  EXPECT_NE(px(img, client.right - 2, inside.top + 1), kFace) << "the picture in the client too";

  // A separator with an id holds a control: its place is kept out of what follows the background; a plain
  // separator's is not.
  tb.SetButtonInfo(3, 4242, TBBS_SEPARATOR, 40);
  CRect control, plain;
  tb.GetItemRect(3, &control);
  tb.GetItemRect(1, &plain);
  plat::Surface s(client.Width(), client.Height(), RGB(0, 0, 255));
  drawOn(s, [&](CDC& dc) {
    NMCUSTOMDRAW cd{};
    cd.dwDrawStage = CDDS_PREPAINT;
    cd.hdc = dc.m_hDC;
    LRESULT r = -1;
    tb.OnNMCustomdraw(&cd.hdr, &r);
    EXPECT_EQ(r, CDRF_DODEFAULT);
    dc.FillSolidRect(&client, RGB(255, 0, 0));
  });
  EXPECT_NE(s.GetPixel(control.CenterPoint().x, control.CenterPoint().y), RGB(255, 0, 0));
  EXPECT_EQ(s.GetPixel(plain.CenterPoint().x, plain.CenterPoint().y), RGB(255, 0, 0));
  tb.DestroyWindow();
}

TEST_F(BarsTest, ABarDockedAtASideUsesTheUprightPictureAndARowOfDots) {
  AToolBar tb;
  ASSERT_TRUE(tb.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER));
  ASSERT_TRUE(tb.LoadToolBar(kToolBarRes));
  EXPECT_TRUE(tb.IsVertical());
  frame.RecalcLayout();
  CRect client;
  tb.GetClientRect(&client);
  CRect inside = client;
  tb.CalcInsideRect(inside, FALSE);
  ASSERT_GE(inside.top, 4);
  tb.Invalidate(TRUE);
  QImage img = Capture(tb.m_hWnd);
  // The picture runs from left to right; its left column is the lightest.
  EXPECT_EQ(px(img, 0, 1), RGB(252, 252, 249));
  EXPECT_EQ(px(img, client.right - 1, 1), RGB(198, 197, 175));
  const int y = (inside.top - 2) / 2, x = inside.left + 5;
  EXPECT_EQ(px(img, x - 1, y + 2), RGB(255, 255, 255));
  EXPECT_EQ(px(img, x - 3, y), RGB(192, 192, 192));
  EXPECT_EQ(px(img, x + 3, y), RGB(192, 192, 192)) << "the next dot, 6 pixels on";

  // A strip narrower than 4 pixels gets no dots; GetBkBMP paints a new bitmap each call.
  plat::Surface s(3, 20, RGB(1, 2, 3));
  drawOn(s, [&](CDC& dc) { tb.DrawMyGripper(dc, CRect(0, 0, 20, 3)); });
  const auto before = plat::Surface(3, 20, RGB(1, 2, 3)).Hash();
  EXPECT_EQ(s.Hash(), before);
  std::unique_ptr<CBitmap> a(tb.GetBkBMP(10, 37)), b(tb.GetBkBMP(10, 37));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  BITMAP bm{};
  a->GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmHeight, 37);
  tb.DestroyWindow();
}

}  // namespace

}  // namespace frames_bars_test

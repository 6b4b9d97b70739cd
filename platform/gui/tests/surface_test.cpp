// Window surfaces: size changes, change notices, capture, and contexts drawing from several threads.
#include <QImage>
#include <QPainter>

#include <atomic>
#include <thread>
#include <vector>

#include "gdi_test_util.h"
#include "platgui/qtbridge.h"

namespace surface_test {

using namespace gditest;

namespace {

TEST(Surfaces, ResizeKeepsTheTopLeftAndFillsTheRest) {
  plat::Surface s(10, 8);
  HDC dc = s.CreateDC();
  SetPixelV(dc, 9, 7, kRed);
  // Width grows from 10 to 20 while height shrinks from 8 to 4, so one call tests both directions:
  // columns 10 to 19 take the blue fill, and row 7 goes with its red pixel, which is why (9, 7)
  // then reads CLR_INVALID.
  s.Resize(20, 4, kBlue);
  EXPECT_EQ(s.GetSize(), CSize(20, 4));
  EXPECT_EQ(s.GetPixel(0, 0), kWhite);
  EXPECT_EQ(s.GetPixel(15, 2), kBlue);
  EXPECT_EQ(s.GetPixel(9, 7), CLR_INVALID);
  // the context follows the new size
  SetPixelV(dc, 19, 3, kRed);
  EXPECT_EQ(s.GetPixel(19, 3), kRed);
  DeleteDC(dc);
}

TEST(Surfaces, ChangeHandlerHearsTheChangedRectangle) {
  plat::Surface s(40, 30);
  std::vector<CRect> seen;
  s.SetChangeHandler([&](const RECT& r) { seen.push_back(r); });
  CDC dc;
  dc.Attach(s.CreateDC());
  dc.FillSolidRect(5, 6, 10, 4, kRed);
  ASSERT_EQ(seen.size(), 1u);
  // FillSolidRect takes a width and height, the notice gives edges: 5 + 10 = 15 and 6 + 4 = 10.
  EXPECT_EQ(seen[0], CRect(5, 6, 15, 10));
  dc.MoveTo(0, 0);
  dc.LineTo(3, 0);
  ASSERT_EQ(seen.size(), 2u);
  // LineTo leaves out its end point, so only pixels 0, 1 and 2 of row 0 change.
  EXPECT_EQ(seen[1], CRect(0, 0, 3, 1));
  dc.IntersectClipRect(30, 30, 40, 40);
  dc.FillSolidRect(0, 0, 10, 10, kRed);  // fully clipped: no notice
  EXPECT_EQ(seen.size(), 2u);
}

TEST(Surfaces, CaptureAndPaintCopyThePixels) {
  plat::Surface s(16, 12);
  CDC dc;
  dc.Attach(s.CreateDC());
  dc.FillSolidRect(2, 3, 4, 5, kBlue);
  QImage shot = plat::SurfaceImage(s);
  ASSERT_EQ(shot.size(), QSize(16, 12));
  EXPECT_EQ(shot.pixel(3, 4), qRgb(0, 0, 255));
  EXPECT_EQ(shot.pixel(6, 4), qRgb(255, 255, 255));
  QImage screen(16, 12, QImage::Format_ARGB32_Premultiplied);
  screen.fill(Qt::black);
  {
    QPainter p(&screen);
    // The blue block covers columns 2 to 5, but only the first four columns are painted, so column
    // 5 stays black on the screen image.
    plat::PaintSurface(p, s, QRect(0, 0, 4, 12));
  }
  EXPECT_EQ(screen.pixel(3, 4), qRgb(0, 0, 255));
  EXPECT_EQ(screen.pixel(5, 4), qRgb(0, 0, 0));
  // a capture is a copy: later drawing does not change it
  dc.FillSolidRect(0, 0, 16, 12, kRed);
  EXPECT_EQ(shot.pixel(3, 4), qRgb(0, 0, 255));
}

TEST(Surfaces, ThreadsDrawingStripesGiveTheSamePictureAsOneThread) {
  const int threads = 4, w = 64, h = 64;
  // Stripe k owns rows 16k to 16k + 15 and nothing is drawn outside it, so threads never write the
  // same pixel and their order cannot matter.
  auto draw = [](HDC dc, int k) {
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(40 * k, 255 - 40 * k, 90));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int y = 16 * k; y < 16 * (k + 1); ++y) {
      MoveToEx(dc, 0, y, nullptr);
      LineTo(dc, 64, y);
    }
    HBRUSH b = CreateHatchBrush(HS_CROSS, RGB(0, 0, 10 * k));
    RECT r{4, 16 * k + 2, 60, 16 * k + 14};
    SetBkMode(dc, OPAQUE);
    FillRect(dc, &r, b);
    SetBkMode(dc, TRANSPARENT);
    HFONT f = CreateFont(-9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, f);
    TextOut(dc, 6, 16 * k + 2, "Wq", 2);  // fonts work on every thread; the cell stays in the stripe
    SelectObject(dc, oldFont);
    DeleteObject(f);
    // The pen must leave the context before it is deleted; the brush was only passed to FillRect
    // and never selected.
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(b);
  };
  plat::Surface serial(w, h), parallel(w, h);
  HDC one = serial.CreateDC();
  for (int k = 0; k < threads; ++k) draw(one, k);
  DeleteDC(one);
  std::vector<std::thread> pool;
  for (int k = 0; k < threads; ++k)
    pool.emplace_back([&, k] {
      HDC dc = parallel.CreateDC();
      // Each pass first redraws all 16 rows at full width, wiping the last pass's text, so shaded
      // glyph edges do not build up and 20 passes match the single serial one.
      for (int rep = 0; rep < 20; ++rep) draw(dc, k);
      DeleteDC(dc);
    });
  for (auto& t : pool) t.join();
  EXPECT_EQ(parallel.Hash(), serial.Hash());
}

TEST(Surfaces, PaintContextsFollowTheUpdateRegion) {
  plat::Surface s(20, 20);
  HDC dc = plat::CreateSurfaceDC(s, QRegion(0, 0, 5, 5) | QRegion(10, 10, 5, 5));
  PatBlt(dc, 0, 0, 20, 20, BLACKNESS);
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) black += s.GetPixel(x, y) == kBlack;
  // Two separate 5 x 5 squares give 2 * 25 = 50 pixels; their bounding box is 15 x 15.
  EXPECT_EQ(black, 50);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(CRect(box), CRect(0, 0, 15, 15));
  DeleteDC(dc);
}

TEST(Surfaces, AContextOutlivesItsSurfaceObject) {
  HDC dc;
  {
    plat::Surface s(8, 8);
    dc = s.CreateDC();
  }
  // The context must keep the pixels alive itself, as the Surface is already destroyed here.
  EXPECT_TRUE(Rectangle(dc, 0, 0, 8, 8));
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace

}  // namespace surface_test

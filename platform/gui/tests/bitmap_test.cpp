// Memory contexts and bitmaps: selection, copies between contexts, monochrome rules, pattern brushes, bits.
#include <cstring>
#include <vector>

#include "gdi_test_util.h"

namespace bitmap_test {

using namespace gditest;

namespace {

class Bitmaps : public DrawTest {};

TEST_F(Bitmaps, MemoryContextDrawsIntoTheSelectedBitmapAndCopiesRightAndBottomExclusive) {
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
  CBitmap* original = mem.GetCurrentBitmap();
  BITMAP bm{};
  original->GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 1);  // a new memory context holds a 1 x 1 monochrome bitmap
  EXPECT_EQ(bm.bmBitsPixel, 1);

  // the picture of a 30 x 20 rectangle of the window is a 30 x 20 bitmap
  dc.FillSolidRect(5, 5, 30, 20, kRed);
  CBitmap pic;
  ASSERT_TRUE(pic.CreateCompatibleBitmap(&dc, 30, 20));
  EXPECT_EQ(mem.SelectObject(&pic), original);
  EXPECT_TRUE(mem.BitBlt(0, 0, 30, 20, &dc, 5, 5, SRCCOPY));
  pic.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 30);
  EXPECT_EQ(bm.bmHeight, 20);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(mem.GetPixel(29, 19), kRed);
  EXPECT_EQ(mem.GetPixel(30, 19), CLR_INVALID);

  mem.SetPixelV(0, 0, kBlue);
  surface.Fill(kWhite);
  dc.BitBlt(10, 10, 30, 20, &mem, 0, 0, SRCCOPY);
  EXPECT_EQ(At(10, 10), kBlue);
  EXPECT_EQ(At(39, 29), kRed);
  RECT box{10, 10, 40, 30};
  EXPECT_TRUE(OnlyInside(box));
  mem.SelectObject(original);
}

TEST_F(Bitmaps, MonochromeSourcesTakeTheTextAndBackgroundColours) {
  const BYTE rows[2 * 2] = {0xA0, 0, 0x50, 0};  // 4 x 2: 1010 / 0101 (1 = white), rows 16-bit aligned
  CBitmap mono;
  ASSERT_TRUE(mono.CreateBitmap(4, 2, 1, 1, rows));
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  mem.SelectObject(&mono);
  dc.SetTextColor(kRed);
  dc.SetBkColor(kBlue);
  dc.BitBlt(0, 0, 4, 2, &mem, 0, 0, SRCCOPY);
  EXPECT_EQ(At(0, 0), kBlue);
  EXPECT_EQ(At(1, 0), kRed);
  EXPECT_EQ(At(0, 1), kRed);
  EXPECT_EQ(At(1, 1), kBlue);
  // drawing into a monochrome bitmap folds colours to black and white
  mem.SetPixelV(0, 0, RGB(200, 200, 200));
  mem.SetPixelV(1, 0, RGB(20, 20, 20));
  EXPECT_EQ(mem.GetPixel(0, 0), kWhite);
  EXPECT_EQ(mem.GetPixel(1, 0), kBlack);
  BYTE back[4] = {};
  EXPECT_EQ(mono.GetBitmapBits(4, back), 4u);
  EXPECT_EQ(back[0] & 0xF0, 0xA0);
}

TEST_F(Bitmaps, PatternBrushTilesFromTheBrushOrigin) {
  const BYTE rows[2 * 2] = {0x80, 0, 0x40, 0};  // 2 x 2 checker (1 = background colour)
  CBitmap pat;
  pat.CreateBitmap(2, 2, 1, 1, rows);
  CBrush brush(&pat);
  dc.SetTextColor(kBlack);
  dc.SetBkColor(kRed);
  RECT r{0, 0, 6, 6};
  dc.FillRect(&r, &brush);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(x, y), (x + y) % 2 ? kBlack : kRed) << x << "," << y;
}

TEST_F(Bitmaps, StretchTransparentAndScroll) {
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 2, 2);
  mem.SelectObject(&bmp);
  mem.FillSolidRect(0, 0, 2, 2, kBlue);
  mem.SetPixelV(1, 1, kRed);
  dc.StretchBlt(0, 0, 8, 8, &mem, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(At(3, 3), kBlue);
  EXPECT_EQ(At(4, 4), kRed);
  EXPECT_EQ(At(7, 7), kRed);
  EXPECT_EQ(At(8, 8), kWhite);

  surface.Fill(kWhite);
  dc.TransparentBlt(20, 20, 2, 2, &mem, 0, 0, 2, 2, kBlue);
  EXPECT_EQ(At(20, 20), kWhite);
  EXPECT_EQ(At(21, 21), kRed);

  // scroll a marked strip right by 5: the uncovered strip is reported
  surface.Fill(kWhite);
  dc.FillSolidRect(0, 0, 10, 48, kRed);
  RECT scroll{0, 0, 64, 48}, update{};
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 0, 0);
  EXPECT_TRUE(dc.ScrollDC(5, 0, &scroll, &scroll, &rgn, &update));
  EXPECT_EQ(At(4, 10), kRed);
  EXPECT_EQ(At(14, 10), kRed);
  EXPECT_EQ(At(15, 10), kWhite);
  EXPECT_EQ(CRect(update), CRect(0, 0, 5, 48));
}

TEST_F(Bitmaps, BitsRoundTripInDeviceLayout) {
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 3, 2);
  std::vector<BYTE> bits(3 * 2 * 4);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = (BYTE)(i * 9);
  for (size_t i = 3; i < bits.size(); i += 4) bits[i] = 0;
  EXPECT_EQ(bmp.SetBitmapBits((DWORD)bits.size(), bits.data()), bits.size());
  std::vector<BYTE> back(bits.size(), 0xFF);
  EXPECT_EQ(bmp.GetBitmapBits((DWORD)back.size(), back.data()), back.size());
  EXPECT_EQ(back, bits);
  // zero-size compatible bitmaps are 1 x 1 monochrome, as the platform gives them
  CBitmap none;
  none.CreateCompatibleBitmap(&dc, 0, 10);
  BITMAP bm{};
  none.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
}

TEST_F(Bitmaps, CopyFromAContextWithoutPixelsFails) {
  HDC measure = plat::CreateMeasuringDC();
  EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, measure, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(measure, 0, 0, 4, 4, dc, 0, 0, SRCCOPY));  // drawing on it does nothing
  EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  DeleteDC(measure);
}

}  // namespace

}  // namespace bitmap_test

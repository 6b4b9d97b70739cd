// Device-independent bitmaps drawn to and read from contexts: 8-bit palette-index and RGB tables, 24 and 32 bits,
// bottom-up and top-down rows, stretching, bands, and refusal of bad headers.
#include <cstring>
#include <vector>

#include "gdi_test_util.h"

namespace dib_test {

using namespace gditest;

namespace {

// Header plus a 256-entry table of 16-bit indices (or RGB quads) in one buffer, as the drawing kit builds it.
struct Info {
  std::vector<BYTE> buf;
  // 256 * 4 bytes of table hold either 256 RGB quads or 256 16-bit indices, which fill just the
  // first half. A negative h describes a top-down bitmap.
  Info(int w, int h, int bpp, bool palIndices) : buf(sizeof(BITMAPINFOHEADER) + 256 * 4, 0) {
    auto& hdr = info()->bmiHeader;
    hdr.biSize = sizeof(BITMAPINFOHEADER);
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = (WORD)bpp;
    hdr.biClrUsed = bpp <= 8 ? 256 : 0;
    // The index table starts as the identity, so a pixel value is the palette index itself until a
    // test changes an entry. Without palIndices the table stays zero for the caller to fill.
    if (bpp <= 8 && palIndices) {
      auto* idx = reinterpret_cast<WORD*>(info()->bmiColors);
      for (int i = 0; i < 256; ++i) idx[i] = (WORD)i;
    }
  }
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(buf.data()); }
};

class Dibs : public DrawTest {
protected:
  void SetUp() override {
    std::vector<BYTE> buf(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 236;
    // Green wraps at 256: entry 100 is red 100, green 300 - 256 = 44, blue 155. Red equals the
    // index, so no two entries share a colour.
    for (int i = 0; i < 236; ++i) lp->palPalEntry[i] = {(BYTE)i, (BYTE)(i * 3), (BYTE)(255 - i), 0};
    ASSERT_TRUE(pal.CreatePalette(lp));
    old = dc.SelectPalette(&pal, FALSE);
    dc.RealizePalette();
  }
  // The old palette goes back in before pal is destroyed, so the context never holds a deleted
  // object.
  void TearDown() override { dc.SelectPalette(old, FALSE); }
  // The colour SetUp gave palette entry i, by the same formula, as the expected value of a pixel.
  static COLORREF Entry(int i) { return RGB(i, (i * 3) & 255, 255 - i); }
  CPalette pal;
  CPalette* old = nullptr;
};

TEST_F(Dibs, EightBitPaletteIndexDibShowsThePaletteColoursBottomUp) {
  // DIB rows are padded to a multiple of 4 bytes, so 6 pixels of 8 bits take 8 bytes.
  const int w = 6, h = 3, row = 8;
  Info bi(w, h, 8, true);
  std::vector<BYTE> bits(row * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits[y * row + x] = (BYTE)(10 * y + x);  // memory row 0 is the bottom row
  EXPECT_EQ(StretchDIBits(dc, 5, 7, w, h, 0, 0, w, h, bits.data(), bi.info(), DIB_PAL_COLORS, SRCCOPY), h);
  // The top row on screen, y = 0, comes from memory row 2 and shows the entries 20 to 25.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(At(5 + x, 7 + y), Entry(10 * (h - 1 - y) + x)) << x << "," << y;
  RECT box{5, 7, 5 + w, 7 + h};
  EXPECT_TRUE(OnlyInside(box));
}

TEST_F(Dibs, IndexTableRemapsWithoutTouchingThePixels) {
  Info bi(2, 1, 8, true);
  auto* idx = reinterpret_cast<WORD*>(bi.info()->bmiColors);
  // The pixels stay 0 and 1; just the table sends them to the palette entries 200 and 201.
  idx[0] = 200;
  idx[1] = 201;
  BYTE bits[4] = {0, 1, 0, 0};
  StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, bi.info(), DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(At(0, 0), Entry(200));
  EXPECT_EQ(At(1, 0), Entry(201));
}

TEST_F(Dibs, RgbTablesAndTrueColourDibsTopDownAndBottomUp) {
  // 8-bit with its own colour table
  Info pal8(2, 1, 8, false);
  // An RGBQUAD lists blue first, so {1, 2, 3} is RGB(3, 2, 1).
  pal8.info()->bmiColors[0] = RGBQUAD{1, 2, 3, 0};
  pal8.info()->bmiColors[1] = RGBQUAD{30, 20, 10, 0};
  BYTE b8[4] = {1, 0, 0, 0};
  StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, b8, pal8.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(At(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(At(1, 0), RGB(3, 2, 1));
  // 24-bit, top-down (negative height): first memory row on top
  Info t24(1, -2, 24, false);
  // Two rows of one blue-green-red pixel, each padded from 3 to 4 bytes: red, then blue.
  BYTE b24[8] = {0, 0, 255, 0, 255, 0, 0, 0};
  SetDIBitsToDevice(dc, 10, 0, 1, 2, 0, 0, 0, 2, b24, t24.info(), DIB_RGB_COLORS);
  EXPECT_EQ(At(10, 0), kRed);
  EXPECT_EQ(At(10, 1), kBlue);
  // 32-bit bottom-up
  Info b32i(1, 2, 32, false);
  // The same bytes read as two 32-bit pixels. With a positive height the first one, red, lands at
  // the bottom.
  BYTE b32[8] = {0, 0, 255, 0, 255, 0, 0, 0};
  StretchDIBits(dc, 20, 0, 1, 2, 0, 0, 1, 2, b32, b32i.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(At(20, 0), kBlue);
  EXPECT_EQ(At(20, 1), kRed);
}

// A colour mask may take all 32 bits of the pixel.
TEST_F(Dibs, BitFieldMaskOfThirtyTwoBits) {
  Info f(2, 1, 32, false);
  f.info()->bmiHeader.biCompression = BI_BITFIELDS;
  // With BI_BITFIELDS the red, green and blue masks stand where the colour table would begin. Red
  // takes the whole pixel; the empty masks give 0 for green and blue.
  const DWORD masks[3] = {0xFFFFFFFFu, 0, 0};
  std::memcpy(f.info()->bmiColors, masks, sizeof masks);
  const DWORD px[2] = {0xFFFFFFFFu, 0x80000000u};
  StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, px, f.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(At(0, 0), RGB(255, 0, 0));
  // The channel is scaled down to its top 8 bits: 0x80000000 becomes 0x80, which is 128.
  EXPECT_EQ(At(1, 0), RGB(128, 0, 0));
}

TEST_F(Dibs, StretchingRepeatsPixelsAndNegativeWidthsMirror) {
  Info bi(2, 1, 8, true);
  BYTE bits[4] = {5, 6, 0, 0};
  // Two pixels over six columns: index 5 fills columns 0 to 2 and index 6 columns 3 to 5, and the
  // single row is doubled.
  StretchDIBits(dc, 0, 0, 6, 2, 0, 0, 2, 1, bits, bi.info(), DIB_PAL_COLORS, SRCCOPY);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(At(x, y), Entry(x < 3 ? 5 : 6)) << x;
  EXPECT_EQ(At(6, 0), kWhite);
  // A width of -2 from x = 12 covers columns 10 and 11, filled from right to left.
  StretchDIBits(dc, 12, 5, -2, 1, 0, 0, 2, 1, bits, bi.info(), DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(At(10, 5), Entry(6));
  EXPECT_EQ(At(11, 5), Entry(5));
}

TEST_F(Dibs, HugeAndOutsideRectanglesStayBounded) {
  Info bi(2, 2, 8, true);
  BYTE bits[8] = {1, 1, 0, 0, 1, 1, 0, 0};
  // The target spans -1000000000 to 1000000000, so only a sliver of it meets the canvas. The
  // return value counts the source's 2 scans, not the 10 rows drawn.
  EXPECT_EQ(StretchDIBits(dc, -1000000000, 0, 2000000000, 10, 0, 0, 2, 2, bits, bi.info(), DIB_PAL_COLORS, SRCCOPY), 2);
  RECT band{0, 0, 64, 10};
  EXPECT_EQ(Count(Entry(1), &band), 64 * 10);
  // The count over the whole canvas equals that of the band, so nothing was drawn below it.
  EXPECT_EQ(Count(Entry(1)), 64 * 10);
  // a source rectangle reaching outside the bitmap copies only what exists
  StretchDIBits(dc, 0, 20, 4, 2, -2, 0, 4, 2, bits, bi.info(), DIB_PAL_COLORS, SRCCOPY);
  // The source starts at x = -2, so target columns 0 and 1 have no pixel behind them and keep the
  // background; columns 2 and 3 show the bitmap's two.
  EXPECT_EQ(At(0, 20), kWhite);
  EXPECT_EQ(At(1, 21), kWhite);
  EXPECT_EQ(At(2, 20), Entry(1));
  EXPECT_EQ(At(3, 21), Entry(1));
}

TEST_F(Dibs, BandOfScansGoesToItsRows) {
  // a 1 x 4 bitmap given as scans 1 and 2 (bottom-up numbering)
  Info bi(1, 4, 8, true);
  BYTE band[8] = {7, 0, 0, 0, 8, 0, 0, 0};
  // The start scan is 1 and the count 2, and the buffer begins with scan 1. In a bitmap of 4 rows
  // scan s lands at y = 3 - s.
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 4, 0, 0, 1, 2, band, bi.info(), DIB_PAL_COLORS), 2);
  EXPECT_EQ(At(0, 0), kWhite);      // scan 3
  EXPECT_EQ(At(0, 1), Entry(8));    // scan 2
  EXPECT_EQ(At(0, 2), Entry(7));    // scan 1
  EXPECT_EQ(At(0, 3), kWhite);      // scan 0
}

TEST_F(Dibs, ReadingBackInPaletteIndexModeGivesThePaletteIndices) {
  // draw indices, copy into a bitmap, read the bitmap back as 8-bit palette indices
  const int w = 5, h = 4, row = 8;
  Info bi(w, h, 8, true);
  std::vector<BYTE> bits(row * h);
  // The remainder keeps each value among the 236 entries of the palette: i = 34 gives 238, which
  // becomes 2.
  for (int i = 0; i < row * h; ++i) bits[i] = (BYTE)(i * 7 % 236);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  // The memory context needs the palette for both steps: drawing turns indices into colours
  // through it, and reading back turns colours into indices.
  CPalette* memOld = mem.SelectPalette(&pal, TRUE);
  mem.RealizePalette();
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, w, h);
  CBitmap* oldBmp = mem.SelectObject(&bmp);
  StretchDIBits(mem, 0, 0, w, h, 0, 0, w, h, bits.data(), bi.info(), DIB_PAL_COLORS, SRCCOPY);
  // GetDIBits requires that the bitmap isn't selected into a context.
  mem.SelectObject(oldBmp);
  Info back(w, h, 8, false);
  std::vector<BYTE> got(row * h, 0xEE);
  EXPECT_EQ(GetDIBits(mem, bmp, 0, h, got.data(), back.info(), DIB_PAL_COLORS), h);
  auto* idx = reinterpret_cast<WORD*>(back.info()->bmiColors);
  // A pixel read back is looked up in the returned table, so the test holds whatever order that
  // table has.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(idx[got[y * row + x]], bits[y * row + x]) << x << "," << y;
  mem.SelectPalette(memOld, FALSE);
}

TEST_F(Dibs, HeaderQueryAndRgbReadBack) {
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 3, 2);
  Info q(0, 0, 0, false);
  // With a bit count of 0 and no pixel buffer, the call just fills in the header from the bitmap.
  ASSERT_EQ(GetDIBits(dc, bmp, 0, 0, nullptr, q.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(q.info()->bmiHeader.biWidth, 3);
  EXPECT_EQ(q.info()->bmiHeader.biHeight, 2);
  EXPECT_EQ(q.info()->bmiHeader.biBitCount, 32);
  // 3 pixels of 4 bytes in 2 rows.
  EXPECT_EQ(q.info()->bmiHeader.biSizeImage, 24u);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* o = mem.SelectObject(&bmp);
  mem.SetPixelV(0, 0, RGB(1, 2, 3));
  mem.SelectObject(o);
  Info t(3, 2, 24, false);
  // A row of 3 pixels takes 9 bytes, padded to 12, so two rows need 24. The pixel set at the top
  // left starts at byte 12, blue first.
  BYTE got[24] = {};
  EXPECT_EQ(GetDIBits(dc, bmp, 0, 2, got, t.info(), DIB_RGB_COLORS), 2);
  // bottom-up: the top row is the second memory row (rows padded to 12 bytes)
  EXPECT_EQ(got[12], 3);
  EXPECT_EQ(got[13], 2);
  EXPECT_EQ(got[14], 1);
}

TEST_F(Dibs, MalformedHeadersDrawNothing) {
  BYTE bits[64] = {};
  struct Bad {
    const char* what;
    // Breaks one field of an otherwise valid header.
    void (*spoil)(BITMAPINFOHEADER&);
  } cases[] = {
      {"bit count", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
      {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
      {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
      {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = 1 << 20; h.biHeight = 1 << 20; }},
      {"header size", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
      {"compression", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
  };
  for (const Bad& b : cases) {
    // Built anew for each case, so a refusal can come from that case's field alone.
    Info bi(2, 2, 8, true);
    b.spoil(bi.info()->bmiHeader);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, bi.info(), DIB_PAL_COLORS, SRCCOPY), 0) << b.what;
    // The zero bits would draw palette entry 0, which is blue, so even one drawn pixel would show
    // against the white canvas.
    EXPECT_EQ(CountNot(kWhite), 0) << b.what;
  }
}

}  // namespace

}  // namespace dib_test

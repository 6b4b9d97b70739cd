/*
 * Copies part of a patterned canvas to picture files and to the clipboard, then reads the result
 * back and compares pixels with the canvas. Because the pattern has no repeated colour, a copy
 * shifted by one pixel cannot pass. The failure tests also count files and GDI objects, so that
 * nothing is left behind when a copy is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <platgui/clipboard.h>
#include <platgui/drawing.h>
#include <platgui/pictures.h>

#include "colour/Pictures.h"
#include "kit_test_util.h"

namespace colour_pictures_test {

using namespace kittest;

namespace {

// A canvas with a pattern that differs at every pixel of a 100 x 50 window.
struct Patterned : Canvas {
  Patterned() : Canvas(120, 70) {
    // Red reaches 238 and green 207, so neither wraps, and the pair identifies x and y.
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 120; ++x) dc.SetPixelV(x, y, RGB(x * 2, y * 3, (x + y) & 255));
  }
};

COLORREF dibPixel(plat::PackedDib& dib, int x, int y) {
  HBITMAP bmp = CreateDIBitmap(nullptr, &dib.Info()->bmiHeader, CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  COLORREF c = GetPixel(mem, x, y);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  return c;
}

// The pixels of bmp equal the canvas from (x0, y0) on.
void expectSamePixels(HBITMAP bmp, const Canvas& c, int x0, int y0, int w, int h) {
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  // ASSERT_EQ ends the comparison at the first mismatch, so a shifted copy does not report up to
  // 5000 pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(GetPixel(mem, x, y), c.At(x0 + x, y0 + y)) << x << "," << y;
  SelectObject(mem, old);
  DeleteDC(mem);
}

std::size_t filesIn(const std::string& dir) {
  std::size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

TEST(CopyToBMP, FormatFollowsTheExtensionAndRectangleExcludesRightAndBottom) {
  TempDir tmp;
  Patterned c;
  // Right and bottom are excluded here, so the last copied pixel is (106, 58), which the check at
  // (99, 49) covers.
  CRect r(7, 9, 107, 59);  // 100 x 50
  struct {
    const char* name;
    std::string magic;
  } cases[] = {{"pane.png", "\x89PNG\r\n\x1a\n"}, {"pane.bmp", "BM"}};
  for (auto& k : cases) {
    std::string p = tmp.path(k.name);
    ASSERT_EQ(CopyToBMP(c.dc, r, p.c_str()), 0) << k.name;
    EXPECT_EQ(readAll(p).substr(0, k.magic.size()), k.magic) << k.name;
    plat::PackedDib dib;
    ASSERT_EQ(plat::LoadDibFile(p.c_str(), dib), 1) << k.name;
    EXPECT_EQ(dib.Width(), 100);
    EXPECT_EQ(dib.Height(), 50);
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 49}, {99, 49}, {37, 21}})
      EXPECT_EQ(dibPixel(dib, x, y), c.At(7 + x, 9 + y)) << k.name << " " << x << "," << y;
  }
  EXPECT_EQ(filesIn(tmp.dir()), 2u);  // no scratch files left
}

TEST(CopyToBMP, FailureKeepsAnExistingFile) {
  TempDir tmp;
  Patterned c;
  std::string p = tmp.path("keep.xyz");
  writeAll(p, "old");
  // Failure is a negative result and success is 0, the reverse of the 1 and 0 used by
  // CopyToClipboard.
  EXPECT_LT(CopyToBMP(c.dc, CRect(0, 0, 10, 10), p.c_str()), 0);  // no such picture format
  EXPECT_EQ(readAll(p), "old");
  EXPECT_LT(CopyToBMP(c.dc, CRect(0, 0, 10, 10), tmp.path("no/such/folder/a.png").c_str()), 0);
  // Left equals right, so the width is 0 and no file may appear.
  EXPECT_LT(CopyToBMP(c.dc, CRect(5, 5, 5, 9), tmp.path("empty.png").c_str()), 0);
  EXPECT_EQ(filesIn(tmp.dir()), 1u);

  // a complete picture replaces the old file
  std::string png = tmp.path("over.png");
  writeAll(png, "old");
  ASSERT_EQ(CopyToBMP(c.dc, CRect(0, 0, 10, 10), png.c_str()), 0);
  EXPECT_EQ(readAll(png).substr(1, 3), "PNG");
  EXPECT_EQ(filesIn(tmp.dir()), 2u);
}

TEST(CopyToClipboard, PutsTheSamePixelsOnTheClipboard) {
  Patterned c;
  ASSERT_EQ(CopyToClipboard(nullptr, c.dc, CRect(7, 9, 107, 59)), 1);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  HBITMAP got = plat::ClipboardGetBitmap();
  ASSERT_NE(got, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(got, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 100);
  EXPECT_EQ(bm.bmHeight, 50);
  expectSamePixels(got, c, 7, 9, 100, 50);
  // The bitmap from ClipboardGetBitmap is released by the test.
  DeleteObject(got);
}

TEST(CopyToClipboard, BusyClipboardGivesZeroAndLeaksNoBitmap) {
  Patterned c;
  int other = 0;
  ASSERT_TRUE(OpenClipboard(&other));
  // Counted after the clipboard is taken, so the comparison covers the failed copy alone.
  int objects = plat::GdiObjectCount();
  EXPECT_EQ(CopyToClipboard(nullptr, c.dc, CRect(0, 0, 20, 20)), 0);
  EXPECT_EQ(plat::GdiObjectCount(), objects);
  // The clipboard has to be free again before the next call, so that its 0 comes from the
  // zero-width rectangle and not from a busy clipboard.
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(CopyToClipboard(nullptr, c.dc, CRect(3, 3, 3, 20)), 0);  // nothing to copy
}

}  // namespace

}  // namespace colour_pictures_test

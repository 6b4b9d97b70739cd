// Clipboard: pictures and texts go through the window system's clipboard; one opener at a time.
#include <thread>

#include "gdi_test_util.h"
#include "platgui/clipboard.h"

namespace clipboard_test {

using namespace gditest;

namespace {

// Puts marked pictures and text on the clipboard, reads them back and checks who holds each bitmap
// handle afterwards. Marked makes a white picture with red at (1, 2) and blue in the last corner,
// so a flipped or shifted copy shows when PixelOf reads those points. SetClipboardData needs the
// clipboard open and takes the handle over, while the one-call plat functions are used without
// opening it and leave the bitmap with the caller.
HBITMAP Marked(int w, int h) {
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, w, h);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  PatBlt(dc, 0, 0, w, h, WHITENESS);
  SetPixelV(dc, 1, 2, kRed);
  SetPixelV(dc, w - 1, h - 1, kBlue);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

COLORREF PixelOf(HBITMAP bmp, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST(Clipboard, BitmapGoesInAndComesBack) {
  static int owner;
  ASSERT_TRUE(OpenClipboard(&owner));
  ASSERT_TRUE(EmptyClipboard());
  HBITMAP bmp = Marked(100, 50);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
  EXPECT_EQ(GetObjectType(bmp), 0u);  // the clipboard took it
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));

  ASSERT_TRUE(OpenClipboard(&owner));
  HBITMAP got = (HBITMAP)GetClipboardData(CF_BITMAP);
  ASSERT_NE(got, nullptr);
  BITMAP bm{};
  GetObject(got, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 100);
  EXPECT_EQ(bm.bmHeight, 50);
  EXPECT_EQ(PixelOf(got, 1, 2), kRed);
  EXPECT_EQ(PixelOf(got, 99, 49), kBlue);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetObjectType(got), 0u);  // valid only while the clipboard was open
}

TEST(Clipboard, OnlyOneOpenerAtATime) {
  static int a, b;
  ASSERT_TRUE(OpenClipboard(&a));
  EXPECT_FALSE(OpenClipboard(&b));
  bool other = true;
  // Even the owner that has it open is refused when it asks from another thread.
  std::thread([&] { other = OpenClipboard(&a); }).join();
  EXPECT_FALSE(other);
  HBITMAP bmp = Marked(4, 4);
  EXPECT_EQ(plat::ClipboardSetBitmap(bmp), 0);  // busy: nothing changes hands
  EXPECT_NE(GetObjectType(bmp), 0u);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), nullptr);  // not open
  // Both attempts to hand the bitmap over failed, so it still belongs to the test and must be
  // deleted here.
  DeleteObject(bmp);
}

TEST(Clipboard, OneCallFormsForBitmapsDibsAndText) {
  HBITMAP bmp = Marked(8, 6);
  ASSERT_EQ(plat::ClipboardSetBitmap(bmp), 1);
  EXPECT_NE(GetObjectType(bmp), 0u);  // the caller keeps its bitmap
  HBITMAP back = plat::ClipboardGetBitmap();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(PixelOf(back, 1, 2), kRed);
  plat::PackedDib dib;
  ASSERT_EQ(plat::ClipboardGetDib(dib), 1);
  EXPECT_EQ(dib.Width(), 8);
  EXPECT_EQ(dib.BitCount(), 32);
  // bottom-up rows: pixel (1, 2) is in memory row 6 - 1 - 2
  const BYTE* p = dib.Bits() + (6 - 1 - 2) * plat::DibRowBytes(8, 32) + 4;
  // The 4 bytes added to the row start skip pixel 0, and a DIB stores blue, green, red, so the
  // indexes run backwards.
  EXPECT_EQ(RGB(p[2], p[1], p[0]), kRed);
  DeleteObject(bmp);
  DeleteObject(back);

  ASSERT_EQ(plat::ClipboardSetText("Table\t1\r\nrow"), 1);
  CString text;
  ASSERT_EQ(plat::ClipboardGetText(text), 1);
  EXPECT_EQ(text, "Table\t1\r\nrow");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // Setting the text replaced the picture from the first half.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

}  // namespace

}  // namespace clipboard_test

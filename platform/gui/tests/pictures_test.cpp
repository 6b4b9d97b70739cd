// Picture files: PNG and BMP by extension, 8-bit palette DIBs kept index for index, bad files refused.
#include <cstring>

#include "gdi_test_util.h"
#include "platcore/files.h"
#include "platgui/CImage.h"
#include "platgui/pictures.h"

namespace pictures_test {

using namespace gditest;

namespace {

// A 7 x 5 bitmap with a distinct colour per pixel.
HBITMAP Sample() {
  // The caller owns the returned bitmap and has to delete it or attach it to an object that does.
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, 7, 5);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) SetPixelV(dc, x, y, RGB(30 * x, 50 * y, 7 * x + y));
  // The bitmap is taken out of the context before that is deleted, because GDI lets a bitmap be
  // selected into only one context at a time and the callers select it again.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

// Compares the sizes first, then pixel by pixel through two memory contexts; `same` in both loop
// conditions ends the search at the first difference. Neither bitmap may be selected elsewhere
// during the call, and both stay with the caller.
bool SamePixels(HBITMAP a, HBITMAP b) {
  BITMAP ba{}, bb{};
  GetObject(a, sizeof ba, &ba);
  GetObject(b, sizeof bb, &bb);
  if (ba.bmWidth != bb.bmWidth || ba.bmHeight != bb.bmHeight) return false;
  HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
  SelectObject(da, a);
  SelectObject(db, b);
  bool same = true;
  for (int y = 0; y < ba.bmHeight && same; ++y)
    for (int x = 0; x < ba.bmWidth && same; ++x) same = GetPixel(da, x, y) == GetPixel(db, x, y);
  DeleteDC(da);
  DeleteDC(db);
  return same;
}

// An 8-bit DIB of w x h with 236 colours and index (x + 3y) mod 236.
plat::PackedDib Palette8(int w, int h) {
  plat::PackedDib dib;
  dib.Create(w, h, 8, 236);
  // RGBQUAD runs blue, green, red, so entry i has blue i. That makes each entry's colour unique,
  // and a wrong index shows up as a wrong colour.
  for (int i = 0; i < 236; ++i) dib.Colors()[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
  // DIB rows are padded to a multiple of 4 bytes: a width of 10 takes 12. Stepping by the width
  // would shift every row after the first.
  int row = plat::DibRowBytes(w, 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dib.Bits()[y * row + x] = (BYTE)((x + 3 * y) % 236);
  return dib;
}

class Pictures : public ::testing::Test {
protected:
  TempFolder tmp;
};

TEST_F(Pictures, PngAndBmpRoundTripEveryPixel) {
  HBITMAP bmp = Sample();
  // The upper-case name checks that the extension is matched regardless of case.
  for (const char* name : {"a.png", "a.bmp", "A.PNG"}) {
    std::string path = tmp.path(name);
    ASSERT_EQ(plat::SaveBitmapFile(bmp, path.c_str()), 1) << name;
    HBITMAP back = plat::LoadBitmapFile(path.c_str());
    ASSERT_NE(back, nullptr) << name;
    EXPECT_TRUE(SamePixels(bmp, back)) << name;
    DeleteObject(back);
  }
  // The PNG signature starts with a non-text byte, so the letters begin at offset 1.
  EXPECT_EQ(ReadFile(tmp.path("a.png")).substr(1, 3), "PNG");
  EXPECT_EQ(ReadFile(tmp.path("a.bmp")).substr(0, 2), "BM");
  EXPECT_EQ(plat::SaveBitmapFile(bmp, tmp.path("a.what").c_str()), 0);
  DeleteObject(bmp);
}

TEST_F(Pictures, ImageObjectSavesByExtension) {
  CImage img;
  img.Attach(Sample());
  EXPECT_EQ(img.GetWidth(), 7);
  EXPECT_EQ(img.Save(tmp.path("x.png").c_str()), S_OK);
  EXPECT_EQ(img.Save(tmp.path("x.bmp").c_str()), S_OK);
  // Without an extension there is no format to choose, so saving fails.
  EXPECT_EQ(img.Save(tmp.path("x").c_str()), E_FAIL);
  CImage back;
  EXPECT_EQ(back.Load(tmp.path("x.png").c_str()), S_OK);
  EXPECT_TRUE(SamePixels(img, back));
  EXPECT_EQ(back.Load(tmp.path("missing.png").c_str()), E_FAIL);
}

TEST_F(Pictures, EightBitPaletteBmpKeepsHeaderTableAndIndices) {
  plat::PackedDib dib = Palette8(10, 4);
  std::string path = tmp.path("map.bmp");
  ASSERT_EQ(plat::SaveDibFile(path.c_str(), dib), 1);
  std::string bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 998u + 12 * 4);  // 14 + 40 + 236 * 4, then rows of 12 bytes
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, bytes.data(), sizeof fh);
  // EXPECT_EQ binds its arguments to references, which packed fields may not allow.
  DWORD offBits = fh.bfOffBits, fileSize = fh.bfSize;  // copies: the record is packed
  EXPECT_EQ(offBits, 998u);
  EXPECT_EQ(fileSize, bytes.size());
  plat::PackedDib back;
  ASSERT_EQ(plat::LoadDibFile(path.c_str(), back), 1);
  EXPECT_EQ(back.BitCount(), 8);
  EXPECT_EQ(back.ColorCount(), 236);
  EXPECT_EQ(back.Width(), 10);
  EXPECT_EQ(back.Height(), 4);
  // Compares the whole packed buffer: header, colour table and rows with their padding.
  EXPECT_EQ(back.Data(), dib.Data());
  // through PNG the palette and the indices survive as well
  std::string png = tmp.path("map.png");
  ASSERT_EQ(plat::SaveDibFile(png.c_str(), dib), 1);
  plat::PackedDib fromPng;
  ASSERT_EQ(plat::LoadDibFile(png.c_str(), fromPng), 1);
  ASSERT_EQ(fromPng.BitCount(), 8);
  int row = plat::DibRowBytes(10, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) {
      int i = fromPng.Bits()[y * row + x], j = dib.Bits()[y * row + x];
      // Compares the colours the two indices lead to, not the indices themselves, so a reordered
      // table would pass. Three bytes are compared because the fourth is reserved, not colour.
      EXPECT_EQ(std::memcmp(&fromPng.Colors()[i], &dib.Colors()[j], 3), 0);
    }
}

TEST_F(Pictures, BadBmpFilesAreRefusedAndLeaveNothingBehind) {
  plat::PackedDib dib = Palette8(10, 4);
  std::string good = tmp.path("good.bmp");
  ASSERT_EQ(plat::SaveDibFile(good.c_str(), dib), 1);
  std::string bytes = ReadFile(good);
  struct Bad {
    const char* what;
    std::string data;
  };
  std::string badMagic = bytes, manyColours = bytes, badOffset = bytes, badDepth = bytes;
  // Each copy has one field damaged. Offset 10 is the pixel offset in the file header; 14 + 32 and
  // 14 + 14 are the colour count and the bit count in the info header that follows the 14-byte
  // file header.
  badMagic[0] = 'X';
  DWORD colours = 100000;
  std::memcpy(&manyColours[14 + 32], &colours, 4);
  // An offset equal to the file size leaves no bytes for the pixels.
  DWORD off = (DWORD)bytes.size();
  std::memcpy(&badOffset[10], &off, 4);
  badDepth[14 + 14] = 7;
  const Bad cases[] = {{"truncated rows", bytes.substr(0, bytes.size() - 5)},
                       {"truncated header", bytes.substr(0, 30)},
                       {"empty", ""},
                       {"magic", badMagic},
                       {"colour count", manyColours},
                       {"pixel offset", badOffset},
                       {"bit count", badDepth}};
  for (const Bad& b : cases) {
    std::string p = tmp.path("bad.bmp");
    WriteFile(p, b.data);
    // The target starts as a valid 2 x 2 picture, so a loader that cleared or half filled it
    // before failing would be noticed.
    plat::PackedDib out = Palette8(2, 2);
    EXPECT_EQ(plat::LoadDibFile(p.c_str(), out), 0) << b.what;
    EXPECT_EQ(out.Width(), 2) << "the target keeps its contents: " << b.what;
    EXPECT_EQ(plat::LoadBitmapFile(p.c_str()), nullptr) << b.what;
  }
  plat::PackedDib out;
  EXPECT_EQ(plat::LoadDibFile(tmp.path("none.bmp").c_str(), out), 0);
  // a write that fails part way leaves no file
  plat::setWriteBudget(100);
  // The file needs 1046 bytes, so a budget of 100 runs out after writing has begun, and the
  // partial file must be removed.
  EXPECT_EQ(plat::SaveDibFile(tmp.path("full.bmp").c_str(), dib), 0);
  // Put back at once, before the limit can affect other writes.
  plat::setWriteBudget(-1);
  EXPECT_FALSE(plat::fileExists(tmp.path("full.bmp").c_str()));
}

// Run-length pictures go to the codecs; one whose runs could not hold its pixels is refused first
// (a 112-byte file once made a row of 16.7 million pixels).
TEST_F(Pictures, RunLengthPicturesHoldNoMorePixelsThanTheirRuns) {
  // Builds a BMP by hand: 14 bytes of file header, 40 of info header, two colours of 4 bytes, then
  // the runs from byte 62. Width and height are parameters, so a header can promise more pixels
  // than its runs supply.
  auto rle8 = [](int w, int h, const std::string& runs) {
    std::string b(14 + 40 + 8, '\0');
    auto put32 = [&](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, 14 + 40 + 8);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 8;
    put32(30, BI_RLE8);
    put32(34, (int32_t)runs.size());
    put32(46, 2);
    b[14 + 40 + 4] = (char)255;  // colour 1 blue, colour 0 black
    return b + runs;
  };
  // Two rows of 4: colour 1 then colour 0, ends of line, end of picture.
  const std::string runs("\x04\x01\x00\x00\x04\x00\x00\x01", 8);
  std::string p = tmp.path("rle.bmp");
  WriteFile(p, rle8(4, 2, runs));
  plat::PackedDib out;
  ASSERT_EQ(plat::LoadDibFile(p.c_str(), out), 1);
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.Height(), 2);
  // 2041 pixels in one row is one more than 255 for each of the 8 bytes of runs.
  WriteFile(p, rle8(255 * 8 + 1, 1, runs));
  EXPECT_EQ(plat::LoadDibFile(p.c_str(), out), 0) << "more pixels than 8 bytes of runs hold";
  std::string found = ReadFile(std::string(SUITE_TESTDATA) + "/fuzz/bmp_picture/fault_rle_wide_row.bmp");
  ASSERT_FALSE(found.empty());
  WriteFile(p, found);
  EXPECT_EQ(plat::LoadDibFile(p.c_str(), out), 0);
  // `out` still holds the 4 x 2 picture from the first load, after two refusals.
  EXPECT_EQ(out.Width(), 4) << "the target keeps its picture";
}

TEST(PackedDibs, AssignChecksThatTheBufferIsComplete) {
  plat::PackedDib dib = Palette8(5, 3);
  plat::PackedDib copy;
  EXPECT_EQ(copy.Assign(dib.Data().data(), dib.Data().size()), 1);
  EXPECT_EQ(copy.Data(), dib.Data());
  // One byte short is enough to be refused.
  EXPECT_EQ(copy.Assign(dib.Data().data(), dib.Data().size() - 1), 0);
  EXPECT_EQ(copy.Assign(nullptr, 100), 0);
  EXPECT_EQ(dib.Create(0, 3, 8, 0), 0);
  // An 8-bit index reaches 256 colours at most, so 257 is refused.
  EXPECT_EQ(dib.Create(3, 3, 8, 257), 0);
}

}  // namespace

}  // namespace pictures_test

/*
 * Checks the palette-index bitmap ADIBase and the loaders ADIBitmap and LoadBMP against results
 * worked out by hand. The drawing tests compare whole point sets from pointsOf, so a stray pixel
 * fails as surely as a missing one. The StoredForm tests pass bitmaps through files in a temporary
 * folder and count the message boxes shown. The DibDevices tests need the global palette, since
 * their pixels are indices into it, while Pictures8 builds BMP files byte by byte with colour
 * tables of their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <foundation/AFile.h>
#include <platcore/UiScript.h>
#include <platgui/drawing.h>
#include <platgui/pictures.h>

#include "colour/ADIBase.h"
#include "colour/ADIBitmap.h"
#include "colour/APalette.h"
#include "colour/Pictures.h"
#include "kit_test_util.h"

namespace colour_dib_test {

using namespace kittest;

namespace {

using Points = std::set<std::pair<int, int>>;

// The points of dib holding index.
Points pointsOf(const ADIBase& dib, short index) {
  Points p;
  CRect r = dib.GetRect();
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (dib.GetPixel(x, y) == index) p.insert({x, y});
  return p;
}

TEST(ADIBase, GeometryIsBottomUpWithPaddedRows) {
  // Columns 10 to 12 and rows 20 to 21, both ends included, give 3 x 2 pixels. A row is padded
  // from 3 to 4 bytes and the bottom row y = 21 comes first, so (12, 20) lies at 1 * 4 + 2 = 6.
  ADIBase dib(CRect(10, 20, 12, 21));
  EXPECT_EQ(dib.Width(), 3);
  EXPECT_EQ(dib.Height(), 2);
  EXPECT_EQ(dib.GetScanLineWidth(), 4);
  EXPECT_EQ(dib.index(10, 21), 0);
  EXPECT_EQ(dib.index(12, 20), 6);
  EXPECT_EQ(ADIBase::ScanLineWidth(5), 8);
  EXPECT_EQ(ADIBase::ScanLineWidth(8), 8);
  dib = 9;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dib.lpArray()[i], 9);  // padding too
  dib.SetPixel(12, 20, 77);
  EXPECT_EQ(dib.lpArray()[6], 77);
  EXPECT_EQ(dib(12, 20), 77);
  EXPECT_EQ(dib.GetPixel(12, 20), 77);
  EXPECT_EQ(dib.GetPixel(13, 20), -1);
  EXPECT_EQ(dib.GetPixel(10, 19), -1);
  // Writes outside the rectangle are dropped: x = 9 is left of it and y = 22 below it, so no pixel
  // may hold 1.
  dib.SetPixel(9, 20, 1);
  dib.SetPixel(10, 22, 1);
  EXPECT_EQ(pointsOf(dib, 1), Points{});
  EXPECT_EQ(dib.GetColor(), 0);
  EXPECT_EQ(dib.GetLineWidth(), 1);
  EXPECT_EQ(dib.GetLinePattern(), -1);

  ADIBase empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetPixel(0, 0), -1);
  empty.Line(0, 0, 5, 5);  // nothing to draw on
  ADIBase inverted(CRect(5, 5, 4, 9));
  EXPECT_TRUE(inverted.IsEmpty());
}

TEST(ADIBase, CopiesOwnTheirPixels) {
  ADIBase a(CRect(0, 0, 4, 2));
  a = 3;
  a.SetColor(7);
  ADIBase b(a);
  ADIBase c;
  c = a;
  a.SetPixel(1, 1, 50);
  EXPECT_EQ(b.GetPixel(1, 1), 3);
  EXPECT_EQ(c.GetPixel(1, 1), 3);
  EXPECT_EQ(b.GetColor(), 7);
  EXPECT_NE(b.lpArray(), a.lpArray());
  c = c;
  EXPECT_EQ(c.GetPixel(4, 2), 3);
}

TEST(ADIBase, DashPatternWidthAndRows) {
  ADIBase dib(CRect(0, 0, 99, 9));
  dib = 0;
  dib.SetColor(5);
  // The bits are used from the lowest up, one per pixel, and a set bit draws. 15 has bits 0 to 3
  // set, so x = 0..3, 32..35, 64..67 and 96..99 are drawn.
  dib.SetLinePattern(15);  // four on, 28 off, repeating
  dib.Line(0, 0, 99, 0);
  Points want;
  for (int x = 0; x < 100; ++x)
    if (x % 32 < 4) want.insert({x, 0});
  EXPECT_EQ(pointsOf(dib, 5), want);
  // the pattern restarts with each line
  dib = 0;
  dib.Line(0, 1, 5, 1);
  // If the pattern ran on from the first line, x = 6 would meet bit 6, which is clear; starting
  // again at bit 0 draws 6 to 9.
  dib.Line(6, 1, 11, 1);
  EXPECT_EQ(pointsOf(dib, 5), (Points{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));

  dib.SetLinePattern(-1);
  struct {
    int width;
    Points square;  // around (50, 5)
  } cases[] = {
      {1, {{50, 5}}},
      {2, {{50, 5}, {51, 5}, {50, 6}, {51, 6}}},
      {3, {{49, 4}, {50, 4}, {51, 4}, {49, 5}, {50, 5}, {51, 5}, {49, 6}, {50, 6}, {51, 6}}},
  };
  // A line of a single point shows the shape of the pen. Widths 1 and 3 centre on the point, while
  // width 2 has no centre pixel and extends right and down.
  for (auto& c : cases) {
    dib = 0;
    dib.SetLineWidth(c.width);
    dib.Line(50, 5, 50, 5);
    EXPECT_EQ(pointsOf(dib, 5), c.square) << "width " << c.width;
  }
  // a wide line at the edge is clipped
  dib = 0;
  dib.SetLineWidth(3);
  // The 3 x 3 square around (0, 0) starts at (-1, -1), so four of its nine points are left.
  dib.Line(0, 0, 0, 0);
  EXPECT_EQ(pointsOf(dib, 5), (Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));

  // CopyLine: row 9 from row 0, with 255 where the source lies outside
  dib = 0;
  dib.SetPixel(3, 0, 8);
  // Columns keep their x, so the 8 at x = 3 arrives at x = 3, and the start at -2 must not shift
  // it. In the second call source row 12 is below the last row 9, so columns 98 and 99 both become
  // 255.
  dib.CopyLine(-2, 4, 0, 9);
  EXPECT_EQ(dib.GetPixel(3, 9), 8);
  EXPECT_EQ(dib.GetPixel(2, 9), 0);
  dib.CopyLine(98, 101, 12, 9);
  EXPECT_EQ(dib.GetPixel(98, 9), 255);
  EXPECT_EQ(dib.GetPixel(99, 9), 255);
}

TEST(ADIBase, RectanglesAndPolygons) {
  ADIBase dib(CRect(0, 0, 19, 19));
  dib = 0;
  dib.SetColor(2);
  dib.Rectangle(CRect(2, 3, 6, 5));
  Points edge;
  for (int x = 2; x <= 6; ++x) edge.insert({x, 3}), edge.insert({x, 5});
  edge.insert({2, 4});
  edge.insert({6, 4});
  EXPECT_EQ(pointsOf(dib, 2), edge);

  dib = 0;
  // Columns and rows 15 to 19 remain, 5 x 5 = 25 pixels. The next two calls, one wholly outside
  // and one inverted, must leave that count as it is.
  dib.FillRect(CRect(15, 15, 30, 30), 4);  // clipped
  EXPECT_EQ(pointsOf(dib, 4).size(), 25u);
  dib.FillRect(CRect(40, 40, 50, 50), 4);
  dib.FillRect(CRect(5, 5, 4, 4), 4);
  EXPECT_EQ(pointsOf(dib, 4).size(), 25u);

  // a triangle: filled with 6, outlined in 2
  dib = 0;
  // The slanted side runs where x + y = 14, so (7, 7) is on it and (9, 9) is outside. Row 2 holds
  // 11 pixels and the rows below it one fewer each time, down to 1 in row 12.
  CPoint tri[3] = {CPoint(2, 2), CPoint(12, 2), CPoint(2, 12)};
  dib.Polygon(tri, 3, 6);
  EXPECT_EQ(dib.GetPixel(4, 4), 6);
  EXPECT_EQ(dib.GetPixel(2, 7), 2);
  EXPECT_EQ(dib.GetPixel(7, 2), 2);
  EXPECT_EQ(dib.GetPixel(7, 7), 2);  // on the hypotenuse
  EXPECT_EQ(dib.GetPixel(9, 9), 0);
  EXPECT_EQ(pointsOf(dib, 6).size() + pointsOf(dib, 2).size(), 66u);  // 11 + 10 + ... + 1

  dib = 0;
  CPoint one[1] = {CPoint(5, 5)};
  // One point draws nothing, not even a dot, so all 20 x 20 pixels stay 0. Two points enclose no
  // area and give just the line between them.
  dib.Polygon(one, 1, 6);
  EXPECT_EQ(pointsOf(dib, 0).size(), 400u);
  CPoint two[2] = {CPoint(1, 1), CPoint(4, 1)};
  dib.Polygon(two, 2, 6);
  EXPECT_EQ(pointsOf(dib, 2), (Points{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));

  // a polygon reaching far outside fills only the bitmap's rows
  dib = 0;
  CPoint big[4] = {CPoint(-30000, -30000), CPoint(30000, -30000), CPoint(30000, 30000), CPoint(-30000, 30000)};
  dib.Polygon(big, 4, 6);
  EXPECT_EQ(pointsOf(dib, 6).size(), 400u);
}

class StoredForm : public ::testing::Test {
protected:
  std::string path(const char* name) { return tmp.path(name); }
  // Reads the stored form from the bytes; the number of messages shown goes to boxes.
  ADIBase readBack(const std::string& bytes, int& boxes) {
    writeAll(path("d.bin"), bytes);
    AFile f;
    EXPECT_TRUE(f.Open(path("d.bin").c_str(), 0x8000));
    // The script must exist before the constructor runs, because it records the message boxes that
    // a failed read shows.
    plat::UiScript script;
    ADIBase d(f);
    boxes = script.boxCount();
    if (boxes) {
      EXPECT_STREQ(script.boxes()[0].text, "ADIBase::ADIBase(AFile& s)");
    }
    return d;
  }
  static std::string ints(std::initializer_list<int32_t> v) {
    std::string s;
    for (int32_t x : v) s.append(reinterpret_cast<const char*>(&x), 4);
    return s;
  }
  TempDir tmp;
};

TEST_F(StoredForm, RoundTripKeepsRectangleAndPixelsWithDefaultPen) {
  ADIBase d(CRect(-3, 4, 6, 7));  // 10 x 4, rows of 12
  for (int i = 0; i < 48; ++i) d.lpArray()[i] = (uint8_t)(i * 5);
  // With a pen unlike the default one, the later checks for 0, 1 and -1 show that the pen is not
  // part of the stored form.
  d.SetColor(9);
  d.SetLineWidth(3);
  d.SetLinePattern(0x0F0F);
  {
    AFile f;
    ASSERT_TRUE(f.Open(path("d.bin").c_str(), 0x8101));
    ASSERT_EQ(d.Store(f), 1);
    ADIBase empty;
    ASSERT_EQ(empty.Store(f), 1);
  }
  std::string bytes = readAll(path("d.bin"));
  // The first bitmap takes 16 bytes of rectangle and 48 of padded pixels; the empty one behind it
  // adds just its 16-byte rectangle.
  ASSERT_EQ(bytes.size(), 16u + 48u + 16u);
  EXPECT_EQ(bytes.substr(0, 16), ints({-3, 4, 6, 7}));
  AFile f;
  ASSERT_TRUE(f.Open(path("d.bin").c_str(), 0x8000));
  plat::UiScript script;
  ADIBase back(f);
  ADIBase none(f);
  EXPECT_EQ(script.boxCount(), 0);
  EXPECT_EQ(back.GetRect(), CRect(-3, 4, 6, 7));
  EXPECT_EQ(std::memcmp(back.lpArray(), d.lpArray(), 48), 0);
  EXPECT_EQ(back.GetColor(), 0);
  EXPECT_EQ(back.GetLineWidth(), 1);
  EXPECT_EQ(back.GetLinePattern(), -1);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(StoredForm, BadFormsGiveAnEmptyBitmapAndOneMessage) {
  std::string pixels(48, '\x07');
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"short rectangle", ints({0, 0, 9}).substr(0, 10)},
      {"short pixels", ints({0, 0, 9, 3}) + pixels.substr(0, 47)},
      {"size beyond the file", ints({0, 0, 99999, 99999}) + pixels},
      {"huge size", ints({-2000000000, -2000000000, 2000000000, 2000000000}) + pixels},
      {"inverted rectangle", ints({5, 0, 0, 3}) + pixels},
      {"zero width only", ints({5, 0, 4, 3}) + pixels},
  };
  // A 10 x 4 bitmap needs 4 rows of 12 = 48 bytes, so 47 is one short. The huge case spans
  // 4000000001 columns, more than a signed 32-bit number can hold, so the size check must not be
  // fooled by overflow.
  for (auto& c : cases) {
    int boxes = -1;
    ADIBase d = readBack(c.bytes, boxes);
    EXPECT_TRUE(d.IsEmpty()) << c.what;
    EXPECT_EQ(d.Width(), 0) << c.what;
    EXPECT_EQ(boxes, 1) << c.what;
  }
  int boxes = -1;
  ADIBase ok = readBack(ints({0, 0, 9, 3}) + pixels + "tail", boxes);
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(ok.GetPixel(9, 3), 7);
}

class DibDevices : public ::testing::Test {
protected:
  // The palette is global to the process, so TearDown removes it and the next test starts from its
  // own load.
  void SetUp() override { ASSERT_EQ(LoadPalette(fixture("palettes/test236.pal").c_str()), 1); }
  void TearDown() override { DeleteGlobalPalette(); }
  TempDir tmp;
};

TEST_F(DibDevices, LoadFromDCTakesTheWholeRectangleAsPaletteIndices) {
  Canvas c(30, 20);
  ADIBase src(CRect(4, 5, 14, 11));
  // Values stay below 162 because those colours occur once in the fixture, so a colour leads back
  // to one index. Higher up, black is both entry 162 and entry 226, and the way back would be
  // ambiguous.
  for (int y = 5; y <= 11; ++y)
    for (int x = 4; x <= 14; ++x) src.SetPixel(x, y, (short)((x * 13 + y * 7) % 162));  // distinct colours
  src.Draw(c.dc);
  ADIBase back(CRect(4, 5, 14, 11));
  back = 0;
  back.LoadFromDC(c.dc, *GetGlobalPalette());
  for (int y = 5; y <= 11; ++y)
    for (int x = 4; x <= 14; ++x) ASSERT_EQ(back.GetPixel(x, y), src.GetPixel(x, y)) << x << "," << y;
}

TEST_F(DibDevices, SaveAsBitmapWritesAn8BitFileWith236Colours) {
  ADIBase d(CRect(0, 0, 4, 2));  // 5 x 3, rows of 8
  for (int y = 0; y <= 2; ++y)
    for (int x = 0; x <= 4; ++x) d.SetPixel(x, y, (short)(226 + x + y));
  Canvas c;
  {
    AFile f;
    ASSERT_TRUE(f.Open(tmp.path("p.bmp").c_str(), 0x8101));
    ASSERT_EQ(d.SaveAsBitmap(c.dc, *GetGlobalPalette(), f), 1);
  }
  std::string bytes = readAll(tmp.path("p.bmp"));
  // Headers and colour table take 14 + 40 + 236 * 4 = 998 bytes, and 3 rows of 8 bytes follow.
  ASSERT_EQ(bytes.size(), 998u + 24u);
  BITMAPFILEHEADER fh;
  BITMAPINFOHEADER ih;
  std::memcpy(&fh, bytes.data(), 14);
  std::memcpy(&ih, bytes.data() + 14, 40);
  WORD type = fh.bfType;
  DWORD size = fh.bfSize, offset = fh.bfOffBits;
  EXPECT_EQ(type, 0x4D42);
  EXPECT_EQ(size, 1022u);
  EXPECT_EQ(offset, 998u);
  EXPECT_EQ(ih.biWidth, 5);
  EXPECT_EQ(ih.biHeight, 3);
  EXPECT_EQ(ih.biBitCount, 8);
  EXPECT_EQ(ih.biClrUsed, 236u);
  // colour 229 as blue, green, red, 0: the fixture's (0, 160, 0)
  EXPECT_EQ(bytes.substr(54 + 229 * 4, 4), std::string("\x00\xa0\x00\x00", 4));
  EXPECT_EQ((uint8_t)bytes[998], 228);  // bottom row first: (0, 2)

  // The file reads back as a picture with the palette's colours.
  HBITMAP bmp = LoadBMP(tmp.path("p.bmp").c_str());
  ASSERT_NE(bmp, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));    // index 226
  EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0, 160, 0));  // index 229
  EXPECT_EQ(GetPixel(mem, 0, 2), RGB(255, 0, 0));  // index 228
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

// A BMP file: 14-byte file header, 40-byte header, table of n colours, rows padded to 4 bytes.
struct BmpLayout {
  int width = 4, height = 3, bpp = 8;
  // Number of colours really written, whereas clrUsed is what the header claims; 0 there means the
  // full 256 at 8 bits per pixel. Separate fields let a test make the two disagree.
  int tableEntries = 256;
  DWORD clrUsed = 0;
  DWORD sizeImage = 0;
  DWORD extraOffset = 0;
  WORD magic = 0x4D42;
};

std::string bmpBytes(const BmpLayout& s, const std::vector<uint8_t>& rows) {
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  // The header fields come from the layout and not from the rows passed in, so a file can promise
  // more pixels than it holds.
  ih.biSize = 40;
  ih.biWidth = s.width;
  ih.biHeight = s.height;
  ih.biPlanes = 1;
  ih.biBitCount = (WORD)s.bpp;
  ih.biSizeImage = s.sizeImage;
  ih.biClrUsed = s.clrUsed;
  fh.bfType = s.magic;
  fh.bfOffBits = 54 + 4 * s.tableEntries + s.extraOffset;
  fh.bfSize = fh.bfOffBits + (DWORD)rows.size();
  std::string b(reinterpret_cast<const char*>(&fh), 14);
  b.append(reinterpret_cast<const char*>(&ih), 40);
  for (int i = 0; i < s.tableEntries; ++i) {
    uint8_t q[4] = {(uint8_t)(255 - i), (uint8_t)i, (uint8_t)(i / 2), 0};  // blue, green, red
    b.append(reinterpret_cast<const char*>(q), 4);
  }
  b.append(s.extraOffset, '\0');
  b.append(reinterpret_cast<const char*>(rows.data()), rows.size());
  return b;
}

// Gives the same colours as the table in bmpBytes, which stores them as blue, green, red: entry 12
// is RGB(6, 12, 243).
COLORREF tableColour(int i) { return RGB(i / 2, i, 255 - i); }

class Pictures8 : public ::testing::Test {
protected:
  // 4 x 3 pixels, value 10 * row-from-top + x + 1, rows bottom-up.
  std::vector<uint8_t> rows() const {
    std::vector<uint8_t> r(12);
    // The top row y = 0 goes to offsets 8 to 11 with values 1 to 4, the bottom row to offsets 0 to
    // 3 with values 21 to 24. A width of 4 needs no padding.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) r[(size_t)((2 - y) * 4 + x)] = (uint8_t)(10 * y + x + 1);
    return r;
  }
  std::string write(const BmpLayout& s, const std::vector<uint8_t>& r, const char* name = "p.bmp") {
    std::string p = tmp.path(name);
    writeAll(p, bmpBytes(s, r));
    return p;
  }
  TempDir tmp;
};

TEST_F(Pictures8, ADIBitmapLoadsWithItsOwnPaletteAndDrawsWhereTheFlagsSay) {
  ADIBitmap pic;
  EXPECT_EQ(pic.Width(), 300);
  EXPECT_EQ(pic.Height(), 200);
  ASSERT_EQ(pic.LoadBitmapA(nullptr, write(BmpLayout{}, rows()).c_str()), 1);  // colours used 0: 256 colours
  EXPECT_EQ(pic.Width(), 4);
  EXPECT_EQ(pic.Height(), 3);
  ASSERT_NE(pic.GetPalette(), nullptr);
  EXPECT_EQ(GetPaletteEntries(pic.GetPalette(), 0, 0, nullptr), 256u);
  // The area is 30 x 16 and the picture 4 x 3. Bits 1 and 2 centre it across and down, giving (23,
  // 26), bits 4 and 8 move it to the right and bottom edges, giving (36, 33), and 0 leaves it at
  // the top left.
  struct {
    int flags;
    int x, y;
  } cases[] = {{0, 10, 20}, {1 | 2, 10 + (30 - 4) / 2, 20 + (16 - 3) / 2}, {4 | 8, 40 - 4, 36 - 3}, {1 | 8, 23, 33}};
  for (auto c : cases) {
    Canvas cv(64, 48);
    pic.Draw(cv.dc, CRect(10, 20, 40, 36), c.flags);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(cv.At(c.x + x, c.y + y), tableColour(10 * y + x + 1)) << "flags " << c.flags << " " << x << "," << y;
    EXPECT_EQ(cv.At(c.x - 1, c.y), RGB(255, 255, 255));
    EXPECT_EQ(cv.At(c.x + 4, c.y + 2), RGB(255, 255, 255));
  }
}

TEST_F(Pictures8, MalformedFilesAreRefusedAndTheHeldPictureStays) {
  ADIBitmap pic;
  ASSERT_EQ(pic.LoadBitmapA(nullptr, write(BmpLayout{}, rows(), "good.bmp").c_str()), 1);
  HBITMAP held = pic.GetBitmap();
  std::vector<uint8_t> r = rows();
  std::vector<uint8_t> shortRows(r.begin(), r.begin() + 11);
  struct {
    const char* what;
    BmpLayout layout;
    std::vector<uint8_t> rows;
  } cases[] = {
      {"not a bitmap", [] { BmpLayout s; s.magic = 0x4D43; return s; }(), r},
      {"rows cut short", BmpLayout{}, shortRows},
      {"more colours than 8 bits hold", [] { BmpLayout s; s.clrUsed = 300; return s; }(), r},
      {"no width", [] { BmpLayout s; s.width = 0; return s; }(), r},
      {"height beyond the file", [] { BmpLayout s; s.height = 40000; return s; }(), r},
      {"odd bits per pixel", [] { BmpLayout s; s.bpp = 7; return s; }(), r},
  };
  // Comparing the handle, not just the size, shows that a refused file leaves the held bitmap
  // object itself in place.
  for (auto& c : cases) {
    std::string p = write(c.layout, c.rows, "bad.bmp");
    EXPECT_EQ(pic.LoadBitmapA(nullptr, p.c_str()), 0) << c.what;
    EXPECT_EQ(LoadBMP(p.c_str()), nullptr) << c.what;
    EXPECT_EQ(pic.GetBitmap(), held) << c.what;
    EXPECT_EQ(pic.Width(), 4) << c.what;
  }
  EXPECT_EQ(pic.LoadBitmapA(nullptr, tmp.path("missing.bmp").c_str()), 0);
  EXPECT_EQ(LoadBMP(tmp.path("missing.bmp").c_str()), nullptr);
}

TEST_F(Pictures8, LoadBMPReadsTheWholeColourTable) {
  // colours used 0 with 8 bits: a table of 256 colours, the highest index included
  std::vector<uint8_t> r = rows();
  r[0] = 255;  // bottom-left
  HBITMAP bmp = LoadBMP(write(BmpLayout{}, r).c_str());
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(bmp, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 3);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_EQ(GetPixel(mem, 0, 2), tableColour(255));
  EXPECT_EQ(GetPixel(mem, 3, 0), tableColour(4));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);

  // an explicit count of 16 colours and a gap before the pixels
  BmpLayout s;
  s.tableEntries = 16;
  s.clrUsed = 16;
  s.extraOffset = 6;
  // The pixels start at 54 + 16 * 4 + 6 = 124, so a reader that goes by the table's end instead of
  // the stored offset would be 6 bytes off. Pixel (1, 1) is checked because its value 10 + 1 + 1 =
  // 12 lies inside the 16-colour table.
  bmp = LoadBMP(write(s, rows()).c_str());
  ASSERT_NE(bmp, nullptr);
  mem = CreateCompatibleDC(nullptr);
  old = SelectObject(mem, bmp);
  EXPECT_EQ(GetPixel(mem, 1, 1), tableColour(12));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

}  // namespace

}  // namespace colour_dib_test

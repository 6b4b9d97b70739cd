/*
 * Loads a palette fixture of 236 entries into the process-wide palette and checks its colours,
 * scale numbers, name and handle. Refusals are tested with copies of the fixture that variant
 * patches or cuts, and after each one the earlier palette must still be in force. Expected colours
 * come from fixtureEntry, which computes them independently of the loader. The last test draws
 * index bitmaps on a canvas to show that the loaded entries reach the screen colours.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <platgui/drawing.h>

#include "colour/ADIBase.h"
#include "colour/APalette.h"
#include "kit_test_util.h"

namespace colour_palette_test {

using namespace kittest;

namespace {

const std::string kFixture = fixture("palettes/test236.pal");

// Entry i of the fixture, as its script makes it.
COLORREF fixtureEntry(int i) {
  static const COLORREF work[10] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),   RGB(0, 160, 0),
                                    RGB(0, 0, 255),   RGB(255, 255, 0),   RGB(255, 0, 255), RGB(0, 255, 255),
                                    RGB(128, 128, 128), RGB(64, 64, 64)};
  // Three ranges: 162 colours unlike one another, a grey ramp in steps of 4 from 0 to 252, and ten
  // work colours. Entry 229, for example, is work[3], RGB(0, 160, 0).
  if (i < 162) return RGB(i, 255 - i, (7 * i) % 256);
  if (i < 226) return RGB(4 * (i - 162), 4 * (i - 162), 4 * (i - 162));
  return work[i - 226];
}

class GlobalPalette : public ::testing::Test {
protected:
  void TearDown() override { DeleteGlobalPalette(); }
  // The fixture with 12 bytes changed at offset (or cut to size when size >= 0).
  std::string variant(size_t offset, const std::string& bytes, long size = -1) {
    // Starts from the intact fixture on each call, so changes do not add up, but the result is
    // written to the same v.pal each time.
    std::string s = readAll(kFixture);
    if (!bytes.empty()) s.replace(offset, bytes.size(), bytes);
    if (size >= 0) s.resize((size_t)size);
    std::string p = tmp.path("v.pal");
    writeAll(p, s);
    return p;
  }
  static std::string i16(int v) {
    int16_t x = (int16_t)v;
    return std::string(reinterpret_cast<const char*>(&x), 2);
  }
  TempDir tmp;
};

TEST_F(GlobalPalette, FixtureLoadsInto236EntriesWithItsScaleNumbers) {
  // Fetched before the first load on purpose: the address stays the same, and loading changes the
  // handle stored there.
  HPALETTE* handle = GetGlobalPalette();
  ASSERT_EQ(LoadPalette(kFixture.c_str()), 1);
  ASSERT_NE(*handle, nullptr);
  EXPECT_EQ(GetObjectType(*handle), (DWORD)OBJ_PAL);
  WORD entries = 0;
  // For a palette, GetObject fills in a single WORD, the number of entries.
  ASSERT_TRUE(GetObject(*handle, sizeof entries, &entries));
  EXPECT_EQ(entries, 236);
  EXPECT_STREQ(GetGlobalPaletteName(), kFixture.c_str());
  const APaletteParameters& p = glPalPar();
  EXPECT_EQ(p.colorFirst, 0);
  EXPECT_EQ(p.colorLast, 161);
  EXPECT_EQ(p.colorZero, 20);
  EXPECT_EQ(p.greyFirst, 162);
  EXPECT_EQ(p.greyLast, 225);
  EXPECT_EQ(p.greyZero, -1);

  AArray<DWORD> work;
  ASSERT_EQ(GetGlobalPaletteColors(226, 235, work), 1);
  ASSERT_EQ(work.count(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(work(i), fixtureEntry(226 + i)) << i;
  AArray<DWORD> all;
  ASSERT_EQ(GetGlobalPaletteColors(0, 235, all), 1);
  for (int i = 0; i < 236; ++i) ASSERT_EQ(all(i), fixtureEntry(i)) << i;

  // Loading again replaces the object behind the same address.
  HPALETTE first = *handle;
  ASSERT_EQ(LoadPalette(kFixture.c_str()), 1);
  EXPECT_EQ(GetGlobalPalette(), handle);
  EXPECT_NE(*handle, nullptr);
  EXPECT_EQ(GetObjectType(first), 0u);  // the old object is gone
}

TEST_F(GlobalPalette, ColourRangesOutsideThePaletteGiveNothing) {
  AArray<DWORD> a;
  // The array is given an element first, so a count of 0 shows that a failed call empties it
  // instead of leaving old contents.
  a.Add(7);
  EXPECT_EQ(GetGlobalPaletteColors(226, 235, a), 0);  // none loaded
  EXPECT_EQ(a.count(), 0);
  ASSERT_EQ(LoadPalette(kFixture.c_str()), 1);
  struct {
    int first, last;
  } cases[] = {{5, 4}, {230, 240}, {236, 236}, {-1, 3}};
  for (auto c : cases) {
    a.Add(1);
    EXPECT_EQ(GetGlobalPaletteColors(c.first, c.last, a), 0) << c.first << ".." << c.last;
    EXPECT_EQ(a.count(), 0);
  }
}

TEST_F(GlobalPalette, DeleteLeavesNameAndParametersAndAllowsANewLoad) {
  ASSERT_EQ(LoadPalette(kFixture.c_str()), 1);
  DeleteGlobalPalette();
  EXPECT_EQ(*GetGlobalPalette(), nullptr);
  EXPECT_EQ(plat::GetProcessPalette(), nullptr);
  DeleteGlobalPalette();  // nothing to do
  EXPECT_STREQ(GetGlobalPaletteName(), kFixture.c_str());
  EXPECT_EQ(glPalPar().colorLast, 161);
  EXPECT_EQ(LoadPalette(kFixture.c_str()), 1);
  EXPECT_NE(*GetGlobalPalette(), nullptr);
}

TEST_F(GlobalPalette, BadFilesAreRefusedAndTheLoadedPaletteStays) {
  ASSERT_EQ(LoadPalette(kFixture.c_str()), 1);
  HPALETTE loaded = *GetGlobalPalette();
  // 33 differs from the fixture's 20, so a refused file that still wrote its numbers would be
  // noticed.
  glPalPar().colorZero = 33;  // writable; a refused file must not touch it
  struct Case {
    const char* what;
    size_t offset;
    std::string bytes;
    long size;
  } cases[] = {
      {"missing", 0, "", -2},
      {"shorter than 960 bytes", 0, "", 959},
      {"only the entries", 0, "", 948},
      {"237 entries", 2, i16(237), -1},
      {"no entries", 2, i16(0), -1},
      {"colour scale from -1", 948, i16(-1), -1},
      {"colour scale to 236", 950, i16(236), -1},
      {"colour scale reversed", 948, i16(170), -1},
      {"colour zero beyond the scale", 952, i16(162), -1},
      {"grey scale from 300", 954, i16(300), -1},
      {"scale beyond a short palette", 2, i16(100), -1},
  };
  // The entry count is at offset 2, the entries end at 4 + 236 * 4 = 948, and the scale numbers
  // fill the last 12 bytes. A size of -1 keeps the full length and -2 marks the file that is never
  // written. With 100 entries the scales, which run to 161 and 225, no longer fit.
  for (const Case& c : cases) {
    std::string p = c.size == -2 ? tmp.path("none.pal") : variant(c.offset, c.bytes, c.size);
    EXPECT_EQ(LoadPalette(p.c_str()), 0) << c.what;
    EXPECT_EQ(*GetGlobalPalette(), loaded) << c.what;
    EXPECT_STREQ(GetGlobalPaletteName(), kFixture.c_str()) << c.what;
    EXPECT_EQ(glPalPar().colorZero, 33) << c.what;
  }
  // Parts may reach into the reserved entries, up to the last one.
  EXPECT_EQ(LoadPalette(variant(956, i16(235), -1).c_str()), 1);
  EXPECT_EQ(glPalPar().greyLast, 235);
  // A palette of fewer entries whose scales lie inside it is taken.
  std::string small = variant(2, i16(226), -1);
  EXPECT_EQ(LoadPalette(small.c_str()), 1);
  EXPECT_EQ(glPalPar().colorZero, 20);
}

TEST_F(GlobalPalette, SetGlobalPaletteSwapsTheHandleWithoutDeletingTheOldOne) {
  ASSERT_EQ(LoadPalette(kFixture.c_str()), 1);
  HPALETTE loaded = *GetGlobalPalette();
  SetGlobalPalette(nullptr);
  EXPECT_EQ(*GetGlobalPalette(), nullptr);
  EXPECT_EQ(GetObjectType(loaded), (DWORD)OBJ_PAL);
  // Putting the handle back also lets TearDown delete the palette, which SetGlobalPalette(nullptr)
  // left alive.
  SetGlobalPalette(loaded);
  EXPECT_EQ(*GetGlobalPalette(), loaded);
}

TEST_F(GlobalPalette, PaletteIndexBitmapShowsThePaletteColours) {
  ASSERT_EQ(LoadPalette(kFixture.c_str()), 1);
  Canvas c(40, 20);
  ADIBase dib(CRect(2, 3, 37, 12));  // 36 x 10
  dib = 0;
  // The largest value is 35 * 6 + 3 + 10 = 223, at (37, 12), so every pixel names a loaded entry.
  for (int x = 2; x <= 37; ++x)
    for (int y = 3; y <= 12; ++y) dib.SetPixel(x, y, (short)((x - 2) * 6 + (y - 3) % 6 + (y > 8 ? 10 : 0)));
  dib.SetPixel(37, 12, 231);  // a work colour
  dib.Draw(c.dc);
  for (int x = 2; x <= 37; ++x)
    for (int y = 3; y <= 12; ++y) ASSERT_EQ(c.At(x, y), fixtureEntry(dib.GetPixel(x, y))) << x << "," << y;
  EXPECT_EQ(c.At(1, 3), RGB(255, 255, 255));
  EXPECT_EQ(c.At(38, 12), RGB(255, 255, 255));
  EXPECT_EQ(c.At(2, 13), RGB(255, 255, 255));

  // Re-colouring through an index table: pixel value i shows palette entry table[i].
  short table[3] = {230, 228, 162};
  // Value 1 fills the background and shows entry 228 through the table; 0 leads to 230 and 2 to
  // 162.
  dib = 1;
  dib.SetPixel(2, 3, 0);
  dib.SetPixel(3, 3, 2);
  dib.SetPixel(4, 3, 40);  // beyond the table: identity
  dib.DrawPalIndex(c.dc, table, 3);
  EXPECT_EQ(c.At(2, 3), fixtureEntry(230));
  EXPECT_EQ(c.At(3, 3), fixtureEntry(162));
  EXPECT_EQ(c.At(4, 3), fixtureEntry(40));
  EXPECT_EQ(c.At(10, 10), fixtureEntry(228));
}

}  // namespace

}  // namespace colour_palette_test

// The default palette the build writes beside the programs, and a map drawn while no palette is loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include <foundation/FilePath.h>
#include <platgui/drawing.h>

#include "axes/A2_3DAxis.h"
#include "axes/ABMapGraph.h"
#include "axis_test_util.h"
#include "colour/APalette.h"

namespace colour_default_palette_test {

using namespace axistest;
using kittest::Canvas;

namespace {

// The unsigned casts keep a byte of 0x80 or more from spreading its sign into the other half, and
// the int16_t cast restores the sign of the whole, so FF FF reads as -1.
int i16(const std::string& s, size_t at) { return (int16_t)((unsigned char)s[at] | (unsigned char)s[at + 1] << 8); }
int i32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Goes from the highest byte down because the file stores the lowest first: 04 00 00 00 gives 4.
  for (int k = 3; k >= 0; --k) v = v << 8 | (unsigned char)s[at + (size_t)k];
  return (int)v;
}
COLORREF entry(const std::string& s, int i) {
  // Skips the two 16-bit header fields; each entry takes four bytes, the fourth being the flags
  // tested separately below.
  size_t at = 4 + 4 * (size_t)i;
  return RGB((unsigned char)s[at], (unsigned char)s[at + 1], (unsigned char)s[at + 2]);
}

TEST(DefaultPalette, TheFileBesideTheProgramsIsTheDefaultPalette) {
  const std::string path = (getExePath() + "defpal.pal").GetString();
  const std::string file = kittest::readAll(path);
  // 4 bytes of header, 236 * 4 of entries, 6 * 2 of scale parameters, 4 of marker count and 4 * 24
  // of markers make 1060. It must be an ASSERT, since the readers below index without checking the
  // length.
  ASSERT_EQ(file.size(), 1060u) << path;
  // Byte for byte the palette a script makes from the format's tables.
  EXPECT_EQ(kittest::readAll(kittest::fixture("palettes/default.pal")), file);

  EXPECT_EQ(i16(file, 0), 0x0300);
  EXPECT_EQ(i16(file, 2), 236);
  EXPECT_EQ(entry(file, 0), RGB(0, 0, 0));
  // 80 * 255 / 161 is 126.7, so the ramp rounds to nearest; cutting off would give 126.
  EXPECT_EQ(entry(file, 80), RGB(127, 0, 0));  // black to red over 161 steps
  EXPECT_EQ(entry(file, 161), RGB(255, 0, 0));
  EXPECT_EQ(entry(file, 162), RGB(0, 0, 0));
  EXPECT_EQ(entry(file, 225), RGB(255, 255, 255));
  // The greys are 127 and 191 here but 128 and 192 in workRGB, so that helper cannot supply these
  // values.
  const COLORREF reserved[10] = {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(127, 127, 127), RGB(191, 191, 191),
                                 RGB(255, 255, 0),   RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 0, 0),
                                 RGB(0, 255, 0),     RGB(0, 0, 255)};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(entry(file, 226 + k), reserved[k]) << k;
  for (int i = 0; i < 236; ++i) ASSERT_EQ(file[4 + 4 * (size_t)i + 3], 1) << i;  // flags
  // Two scales, each as first entry, last entry and zero split, with -1 for no split.
  const int parts[6] = {0, 161, -1, 162, 225, -1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(i16(file, 948 + 2 * (size_t)k), parts[k]) << k;
  ASSERT_EQ(i32(file, 960), 4);
  const struct {
    int index;
    double position;
    // Positions are index / 225, so the second scale starts at 162 / 225 = 0.72.
    COLORREF colour;
  } markers[4] = {{0, 0.0, RGB(0, 0, 0)}, {161, 161.0 / 225, RGB(255, 0, 0)}, {162, 0.72, RGB(0, 0, 0)},
                  {225, 1.0, RGB(255, 255, 255)}};
  for (int k = 0; k < 4; ++k) {
    size_t at = 964 + 24 * (size_t)k;
    EXPECT_EQ(i32(file, at), markers[k].index) << k;
    double pos;
    // Copied out because the offset, 972 for the first marker, is not a multiple of 8.
    std::memcpy(&pos, file.data() + at + 8, sizeof pos);
    EXPECT_EQ(pos, markers[k].position) << k;
    EXPECT_EQ(RGB((unsigned char)file[at + 16], (unsigned char)file[at + 17], (unsigned char)file[at + 18]),
              markers[k].colour)
        << k;
  }
}

TEST(DefaultPalette, AMapDrawnWithoutAPaletteShowsTheDefaultColours) {
  DeleteGlobalPalette();
  const APaletteParameters saved = glPalPar();
  // Cleared along with the palette, so that the 161 expected below can only come from loading the
  // file.
  glPalPar() = APaletteParameters{};
  AMatrix<float> m(3, 4);
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 4; ++c) m(r, c) = (float)(4 * r + c);
  std::set<COLORREF> seen;
  for (int options : {0, (int)ABAxis::afDIB}) {
    SCOPED_TRACE(options ? "bitmap" : "context");
    // Half a cell wider than the cell centres on each side, so the border cells show in full; z
    // ends at 11, the highest cell value.
    TMinMax r = rangeOf(-0.5, 3.5, -0.5, 2.5, 0, 11);
    A2_3DAxis axis(1, 1, &r, options);
    auto* g = new AColorsGraph(&axis, 0);
    TMinMax cells = rangeOf(0, 3, 0, 2, 0, 11);
    g->SetParameters(&m, cells);
    Canvas canvas(400, 300);
    CRect rect(0, 0, 400, 300);
    axis.draw(canvas.dc, rect);  // the first pass already has the palette's colours
    EXPECT_STREQ(GetGlobalPaletteName(), getExePath() + "defpal.pal");
    EXPECT_EQ(glPalPar().colorLast, 161);
    int red = 0;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) {
        COLORREF c = canvas.At(axis.RPXtoGPX(col), axis.RPYtoGPY(row));
        EXPECT_EQ(GetGValue(c), 0) << row << "," << col;  // on the black-to-red scale
        EXPECT_EQ(GetBValue(c), 0) << row << "," << col;
        // Cell values rise by one in this loop order, so red may never fall. Equal neighbours
        // would pass here; the count of distinct colours after the loop catches them.
        EXPECT_GE((int)GetRValue(c), red) << row << "," << col;
        red = GetRValue(c);
        seen.insert(c);
      }
    EXPECT_EQ(red, 255);  // the highest cell in the scale's last colour
  }
  EXPECT_GE(seen.size(), 12u);
  DeleteGlobalPalette();
  glPalPar() = saved;
}

}  // namespace

}  // namespace colour_default_palette_test

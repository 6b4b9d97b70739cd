// Palettes: palette-index colours resolve through the selected palette, else the process palette, else the
// default one; palettes are colour tables only.
#include <vector>

#include "gdi_test_util.h"

namespace palette_test {

using namespace gditest;

namespace {

// A logical palette of n entries with entry i = (i, 255 - i, 7).
HPALETTE MakePalette(int n) {
  std::vector<BYTE> buf(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = (WORD)n;
  for (int i = 0; i < n; ++i) lp->palPalEntry[i] = {(BYTE)i, (BYTE)(255 - i), 7, 0};
  return CreatePalette(lp);
}

class Palettes : public DrawTest {
protected:
  void TearDown() override { plat::SetProcessPalette(nullptr); }
  COLORREF FillWith(COLORREF c) {
    CBrush b(c);
    RECT r{0, 0, 4, 4};
    dc.FillRect(&r, &b);
    return At(1, 1);
  }
};

TEST_F(Palettes, IndexResolvesThroughSelectedThenProcessThenDefaultPalette) {
  // nothing selected, no process palette: the 20-entry default palette (entry 13 is red)
  EXPECT_EQ(FillWith(PALETTEINDEX(13)), kRed);

  HPALETTE process = MakePalette(236);
  plat::SetProcessPalette(process);
  EXPECT_EQ(FillWith(PALETTEINDEX(230)), RGB(230, 25, 7));

  CPalette own;
  std::vector<BYTE> buf(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 4;
  for (int i = 0; i < 4; ++i) lp->palPalEntry[i] = {9, 9, (BYTE)(100 + i), 0};
  ASSERT_TRUE(own.CreatePalette(lp));
  CPalette* old = dc.SelectPalette(&own, FALSE);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(dc.RealizePalette(), 4u);
  EXPECT_EQ(FillWith(PALETTEINDEX(2)), RGB(9, 9, 102));
  EXPECT_EQ(FillWith(PALETTEINDEX(200)), RGB(9, 9, 100));  // beyond the table: the first entry
  dc.SelectPalette(old, FALSE);
  EXPECT_EQ(FillWith(PALETTEINDEX(2)), RGB(2, 253, 7));
  // plain RGB colours never go through a palette
  EXPECT_EQ(FillWith(RGB(1, 2, 3)), RGB(1, 2, 3));
  DeleteObject(process);
}

TEST_F(Palettes, ProcessPaletteChangesShowAtTheNextDrawingAndSurviveDeletion) {
  HPALETTE p = MakePalette(236);
  plat::SetProcessPalette(p);
  EXPECT_EQ(plat::GetProcessPalette(), p);
  PALETTEENTRY e{200, 100, 50, 0};
  EXPECT_EQ(SetPaletteEntries(p, 226, 1, &e), 1u);
  EXPECT_EQ(FillWith(PALETTEINDEX(226)), RGB(200, 100, 50));
  // the process keeps the colours while the handle is gone
  DeleteObject(p);
  EXPECT_EQ(FillWith(PALETTEINDEX(226)), RGB(200, 100, 50));
  plat::SetProcessPalette(nullptr);
  EXPECT_EQ(plat::GetProcessPalette(), nullptr);
}

TEST_F(Palettes, PenColoursResolveWhenDrawing) {
  HPALETTE p = MakePalette(236);
  plat::SetProcessPalette(p);
  CPen pen(PS_SOLID, 0, PALETTEINDEX(227));
  dc.SelectObject(&pen);
  dc.MoveTo(0, 10);
  dc.LineTo(10, 10);
  EXPECT_EQ(At(5, 10), RGB(227, 28, 7));
  PALETTEENTRY e{1, 2, 3, 0};
  SetPaletteEntries(p, 227, 1, &e);
  dc.LineTo(20, 10);
  EXPECT_EQ(At(15, 10), RGB(1, 2, 3));
  dc.SelectStockObject(BLACK_PEN);
  DeleteObject(p);
}

TEST_F(Palettes, EntriesAreReadAndWrittenWithinTheTable) {
  CPalette pal;
  pal.Attach(MakePalette(10));
  EXPECT_EQ(pal.GetEntryCount(), 10);
  PALETTEENTRY out[12] = {};
  EXPECT_EQ(pal.GetPaletteEntries(8, 4, out), 2u);
  EXPECT_EQ(out[1].peRed, 9);
  EXPECT_EQ(pal.GetPaletteEntries(10, 1, out), 0u);
  EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(4, 250, 8)), 4u);
  EXPECT_TRUE(pal.ResizePalette(20));
  EXPECT_EQ(pal.GetEntryCount(), 20);
  LOGPALETTE empty{0x300, 0, {}};
  EXPECT_EQ(CreatePalette(&empty), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

}  // namespace

}  // namespace palette_test

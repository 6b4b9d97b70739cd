// Mix modes and raster operations: involutions restore every pixel, named operations give their truth tables.
#include <functional>

#include "gdi_test_util.h"

namespace rop_test {

using namespace gditest;

namespace {

// Adds nothing to the drawing fixture; it gives these tests a suite name of their own.
class Rops : public DrawTest {};

// A name for the failure message and a drawing step. The device context is a parameter so that the
// step can be run twice on the same surface.
struct Figure {
  const char* name;
  std::function<void(CDC&)> draw;
};

// Each figure drawn twice with an inverting mode leaves the noisy background exactly as it was.
TEST_F(Rops, InvertingModesDrawnTwiceRestoreEveryPixel) {
  // Declared before the figures because the lambdas refer to these objects, which must exist for
  // as long as the figures are drawn.
  CPen thin(PS_SOLID, 0, kRed), wide(PS_SOLID, 3, kBlue), dotted(PS_DOT, 0, kBlack);
  CBrush hatch(HS_DIAGCROSS, kRed);
  const Figure figures[] = {
      {"line", [&](CDC& dc) { dc.SelectObject(&thin); dc.MoveTo(3, 3); dc.LineTo(60, 40); }},
      {"polyline", [&](CDC& dc) { dc.SelectObject(&thin); POINT p[] = {{5, 5}, {50, 8}, {20, 40}, {55, 30}, {5, 5}}; dc.Polyline(p, 5); }},
      {"hollow wide rectangle", [&](CDC& dc) { dc.SelectObject(&wide); dc.SelectStockObject(NULL_BRUSH); dc.Rectangle(8, 6, 50, 40); }},
      {"filled rectangle", [&](CDC& dc) { dc.SelectObject(&thin); dc.Rectangle(8, 6, 50, 40); }},
      {"ellipse", [&](CDC& dc) { dc.SelectObject(&thin); dc.Ellipse(4, 4, 60, 44); }},
      {"wide ellipse", [&](CDC& dc) { dc.SelectObject(&wide); dc.Ellipse(4, 4, 60, 44); }},
      {"polygon", [&](CDC& dc) { POINT p[] = {{30, 2}, {42, 40}, {10, 16}, {50, 16}, {18, 40}}; dc.SetPolyFillMode(WINDING); dc.Polygon(p, 5); }},
      {"dotted line", [&](CDC& dc) { dc.SelectObject(&dotted); dc.SetBkMode(OPAQUE); dc.MoveTo(0, 20); dc.LineTo(63, 22); }},
      {"wide line", [&](CDC& dc) { dc.SelectObject(&wide); dc.MoveTo(10, 40); dc.LineTo(50, 4); }},
      {"hatched pie", [&](CDC& dc) { dc.SelectObject(&hatch); dc.Pie(4, 4, 60, 44, 60, 24, 4, 24); }},
      {"round rect", [&](CDC& dc) { dc.RoundRect(6, 6, 58, 42, 12, 10); }},
      {"arc", [&](CDC& dc) { dc.SelectObject(&wide); dc.Arc(4, 4, 60, 44, 60, 24, 32, 4); }},
  };
  // Each of these modes is its own inverse for a fixed pen: NOT gives ~~D = D, XOR gives (D ^ P) ^
  // P = D, and NOTXOR gives ~(~(D ^ P) ^ P) = D.
  for (int mode : {R2_NOT, R2_XORPEN, R2_NOTXORPEN}) {
    for (const Figure& f : figures) {
      SCOPED_TRACE(testing::Message() << f.name << " mode " << mode);
      Noise();
      unsigned long long before = surface.Hash();
      // Saving and restoring puts back the selected pen and brush, the fill and background modes
      // and the mix mode. Both passes thus start from the same state, and no local pen stays
      // selected after a figure.
      dc.SaveDC();
      dc.SetROP2(mode);
      f.draw(dc);
      dc.RestoreDC(-1);
      // Without this check a figure that draws nothing would pass.
      EXPECT_NE(surface.Hash(), before);
      dc.SaveDC();
      dc.SetROP2(mode);
      f.draw(dc);
      dc.RestoreDC(-1);
      // Equal hashes mean that the second pass reached the same pixels with the same colours as
      // the first.
      EXPECT_EQ(surface.Hash(), before);
    }
  }
}

TEST_F(Rops, InvertingCopiesAndFocusFramesUndoThemselves) {
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 30, 20);
  mem.SelectObject(&bmp);
  mem.FillSolidRect(0, 0, 30, 20, RGB(12, 200, 77));
  // One pixel of another colour keeps the source from being uniform, so a copy that shifts between
  // the two passes would show.
  mem.SetPixel(3, 3, kRed);
  CBrush brush(RGB(40, 80, 160));
  // No mix mode is set here: the inversion is part of the operations themselves, with DSTINVERT,
  // PATINVERT and SRCINVERT as the raster codes.
  const Figure ops[] = {
      {"focus rect", [](CDC& dc) { RECT r{5, 5, 40, 30}; dc.DrawFocusRect(&r); }},
      {"invert rect", [](CDC& dc) { RECT r{5, 5, 40, 30}; dc.InvertRect(&r); }},
      {"dst invert", [](CDC& dc) { dc.PatBlt(2, 2, 50, 30, DSTINVERT); }},
      {"pattern invert", [&](CDC& dc) { dc.SelectObject(&brush); dc.PatBlt(2, 2, 50, 30, PATINVERT); }},
      {"source invert", [&](CDC& dc) { dc.BitBlt(10, 10, 30, 20, &mem, 0, 0, SRCINVERT); }},
  };
  for (const Figure& f : ops) {
    SCOPED_TRACE(f.name);
    Noise(11);
    unsigned long long before = surface.Hash();
    f.draw(dc);
    EXPECT_NE(surface.Hash(), before);
    f.draw(dc);
    EXPECT_EQ(surface.Hash(), before);
  }
  // The pattern figure leaves the local brush selected; the stock brush replaces it before the
  // local one is destroyed.
  dc.SelectStockObject(WHITE_BRUSH);
}

TEST_F(Rops, MixModesFollowTheirTruthTables) {
  // The red bytes 0xF0 and 0xAA contain all four pairings of a destination bit and a pen bit, so a
  // single pixel tests a mode's whole truth table. For R2_MASKPEN the channels are F0 & AA = A0,
  // CC & 3C = 0C and 0F & 55 = 05.
  const COLORREF D = RGB(0xF0, 0xCC, 0x0F), P = RGB(0xAA, 0x3C, 0x55);
  // XOR with 24 set bits inverts the three colour bytes and leaves the top byte of the COLORREF at
  // 0; a plain ~ would set it and spoil the comparison.
  auto inv = [](COLORREF c) { return c ^ 0xFFFFFFu; };
  struct Case {
    int mode;
    COLORREF expect;
  } cases[] = {
      {R2_BLACK, 0},          {R2_WHITE, 0xFFFFFF},        {R2_NOP, D},
      {R2_NOT, inv(D)},       {R2_COPYPEN, P},             {R2_NOTCOPYPEN, inv(P)},
      {R2_MASKPEN, D & P},    {R2_MERGEPEN, D | P},        {R2_XORPEN, D ^ P},
      {R2_NOTXORPEN, inv(D ^ P)}, {R2_NOTMASKPEN, inv(D & P)}, {R2_NOTMERGEPEN, inv(D | P)},
      {R2_MASKNOTPEN, D & inv(P)}, {R2_MASKPENNOT, P & inv(D)}, {R2_MERGENOTPEN, D | inv(P)},
      {R2_MERGEPENNOT, P | inv(D)},
  };
  CPen pen(PS_SOLID, 0, P);
  dc.SelectObject(&pen);
  for (const Case& c : cases) {
    // Puts the destination back to D, since the previous case has overwritten the pixel.
    dc.SetPixelV(5, 5, D);
    dc.SetROP2(c.mode);
    dc.MoveTo(5, 5);
    // A line leaves out its end point, so going from (5, 5) to (6, 5) paints one pixel, and the
    // mode is applied to it once.
    dc.LineTo(6, 5);
    dc.SetROP2(R2_COPYPEN);
    EXPECT_EQ(At(5, 5), c.expect) << "mode " << c.mode;
  }
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Rops, CopyOperationsCombineSourcePatternAndDestination) {
  // The green bytes 0xCC, 0x5A and 0xF0 contain all eight combinations of destination, source and
  // pattern bits, so a wrong entry in an operation's truth table changes the result. For MERGECOPY
  // green is F0 & 5A = 50.
  const COLORREF D = RGB(0xF0, 0xCC, 0x0F), S = RGB(0x33, 0x5A, 0xF0), P = RGB(0x0F, 0xF0, 0x99);
  auto inv = [](COLORREF c) { return c ^ 0xFFFFFFu; };
  struct Case {
    DWORD rop;
    COLORREF expect;
  } cases[] = {
      {SRCCOPY, S},         {SRCAND, S & D},           {SRCPAINT, S | D},        {SRCINVERT, S ^ D},
      {SRCERASE, S & inv(D)}, {NOTSRCCOPY, inv(S)},    {NOTSRCERASE, inv(S | D)}, {MERGECOPY, P & S},
      {MERGEPAINT, inv(S) | D}, {PATCOPY, P},          {PATPAINT, P | inv(S) | D}, {PATINVERT, P ^ D},
      {DSTINVERT, inv(D)},  {BLACKNESS, 0},            {WHITENESS, 0xFFFFFF},
      {0x00B8074Au, (P & ~S) | (D & S)},  // "DPSDxax": destination where the source is set, else pattern
  };
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 4, 4);
  mem.SelectObject(&bmp);
  // The source is one flat colour, which makes the expected value the same at each pixel of the
  // copy.
  mem.FillSolidRect(0, 0, 4, 4, S);
  CBrush brush(P);
  dc.SelectObject(&brush);
  for (const Case& c : cases) {
    // Each case needs a fresh destination. The fill takes its colour as an argument and leaves the
    // selected brush P in place for the copy.
    dc.FillSolidRect(0, 0, 4, 4, D);
    dc.BitBlt(0, 0, 4, 4, &mem, 0, 0, c.rop);
    // The code is printed in hexadecimal, the usual way of writing raster operations.
    EXPECT_EQ(At(2, 2), c.expect & 0xFFFFFFu) << std::hex << c.rop;
  }
  dc.SelectStockObject(WHITE_BRUSH);
}

}  // namespace

}  // namespace rop_test

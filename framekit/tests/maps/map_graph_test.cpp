// The map graphs: palette parts, header lines, and the beam marker at true size or reduced in a labelled box,
// drawn into the context or into the axis' picture buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <axes/A2DAxis.h>
#include <axes/A2_3DAxis.h>
#include <colour/ADIBase.h>
#include <colour/APalette.h>
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>

#include "maps_test_util.h"

namespace maps_map_graph_test {

using namespace mapstest;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(192, 192, 192);

// A plot of 200 x 100 pixels over x 0 ... 100 and y 0 ... 50: two pixels per unit both ways.
struct BeamPlot {
  explicit BeamPlot(double bmaj, double bmin, double bpa) {
    AMapHeader h = sampleHeader();
    h.beam.bmaj = bmaj;
    h.beam.bmin = bmin;
    h.beam.bpa = bpa;
    EXPECT_TRUE(writeMap(tmp.path("b.exm"), 3, 3, [](int, int) { return 1; }, rangeOf(0, 100, 0, 50), h));
    access = std::make_unique<AMapAccess>(tmp.path("b.exm").c_str());
    axis.setGraphRect(plot);
    axis.getMinMax() = rangeOf(0, 100, 0, 50);
    axis.setFHeight(14);
  }
  TempDir tmp;
  CRect plot{0, 0, 200, 100};
  A2DAxis axis{1, 1, nullptr, 0};
  std::unique_ptr<AMapAccess> access;
};

CRect inkBox(const Canvas& c, COLORREF colour) {
  CRect box(10000, 10000, -1, -1);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 240; ++x)
      if (c.At(x, y) == colour) box = CRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                                            std::max<int>(box.right, x), std::max<int>(box.bottom, y));
  return box;
}

TEST(MapGraphs, PaletteParts) {
  const APaletteParameters saved = glPalPar();
  glPalPar() = APaletteParameters{2, 101, 50, 110, 209, 7};
  A2_3DAxis axis(1, 1, nullptr, 0);
  auto* g = new AMapGraph(&axis, 0);
  g->SetColorType(0);
  EXPECT_EQ(g->getNColors(), 100);
  EXPECT_EQ(g->getFirstColor(), 2);
  EXPECT_EQ(g->getPlusColor(), 50);
  g->SetColorType(1);
  EXPECT_EQ(g->getNColors(), 100);
  EXPECT_EQ(g->getFirstColor(), 110);
  EXPECT_EQ(g->getPlusColor(), 7);
  EXPECT_EQ(g->hasHeaderText(0), 1);
  EXPECT_EQ(g->hasHeaderText(1), 0);
  auto* l = new AMapLevelGraph(&axis, 0);
  l->SetNLevels(12);
  EXPECT_EQ(l->getNLevels(), 12);
  EXPECT_EQ(l->hasHeaderText(0), 1);
  EXPECT_EQ(l->hasHeaderText(1), 0);
  glPalPar() = saved;
}

TEST(MapGraphs, ANarrowBeamIsDrawnAtTrueSizeWithoutABox) {
  // 8 units = 16 pixels of a 200-pixel plot: not more than a tenth.
  BeamPlot b(8, 4, 90);
  const ABeamMarkLayout L = BeamMarkLayout(b.axis, b.access->GetBeam());
  EXPECT_EQ(L.scale, 1);
  EXPECT_EQ(L.A, 16);
  EXPECT_EQ(L.B, 8);
  Canvas c(240, 120);
  DrawBeamMark(&b.axis, b.access.get(), c.dc);
  EXPECT_EQ(c.At(L.centre.x, L.centre.y), kGrey);
  const CRect ink = inkBox(c, kBlack);
  EXPECT_NEAR(ink.Width(), 16, 1);  // along x at position angle 90
  EXPECT_NEAR(ink.Height(), 8, 1);
  EXPECT_EQ(c.At(0, 99), kWhite);  // no frame
  EXPECT_EQ(c.At(0, 80), kWhite);
}

TEST(MapGraphs, AWideBeamIsReducedInALabelledBox) {
  // 30 units = 60 pixels, three tenths of the plot: drawn a third of its size, labelled 1:3.
  BeamPlot b(30, 15, 0);
  const ABeamMarkLayout L = BeamMarkLayout(b.axis, b.access->GetBeam());
  ASSERT_EQ(L.scale, 3);
  EXPECT_EQ(L.A, 20);
  const int m = 100 / 40;
  EXPECT_EQ(L.box, CRect(0, 100 - 2 * m - 20, 2 * m + 20, 100));
  Canvas c(240, 120);
  DrawBeamMark(&b.axis, b.access.get(), c.dc);
  EXPECT_EQ(c.At(0, 90), kBlack);            // frame, left edge
  EXPECT_EQ(c.At(12, L.box.top), kBlack);    // frame, top edge
  EXPECT_EQ(c.At(L.box.right + 2, 90), kWhite);
  // The ellipse (across x at angle 0: 10 pixels wide, 20 high) fills grey; the label is ink inside the box.
  int grey = 0, ink = 0;
  for (int y = L.box.top + 1; y < L.box.bottom - 1; ++y)
    for (int x = L.box.left + 1; x < L.box.right - 1; ++x) {
      grey += c.At(x, y) == kGrey;
      ink += c.At(x, y) == kBlack;
    }
  EXPECT_GT(grey, 60);
  EXPECT_GT(ink, 40);  // outline and the text "1:3"
  // Well inside the ellipse only the label's glyphs are black.
  int glyphs = 0;
  for (int y = L.centre.y - 8; y <= L.centre.y + 8; ++y)
    for (int x = L.centre.x - 4; x <= L.centre.x + 4; ++x) {
      const double u = (x - L.centre.x) / 4.5, v = (y - L.centre.y) / 9.0;
      if (u * u + v * v < 1) glyphs += c.At(x, y) == kBlack;
    }
  EXPECT_GT(glyphs, 5);
}

TEST(MapGraphs, NoBeamNoMarker) {
  BeamPlot zero(0, 4, 10);
  Canvas c(240, 120);
  const unsigned long long blank = c.surface.Hash();
  DrawBeamMark(&zero.axis, zero.access.get(), c.dc);
  EXPECT_EQ(c.surface.Hash(), blank);
  // A complex map's access has no beam.
  ACMapAccess cm;
  DrawBeamMark(&zero.axis, &cm, c.dc);
  EXPECT_EQ(c.surface.Hash(), blank);
  // An access that is not a map access is left alone.
  AMatrixAccess plain;
  DrawBeamMark(&zero.axis, &plain, c.dc);
  EXPECT_EQ(c.surface.Hash(), blank);
}

TEST(MapGraphs, BeamIntoThePictureBuffer) {
  WorkPalette pal;
  BeamPlot b(30, 15, 0);
  HPALETTE h = pal.handle;
  b.axis.setPalette(&h);
  b.axis.setOptions(ABAxis::afDIB);
  ADIBase dib(CRect(0, 0, 200, 100));
  dib = 226;  // work colour 0
  b.axis.SetDib(&dib);
  Canvas c(240, 120);
  DrawBeamMark(&b.axis, b.access.get(), c.dc);
  b.axis.SetDib(nullptr);
  const ABeamMarkLayout L = BeamMarkLayout(b.axis, b.access->GetBeam());
  EXPECT_EQ(dib.GetPixel(0, 90), 227);  // frame in work colour 1
  EXPECT_EQ(dib.GetPixel(L.centre.x, L.centre.y - 8), 229);  // ellipse in work colour 3
  int label = 0;
  for (int y = L.box.top + 2; y < L.box.bottom - 2; ++y)
    for (int x = L.box.left + 2; x < L.box.right - 2; ++x) label += dib.GetPixel(x, y) == 227;
  EXPECT_GT(label, 20);
  EXPECT_EQ(c.surface.Hash(), Canvas(240, 120).surface.Hash());  // nothing went to the context
}

}  // namespace

}  // namespace maps_map_graph_test

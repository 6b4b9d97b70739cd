// The map frame's drawing: equal scales, the colour bar, the level bars and their place, the names, and the
// bitmap pictures kept in the cache file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <foundation/AFile.h>
#include <platcore/UiScript.h>
#include <platcore/files.h>
#include <platgui/drawing.h>

#include "axes/A2_3DAxis.h"
#include "axis_test_util.h"
#include "colour/ADIBase.h"
#include "colour/APalette.h"

namespace axes_color_axis_draw_test {

using namespace axistest;
using kittest::Canvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// The colour of palette entry i of the test palette's scale.
COLORREF ramp(int i) { return RGB(i, 255 - i, 100); }

// A graph that wants colours and/or levels and paints its z range as vertical stripes of the classes, into the
// pass's bitmap or the context.
class StripeGraph : public ProbeGraph {
public:
  StripeGraph(ABAxis* a, TMinMax r, int colors, int levels) : ProbeGraph(a, r), colors_(colors), levels_(levels) {}
  int isColors() override { return colors_ > 0; }
  int getNColors() override { return colors_; }
  int isLevels() override { return levels_ > 0; }
  int getNLevels() override { return levels_; }
  void draw(CDC& dc, CRect& rect, TMinMax& r) override {
    ProbeGraph::draw(dc, rect, r);
    auto* ax = static_cast<A2_3DAxis*>(axis);
    const int w = rect.Width();
    for (int x = rect.left + 1; x < rect.right; ++x) {
      const double z = r.z.min + (r.z.max - r.z.min) * (x - rect.left) / w;
      const DWORD c = ax->getColor(z);
      if (ax->dib())
        ax->dib()->FillRect(CRect(x, rect.top + 1, x, rect.bottom - 1), (short)(c & 0xFF));
      else
        dc.FillSolidRect(x, rect.top + 1, 1, rect.Height() - 1, c);
    }
  }

private:
  int colors_, levels_;
};

// An axis that records the bar calls: kind (1 vertical level bar, 2 horizontal, 3 colour bar), flags and areas.
class BarAxis : public A2_3DAxis {
public:
  using A2_3DAxis::A2_3DAxis;
  struct Call {
    int kind, flags;
    CRect in, out;
  };
  std::vector<Call> calls;
  std::vector<Call> of(int kind, int flags) const {
    std::vector<Call> v;
    for (auto& c : calls)
      if (c.kind == kind && c.flags == flags) v.push_back(c);
    return v;
  }
  void VertLevelsBar(CDC& dc, CRect& area, int fh, int flags, int& perLine) override {
    Call c{1, flags, area, area};
    A2_3DAxis::VertLevelsBar(dc, area, fh, flags, perLine);
    c.out = area;
    calls.push_back(c);
  }
  void HorizLevelsBar(CDC& dc, CRect& area, int fh, int flags) override {
    Call c{2, flags, area, area};
    A2_3DAxis::HorizLevelsBar(dc, area, fh, flags);
    c.out = area;
    calls.push_back(c);
  }
  void ColorBar(CDC& dc, CRect& area, CRect& frame, int fh, int n, int flags, ABFile* file) override {
    Call c{3, flags, area, area};
    A2_3DAxis::ColorBar(dc, area, frame, fh, n, flags, file);
    c.out = area;
    calls.push_back(c);
  }
};

class MapFrame : public ::testing::Test {
protected:
  void SetUp() override { SetAxisCacheFolder(CString(tmp.dir().c_str()) + "/"); }
  void TearDown() override { SetAxisCacheFolder(""); }

  BarAxis* make(TMinMax r, int options) {
    auto* a = new BarAxis(1, 1, &r, options);
    a->setPalette(&pal.handle);
    return a;
  }
  static int fontHeightFor(CDC& dc, CRect rect) {
    ABAxis probe;
    return probe.calcFontHeight(dc, rect);
  }

  TempDir tmp;
  WorkPalette pal;
};

TEST_F(MapFrame, EqualScalesKeepTheMapSquareAndCentred) {
  struct {
    int w, h;
  } cases[] = {{700, 360}, {360, 700}};
  for (auto& c : cases) {
    Canvas canvas(c.w, c.h);
    CRect rect(0, 0, c.w, c.h);
    std::unique_ptr<BarAxis> a(make(rangeOf(0, 10, 0, 10, 0, 1), ABAxis::afEqualScale));
    new StripeGraph(a.get(), a->getMinMax(), 0, 0);
    a->draw(canvas.dc, rect);
    const CRect g = a->getGraphRect();
    EXPECT_LE(std::abs(g.Width() - g.Height()), 1) << c.w << "x" << c.h;
    EXPECT_TRUE(a->isFlagSet(ABAxis::afEqualScale));
    const int FH = fontHeightFor(canvas.dc, rect);
    if (c.w > c.h) {
      // the height limits the square; the free width is shared on both sides
      EXPECT_GT(g.Height(), c.h - 6 * FH);
      EXPECT_LE(std::abs((g.left - rect.left) - (rect.right - g.right)), 6 * FH);
    } else {
      // the width limits it; the composition sits in the middle of the height
      EXPECT_GT(g.Width(), c.w - 6 * FH);
      const int above = g.top - rect.top, below = rect.bottom - g.bottom;
      EXPECT_GT(above, 3 * FH);
      EXPECT_LE(std::abs(above - below), 4 * FH);
    }
  }
}

TEST_F(MapFrame, EqualScalesAreDroppedForRangesTooUnequal) {
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  std::unique_ptr<BarAxis> a(make(rangeOf(0, 100, 0, 5, 0, 1), ABAxis::afEqualScale));
  new StripeGraph(a.get(), a->getMinMax(), 0, 0);
  a->draw(canvas.dc, rect);
  EXPECT_FALSE(a->isFlagSet(ABAxis::afEqualScale));
  const CRect g = a->getGraphRect();
  EXPECT_LT(g.Width(), 20 * g.Height());  // not the ratio of the ranges: the map fills the space
  EXPECT_GT(g.Height(), 400 / 2);
  EXPECT_GT(g.Width(), 600 * 3 / 4);
}

TEST_F(MapFrame, ColourBarBelowThePlotAndNoLevelBarWithoutLevelGraphs) {
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  std::unique_ptr<BarAxis> a(make(rangeOf(0, 10, 0, 10, 0, 10), 0));
  new StripeGraph(a.get(), a->getMinMax(), 10, 0);
  a->draw(canvas.dc, rect);
  ASSERT_NE(a->GetColorOP(), nullptr);
  EXPECT_TRUE(a->of(1, 0).empty());
  EXPECT_TRUE(a->of(2, 0).empty());
  ASSERT_EQ(a->of(3, A2_3DAxis::bfMeasure).size(), 1u);
  auto drawn = a->of(3, 0);
  ASSERT_EQ(drawn.size(), 1u);
  const CRect g = a->getGraphRect();
  const CRect bar = drawn[0].out;
  EXPECT_EQ(bar.left, g.left);
  EXPECT_GT(bar.top, g.bottom);
  EXPECT_LE(bar.bottom, rect.bottom);
  // the ten classes from left to right, each in its colour, under the plot
  const int FH = fontHeightFor(canvas.dc, rect);
  const int y = bar.top + FH / 2 + 1;
  const int B = g.Width() + 1;
  for (int k = 0; k < 10; ++k) {
    const int x = bar.left + (int)((k + 0.5) * (B - 1) / 10);
    EXPECT_EQ(canvas.At(x, y), ramp(k)) << k;
  }
  // the stripes of the plot use the same colours
  EXPECT_EQ(canvas.At(g.left + g.Width() / 20, (g.top + g.bottom) / 2), ramp(0));
  EXPECT_EQ(canvas.At(g.right - g.Width() / 20, (g.top + g.bottom) / 2), ramp(9));
}

TEST_F(MapFrame, LevelBarBesideAWideMapAndBelowANarrowOne) {
  struct {
    int w, h, kind;
  } cases[] = {{700, 400, 1}, {260, 700, 2}};
  for (auto& c : cases) {
    Canvas canvas(c.w, c.h);
    CRect rect(0, 0, c.w, c.h);
    std::unique_ptr<BarAxis> a(make(rangeOf(0, 10, 0, 10, 0, 1), ABAxis::afEqualScale));
    new StripeGraph(a.get(), a->getMinMax(), 0, 4);
    a->draw(canvas.dc, rect);
    const int other = c.kind == 1 ? 2 : 1;
    EXPECT_EQ(a->of(c.kind, A2_3DAxis::bfMeasure).size(), 1u) << c.w;
    ASSERT_EQ(a->of(c.kind, 0).size(), 1u) << c.w;
    EXPECT_TRUE(a->of(other, 0).empty()) << c.w;
    const CRect g = a->getGraphRect();
    const CRect area = a->of(c.kind, 0)[0].in;
    if (c.kind == 1) {
      EXPECT_GT(area.left, g.right);
      EXPECT_EQ(area.top, g.top);
      EXPECT_EQ(area.bottom, g.bottom);
    } else {
      EXPECT_GT(area.top, g.bottom);
      EXPECT_EQ(area.left, g.left);
      EXPECT_EQ(area.right, g.right);
    }
    EXPECT_LE(area.right, rect.right);
  }
}

TEST_F(MapFrame, ZeroGetsALongerMarkOnTheLevelBar) {
  Canvas canvas(700, 400);
  CRect rect(0, 0, 700, 400);
  std::unique_ptr<BarAxis> a(make(rangeOf(0, 10, 0, 10, -1, 1), 0));
  new StripeGraph(a.get(), a->getMinMax(), 0, 4);
  a->draw(canvas.dc, rect);
  ASSERT_EQ(a->of(1, 0).size(), 1u);
  const CRect area = a->of(1, 0)[0].in;
  const int FH = fontHeightFor(canvas.dc, rect);
  ASSERT_GE(FH / 5, 2);
  const int y0 = area.bottom - (int)(0.5 * area.Height() + 0.5);
  for (int x = area.left - FH / 5; x < area.left + FH / 2; ++x) EXPECT_EQ(canvas.At(x, y0), kBlack) << x;
  // an ordinary level: a short mark inside only
  const double level = a->GetLevel(5);
  const int y = area.bottom - (int)((level + 1) / 2 * area.Height() + 0.5);
  EXPECT_EQ(canvas.At(area.left + 1, y), kBlack);
  EXPECT_EQ(canvas.At(area.left - 1, y), kWhite);
  EXPECT_EQ(canvas.At(area.left + FH / 3 + 1, y), kWhite);
}

TEST_F(MapFrame, ALevelBarOfAFewLinesPutsItsLevelsOnOneLine) {
  Canvas canvas(600, 400);
  std::unique_ptr<BarAxis> a(make(rangeOf(0, 10, 0, 10, -1, 1), 0));
  new StripeGraph(a.get(), a->getMinMax(), 0, 8);
  a->setUpParameters();
  ASSERT_EQ(a->nLevels(), 16);
  const int FH = 12;
  struct {
    int lines, perLine;
  } cases[] = {{2, 16}, {3, 16}, {4, 16}, {7, 4}, {19, 1}};
  for (auto& c : cases) {
    CRect area(300, 10, 600, 10 + c.lines * FH);
    int perLine = -1;
    a->VertLevelsBar(canvas.dc, area, FH, A2_3DAxis::bfMeasure, perLine);
    // one more per line when the name is longer than a level: here the name is empty
    EXPECT_EQ(perLine, c.perLine) << c.lines;
    EXPECT_GT(area.right, 300 + 2 * FH / 3) << c.lines;
  }
}

TEST_F(MapFrame, TheYNameTakesItsRoomAtTheLeft) {
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  const int FH = fontHeightFor(canvas.dc, rect);
  std::unique_ptr<BarAxis> plain(make(rangeOf(0, 10, 0, 10, 0, 1), 0));
  new StripeGraph(plain.get(), plain->getMinMax(), 0, 0);
  plain->draw(canvas.dc, rect);
  std::unique_ptr<BarAxis> named(make(rangeOf(0, 10, 0, 10, 0, 1), 0));
  new StripeGraph(named.get(), named->getMinMax(), 0, 0);
  named->setNameOY("Declination");
  Canvas other(600, 400);
  named->draw(other.dc, rect);
  // the same free width is centred: the plot starts half the allowance further right and is that much narrower
  EXPECT_EQ(plain->getGraphRect().Width() - named->getGraphRect().Width(), 7 * FH / 4);
  // the name is drawn whole: its column at the left is inked, nothing of it sticks out of the rectangle
  const CRect g = named->getGraphRect();
  bool inked = false;
  for (int x = rect.left; x < g.left - FH; ++x)
    for (int y = g.top; y < g.bottom; ++y)
      if (other.At(x, y) != kWhite) inked = true;
  EXPECT_TRUE(inked);
  EXPECT_GE(g.left - 7 * FH / 4, rect.left);
}

TEST_F(MapFrame, BitmapPicturesAreCachedAndReadBack) {
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  std::unique_ptr<BarAxis> a(make(rangeOf(0, 10, 0, 10, 0, 10), ABAxis::afDIB | ABAxis::afCache));
  auto* g = new StripeGraph(a.get(), a->getMinMax(), 10, 0);
  a->draw(canvas.dc, rect);
  EXPECT_EQ(g->draws, 1);
  ASSERT_FALSE(a->getCacheFile().IsEmpty());
  const auto fresh = canvas.surface.Hash();

  // two pictures: the plot, then the colour bar, both of class indices
  std::unique_ptr<AArray<ADIBase*>> dibs(a->LoadDIBs());
  ASSERT_EQ(dibs->count(), 2);
  const CRect gr = a->getGraphRect();
  EXPECT_EQ((*dibs)(0)->GetRect(), CRect(gr.left, gr.top, gr.right, gr.bottom));
  EXPECT_EQ((*dibs)(0)->GetPixel(gr.left + 2, (gr.top + gr.bottom) / 2), 0);
  EXPECT_EQ((*dibs)(0)->GetPixel(gr.right - 2, (gr.top + gr.bottom) / 2), 9);
  EXPECT_EQ((*dibs)(1)->GetRect().left, gr.left);
  EXPECT_GT((*dibs)(1)->GetRect().top, gr.bottom);
  for (int i = 0; i < dibs->count(); ++i) delete (*dibs)(i);

  // an unchanged frame: the picture comes from the cache, the graph is not asked again
  canvas.surface.Fill(kBlack);
  a->setFlag(ABAxis::afSameFrame, 1);
  a->draw(canvas.dc, rect);
  EXPECT_EQ(g->draws, 1);
  EXPECT_EQ(canvas.surface.Hash(), fresh);
  EXPECT_FALSE(a->isFlagSet(ABAxis::afSameFrame));

  // the play map changes the shown colours of the same pictures
  a->GetColorOP()->SetInvert(1);
  a->setFlag(ABAxis::afSameFrame, 1);
  a->draw(canvas.dc, rect);
  EXPECT_EQ(g->draws, 1);
  EXPECT_EQ(canvas.At(gr.left + 2, (gr.top + gr.bottom) / 2), ramp(9));
  EXPECT_EQ(canvas.At(gr.right - 2, (gr.top + gr.bottom) / 2), ramp(0));

  // the axis removes its cache file
  const CString path = a->getCacheFile();
  a.reset();
  EXPECT_FALSE(plat::fileExists(path));
}

TEST_F(MapFrame, DamagedCacheIsReportedOnceAndRebuilt) {
  plat::UiScript script;
  script.answerBoxes({IDOK, IDOK, IDOK});
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  std::unique_ptr<BarAxis> a(make(rangeOf(0, 10, 0, 10, 0, 10), ABAxis::afDIB | ABAxis::afCache));
  auto* g = new StripeGraph(a.get(), a->getMinMax(), 10, 0);
  a->draw(canvas.dc, rect);
  const auto fresh = canvas.surface.Hash();
  const std::string path = a->getCacheFile().str();
  kittest::writeAll(path, "short");

  for (int pass = 0; pass < 2; ++pass) {
    a->setFlag(ABAxis::afSameFrame, 1);
    a->draw(canvas.dc, rect);
    EXPECT_EQ(canvas.surface.Hash(), fresh) << pass;
  }
  EXPECT_EQ(g->draws, 2);  // drawn again once; the rebuilt cache served the last pass
  auto boxes = script.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0].text, "Error load DIB");

  // a cache that cannot be written: nothing is kept and nothing is reported
  plat::setWriteBudget(10);
  a->setFlag(ABAxis::afSameFrame, 0);
  a->draw(canvas.dc, rect);
  plat::setWriteBudget(-1);
  EXPECT_TRUE(a->getCacheFile().IsEmpty());
  EXPECT_EQ(canvas.surface.Hash(), fresh);
  EXPECT_EQ(script.boxes().size(), 1u);
}

}  // namespace

}  // namespace axes_color_axis_draw_test

// The x/y frame: layout of the plotting area, frame, ticks and grid, graphs at the pixels of the conversions, the
// bitmap mode and the picture cache.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/UiScript.h>
#include <platcore/files.h>
#include <platgui/drawing.h>

#include "axes/A2DAxis.h"
#include "axis_test_util.h"
#include <platgui/qtbridge.h>
#include "colour/ADIBase.h"
#include "colour/APalette.h"

namespace axes_a2daxis_test {

using namespace axistest;
using kittest::Canvas;

namespace {

double* values(std::initializer_list<double> v) {
  double* a = new double[v.size()];
  int i = 0;
  for (double x : v) a[i++] = x;
  return a;
}

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

class Frame2D : public ::testing::Test {
protected:
  void SetUp() override { SetAxisCacheFolder(CString(tmp.dir().c_str()) + "/"); }
  void TearDown() override { SetAxisCacheFolder(""); }

  // An axis over x 0..10, y 0..100 with the given options, and crosses of red at three points.
  A2DAxis* make(int options, int xDirect = 1) {
    TMinMax r = rangeOf(0, 10, 0, 100);
    auto* a = new A2DAxis(xDirect, 1, &r, options);
    a->setPalette(&pal.handle);
    return a;
  }
  static void addCrosses(ABAxis* a) {
    new AGraphXYPoint(a, values({2, 5, 8}), values({20, 50, 80}), 3, nullptr, 0, 6, a->workColor(7), 0);
  }
  static int fontHeightFor(CDC& dc, CRect rect) {
    ABAxis probe;
    return probe.calcFontHeight(dc, rect);
  }

  TempDir tmp;
  WorkPalette pal;
};

TEST_F(Frame2D, PlottingAreaBelowTheHeaderAndAboveTheLabels) {
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  const int FH = fontHeightFor(canvas.dc, rect);
  ASSERT_GT(FH, 8);

  std::unique_ptr<A2DAxis> plain(make(0));
  plain->draw(canvas.dc, rect);
  const CRect g = plain->getGraphRect();
  EXPECT_EQ(plain->getFHeight(), FH);
  EXPECT_EQ(g.top, FH / 2 + FH / 2);  // an empty header leaves FH above the area
  EXPECT_EQ(g.bottom, 400 - 2 * FH);
  EXPECT_GT(g.left, FH);
  EXPECT_LT(g.right, 600 - FH / 2);

  std::unique_ptr<A2DAxis> named(make(0));
  named->setNameOX("Time");
  named->setNameOY("Flux~, Jy");
  named->draw(canvas.dc, rect);
  EXPECT_EQ(named->getGraphRect().bottom, 400 - 2 * FH - (int)(1.5 * FH));
  EXPECT_EQ(named->getGraphRect().left, g.left + (int)(1.5 * FH));

  // Headers push the area down by their height.
  int tops[3];
  const char* headers[3] = {"", "One line", "First line\nSecond line"};
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<A2DAxis> a(make(0));
    auto* graph = new ProbeGraph(a.get(), rangeOf(0, 10, 0, 100));
    graph->header[0] = headers[i];
    a->draw(canvas.dc, rect);
    tops[i] = a->getGraphRect().top;
  }
  EXPECT_EQ(tops[0], g.top);
  EXPECT_GT(tops[1], tops[0] - FH / 2);
  const int line = tops[1] - FH / 2;
  EXPECT_GT(line, FH / 2);
  EXPECT_EQ(tops[2] - FH / 2, 2 * line);

  // Border limits.
  std::unique_ptr<A2DAxis> bounded(make(0));
  bounded->getBorderRect() = CRect(200, 60, 100, 120);
  bounded->draw(canvas.dc, rect);
  EXPECT_EQ(bounded->getGraphRect(), CRect(200, 60, 500, 280));
}

TEST_F(Frame2D, FrameTicksAndGraphsAtTheirPixels) {
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  std::unique_ptr<A2DAxis> a(make(0));
  addCrosses(a.get());
  a->draw(canvas.dc, rect);
  const CRect g = a->getGraphRect();
  EXPECT_EQ(a->getFlag() & ABAxis::afSameFrame, 0);
  // Frame.
  EXPECT_EQ(canvas.At(g.left, (g.top + g.bottom) / 2), kBlack);
  EXPECT_EQ(canvas.At(g.right, (g.top + g.bottom) / 2 + 3), kBlack);
  EXPECT_EQ(canvas.At((g.left + g.right) / 2 + 3, g.top), kBlack);
  EXPECT_EQ(canvas.At((g.left + g.right) / 2 + 3, g.bottom), kBlack);
  // Crosses where the conversions put them, nothing else inside the frame.
  std::set<std::pair<int, int>> centres;
  for (double x : {2.0, 5.0, 8.0}) {
    int gx = a->RPXtoGPX(x), gy = a->RPYtoGPY(x * 10);
    EXPECT_EQ(canvas.At(gx, gy), kRed) << x;
    EXPECT_EQ(canvas.At(gx + 1, gy), kRed) << x;
    EXPECT_EQ(canvas.At(gx, gy - 1), kRed) << x;
    EXPECT_EQ(canvas.At(gx + 1, gy + 1), kWhite) << x;
  }
  int inside = 0;
  for (int y = g.top + 1; y < g.bottom; ++y)
    for (int x = g.left + 1; x < g.right; ++x) inside += canvas.At(x, y) != kWhite;
  const int arm = std::max(1, (int)((double)a->getFHeight() / 6 + 0.5));
  EXPECT_EQ(inside, 3 * (4 * arm + 1));
  // Major x ticks reach FH / 2 below the frame at the conversions' pixels, minor ones half as far.
  const int FH = a->getFHeight();
  const int major = a->RPXtoGPX(4), minor = a->RPXtoGPX(4.4);
  EXPECT_EQ(canvas.At(major, g.bottom + FH / 2 - 1), kBlack);
  EXPECT_EQ(canvas.At(minor, g.bottom + FH / 4 - 1), kBlack);
  EXPECT_EQ(canvas.At(minor, g.bottom + FH / 4 + 1), kWhite);
  // y ticks go out to the left.
  EXPECT_EQ(canvas.At(g.left - FH / 2 + 1, a->RPYtoGPY(60)), kBlack);
}

TEST_F(Frame2D, GridIsDottedOnTheContextAndDashedInTheBitmap) {
  struct Case {
    int options;
    int minRun, maxRun;  // runs of inked pixels along a grid line
  } cases[] = {{1, 3, 3}, {1 | 16, 4, 4}};
  for (const Case& c : cases) {
    Canvas canvas(600, 400);
    CRect rect(0, 0, 600, 400);
    std::unique_ptr<A2DAxis> a(make(c.options));
    a->draw(canvas.dc, rect);
    const CRect g = a->getGraphRect();
    const int gx = a->RPXtoGPX(6);
    // Whole runs only (a gap on both sides), between the horizontal grid lines that cross the column.
    int inked = 0, lo = 1000, hi = 0;
    for (int k = 0; k < 5; ++k) {
      int run = 0;
      bool gapSeen = false;
      for (int y = a->RPYtoGPY(20 * (k + 1)) + 1; y < a->RPYtoGPY(20 * k); ++y) {
        if (canvas.At(gx, y) != kWhite) {
          ++inked;
          ++run;
          continue;
        }
        if (run && gapSeen) lo = std::min(lo, run), hi = std::max(hi, run);
        run = 0;
        gapSeen = true;
      }
    }
    EXPECT_GT(inked, (g.Height() - 2) / 3) << c.options;
    EXPECT_LT(inked, (g.Height() - 2) * 2 / 3) << c.options;
    EXPECT_EQ(lo, c.minRun) << c.options;
    EXPECT_EQ(hi, c.maxRun) << c.options;
    // Between the grid lines the area stays clear.
    const int between = a->RPXtoGPX(6.5);
    for (int y = a->RPYtoGPY(58); y <= a->RPYtoGPY(42); ++y) ASSERT_EQ(canvas.At(between, y), kWhite) << y;
  }
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  std::unique_ptr<A2DAxis> a(make(0));
  a->draw(canvas.dc, rect);
  const CRect g = a->getGraphRect();
  for (int y = g.top + 1; y < g.bottom; ++y) ASSERT_EQ(canvas.At(a->RPXtoGPX(6), y), kWhite) << y;
}

TEST_F(Frame2D, BitmapModeDrawsTheSamePicture) {
  unsigned long long hashes[2];
  for (int i = 0; i < 2; ++i) {
    Canvas canvas(500, 350);
    CRect rect(0, 0, 500, 350);
    std::unique_ptr<A2DAxis> a(make(i ? 16 : 0));
    a->setNameOX("Frequency, %sHz");
    addCrosses(a.get());
    a->draw(canvas.dc, rect);
    EXPECT_EQ(a->dib(), nullptr);  // the bitmap lives for one pass
    EXPECT_TRUE(a->getCacheFile().IsEmpty());
    hashes[i] = canvas.surface.Hash();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(Frame2D, BitmapModeWithoutAnyPaletteDrawsOnTheContext) {
  // the default palette beside the tests is hidden: the axis finds no palette at all
  TempDir empty;
  SetDefaultPaletteFolder(CString(empty.dir().c_str()) + "/");
  struct Unhide {
    ~Unhide() { SetDefaultPaletteFolder(""); }
  } unhide;
  DeleteGlobalPalette();
  unsigned long long hashes[2];
  for (int i = 0; i < 2; ++i) {
    Canvas canvas(400, 300);
    CRect rect(0, 0, 400, 300);
    TMinMax r = rangeOf(0, 10, 0, 100);
    A2DAxis a(1, 1, &r, i ? 16 : 0);
    addCrosses(&a);
    a.draw(canvas.dc, rect);
    EXPECT_FALSE(a.hasPalette());
    hashes[i] = canvas.surface.Hash();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(Frame2D, LabelsStayInsideTheRectangle) {
  for (int xDirect : {1, -1, 2}) {
    Canvas canvas(460, 330);
    CRect rect(30, 20, 430, 310);
    TMinMax r = xDirect == 2 ? rangeOf(0, 7200, -3, 12) : rangeOf(-0.37, 9.2, -3, 12);
    A2DAxis a(xDirect, 1, &r, 1);
    a.setNameOX("x");
    a.setNameOY("y");
    a.draw(canvas.dc, rect);
    for (auto& p : inked(canvas, CRect(0, 0, 460, 330))) {
      ASSERT_TRUE(rect.PtInRect(CPoint(p.first, p.second))) << xDirect << ": " << p.first << "," << p.second;
    }
    // A descending scale has its minimum at the right.
    if (xDirect < 0) {
      EXPECT_EQ(a.RPXtoGPX(-0.37), a.getGraphRect().right);
    }
  }
}

// The texts of the labels left of the plotting area (the y labels), in the order drawn.
std::vector<std::string> yLabels(A2DAxis& a) {
  std::vector<std::string> v;
  for (const AxisLabel& l : a.getLabels())
    if (l.rect.right <= a.getGraphRect().left && l.rect.Height() < 2 * a.getFHeight()) v.push_back(l.text.GetString());
  return v;
}

TEST_F(Frame2D, LogarithmicScalesAreLabelledInDecades) {
  Canvas canvas(500, 400);
  CRect rect(0, 0, 500, 400);
  TMinMax r = rangeOf(0, 10, 2, 2000);
  A2DAxis a(1, 0, &r, 0);
  a.setNameOY("Flux density, Jy");
  a.draw(canvas.dc, rect);
  if (const char* dir = getenv("PLAT_SHOTS")) plat::SurfaceImage(canvas.surface).save(QString(dir) + "/log-axis.png");
  EXPECT_EQ(yLabels(a), (std::vector<std::string>{"10", "100", "1000"}));
  // the 2 to 9 of each decade are marked, shorter than the powers of ten
  const CRect g = a.getGraphRect();
  const int FH = a.getFHeight();
  for (double v : {20.0, 300.0, 50.0}) EXPECT_NE(canvas.At(g.left - 2, a.RPYtoGPY(v)), kWhite) << v;
  EXPECT_EQ(canvas.At(g.left - FH / 2 + 1, a.RPYtoGPY(20)), kWhite);
  EXPECT_NE(canvas.At(g.left - FH / 2 + 1, a.RPYtoGPY(100)), kWhite);

  // within one decade every tick is labelled; a range short of two powers of ten adds 2 and 5
  struct Case {
    double lo, hi;
    std::vector<std::string> labels;
  } cases[] = {{2, 4, {"2", "3", "4"}}, {3, 80, {"10", "5", "20", "50"}}};
  for (const Case& c : cases) {
    TMinMax q = rangeOf(0, 10, c.lo, c.hi);
    A2DAxis b(1, 0, &q, 0);
    b.draw(canvas.dc, rect);
    EXPECT_EQ(yLabels(b), c.labels) << c.lo;
  }
  // a logarithmic x scale too
  TMinMax q = rangeOf(1, 1e4, 0, 1);
  A2DAxis c(0, 1, &q, 0);
  c.draw(canvas.dc, rect);
  std::vector<std::string> below;
  for (const AxisLabel& l : c.getLabels())
    if (l.rect.top >= c.getGraphRect().bottom && l.rect.top < c.getGraphRect().bottom + c.getFHeight()) below.push_back(l.text.GetString());
  EXPECT_EQ(below, (std::vector<std::string>{"1", "10", "100", "1000", "10000"}));
}

// Columns of the row just below the plotting area that carry tick marks.
int markColumns(const Canvas& canvas, const CRect& g) {
  int n = 0;
  for (int x = g.left + 1; x < g.right; ++x) n += canvas.At(x, g.bottom + 2) != kWhite;
  return n;
}

TEST_F(Frame2D, TimeScalesHaveNoMinorMarks) {
  Canvas canvas(600, 400);
  CRect rect(0, 0, 600, 400);
  TMinMax r = rangeOf(0, 7200, 0, 1);
  A2DAxis time(2, 1, &r, 0);
  time.draw(canvas.dc, rect);
  EXPECT_EQ(markColumns(canvas, time.getGraphRect()), 4);  // ticks at 25, 50, 75 and 100 minutes; 0 is the frame

  Canvas other(600, 400);
  A2DAxis linear(1, 1, &r, 0);
  linear.draw(other.dc, rect);
  EXPECT_GT(markColumns(other, linear.getGraphRect()), 20);
}

TEST_F(Frame2D, CachedPictureIsTheFreshOne) {
  plat::UiScript script;
  Canvas first(500, 350), second(500, 350);
  CRect rect(0, 0, 500, 350);
  std::unique_ptr<A2DAxis> a(make(1 | 16 | 256));
  auto* probe = new ProbeGraph(a.get(), rangeOf(0, 10, 0, 100));
  addCrosses(a.get());
  a->draw(first.dc, rect);
  const CString path = a->getCacheFile();
  ASSERT_FALSE(path.IsEmpty());
  EXPECT_EQ(getfPath(path), CString(tmp.dir().c_str()) + "/");
  EXPECT_TRUE(IsFileExists(path));
  EXPECT_EQ(probe->draws, 1);

  a->setFlag(ABAxis::afSameFrame, 1);  // the host saw the same frame
  a->draw(second.dc, rect);
  EXPECT_EQ(probe->draws, 1);  // the graphs were not asked again
  EXPECT_EQ(second.surface.Hash(), first.surface.Hash());
  EXPECT_EQ(a->getFlag() & ABAxis::afSameFrame, 0);
  EXPECT_EQ(script.boxCount(), 0);

  // Without the hint the picture is drawn again into the same file.
  a->draw(second.dc, rect);
  EXPECT_EQ(probe->draws, 2);
  EXPECT_EQ(a->getCacheFile(), path);
  a.reset();
  EXPECT_FALSE(IsFileExists(path));  // the axis takes its cache with it
}

TEST_F(Frame2D, DamagedCacheIsReportedOnceAndRebuilt) {
  plat::UiScript script;
  Canvas fresh(500, 350);
  CRect rect(0, 0, 500, 350);
  std::unique_ptr<A2DAxis> a(make(16 | 256));
  auto* probe = new ProbeGraph(a.get(), rangeOf(0, 10, 0, 100));
  addCrosses(a.get());
  a->draw(fresh.dc, rect);
  const CString path = a->getCacheFile();
  ASSERT_FALSE(path.IsEmpty());
  const std::string good = kittest::readAll(path.GetString());

  struct Damage {
    const char* what;
    std::string bytes;  // empty: the file is removed
  } damages[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"missing", ""},
      {"other frame", [&] {
         std::string s = good;
         s[0] = (char)(s[0] + 1);
         return s;
       }()},
      {"garbage", std::string(40, '\x7f')},
  };
  int draws = probe->draws;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    if (d.bytes.empty())
      plat::removeFile(path);
    else
      kittest::writeAll(path.GetString(), d.bytes);
    Canvas canvas(500, 350);
    a->setFlag(ABAxis::afSameFrame, 1);
    a->draw(canvas.dc, rect);
    EXPECT_EQ(probe->draws, ++draws);  // drawn afresh
    EXPECT_EQ(canvas.surface.Hash(), fresh.surface.Hash());
    EXPECT_EQ(kittest::readAll(path.GetString()), good);  // and stored again

    Canvas again(500, 350);
    a->setFlag(ABAxis::afSameFrame, 1);
    a->draw(again.dc, rect);
    EXPECT_EQ(probe->draws, draws);  // the rebuilt cache serves
    EXPECT_EQ(again.surface.Hash(), fresh.surface.Hash());
  }
  ASSERT_EQ(script.boxCount(), 1);
  EXPECT_STREQ(script.boxes()[0].text, "Error load DIB");
}

TEST_F(Frame2D, NoCacheYetOrNoRoomForOne) {
  plat::UiScript script;
  Canvas canvas(300, 200);
  CRect rect(0, 0, 300, 200);
  // The hint before anything was stored: drawn and stored, nothing reported.
  std::unique_ptr<A2DAxis> a(make(16 | 128 | 256));
  auto* probe = new ProbeGraph(a.get(), rangeOf(0, 10, 0, 100));
  a->draw(canvas.dc, rect);
  EXPECT_EQ(probe->draws, 1);
  EXPECT_FALSE(a->getCacheFile().IsEmpty());

  // A folder that cannot take the file: no cache, the next pass draws again.
  SetAxisCacheFolder(CString(tmp.dir().c_str()) + "/missing/folder/");
  std::unique_ptr<A2DAxis> b(make(16 | 256));
  auto* p2 = new ProbeGraph(b.get(), rangeOf(0, 10, 0, 100));
  b->draw(canvas.dc, rect);
  EXPECT_TRUE(b->getCacheFile().IsEmpty());
  b->setFlag(ABAxis::afSameFrame, 1);
  b->draw(canvas.dc, rect);
  EXPECT_EQ(p2->draws, 2);
  EXPECT_EQ(script.boxCount(), 0);

  // Without bitmap mode nothing is cached at all.
  std::unique_ptr<A2DAxis> c(make(256 | 128));
  c->draw(canvas.dc, rect);
  EXPECT_TRUE(c->getCacheFile().IsEmpty());
}

TEST_F(Frame2D, AxisTypes) {
  A2DAxis a;
  AB2DAxis b;
  EXPECT_EQ(a.GetAxisType(), 11);
  EXPECT_EQ(b.GetAxisType(), 10);
  EXPECT_EQ(a.getOptions(), 1);
  EXPECT_EQ(a.xIntervals(), 5);
  EXPECT_EQ(a.nxpDigit(), 1);
  EXPECT_EQ(a.nymDigit(), 2);
  EXPECT_EQ(a.getBorderRect(), CRect(-1, -1, -1, -1));
  EXPECT_EQ(a.getStopFlag(), nullptr);
}

}  // namespace

}  // namespace axes_a2daxis_test

// The multi-graph axis: panels, pages, rows, shared or own y scales and the graphs clipped to their rows.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <platgui/drawing.h>

#include "axes/A2DAxisMulti.h"
#include "axis_test_util.h"
#include <platgui/qtbridge.h>

namespace axes_a2daxis_multi_test {

using namespace axistest;
using kittest::Canvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

double* values(std::initializer_list<double> v) {
  double* a = new double[v.size()];
  int i = 0;
  for (double x : v) a[i++] = x;
  return a;
}

// Panel k (from 0) covers x 0..10 + k and y k..k + 1.
struct Panels {
  explicit Panels(int n, int options = 0) : axis(std::make_unique<A2DAxisMulti>(1, 1, nullptr, options)) {
    for (int k = 0; k < n; ++k) probes.push_back(new ProbeGraph(axis.get(), rangeOf(0, 10 + k, k, k + 1)));
  }
  void draw(Canvas& c, CRect rect) { axis->draw(c.dc, rect); }
  std::unique_ptr<A2DAxisMulti> axis;
  std::vector<ProbeGraph*> probes;
};

TEST(A2DAxisMulti, PanelsAndPages) {
  Panels p(7);
  EXPECT_EQ(p.axis->GetAxisType(), 15);
  EXPECT_EQ(p.axis->itemCount(), 7);
  EXPECT_EQ(p.axis->getPageItems(), 4);
  EXPECT_EQ(p.axis->getnPage(), 2);
  EXPECT_EQ(p.axis->yIntervals(), 3);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(p.axis->isItemVisible(i), i <= 4) << i;
  EXPECT_EQ(p.axis->setCurrentPage(2), 1);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(p.axis->isItemVisible(i), i >= 5) << i;

  Canvas canvas(600, 500);
  p.draw(canvas, CRect(0, 0, 600, 500));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p.probes[k]->draws, 0) << k;
  const CRect common = p.axis->getCommonRect();
  const int rowHeight = common.Height() / 4;
  for (int k = 4; k < 7; ++k) {
    ASSERT_EQ(p.probes[k]->draws, 1) << k;
    const CRect row = p.probes[k]->lastRect;
    EXPECT_EQ(row, p.axis->getRect(k - 3)) << k;  // the top three rows
    EXPECT_EQ(row.Height(), rowHeight);
    EXPECT_EQ(p.probes[k]->axisRects.back(), row);
  }
  EXPECT_EQ(p.axis->getRect(1).top, common.top);
  EXPECT_EQ(p.axis->getRect(4).bottom, common.top + 4 * rowHeight);
  EXPECT_EQ(p.axis->getGraphRect(), common);  // the common frame after the pass

  // A page beyond the last shows no rows.
  p.axis->setCurrentPage(3);
  p.draw(canvas, CRect(0, 0, 600, 500));
  for (ProbeGraph* g : p.probes) EXPECT_LE(g->draws, 1);
  CRect r;
  EXPECT_EQ(p.axis->drawChilds(canvas.dc, r, p.axis->getMinMax()), 0);

  // Fewer panels than a page: the page shrinks to them.
  Panels two(2);
  two.draw(canvas, CRect(0, 0, 600, 500));
  EXPECT_EQ(two.axis->getPageItems(), 2);
  EXPECT_EQ(two.axis->getnPage(), 1);
  EXPECT_EQ(two.probes[1]->lastRect.bottom, two.axis->getCommonRect().top + two.axis->getCommonRect().Height() / 2 * 2);
}

TEST(A2DAxisMulti, ItemsJoinTheLastPanel) {
  A2DAxisMulti axis(1, 1, nullptr, 0);
  auto* a = new ProbeGraph(&axis, rangeOf(0, 1, 0, 1), 1);  // opens the first panel
  EXPECT_EQ(axis.itemCount(), 1);
  auto* b = new ProbeGraph(&axis, rangeOf(0, 2, 5, 6), 1);
  EXPECT_EQ(axis.itemCount(), 1);
  auto* c = new ProbeGraph(&axis, rangeOf(0, 3, 7, 8));
  EXPECT_EQ(axis.itemCount(), 2);
  EXPECT_EQ(axis.item(0)->count(), 2);
  EXPECT_EQ(axis.item(0)->graph(1), b);
  EXPECT_EQ(axis.item(1)->graph(0), c);
  (void)a;
  // Panel ranges gather their graphs; the frame gathers every panel.
  TMinMax& r0 = axis.item(0)->getMinMax();
  EXPECT_EQ(r0.x.max, 2);
  EXPECT_EQ(r0.y.min, 0);
  EXPECT_EQ(r0.y.max, 6);
  TMinMax& all = axis.createMinMax();
  EXPECT_EQ(all.x.min, 0);
  EXPECT_EQ(all.x.max, 3);
  EXPECT_EQ(all.y.min, 0);
  EXPECT_EQ(all.y.max, 8);
  EXPECT_EQ(all.z.max, 3);  // the z pair gathers the panels' x ranges
  // A range the owner set is kept.
  TMinMax given = rangeOf(-1, 1, -2, 2);
  A2DAxisMulti set(1, 1, &given, 0);
  new ProbeGraph(&set, rangeOf(0, 10, 0, 10));
  EXPECT_EQ(set.createMinMax().x.max, 1);
}

TEST(A2DAxisMulti, OwnOrSharedYRanges) {
  for (int options : {0, 2}) {
    Panels p(3, options);
    Canvas canvas(500, 400);
    p.draw(canvas, CRect(0, 0, 500, 400));
    for (int k = 0; k < 3; ++k) {
      const TMinMax& seen = p.probes[k]->lastRange;
      EXPECT_EQ(seen.x.min, 0) << k;
      EXPECT_EQ(seen.x.max, 12) << k;  // the common x range
      if (options == 2) {
        EXPECT_EQ(seen.y.min, 0) << k;
        EXPECT_EQ(seen.y.max, 3) << k;
      } else {
        EXPECT_EQ(seen.y.min, k) << k;
        EXPECT_EQ(seen.y.max, k + 1) << k;
      }
    }
    EXPECT_EQ(p.axis->getCommonMnMx().y.max, 3);
    // Mouse work on a panel sets its row and range; panels off the page change nothing.
    EXPECT_EQ(p.axis->setGraphItem(2), 0);
    EXPECT_EQ(p.axis->getGraphRect(), p.probes[1]->lastRect);
    EXPECT_EQ(p.axis->getMinMax().y.max, options == 2 ? 3 : 2);
    const int mid = (p.probes[1]->lastRect.top + p.probes[1]->lastRect.bottom) / 2;
    EXPECT_NEAR(p.axis->GPYtoRPY(mid), 1.5, 0.05);
    CRect before = p.axis->getGraphRect();
    EXPECT_EQ(p.axis->setGraphItem(9), 0);
    EXPECT_EQ(p.axis->getGraphRect(), before);
  }
}

TEST(A2DAxisMulti, GraphsStayInTheirRows) {
  A2DAxisMulti axis(1, 1, nullptr, 0);
  TMinMax narrow = rangeOf(0, 10, 0, 1);
  // The curve reports y 0..1 but climbs to 5: what lies above its row is cut off.
  new AGraphXYLine(&axis, values({0, 10}), values({0, 5}), 2, &narrow, 0, 1, RGB(255, 0, 0), 0);
  new AGraphXYLine(&axis, values({0, 10}), values({3, 3}), 2, nullptr, 0, 1, RGB(0, 0, 255), 0);
  Canvas canvas(500, 400);
  CRect rect(0, 0, 500, 400);
  axis.draw(canvas.dc, rect);
  const CRect row1 = axis.getRect(1), row2 = axis.getRect(2);
  int red = 0, blue = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 500; ++x) {
      COLORREF c = canvas.At(x, y);
      if (c == RGB(255, 0, 0)) {
        ++red;
        ASSERT_TRUE(x >= row1.left && x <= row1.right && y >= row1.top && y <= row1.bottom) << x << "," << y;
      } else if (c == RGB(0, 0, 255)) {
        ++blue;
        ASSERT_TRUE(x >= row2.left && x <= row2.right && y >= row2.top && y <= row2.bottom) << x << "," << y;
      }
    }
  EXPECT_GT(red, row1.Width() / 10);
  EXPECT_GT(blue, row2.Width() / 2);
}

TEST(A2DAxisMulti, LabelsNearARowTopStayInsideIt) {
  A2DAxisMulti axis(1, 1, nullptr, 0);
  new ProbeGraph(&axis, rangeOf(0, 10, 0, 3));  // a tick at the very top of the row
  Canvas canvas(500, 400);
  CRect rect(0, 0, 500, 400);
  axis.draw(canvas.dc, rect);
  const CRect common = axis.getCommonRect();
  for (int y = 0; y < common.top - 1; ++y)
    for (int x = 0; x < common.left - 1; ++x) ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
  // ... and the label of the bottom tick does not run below the frame, beside the x labels.
  for (int y = common.bottom + 2; y < common.bottom + axis.getFHeight() / 4; ++y)
    for (int x = 0; x < common.left - axis.getFHeight() / 2; ++x) ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
}

// Rows of column x between top and bottom (exclusive) that hold ink.
int inkedRows(const Canvas& c, int x, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) n += c.At(x, y) != kWhite;
  return n;
}

TEST(A2DAxisMulti, LogarithmicPanelsOverOneDecadeGetMinorMarks) {
  struct Case {
    TMnMx y;
    int marks;  // at the inner side of the frame
  } cases[] = {
      // three ticks (2 and 4 on the row's edges), nine minor marks between neighbours
      {{2, 4}, 1 + 18},
      // 2 .. 9, 10, 20 .. 90: enough ticks, no minor marks; the mark of 10 has the frame's width of two
      {{1.5, 95}, 16 + 2},
  };
  for (const Case& c : cases) {
    A2DAxisMulti axis(1, 0, nullptr, 0);
    new ProbeGraph(&axis, rangeOf(0, 10, c.y.min, c.y.max));
    Canvas canvas(600, 700);
    CRect rect(0, 0, 600, 700);
    axis.draw(canvas.dc, rect);
    const int FH = axis.getFHeight();
    ASSERT_GE(FH / 5, 3);
    const CRect row = axis.getRect(1);
    EXPECT_EQ(inkedRows(canvas, row.left + 2, row.top + 2, row.bottom - 1), c.marks) << c.y.min;
    EXPECT_EQ(inkedRows(canvas, row.right - 2, row.top + 2, row.bottom - 1), c.marks) << c.y.min;
    // The marks of 3 lie where the logarithmic conversion puts them.
    axis.setGraphItem(1);
    EXPECT_NE(canvas.At(row.left + 2, axis.RPYtoGPY(3)), kWhite);
  }
}

TEST(A2DAxisMulti, LabelsAndNamesNeverOverprint) {
  A2DAxisMulti axis(1, 0, nullptr, 0);
  const TMnMx ranges[4] = {{1e-3, 1e3}, {2, 5}, {10, 40}, {0.5, 0.9}};  // the first over six decades
  for (const TMnMx& y : ranges) new ProbeGraph(&axis, rangeOf(0, 10, y.min, y.max));
  axis.item(0)->setOYName("A very long name of the quantity in the first panel, Jy");
  Canvas canvas(520, 420);
  CRect rect(0, 0, 520, 420);
  axis.draw(canvas.dc, rect);
  const auto& labels = axis.getLabels();
  ASSERT_GT(labels.size(), 12u);
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) {
      CRect both;
      EXPECT_FALSE(both.IntersectRect(&labels[i].rect, &labels[j].rect))
          << labels[i].text.GetString() << " and " << labels[j].text.GetString();
    }
  // the long name is cut to its row, with an ellipsis
  const CRect row = axis.getRect(1);
  bool cut = false;
  for (const AxisLabel& l : labels)
    if (l.text.Find("...") >= 0) {
      cut = true;
      EXPECT_GE(l.rect.top, row.top);
      EXPECT_LE(l.rect.bottom, row.bottom);
    }
  EXPECT_TRUE(cut);
  // the six decades keep labels of powers of ten
  std::set<std::string> shown;
  for (const AxisLabel& l : labels) shown.insert(l.text.GetString());
  EXPECT_TRUE(shown.count("1000") && shown.count("0.001")) << "decades at the ends of the first row";
  if (const char* dir = getenv("PLAT_SHOTS")) plat::SurfaceImage(canvas.surface).save(QString(dir) + "/multi-axis.png");
}

TEST(A2DAxisMulti, HeaderFromThePanels) {
  A2DAxisMulti axis(1, 1, nullptr, 0);
  auto* a = new ProbeGraph(&axis, rangeOf(0, 1, 0, 1));
  auto* b = new ProbeGraph(&axis, rangeOf(0, 1, 0, 1));
  a->header[0] = "first ";
  b->header[0] = "ignored";
  b->header[1] = "second";
  EXPECT_STREQ(axis.getHeaderString(), "first second");
  Canvas canvas(500, 400);
  CRect rect(0, 0, 500, 400);
  axis.draw(canvas.dc, rect);
  const int FH = axis.getFHeight();
  EXPECT_GT(axis.getCommonRect().top, rect.top + FH / 2);

  A2DAxisMulti plain(1, 1, nullptr, 0);
  new ProbeGraph(&plain, rangeOf(0, 1, 0, 1));
  plain.draw(canvas.dc, rect);
  EXPECT_EQ(plain.getCommonRect().top, rect.top + FH / 2);
}

TEST(A2DAxisMulti, CurvesClearThePanelName) {
  A2DAxisMulti axis(1, 1, nullptr, 0);
  new AGraphXYLine(&axis, values({0, 1}), values({0, 1}), 2, nullptr, 0, 1, 0, 0);
  axis.item(0)->setOYName("Flux");
  axis.item(0)->setInfo("owner's text");
  axis.setUpParameters();
  EXPECT_STREQ(axis.item(0)->getOYName(), "");
  EXPECT_STREQ(axis.item(0)->getInfo(), "owner's text");
}

TEST(A2DAxisMulti, EmptyAndFlatFramesDrawSafely) {
  Canvas canvas(300, 200);
  CRect rect(0, 0, 300, 200);
  A2DAxisMulti none(1, 1, nullptr, 0);
  none.draw(canvas.dc, rect);
  EXPECT_EQ(none.getnPage(), 0);

  A2DAxisMulti flat(2, 0, nullptr, 1 | 4);
  new AGraphXYLine(&flat, values({5, 5}), values({7, 7}), 2, nullptr, 0, 1, RGB(255, 0, 0), 0);
  new ProbeGraph(&flat, rangeOf(5, 5, 0, 0));
  flat.draw(canvas.dc, rect);
  EXPECT_LT(flat.getMinMax().x.min, flat.getMinMax().x.max);
  int red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) red += canvas.At(x, y) == RGB(255, 0, 0);
  EXPECT_EQ(red, 0);  // a single point makes no line
}

}  // namespace

}  // namespace axes_a2daxis_multi_test

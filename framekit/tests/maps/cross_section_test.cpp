// Cross-section files and the profile graph: items written and read back, the scratch file made exclusively
// and removed on a failed write, the header text, the range, and the polynomial fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <axes/A2DAxis.h>
#include <foundation/Convert.h>
#include <maps/ACrossSecGraph.h>
#include <maps/ADPolyApr_X0.h>
#include <platcore/files.h>

#include "maps_test_util.h"

namespace maps_cross_section_test {

using namespace mapstest;

namespace {

ACrossMapItem item(double x1, double y1, double x2, double y2, std::vector<double> xs, std::vector<double> ys) {
  ACrossMapItem it;
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  for (double v : xs) it.xs.Add(v);
  for (double v : ys) it.ys.Add(v);
  return it;
}

bool sameItems(ACrossItems& a, ACrossItems& b) {
  if (a.count() != b.count()) return false;
  for (int i = 0; i < a.count(); ++i) {
    ACrossMapItem &p = a(i), &q = b(i);
    if (p.x1 != q.x1 || p.y1 != q.y1 || p.x2 != q.x2 || p.y2 != q.y2) return false;
    if (p.xs.count() != q.xs.count() || p.ys.count() != q.ys.count()) return false;
    for (int k = 0; k < p.xs.count(); ++k)
      if (p.xs(k) != q.xs(k) || p.ys(k) != q.ys(k)) return false;
  }
  return true;
}

TEST(CrossFile, ItemsWrittenAndReadBackAreEqual) {
  TempDir tmp;
  ACrossItems items;
  items.Add(item(0, 0, 3, 4, {0, 1, 2.5}, {10, -1, 3}));
  items.Add(item(3, 4, 3, 4, {}, {}));
  items.Add(item(3, 4, -1, 2, {2.5, 7}, {3, 8}));
  const CString path = tmp.path("a.$$$").c_str();
  ASSERT_EQ(StoreCrossFile(items, path), 1);
  // count, then per item 4 doubles, n, n doubles, m, m doubles
  EXPECT_EQ(readAll(path.GetString()).size(), 4u + 3 * (32 + 8) + (3 + 3 + 2 + 2) * 8);
  AFile f;
  ASSERT_TRUE(f.Open(path, 0x8000));
  ACrossItems back;
  ASSERT_EQ(back.Load(f), 1);
  EXPECT_TRUE(sameItems(items, back));

  // An existing file is never overwritten.
  writeAll(tmp.path("taken.$$$"), "keep");
  EXPECT_EQ(StoreCrossFile(items, tmp.path("taken.$$$").c_str()), 0);
  EXPECT_EQ(readAll(tmp.path("taken.$$$")), "keep");
  // A write that fails removes the file.
  plat::setWriteBudget(50);
  EXPECT_EQ(StoreCrossFile(items, tmp.path("short.$$$").c_str()), 0);
  plat::setWriteBudget(-1);
  EXPECT_FALSE(plat::fileExists(tmp.path("short.$$$").c_str()));
  // A folder that does not exist gives no file.
  EXPECT_EQ(StoreCrossFile(items, tmp.path("missing/b.$$$").c_str()), 0);
}

struct Profile {
  explicit Profile(ACrossItems& items, int order) {
    path = tmp.path("p.$$$").c_str();
    EXPECT_EQ(StoreCrossFile(items, path), 1);
    graph = new ACrossSecGraph(&axis, 0);  // owned by the axis
    graph->SetParameters(path, order);
  }
  TempDir tmp;
  CString path;
  A2DAxis axis{1, 1, nullptr, 0};
  ACrossSecGraph* graph;
};

TEST(CrossSecGraph, HeaderTextAndRange) {
  ACrossItems items;
  items.Add(item(1.25, -2, 4.25, 2, {0, 2.5, 5}, {1, 4, 2}));
  items.Add(item(4.25, 2, 4.25, 6, {5, 7, 9}, {2, -3, 0.5}));
  Profile p(items, -1);
  p.graph->SetTitle("3C 84, I, 4850MHz, ");
  CString angles = CString(", ") + valToStr(std::trunc((90 - std::atan2(4.0, 3.0) * 57.29577951308232) * 100 + 0.5) *
                                            0.01) + "\xC2\xB0, 0\xC2\xB0";
  CString want;
  want.Format("3C 84, I, 4850MHz, Start position at X: %s, Y: %s, Angles: 0\xC2\xB0%s\nmin:(X=%s, Y=%s), max:(X=%s, Y=%s)",
              nValToStr(1.25, 10).GetString(), nValToStr(-2, 4).GetString(), angles.GetString(),
              nValToStr(7, 10).GetString(), nValToStr(-3, 5).GetString(), nValToStr(2.5, 10).GetString(),
              nValToStr(4, 5).GetString());
  EXPECT_STREQ(p.graph->getHeaderText(0), want);
  EXPECT_EQ(p.graph->GetPeak(), 4);

  // The range widens from unset and pads y by a tenth; a pair on one side of 0 never crosses it.
  TMinMax r;
  r.init();
  p.graph->getMinMax(r);
  EXPECT_EQ(r.x.min, 0);
  EXPECT_EQ(r.x.max, 9);
  EXPECT_DOUBLE_EQ(r.y.max, 4.7);
  EXPECT_DOUBLE_EQ(r.y.min, -3.7);
  ACrossItems positive;
  positive.Add(item(0, 0, 1, 0, {0, 1}, {1, 11}));
  Profile q(positive, -1);
  r.init();
  q.graph->getMinMax(r);
  EXPECT_EQ(r.y.min, 0);
  EXPECT_DOUBLE_EQ(r.y.max, 12);

  // A missing file: "Error", no range, and the graph loads nothing.
  ACrossSecGraph* lost = new ACrossSecGraph(&p.axis, 0);
  lost->SetParameters(p.path + ".gone", 2);
  EXPECT_STREQ(lost->getHeaderText(0), "Error");
  EXPECT_EQ(lost->Assign(), nullptr);
  // A file cut inside an item is refused as a whole.
  std::string bytes = readAll(p.path.GetString());
  writeAll((p.path + ".cut").GetString(), bytes.substr(0, bytes.size() - 5));
  lost->SetParameters(p.path + ".cut", -1);
  EXPECT_STREQ(lost->getHeaderText(0), "Error");
}

TEST(CrossSecGraph, TheFileGoesWithTheGraphNotWithItsCopies) {
  ACrossItems items;
  items.Add(item(0, 0, 1, 1, {0, 1}, {1, 2}));
  auto p = std::make_unique<Profile>(items, -1);
  const std::string path = p->path.GetString();
  { ACrossSecGraph copy(*p->graph); }
  EXPECT_TRUE(plat::fileExists(path.c_str()));
  p.reset();
  EXPECT_FALSE(plat::fileExists(path.c_str()));
}

TEST(ProfileFit, OrdersAndTheirCurves) {
  // A cubic sampled on 0 ... 1000 is fitted by order 3 to 1e-9 relative.
  std::vector<double> x, y;
  for (int k = 0; k <= 200; ++k) {
    const double v = 5.0 * k;
    x.push_back(v);
    y.push_back(3 + 0.02 * v - 4e-5 * v * v + 3e-8 * v * v * v);
  }
  ADPolyApr_X0 cubic(4);
  ASSERT_EQ(cubic.Fit(x.data(), y.data(), 0, (int)x.size() - 1), 0);
  for (size_t k = 0; k < x.size(); k += 7) EXPECT_NEAR(cubic.Value(x[k]), y[k], 1e-9 * std::fabs(y[k]));
  EXPECT_DOUBLE_EQ(cubic.m_scale * 0 + cubic.m_offset, -1);
  EXPECT_DOUBLE_EQ(cubic.m_scale * 1000 + cubic.m_offset, 1);
  // One abscissa maps to 0; the home class keeps the raw abscissa.
  double same[3] = {7, 7, 7}, v3[3] = {1, 2, 3};
  ADPolyApr_X0 flat(1);
  ASSERT_EQ(flat.Fit(same, v3, 0, 2), 0);
  EXPECT_EQ(flat.m_scale, 0);
  EXPECT_EQ(flat.m_offset, 0);
  AAprPoly<double> home(4);
  ASSERT_EQ(home.Fit(x.data(), y.data(), 0, 50), 0);
  EXPECT_EQ(home.m_scale, 1);
  EXPECT_EQ(home.m_offset, 0);

  // Order 0 over all samples of all segments is their mean.
  ACrossItems items;
  items.Add(item(0, 0, 1, 1, {0, 1, 2}, {1, 2, 3}));
  items.Add(item(1, 1, 2, 2, {2, 3}, {3, 10}));
  ADPolyApr_X0 mean(1);
  ASSERT_EQ(FitCrossItems(items, mean), 0);
  EXPECT_DOUBLE_EQ(mean.Value(123), (1 + 2 + 3 + 3 + 10) / 5.0);
  // Fewer samples than order + 1: no fit.
  ADPolyApr_X0 tooMany(6);
  EXPECT_EQ(FitCrossItems(items, tooMany), 3);
}

// The fit curve drawn over the profile: a horizontal dotted line at the mean for order 0, none for order -1,
// none when the fit fails.
TEST(ProfileFit, FitCurveIsDrawnOnlyWhenFitted) {
  ACrossItems items;
  items.Add(item(0, 0, 1, 0, {0, 10, 20, 30, 40}, {0, 40, 0, 40, 20}));
  auto drawn = [&](int order) {
    Profile p(items, order);
    CRect plot(0, 0, 160, 100);
    p.axis.setGraphRect(plot);
    TMinMax r = rangeOf(0, 40, 0, 40);
    p.axis.getMinMax() = r;
    p.axis.setFHeight(12);
    Canvas c(170, 110);
    p.axis.setDc(&c.dc);
    CRect rc(0, 0, 160, 100);
    p.graph->draw(c.dc, rc, r);
    p.axis.setDc(nullptr);
    // Red (work colour 7) pixels in the row of the mean, 20, away from the vertex marks.
    int red = 0;
    const int row = p.axis.RPYtoGPY(20);
    for (int x = 5; x < 155; ++x)
      if (x % 40 > 4 && x % 40 < 36) red += c.At(x, row) == RGB(255, 0, 0);
    return red;
  };
  EXPECT_GT(drawn(0), 30);
  EXPECT_EQ(drawn(-1), 0);
  EXPECT_EQ(drawn(5), 0);  // 5 samples cannot carry 6 coefficients
}

}  // namespace

}  // namespace maps_cross_section_test

// The spectrum graph's pieces: the ranges a spectrum asks of linear and logarithmic scales, the caption, the axis
// titles, the inverted work colours, and the drawing of equal frequencies, single points and gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "views/AFQSGraph.h"
#include "views/AGraphDlg.h"

namespace band_graph_test {

TEST(SpectrumGraph, RangesOfLinearAndLogarithmicScales) {
  // The second point's error reaches below zero: it does not widen the y range.
  const double x[] = {1e9, 2e9, 4e9}, y[] = {4, 2, 1}, e[] = {0.5, 3, 0.1};
  struct Case {
    int linearX, linearY;
    TMnMx xr, yr;
  };
  for (const Case& c : std::vector<Case>{
           {1, 1, {0.85e9, 4.15e9}, {0.9 - 0.18, 4.5 + 0.18}},  // 5 % of the span on both sides
           {0, 0, {1e9, 1e10}, {0.1, 10}},                      // the decades holding the range
           {1, 0, {0.85e9, 4.15e9}, {0.1, 10}},
       }) {
    AMSD2DAxisMulti axis(c.linearX, c.linearY, 0);
    auto* g = new AFQSGraph(&axis, x, y, e, 3, 1e9, 4, -1);
    TMinMax r;
    r.init();
    g->getMinMax(r);
    EXPECT_NEAR(r.x.min, c.xr.min, 1e-6 * c.xr.max) << c.linearX << c.linearY;
    EXPECT_NEAR(r.x.max, c.xr.max, 1e-6 * c.xr.max) << c.linearX << c.linearY;
    EXPECT_NEAR(r.y.min, c.yr.min, 1e-9) << c.linearX << c.linearY;
    EXPECT_NEAR(r.y.max, c.yr.max, 1e-9) << c.linearX << c.linearY;
  }
}

TEST(SpectrumGraph, DecadesAroundARange) {
  struct Case {
    TMnMx in, out;
  };
  for (const Case& c : std::vector<Case>{{{1e9, 8.4e9}, {1e9, 1e10}},
                                         {{9.5e8, 2e9}, {1e8, 1e10}},
                                         {{2.5e9, 2.7e9}, {1e9, 1e10}},  // between two ticks
                                         {{3e9, 1e10}, {1e9, 1e10}},
                                         {{0.02, 30}, {0.01, 100}},
                                         {{5, 5}, {1, 10}},
                                         {{-1, 5}, {-1, 5}}}) {  // not positive: left to the axis
    TMnMx r = c.in;
    LogDecadeRange(r);
    EXPECT_NEAR(r.min, c.out.min, 1e-9 * std::fabs(c.out.min)) << c.in.min << " " << c.in.max;
    EXPECT_NEAR(r.max, c.out.max, 1e-9 * std::fabs(c.out.max)) << c.in.min << " " << c.in.max;
  }
}

TEST(SpectrumGraph, CaptionTitlesAndColours) {
  AMSD2DAxisMulti axis(0, 1, 0);
  const double x[] = {1.4e9, 5e9}, y[] = {2, 1};
  auto* g = new AFQSGraph(&axis, x, y, nullptr, 2, 1.4e9, 2, -0.5);
  EXPECT_EQ(std::string(g->Caption()), "Reference freq: 1400[MHz], Reference intensity: 2, Spectral index: -0.5 ");
  CString oy;
  EXPECT_EQ(std::string(g->getOY(oy)), "KU");
  EXPECT_EQ(g->hasHeaderText(0), 0);

  EXPECT_EQ(std::string(SpectrumAxisTitle("Frequency [%sHz]", 1)), "Frequency [%sHz]");
  EXPECT_EQ(std::string(SpectrumAxisTitle("FLUX ~[Jy]", 0)), "FLUX ~[Jy] (log scale)");

  // Inverted: the fixed table; otherwise the kit's colours.
  const DWORD inverted[10] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(128, 128, 128), RGB(192, 192, 192),
                              RGB(0, 255, 255), RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(0, 255, 0),
                              RGB(0, 255, 0),   RGB(255, 255, 0)};
  AMSD2DAxisMulti on(0, 0, 1);
  A2DAxisMulti plain(0, 0, nullptr, 5);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(on.workColor(i), inverted[i]) << i;
    EXPECT_EQ(axis.workColor(i), plain.workColor(i)) << i;
  }
}

class SpectrumDraw : public plat::test::GuiTest {};

// The curve (work colour 7, red) crosses the column of a frequency between the points; the points are yellow.
TEST_F(SpectrumDraw, EqualFrequenciesSinglePointsAndGaps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> x, y, e;
    double probe;
    bool curve;
  };
  for (const Case& c : std::vector<Case>{
           {{1e9, 1e9, 2e9, 4e9}, {1, 1.1, 0.8, 0.5}, {0.1, 2, 0.1, 0}, 3e9, true},  // the first of equal ones
           {{3e9}, {2}, {0.5}, 5e9, false},                                        // one point: no curve
           {{1e9, 2e9, 4e9}, {1, nan, 0.5}, {0, 0, 0}, 3e9, true},                 // a value missing
       }) {
    auto* axis = new AMSD2DAxisMulti(0, 0, 0);
    new AFQSGraph(axis, c.x.data(), c.y.data(), c.e.data(), (int)c.x.size(), c.x[0], c.y[0], -1);
    AGraphDlg dlg(axis);
    bool ran = false;
    OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND g) {
      ran = true;
      Pump();
      const QImage pane = Grab(dlg.graph.m_hWnd);
      int yellow = 0, red = 0;
      for (int py = 0; py < pane.height(); ++py)
        for (int px = 0; px < pane.width(); ++px) yellow += pane.pixel(px, py) == qRgb(255, 255, 0);
      const int gx = axis->RPXtoGPX(c.probe);
      for (int px = gx - 1; px <= gx + 1; ++px)
        for (int py = 0; py < pane.height(); ++py) red += px >= 0 && px < pane.width() && pane.pixel(px, py) == qRgb(255, 0, 0);
      EXPECT_GT(yellow, 0) << c.x.size();
      EXPECT_EQ(red > 0, c.curve) << c.x.size();
      Command(g, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
}

}  // namespace band_graph_test

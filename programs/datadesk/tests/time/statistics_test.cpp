// The statistics of the time graph's panels: which panels qualify, residuals from an approximation, phases
// in radians, and the dialog's pages.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "axes/A2DAxis.h"
#include "numerics/ANormalRand.h"
#include "res/resource.h"
#include "time/AEGraphWnd.h"
#include "time/AEHistStats.h"
#include "time/AEStatistics.h"
#include "time/AETimeGraph.h"
#include "time_fixture.h"

namespace time_statistics_test {

using namespace timefix;

namespace {

// Points of baselines (1, 2), (1, 3), ... with n points each, the first flagged ones of each flagged.
struct Baseline {
  // The flagged points are part of n, so {150, 60} leaves 90 usable ones.
  int n, flagged;
};
// Appends to points. The real part starts near 5 and climbs by 0.01 per point while the imaginary
// part stays near 1, so a panel's mean can be predicted from n.
void MakePoints(AEBFXYArray& points, const std::vector<Baseline>& bls) {
  ANormalRand gen(7);
  int a1 = 1, a2 = 2;
  for (const Baseline& b : bls) {
    for (int i = 0; i < b.n; ++i) {
      AEBFXYRec p{};
      p.ant1 = (int8_t)a1;
      p.ant2 = (int8_t)a2;
      p.time = 10.0 * i;
      p.count = 1;
      p.re = (float)(5 + 0.01 * i + gen.Next(0, 0.5));
      p.im = (float)(1 + gen.Next(0, 0.5));
      p.flags = i < b.flagged ? kPointFlagged : 0;
      points.Add(p);
    }
    // After antenna 6 the first antenna moves on and the second restarts just above it: 1-6 is
    // followed by 2-3, and ant1 stays below ant2.
    if (++a2 > kAnts) a2 = ++a1 + 1;
  }
}

class Statistics : public plat::test::GuiTest {
protected:
  // Meant for one call per test, because MakePoints adds to whatever points already holds.
  void Build(const std::vector<Baseline>& bls, int part, int approximation = 0) {
    MakePoints(points, bls);
    SelectAll(sel);
    sel.part = part;
    sel.approximation = approximation;
    sel.power = 3;
    graph.SetGraph(BuildTimeGraph(points, sel, nullptr, "[Jy]"), &points, "[Jy]");
  }
  AETimeSelection sel;
  // Declared before graph, which is given their address, so they are destroyed after it.
  AEBFXYArray points;
  AEGraphWnd graph;
};

}  // namespace

TEST_F(Statistics, OnlyPanelsWithAHundredUsableValuesQualify) {
  // 150 points of which 60 are flagged leave 90; 100 points are not more than 100; 101 are.
  Build({{150, 60}, {100, 0}, {101, 0}, {150, 0}}, kPartRe);
  APtrArray<A2DAxis*> axes;
  axes.SetItemAutoDelete(1);
  EXPECT_EQ(CollectStatistics(graph, axes), 2);
  ASSERT_EQ(axes.count(), 2);
  // Panels that do not qualify leave no gap: axes(0) is baseline 1-4 with 101 points and axes(1)
  // is 1-5 with 150.
  auto* h = dynamic_cast<AEHistGraph*>(axes(1)->child(0));
  ASSERT_TRUE(h);
  EXPECT_STREQ((const char*)h->stats().curveName, " 1-5 (1-5)");
  // The index runs from 0 to 149 and averages 74.5, which puts the expected mean at 5.745.
  EXPECT_NEAR(h->stats().mean, 5 + 0.01 * 149 / 2, 0.15);
  EXPECT_STREQ((const char*)axes(0)->getNameOX(), "[Jy]");

  AEGraphWnd none;
  AEBFXYArray few;
  MakePoints(few, {{150, 60}});
  none.SetGraph(BuildTimeGraph(few, sel, nullptr, ""), &few, "");
  ExpectBox(IDOK, "Sorry. There are not enough points to esimate \n  statstics parameters of the sample properly.\n"
                  "         A number of points less than 100.");
  BuildStatistics(none);
}

TEST_F(Statistics, ResidualsFromTheApproximationCentreNearZeroAndPhasesAreInRadians) {
  Build({{200, 0}}, kPartPhase, 1);
  ASSERT_TRUE(graph.Curve(1)->approx);
  APtrArray<A2DAxis*> axes;
  axes.SetItemAutoDelete(1);
  ASSERT_EQ(CollectStatistics(graph, axes), 1);
  auto* h = dynamic_cast<AEHistGraph*>(axes(0)->child(0));
  // The raw phase is about atan(1 / 6), or 0.17 rad, so a mean this close to 0 shows that the
  // approximation was subtracted.
  EXPECT_NEAR(h->stats().mean, 0, 0.02);
  EXPECT_LT(h->stats().dispersion, 0.2) << "radians, not degrees";
  EXPECT_STREQ((const char*)axes(0)->getNameOX(), "~[Rad]");
  EXPECT_STREQ((const char*)h->stats().partName, "Phase");
}

TEST_F(Statistics, NineQualifyingPanelsGivePagesOfFourFourAndOne) {
  Build(std::vector<Baseline>(9, {120, 0}), kPartAmplitude);
  // The handler has to be in place before BuildStatistics opens the dialog, and its IDOK is what
  // closes it.
  OnNextDialog(IDD_STATISTICS, [&](HWND dlg) {
    auto* w = dynamic_cast<AEStatWnd*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_GRAPH_PANE)));
    EXPECT_TRUE(w);
    // A failed cast skips only these checks; the handler must still reach the Command below or the
    // dialog would stay open.
    if (w) {
      EXPECT_EQ(w->Axes(), 9);
      EXPECT_EQ(w->PerPage(), 4);
      EXPECT_EQ(w->GetPages(nullptr), 3);
    }
    KeepCleanShot(*this, dlg, "datadesk-statistics");
    Command(dlg, IDOK);
  });
  BuildStatistics(graph);
}

}  // namespace time_statistics_test

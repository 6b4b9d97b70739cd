// The time graph's axis: panels per baseline and part, their ranges, and the approximations with the choice
// of Auto.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "numerics/AAproximation.h"
#include "time/AETimeGraph.h"
#include "time_fixture.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXTable.h"

namespace time_time_graph_test {

using namespace timefix;

namespace {

// Takes points from the test file through the loader and the sort to a finished axis, so the tests
// see panels as built from real records.
class TimeGraph : public TimeFileTest {
protected:
  // Returns an axis the caller owns, or null when loading fails. Each call loads into the same
  // points member again. extraFlags are set on the loaded points only and do not touch the file.
  AEAxisMulti* Build(int part, int extraFlags = 0) {
    sel->part = part;
    if (Load(points, part) != kLoadOK) return nullptr;
    if (extraFlags)
      for (int k = 0; k < points.count(); ++k) points(k).flags |= (uint16_t)extraFlags;
    // The loader delivers all baselines of one time before the next time; sorting brings each
    // baseline's points together before the panels are built.
    SortPointsByBaseline(points);
    std::unique_ptr<AUVXTable> an(file.GetTable("AN"));
    if (an) antennas.Init(*an);
    return BuildTimeGraph(points, *sel, &antennas, "[%sJy]");
  }
  // Graph 0 of a panel is the measured curve; an approximation, if there is one, comes after it.
  // The result is null if the graph has another type.
  static AEMemGTime* CurveOf(AEAxisMulti& a, int panel) { return dynamic_cast<AEMemGTime*>(a.item(panel)->graph(0)); }

  AEBFXYArray points;
  AUVXAntenns antennas;
};

// An approximation whose fit always fails.
class Failing : public ABAproximation {
public:
  // Any result other than 0 counts as a failed fit.
  int Approximate(float*, float*, int, int) override { return 4; }
};

}  // namespace

TEST_F(TimeGraph, OnePanelPerBaselineAndTwoForTheCombinedParts) {
  Open();
  std::unique_ptr<AEAxisMulti> a(Build(kPartRe));
  ASSERT_TRUE(a);
  ASSERT_EQ(a->itemCount(), kPairs);
  EXPECT_EQ(a->getnPage(), 4) << "four panels to a page";
  AEMemGTime* c = CurveOf(*a, 0);
  ASSERT_TRUE(c);
  EXPECT_STREQ((const char*)c->name, " TLSC1-TLSC2 (1-2)");
  // Setup 1 has 180 records over 15 baselines, which gives 12 times: 0 to 50 and 90 to 140.
  EXPECT_EQ(c->Count(), 12) << "one point per record of setup 1";
  CString oy;
  EXPECT_STREQ((const char*)c->getOY(oy), "Re. [%sJy]");
  TMinMax r;
  r.init();
  c->getMinMax(r);
  EXPECT_EQ((double)r.x.min, 0.0) << "times from 0 are not widened below 0";
  EXPECT_GT((double)r.x.max, 140.0);
  // No approximation was asked for, and -1 stands for none.
  EXPECT_EQ(c->kind, -1);

  std::unique_ptr<AEAxisMulti> b(Build(kPartAmpPhase));
  ASSERT_EQ(b->itemCount(), 2 * kPairs);
  // Panels come in pairs, amplitude then phase, so 2 and 3 are both of the second baseline, 1-3.
  AEMemGTime* ampl = CurveOf(*b, 2);
  AEMemGTime* phase = CurveOf(*b, 3);
  EXPECT_EQ(ampl->part, kPartAmpPhase);
  // The sign of part tells the two halves of a combined panel pair apart; both start at the same
  // point of the shared array.
  EXPECT_EQ(phase->part, -kPartAmpPhase);
  EXPECT_EQ(ampl->first, phase->first);
  // The phase axis spans the full circle even when the data cover less of it.
  EXPECT_LE((double)phase->ranges.y.min, -180.0);
  EXPECT_GE((double)phase->ranges.y.max, 180.0);
  const std::vector<double> v = phase->Values();
  const AEBFXYRec& p = phase->Point(0);
  EXPECT_NEAR(v[0], std::atan2((double)p.im, (double)p.re) * 180 / M_PI, 1e-9) << "degrees";
  r.init();
  ampl->getMinMax(r);
  EXPECT_GE((double)r.y.min, 0.0) << "amplitudes never below 0";
}

TEST_F(TimeGraph, PanelsGetTheirApproximationWhenAskedFor) {
  Open();
  sel->approximation = 1;
  sel->power = 3;
  for (int type : {kApproxChebyshev, kApproxLMS, kApproxAuto}) {
    sel->type = type;
    std::unique_ptr<AEAxisMulti> a(Build(kPartRe));
    AEMemGTime* c = CurveOf(*a, 0);
    ASSERT_TRUE(c && c->approx) << "type " << type;
    EXPECT_EQ(a->item(0)->count(), 2) << "the approximation is drawn in the curve's panel";
    // Auto may settle on any kind that fits, so its choice is not fixed here.
    if (type != kApproxAuto) {
      EXPECT_EQ(c->kind, type);
    }
    // The values grow by 15 per step of 10 s on every baseline: a straight line.
    for (int i = 0; i < c->Count(); ++i) EXPECT_NEAR(c->approx->Value(c->Point(i).time), c->Point(i).re, 0.05);
  }
}

TEST_F(TimeGraph, ABaselineWithEveryPointFlaggedKeepsItsPanelWithoutApproximation) {
  Open();
  sel->approximation = 1;
  sel->type = kApproxAuto;
  std::unique_ptr<AEAxisMulti> a(Build(kPartRe, kPointFlagged));
  // Flagged points are left out of the fit but still count as data of the panel, so all 15 panels
  // remain, each with its curve alone.
  ASSERT_EQ(a->itemCount(), kPairs);
  for (int k = 0; k < kPairs; ++k) {
    EXPECT_EQ(CurveOf(*a, k)->kind, -1);
    EXPECT_EQ(a->item(k)->count(), 1);
  }
}

TEST(TimeApproximation, AutoKeepsTheLowestResidualOfTheKindsThatFit) {
  // A sampled curve that no power 7 fits exactly.
  std::vector<float> x, y;
  for (int i = 0; i < 60; ++i) {
    x.push_back((float)(10 * i));
    y.push_back((float)(std::sin(i * 0.31) + 0.02 * i * i * 0.01 + (i % 3) * 0.05));
  }
  const int n = (int)x.size();
  std::vector<double> residual;
  for (int t = kApproxChebyshev; t <= kApproxLMS; ++t) {
    std::unique_ptr<ABAproximation> a(NewApproximation(t, 7));
    // The last two arguments are the first and last index, both inclusive, hence n - 1.
    ASSERT_EQ(a->Approximate(x.data(), y.data(), 0, n - 1), 0) << "type " << t;
    residual.push_back(SquaredResidual(*a, x.data(), y.data(), n));
  }
  int kind = -1;
  std::unique_ptr<ABAproximation> best(FitApproximation(kApproxAuto, 7, x.data(), y.data(), n, kind));
  ASSERT_TRUE(best);
  int want = 0;
  for (int t = 1; t < 3; ++t)
    if (residual[(size_t)t] < residual[(size_t)want]) want = t;
  // want is an index into residual, so this comparison relies on the kinds being numbered 0, 1, 2
  // from Chebyshev to LMS.
  EXPECT_EQ(kind, want);

  // With Fourier failing the choice is between the other two.
  std::vector<std::unique_ptr<ABAproximation>> c;
  c.emplace_back(NewApproximation(kApproxChebyshev, 7));
  c.emplace_back(new Failing);
  c.emplace_back(NewApproximation(kApproxLMS, 7));
  // The candidates are moved in, and kind comes back as a position in that list. The failed entry
  // keeps its place, so LMS is still 2 and not 1.
  std::unique_ptr<ABAproximation> two(BestApproximation(std::move(c), x.data(), y.data(), n, kind));
  ASSERT_TRUE(two);
  EXPECT_EQ(kind, residual[2] < residual[0] ? 2 : 0);

  // Nothing fits: no approximation.
  std::vector<std::unique_ptr<ABAproximation>> none;
  none.emplace_back(new Failing);
  EXPECT_EQ(BestApproximation(std::move(none), x.data(), y.data(), n, kind), nullptr);
  // kind held 0 or 2 from the previous call, so this also shows that it is reset when nothing
  // fits.
  EXPECT_EQ(kind, -1);
}

TEST(TimeApproximation, PhaseLevelingFollowsTheCurve) {
  // Phases stepping by 100 degrees wrap at 180; leveled they keep growing.
  AEPanelValue plain(kPartPhase, 0), leveled(kPartPhase, 1);
  double last = -1e9;
  for (int i = 0; i < 8; ++i) {
    const double ph = i * 100.0 * M_PI / 180;
    AEBFXYRec p{};
    p.re = (float)std::cos(ph);
    p.im = (float)std::sin(ph);
    const double a = plain.Next(p), b = leveled.Next(p);
    EXPECT_LE(std::fabs(a), 180.0001);
    // At i = 2 the angle is 200 degrees, which atan2 gives as -160; leveling adds a full turn and
    // returns 200. At i = 4 the plain value is 40 and the leveled one 400.
    EXPECT_NEAR(b, i * 100.0, 1e-3);
    EXPECT_GT(b, last);
    last = b;
  }
}

}  // namespace time_time_graph_test

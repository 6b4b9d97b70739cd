// The UV-radius graph and the (u, v, w) graph: binning and fit at draw, sigma flagging by each point's own bin,
// flagging in a rectangle, the integral, the abscissa kinds and their axis names.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "axes/A2DAxis.h"
#include "kit_test_util.h"
#include "numerics/AMeanIntervals.h"
#include "uv/ARandSearch.h"
#include "uv/AEUVRadius.h"
#include "uv_fixture.h"

namespace uv_uv_radius_test {

namespace {

using namespace uvtest;

constexpr double kSpacing = 1.0;  // grid spacing of the 64 bins: the reach is 63 wavelengths

// Bins 0-19 and 21-40 hold four points each at c - 0.4, c - 0.1, c + 0.1, c + 0.4 (c the bin centre), with
// amplitudes model + {-1.5, 0.5, -0.5, 1.5} x s (all positive), s 0.02 in even bins and 0.2 in odd ones; bin 20
// is empty.
// The last record, of weight 0, reaches 63 at the highest frequency.
struct SigmaLayout {
  std::vector<double> r, amplitude;
  int records() const { return (int)r.size() + 1; }
};

SigmaLayout MakeSigma() {
  SigmaLayout s;
  const double offsets[4] = {-0.4, -0.1, 0.1, 0.4}, scatter[4] = {-1.5, 0.5, -0.5, 1.5};
  for (int c = 0; c <= 40; ++c) {
    if (c == 20) continue;
    for (int j = 0; j < 4; ++j) {
      const double r = c * kSpacing + offsets[j];
      // Bin 0 has negative offsets, and a radius cannot be negative, so -0.4 is stored as 0.4. The
      // model squares r and does not care about the sign.
      s.r.push_back(std::fabs(r));
      const double model = 2 * std::exp(-(r / 8) * (r / 8)) + 1.0 * std::exp(-(r / 40) * (r / 40));
      // The sum has to stay positive because it is written as a real part and read back as a
      // modulus. The tightest case is bin 39 at r = 38.6, about 0.39 - 0.30 = 0.09.
      s.amplitude.push_back(model + scatter[j] * (c % 2 ? 0.2 : 0.02));
    }
  }
  return s;
}

class UVRadius : public ddtest::EditorTest {
protected:
  // Replaces the axis, so a graph from an earlier call must not be used afterwards.
  template <class Graph = AEUVRadius>
  Graph* MakeAxis() {
    axis = std::make_unique<A2DAxis>(1, 1, nullptr, 273);
    axis->setFlag(ABAxis::afDIB | ABAxis::afCache, 0);
    auto* g = new Graph(axis.get());
    g->title = "SIM-SOURCE";
    return g;
  }
  // Binning and fitting happen while the axis draws, so tests call this before they look at bins
  // or fit. The axis takes its ranges from the graph first.
  void Draw(AGraph* g) {
    g->getMinMax(axis->getMinMax());
    kittest::Canvas canvas(300, 200);
    CRect rect(0, 0, 300, 200);
    axis->draw(canvas.dc, rect);
  }

  std::string path;
  ABitArray mask = AllFrequencies();
  ABaseLine baselines = AllBaselines();
  std::unique_ptr<A2DAxis> axis;
};

TEST_F(UVRadius, SigmaFlaggingComparesEachPointWithItsOwnBin) {
  const SigmaLayout s = MakeSigma();
  Layout lay;
  lay.records = s.records();
  lay.extra = [&s](int n, AUVXGroup& g, AUVXVisibility& v) {
    g.V = 0;
    g.W = 0;
    if (n == (int)s.r.size()) {
      // This record only stretches the reach: |u| is 63 at the highest frequency, which makes the
      // grid spacing 1, while its zero weights keep it out of the bins.
      g.U = (float)(-63.0 / kF1);
      v(0, 0, 0).weight = v(1, 0, 0).weight = 0;
      return;
    }
    g.U = (float)(s.r[(size_t)n] / kF0);
    v(0, 0, 0) = AUVXComplex(s.amplitude[(size_t)n], 0, 1);
  };
  path = Path("sigma.zid");
  ASSERT_TRUE(Write(path, lay));
  // Channel 1 still carries the default values, not the model's amplitudes, so it is left
  // unmarked.
  mask(1, 0);
  AEUVRadius* g = MakeAxis();
  g->SetParameters(path.c_str(), kUVAmplitude, 0, 1, &mask, &baselines, 1, 0, 0, 1, 1, 1);
  Draw(g);
  ASSERT_NE(g->fit, nullptr);
  // Grid bins 0 to 40 less the empty bin 20 make 40 kept bins.
  ASSERT_EQ(g->bins->n, 40);
  EXPECT_EQ(g->recompute, 0);
  EXPECT_NEAR(g->bins->high, 63, 1e-4);

  // Each point's own grid bin, and its place among the kept bins (bin 20 is the gap).
  Records before = ReadAll(path);
  std::vector<bool> expect, byKeptSpacing;
  const int n = g->bins->n;
  for (size_t i = 0; i < s.r.size(); ++i) {
    const double r = At(before.groups[i].U, kF0), a = std::hypot(before.values[i](0, 0).re, before.values[i](0, 0).im);
    // Rounds to the nearest grid bin, then closes the gap at 20: r = 20.6 gives grid bin 21, which
    // is kept bin 20.
    const int grid = (int)(63 * r / g->bins->high + 0.5);
    const int kept = grid < 20 ? grid : grid - 1;
    const double m = GaussModel(g->fit, r), d = g->BinRms(kept);
    EXPECT_EQ(g->KeptBin(r), kept) << r;
    expect.push_back(a < m - d || a > m + d);
    // The bin boundaries from the kept bins' count put some points into a neighbour.
    const double half = (g->bins->high - g->bins->low) / (2 * (n - 1));
    // Half the spacing that 40 evenly spread bins would have is 63 / 78, about 0.81 if low is 0,
    // against the true 0.5. A point at r = 0.6 then falls into bin 0 although its own bin is 1.
    int b = 0;
    while (b < n - 1 && g->bins->counts[b] + half < r) ++b;
    byKeptSpacing.push_back(a < m - g->BinRms(b) || a > m + g->BinRms(b));
  }
  // Without a difference between the two lists the checks below would pass for either binning.
  ASSERT_NE(expect, byKeptSpacing) << "the fixture tells the two binnings apart";

  // Flagging changes the points the fit rests on, so it sets recompute, and the next draw clears
  // it again.
  ASSERT_EQ(g->FlagOutOfSigma(), kWalkDone);
  EXPECT_EQ(g->recompute, 1);
  Records after = ReadAll(path);
  int flagged = 0;
  for (size_t i = 0; i < s.r.size(); ++i) {
    EXPECT_EQ(after.values[i](0, 0).weight < 0, expect[i]) << "point " << i << " at r " << s.r[i];
    EXPECT_EQ(after.values[i](1, 0).weight, 1.0f) << "unmarked channel";
    flagged += expect[i];
  }
  EXPECT_GT(flagged, 20);
  EXPECT_EQ(after.values.back()(0, 0).weight, 0.0f);

  // The next draw bins the remaining points and fits again.
  Draw(g);
  EXPECT_EQ(g->recompute, 0);
  ASSERT_NE(g->fit, nullptr);
}

// The radii 0 ... 8 fill nine bins, one short of what a fit needs. The draw then leaves fit null
// and recompute set, Integral answers -1, and sigma flagging ends normally without a fit to
// compare with.
TEST_F(UVRadius, FewerThanTenBinsGiveNoFitAndAnEmptyHeader) {
  Layout lay;
  lay.records = 9;  // nine radii, one bin each
  lay.extra = [](int n, AUVXGroup& g, AUVXVisibility&) {
    g.U = Stored(n);
    g.V = 0;
  };
  path = Path("few.zid");
  ASSERT_TRUE(Write(path, lay));
  mask(1, 0);
  AEUVRadius* g = MakeAxis();
  g->SetParameters(path.c_str(), kUVAmplitude, 0, 1, &mask, &baselines, 1, 0, 0, 1, 1, 1);
  Draw(g);
  EXPECT_EQ(g->fit, nullptr);
  EXPECT_EQ(g->recompute, 1);
  EXPECT_EQ(g->getHeaderText(1), "");
  EXPECT_EQ(g->getHeaderText(0), "  ");
  EXPECT_EQ(g->Integral(0, 5), -1);
  EXPECT_EQ(g->FlagOutOfSigma(), kWalkDone);
}

TEST_F(UVRadius, FlagInRectTakesRadiusAndValueAndSetsRecompute) {
  path = Path("rect.zid");
  ASSERT_TRUE(Write(path));
  AEUVRadius* g = MakeAxis();
  g->SetParameters(path.c_str(), kUVReal, 0, 1, &mask, &baselines, 1, 0, 0, 0, 0, 1);
  EXPECT_EQ(axis->getNameOX(), "R (u, v) [%sWaveLengths]");
  EXPECT_EQ(axis->getNameOY(), "Real part [%sJy]");
  g->getMinMax(axis->getMinMax());
  // Cleared by hand so that the 1 found afterwards can only come from the flagging.
  g->recompute = 0;
  // Real parts 1 + n / 10 of Stokes 0; radii up to 20 wavelengths, real part 2 ... 3 (records 10-20).
  double r0 = 0, r1 = 20, y0 = 2, y1 = 3;
  kittest::Canvas canvas(100, 100);
  ASSERT_EQ(g->FlagInRect(canvas.dc, &r0, &y0, &r1, &y1, 0), kWalkDone);
  EXPECT_EQ(g->recompute, 1);
  Records after = ReadAll(path);
  for (int n = 0; n < (int)after.groups.size(); ++n)
    for (int k = 0; k < 2; ++k) {
      // The radius depends on the channel: record 19 at (20, 0) has r = 20.004 in channel 1 and
      // stays out, whatever channel 0 does at the border.
      const double f = k ? kF1 : kF0, u = At(after.groups[n].U, f), v = At(after.groups[n].V, f);
      const double r = std::sqrt(u * u + v * v), re = after.values[n](k, 0).re;
      EXPECT_EQ(after.values[n](k, 0).weight < 0, r <= 20 && re >= 2 && re <= 3) << n << " " << k;
    }
  std::unique_ptr<AEUVRPosArray> list(g->PointsInRect(&r0, &y0, &r1, &y1));
  EXPECT_GT(list->count(), 0) << "flagged points are listed too";
}

TEST_F(UVRadius, TheUVWAbscissaKindsAndTheirNames) {
  path = Path("uvw.zid");
  ASSERT_TRUE(Write(path));
  struct Case {
    int kind;
    const char* name;
  } cases[] = {{0, "U [%sWaveLengths]"}, {1, "V [%sWaveLengths]"}, {2, "W [%sWaveLengths]"},
               {3, "[%sWaveLengths]"}, {4, "Time %s"}};
  AUVXGroup probe;
  probe.U = Stored(10);
  probe.V = Stored(-20);
  probe.W = Stored(5);
  probe.time = 123.5;
  for (const Case& c : cases) {
    // MakeAxis builds a new axis for each kind, so no name is left over from the case before.
    AEUVWGraph* g = MakeAxis<AEUVWGraph>();
    g->SetParameters(path.c_str(), kUVAmplitude, 0, 1, &mask, &baselines, 1, c.kind, 0.0, 0);
    EXPECT_EQ(axis->getNameOX(), c.name);
    EXPECT_EQ(axis->getNameOY(), "Amplitude [%sJy]");
    // Indexed by kind. Kind 3 takes its direction from the angle argument, and at angle 0 it
    // equals V, hence the repeated entry.
    const double want[] = {At(probe.U, kF0), At(probe.V, kF0), At(probe.W, kF0), At(probe.V, kF0), 123.5};
    EXPECT_NEAR(g->Abscissa(probe, kF0), want[c.kind], 1e-9) << c.kind;
  }
  // The direction is the given angle plus 270 degrees: 0 gives 3 pi / 2 and 90 gives 2 pi.
  EXPECT_DOUBLE_EQ(AEUVTheta(0), 3 * M_PI / 2);
  EXPECT_DOUBLE_EQ(AEUVTheta(90), 0 * M_PI + 2 * M_PI);

  AEUVWGraph* g = MakeAxis<AEUVWGraph>();
  g->SetParameters(path.c_str(), kUVAmplitude, 0, 1, &mask, &baselines, 1, 4, 0.0, 0);
  TMinMax r;
  g->getMinMax(r);
  EXPECT_DOUBLE_EQ(r.x.min, 0);
  // Records are 10 s apart from time 0, so record 34 is at 340.
  EXPECT_DOUBLE_EQ(r.x.max, 340);
  Draw(g);
  // Even after a draw this graph has no fit, so the integral is refused and the second header line
  // is absent.
  EXPECT_EQ(g->fit, nullptr);
  EXPECT_EQ(g->Integral(0, 100), -1);
  EXPECT_EQ(g->hasHeaderText(1), 0);
}

TEST_F(UVRadius, FlaggingInTheUVWGraphSkipsZeroWeightsAndNeverRefits) {
  Layout lay;
  lay.extra = [](int n, AUVXGroup&, AUVXVisibility& v) {
    if (n == 3) v(0, 0, 0).weight = 0;
  };
  path = Path("uvwflag.zid");
  ASSERT_TRUE(Write(path, lay));
  AEUVWGraph* g = MakeAxis<AEUVWGraph>();
  g->SetParameters(path.c_str(), kUVReal, 0, 1, &mask, &baselines, 1, 4, 0.0, 0);
  g->getMinMax(axis->getMinMax());
  g->recompute = 0;
  double t0 = 0, t1 = 60, y0 = -10, y1 = 10;  // records 0-6
  std::unique_ptr<AEUVRPosArray> list(g->PointsInRect(&t0, &y0, &t1, &y1));
  // Seven records of two channels make 14 points, less the one of weight 0. Their real parts, 1 to
  // 1.6, all lie within ±10.
  EXPECT_EQ(list->count(), 13) << "the weight-0 point of record 3 is not listed";
  kittest::Canvas canvas(100, 100);
  ASSERT_EQ(g->FlagInRect(canvas.dc, &t0, &y0, &t1, &y1, 0), kWalkDone);
  // With no fit to renew, the flag stays as it was, unlike in the radius graph.
  EXPECT_EQ(g->recompute, 0);
  Records after = ReadAll(path);
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(after.values[n](1, 0).weight < 0, n <= 6) << n;
    EXPECT_EQ(after.values[n](0, 0).weight < 0, n <= 6 && n != 3) << n;
  }
  EXPECT_EQ(after.values[3](0, 0).weight, 0.0f);
}

}  // namespace

}  // namespace uv_uv_radius_test

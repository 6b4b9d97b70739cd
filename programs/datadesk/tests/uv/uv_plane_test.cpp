// The UV-plane graph: flagging a rectangle in the file, the points of a rectangle, the ranges, the type
// switch and the beam estimate from the coverage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "axes/A2_3DAxis.h"
#include "colour/ADIBase.h"
#include "kit_test_util.h"
#include "numerics/AUVBeamMoments.h"
#include "uv/AEUVPlane.h"
#include "uv_fixture.h"
#include "zid/AUVXHeader.h"

namespace uv_uv_plane_test {

namespace {

using namespace uvtest;

// Each test works on a file of its own. The graph is given the addresses of mask and baselines, so
// a test can edit either one after Make and the next walk over the file follows the edit.
class UVPlane : public ddtest::EditorTest {
protected:
  // Writes the layout, hangs a graph on a new axis and opens the window to ±1000 wavelengths, far
  // past the ±30 that the default layout reaches, so that the zoom cuts no point off. It returns
  // void because gtest's ASSERT macros need that in a helper.
  void Make(const Layout& lay = Layout()) {
    path = Path("plane.zid");
    ASSERT_TRUE(Write(path, lay));
    axis = std::make_unique<A2_3DAxis>(-1, 1, nullptr, 305);
    graph = new AEUVPlane(axis.get());
    graph->title = "SIM-SOURCE";
    graph->SetParameters(path.c_str(), 0, 0, 1, &mask, &baselines, 1, 0);
    axis->getMinMax().x = TMnMx(-1000, 1000);
    axis->getMinMax().y = TMnMx(-1000, 1000);
  }
  // Walks the file through the graph, with a throwaway canvas to draw on. With unflag 0 the
  // weights inside the rectangle turn negative; with 1 they turn positive again.
  int Flag(double u0, double v0, double u1, double v1, int unflag) {
    kittest::Canvas canvas(200, 200);
    return graph->FlagInRect(canvas.dc, u0, v0, u1, v1, unflag);
  }

  std::string path;
  ABitArray mask = AllFrequencies();
  ABaseLine baselines = AllBaselines();
  // Members are destroyed in reverse order, so the axis and the graph it owns go before the mask
  // and baselines the graph points to.
  std::unique_ptr<A2_3DAxis> axis;
  AEUVPlane* graph = nullptr;  // owned by the axis
};

TEST_F(UVPlane, FlaggingARectangleTakesItsBorderAndSkipsZeroWeightsAndFlaggedRecords) {
  // Record 25: u = 10, v = 10 at channel 0; record 10 (u 0, v -10) carries a flag byte; record 2 (u -10,
  // v -20) has weight 0 in channel 0.
  Layout lay;
  lay.extra = [](int n, AUVXGroup& g, AUVXVisibility& v) {
    if (n == 10) g.flags = 1;
    if (n == 2) v(0, 0, 0).weight = 0;
  };
  Make(lay);
  // The edges below must come from the stored floats. 10 / 5e9 is rounded when stored, so a
  // literal 10 could fall on either side of the value that the walk compares.
  Records before = ReadAll(path);
  // The rectangle's right edge is record 25's channel-0 u exactly; its top edge record 25's v.
  const double uEdge = At(before.groups[25].U, kF0), vEdge = At(before.groups[25].V, kF0);
  // Columns u = -10, 0, 10 and rows v = -20 ... 10 lie inside at channel 0: 12 points, less
  // records 2 and 10. At channel 1 the coordinates grow by 1.0002, so u = 10 and v = 10 become
  // 10.002 and drop out; 6 points remain, less record 10. That makes 15 flagged points.
  ASSERT_EQ(Flag(-15, -25, uEdge, vEdge, 0), kWalkDone);
  Records after = ReadAll(path);

  int flagged = 0;
  for (int n = 0; n < (int)after.groups.size(); ++n)
    for (int k = 0; k < 2; ++k) {
      const double u = At(before.groups[n].U, k ? kF1 : kF0), v = At(before.groups[n].V, k ? kF1 : kF0);
      const bool inside = u >= -15 && u <= uEdge && v >= -25 && v <= vEdge;
      const float w0 = before.values[n](k, 0).weight, w1 = after.values[n](k, 0).weight;
      EXPECT_EQ(after.values[n](k, 1).weight, 2.0f) << "the other Stokes product stays, record " << n;
      if (n == 10 || w0 == 0) {
        EXPECT_EQ(w1, w0) << "record " << n;
      } else {
        // Flagging only changes the sign, so the size of the weight survives and unflagging can
        // restore it.
        EXPECT_EQ(w1, inside ? -w0 : w0) << "record " << n << " channel " << k;
        flagged += inside;
      }
    }
  EXPECT_LT(after.values[25](0, 0).weight, 0) << "the point on the border is inside";
  EXPECT_GT(after.values[25](1, 0).weight, 0) << "channel 1 of record 25 lies beyond the edge";
  EXPECT_GT(flagged, 4);
  // The header's ranges reach the negated weights, as the check of the file from its bytes finds.
  {
    // The inner block closes the file before the script opens it by path.
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    EXPECT_LT(AUVXHeader(f).mnmx.weight().min, 0);
  }
  const std::string check = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/scripts/check_zid.py' '" + path + "'";
  EXPECT_EQ(std::system((check + " > /dev/null").c_str()), 0) << check;

  // Unflagging the same rectangle must give back each Stokes 0 weight, those of the skipped
  // records 2 and 10 included.
  ASSERT_EQ(Flag(-15, -25, uEdge, vEdge, 1), kWalkDone);
  Records back = ReadAll(path);
  for (int n = 0; n < (int)back.groups.size(); ++n)
    for (int k = 0; k < 2; ++k) EXPECT_EQ(back.values[n](k, 0).weight, before.values[n](k, 0).weight);
}

// The rectangle covers u = -30 ... 0 and v = -20 ... 0, so 12 records have points in it. The first
// pass negates them; the second finds nothing left to change and must count no record. The
// comparison of bytes also covers the header, which a needless rewrite could alter.
TEST_F(UVPlane, ARectangleOfFlaggedPointsLeavesTheFileAsItWas) {
  Make();
  ASSERT_EQ(Flag(-35, -25, 5, 5, 0), kWalkDone);
  EXPECT_GT(graph->changedRecords, 0);
  const std::string flagged = Bytes(path);
  ASSERT_EQ(Flag(-35, -25, 5, 5, 0), kWalkDone);
  EXPECT_EQ(graph->changedRecords, 0);
  EXPECT_EQ(Bytes(path), flagged);
}

TEST_F(UVPlane, OnlyMarkedFrequenciesAndSelectedBaselinesAreTouched) {
  Make();
  mask(1, 0);
  int at;
  // hasBase puts the index of the pair into at, and DeleteItems needs that index, so the lookup
  // has to succeed first.
  ASSERT_TRUE(baselines.hasBase(ABaseLineItem(1, 2, false), at));
  baselines.DeleteItems(at, 1);
  ASSERT_EQ(Flag(-1000, -1000, 1000, 1000, 0), kWalkDone);
  Records after = ReadAll(path);
  for (int n = 0; n < (int)after.groups.size(); ++n) {
    // The rectangle holds the whole coverage, so only the selection decides: channel 0 is flagged
    // for each pair but 1-2, and the unmarked channel 1 stays good throughout.
    const bool pair12 = after.groups[n].ant1 == 1 && after.groups[n].ant2 == 2;
    EXPECT_EQ(after.values[n](0, 0).weight < 0, !pair12) << n;
    EXPECT_GT(after.values[n](1, 0).weight, 0) << n;
  }
}

TEST_F(UVPlane, PointsInRectListsGoodPointsOfUnflaggedRecords) {
  Layout lay;
  lay.extra = [](int n, AUVXGroup& g, AUVXVisibility& v) {
    if (n == 8) g.flags = 1;                // u -20, v -10
    if (n == 15) v(1, 0, 0).weight = 0;     // u -20, v 0
    if (n == 1) v(0, 0, 0).weight = -1;     // flagged points are listed
  };
  Make(lay);
  // The caller owns the returned list. The margins of 0.5 keep channel 1 inside: u = -20 moves to
  // -20.004 there, still within -20.5.
  std::unique_ptr<AEUVRPosArray> list(graph->PointsInRect(-20.5, -20.5, 10.5, 0.5));
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < list->count(); ++i) got.push_back({(*list)(i).record, (*list)(i).freq});
  // Rows v = -20, -10, 0 (records 0-6, 7-13, 14-20), u = -20 ... 10 (n % 7 = 1 ... 4); channel 1 lies 0.02 %
  // further out, still inside.
  std::vector<std::pair<int, int>> want;
  // The expected list runs by record and then by channel, and the comparison is sensitive to that
  // order. Twelve records give 24 points; record 8 takes away two and record 15 one, which leaves
  // 21.
  for (int row = 0; row < 3; ++row)
    for (int col = 1; col <= 4; ++col) {
      int n = row * 7 + col;
      if (n == 8) continue;
      want.push_back({n, 0});
      if (n != 15) want.push_back({n, 1});
    }
  EXPECT_EQ(got, want);
}

TEST_F(UVPlane, RangesAndTypesFollowTheHeader) {
  Make();
  TMinMax r;
  graph->getMinMax(r);
  // |u| reaches 30 at channel 0, so 30 x f1 / f0 at the highest frequency.
  EXPECT_NEAR(r.x.max, 30 * kF1 / kF0, 1e-3);
  EXPECT_NEAR(r.x.min, -r.x.max, 1e-9);
  EXPECT_NEAR(r.y.max, 20 * kF1 / kF0, 1e-3);
  // The bound joins the largest |re| and the largest |im| of the file, which need not belong to
  // one visibility. Here re is 4.4, from record 34 in Stokes 0, and im is 1, from Stokes 1, so the
  // top is 1.05 x sqrt(20.36), about 4.74.
  const double re = 1 + 34 / 10.0;
  EXPECT_NEAR(r.z.max, 1.05 * std::sqrt(re * re + 1.0), 1e-4);
  EXPECT_EQ(axis->getNameOX(), "U [%sWaveLengths]");
  EXPECT_EQ(axis->getNameOY(), "V [%sWaveLengths]");
  EXPECT_EQ(axis->getNameOZ(), "[%sJy]");

  // SetType returns 0 when the type is already the current one and 1 when it switches. A switch
  // resets the z range and the z name but leaves x and y alone.
  EXPECT_EQ(graph->SetType(kUVAmplitude), 0);
  axis->getMinMax().x = TMnMx(-5, 5);
  EXPECT_EQ(graph->SetType(kUVPhase), 1);
  EXPECT_EQ(axis->getMinMax().z.min, -180);
  EXPECT_EQ(axis->getMinMax().x.max, 5) << "a zoom survives a change of type";
  EXPECT_EQ(axis->getNameOZ(), "~[°]");
  EXPECT_EQ(graph->SetType(kUVNone), 1);
  EXPECT_FALSE(graph->isColors());
  EXPECT_EQ(axis->getNameOZ(), "");
}

// Sums the moments by brute force from the file and compares them with the estimator's. Record 4
// is flagged and channel 1 of record 6 has a negative weight, so 70 - 2 - 1 = 67 points count, and
// 134 with their mirrors.
TEST_F(UVPlane, TheBeamEstimateIsTheSecondMomentOfTheMirroredCoverage) {
  Layout lay;
  lay.extra = [](int n, AUVXGroup& g, AUVXVisibility& v) {
    g.U = Stored(7.0 * n - 50 + (n % 3) * 11);
    g.V = Stored(3.0 * n * (n % 2 ? 1 : -1) + 5);
    if (n == 4) g.flags = 1;
    if (n == 6) v(1, 0, 0).weight = -1;
  };
  Make(lay);
  Records recs = ReadAll(path);
  double n = 0, suu = 0, svv = 0, suv = 0;
  for (size_t r = 0; r < recs.groups.size(); ++r) {
    if (recs.groups[r].flags) continue;
    for (int k = 0; k < 2; ++k) {
      if (!(recs.values[r](k, 0).weight > 0)) continue;
      const double u = At(recs.groups[r].U, k ? kF1 : kF0), v = At(recs.groups[r].V, k ? kF1 : kF0);
      // Each point enters together with its mirror (-u, -v). The products are the same for both,
      // so the second moments double while the first moments cancel to zero.
      for (int s : {1, -1}) {
        n += 1;
        suu += (s * u) * (s * u);
        svv += (s * v) * (s * v);
        suv += (s * u) * (s * v);
      }
    }
  }
  AUVBeamMoments m;
  double major = 0, minor = 0, angle = 0;
  const int used = EstimateBeam(path.c_str(), 1, 1, 0, &mask, &baselines, &major, &minor, &angle, nullptr, &m, 0);
  EXPECT_EQ(used * 2, (int)n);
  EXPECT_DOUBLE_EQ(m.Sw, n);
  EXPECT_NEAR(m.Suu, suu, 1e-9 * suu);
  EXPECT_NEAR(m.Svv, svv, 1e-9 * svv);
  // The cross sum mixes signs and may come out small, so a purely relative tolerance could shrink
  // to nothing; the added 1e-9 keeps a floor under it.
  EXPECT_NEAR(m.Suv, suv, 1e-9 * std::fabs(suv) + 1e-9);
  EXPECT_NEAR(m.Su, 0, 1e-9 * std::sqrt(suu));
  EXPECT_NEAR(m.Sv, 0, 1e-9 * std::sqrt(svv));
  EXPECT_GT(major, minor);
  EXPECT_GT(minor, 0);
  EXPECT_GE(angle, -90);
  EXPECT_LE(angle, 90);
}

TEST_F(UVPlane, TypeNoneDrawsGoodPointsInWorkColourOne) {
  Layout lay;
  lay.extra = [](int n, AUVXGroup&, AUVXVisibility& v) {
    if (n == 20) v(0, 0, 0).weight = v(1, 0, 0).weight = -1;  // u 30, v 0
  };
  Make(lay);
  graph->SetType(kUVNone);
  axis->getMinMax().x = TMnMx(-40, 40);
  axis->getMinMax().y = TMnMx(-40, 40);
  kittest::Canvas canvas(400, 400);
  CRect rect(0, 0, 400, 400);
  axis->setFlag(ABAxis::afDIB, 0);
  axis->draw(canvas.dc, rect);
  // Sends 30 through Stored and At so that the pixel is computed from the same rounded coordinate
  // as the drawn point. Record 18 lies at (10, 0) with good weights; record 20 lies at (30, 0)
  // with both channels flagged.
  const int x30 = axis->RPXtoGPX(At(Stored(30), kF0)), y0 = axis->RPYtoGPY(0);
  const int x10 = axis->RPXtoGPX(At(Stored(10), kF0));
  EXPECT_EQ(canvas.At(x30, y0), axis->workColor(3));
  EXPECT_EQ(canvas.At(x10, y0), axis->workColor(1));
}

// The track raster: five pixels per point, mirrored points of marked baselines in work colour 3 first, then
// the points in work colour 1; unmarked baselines are skipped and points at the bitmap's edge are clipped.
TEST(UVPlaneTracks, PointsAreWrittenIntoTheBitmapAsCrosses) {
  ABAxis axis(1, 1, nullptr, ABAxis::afDIB);
  CRect plot(10, 10, 110, 110), frame(0, 0, 120, 120);
  axis.setGraphRect(plot);
  auto* dib = new ADIBase(frame);
  *dib = (short)0;
  axis.SetDib(dib);
  auto* g = new AEUVPlaneFast(&axis);
  AArray<AEXYItem> points;
  // Point coordinates are integers with 8192 spanning the plot: 4096 lies 50 of the 100 pixels in,
  // at 10 + 50 = 60. The mirror of x is 8192 - x, so (4096, 2048) would land on (60, 35) and (60,
  // 85).
  for (AEXYItem p : {AEXYItem{0, 0}, AEXYItem{8192, 4096}, AEXYItem{4096, 2048}}) points.Add(p);
  AArray<AEBLRange> ranges;
  // A range holds its first and last point, both included, and the index of its baseline in bl.
  ranges.Add(AEBLRange{0, 1, 0});
  ranges.Add(AEBLRange{2, 2, 1});
  ABaseLine bl;
  bl.Add(ABaseLineItem(1, 2, false));
  bl.Add(ABaseLineItem(1, 3, true));  // not marked
  TMinMax box;
  box.x = TMnMx(-1, 1);
  box.y = TMnMx(-1, 1);
  g->SetData(points, ranges, bl, box);
  TMinMax got;
  g->getMinMax(got);
  EXPECT_EQ(got.x.max, 1);
  CDC dc;
  CRect r = plot;
  g->draw(dc, r, box);
  // The bitmap holds short pixels, so the colours are cut to their low byte before they are
  // compared.
  const short one = (short)(uint8_t)(axis.workColor(1) & 0xFFFF), three = (short)(uint8_t)(axis.workColor(3) & 0xFFFF);
  ASSERT_NE(one, three);
  // Checks the centre and its four neighbours, and one diagonal pixel that must stay background,
  // so a filled 3 x 3 block would fail.
  auto cross = [&](int x, int y, short c) {
    for (auto [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) EXPECT_EQ(dib->GetPixel(x + dx, y + dy), c) << x << "," << y;
    EXPECT_EQ(dib->GetPixel(x + 1, y + 1), 0);
  };
  cross(10, 10, one);     // (0, 0)
  cross(110, 110, three);  // its mirror
  cross(110, 60, one);    // (8192, 4096)
  cross(10, 60, three);
  EXPECT_EQ(dib->GetPixel(60, 35), 0) << "the unmarked baseline";
  EXPECT_EQ(dib->GetPixel(60, 85), 0);

  // A plot over the whole bitmap: edge points lose the neighbours outside.
  CRect whole = frame;
  axis.setGraphRect(whole);
  *dib = (short)0;
  // Positions follow the axis's graph rectangle, now the whole frame, so (0, 0) lands on pixel (0,
  // 0) and its mirror on (120, 120).
  g->draw(dc, r, box);
  EXPECT_EQ(dib->GetPixel(0, 0), one);
  EXPECT_EQ(dib->GetPixel(1, 0), one);
  EXPECT_EQ(dib->GetPixel(0, 1), one);
  EXPECT_EQ(dib->GetPixel(120, 120), three);
}

}  // namespace

}  // namespace uv_uv_plane_test

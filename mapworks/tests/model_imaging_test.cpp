// Source models through the imaging pipeline: visibilities of a model, gridded and imaged, peak
// where the model's own map puts it. Both sides use V = sum S exp(+2 pi i (u l + v m)) with l to
// the east along the map's columns and m to the north along its rows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "interaction/dialogs/AComponents.h"
#include "maps/AMapFile.h"
#include "zid_sim.h"

namespace model_imaging_test {

namespace {

std::pair<unsigned, unsigned> peakOf(const AMatrix<float>& m) {
  std::pair<unsigned, unsigned> at{0, 0};
  for (unsigned r = 0; r < m.rows(); ++r)
    for (unsigned c = 0; c < m.columns(); ++c)
      if (m(r, c) > m(at.first, at.second)) at = {r, c};
  return at;
}

struct Placed {
  int type;
  double dx, dy;  // offset in pixels, east and north
};

class ModelImaging : public ::testing::TestWithParam<Placed> {};

TEST_P(ModelImaging, DirtyMapPeaksWhereTheModelMapDoes) {
  const Placed c = GetParam();
  zidsim::TempDir dir;
  zidsim::Observation obs;
  AComponents model;
  obs.tweak = [&](int, AUVXGroup& g, AUVXVisibility& vis) {
    std::complex<double> V = model.VfromUV(g.u() * obs.freq0, g.v() * obs.freq0);
    vis(0, 0, 0) = AUVXComplex(V.real(), V.imag(), 1.0);
  };
  const std::string zid = dir.path("sim.zid");
  ABMakeParameters p;
  {
    AUVXFile probe;  // the pixel size follows from the coverage alone
    ASSERT_TRUE(zidsim::writeZID(zid, obs) && probe.Open(zid.c_str(), 0) && p.Setup(probe, 1));
  }
  p.ovrX = p.ovrY = 3.0;
  p.mapNX = p.mapNY = 256;
  const double l = c.dx * p.PixelSizeX(), m = c.dy * p.PixelSizeY();
  ACompItem item;
  item.type = c.type;
  item.LargeAxis() = 4 * p.PixelSizeX();
  item.AxisRatio() = 0.5;
  item.Inclination() = 30;
  item.Distance() = std::hypot(l, m);
  item.Angle() = std::atan2(l, m) * 180 / zidsim::kPi;
  model.Add(item);

  AUVXFile file;
  ASSERT_TRUE(zidsim::writeZID(zid, obs) && file.Open(zid.c_str(), 0) && p.Setup(file, 1));
  p.ovrX = p.ovrY = 3.0;
  p.mapNX = p.mapNY = 256;
  p.SetZIDFile(&file);
  AMakeWork work;
  work.SetParameters(&p, 1, AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)), nullptr, nullptr, nullptr);
  work.gridBeamName = dir.path("gb.amap").c_str();
  work.gridMapName = dir.path("gm.amap").c_str();
  work.beamMapName = dir.path("bm.amap").c_str();
  work.dirtyMapName = dir.path("dm.amap").c_str();
  work.workFolder = dir.folder().c_str();
  ASSERT_EQ(work.Run(nullptr, nullptr, nullptr), 1);

  AMapFile dm;
  ASSERT_TRUE(dm.Open(dir.path("dm.amap").c_str(), 0));
  TMinMax range = dm.GetMinMax();
  std::unique_ptr<AMatrix<float>> dirty(dm.GetMatrix());
  ASSERT_TRUE(dirty);
  AMatrix<float> pic(dirty->rows(), dirty->columns());
  pic.Zero();
  model.ToMap(pic, range);

  const auto at = peakOf(pic), seen = peakOf(*dirty);
  const int slack = c.type == ACompItem::kPoint ? 0 : 1;  // the beam's smoothing of a sampled Gaussian
  EXPECT_NEAR((double)seen.first, (double)at.first, slack);
  EXPECT_NEAR((double)seen.second, (double)at.second, slack);
  EXPECT_NEAR((double)at.first, 128 + c.dy, 1.0);
  EXPECT_NEAR((double)at.second, 128 + c.dx, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Components, ModelImaging,
                         ::testing::Values(Placed{1, 10.3, -5.2}, Placed{1, -20.4, 31.2}, Placed{2, 24.2, 17.1},
                                           Placed{2, -30.3, -8.8}));

}  // namespace

}  // namespace model_imaging_test

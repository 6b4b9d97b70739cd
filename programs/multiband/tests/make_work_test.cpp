// Spectral beams and dirty maps: the ordinary beam and map of N = 1 against the imaging engine's, the data
// that stay out, uniform weighting, the refusals and a stop at any moment.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "engine/MultibandMakeWork.h"
#include "engine/MultibandMaps.h"
#include "imaging/AMakeWork.h"
#include "imaging/AStopFlag.h"
#include "maps/AMapFile.h"
#include "mfs_test_util.h"

namespace make_work_test {

using namespace mfstest;

namespace {

const double kPi = 3.14159265358979323846;

// Gives null when the file does not open, so callers check the pointer before use. The header,
// when asked for, is loaded from the same open file, and the caller owns the matrix.
std::unique_ptr<AMatrix<float>> readPixels(const CString& path, AMapHeader* header = nullptr) {
  AMapFile f;
  if (!f.Open(path, 0)) return nullptr;
  if (header) header->Load(f);
  return std::unique_ptr<AMatrix<float>>(f.GetMatrix());
}

// One IF, one channel, a 1 Jy point at the phase centre; u f and v f on the cells of the imaging engine's
// grid (twice the cells of the multiband grid), so that both put every point on the same place.
zidsim::Observation onCells(const ABMakeParameters& p) {
  zidsim::Observation s;
  s.IFs = 1;
  s.freq0 = kRef;
  s.uvRadius = 0.8 * kExtent;
  s.runs = {{1, 1, 1200}};
  s.points = {{1.0, 0, 0}};
  const double du = p.CellU(), dv = p.CellV(), f = s.freq0;
  // U and V are scaled by the frequency, rounded to a whole cell and scaled back: U f = 3.4 du is
  // stored as 3 du / f. The cell sizes are captured by value because the function runs after this
  // one has returned.
  s.tweak = [du, dv, f](int, AUVXGroup& g, AUVXVisibility&) {
    g.U = (float)(std::round(g.U * f / du) * du / f);
    g.V = (float)(std::round(g.V * f / dv) * dv / f);
  };
  return s;
}

TEST(MultibandMakeWork, OneTermIsTheImagingEnginesBeamAndDirtyMap) {
  zidsim::TempDir dir;
  ABMakeParameters p = params(64);
  const std::string zid = dir.folder() + "point.zid";
  ASSERT_EQ(zidsim::writeZID(zid, onCells(p)), 1);
  Inputs in;
  in.Add(zid);

  MultibandMakeWork work(1);
  ASSERT_EQ(work.Beams(), 1);
  work.SetParameters(&p, in.paths, in.tables, in.selections, in.mixes, in.sources);
  work.beamNames[0] = (dir.folder() + "b0.exm").c_str();
  work.dirtyNames[0] = (dir.folder() + "d0.exm").c_str();
  ASSERT_EQ(work.Run(nullptr, nullptr, nullptr, nullptr, nullptr), 1) << (const char*)work.Error();

  AUVXFile file;
  ASSERT_TRUE(file.Open(zid.c_str(), 0));
  // The engine gets its own copy with the grid corrector off and the file attached; p stays as the
  // multiband run used it.
  ABMakeParameters q = p;
  q.useGridCorrector = 0;
  q.SetZIDFile(&file);
  AMakeWork engine;
  AStokesMix mix = in.mixes(0);
  engine.SetParameters(&q, 1, mix, nullptr, nullptr, nullptr);
  engine.dirtyMapName = (dir.folder() + "engine.exm").c_str();
  ASSERT_EQ(engine.Run(nullptr, nullptr, nullptr), 1);

  AMapHeader h;
  auto beam = readPixels(work.beamNames[0], &h);
  auto dirty = readPixels(work.dirtyNames[0]);
  auto ref = readPixels(engine.dirtyMapName);
  ASSERT_TRUE(beam && dirty && ref);
  // The beam has twice the map's side, 128 for 64, so its centre pixel is (64, 64) while the map's
  // is (32, 32).
  ASSERT_EQ(beam->rows(), 128u);
  ASSERT_EQ(beam->columns(), 128u);
  EXPECT_EQ((*beam)(64, 64), 1.0f);
  ASSERT_EQ(dirty->rows(), 64u);
  ASSERT_EQ(dirty->columns(), 64u);
  EXPECT_NEAR((*dirty)(32, 32), 1.0, 1e-6);
  // The two maps are compared pixel by pixel, and the largest difference is judged against the
  // peak, which must lie at the centre where the point is.
  double worst = 0, peak = 0;
  for (unsigned r = 0; r < 64; ++r)
    for (unsigned c = 0; c < 64; ++c) {
      worst = std::max(worst, (double)std::fabs((*dirty)(r, c) - (*ref)(r, c)));
      peak = std::max(peak, (double)(*dirty)(r, c));
    }
  EXPECT_EQ(peak, (*dirty)(32, 32));
  EXPECT_LE(worst, 1e-4 * peak);

  // The Gaussian's area in pixels, from the fitted widths; the widths are those the imaging engine fits.
  const double px = p.PixelSizeX(), py = p.PixelSizeY();
  // For widths of 4 pixels both ways the formula gives pi * 16 / (4 ln 2), about 18.1 pixels.
  EXPECT_NEAR(h.beam.area, kPi * h.beam.bmaj * h.beam.bmin / (4 * std::log(2.0) * px * py), 1e-12 * h.beam.area);
  EXPECT_NEAR(h.beam.bmaj, engine.GetBeam().bmaj, 1e-9 * h.beam.bmaj);
  EXPECT_NEAR(h.beam.bmin, engine.GetBeam().bmin, 1e-9 * h.beam.bmin);
  EXPECT_EQ(h.freq, 0.0);
  EXPECT_STREQ(h.Unit(), "Jy/Beam");
  // One IF over 1200 records, none of them flagged.
  EXPECT_EQ(work.Gridded(), 1200);
}

// Records and channels that must stay out carry a value of 1000; a 1 Jy point at the centre reads 1 Jy/beam
// there only when none of them came in.
TEST(MultibandMakeWork, FlaggedRecordsAndUnusableChannelsStayOut) {
  zidsim::TempDir dir;
  zidsim::Observation s = twoIFs(0, {{1.0, 0, 0}}, 3);
  s.channels = 2;
  s.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    const float nan = std::nanf("");
    auto bad = [&](int c, int i, float re, float w) { vis(c, i, 0) = AUVXComplex(re, 0, w); };
    // Records with n % 6 of 0 or 5 stay untouched. Cases 2 to 4 spoil at most one of the two
    // channels in each IF, so these records still contribute through the other channel and still
    // count as gridded.
    switch (n % 6) {
      // The flag value runs through 1 to 255 and is never 0: n = 1 gives 2, n = 253 gives 254. Any
      // nonzero value has to keep the whole record out, not just one particular bit.
      case 1: g.flags = (uint8_t)(1 + n % 255); bad(0, 0, 1000, 1); bad(1, 1, 1000, 1); break;
      case 2: bad(0, 0, 1000, 0); bad(1, 1, 1000, -1); break;
      // A NaN fails every comparison, so a check such as "weight <= 0" alone would let the NaN
      // weight through.
      case 3: bad(1, 0, nan, 1); bad(0, 1, 1000, nan); break;
      case 4: vis(0, 1, 0) = AUVXComplex(1000, std::numeric_limits<float>::infinity(), 1); break;
      default: break;
    }
  };
  const std::string zid = dir.folder() + "bad.zid";
  ASSERT_EQ(zidsim::writeZID(zid, s), 1);
  Inputs in;
  in.Add(zid);
  ABMakeParameters p = params(64);
  MultibandMakeWork work(2);
  work.refFreq = kRef;
  work.SetParameters(&p, in.paths, in.tables, in.selections, in.mixes, in.sources);
  // Only the first dirty map is named; the run must succeed with the other names left empty.
  work.dirtyNames[0] = (dir.folder() + "d0.exm").c_str();
  ASSERT_EQ(work.Run(nullptr, nullptr, nullptr, nullptr, nullptr), 1) << (const char*)work.Error();
  auto dirty = readPixels(work.dirtyNames[0]);
  ASSERT_TRUE(dirty);
  EXPECT_NEAR((*dirty)(32, 32), 1.0, 1e-5);
  // Two passes (IFs) over 1500 records, less the flagged ones.
  EXPECT_EQ(work.Gridded(), 2 * (1500 - 250));
}

// A shift of the map centre onto a point puts the point at the centre pixel and moves the ranges with it.
TEST(MultibandMakeWork, ShiftedCentreBringsThePointToTheMiddle) {
  zidsim::TempDir dir;
  const std::string zid = dir.folder() + "off.zid";
  ASSERT_EQ(zidsim::writeZID(zid, twoIFs(0, {{1.0, 0.003, -0.001}}, 9)), 1);
  Inputs in;
  in.Add(zid);
  ABMakeParameters p = params(64);
  // The shift equals the offset of the simulated point, so the point has to land on pixel (32,
  // 32).
  p.shiftX = 0.003;
  p.shiftY = -0.001;
  MultibandMakeWork work(1);
  work.SetParameters(&p, in.paths, in.tables, in.selections, in.mixes, in.sources);
  work.dirtyNames[0] = (dir.folder() + "d0.exm").c_str();
  ASSERT_EQ(work.Run(nullptr, nullptr, nullptr, nullptr, nullptr), 1) << (const char*)work.Error();
  AMapFile f;
  ASSERT_TRUE(f.Open(work.dirtyNames[0], 0));
  const TMinMax r = f.GetMinMax();
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  ASSERT_TRUE(m);
  EXPECT_NEAR((*m)(32, 32), 1.0, 1e-4);
  // The maximum stored in the file is the centre pixel, so nothing else in the map is brighter.
  EXPECT_NEAR(r.z.max, (*m)(32, 32), 1e-6);
  // The 64 pixels of an axis run from -32 to 31 around the centre, which is why the lower x bound
  // has 32 pixel sizes and the upper y bound 31; the shift is added to both.
  EXPECT_NEAR(r.x.min, -32 * p.PixelSizeX() + 0.003, 1e-12);
  EXPECT_NEAR(r.y.max, 31 * p.PixelSizeY() - 0.001, 1e-12);
}

TEST(MultibandMakeWork, UniformWeightingSharesEachBoxOverItsKernelSum) {
  const unsigned rows = 4, cols = 5;
  AMatrix<double> K(rows, cols);
  // Three beams and two visibility grids are the numbers that go with two spectral terms.
  std::vector<AMatrix<double>> beams(3, AMatrix<double>(rows, cols));
  std::vector<AMatrix<std::complex<double>>> vis(2, AMatrix<std::complex<double>>(rows, cols));
  auto fill = [&] {
    for (unsigned r = 0; r < rows; ++r)
      for (unsigned c = 0; c < cols; ++c) {
        // Every third diagonal has a kernel sum of 0, for example cells (0, 0) and (1, 2), to
        // bring in the case where a division is impossible. The column factor in the beams makes
        // the quotient differ from cell to cell, so sharing over a box gives another result than
        // dividing each cell alone.
        K(r, c) = (r + c) % 3 == 0 ? 0 : 1 + r + 2.0 * c;
        for (size_t t = 0; t < beams.size(); ++t) beams[t](r, c) = K(r, c) * (t + 1) * (1 + 0.1 * c);
        for (size_t t = 0; t < vis.size(); ++t) vis[t](r, c) = std::complex<double>(K(r, c) * (t + 2), -(double)r);
      }
  };
  fill();
  // The weighting changes the grids in place, so the expected values are worked out from these
  // copies.
  const auto b0 = beams;
  const auto v0 = vis;
  MultibandMakeWork::UniformWeighting(beams, vis, K, 1.0, 1.0);
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned c = 0; c < cols; ++c) {
      const double k = K(r, c);
      // With a box of one cell each value is divided by its own kernel sum: beams[1](0, 1) is 3 *
      // 2 * 1.1 = 6.6 and becomes 2.2. Where the sum is 0 the value stays, so the imaginary part
      // at (1, 2) remains -1 instead of turning infinite.
      const double want = k > 0 ? b0[1](r, c) / k : b0[1](r, c);
      EXPECT_DOUBLE_EQ(beams[1](r, c), want) << r << " " << c;
      const std::complex<double> wv = k > 0 ? v0[0](r, c) / k : v0[0](r, c);
      EXPECT_DOUBLE_EQ(vis[0](r, c).imag(), wv.imag()) << r << " " << c;
    }

  // The same values are filled in again, so b0 still describes the input of the second call.
  fill();
  MultibandMakeWork::UniformWeighting(beams, vis, K, 0.5, 0.5);
  // Boxes of 2 x 2 from the first cell; the last column is a box of 2 x 1.
  for (unsigned r0 = 0; r0 < rows; r0 += 2)
    for (unsigned c0 = 0; c0 < cols; c0 += 2) {
      // In the first box the kernel sums are 0, 3, 2 and 4, so S = 9; beams[2] holds 0, 9.9, 6 and
      // 13.2, so B = 29.1. All four cells must become 29.1 / 9, about 3.23, including the one
      // whose own kernel sum is 0.
      double S = 0, B = 0;
      for (unsigned r = r0; r < r0 + 2; ++r)
        for (unsigned c = c0; c < std::min(cols, c0 + 2); ++c) {
          S += K(r, c);
          B += b0[2](r, c);
        }
      for (unsigned r = r0; r < r0 + 2; ++r)
        for (unsigned c = c0; c < std::min(cols, c0 + 2); ++c) EXPECT_DOUBLE_EQ(beams[2](r, c), B / S) << r << " " << c;
    }
}

TEST(MultibandMakeWork, RefusesAnEmptySelectionAndAnUnwritableMap) {
  zidsim::TempDir dir;
  const std::string zid = dir.folder() + "a.zid";
  ASSERT_EQ(zidsim::writeZID(zid, twoIFs(0, {{1.0, 0, 0}}, 5)), 1);
  ABMakeParameters p = params(32);
  // The first case clears the mark of the first setup; the second sends the dirty map to a folder
  // that does not exist, while the beam's own folder can be written.
  struct Case {
    bool select;
    const char* folder;
    const char* error;
  } cases[] = {{false, "", "No visibilities in the selection."}, {true, "missing/", "Can`t write file: "}};
  for (const Case& c : cases) {
    // Built anew for each case, because the first one changes the selection.
    Inputs in;
    in.Add(zid);
    if (!c.select) in.selections(0)(0, 0);
    MultibandMakeWork work(1);
    work.SetParameters(&p, in.paths, in.tables, in.selections, in.mixes, in.sources);
    work.beamNames[0] = (dir.folder() + "b0.exm").c_str();
    work.dirtyNames[0] = (dir.folder() + c.folder + "d0.exm").c_str();
    EXPECT_EQ(work.Run(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // rfind from position 0 checks only the beginning of the message; the path and the system's
    // reason after it are compared in full below.
    EXPECT_EQ(std::string(work.Error()).rfind(c.error, 0), 0u) << (const char*)work.Error();
    if (*c.folder) {
      EXPECT_EQ(work.Error(), "Can`t write file: " + work.dirtyNames[0] + " (No such file or directory)");
    }
    // In the second case the beam could have been written, yet it must not stay behind without its
    // dirty map.
    EXPECT_FALSE(exists(work.beamNames[0]));
    EXPECT_FALSE(exists(work.dirtyNames[0]));
    // Nothing but the input is left in the folder.
    int files = 0;
    // The folder is shared by both cases, so anything the first leaves would also show in the
    // second.
    for (auto& e : std::filesystem::directory_iterator(dir.dir())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
  }
}

// A stop raised at any moment gives either every map or none, and no scratch file.
TEST(MultibandMakeWork, StopsAtAnyMomentLeavingAllMapsOrNone) {
  zidsim::TempDir dir;
  const std::string zid = dir.folder() + "a.zid";
  ASSERT_EQ(zidsim::writeZID(zid, twoIFs(0, {{1.0, 0, 0}}, 5)), 1);
  ABMakeParameters p = params(64);
  Inputs in;
  in.Add(zid);
  // A fixed seed repeats the same delays in each run of the test; the moment they hit within the
  // work still depends on the machine.
  std::mt19937 gen(78);
  int stopped = 0;
  for (int trial = 0; trial < 12; ++trial) {
    MultibandMakeWork work(2);
    work.refFreq = kRef;
    work.SetParameters(&p, in.paths, in.tables, in.selections, in.mixes, in.sources);
    for (int k = 0; k < 3; ++k) work.beamNames[(size_t)k].Format("%sb%d.exm", dir.folder().c_str(), k);
    for (int k = 0; k < 2; ++k) work.dirtyNames[(size_t)k].Format("%sd%d.exm", dir.folder().c_str(), k);
    // A fresh flag for each trial. The thread holds its address, so the join below must come
    // before the flag goes out of scope.
    int stop = 0;
    // From 0 to 60 ms, so the stop can come at the very start, in the middle of the work or after
    // Run has returned. In the last case the run counts as done.
    const int delay = std::uniform_int_distribution<int>(0, 60000)(gen);
    std::thread raiser([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      RaiseStop(&stop);
    });
    const int done = work.Run(&stop, nullptr, nullptr, nullptr, nullptr);
    raiser.join();
    int present = 0, files = 0;
    for (auto& names : {work.beamNames, work.dirtyNames})
      for (const CString& n : names) present += exists(n);
    for (auto& e : std::filesystem::directory_iterator(dir.dir())) files += e.is_regular_file();
    if (done) {
      // Three beams and two dirty maps.
      EXPECT_EQ(present, 5);
    } else {
      ++stopped;
      EXPECT_EQ(present, 0);
      // A stop is not reported as an error, unlike the refusals above, which leave a message.
      EXPECT_TRUE(work.Error().IsEmpty()) << (const char*)work.Error();
    }
    // The one file besides the maps is the input: 6 files after a finished run, 1 after a stopped
    // one.
    EXPECT_EQ(files, 1 + present) << "no scratch file is left";
    // Maps of a finished trial are removed, or a later stopped trial would find them and count
    // them as its own.
    for (auto& names : {work.beamNames, work.dirtyNames})
      for (const CString& n : names) plat::removeFile(n);
  }
  // Without at least one stopped trial the branch for a stop would never have been checked.
  EXPECT_GT(stopped, 0);
}

}  // namespace

}  // namespace make_work_test

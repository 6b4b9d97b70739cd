/*
 * Runs the imaging pipeline on simulated visibility files and checks the grids, maps, headers and
 * weight files it writes. Imaging ties together a temporary folder, the simulated observation, the
 * parameters, the open file and the pipeline: Prepare writes and opens the file and fills the
 * parameters, Run makes the maps, and Beam and Dirty read them back from disk. Tests adjust the
 * parameters between Prepare and Run, and close the file before a second Prepare rewrites it.
 * Derived pipelines capture grids or change the record selection, and runOnWorker runs the
 * pipeline on a second thread to follow its status messages or stop it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <platcore/CProgressCtrl.h>
#include <platcore/CWnd.h>
#include <platcore/UiScript.h>
#include <platcore/files.h>
#include <platcore/messages.h>
#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platcore/window.h>

#include "../../basecore/tests/progress_spy.h"
#include "clean/AClean.h"
#include "foundation/ABitArray.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "imaging/AStopFlag.h"
#include "maps/ACMapFile.h"
#include "maps/AMapFile.h"
#include "zid/ABaseLine.h"
#include "zid_sim.h"

namespace make_work_test {

namespace {

typedef std::complex<float> cfloat;
using zidsim::Point;
using zidsim::TempDir;

// Sorted because directory iteration has no fixed order. Comparing the whole list also shows
// whether a run left temporary files behind.
std::vector<std::string> filesIn(const TempDir& dir) {
  std::vector<std::string> v;
  for (auto& e : std::filesystem::directory_iterator(dir.folder())) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// A map read back into memory. It owns its pixels through the unique_ptr, so it can be moved but
// not copied, and it stays usable after the file is closed.
struct Map {
  AMapHeader header;
  TMinMax range;
  std::unique_ptr<AMatrix<float>> pixels;

  float operator()(int r, int c) const { return (*pixels)((unsigned)r, (unsigned)c); }
  // Row and column of the largest pixel.
  std::pair<int, int> Peak() const {
    // Compares signed values, so a deep negative pixel is not a peak. On a tie the first pixel in
    // row order wins, because only a strictly larger one replaces it.
    int br = 0, bc = 0;
    for (unsigned r = 0; r < pixels->rows(); ++r)
      for (unsigned c = 0; c < pixels->columns(); ++c)
        if ((*pixels)(r, c) > (*pixels)((unsigned)br, (unsigned)bc)) br = (int)r, bc = (int)c;
    return {br, bc};
  }
};

Map readMap(const std::string& path) {
  Map m;
  AMapFile f;
  // Only EXPECT checks are possible here: the ASSERT macros return without a value, which a
  // function returning a Map does not allow.
  EXPECT_TRUE(f.Open(path.c_str(), 0)) << path;
  EXPECT_TRUE(m.header.Load(f));
  m.range = f.GetMinMax();
  m.pixels.reset(f.GetMatrix());
  EXPECT_TRUE(m.pixels) << path;
  return m;
}

// The Stokes I product at position 0.
AStokesMix stokesI() { return AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)); }

// A simulated file, its make-map parameters and a pipeline writing into the same folder.
template <class Work = AMakeWork>
struct Imaging {
  // p points to file and work points to p, so an Imaging must stay where it was built. Members are
  // destroyed in reverse order, which lets the file go before its folder.
  TempDir dir;
  zidsim::Observation obs;
  ABMakeParameters p;
  AUVXFile file;
  Work work;

  // Writes the file and sets the parameters: n x n map, oversampling ovr (a beam of about
  // ovr pixels).
  bool Prepare(int n = 256, double ovr = 3.0) {
    std::string zid = dir.path("sim.zid");
    if (!zidsim::writeZID(zid, obs) || !file.Open(zid.c_str(), 0)) return false;
    // Setup runs before the oversampling is replaced, because on a fresh record it derives the u
    // and v extents from the file. On a second Prepare the oversampling is already at least 1, so
    // the earlier extents stay and the pixel size is the same for the same ovr.
    if (!p.Setup(file, 1)) return false;
    p.ovrX = p.ovrY = ovr;
    p.mapNX = p.mapNY = n;
    p.SetZIDFile(&file);
    work.SetParameters(&p, 1, stokesI(), nullptr, nullptr, nullptr);
    work.gridBeamName = dir.path("gb.amap").c_str();
    work.gridMapName = dir.path("gm.amap").c_str();
    work.beamMapName = dir.path("bm.amap").c_str();
    work.dirtyMapName = dir.path("dm.amap").c_str();
    work.workFolder = dir.folder().c_str();
    return true;
  }
  int Run(int* stop = nullptr) { return work.Run(stop, nullptr, nullptr); }
  Map Beam() { return readMap(dir.path("bm.amap")); }
  Map Dirty() { return readMap(dir.path("dm.amap")); }
  // Pixel of a sky position, rounded to the nearest.
  std::pair<int, int> PixelOf(double l, double m) const {
    // The phase centre is pixel n/2 on both axes, with columns growing with l and rows with m. For
    // n = 256, an offset of 10.3 pixels in l and -5.2 in m gives row 123, column 138. The shift of
    // the map is not included.
    return {p.mapNY / 2 + (int)std::lround(m / p.PixelSizeY()), p.mapNX / 2 + (int)std::lround(l / p.PixelSizeX())};
  }
};

TEST(MakeWork, PointAtThePhaseCentreWithNaturalWeights) {
  Imaging<> im;
  im.obs.points = {{1.5, 0, 0}};
  ASSERT_TRUE(im.Prepare());
  ASSERT_EQ(im.Run(), 1);
  const int n = 256, c = n / 2;
  EXPECT_EQ(im.work.GetGridded(), 2000);
  // Each visibility has weight 1 and amplitude 1.5, so the sum of weight times squared amplitude
  // is 2000 * 2.25 = 4500.
  EXPECT_NEAR(im.work.GetSumWV2(), 2000 * 2.25, 1e-3);

  Map beam = im.Beam(), dirty = im.Dirty();
  ASSERT_EQ(beam.pixels->rows(), (unsigned)n);
  ASSERT_EQ(beam.pixels->columns(), (unsigned)n);
  EXPECT_EQ(beam(c, c), 1.0f);  // exactly
  EXPECT_EQ(beam.Peak(), std::make_pair(c, c));
  EXPECT_EQ(beam.range.z.max, 1.0);
  EXPECT_EQ(dirty.Peak(), std::make_pair(c, c));
  EXPECT_NEAR(dirty(c, c), 1.5, 1e-4);

  // Headers: the source, its coordinates, units, frequency and the beam.
  const double px = im.p.PixelSizeX(), py = im.p.PixelSizeY();
  for (Map* m : {&beam, &dirty}) {
    const AMapHeader& h = m->header;
    EXPECT_STREQ(h.Source().GetString(), "SIM-SOURCE");
    EXPECT_EQ(h.epoch, 2000);
    EXPECT_EQ(h.ra, 181.0);
    EXPECT_EQ(h.dec, 44.0);
    EXPECT_STREQ(h.Unit().GetString(), "Jy/Beam");
    EXPECT_EQ(h.mix, stokesI());
    EXPECT_EQ(h.freq, 5e9);
    EXPECT_EQ(h.obsDate, 2460000.5);
    // bmaj and bmin are full widths at half maximum, which is where the factor 4 ln 2 in the area
    // comes from. A round beam 3 pixels wide covers about 3.1416 * 9 / 2.7726 = 10.2 pixels.
    EXPECT_GT(h.beam.bmaj, 0);
    EXPECT_GE(h.beam.bmaj, h.beam.bmin);
    // The Gaussian's area in pixels.
    EXPECT_DOUBLE_EQ(h.beam.area, 3.14159265358979323846 * h.beam.bmaj * h.beam.bmin / (4 * std::log(2.0) * px * py));
    // Pixel 128 has coordinate 0, so an axis of 256 pixels runs from -128 to +127 pixels and is
    // not symmetric.
    EXPECT_DOUBLE_EQ(m->range.x.min, -(n / 2) * px);
    EXPECT_DOUBLE_EQ(m->range.x.max, (n / 2 - 1) * px);
    EXPECT_DOUBLE_EQ(m->range.y.min, -(n / 2) * py);
  }
  EXPECT_EQ(beam.header.beam.area, dirty.header.beam.area);
  // A round coverage gives a round beam.
  EXPECT_LT(beam.header.beam.bmaj / beam.header.beam.bmin, 1.1);
  EXPECT_LE(std::fabs(beam.header.beam.bpa), 90);

  for (const char* name : {"gb.amap", "gm.amap"}) {
    ACMapFile g;
    ASSERT_TRUE(g.Open(im.dir.path(name).c_str(), 0));
    AMapHeader h;
    ASSERT_TRUE(h.Load(g));
    EXPECT_EQ(h.beam.bmaj + h.beam.bmin + h.beam.bpa + h.beam.area, 0) << name;
    EXPECT_STREQ(h.Source().GetString(), "SIM-SOURCE");
    CSize s = g.GetMatrixSize();
    // Only the half plane with u >= 0 is stored, since the other half is the complex conjugate for
    // a real sky. For n = 256 that is 255 rows, v from -127 to +127 cells, and 128 columns, u from
    // 0 to 127 cells.
    EXPECT_EQ(s.cy, n - 1) << name;
    EXPECT_EQ(s.cx, n / 2) << name;
    TMinMax r = g.GetMinMax();
    EXPECT_EQ(r.x.min, 0);
    EXPECT_DOUBLE_EQ(r.x.max, (n / 2 - 1) * im.p.CellU());
    EXPECT_DOUBLE_EQ(r.y.min, (1 - n / 2) * im.p.CellV());
  }
  // The exact list shows that the run wrote its four outputs and left nothing else in the folder.
  EXPECT_EQ(filesIn(im.dir), (std::vector<std::string>{"bm.amap", "dm.amap", "gb.amap", "gm.amap", "sim.zid"}));
}

TEST(MakeWork, BeamEstimateFollowsTheCoverage) {
  struct Case {
    double su, sv;  // coverage stretch along u and v
    double pa;      // expected position angle, degrees (magnitude)
  };
  // The beam is wide where the coverage is narrow. Halving v doubles the beam in the north-south
  // direction, angle 0; halving u doubles it east-west, angle 90. The sign is ignored in the check
  // because +90 and -90 are the same axis.
  for (Case c : {Case{1.0, 0.5, 0}, Case{0.5, 1.0, 90}}) {
    Imaging<> im;
    im.obs.tweak = [c](int, AUVXGroup& g, AUVXVisibility&) {
      g.U *= (float)c.su;
      g.V *= (float)c.sv;
    };
    ASSERT_TRUE(im.Prepare(128, 3.0));
    ASSERT_EQ(im.Run(), 1);
    const ABeamPar& b = im.work.GetBeam();
    EXPECT_NEAR(b.bmaj / b.bmin, 2.0, 0.15) << c.su;
    EXPECT_NEAR(std::fabs(b.bpa), c.pa, 3) << c.su;
    double written = im.Dirty().header.beam.bmaj;
    EXPECT_EQ(written, b.bmaj);
  }
}

// Offsets in pixels that do not fall on a pixel, and the kernels.
struct OffsetCase {
  // The kernel numbers follow the names in unitsCases: 1 pillbox, 2 Gaussian, 3 Lorentz, 4 hat.
  int kernel;
  double width;
  int corrector;
  double dx, dy;  // pixels east and north
};

class MakeWorkOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(MakeWorkOffset, PeaksAtTheNearestPixelAndAtTheCentreWhenShifted) {
  const OffsetCase c = GetParam();
  Imaging<> im;
  // This first Prepare only serves to learn the pixel size, which is needed to turn offsets in
  // pixels into a sky position. The file is then closed and rewritten with the point at that
  // position.
  ASSERT_TRUE(im.Prepare());
  const double l = c.dx * im.p.PixelSizeX(), m = c.dy * im.p.PixelSizeY();
  im.file.Close();
  im.obs.points = {{1.0, l, m}};
  ASSERT_TRUE(im.Prepare());
  im.p.kernel.type = c.kernel;
  im.p.kernel.widthU = im.p.kernel.widthV = c.width;
  im.p.useGridCorrector = c.corrector;
  ASSERT_EQ(im.Run(), 1);
  EXPECT_EQ(im.Dirty().Peak(), im.PixelOf(l, m));
  EXPECT_EQ(im.Beam().Peak(), im.PixelOf(0, 0));

  // Shifting the map centre onto the point must bring the peak to pixel (128, 128), where no flux
  // is lost to falling between pixels. The axes of the dirty map move by the same l and m.
  im.p.shiftX = l;
  im.p.shiftY = m;
  ASSERT_EQ(im.Run(), 1);
  Map d = im.Dirty();
  EXPECT_EQ(d.Peak(), im.PixelOf(0, 0));
  EXPECT_NEAR(d(128, 128), 1.0, 0.02);
  EXPECT_DOUBLE_EQ(d.range.x.min, -128 * im.p.PixelSizeX() + l);
  EXPECT_DOUBLE_EQ(d.range.y.max, 127 * im.p.PixelSizeY() + m);
  EXPECT_DOUBLE_EQ(im.Beam().range.x.min, -128 * im.p.PixelSizeX());  // the beam is not moved
}

INSTANTIATE_TEST_SUITE_P(Kernels, MakeWorkOffset,
                         ::testing::Values(OffsetCase{1, 1, 0, 10.3, -5.2}, OffsetCase{2, 1, 1, -20.4, 7.3},
                                           OffsetCase{2, 3, 1, 3.4, 30.2}, OffsetCase{3, 1, 0, -7.6, -12.7},
                                           OffsetCase{4, 1, 1, 40.2, 0.3}));

TEST(MakeWork, GaussianKernelWithCorrectorKeepsTheFluxAtThreeEighthsOfTheField) {
  Imaging<> im;
  ASSERT_TRUE(im.Prepare());
  const double l = 0.375 * 256 * im.p.PixelSizeX();  // 96 pixels east
  im.file.Close();
  im.obs.points = {{1.0, l, 0}};
  im.obs.runs = {{1, 1, 4000}};
  ASSERT_TRUE(im.Prepare());
  im.p.kernel.type = AGridPar::kGaussian;
  im.p.kernel.widthU = im.p.kernel.widthV = 3;
  auto at = im.PixelOf(l, 0);
  // 128 + 96 = 224, still inside the 256 columns but far enough out for the kernel's taper over
  // the field to be strong.
  ASSERT_EQ(at, std::make_pair(128, 224));

  im.p.useGridCorrector = 0;
  ASSERT_EQ(im.Run(), 1);
  double plain = im.Dirty()(at.first, at.second);
  EXPECT_LT(plain, 0.1);  // the kernel's transform takes most of it

  // The corrector divides the map by the kernel's transform, so the flux lost in the run before
  // has to come back to within one percent.
  im.p.useGridCorrector = 1;
  ASSERT_EQ(im.Run(), 1);
  Map d = im.Dirty();
  EXPECT_NEAR(d(at.first, at.second), 1.0, 0.01);
  EXPECT_EQ(d.Peak(), at);
  EXPECT_EQ(im.Beam()(128, 128), 1.0f);
}

// Units with the grid corrector for every kernel and width, and with the tapers and the
// regularisation that change the weights: a 1 Jy point at the centre reads 1 Jy/beam and the
// beam is 1 at its centre; at a quarter of the field the point keeps its flux.
struct UnitsCase {
  // name points into storage owned by unitsCases. The last two members have defaults so that the
  // plain kernel cases need only three values.
  const char* name;
  int kernel;
  double width;
  int taper = ATaperPar::kUniform;
  int regularised = 0;
};

// GoogleTest finds this overload by argument lookup and prints the case name; without it a failing
// case would be shown as raw bytes.
void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }

class MakeWorkUnits : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(MakeWorkUnits, APointReadsItsFluxAtTheCentreAndAtAQuarterOfTheField) {
  const UnitsCase c = GetParam();
  auto prepare = [&](Imaging<>& im, double l) {
    im.obs.runs = {{1, 1, 4000}};
    im.obs.points = {{1.0, l, 0}};
    if (!im.Prepare()) return false;
    im.p.kernel.type = c.kernel;
    im.p.kernel.widthU = im.p.kernel.widthV = c.width;
    im.p.taper.type = c.taper;
    im.p.useBeamReg = c.regularised;
    im.p.useGridCorrector = 1;
    return true;
  };
  Imaging<> centre;
  ASSERT_TRUE(prepare(centre, 0));
  ASSERT_EQ(centre.Run(), 1);
  EXPECT_EQ(centre.Beam()(128, 128), 1.0f);
  Map dirty = centre.Dirty();
  EXPECT_NEAR(dirty(128, 128), 1.0, 1e-4);
  // The corrector does not raise the outer map above the source: the header's range, by which
  // the displays scale, is the point's.
  EXPECT_NEAR(dirty.range.z.max, 1.0, 0.02);
  EXPECT_NEAR(centre.Beam().range.z.max, 1.0, 0.02);

  Imaging<> quarter;
  // Both files have the same coverage and oversampling, so the pixel size of the first is valid
  // for the second. 64 pixels are a quarter of the 256-pixel field and lead to column 128 + 64 =
  // 192.
  ASSERT_TRUE(prepare(quarter, 64 * centre.p.PixelSizeX()));
  ASSERT_EQ(quarter.Run(), 1);
  auto at = quarter.PixelOf(64 * centre.p.PixelSizeX(), 0);
  ASSERT_EQ(at, std::make_pair(128, 192));
  // Kernels narrower than 2 cells are given three times the tolerance of the wider ones.
  EXPECT_NEAR(quarter.Dirty()(at.first, at.second), 1.0, c.width >= 2 ? 0.01 : 0.03);
  EXPECT_EQ(quarter.Beam()(128, 128), 1.0f);
}

std::vector<UnitsCase> unitsCases() {
  static const char* names[] = {"", "PillBox", "Gaussian", "Lorentz", "Hat"};
  // The strings are static because the cases carry bare pointers to them, and these are used long
  // after this function has returned.
  static std::vector<std::string> keep;
  std::vector<UnitsCase> v;
  for (int k = 1; k <= 4; ++k)
    for (int w = 1; w <= 4; ++w) {
      keep.push_back(std::string(names[k]) + "Width" + std::to_string(w));
      v.push_back(UnitsCase{nullptr, k, (double)w});
    }
  // For each width the names and cases are pushed in the same order, since only the index connects
  // them. With the 16 plain cases this makes 24.
  for (int w = 1; w <= 4; ++w) {
    keep.push_back("GaussianWidth" + std::to_string(w) + "HyperTangentTaper");
    v.push_back(UnitsCase{nullptr, AGridPar::kGaussian, (double)w, ATaperPar::kHyperTangent, 0});
    keep.push_back("GaussianWidth" + std::to_string(w) + "Regularised");
    v.push_back(UnitsCase{nullptr, AGridPar::kGaussian, (double)w, ATaperPar::kUniform, 1});
  }
  // Pointers are taken only now that keep has stopped growing: a push_back can move the strings
  // and leave earlier c_str() results dangling.
  for (size_t i = 0; i < v.size(); ++i) v[i].name = keep[i].c_str();
  return v;
}

// GoogleTest accepts only unique, non-empty names of letters, digits and underscores, which is why
// the case names have no blanks or decimal points.
INSTANTIATE_TEST_SUITE_P(Kernels, MakeWorkUnits, ::testing::ValuesIn(unitsCases()),
                         [](const ::testing::TestParamInfo<UnitsCase>& i) { return std::string(i.param.name); });

// A sparse coverage, whose dirty beam has strong far sidelobes, aliased into the map by every
// kernel: with the corrector the 1 Jy point still tops its map and the beam, and nothing in the
// outer map is raised past the sidelobes. The wider Hats' transforms swing back through zero inside
// the map, where division by them raised aliases to twice the source and more.
TEST(MakeWork, TheCorrectorRaisesNoPixelAboveAPointForAnyKernel) {
  const struct {
    int kernel;
    double width;
  } cases[] = {{AGridPar::kHat, 1},      {AGridPar::kHat, 2},      {AGridPar::kHat, 3},      {AGridPar::kHat, 4},
               {AGridPar::kGaussian, 1.5}, {AGridPar::kGaussian, 2}, {AGridPar::kGaussian, 3}, {AGridPar::kGaussian, 4}};
  for (const auto& c : cases) {
    char what[32];
    snprintf(what, sizeof what, "%s %g", c.kernel == AGridPar::kHat ? "Hat" : "Gaussian", c.width);
    SCOPED_TRACE(what);
    Imaging<> im;
    // Only 300 records, against 4000 in the units cases, leave the coverage sparse and the
    // sidelobes high.
    im.obs.runs = {{1, 1, 300}};
    im.obs.points = {{1.0, 0, 0}};
    ASSERT_TRUE(im.Prepare());
    im.p.kernel.type = c.kernel;
    im.p.kernel.widthU = im.p.kernel.widthV = c.width;
    im.p.useGridCorrector = 1;
    ASSERT_EQ(im.Run(), 1);
    for (const char* name : {"dm.amap", "bm.amap"}) {
      SCOPED_TRACE(name);
      const Map m = readMap(im.dir.path(name));
      EXPECT_NEAR(m(128, 128), 1.0, 1e-4);
      // The z range in the header stands for the whole map, so these two checks also cover the
      // outer pixels without a loop over them.
      EXPECT_NEAR(m.range.z.max, 1.0, 0.02);
      EXPECT_GT(m.range.z.min, -0.5);
    }
  }
}

// The maps of one and of eight threads, for a product kernel and for the Lorentz kernel with
// its two-dimensional corrector.
TEST(MakeWork, OneAndEightThreadsGiveTheSameMaps) {
  // The product of two one-dimensional kernels and the two-dimensional Lorentz take different
  // routes through the corrector, so each is compared.
  for (int kernel : {AGridPar::kGaussian, AGridPar::kLorentz}) {
    Imaging<> one, eight;
    for (auto* im : {&one, &eight}) {
      im->obs.runs = {{1, 1, 3000}};
      im->obs.channels = 4;
      im->obs.points = {{1.0, 0.002, -0.001}, {0.3, -0.004, 0.003}};
      ASSERT_TRUE(im->Prepare(128));
      im->p.kernel.type = kernel;
      im->p.kernel.widthU = im->p.kernel.widthV = 2;
      im->p.useGridCorrector = 1;
    }
    one.work.threads = 1;
    eight.work.threads = 8;
    ASSERT_EQ(one.Run(), 1);
    ASSERT_EQ(eight.Run(), 1);
    for (const char* name : {"bm.amap", "dm.amap"}) {
      Map ma = readMap(one.dir.path(name)), mb = readMap(eight.dir.path(name));
      const AMatrix<float>& a = *ma.pixels;
      const AMatrix<float>& b = *mb.pixels;
      ASSERT_EQ(a.size(), b.size());
      double peak = 0, diff = 0;
      for (uint64_t i = 0; i < a.size(); ++i) {
        peak = std::max(peak, (double)std::fabs(a.lpMatrix()[i]));
        diff = std::max(diff, (double)std::fabs(a.lpMatrix()[i] - b.lpMatrix()[i]));
      }
      // The tolerance is relative to the largest pixel of the single-thread map, because values
      // near zero would make a per-pixel ratio meaningless.
      EXPECT_LE(diff, 1e-6 * peak) << "kernel " << kernel << " " << name;
    }
    // Compared exactly: floating-point addition depends on order, so the sum has to be formed in
    // an order that does not depend on the number of threads.
    EXPECT_EQ(one.work.GetSumWV2(), eight.work.GetSumWV2());
  }
}

// The grids, and the maps made from them, are the same to the bit on any number of threads: every
// cell adds its visibilities in their order whatever the bands the rows are cut into.
TEST(MakeWork, GridsAndMapsAreBitIdenticalOnAnyNumberOfThreads) {
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::vector<std::string> first;
  for (int threads : {1, 2, 4, 8}) {
    Imaging<> im;
    im.obs.runs = {{1, 1, 6000}};
    im.obs.channels = 4;
    im.obs.points = {{1.0, 0.002, -0.001}, {0.3, -0.004, 0.003}};
    ASSERT_TRUE(im.Prepare(256));
    im.p.kernel.type = AGridPar::kGaussian;
    im.p.kernel.widthU = im.p.kernel.widthV = 2;
    im.p.useGridCorrector = 1;
    im.work.threads = threads;
    ASSERT_EQ(im.Run(), 1);
    std::vector<std::string> files;
    for (const char* name : {"gb.amap", "gm.amap", "bm.amap", "dm.amap"}) files.push_back(bytes(im.dir.path(name)));
    // 255 rows of 128 cells of 8 bytes are 261120 bytes, and the header comes on top. Without this
    // check, missing or empty files would compare equal and the test would prove nothing.
    ASSERT_GT(files[1].size(), 255u * 128u * 8u);  // the visibility grid is there
    // The run on one thread becomes the reference for the runs on 2, 4 and 8.
    if (first.empty()) first = files;
    for (size_t k = 0; k < files.size(); ++k) EXPECT_TRUE(files[k] == first[k]) << "file " << k << " on " << threads << " threads";
  }
}

TEST(MakeWork, CleanRecoversBothPointsOfTheDirtyMap) {
  Imaging<> im;
  ASSERT_TRUE(im.Prepare());
  const double px = im.p.PixelSizeX(), py = im.p.PixelSizeY();
  im.file.Close();
  im.obs.points = {{2.0, 0, 0}, {0.5, 12 * px, -8 * py}};
  im.obs.runs = {{1, 1, 3000}};
  ASSERT_TRUE(im.Prepare());
  im.p.kernel.type = AGridPar::kGaussian;
  im.p.useGridCorrector = 1;
  ASSERT_EQ(im.Run(), 1);
  Map beam = im.Beam(), dirty = im.Dirty();
  AMatrix<float> components(256, 256);
  components.Zero();
  ACleanEngineRec rec;
  // The engine works on the dirty map in place, so after Run dirty.pixels holds the residual,
  // which the last check reads. rec only points to the matrices, so they must outlive the engine.
  rec.residual = dirty.pixels.get();
  rec.dirtyBeam = beam.pixels.get();
  rec.components = &components;
  rec.threshold = 0.002;
  AClean e;
  e.SetParameters(rec);
  EXPECT_NEAR(e.Start(), 2.0, 0.05);  // with the sidelobes of the other point
  EXPECT_EQ(e.Run(nullptr), 1);
  EXPECT_LT(e.iteration, rec.maxIterations);
  EXPECT_LE(std::fabs(e.peak), rec.threshold);
  // Sums a box of 5 x 5 pixels, because the flux of a point may be spread over components next to
  // its own pixel.
  auto near = [&](int r0, int c0) {
    double s = 0;
    for (int r = r0 - 2; r <= r0 + 2; ++r)
      for (int c = c0 - 2; c <= c0 + 2; ++c) s += components((unsigned)r, (unsigned)c);
    return s;
  };
  EXPECT_NEAR(near(128, 128), 2.0, 0.02);
  // The second point lies 12 pixels east and 8 south of the centre: column 128 + 12 = 140, row 128
  // - 8 = 120.
  EXPECT_NEAR(near(120, 140), 0.5, 0.005);
  double largest = 0;
  for (unsigned r = 0; r < 256; ++r)
    for (unsigned c = 0; c < 256; ++c) largest = std::max(largest, (double)std::fabs(dirty.pixels->row(r)[c]));
  EXPECT_LE(largest, rec.threshold);
}

// What the pipeline on a worker shows in its status and progress windows, which live on the
// test's thread: their messages are served while the test waits for it.
struct StatusSpy {
  // texts and positions record what was shown, in order, and thread is the one that handled the
  // last status text. When stopAt has appeared for the stopOccurrence-th time, flag is raised; the
  // count is needed because some stages occur once for the beam and again for the dirty map.
  std::vector<std::string> texts;
  std::vector<int> positions;
  DWORD thread = 0;
  std::string stopAt;
  int stopOccurrence = 1;
  int* flag = nullptr;
};

struct WorkerArgs {
  AMakeWork* work;
  int* stop;
  CWnd* status;
  CProgressCtrl* bar;
  // Run is expected to return 0 or 1, so -1 shows that it never came back.
  int result = -1;
};

unsigned runWorker(void* p) {
  auto* a = static_cast<WorkerArgs*>(p);
  a->result = a->work->Run(a->stop, a->status, a->bar);
  return 0;
}

// Runs the pipeline on a plain thread, serving its status and progress messages meanwhile.
int runOnWorker(AMakeWork& work, int* stop, StatusSpy& s) {
  spy::Text status;
  spy::Bar bar;
  // Counting the texts inside the handler raises the stop exactly when the chosen stage is
  // announced, before that stage has finished, and so makes the stopping point repeatable.
  status.onMessage = [&s](const spy::Message& m) {
    if (m.msg != WM_SETTEXT) return;
    s.texts.push_back(m.text);
    s.thread = GetCurrentThreadId();
    if (s.texts.back() == s.stopAt && std::count(s.texts.begin(), s.texts.end(), s.stopAt) == s.stopOccurrence)
      RaiseStop(s.flag);
  };
  WorkerArgs a{&work, stop, &status, &bar};
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, runWorker, &a, 0, nullptr);
  // The worker uses a, status and bar, which live on this stack, so it must have ended before the
  // function returns. The limit is two minutes.
  EXPECT_EQ(WaitForSingleObject(t, 120000), WAIT_OBJECT_0);
  CloseHandle(t);
  // Read only after the wait, when the worker can no longer move the bar.
  s.positions = bar.positions();
  return a.result;
}

TEST(MakeWork, RunsOnAWorkerWithStatusAndProgress) {
  Imaging<> im;
  ASSERT_TRUE(im.Prepare(128));
  // The expected stages include the two correctors, so the switch must be on.
  im.p.useGridCorrector = 1;
  int stop = 0;
  StatusSpy spy;
  ASSERT_EQ(runOnWorker(im.work, &stop, spy), 1);
  EXPECT_EQ(spy.thread, GetCurrentThreadId());
  // Gridding is done once for both grids. Then saving the grid, transform, correctors and saving
  // the map come first for the beam and again for the dirty map, eleven stages in all.
  const std::vector<std::string> stages = {"Gridding.  Working...", "Save grid map...", "Fast Fourier Transform...",
                                           "X Corrector...", "Y Corrector...", "Save beam map...", "Save grid map...",
                                           "Fast Fourier Transform...", "X Corrector...", "Y Corrector...",
                                           "Save dirty map..."};
  std::vector<std::string> shown;
  for (auto& t : spy.texts)
    if (!t.empty()) shown.push_back(t);
  EXPECT_EQ(shown, stages);
  EXPECT_EQ(spy.texts.back(), "");
  // The bar must have reached 100 at some time and be back at 0 when the run is over.
  EXPECT_NE(std::find(spy.positions.begin(), spy.positions.end(), 100), spy.positions.end());
  EXPECT_EQ(spy.positions.back(), 0);
}

TEST(MakeWork, AStopAnywhereLeavesTheOldMaps) {
  Imaging<> im;
  ASSERT_TRUE(im.Prepare(128));
  im.p.useGridCorrector = 1;
  ASSERT_EQ(im.Run(), 1);
  std::vector<std::string> before;
  for (const char* n : {"gb.amap", "gm.amap", "bm.amap", "dm.amap"}) before.push_back(readAll(im.dir.path(n)));
  const std::vector<std::string> names = filesIn(im.dir);

  // Another sky, so that new maps would differ from the old ones.
  im.file.Close();
  im.obs.points = {{3.0, 5 * im.p.PixelSizeX(), 0}};
  ASSERT_TRUE(im.Prepare(128));
  im.p.useGridCorrector = 1;
  struct Stop {
    const char* at;
    int occurrence;
  };
  // The stops reach from gridding to the last save. By "Save dirty map..." the beam map and both
  // grids have already been through their save stages, yet all four old files must survive, so no
  // new file may take its final name before the run is complete.
  for (Stop s : {Stop{"Gridding.  Working...", 1}, Stop{"Fast Fourier Transform...", 1}, Stop{"X Corrector...", 1},
                 Stop{"Save beam map...", 1}, Stop{"Fast Fourier Transform...", 2}, Stop{"Y Corrector...", 2},
                 Stop{"Save dirty map...", 1}}) {
    int stop = 0;
    StatusSpy spy;
    spy.stopAt = s.at;
    spy.stopOccurrence = s.occurrence;
    spy.flag = &stop;
    EXPECT_EQ(runOnWorker(im.work, &stop, spy), 0) << s.at << " " << s.occurrence;
    // The pipeline reads the flag but must not lower it; that is left to the caller.
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(filesIn(im.dir), names) << s.at;
    int k = 0;
    for (const char* n : {"gb.amap", "gm.amap", "bm.amap", "dm.amap"})
      EXPECT_TRUE(readAll(im.dir.path(n)) == before[(size_t)k++]) << n << " after a stop at " << s.at;
  }
  // Without a stop the same input does change the dirty map, which proves that the equal bytes
  // above were really the old ones.
  ASSERT_EQ(im.Run(), 1);
  EXPECT_FALSE(readAll(im.dir.path("dm.amap")) == before[3]);
}

TEST(MakeWork, AFailedWriteLeavesTheOldMapsAndFails) {
  Imaging<> im;
  ASSERT_TRUE(im.Prepare(64));
  ASSERT_EQ(im.Run(), 1);
  const std::string dirty = readAll(im.dir.path("dm.amap")), beam = readAll(im.dir.path("bm.amap"));
  const std::vector<std::string> names = filesIn(im.dir);
  // Another kernel makes the new maps differ from the old, so an overwritten file could not pass
  // for an untouched one.
  im.p.kernel.type = AGridPar::kGaussian;
  // Budgets that end inside the first grid, the beam map and the dirty map.
  const int64_t grid = 168 + 63 * 32 * 8, map = 168 + 64 * 64 * 4;
  // Files are written in the order beam grid, beam map, visibility grid, dirty map. With grid =
  // 16296 and map = 16552 bytes, the second budget of 16496 ends 200 bytes into the beam map, and
  // the last two, 49194 and 50144, end 50 and 1000 bytes into the dirty map.
  for (int64_t budget : {(int64_t)100, grid + 200, 2 * grid + map + 50, 2 * grid + map + 1000}) {
    plat::setWriteBudget(budget);
    EXPECT_EQ(im.Run(), 0) << budget;
    plat::setWriteBudget(-1);
    EXPECT_EQ(filesIn(im.dir), names) << budget;
    EXPECT_TRUE(readAll(im.dir.path("dm.amap")) == dirty) << budget;
    EXPECT_TRUE(readAll(im.dir.path("bm.amap")) == beam) << budget;
  }
}

TEST(MakeWork, InputsANullOrUnusableRunRefuses) {
  Imaging<> im;
  ASSERT_TRUE(im.Prepare(64));
  struct Case {
    const char* what;
    std::function<void(Imaging<>&)> spoil;
  };
  const Case cases[] = {
      {"no file", [](Imaging<>& i) { i.p.SetZIDFile(nullptr); }},
      {"map size", [](Imaging<>& i) { i.p.mapNX = 100; }},
      {"kernel type", [](Imaging<>& i) { i.p.kernel.type = 7; }},
      {"no extent", [](Imaging<>& i) { i.p.uMax = 0; }},
      {"Stokes position outside the file",
       [](Imaging<>& i) { i.work.SetParameters(&i.p, 1, AStokesMix(0, AStokesItem(1, 2), AStokesItem(-1, 0)), nullptr, nullptr, nullptr); }},
      {"combination of an unset product",
       [](Imaging<>& i) { i.work.SetParameters(&i.p, 1, AStokesMix(1, AStokesItem(0, 1), AStokesItem(-1, 0)), nullptr, nullptr, nullptr); }},
      {"no records of the source", [](Imaging<>& i) { i.p.srcID = 5; }},
      {"no records of the setup",
       [](Imaging<>& i) { i.work.SetParameters(&i.p, 3, stokesI(), nullptr, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    // The record is restored by assignment, so the pipeline's pointer to im.p stays valid. Some
    // cases change the setup or the Stokes product instead, which are not part of the record,
    // hence the SetParameters call at the end of the loop.
    ABMakeParameters saved = im.p;
    c.spoil(im);
    EXPECT_EQ(im.Run(), 0) << c.what;
    // No run has succeeded yet in this folder, so the simulated file must be the only one there.
    EXPECT_EQ(filesIn(im.dir), std::vector<std::string>{"sim.zid"}) << c.what;
    im.p = saved;
    im.work.SetParameters(&im.p, 1, stokesI(), nullptr, nullptr, nullptr);
  }
  // A valid run at the end shows that the refusals came from the spoiled inputs and left nothing
  // behind in the pipeline.
  ASSERT_EQ(im.Run(), 1);
}

TEST(MakeWork, EmptyNamesAreNotWrittenAndLongSourceNamesAreCut) {
  Imaging<> im;
  im.obs.name = "ABCDEFGHIJKLMNOPQRST";  // 20 characters; the table keeps 17
  ASSERT_TRUE(im.Prepare(64));
  // An empty name skips the file but not the work: the run succeeds, and the dirty map is still
  // made without being saved.
  im.work.dirtyMapName = "";
  im.work.gridBeamName = "";
  ASSERT_EQ(im.Run(), 1);
  EXPECT_EQ(filesIn(im.dir), (std::vector<std::string>{"bm.amap", "gm.amap", "sim.zid"}));
  // The header holds fewer characters than the source table: of the 17 kept there, the first 15
  // arrive here.
  EXPECT_STREQ(im.Beam().header.Source().GetString(), "ABCDEFGHIJKLMNO");
  EXPECT_GT(im.work.GetBeamPeak(), 0);
}

// Keeps the grids handed to the saving slots (before their transforms).
class GridKeeper : public AMakeWork {
public:
  // The grid is copied before the base class gets it, because the pipeline goes on to transform
  // that same matrix. Returning the result of the base class lets a failed save still fail the
  // run.
  int SaveGridBeam(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) override {
    beamGrid = g;
    return AMakeWork::SaveGridBeam(h, r, g);
  }
  int SaveGridMap(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) override {
    visGrid = g;
    return AMakeWork::SaveGridMap(h, r, g);
  }
  AMatrix<cfloat> beamGrid, visGrid;
};

// Cells come out sorted by row and then by column, and expected lists have to be written in that
// order, as in {27, 0} before {37, 0}.
std::vector<std::pair<int, int>> nonZeroCells(const AMatrix<cfloat>& g) {
  std::vector<std::pair<int, int>> v;
  for (unsigned l = 0; l < g.rows(); ++l)
    for (unsigned k = 0; k < g.columns(); ++k)
      if (g(l, k) != cfloat(0, 0)) v.push_back({(int)l, (int)k});
  return v;
}

TEST(MakeWork, PointsAndMirrorsOnTheHalfPlane) {
  // One visibility per case, the averaging kernel: its cell and its mirror's.
  struct Case {
    const char* what;
    double u, v;  // in cells
    // Pairs of row and column, with v = 0 in row 32 of the 64. u = 0, v = 5 fills row 37 and, for
    // its mirror, row 27. u = -3, v = 2 is stored as its mirror u = 3, v = -2, in row 30, column
    // 3.
    std::vector<std::pair<int, int>> cells;
  };
  const Case cases[] = {
      {"u = 0: twice into column 0", 0, 5, {{27, 0}, {37, 0}}},
      {"u < 0: through its mirror", -3, 2, {{30, 3}}},
      {"u > 0", 4, -6, {{26, 4}}},
  };
  for (const Case& c : cases) {
    Imaging<GridKeeper> im;
    im.obs.runs = {{1, 1, 1}};
    ASSERT_TRUE(im.Prepare(64, 3.0));
    const double du = im.p.CellU(), dv = im.p.CellV();
    im.file.Close();
    double f = im.obs.freq0;
    double cu = c.u, cv = c.v;
    im.obs.points = {{2.0, 0, 0}};
    im.obs.tweak = [=](int, AUVXGroup& g, AUVXVisibility&) {
      g.U = (float)(cu * du / f);
      g.V = (float)(cv * dv / f);
    };
    ABMakeParameters keep = im.p;
    ASSERT_TRUE(im.Prepare(64, 3.0));
    im.p = keep;  // the cells of the first file
    im.p.SetZIDFile(&im.file);
    ASSERT_EQ(im.Run(), 1) << c.what;
    EXPECT_EQ(nonZeroCells(im.work.beamGrid), c.cells) << c.what;
    for (auto [l, k] : c.cells) {
      // With weight 1 the beam grid gets 1, and the 2 Jy point at the phase centre gives 2 in the
      // visibility grid. The values are small integers, so they can be compared exactly.
      EXPECT_EQ(im.work.beamGrid((unsigned)l, (unsigned)k), cfloat(1, 0)) << c.what;
      EXPECT_EQ(im.work.visGrid((unsigned)l, (unsigned)k), cfloat(2, 0)) << c.what;
    }
  }
}

TEST(MakeWork, KernelTablesGiveTheGridsOfTheKernelObjects) {
  Imaging<GridKeeper> tables, cells;
  for (auto* im : {&tables, &cells}) {
    im->obs.runs = {{1, 1, 300}};
    im->obs.channels = 2;
    im->obs.points = {{1.0, 0.003, -0.001}};
    ASSERT_TRUE(im->Prepare(64, 2.0));
  }
  // Turns the lookup tables off for one of the two pipelines, which then evaluates the kernel for
  // each cell.
  cells.work.kernelTables = 0;
  for (int type : {1, 2, 3, 4})
    for (double width : {1.0, 3.0}) {
      for (auto* im : {&tables, &cells}) {
        im->p.kernel.type = type;
        im->p.kernel.widthU = width;
        // Different widths along u and v reveal a table used for the wrong axis.
        im->p.kernel.widthV = 0.5 * width;
        ASSERT_EQ(im->Run(), 1);
      }
      for (auto [a, b] : {std::make_pair(&tables.work.beamGrid, &cells.work.beamGrid),
                          std::make_pair(&tables.work.visGrid, &cells.work.visGrid)}) {
        ASSERT_EQ(a->size(), b->size());
        double largest = 0, diff = 0;
        for (uint64_t i = 0; i < a->size(); ++i) {
          largest = std::max(largest, (double)std::abs(b->lpMatrix()[i]));
          diff = std::max(diff, (double)std::abs(a->lpMatrix()[i] - b->lpMatrix()[i]));
        }
        // Two empty grids would also agree, so the reference has to contain something.
        EXPECT_GT(largest, 0);
        EXPECT_LE(diff, 1e-6 * largest) << "kernel " << type << " width " << width;
      }
    }
}

TEST(MakeWork, UniformGriddedAveragesEachBlock) {
  for (double fov : {1.0, 0.25}) {
    Imaging<GridKeeper> im;
    im.obs.points = {{1.0, 0.002, 0.001}};
    ASSERT_TRUE(im.Prepare(64));
    im.p.weighting.type = AWeightPar::kUniformGridded;
    im.p.weighting.fovRA = im.p.weighting.fovDEC = fov;
    ASSERT_EQ(im.Run(), 1);
    // The block side is the reciprocal of the field: 1 cell for 1.0 and 4 cells for 0.25.
    const int b = (int)std::lround(1 / fov);
    const AMatrix<cfloat>& g = im.work.beamGrid;
    int filled = 0;
    for (unsigned l = 0; l < g.rows(); ++l)
      for (unsigned k = 0; k < g.columns(); ++k) {
        float t = g(l, k).real();
        // The beam grid holds weights without phases, so its imaginary part must be exactly zero.
        EXPECT_EQ(g(l, k).imag(), 0.0f);
        // Every cell of its block holds the same average.
        unsigned l0 = l / b * b, k0 = k / b * b;
        // Integer division finds the first cell of the block: with b = 4, row 22 gives 22 / 4 * 4
        // = 20. Its value is the reference for the other 15 cells.
        EXPECT_EQ(t, g(l0, k0).real());
        EXPECT_EQ(im.work.visGrid(l, k), im.work.visGrid(l0, k0));
        if (t != 0) ++filled;
        // With weights 1 and one cell per block, each cell is its weighted sum over its kernel sum.
        if (b == 1 && t != 0) {
          EXPECT_FLOAT_EQ(t, 1.0f);
        }
      }
    // Guards against a nearly empty grid, on which the comparisons above would pass without
    // testing much.
    EXPECT_GT(filled, 100);
  }
}

TEST(MakeWork, NonFiniteBlockAveragesAreReportedOncePerRun) {
  Imaging<> im;
  im.obs.runs = {{1, 1, 400}};
  ASSERT_TRUE(im.Prepare(64));
  const double du = im.p.CellU(), dv = im.p.CellV(), f = im.obs.freq0;
  im.file.Close();
  // Two clusters of ten records with huge data weights: their cells overflow.
  im.obs.tweak = [=](int n, AUVXGroup& g, AUVXVisibility& vis) {
    if (n >= 20) return;
    g.U = (float)((n < 10 ? 5.0 : 12.0) * du / f);
    g.V = (float)((n < 10 ? 3.0 : -9.0) * dv / f);
    // 3e38 is just below the largest float, about 3.4e38, so a second such weight in the same cell
    // already overflows to infinity. It counts only because snrWeight is switched on below.
    vis(0, 0, 0).weight = 3e38f;
  };
  ABMakeParameters keep = im.p;
  ASSERT_TRUE(im.Prepare(64));
  im.p = keep;
  im.p.SetZIDFile(&im.file);
  im.p.snrWeight = 1;
  im.p.weighting.type = AWeightPar::kUniformGridded;
  im.p.weighting.fovRA = im.p.weighting.fovDEC = 0.25;
  plat::UiScript ui;
  ASSERT_EQ(im.Run(), 1);
  // The first cluster falls into row 32 + 3 = 35, column 5, the second into row 32 - 9 = 23,
  // column 12: two separate blocks of 4 x 4. The second has the lower rows and is therefore met
  // first.
  EXPECT_EQ(im.work.GetBadBlocks(), 2);
  ASSERT_EQ(ui.boxCount(), 1);
  // The first block met, rows 20 to 23 and columns 12 to 15, then the count of the rest.
  std::string text = ui.boxes()[0].text.GetString();
  EXPECT_EQ(text.rfind("20 12 ", 0), 0u) << text;
  EXPECT_NE(text.find("\nFurther blocks with non-finite averages: 1"), std::string::npos) << text;
  Map d = im.Dirty();
  // The bad blocks must not reach the transform, where a single infinite cell would spread over
  // the whole map.
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) ASSERT_TRUE(std::isfinite(d(r, c)));
  ASSERT_EQ(im.Run(), 1);
  EXPECT_EQ(ui.boxCount(), 2);  // once more for the next run
}

TEST(MakeWork, RecordSelection) {
  // Source 1 on setups 1 and 2, source 2 between them; two IFs of three channels; every
  // fifth record flagged.
  Imaging<> im;
  im.obs.IFs = 2;
  im.obs.channels = 3;
  im.obs.setups = 2;
  im.obs.runs = {{1, 1, 50}, {2, 1, 30}, {1, 2, 40}};
  im.obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) {
    if (n % 5 == 0) g.flags = 1;
  };
  ASSERT_TRUE(im.Prepare(64));
  // Records kept per run: unflagged ones.
  auto kept = [](int first, int count) {
    int k = 0;
    for (int n = first; n < first + count; ++n) k += n % 5 != 0;
    return k;
  };
  // One record in five is flagged: 40 of the 50 in the first run and 32 of the 40 in the last are
  // left. The run of source 2, records 50 to 79, is passed over.
  const int run1 = kept(0, 50), run3 = kept(80, 40);
  ABitMatrix oneIF(2, 3);
  oneIF = 0;
  // Marks all three channels of the second IF, and the next statement the last channel of the
  // first, four out of six.
  for (int c = 0; c < 3; ++c) oneIF(1, c, 1);
  oneIF(0, 2, 1);
  ABitArray both(2);
  both = 1;
  ABitArray second(2);
  second = 0;
  second(1, 1);
  // Every baseline but 1-3 (that of records 1, 16, 31 ...) marked.
  ABaseLine bl;
  for (int a = 1; a <= 6; ++a)
    for (int b = a + 1; b <= 6; ++b) bl.checkBase(ABaseLineItem(a, b, a == 1 && b == 3));
  int drop13 = 0;
  // Six antennas have 15 baselines and the records go through them in turn, with 1-3 in second
  // place. Records 1, 16, 31 and 46 are on it, and none of them is flagged.
  for (int n = 0; n < 50; ++n) drop13 += n % 5 != 0 && n % 15 == 1;
  ASSERT_EQ(drop13, 4);
  struct Case {
    const char* what;
    int setup;
    ABitMatrix* chans;
    ABaseLine* baselines;
    ABitArray* setups;
    int gridded;
    // The expected frequency is midway between the lowest and highest selected channel. In setup 1
    // the channels span 0 to 18 MHz above f0, giving +9 MHz; with the four channels the lowest is
    // at 2 MHz, giving +10 MHz.
    double freq;  // reference frequency of the maps
  };
  const double f0 = 5e9;
  const Case cases[] = {
      {"setup 1", 1, nullptr, nullptr, nullptr, run1 * 6, f0 + (16e6 + 2e6) / 2},
      {"setup 2", 2, nullptr, nullptr, nullptr, run3 * 6, f0 + 100e6 + (16e6 + 2e6) / 2},
      {"four channels", 1, &oneIF, nullptr, nullptr, run1 * 4, f0 + (2e6 + 16e6 + 2e6) / 2},
      {"both setups by mask", 9, nullptr, nullptr, &both, (run1 + run3) * 6, f0 + (100e6 + 16e6 + 2e6) / 2},
      {"second setup by mask", 1, nullptr, nullptr, &second, run3 * 6, f0 + 100e6 + (16e6 + 2e6) / 2},
      {"baseline 1-3 left out", 1, nullptr, &bl, nullptr, (run1 - drop13) * 6, f0 + (16e6 + 2e6) / 2},
  };
  for (const Case& c : cases) {
    // A null mask sets no restriction. A mask of setups takes precedence over the setup number:
    // the cases pass 9, which is not in the file, and 1 while the mask selects only the second
    // setup.
    im.work.SetParameters(&im.p, c.setup, stokesI(), c.chans, c.baselines, c.setups);
    ASSERT_EQ(im.Run(), 1) << c.what;
    EXPECT_EQ(im.work.GetGridded(), c.gridded) << c.what;
    EXPECT_DOUBLE_EQ(im.Dirty().header.freq, c.freq) << c.what;
  }
}

class DropEverySecond : public AMakeWork {
public:
  // Adds to the selection of the base class instead of replacing it. A record goes when the base
  // drops it or when its time divided by 10 has an odd whole part, such as 10 to 19 or 30 to 39.
  int IsDropUVG(AUVXGroup& g) override { return AMakeWork::IsDropUVG(g) || (int)(g.time / 10) % 2 == 1; }
};

TEST(MakeWork, DerivedSelectionIsUsed) {
  Imaging<DropEverySecond> im;
  im.obs.runs = {{1, 1, 100}};
  ASSERT_TRUE(im.Prepare(64));
  ASSERT_EQ(im.Run(), 1);
  EXPECT_EQ(im.work.GetGridded(), 50);
}

TEST(MakeWork, SnrWeightsTaperAndRegularisationChangeTheWeights) {
  Imaging<> im;
  im.obs.runs = {{1, 1, 200}};
  // The weights alternate between 1 and 3. They must have no effect until snrWeight is set, when
  // the sum grows from 450 to 100 * (1 + 3) * 2.25 = 900.
  im.obs.tweak = [](int n, AUVXGroup&, AUVXVisibility& vis) { vis(0, 0, 0).weight = n % 2 ? 3.0f : 1.0f; };
  ASSERT_TRUE(im.Prepare(64));
  ASSERT_EQ(im.Run(), 1);
  EXPECT_NEAR(im.work.GetSumWV2(), 200 * 2.25, 1e-6);  // natural: every weight 1
  im.p.snrWeight = 1;
  ASSERT_EQ(im.Run(), 1);
  EXPECT_NEAR(im.work.GetSumWV2(), 100 * (1 + 3) * 2.25, 1e-4);
  im.p.snrWeight = 0;
  im.p.taper.type = ATaperPar::kGaussian;  // widths from Setup: uMax/sqrt(2)
  ASSERT_EQ(im.Run(), 1);
  double tapered = im.work.GetSumWV2();
  // The taper lowers each weight away from the centre, so the sum has to fall clearly below 450
  // without vanishing: between 22.5 and 225.
  EXPECT_LT(tapered, 200 * 2.25 * 0.5);
  EXPECT_GT(tapered, 200 * 2.25 * 0.05);
  im.p.taper.type = ATaperPar::kUniform;
  im.p.useBeamReg = 1;  // w + ((u/uMax)^2 + (v/vMax)^2) / w
  // For a round coverage the added term goes from 0 at the centre to 1 at the edge, so weights lie
  // between 1 and 2 and the sum between 450 and 900.
  ASSERT_EQ(im.Run(), 1);
  EXPECT_GT(im.work.GetSumWV2(), 200 * 2.25 * 1.1);
  EXPECT_LT(im.work.GetSumWV2(), 200 * 2.25 * 2.0);
}

// Weight files: one float per selected record.
std::vector<float> readWeights(const std::string& path) {
  // memcpy is used since the string's buffer need not be aligned for floats. The division by 4
  // drops an incomplete value at the end.
  std::string b = readAll(path);
  std::vector<float> w(b.size() / 4);
  std::memcpy(w.data(), b.data(), w.size() * 4);
  return w;
}

TEST(MakeWork, WeightFilesCountNeighboursOrCellMates) {
  Imaging<> im;
  im.obs.runs = {{1, 1, 6}};
  ASSERT_TRUE(im.Prepare(64));
  const double du = im.p.CellU(), dv = im.p.CellV(), f = im.obs.freq0;
  im.file.Close();
  // Records 0, 2 and 4 share a cell; 1 and 3 are near each other (within a box); 5 alone.
  const double cells[6][2] = {{5.05, 3.2}, {-8.1, 4.0}, {5.3, 3.3}, {-8.3, 4.15}, {5.45, 3.4}, {12.0, -9.0}};
  im.obs.tweak = [=](int n, AUVXGroup& g, AUVXVisibility&) {
    g.U = (float)(cells[n][0] * du / f);
    g.V = (float)(cells[n][1] * dv / f);
  };
  ABMakeParameters keep = im.p;
  ASSERT_TRUE(im.Prepare(64));
  im.p = keep;
  im.p.SetZIDFile(&im.file);
  // Weight files go to workFolder, which Prepare set to the test's own folder.
  const std::string w = im.dir.path("weight.$$$");

  im.p.weighting.type = AWeightPar::kCellCount;
  // With the fields left at 1 the cells are a quarter of du wide. The u values 5.05, 5.3 and 5.45
  // of records 0, 2 and 4 give 19.7, 20.7 and 21.3, three different cells, so each record counts
  // only itself.
  ASSERT_EQ(im.work.Weighting(&im.p), 1);
  // Cells of u fmax / (du / 4) - 0.5 at the largest frequency of the setups (5 GHz here).
  EXPECT_EQ(readWeights(w), (std::vector<float>{1, 1, 1, 1, 1, 1}));
  im.p.weighting.fovRA = im.p.weighting.fovDEC = 0.125;  // cells of 2 du x 2 dv
  // Now 5.05, 5.3 and 5.45 give 2.03, 2.15 and 2.23 along u, and 1.1 to 1.2 along v: one cell with
  // three records. Records 1 and 3 share another, and record 5 has its own.
  ASSERT_EQ(im.work.WeightingGrid(&im.p), 1);
  EXPECT_EQ(readWeights(w), (std::vector<float>{3, 2, 3, 2, 3, 1}));

  im.p.weighting.type = AWeightPar::kUniformGridded;
  im.p.weighting.fovRA = im.p.weighting.fovDEC = 0.25;  // boxes of +-du/2 x +-dv/2
  // This type counts the neighbours in a box centred on the record instead of the mates in a fixed
  // cell. Records 0, 2 and 4 are at most 0.4 cells apart, within the half cell allowed, so the
  // counts are the same by a different route.
  ASSERT_EQ(im.work.Weighting(&im.p), 1);
  EXPECT_EQ(readWeights(w), (std::vector<float>{3, 2, 3, 2, 3, 1}));

  // A failed write keeps the old file and says so once.
  {
    plat::UiScript ui;
    // Four bytes hold one of the six floats, so writing breaks off after the first record.
    plat::setWriteBudget(4);
    EXPECT_EQ(im.work.Weighting(&im.p), 0);
    plat::setWriteBudget(-1);
    ASSERT_EQ(ui.boxCount(), 1);
    EXPECT_STREQ(ui.boxes()[0].text.GetString(), "Can`t write WEIGHT.");
  }
  EXPECT_EQ(readWeights(w), (std::vector<float>{3, 2, 3, 2, 3, 1}));
  // A stop keeps it too.
  int stop = 1;
  // Weighting takes no stop argument, so the pipeline has to go on using the flag that was given
  // to Run. For that reason stop must stay in scope during the two calls that follow.
  EXPECT_EQ(im.work.Run(&stop, nullptr, nullptr), 0);
  EXPECT_EQ(im.work.Weighting(&im.p), 0);
  EXPECT_EQ(im.work.WeightingGrid(&im.p), 0);
  EXPECT_EQ(readWeights(w), (std::vector<float>{3, 2, 3, 2, 3, 1}));
  // The interrupted calls have left neither maps nor temporary files.
  EXPECT_EQ(filesIn(im.dir), (std::vector<std::string>{"sim.zid", "weight.$$$"}));

  // Natural weights: no file.
  im.p.weighting.type = AWeightPar::kNatural;
  // stop is still 1 here, yet natural weighting succeeds. It also has to remove the old file, so
  // that stale weights cannot be taken for current ones.
  ASSERT_EQ(im.work.Weighting(&im.p), 1);
  EXPECT_FALSE(std::filesystem::exists(w));
}

}  // namespace

}  // namespace make_work_test

// The invert step on a simulated two-source file: the maps of every item that takes part and none of the
// others, the dirty map's peak at the simulated source, the beam's centre, the lit blocks, the engine's
// scratch file in the work folder, and stops at random points.
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include <foundation/FilePath.h>
#include <maps/AMapFile.h>

#include "iterimage_test_util.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "run/ZorFFRun.h"

namespace steps_invert_test {

using namespace itertest;

namespace {

struct InvertRun : ZorFFRun {
  std::vector<std::pair<int, int>> marks;
  long stopAtMark = -1;
  int TakeValues(int&, int&) override { return 0; }
  void MarkBlocks(std::initializer_list<std::pair<int, int>> m) override {
    for (auto& e : m) marks.push_back(e);
    if ((long)marks.size() >= stopAtMark && stopAtMark > 0) stop = 1;
  }
};

constexpr double kL = 0.010, kM = -0.006;  // arcseconds

zidsim::Observation twoSources() {
  zidsim::Observation o;
  o.stokes = {-1, -2};
  o.antennas = 6;
  o.runs = {{1, 1, 300}, {2, 1, 300}};
  o.points = {{1.5, kL, kM}};
  return o;
}

struct Invert {
  TempDir in, work;
  std::string sfp;
  ZorFFProject project;
  int ok = 0;
  Invert() {
    const std::string zid = in.path("two.zid");
    sfp = work.path("P.sfp");
    ZorFFIterCounter c;
    ok = zidsim::writeZID(zid, twoSources()) && buildProject(project, zid, work.dir(), "P") &&
         CreateNewParFile(sfp.c_str(), project, c) && project.CountWorkItems() == 4;
    // Item 1 (source 1, LL) does not take part.
    ZorFFParFile f;
    ZorFFCleanPar cp;
    cp.process = 0;
    ok = ok && f.Open(sfp.c_str(), 0) && f.SeekRecord(sfp::kClean, 1) && cp.Store(f);
  }
  std::string map(int s, int k, int kind) const { return project.MapName(s, k, 0, 0, kind).GetString(); }
};

std::unique_ptr<AMatrix<float>> pixelsOf(const std::string& path) {
  AMapFile f;
  if (!f.Open(path.c_str(), 0)) return nullptr;
  return std::unique_ptr<AMatrix<float>>(f.GetMatrix());
}

TEST(Invert, MapsOfTheItemsThatTakePart) {
  Invert v;
  ASSERT_EQ(v.ok, 1);
  InvertRun run;
  run.parPath = v.sfp.c_str();
  run.project = v.project;
  ASSERT_EQ(run.MakeAll(v.project.zidPath, 1), 1);
  for (int item = 0; item < 4; ++item) {
    const int s = item / 2, k = item % 2;
    for (int kind : {ZorFFProject::kDirtyMap, ZorFFProject::kBeamMap})
      EXPECT_EQ(std::filesystem::exists(v.map(s, k, kind)), item != 1) << "item " << item << " kind " << kind;
  }
  EXPECT_FALSE(std::filesystem::exists(std::string(getExePath().GetString()) + "/weight.$$$"));
  EXPECT_FALSE(std::filesystem::exists("weight.$$$"));

  // Per item: invert and beam lit, the beam saved (dirty lit), the dirty map saved, all off.
  const std::vector<std::pair<int, int>> one = {{12, 1}, {14, 1}, {14, 0}, {13, 1}, {13, 0}, {12, 0}, {13, 0}, {14, 0}};
  ASSERT_EQ(run.marks.size(), 3 * one.size());
  for (size_t k = 0; k < run.marks.size(); ++k) EXPECT_EQ(run.marks[k], one[k % one.size()]) << k;

  ZorFFParFile f;
  ZorFFMakeParameters p;
  ASSERT_TRUE(f.Open(v.sfp.c_str(), 0) && f.SeekRecord(sfp::kMake, 0) && p.Load(f));
  auto beam = pixelsOf(v.map(0, 0, ZorFFProject::kBeamMap));
  auto dirty = pixelsOf(v.map(0, 0, ZorFFProject::kDirtyMap));
  ASSERT_TRUE(beam && dirty);
  const unsigned n = dirty->rows();
  EXPECT_EQ((*beam)(n / 2, n / 2), 1.0f);
  unsigned br = 0, bc = 0;
  for (unsigned r = 0; r < n; ++r)
    for (unsigned c = 0; c < dirty->columns(); ++c)
      if ((*dirty)(r, c) > (*dirty)(br, bc)) br = r, bc = c;
  const long wantR = (long)n / 2 + std::lround(kM / p.PixelSizeY()), wantC = (long)n / 2 + std::lround(kL / p.PixelSizeX());
  EXPECT_NE(wantC, (long)n / 2) << "the source lies off the centre";
  EXPECT_LE(std::labs((long)br - wantR), 1);
  EXPECT_LE(std::labs((long)bc - wantC), 1);
}

// A map size set for source 2 alone: its dirty maps take it, those of source 1 keep theirs.
TEST(Invert, MapSizeOfOneSource) {
  Invert v;
  ASSERT_EQ(v.ok, 1);
  ZorFFMakeParameters p1, p2;
  {
    ZorFFParFile f;
    ASSERT_TRUE(f.Open(v.sfp.c_str(), 0) && f.SeekRecord(sfp::kMake, 0) && p1.Load(f) && f.SeekRecord(sfp::kMake, 1) &&
                p2.Load(f));
    ASSERT_NE(p1.mapNX, 512);
    p2.mapNX = p2.mapNY = 512;
    ASSERT_TRUE(f.SeekRecord(sfp::kMake, 1) && p2.Store(f));
  }
  InvertRun run;
  run.parPath = v.sfp.c_str();
  run.project = v.project;
  ASSERT_EQ(run.MakeAll(v.project.zidPath, 1), 1);
  for (int s : {0, 1}) {
    auto dirty = pixelsOf(v.map(s, 0, ZorFFProject::kDirtyMap));
    ASSERT_TRUE(dirty) << s;
    const unsigned want = s == 1 ? 512u : (unsigned)p1.mapNX;
    EXPECT_EQ(dirty->rows(), want) << "source " << s + 1;
    EXPECT_EQ(dirty->columns(), want) << "source " << s + 1;
  }
  std::printf("dirty maps: source 1 %d x %d, source 2 512 x 512\n", p1.mapNX, p1.mapNY);
}

TEST(Invert, MissingFileShowsItsMessage) {
  Invert v;
  ASSERT_EQ(v.ok, 1);
  InvertRun run;
  run.parPath = v.sfp.c_str();
  run.project = v.project;
  plat::UiScript ui;
  EXPECT_EQ(run.MakeAll((v.in.dir() + "/none.zid").c_str(), 1), 0);
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].text.str(), "ZorFFMainDlg Make");
}

// "Break" at a random block change: the walk ends with 0, no map is left half-written, and the blocks end
// unlit.
TEST(Invert, StopAtRandomPoints) {
  std::mt19937 rng(1057);
  for (int trial = 0; trial < 4; ++trial) {
    Invert v;
    ASSERT_EQ(v.ok, 1);
    InvertRun run;
    run.parPath = v.sfp.c_str();
    run.project = v.project;
    run.stopAtMark = std::uniform_int_distribution<long>(1, 20)(rng);
    EXPECT_EQ(run.MakeAll(v.project.zidPath, 1), 0) << run.stopAtMark;
    std::map<int, int> last;
    for (auto& [b, m] : run.marks) last[b] = m;
    for (auto& [b, m] : last) EXPECT_EQ(m, 0) << "block " << b;
    for (auto& e : std::filesystem::directory_iterator(v.work.dir())) {
      const std::string name = e.path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ".exm") {
        EXPECT_TRUE(pixelsOf(e.path().string())) << name;
      }
    }
  }
}

}  // namespace

}  // namespace steps_invert_test

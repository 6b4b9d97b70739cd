// The CLEAN step on the dirty map of a simulated field: invert, CLEAN and model pass give back the simulated
// visibilities; the six maps with their units, the running totals by iteration, the split of negative
// components, a failed write and missing maps, and stops at random points. The arithmetic pieces (kernel,
// spreading at the map's edge) are checked on their own.
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include <maps/AMapFile.h>
#include <platcore/files.h>
#include <plattest/GuiTest.h>

#include "iterimage_test_util.h"
#include "project/ZIDOperations.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFSelfCalPar.h"
#include "run/ZorFFRun.h"
#include "steps/ZorFFCleanStep.h"
#include "steps/ZorFFModelToZID.h"


namespace steps_clean_step_test {
using namespace itertest;

namespace {

struct CleanRun : ZorFFRun {
  using ZorFFRun::CleanItem;
  std::vector<std::pair<int, int>> marks;
  std::vector<CString> status;
  long hooks = 0, stopAt = -1;  // "Break" at this hook call (marks and status texts, from 1)
  int busy = 0;                 // the map files stay locked

  void tick() {
    if (++hooks == stopAt) stop = 1;
  }
  int TakeValues(int&, int&) override { return 0; }
  void MarkBlocks(std::initializer_list<std::pair<int, int>> m) override {
    for (auto& e : m) marks.push_back(e);
    tick();
  }
  void SetLine(int line, const CString& text) override {
    if (line == kStatus) status.push_back(text);
    tick();
  }
  int LockMaps() override { return busy ? 0 : 1; }
  int AddMapToZID(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps, int zeroFirst, int add) override {
    return ModelToZID(project.ModelZIDName(), project.params(w.source).Number(), w.fqId, &maps, 0.0, zeroFirst,
                      &project.params(w.source).baselines, add, ZorFFModelUI());
  }
  std::map<int, int> lastMarks() const {
    std::map<int, int> last;
    for (auto& [b, m] : marks) last[b] = m;
    return last;
  }
};

// 0.5 Jy 4 mas east and 3 mas north, and -0.2 Jy 5 mas west and 2 mas south, on pixels of 1 mas.
const std::vector<zidsim::Point> kSky = {{0.5, 0.004, 0.003}, {-0.2, -0.005, -0.002}};

zidsim::Observation field(const std::vector<zidsim::Point>& sky) {
  zidsim::Observation o;
  o.channels = 4;
  o.stokes = {-1, -2};
  o.antennas = 8;
  o.runs = {{1, 1, 600}};
  o.points = sky;
  o.bunit = "JY";
  return o;
}

// A one-source project of two work items (RR, LL); only item 0 takes part, CLEANed deep.
struct Field : plat::test::GuiTest {
  std::unique_ptr<TempDir> in, work;
  std::string sfp, zid;
  ZorFFProject project;
  ZorFFWorkItem item;
  CleanRun run;

  virtual std::vector<zidsim::Point> Sky() const { return kSky; }
  void SetUp() override {
    GuiTest::SetUp();
    in = std::make_unique<TempDir>();
    work = std::make_unique<TempDir>();
    zid = in->path("field.zid");
    sfp = work->path("P.sfp");
    ZorFFIterCounter c;
    ASSERT_TRUE(zidsim::writeZID(zid, field(Sky())) && buildProject(project, zid, work->dir(), "P") &&
                CreateNewParFile(sfp.c_str(), project, c) && project.CountWorkItems() == 2);
    ZorFFParFile f;
    ASSERT_EQ(f.Open(sfp.c_str(), 0), 1);
    for (int k = 0; k < 2; ++k) {
      ZorFFCleanPar cp;
      cp.process = k == 0;
      cp.stopLevel = 0.01;
      cp.iterations = 300;
      ASSERT_TRUE(f.SeekRecord(sfp::kClean, k) && cp.Store(f));
    }
    run.parPath = sfp.c_str();
    run.project = project;
    WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
      if (w.number == 0) item = w;
      return 0;
    });
    ASSERT_EQ(run.MakeAll(zid.c_str(), 1), 1);
    run.marks.clear();
    run.status.clear();
    run.hooks = 0;
  }
  void TearDown() override {
    plat::setWriteBudget(-1);
    work.reset();
    in.reset();
    GuiTest::TearDown();
  }

  std::string map(int kind) const { return project.MapName(0, 0, 0, 0, kind).GetString(); }
  ZorFFCleanPar par() const {
    ZorFFParFile f;
    ZorFFCleanPar cp;
    EXPECT_TRUE(f.Open(sfp.c_str(), 0) && f.SeekRecord(sfp::kClean, 0) && cp.Load(f));
    return cp;
  }
  int clean(int n, int classic, const ZorFFSelfCalPar& sc = ZorFFSelfCalPar(), int flags = 0) {
    ZorFFCleanPar cp = par();
    cp.flags = flags;
    return run.CleanItem(item, cp, sc, n, classic);
  }
};

struct Map {
  AMapHeader header;
  TMinMax range;
  std::unique_ptr<AMatrix<float>> pixels;
  bool ok = false;
};

Map readMap(const std::string& path) {
  Map m;
  AMapFile f;
  if (!f.Open(path.c_str(), 0) || !m.header.Load(f)) return m;
  m.range = f.GetMinMax();
  m.pixels.reset(f.GetMatrix());
  m.ok = m.pixels != nullptr;
  return m;
}

bool samePixels(const Map& a, const Map& b) {
  return a.ok && b.ok && a.pixels->size() == b.pixels->size() &&
         std::memcmp(a.pixels->lpMatrix(), b.pixels->lpMatrix(), a.pixels->size() * sizeof(float)) == 0;
}

const int kWritten[] = {ZorFFProject::kCleanModelMap,      ZorFFProject::kCleanResidualMap,
                        ZorFFProject::kCleanComponentMap,  ZorFFProject::kTotalCleanModelMap,
                        ZorFFProject::kResultCleanMap,     ZorFFProject::kTotalComponentMap};

// The point alone: the components' model is compared with the sky, and a second source could only come close
// to cancelling it.
struct PointField : Field {
  std::vector<zidsim::Point> Sky() const override { return {kSky[0]}; }
};

TEST_F(PointField, ModelOfTheComponentsGivesTheSimulatedVisibilities) {
  ASSERT_EQ(clean(1, 0), 1);
  for (int kind : kWritten) EXPECT_TRUE(readMap(map(kind)).ok) << kind;
  EXPECT_FALSE(std::filesystem::exists(map(ZorFFProject::kNegativeComponentMap)));
  // Every mark lit on its step is off at the end, and the texts come in the step's order.
  for (auto& [b, m] : run.lastMarks()) EXPECT_EQ(m, 0) << "block " << b;
  // The last one tells what CLEAN reached.
  const std::vector<std::string> texts = {"CLEANing...", "Save CLEAN compoment map...",
                                          "Save total CLEAN component map...", "Save residual CLEAN map...",
                                          "Save CLEAN model map", "Save total CLEAN model map...",
                                          "Save CLEAN map...", "CLEAN: "};
  ASSERT_EQ(run.status.size(), texts.size());
  for (size_t k = 0; k + 1 < texts.size(); ++k) EXPECT_EQ(run.status[k].str(), texts[k]);
  const std::string summary = run.status.back().str();
  EXPECT_EQ(summary.rfind("CLEAN: ", 0), 0u) << summary;
  const size_t flux = summary.find(" iterations, CLEANed flux ");
  ASSERT_NE(flux, std::string::npos) << summary;
  EXPECT_NEAR(std::stod(summary.substr(flux + 26)), 0.5, 0.05) << summary;  // the point's flux
  EXPECT_NE(summary.find(", residual rms "), std::string::npos) << summary;

  // The model pass over a copy of the file, zeroed first.
  ASSERT_EQ(CopyZIDFile(zid.c_str(), project.ModelZIDName(), nullptr, nullptr, 1), 1);
  ZorFFParFile f;
  ASSERT_EQ(f.Open(sfp.c_str(), 0), 1);
  ASSERT_EQ(run.ModelStage(f, 1, 1), 1);
  const auto records = recordsOf(project.ModelZIDName().GetString());
  ASSERT_EQ(records.size(), 600u);
  const zidsim::Observation o = field(Sky());
  double worstAmp = 0, worstPhase = 0;
  for (const Record& r : records)
    for (int c = 0; c < o.channels; ++c) {
      const double fr = o.Freq(1, 0, c);
      const std::complex<double> want = zidsim::skyAt(Sky(), r.g.u() * fr, r.g.v() * fr);
      const AUVXComplex& got = r.v[(size_t)(c * 2)];  // RR
      const std::complex<double> g(got.re, got.im);
      worstAmp = std::max(worstAmp, std::abs(std::abs(g) - std::abs(want)) / std::abs(want));
      worstPhase = std::max(worstPhase, std::abs(std::arg(g / want)));
      EXPECT_EQ(r.v[(size_t)(c * 2 + 1)].re, 0.0f);  // LL took no part
    }
  EXPECT_LT(worstAmp, 0.02);
  EXPECT_LT(worstPhase, 0.02);
}

TEST_F(Field, ComponentMapsTakeJyFromJyPerBeam) {
  for (const char* unit : {"Jy/Beam", "JY/BEAM"}) {
    {
      AMapFile f;
      AMapHeader h;
      ASSERT_TRUE(f.Open(map(ZorFFProject::kDirtyMap).c_str(), 0) && h.Load(f));
      h.SetUnit(unit);
      ASSERT_TRUE(f.Seek(0) && h.Store(f) && f.Close());
    }
    ASSERT_EQ(clean(0, 0), 1);
    for (int kind : kWritten) {
      const bool components = kind == ZorFFProject::kCleanComponentMap || kind == ZorFFProject::kTotalComponentMap;
      const std::string want = components && std::string(unit) == "Jy/Beam" ? "Jy" : unit;
      EXPECT_EQ(readMap(map(kind)).header.Unit().str(), want) << unit << " kind " << kind;
    }
  }
}

// Iterations 0 and 1 and the classic method start the totals again; from iteration 2 they add the previous
// totals of the same frame. The dirty map is the same in every call, so the sums are exact.
TEST_F(Field, RunningTotals) {
  for (int n : {0, 1}) {
    ASSERT_EQ(clean(n, 0), 1);
    EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalComponentMap)), readMap(map(ZorFFProject::kCleanComponentMap))));
    EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalCleanModelMap)), readMap(map(ZorFFProject::kCleanModelMap))));
  }
  const Map cm = readMap(map(ZorFFProject::kCleanComponentMap)), mm = readMap(map(ZorFFProject::kCleanModelMap));
  const AMatrix<float> twiceCm = *cm.pixels + *cm.pixels, twiceMm = *mm.pixels + *mm.pixels;
  Map twice[2];
  twice[0].ok = twice[1].ok = true;
  twice[0].pixels = std::make_unique<AMatrix<float>>(twiceCm);
  twice[1].pixels = std::make_unique<AMatrix<float>>(twiceMm);

  ASSERT_EQ(clean(2, 0), 1);
  EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalComponentMap)), twice[0]));
  EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalCleanModelMap)), twice[1]));
  const Map result = readMap(map(ZorFFProject::kResultCleanMap)), residual = readMap(map(ZorFFProject::kCleanResidualMap));
  ASSERT_TRUE(result.ok && residual.ok);
  EXPECT_EQ((*result.pixels)(5, 7), twiceMm(5, 7) + (*residual.pixels)(5, 7));

  ASSERT_EQ(clean(3, 1), 1);  // classic
  EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalComponentMap)), cm));
  EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalCleanModelMap)), mm));

  // A previous total of another frame is not added to.
  {
    AMapFile f;
    ASSERT_EQ(f.Open(map(ZorFFProject::kTotalComponentMap).c_str(), 0), 1);
    TMinMax r = f.GetMinMax();
    r.x.max *= 2;
    ASSERT_EQ(f.PutMinMax(r), 1);
  }
  ASSERT_EQ(clean(4, 0), 1);
  EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalComponentMap)), cm));
  EXPECT_TRUE(samePixels(readMap(map(ZorFFProject::kTotalCleanModelMap)), twice[1]));
}

// The split of negative components: only with condition "none", "Non-negative components only" and an
// iteration above 0.
TEST_F(Field, NegativeComponentsSplitOff) {
  ZorFFSelfCalPar on;
  on.positiveOnly = 1;
  ASSERT_EQ(clean(0, 0, on), 1);
  const Map whole = readMap(map(ZorFFProject::kCleanComponentMap));
  ASSERT_TRUE(whole.ok);
  int negatives = 0;
  for (uint64_t i = 0; i < whole.pixels->size(); ++i) negatives += whole.pixels->lpMatrix()[i] < 0;
  ASSERT_GT(negatives, 0) << "the field's negative source gives negative components";
  EXPECT_FALSE(std::filesystem::exists(map(ZorFFProject::kNegativeComponentMap)));

  struct Case {
    int n, positiveOnly, flags;
    bool split;
  } cases[] = {{1, 1, 0, true}, {1, 0, 0, false}, {2, 1, 4, false}, {0, 1, 0, false}};
  for (const Case& c : cases) {
    std::remove(map(ZorFFProject::kNegativeComponentMap).c_str());
    ZorFFSelfCalPar sc;
    sc.positiveOnly = c.positiveOnly;
    ASSERT_EQ(clean(c.n, 1, sc, c.flags), 1);
    if (!c.split) {
      EXPECT_FALSE(std::filesystem::exists(map(ZorFFProject::kNegativeComponentMap))) << c.n << c.flags;
      continue;
    }
    const Map cm = readMap(map(ZorFFProject::kCleanComponentMap)), sz = readMap(map(ZorFFProject::kNegativeComponentMap));
    const Map mm = readMap(map(ZorFFProject::kCleanModelMap));
    ASSERT_TRUE(cm.ok && sz.ok && mm.ok);
    for (uint64_t i = 0; i < whole.pixels->size(); ++i) {
      const float w = whole.pixels->lpMatrix()[i];
      EXPECT_EQ(cm.pixels->lpMatrix()[i], w < 0 ? 0.0f : w) << i;
      EXPECT_EQ(sz.pixels->lpMatrix()[i], w < 0 ? w : 0.0f) << i;
    }
    // The model is spread from the positive components alone.
    AMatrix<float> kernel, model(cm.pixels->rows(), cm.pixels->columns());
    ASSERT_EQ(CleanRestoringKernel(cm.header.beam, cm.range, cm.pixels->rows(), cm.pixels->columns(), kernel), 1);
    model.Zero();
    SpreadComponents(*cm.pixels, kernel, model);
    EXPECT_EQ(std::memcmp(model.lpMatrix(), mm.pixels->lpMatrix(), model.size() * sizeof(float)), 0);
  }
}

// A map that cannot be written fails the step with its message and leaves every earlier map as it was; so do
// missing maps and map files that stay locked, without writing anything.
TEST_F(Field, FailuresLeaveTheMaps) {
  ASSERT_EQ(clean(1, 0), 1);
  std::map<int, std::string> before;
  for (int kind : kWritten) before[kind] = bytesOf(map(kind));

  plat::setWriteBudget(0);
  ExpectBox(IDOK, "Cleanning mf ->2");
  EXPECT_EQ(clean(1, 0), 0);
  plat::setWriteBudget(-1);
  for (int kind : kWritten) EXPECT_EQ(bytesOf(map(kind)), before[kind]) << kind;
  for (auto& [b, m] : run.lastMarks()) EXPECT_EQ(m, 0) << "block " << b;

  run.busy = 1;
  EXPECT_EQ(clean(1, 0), 0);  // the wait's own status text, no box
  run.busy = 0;

  std::rename(map(ZorFFProject::kBeamMap).c_str(), (map(ZorFFProject::kBeamMap) + ".away").c_str());
  ExpectBox(IDOK, "Cleanning bmName");
  EXPECT_EQ(clean(1, 0), 0);
  std::rename(map(ZorFFProject::kDirtyMap).c_str(), (map(ZorFFProject::kDirtyMap) + ".away").c_str());
  ExpectBox(IDOK, "Cleanning dmName");
  EXPECT_EQ(clean(1, 0), 0);
  for (int kind : kWritten) EXPECT_EQ(bytesOf(map(kind)), before[kind]) << kind;
  EXPECT_EQ(Boxes().size(), 3u);
  for (auto& e : std::filesystem::directory_iterator(work->dir()))
    EXPECT_NE(e.path().extension().string(), ".$$$") << e.path();
}

// "Break" at a random hook of the step or at a random time: either the step ends with 0 and
// every map is as before, or the stop came after the maps were in place. The blocks end unlit.
TEST_F(Field, StopAtRandomPoints) {
  ASSERT_EQ(clean(1, 0), 1);
  const long hooks = run.hooks;
  std::mt19937 rng(116);
  for (int trial = 0; trial < 8; ++trial) {
    std::map<int, std::string> before;
    for (int kind : kWritten) before[kind] = bytesOf(map(kind));
    run.stop = 0;
    run.hooks = 0;
    run.marks.clear();
    // Odd trials: at a random time from another thread, mostly while the engine iterates.
    std::thread timer;
    if (trial % 2) {
      run.stopAt = -1;
      const int ms = std::uniform_int_distribution<int>(0, 60)(rng);
      timer = std::thread([&run = run, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        run.stop = 1;
      });
    } else {
      run.stopAt = std::uniform_int_distribution<long>(1, hooks)(rng);
    }
    ZorFFSelfCalPar sc;
    const int r = clean(2, 0, sc);  // totals that change when written
    if (timer.joinable()) timer.join();
    bool same = true;
    for (int kind : kWritten) same = same && bytesOf(map(kind)) == before[kind];
    EXPECT_EQ(r == 0, same) << "stop at " << run.stopAt << " of " << hooks;
    if (r == 1 && run.stopAt > 0) {
      EXPECT_GE(run.stopAt, hooks - 1);
    }
    for (auto& [b, m] : run.lastMarks()) EXPECT_EQ(m, 0) << "block " << b;
    for (auto& e : std::filesystem::directory_iterator(work->dir()))
      EXPECT_NE(e.path().extension().string(), ".$$$") << e.path();
  }
  run.stop = 0;
  run.stopAt = -1;
}

// The kernel: odd sizes, 1 at the centre, symmetric; none for a map of one row or column. A component at a
// corner adds only the part of the kernel inside the map.
TEST(CleanArithmetic, KernelAndEdges) {
  ABeamPar beam;
  beam.bmaj = 0.004;
  beam.bmin = 0.002;
  beam.bpa = 30;
  TMinMax range;
  range.x = TMnMx(-0.0315, 0.0315);
  range.y = TMnMx(-0.0315, 0.0315);
  AMatrix<float> k;
  ASSERT_EQ(CleanRestoringKernel(beam, range, 64, 64, k), 1);
  ASSERT_EQ(k.rows() % 2, 1u);
  ASSERT_EQ(k.columns() % 2, 1u);
  const unsigned cr = k.rows() / 2, cc = k.columns() / 2;
  EXPECT_FLOAT_EQ(k(cr, cc), 1.0f);
  EXPECT_FLOAT_EQ(k(cr + 2, cc + 1), k(cr - 2, cc - 1));
  for (unsigned rows : {1u, 64u}) {
    AMatrix<float> none;
    EXPECT_EQ(CleanRestoringKernel(beam, range, rows, 65 - rows, none), 0) << rows;
  }

  AMatrix<float> ones(5, 5), comps(8, 6), model(8, 6);
  for (unsigned i = 0; i < 25; ++i) ones.lpMatrix()[i] = 1;
  struct Case {
    unsigned r, c;
    float inside;  // kernel cells that land inside the map
  } cases[] = {{0, 0, 9}, {7, 5, 9}, {0, 3, 15}, {4, 3, 25}};
  for (const Case& c : cases) {
    comps.Zero();
    model.Zero();
    comps(c.r, c.c) = 2;
    SpreadComponents(comps, ones, model);
    float sum = 0;
    for (unsigned i = 0; i < model.size(); ++i) sum += model.lpMatrix()[i];
    EXPECT_EQ(sum, 2 * c.inside) << c.r << "," << c.c;
    EXPECT_EQ(model(c.r, c.c), 2.0f);
  }
}

}  // namespace

}  // namespace steps_clean_step_test

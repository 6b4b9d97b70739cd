// "Draw vs time" read headless through the work dialog's worker: vector means per interval, frequency averaging
// over the weighted channels, the chosen channel whatever its weight, one point per record with "Every point",
// baselines outside the list or unmarked dropped; the axis pairing files by antenna pair, its phase range and
// the frequency texts; and the input and corrected files of the corrupted sample after three iterations
// against the model file.
#include <cmath>
#include <numbers>
#include <random>

#include <QImage>
#include <plattest/GuiTest.h>
#include <zid/AUVXFqTbl.h>

#include "iterimage_test_util.h"
#include "progress_spy.h"
#include "project/ZorFFMakeParameters.h"
#include "steps/selfcal_fixture.h"
#include "views/ZorFFBLTime.h"

namespace views_draw_vs_time_test {
using namespace itertest;

namespace {

double wrap(double x) { return std::remainder(x, 2 * std::numbers::pi); }

struct Value {
  float re, im, weight;
};

// Baseline 1-2 at 5, 15, 25 and 35 s, then 1-3 (not in the list) and 2-3 (unmarked); four channels of RR.
const Value kValues[4][4] = {
    {{1, 0, 1}, {3, 0, 1}, {5, 0, -1}, {7, 0, 1}},
    {{0, 2, 1}, {0, 4, 1}, {0, 6, 1}, {0, 8, 1}},
    {{9, 9, -1}, {1, 1, -1}, {1, 1, -1}, {1, 1, -1}},
    {{2, 2, 1}, {4, 4, 0}, {2, 2, 1}, {2, 2, 1}},
};

zidsim::Observation Small() {
  zidsim::Observation o;
  o.channels = 4;
  o.stokes = {-1};
  o.antennas = 3;
  o.runs = {{1, 1, 6}};
  o.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    static const double times[6] = {5, 15, 25, 35, 36, 37};
    static const int pairs[6][2] = {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 3}, {2, 3}};
    g.time = times[n];
    g.ant1 = (int8_t)pairs[n][0];
    g.ant2 = (int8_t)pairs[n][1];
    g.flags = 0;
    for (int c = 0; c < 4; ++c) {
      const Value v = n < 4 ? kValues[n][c] : Value{1, 1, 1};
      vis(c, 0) = AUVXComplex{v.re, v.im, v.weight};
    }
  };
  return o;
}

class DrawVsTime : public plat::test::GuiTest {
protected:
  TempDir dir;
  std::string zid;
  ABaseLine baselines;
  ZorFFBLTTreeItem item{1};

  void SetUp() override {
    GuiTest::SetUp();
    zid = dir.path("small.zid");
    ASSERT_TRUE(zidsim::writeZID(zid, Small()));
    baselines.Add(ABaseLineItem(1, 2, false));
    baselines.Add(ABaseLineItem(2, 3, true));
    item.sourceId = 1;
    item.fqId = 1;
    item.firstChannel = 0;
    item.lastChannel = 3;
    item.mix = AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0));
    item.baselines = &baselines;
    item.intervals.TS = 0;
    item.intervals.TE = 100;
    item.intervals.TD = 20;
    item.intervals.AT = 0;
  }
  // The points of baseline 1-2 read from the file as input.
  std::vector<ZorFFVisTimeItem> Read(int averaging, int everyPoint, int offset) {
    item.intervals.AT = everyPoint;
    item.channelOffset = offset;
    const CString paths[3] = {zid.c_str(), "", ""};
    ZorFFBLTWorkDlg work(item, paths, averaging);
    if (work.Working() != 1 || !work.arrays[0] || work.arrays[1] || work.arrays[2]) return {};
    EXPECT_EQ(work.arrays[0]->count(), 1) << "1-3 is not listed and 2-3 is unmarked";
    const int at = work.arrays[0]->Find(1, 2);
    return at < 0 ? std::vector<ZorFFVisTimeItem>{} : (*work.arrays[0])(at).points;
  }
};

TEST_F(DrawVsTime, MeansPerIntervalFrequencyAveragingAndEveryPoint) {
  struct Point {
    double time;
    float re, im;
  };
  struct Case {
    const char* what;
    int averaging, everyPoint, offset;
    std::vector<Point> want;
  } cases[] = {
      {"channel 0: vector means, the flagged value taken", 0, 0, 0, {{10, 0.5f, 1}, {30, 5.5f, 5.5f}}},
      {"channel 2", 0, 0, 2, {{10, 2.5f, 3}, {30, 1.5f, 1.5f}}},
      {"averaging: weights above 0 only, a record all flagged adds nothing",
       1,
       0,
       0,
       {{10, (11.0f / 3 + 0) / 2, (0 + 5.0f) / 2}, {30, 2, 2}}},
      {"every point", 0, 1, 0, {{5, 1, 0}, {15, 0, 2}, {25, 9, 9}, {35, 2, 2}}},
  };
  for (const Case& c : cases) {
    const auto got = Read(c.averaging, c.everyPoint, c.offset);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_DOUBLE_EQ(got[k].time, c.want[k].time) << c.what;
      EXPECT_FLOAT_EQ(got[k].re, c.want[k].re) << c.what << " " << k;
      EXPECT_FLOAT_EQ(got[k].im, c.want[k].im) << c.what << " " << k;
      EXPECT_EQ(got[k].count, 1);
    }
  }
  // A file that does not open ends the worker with 0.
  const CString missing[3] = {"", dir.path("none.zid").c_str(), ""};
  ZorFFBLTWorkDlg work(item, missing, 0);
  EXPECT_EQ(work.Working(), 0);
}

TEST_F(DrawVsTime, PointsSortedAndSummed) {
  ZorFFBLTArray a;
  a.AddPoint(2, 3, 1, 1, 20);
  a.AddPoint(-1, 5, 1, 0, 10);
  a.AddPoint(2, 3, 3, 5, 20);
  a.AddPoint(2, 3, 1, 0, 5);
  a.AddPoint(1, 2, 0, 1, 7);
  ASSERT_EQ(a.count(), 3);
  EXPECT_EQ(a(0).ant1, -1) << "signed order";
  EXPECT_EQ(a(1).ant1, 1);
  EXPECT_EQ(a(2).ant2, 3);
  ASSERT_EQ(a(2).points.size(), 2u);
  EXPECT_EQ(a(2).points[0].time, 5);
  EXPECT_EQ(a(2).points[1].count, 2);
  a.MakeMeans();
  EXPECT_EQ(a(2).points[1].re, 2);
  EXPECT_EQ(a(2).points[1].im, 3);
  EXPECT_EQ(a(2).points[1].count, 1);
}

// The corrected file lacks baseline 1-2 and has one the input lacks: panels follow the input, curves pair by
// antenna pair. Phase panels span -pi to pi, amplitude panels start at 0 for these values.
TEST_F(DrawVsTime, AxisPairsByAntennaPairAndRanges) {
  ZorFFBLTArray in, cor, model;
  in.AddPoint(1, 2, 1, 0, 10);
  in.AddPoint(1, 3, 0, 0.1f, 10);
  cor.AddPoint(1, 3, 0, 1, 10);
  cor.AddPoint(2, 3, 0, 1, 10);
  model.AddPoint(1, 2, 2, 0, 10);
  model.AddPoint(1, 2, 2, 0, 30);
  ZorFFBLTArray* arrays[3] = {&in, &cor, &model};
  std::unique_ptr<A2DAxisMulti> axis(ZorFFBLTMakeAxis(arrays, 3));
  ASSERT_EQ(axis->itemCount(), 2);
  EXPECT_EQ(axis->item(0)->count(), 2) << "input and model of 1-2";
  EXPECT_EQ(axis->item(1)->count(), 2) << "input and corrected of 1-3";
  auto* model12 = static_cast<ABLTGraph*>(axis->item(0)->graph(1));
  EXPECT_EQ(model12->color, RGB(192, 0, 0));
  EXPECT_EQ(model12->line, 601);
  EXPECT_EQ(static_cast<ABLTGraph*>(axis->item(1)->graph(1))->color, RGB(0, 0, 192));
  EXPECT_EQ(axis->getNameOY().str(), "Phase [Rad]");
  EXPECT_EQ(axis->getNameOX().str(), "Time ~[s]");
  TMinMax r;
  r.init();
  model12->getMinMax(r);
  EXPECT_DOUBLE_EQ(r.y.min, -std::numbers::pi);
  EXPECT_DOUBLE_EQ(r.y.max, std::numbers::pi);
  EXPECT_DOUBLE_EQ(r.x.min, 10);
  EXPECT_DOUBLE_EQ(r.x.max, 30);
  std::unique_ptr<A2DAxisMulti> amp(ZorFFBLTMakeAxis(arrays, 2));
  EXPECT_EQ(amp->getNameOY().str(), "Amplitude");
  r.init();
  amp->item(0)->graph(0)->getMinMax(r);
  EXPECT_EQ(r.y.min, 0) << "amplitudes from 0";
  EXPECT_FLOAT_EQ(r.y.max, 1);
  ZorFFBLTArray* none[3] = {nullptr, nullptr, nullptr};
  std::unique_ptr<A2DAxisMulti> empty(ZorFFBLTMakeAxis(none, 0));
  EXPECT_EQ(empty->itemCount(), 0);
}

// Stopped when the bar reaches a point drawn at random, in the first or a later file: 0, and no array for the
// file being read.
TEST_F(DrawVsTime, StoppedAtRandomPoints) {
  const std::string big = dir.path("big.zid");
  ASSERT_TRUE(zidsim::writeZID(big, oneSource(3000)));
  ABaseLine all;
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) all.Add(ABaseLineItem(a, b, false));
  item.baselines = &all;
  item.intervals.TE = 1e6;
  item.intervals.TD = 50;
  const CString paths[3] = {big.c_str(), "", big.c_str()};
  std::mt19937 gen(11);
  for (int run = 0; run < 8; ++run) {
    const int point = std::uniform_int_distribution<int>(0, 180)(gen);
    ZorFFBLTWorkDlg work(item, paths, run % 2);
    spy::Bar bar;
    int seen = 0, last = -1;
    bar.onMessage = [&](const spy::Message& m) {
      if (m.msg != PBM_SETPOS) return;
      if ((int)m.wp < last) seen += 100;  // the second file
      last = (int)m.wp;
      if (seen + (int)m.wp >= point) work.stopFlag = 1;
    };
    work.bar = &bar;
    EXPECT_EQ(work.Working(), 0) << point;
    EXPECT_EQ(work.stopFlag, 1) << point;
    EXPECT_FALSE(work.arrays[2]) << point;
    EXPECT_EQ(work.arrays[0] != nullptr, seen > 0) << point;
  }
}

TEST(DrawVsTimeText, FrequenciesInMHzCutNotRounded) {
  EXPECT_EQ(ZorFFBLTFreqText(1663994999).str(), "1663.99");
  EXPECT_EQ(ZorFFBLTFreqText(5e9).str(), "5000");
  EXPECT_EQ(ZorFFBLTFreqText(22235080000.0).str(), "22235.08");
}

// The corrupted sample after three iterations: the phases of a long baseline in "_I.zid" scatter about those of
// "_M.zid" by the injected gains, those of "_C.zid" follow them.
TEST_F(DrawVsTime, PhasesOfTheSampleAfterThreeIterations) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(ModerateClean(run.parPath, run.project.CountWorkItems()), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  run.runUpTo = 3;
  ASSERT_EQ(run.RunProcess(2), 1);
  ZorFFParFile file;
  ZorFFMakeParameters make;
  ZorFFBLTTreeItem it(1);
  ASSERT_TRUE(file.Open(run.parPath, 0) && file.SeekRecord(sfp::kMake, 0) && make.Load(file) &&
              file.SeekRecord(sfp::kInterval, 0) && it.intervals.Load(file));
  const ZorFFParItem& source = run.project.params(0);
  it.sourceId = source.Number();
  it.fqId = const_cast<ZorFFParItem&>(source).groups.FqTbl().GetFreqSelID(0);
  it.mix = run.project.params.mixes(0);
  source.groups.GetFreqRange(0, it.firstChannel, it.lastChannel);
  it.baselines = &make.baselines;
  const CString paths[3] = {run.project.InitialZIDName(), run.project.CorrectedZIDName(),
                            run.project.ModelZIDName()};
  ZorFFBLTWorkDlg read(it, paths, 1);
  ASSERT_EQ(read.Working(), 1);
  ASSERT_TRUE(read.arrays[0] && read.arrays[1] && read.arrays[2]);
  // The baseline with the most points.
  int best = 0;
  for (int b = 0; b < read.arrays[0]->count(); ++b)
    if ((*read.arrays[0])(b).points.size() > (*read.arrays[0])(best).points.size()) best = b;
  const ZorFFBLTItem& in = (*read.arrays[0])(best);
  double rms[2] = {0, 0};
  long n = 0;
  for (int k = 0; k < 2; ++k) {
    const ZorFFBLTArray& a = *read.arrays[k];
    const ZorFFBLTArray& m = *read.arrays[2];
    const int at = a.Find(in.ant1, in.ant2), am = m.Find(in.ant1, in.ant2);
    ASSERT_GE(at, 0);
    ASSERT_GE(am, 0);
    ASSERT_EQ(a(at).points.size(), m(am).points.size());
    double s2 = 0;
    n = 0;
    for (size_t p = 0; p < a(at).points.size(); ++p) {
      const double d = wrap(ABLTGraph::Value(a(at).points[p], 3) - ABLTGraph::Value(m(am).points[p], 3));
      s2 += d * d;
      ++n;
    }
    rms[k] = std::sqrt(s2 / (double)n);
  }
  std::printf("baseline %d-%d, %ld intervals: phase rms against the model %.4f rad for _I.zid, %.4f rad for _C.zid\n",
              in.ant1, in.ant2, n, rms[0], rms[1]);
  // The picture: the baselines' phases of the three files, the first page.
  if (const char* shots = std::getenv("PLAT_SHOTS")) {
    ZorFFBLTArray* const arrays[3] = {read.arrays[0].get(), read.arrays[1].get(), read.arrays[2].get()};
    ZorFFBLTViewDlg view(ZorFFBLTMakeAxis(arrays, 3));
    if (view.Create(AResizeMultiAxisDlg::IDD, nullptr)) {
      view.ShowWindow(SW_SHOW);
      Pump();
      Grab(view.pages.m_hWnd).save(QString("%1/draw-vs-time-sample.png").arg(shots));
      view.DestroyWindow();
    }
  }
  EXPECT_GT(n, 20);
  EXPECT_GT(rms[0], 0.5);
  EXPECT_LT(rms[0], 1.2);
  EXPECT_LT(rms[1], 0.05);
}

}  // namespace
}  // namespace views_draw_vs_time_test

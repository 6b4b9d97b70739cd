// The atmosphere task through the chain: the page's gain file and its calibration sources, the kind offered for
// channel-averaged data only, the delay model recovered from two calibrators at different elevations and the
// target corrected with it, one calibrator's items for every source, a gain file of LL alone, antennas without a
// model, and stops at any point.

#include <cstdlib>
#include <map>
#include <tuple>

#include "ampfix_test_util.h"
#include "gains_sim.h"
#include "gnd_sim.h"
#include "pages/AmpfixPage6.h"
#include "tasks/AmpfixPage6GainArray.h"
#include "tasks/AmpfixTask6WorkDlg.h"

namespace tasks_ampfix_task6_test {
namespace {

using namespace ampfixtest;
using gainsim::Record;
using gainsim::Value;

class Task6Test : public AmpfixTest {
protected:
  void SetUp() override {
    AmpfixTest::SetUp();
    o = calsim::Atmosphere(3);
    in = Work("a.zid");
    ASSERT_EQ(calsim::Write(in, o), 1);
  }
  // The task run with the gain file chosen by "Browse..." and the calibration sources given marked.
  std::string RunTask(const std::string& out, const std::string& gnd, const std::vector<int>& calibrators,
                      const std::function<void(HWND)>& during = nullptr) {
    return RunKind(6, in, out, [&](ScriptedDlg& d) {
      AmpfixPage6& page = d.m_pages.m_page6;
      AnswerFileDialog(gnd.c_str());
      Command(page.m_hWnd, AmpfixPage6::IDC_GAIN_BROWSE);
      for (int s = 0; s < 3; ++s)
        page.m_calTbl.SetCheck(s, std::find(calibrators.begin(), calibrators.end(), s + 1) != calibrators.end());
    }, IDD_GAIN_PROGRESS, during);
  }
  // The rms over a source's values (the target's by default) of the phase left after correction, degrees. The parallel hands keep the
  // sky's phase, 0. The cross hands keep that of Q +- iU plus the reference antenna's R-L phase (and the R-L
  // difference of the two models' unobservable common clocks), the same on every baseline at a time and IF: they
  // count by their spread about the mean of their baselines.
  double TargetRms(const std::vector<Record>& recs, const std::vector<int>& products = {0, 1, 2, 3}, int source = 3) {
    std::map<std::tuple<long long, int, int>, std::complex<double>> mean;
    for (const Record& r : recs)
      if (r.g.source == source)
        for (int i = 0; i < o.ifCount(); ++i)
          for (int s = 2; s < 4; ++s) mean[{std::llround(r.g.time), i, s}] += std::polar(1.0, std::arg(Value(r, 0, i, s)));
    double sq = 0;
    int n = 0;
    for (const Record& r : recs) {
      if (r.g.source != source) continue;
      for (int i = 0; i < o.ifCount(); ++i)
        for (int s : products) {
          const double sky = s < 2 ? 0 : std::arg(mean[{std::llround(r.g.time), i, s}]);
          const double d = gainsim::Wrap(std::arg(Value(r, 0, i, s)) - sky);
          sq += d * d, ++n;
        }
    }
    return n ? std::sqrt(sq / n) / calsim::kDeg : 1e9;
  }
  calsim::Observation o;
  std::string in;
};

TEST_F(Task6Test, ThePageTakesTheCalibrationSourcesFromTheGainFile) {
  const std::string gnd = Work("p.gnd"), wide = Work("wide.zid");
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, *std::make_unique<AGainArray>(gndsim::AtmosphereItems(o, {1, 2}, 1))), 1);
  ASSERT_EQ(calsim::Write(wide, calsim::Layout()), 1);
  {
    ScriptedDlg dlg;
    Run(dlg, wide, [&](HWND) { EXPECT_EQ(dlg.m_kinds.Kind(6).available, 0) << "8 channels per IF"; });
  }
  ScriptedDlg dlg;
  Run(dlg, in, [&](HWND h) {
    EXPECT_EQ(dlg.m_kinds.Kind(6).available, 1);
    AmpfixPage6& page = dlg.m_pages.m_page6;
    HWND p = page.m_hWnd;
    EXPECT_EQ(page.m_calTbl.nSelected(), 3);
    EXPECT_EQ(page.m_applyTbl.nSelected(), 3);
    EXPECT_EQ(page.Check(), 0) << "no gain file";
    AnswerFileDialog(gnd.c_str());
    Command(p, AmpfixPage6::IDC_GAIN_BROWSE);
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_TRUE(FileDialogs()[0].open);
    EXPECT_EQ(FileDialogs()[0].filter.str().rfind("Qel gain file (*.gnd)|*.gnd|", 0), 0u);
    EXPECT_EQ(Text(p, AmpfixPage6::IDC_GAIN_PATH), gnd);
    // The target is not in the file: unmarked, and it cannot be marked.
    EXPECT_EQ(page.m_calTbl.GetCheck(0) + page.m_calTbl.GetCheck(1), 2);
    EXPECT_EQ(page.m_calTbl.GetCheck(2), 0);
    page.m_calTbl.SetCheck(2, 1);
    EXPECT_EQ(page.m_calTbl.GetCheck(2), 0);
    EXPECT_EQ(page.m_calTbl.IsValidSource(2), 0);
    for (int s = 0; s < 3; ++s) page.m_applyTbl.SetCheck(s, 0);
    AddTask(dlg, 6);
    EXPECT_TRUE(Listed(dlg).empty());
    EXPECT_TRUE(Boxes().empty());
    page.m_applyTbl.SetCheck(2, 1);
    AddTask(dlg, 6);
    EXPECT_EQ(Listed(dlg), std::vector<int>{6});
    dlg.m_pages.ShowPage(5, 1);
    Pump();
    Shot(h, "ampfix-page6");
  });
}

// Two calibrators at different elevations: the model's delay differences against the reference at the target's
// times and air masses agree with the injected ones within 1 % and 1 ps, in both hands; the target, whose own
// items carry no delay, comes out with the sky's phases in every product (RL and LR through the R model of one
// antenna and the L model of the other) to below a degree rms, its closure phases as they were.
TEST_F(Task6Test, TwoCalibratorsGiveTheDelayModelThatCorrectsTheTarget) {
  const std::string gnd = Work("two.gnd"), out = Work("two_atm.zid");
  AGainArray items = gndsim::AtmosphereItems(o, {1, 2, 3}, 1, {3});
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, items), 1);
  ASSERT_EQ(RunTask(out, gnd, {1, 2}), " Success");
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  const double rms = TargetRms(after);
  EXPECT_LT(rms, 1.0);
  EXPECT_LT(TargetRms(after, {2, 3}), 1.0) << "cross hands";
  EXPECT_GT(TargetRms(before, {0, 1}), 20.0);
  EXPECT_LT(gainsim::ClosureChange(before, after, 3), 1e-4);

  // The model itself, as the work dialog fits it.
  AUVXFile f;
  ASSERT_EQ(f.Open(in.c_str(), 0), 1);
  AUVXSources sources;
  std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
  sources.Init(*su);
  ABitArray cal(3), apply(3), marks;
  cal = 0, apply = 1;
  cal(0, 1), cal(1, 1);
  AmpfixTask6WorkDlg work;
  work.gainPath = gnd.c_str(), work.m_sources = &sources, work.m_calMarks = &cal, work.m_applyMarks = &apply;
  work.m_in = &f;
  AUVXAntenns antennas;
  AmpfixPage6GainArray gains;
  gains.m_antennas = &antennas;
  int refSource = 0;
  ASSERT_EQ(work.Fit(gains, marks, refSource), 1);
  EXPECT_EQ(refSource, -1);
  double worst = 0, worstRel = 0;
  const calsim::Source& target = o.source(3);
  for (const calsim::Scan& sc : o.scans) {
    if (sc.source != 3) continue;
    for (double t = sc.start; t < sc.start + sc.length; t += o.timeStep)
      for (int p = 0; p < 2; ++p)
        for (int a = 2; a <= 6; ++a) {
          const double ma = calsim::AirMassAt(o, a, target, t), mr = calsim::AirMassAt(o, 1, target, t);
          const double injected = o.Atmosphere(a, p, t, ma) - o.Atmosphere(1, p, t, mr);
          double ta = 0, tr = 0;
          ASSERT_TRUE(gains.m_systems[p]->Delay(a, t, ma, ta));
          ASSERT_TRUE(gains.m_systems[p]->Delay(1, t, mr, tr));
          const double model = (ta - tr) / (-2 * calsim::kPi);
          worst = std::max(worst, std::fabs(model - injected));
          worstRel = std::max(worstRel, std::fabs(model - injected) / std::fabs(injected));
        }
  }
  EXPECT_LT(worst, 1e-12);
  EXPECT_LT(worstRel, 0.01);
  std::printf("[ figures ] task 6: delay differences at the target: largest error %.3g ps, %.3g %%; target phase rms "
              "%.3g deg (before %.3g deg)\n",
              worst * 1e12, 100 * worstRel, rms, TargetRms(before, {0, 1}));
}

// One marked calibrator: every "Apply to" source is corrected with its items, the other calibrator and the target
// among them. Two marked calibrators and a gain file without the target's items: the target passes unchanged.
TEST_F(Task6Test, OneCalibratorsItemsServeEverySource) {
  const std::string gnd = Work("one.gnd"), out = Work("one_atm.zid");
  AGainArray items = gndsim::AtmosphereItems(o, {1, 2}, 1);
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, items), 1);
  ASSERT_EQ(RunTask(out, gnd, {1}), " Success");
  const std::vector<Record> before = ampsim::ReadRecords(in);
  std::vector<Record> after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  std::map<int, int> changed;
  for (size_t k = 0; k < after.size(); ++k) changed[after[k].g.source] += !gainsim::SameBytes(before[k], after[k]);
  EXPECT_GT(changed[2], 0);
  EXPECT_GT(changed[3], 0);
  // The calibrator's own records at the air masses the model was fitted to; the target's is a figure only (one
  // source's air masses separate troposphere and clock less well).
  const double own = TargetRms(after, {0, 1}, 1), rms = TargetRms(after, {0, 1});
  EXPECT_LT(own, 1.0);
  std::printf("[ figures ] task 6, one calibrator: its own phase rms %.3g deg, the target's %.3g deg\n", own, rms);

  ASSERT_EQ(RunTask(out, gnd, {1, 2}), " Success");
  after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  for (size_t k = 0; k < after.size(); ++k)
    if (after[k].g.source == 3) {
      EXPECT_TRUE(gainsim::SameBytes(before[k], after[k])) << k;
    }
}

// A gain file of LL alone: its one system is entry 0 and corrects the LL values; the RR values keep theirs.
TEST_F(Task6Test, AGainFileOfLLAlone) {
  const std::string gnd = Work("ll.gnd"), out = Work("ll_atm.zid");
  AGainArray items = gndsim::AtmosphereItems(o, {1, 2, 3}, 1, {3}, {1});
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-2}, o.obsDate, items), 1);
  ASSERT_EQ(RunTask(out, gnd, {1, 2}), " Success");
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_LT(TargetRms(after, {1}), 1.0);
  for (size_t k = 0; k < after.size(); ++k)
    for (int i = 0; i < o.ifCount(); ++i) EXPECT_EQ(Value(after[k], 0, i, 0), Value(before[k], 0, i, 0)) << k;
}

// Antenna 6 in no equation (its items only for the target, not a calibration source): its records are left out.
// Items of antennas missing from the "AN" table give one box each per run.
TEST_F(Task6Test, AnAntennaWithoutADelayModelIsLeftOut) {
  const std::string gnd = Work("m.gnd"), out = Work("m_atm.zid");
  AGainArray all = gndsim::AtmosphereItems(o, {1, 2, 3}, 1, {3}), items(all.GetIFs(), 2);
  for (int k = 0; k < all.count(); ++k)
    if (all(k).antenna != 6 || all(k).source == 3) items.Add(all(k));
  for (int k = 0; k < 4; ++k) {
    AGainArrayItem stray = all(1);
    if (k < 2) stray.antenna = 9;  // "it < 0"
    else stray.refAnt = 9;         // "itr < 0"
    items.Add(stray);
  }
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, items), 1);
  ExpectBox(IDOK, "itr < 0");
  ExpectBox(IDOK, "it < 0");
  ASSERT_EQ(RunTask(out, gnd, {1, 2}), " Success");
  int it = 0, itr = 0;
  for (const auto& b : Boxes()) it += b.text.str() == "it < 0", itr += b.text.str() == "itr < 0";
  EXPECT_EQ(it, 1);
  EXPECT_EQ(itr, 1);
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  size_t without6 = 0;
  for (const Record& r : before) without6 += r.g.ant1 != 6 && r.g.ant2 != 6;
  EXPECT_EQ(after.size(), without6);
  EXPECT_LT(TargetRms(after), 1.0);
}

TEST_F(Task6Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  const std::string gnd = Work("s.gnd"), out = Work("old.zid");
  AGainArray items = gndsim::AtmosphereItems(o, {1, 2, 3}, 1, {3});
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, items), 1);
  ExpectStopsLeaveTheOldOutput(out, 9, [&](const std::function<void(HWND)>& during) {
    return RunTask(out, gnd, {1, 2}, during);
  });
}

}  // namespace
}  // namespace tasks_ampfix_task6_test

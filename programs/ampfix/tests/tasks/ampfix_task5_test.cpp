// The ionosphere task through the chain: the page's defaults and refusals, the dispersive coefficients recovered
// from a simulation against the reference antenna and taken out of the target, antennas that cannot be solved,
// the automatic reference, a gain file that cannot be written, and stops at any point.
#include <cstdlib>

#include <zid/AUVXTimeMeanArray.h>

#include "ampfix_test_util.h"
#include "gains_sim.h"
#include "gnd_sim.h"
#include "pages/AmpfixPage5.h"
#include "tasks/AmpfixTask5WorkDlg.h"

namespace tasks_ampfix_task5_test {
namespace {

using namespace ampfixtest;
using gainsim::Record;
using gainsim::Value;

class Task5Test : public AmpfixTest {
protected:
  std::string RunTask(const std::string& input, const std::string& out, const std::function<void(AmpfixPage5&)>& page,
                      const std::function<void(HWND)>& during = nullptr) {
    return RunKind(5, input, out, [&](ScriptedDlg& d) { if (page) page(d.m_pages.m_page5); }, IDD_GAIN_PROGRESS, during);
  }
  static void WriteGain(AmpfixPage5& page, const std::string& path) {
    CheckDlgButton(page.m_hWnd, AmpfixPage5::IDC_WRITE_GAIN, BST_CHECKED);
    SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(AmpfixPage5::IDC_WRITE_GAIN, BN_CLICKED),
                (LPARAM)GetDlgItem(page.m_hWnd, AmpfixPage5::IDC_WRITE_GAIN));
    page.gainPath = path.c_str();
  }
};

// A copy of a file with some records left out and some values flagged.
struct Filter : AWork2ZID {
  using AWork2ZID::AWork2ZID;
  std::function<int(AUVXGroup&, AUVXVisibility&)> fn;
  int Working(AUVXGroup& g, AUVXVisibility& v, int) override { return fn(g, v); }
};
void Copy(const std::string& from, const std::string& to, std::function<int(AUVXGroup&, AUVXVisibility&)> fn) {
  AUVXFile fi, fo;
  ASSERT_EQ(OpenTaskFiles(from.c_str(), to.c_str(), fi, fo), 1);
  int stop = 0;
  Filter f(&fi, &fo, nullptr, &stop);
  f.fn = std::move(fn);
  ASSERT_EQ(f.Run(), 1);
}

TEST_F(Task5Test, ThePageStartsWithoutAGainFileAndRefusesAnEmptyInterval) {
  const std::string in = Work("p.zid");
  ASSERT_EQ(calsim::Write(in, calsim::Ionosphere(1)), 1);
  ScriptedDlg dlg;
  Run(dlg, in, [&](HWND h) {
    AmpfixPage5& page = dlg.m_pages.m_page5;
    HWND p = page.m_hWnd;
    const std::string gnd = in.substr(0, in.size() - 4) + ".gnd";
    EXPECT_EQ(page.gainPath.str(), gnd);
    EXPECT_EQ(Text(p, AmpfixPage5::IDC_GAIN_PATH), gnd);
    EXPECT_EQ(IsDlgButtonChecked(p, AmpfixPage5::IDC_WRITE_GAIN), (UINT)BST_UNCHECKED);
    EXPECT_FALSE(Enabled(p, AmpfixPage5::IDC_GAIN_PATH));
    HWND ref = GetDlgItem(p, AmpfixPage5::IDC_REFERENCE), src = GetDlgItem(p, AmpfixPage5::IDC_SOURCE);
    ASSERT_EQ(SendMessage(ref, CB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(SendMessage(ref, CB_GETCURSEL, 0, 0), 0);
    char text[64] = {0};
    SendMessage(ref, CB_GETLBTEXT, 0, (LPARAM)text);
    EXPECT_STREQ(text, "Auto");
    SendMessage(ref, CB_GETLBTEXT, 3, (LPARAM)text);
    EXPECT_STREQ(text, "KP (#3)");
    SendMessage(src, CB_GETLBTEXT, 1, (LPARAM)text);
    EXPECT_STREQ(text, "TARGET (#2)");
    EXPECT_TRUE(Enabled(p, AmpfixPage5::IDC_SOURCE));
    // The calibrator's scans at 0, 600 and 1200 s: 1500 s in intervals of 600 s.
    EXPECT_EQ(page.m_interval.TD, 600);
    const std::string label = Text(p, AmpfixPage5::IDC_INTERVAL_TEXT);
    EXPECT_EQ(label, std::string(page.IntervalText()));
    EXPECT_EQ(label.substr(label.size() - 4), " (3)") << label;

    WriteGain(page, gnd);
    EXPECT_TRUE(Enabled(p, AmpfixPage5::IDC_GAIN_PATH));
    AnswerFileDialog(Work("chosen.gnd").c_str());
    Command(p, AmpfixPage5::IDC_GAIN_BROWSE);
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_FALSE(FileDialogs()[0].open);
    EXPECT_EQ(FileDialogs()[0].filter.str().rfind("Qel gain file (*.gnd)|*.gnd|", 0), 0u);
    EXPECT_EQ(page.gainPath.str(), Work("chosen.gnd"));
    EXPECT_EQ(Text(p, AmpfixPage5::IDC_GAIN_PATH), Work("chosen.gnd"));

    // The target is a source of its own span; an interval length of 0 is refused.
    Select(src, 1);
    EXPECT_EQ(page.sourceId, 2);
    page.m_interval.TD = 0;
    ExpectBox(IDOK, "Interval length must be positive");
    AddTask(dlg, 5);
    EXPECT_TRUE(Listed(dlg).empty());
    page.m_interval.TD = 300;
    Select(ref, 4);
    AddTask(dlg, 5);
    EXPECT_EQ(Listed(dlg), std::vector<int>{5});
    EXPECT_EQ(page.refTlsc, 4);
    dlg.m_pages.ShowPage(4, 1);
    Pump();
    Shot(h, "ampfix-page5");
  });
}

// The solved coefficients equal -(A_a - A_ref) within 1 % of the largest |A|, the reference's are 0; the target's
// phases keep only B f (to below a degree) and its closure phases stay.
TEST_F(Task5Test, TheDispersivePhasesAreRecoveredAndTakenOut) {
  const calsim::Observation o = calsim::Ionosphere(3);
  const std::string in = Work("i.zid"), out = Work("i_ion.zid"), gnd = Work("i.gnd");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ASSERT_EQ(RunTask(in, out, [&](AmpfixPage5& page) { WriteGain(page, gnd); }), " Success");
  AGainFileHdr header;
  AGainArray gains;
  ASSERT_EQ(gndsim::ReadGnd(gnd, header, gains), 1);
  EXPECT_EQ(header.stokes.count(), 2);
  EXPECT_EQ(header.stokes.codes[0], -1);
  EXPECT_EQ(header.stokes.codes[1], -2);
  EXPECT_EQ(header.date, o.obsDate);
  EXPECT_EQ(gains.GetIFs(), 8);
  EXPECT_EQ(gains.GetStokes(), 2);
  double largest = 0;
  for (int a = 1; a <= 6; ++a) largest = std::max(largest, std::fabs(calsim::DispersiveOf(o, a)));
  const int ref = 1;  // every antenna has all five baselines: the lowest number
  double worst = 0;
  std::set<int> seen;
  ASSERT_EQ(gains.count(), 3 * 6);  // three intervals, the reference and five antennas
  for (int n = 0; n < gains.count(); ++n) {
    const AGainArrayItem& it = gains(n);
    EXPECT_EQ(it.model, 2);
    EXPECT_EQ(it.refAnt, ref);
    EXPECT_EQ(it.source, 1);
    EXPECT_EQ(it.freqSel, -1);
    seen.insert(it.antenna);
    const double want = it.antenna == ref ? 0 : -(calsim::DispersiveOf(o, it.antenna) - calsim::DispersiveOf(o, ref));
    for (int k = 0; k < it.pars.count(); ++k) {
      EXPECT_EQ(it.pars(k).f0, -1.0);
      EXPECT_EQ(it.pars(k).t0, it.time);
      if (it.antenna == ref) {
        for (float c : it.pars(k).c) EXPECT_EQ(c, 0.0f);
      } else {
        worst = std::max(worst, std::fabs(it.pars(k).c[0] - want));
      }
    }
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_LT(worst, 0.01 * largest);
  std::printf("[ figures ] task 5: largest coefficient error %.4g rad Hz = %.3g %% of the largest |A| (%.4g)\n", worst,
              100 * worst / largest, largest);

  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  double sq = 0, raw = 0;
  int n = 0;
  for (const Record& r : after) {
    if (r.g.source != 2) continue;
    const int a = r.g.ant1, b = r.g.ant2;
    for (int i = 0; i < 8; ++i)
      for (int s = 0; s < 2; ++s) {
        const double f = o.Freq(1, i, 0);
        const double d = gainsim::Wrap(std::arg(Value(r, 0, i, s)) - (calsim::LinearOf(o, a) - calsim::LinearOf(o, b)) * f);
        sq += d * d, ++n;
        raw = std::max(raw, std::fabs(d));
      }
  }
  ASSERT_GT(n, 0);
  EXPECT_LT(raw / calsim::kDeg, 1.0);
  std::printf("[ figures ] task 5: target phases less B f: rms %.3g deg, largest %.3g deg over %d values\n",
              std::sqrt(sq / n) / calsim::kDeg, raw / calsim::kDeg, n);
  for (int src : {1, 2}) EXPECT_LT(gainsim::ClosureChange(before, after, src), 1e-4);
}

// With antenna 1 as reference: antenna 6, whose baseline to it is missing, gets no item and its records are left
// out; antenna 5, solved at one frequency only (f1 = f2), gets the coefficient 0.
TEST_F(Task5Test, AntennasThatCannotBeSolved) {
  const calsim::Observation o = calsim::Ionosphere(4);
  const std::string raw = Work("r.zid"), in = Work("c.zid"), out = Work("c_ion.zid"), gnd = Work("c.gnd");
  ASSERT_EQ(calsim::Write(raw, o), 1);
  Copy(raw, in, [](AUVXGroup& g, AUVXVisibility& v) {
    if (g.ant1 == 1 && g.ant2 == 6) return 0;
    if (g.source == 1 && (g.ant1 == 5 || g.ant2 == 5))
      for (int i = 1; i < 8; ++i)
        for (int s = 0; s < v.stokes(); ++s) v(0, i, s).weight = 0;
    return 1;
  });
  ASSERT_EQ(RunTask(in, out, [&](AmpfixPage5& page) {
              WriteGain(page, gnd);
              Select(GetDlgItem(page.m_hWnd, AmpfixPage5::IDC_REFERENCE), 1);
            }),
            " Success");
  AGainFileHdr header;
  AGainArray gains;
  ASSERT_EQ(gndsim::ReadGnd(gnd, header, gains), 1);
  int fives = 0;
  for (int n = 0; n < gains.count(); ++n) {
    EXPECT_NE(gains(n).antenna, 6);
    EXPECT_EQ(gains(n).refAnt, 1);
    if (gains(n).antenna != 5) continue;
    ++fives;
    for (int k = 0; k < gains(n).pars.count(); ++k) EXPECT_EQ(gains(n).pars(k).c[0], 0.0f);
  }
  EXPECT_GT(fives, 0);
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  size_t without6 = 0;
  for (const Record& r : before) without6 += r.g.ant1 != 6 && r.g.ant2 != 6;
  EXPECT_EQ(after.size(), without6);
  for (const Record& r : after) EXPECT_TRUE(r.g.ant1 != 6 && r.g.ant2 != 6);
}

// The automatic reference: present in every setup's accumulator that holds baselines, with the most baselines,
// the lowest number on equal counts; -1 when no antenna is in all of them.
TEST_F(Task5Test, TheAutomaticReference) {
  struct Case {
    std::vector<std::vector<std::pair<int, int>>> setups;
    int want;
  } cases[] = {
      {{{{1, 2}, {1, 3}, {2, 3}}}, 1},
      {{{{1, 2}, {2, 3}, {2, 4}, {3, 4}}}, 2},
      {{{{1, 2}, {1, 3}, {1, 4}, {2, 3}}, {{2, 3}, {3, 4}, {2, 4}}}, 2},  // 1 lacks in the second setup
      {{{{1, 2}, {1, 3}, {2, 3}}, {}, {{1, 3}, {3, 70}, {1, 70}, {70, 71}, {3, 71}}}, 3},  // an empty setup does not count
      {{{{1, 2}}, {{3, 4}}}, -1},
      {{{{65, 66}, {66, 67}, {65, 67}, {67, 68}}}, 67},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<AUVXTimeMeanArray>> own;
    std::vector<AUVXTimeMeanArray*> acc;
    AUVXVisibility v(1, 1, 1);
    v(0, 0, 0) = AUVXComplex(1, 0, 1);
    for (const auto& setup : c.setups) {
      own.push_back(std::make_unique<AUVXTimeMeanArray>(1));
      for (auto [a, b] : setup) {
        ABaseLineItem bl(a, b, 0);
        own.back()->Add(&v, bl, 0, 0, 1);
      }
      acc.push_back(own.back().get());
    }
    EXPECT_EQ(AmpfixTask5WorkDlg::AutoReference(acc), c.want) << c.want;
  }
  EXPECT_EQ(AmpfixTask5WorkDlg::Dispersive(1.5e9, 1.0, 1.5e9, 2.0), 0);
  EXPECT_NEAR(AmpfixTask5WorkDlg::Dispersive(1.4e9, 2e-10 * 1.4e9 + 3e9 / 1.4e9, 1.7e9, 2e-10 * 1.7e9 + 3e9 / 1.7e9),
              3e9, 1);
}

// A gain file that cannot be written fails the task with its path; an existing one is left as it was.
TEST_F(Task5Test, AGainFileThatCannotBeWrittenFailsTheTask) {
  const std::string in = Work("w.zid"), out = Work("w_ion.zid"), gnd = Work("no such folder/w.gnd");
  ASSERT_EQ(calsim::Write(in, calsim::Ionosphere(5)), 1);
  ExpectBox(IDOK, ("Can`t write gain file: " + gnd).c_str());
  EXPECT_NE(RunTask(in, out, [&](AmpfixPage5& page) { WriteGain(page, gnd); }), " Success");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Task5Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  calsim::Observation o = calsim::Ionosphere(6);
  o.timeStep = 10;
  const std::string in = Work("s.zid"), out = Work("old.zid"), gnd = Work("s.gnd");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ExpectStopsLeaveTheOldOutput(out, 5, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, [&](AmpfixPage5& page) { WriteGain(page, gnd); }, during);
  }, [&] {
    AGainFileHdr header;
    AGainArray gains;
    EXPECT_EQ(gndsim::ReadGnd(gnd, header, gains), 1);
  });
  // A stopped run leaves the gain file whole: the one of the last completed run, or its successor written whole.
  AGainFileHdr header;
  AGainArray gains;
  EXPECT_EQ(gndsim::ReadGnd(gnd, header, gains), 1);
  EXPECT_GT(gains.count(), 0);
}

}  // namespace
}  // namespace tasks_ampfix_task5_test

// External gain files through the chain: the page's file, reference sources and refusals, gains of the three
// models applied as a numpy evaluation of the same items gives them, on the axis of a gain file dated a day
// before the data, products that do not match, unticked sources and flagged values unchanged, stops at any
// point, and pictures of the page and of the gain-file viewer.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <interaction/dialogs/SolpeekDlg.h>

#include "ampfix_test_util.h"
#include "gains_sim.h"
#include "gnd_sim.h"
#include "pages/AmpfixPage7.h"

namespace tasks_ampfix_task7_test {
namespace {

using namespace ampfixtest;
using gainsim::Record;
using gainsim::Value;

// Four antennas, 2 setups, 3 sources, 2 IFs x 8 channels, RR/LL/RL/LR in Jy.
calsim::Observation Data() {
  calsim::Observation o = calsim::Layout();
  o.correlation = false;
  return o;
}

class Task7Test : public AmpfixTest {
protected:
  // The gain file chosen by "Browse...".
  void Browse(AmpfixPage7& page, const std::string& gnd) {
    AnswerFileDialog(gnd.c_str());
    Command(page.m_hWnd, AmpfixPage7::IDC_GAIN_BROWSE);
  }
  std::string RunTask(const std::string& input, const std::string& out, const std::string& gnd, int ampl, int phase,
                      const std::function<void(AmpfixPage7&)>& more = nullptr,
                      const std::function<void(HWND)>& during = nullptr) {
    return RunKind(7, input, out, [&](ScriptedDlg& d) {
      AmpfixPage7& page = d.m_pages.m_page7;
      Browse(page, gnd);
      CheckDlgButton(page.m_hWnd, AmpfixPage7::IDC_USE_AMPL, ampl ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(page.m_hWnd, AmpfixPage7::IDC_USE_PHASE, phase ? BST_CHECKED : BST_UNCHECKED);
      if (more) more(page);
    }, IDD_EXTGAIN_RUN, during);
  }
};

TEST_F(Task7Test, ThePageOffersTheGainFilesSourcesAndRefusesWhatCannotRun) {
  const calsim::Observation o = Data();
  const std::string in = Work("p.zid"), gnd = Work("p.gnd"), bare = Work("bare.gnd");
  ASSERT_EQ(calsim::Write(in, o), 1);
  AGainArray gains = gndsim::ModelItems(o, 2, 0, 1);
  AGainArray more = gndsim::ModelItems(o, 3, 0, 2);
  for (int k = 0; k < more.count(); ++k) gains.Add(more(k));
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, gains), 1);
  AGainArray none(2, 2);
  ASSERT_EQ(gndsim::WriteGnd(bare, {-1, -2}, o.obsDate, none), 1);
  ::chmod(gnd.c_str(), 0444);  // a gain file is only read
  ScriptedDlg dlg;
  Run(dlg, in, [&](HWND h) {
    AmpfixPage7& page = dlg.m_pages.m_page7;
    HWND p = page.m_hWnd;
    EXPECT_EQ(page.useAmpl, 0);
    EXPECT_EQ(page.usePhase, 1);
    EXPECT_FALSE(Enabled(p, AmpfixPage7::IDC_REF_SOURCE));
    EXPECT_FALSE(Enabled(p, AmpfixPage7::IDC_GAIN_VIEW));
    EXPECT_EQ(page.m_applyTo.nSelected(), 3);

    Browse(page, gnd);
    ASSERT_EQ(FileDialogs().size(), 1u);
    const plat::FileDialogCall call = FileDialogs()[0];
    EXPECT_TRUE(call.open);
    EXPECT_EQ(call.title.str(), "Open File");
    EXPECT_EQ(call.filter.str().rfind("Qel gain files (*.GND)|*.gnd|", 0), 0u);
    EXPECT_EQ(call.defaultExt.str(), "gnd");
    EXPECT_EQ(page.gainPath.str(), gnd);
    EXPECT_EQ(Text(p, AmpfixPage7::IDC_FILE_LABEL), " " + gnd);
    EXPECT_TRUE(Enabled(p, AmpfixPage7::IDC_REF_SOURCE));
    EXPECT_TRUE(Enabled(p, AmpfixPage7::IDC_GAIN_VIEW));
    HWND combo = GetDlgItem(p, AmpfixPage7::IDC_REF_SOURCE);
    ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    Select(combo, 1);
    dlg.m_pages.ShowPage(6, 1);
    Pump();
    Shot(h, "ampfix-page7");

    // "View..." shows the file in the viewer.
    bool viewed = false;
    OnNextDialog(SolpeekDlg::IDD, [&](HWND v) {
      viewed = true;
      Pump();
      Shot(v, "ampfix-page7-view");
      Command(v, IDCANCEL);
    });
    Command(p, AmpfixPage7::IDC_GAIN_VIEW);
    EXPECT_TRUE(viewed);

    // Refusals: nothing to apply, no source ticked; a read-only file passes.
    CheckDlgButton(p, AmpfixPage7::IDC_USE_PHASE, BST_UNCHECKED);
    ExpectBox(IDOK, "Select calibration type (Amplitude or/and Phase).");
    AddTask(dlg, 7);
    EXPECT_TRUE(Listed(dlg).empty());
    CheckDlgButton(p, AmpfixPage7::IDC_USE_AMPL, BST_CHECKED);
    for (int k = 0; k < 3; ++k) page.m_applyTo.SetCheck(k, 0);
    ExpectBox(IDOK, "Can`t find selected source.");
    AddTask(dlg, 7);
    EXPECT_TRUE(Listed(dlg).empty());
    page.m_applyTo.SetCheck(2, 1);
    AddTask(dlg, 7);
    EXPECT_EQ(Listed(dlg), std::vector<int>{7});
    EXPECT_EQ(page.refSource, 3);
    EXPECT_EQ(page.useAmpl, 1);
    EXPECT_EQ(page.usePhase, 0);

    // A file whose header lists no source: an empty combo box, and "Add task" quietly adds nothing.
    const size_t boxes = Boxes().size();
    Browse(page, bare);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    AddTask(dlg, 7);
    EXPECT_EQ(Listed(dlg).size(), 1u);
    EXPECT_EQ(Boxes().size(), boxes);
    // A file that does not open changes nothing.
    ExpectBox(IDOK, "Error open file.");
    Browse(page, Work("missing.gnd"));
    EXPECT_EQ(page.gainPath.str(), bare);
  });
  ::chmod(gnd.c_str(), 0644);
}

// The items as numpy evaluates them, applied to the input's values (every record of a ticked source with weight
// above 0); "re im" per value in the order of vals.
void NumpyExpect(const std::string& dir, const AGainArray& gains, double shift, const std::vector<Record>& recs,
                 const calsim::Observation& o, int ampl, int phase, std::vector<std::array<double, 2>>& expect,
                 std::vector<std::array<int, 4>>& where) {
  std::ofstream items(dir + "items.txt"), vals(dir + "vals.txt");
  items.precision(17), vals.precision(17);
  for (int n = 0; n < gains.count(); ++n)
    for (int k = 0; k < gains(n).pars.count(); ++k) {
      const AGainParItem& p = gains(n).pars(k);
      items << gains(n).antenna << " " << gains(n).model << " " << k << " " << p.t0 << " " << p.f0;
      for (float c : p.c) items << " " << (double)c;
      items << "\n";
    }
  const int pairs[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};  // RR, LL, RL, LR: the gain products of the two ends
  for (size_t r = 0; r < recs.size(); ++r)
    for (int i = 0; i < o.ifCount(); ++i)
      for (int c = 0; c < o.channels; ++c)
        for (int s = 0; s < 4; ++s) {
          const AUVXComplex x = const_cast<AUVXVisibility&>(recs[r].v)(c, i, s);
          if (!(x.weight > 0)) continue;
          vals << recs[r].g.time + shift << " " << o.Freq(recs[r].g.fqSel, i, c) << " " << (int)recs[r].g.ant1 << " "
               << (int)recs[r].g.ant2 << " " << i * 2 + pairs[s][0] << " " << i * 2 + pairs[s][1] << " " << x.re << " "
               << x.im << "\n";
          where.push_back({(int)r, i, c, s});
        }
  items.close(), vals.close();
  std::ofstream(dir + "eval.py") <<
      "import sys, numpy as np\n"
      "d = sys.argv[1]\n"
      "it = np.loadtxt(d + 'items.txt', ndmin=2)\n"
      "v = np.loadtxt(d + 'vals.txt', ndmin=2)\n"
      "amp_on, ph_on = int(sys.argv[2]), int(sys.argv[3])\n"
      "par = {(int(r[0]), int(r[2])): r for r in it}\n"
      "def gain(a, k, t, f):\n"
      "    r = par[(a, k)]; m = int(r[1]); c = r[5:]; dt = t - r[3]; df = f - r[4]\n"
      "    if m == 0:\n"
      "        z = c[0::2] + 1j * c[1::2]\n"
      "        return z[0] + z[1] * dt + z[2] * df + z[3] * dt * df + z[4] * dt * dt + z[5] * df * df\n"
      "    if m == 1:\n"
      "        return np.exp(1j * (c[0] + c[2] * dt + c[4] * df + c[6] * dt * df + c[8] * dt * dt + c[10] * df * df))\n"
      "    return np.cos(c[0] / f) - 1j * np.sin(c[0] / f)\n"
      "out = []\n"
      "for t, f, a1, a2, k1, k2, re, im in v:\n"
      "    g1 = gain(int(a1), int(k1), t, f); g2 = gain(int(a2), int(k2), t, f)\n"
      "    x = re + 1j * im; A = abs(x); p = np.angle(x)\n"
      "    if amp_on: A = A / (abs(g1) * abs(g2))\n"
      "    if ph_on: p = p - (np.angle(g1) - np.angle(g2))\n"
      "    out.append((A * np.cos(p), A * np.sin(p)))\n"
      "np.savetxt(d + 'exp.txt', np.array(out), fmt='%.17g')\n";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + dir + "eval.py " + dir + " " + std::to_string(ampl) + " " +
                         std::to_string(phase)).c_str()),
            0);
  std::ifstream e(dir + "exp.txt");
  for (std::string line; std::getline(e, line);) {
    std::istringstream ss(line);
    std::array<double, 2> x{};
    ss >> x[0] >> x[1];
    expect.push_back(x);
  }
  ASSERT_EQ(expect.size(), where.size());
}

// Items of models 0, 1 and 2 on the axis of a gain file dated a day before the data: every value comes out as
// numpy's evaluation of the same items at record time + 86400 s gives it (within 1e-5 of its size), with the
// record's own time, and closure phases as they were.
TEST_F(Task7Test, ModelsZeroOneAndTwoAreAppliedAsNumpyEvaluatesThem) {
  if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "numpy missing";
  const calsim::Observation o = Data();
  const std::string in = Work("m.zid"), out = Work("m_gc.zid"), gnd = Work("m.gnd");
  ASSERT_EQ(calsim::Write(in, o), 1);
  AGainArray gains = gndsim::ModelItems(o, 1, 1.0, 7);
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate - 1, gains), 1);
  const std::vector<Record> before = ampsim::ReadRecords(in);
  const std::string dir = Work("");
  for (auto [ampl, phase] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
    ASSERT_EQ(RunTask(in, out, gnd, ampl, phase), " Success") << ampl << phase;
    const std::vector<Record> after = ampsim::ReadRecords(out);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) ASSERT_EQ(after[k].g.time, before[k].g.time) << k;
    std::vector<std::array<double, 2>> expect;
    std::vector<std::array<int, 4>> where;
    NumpyExpect(dir, gains, 86400, before, o, ampl, phase, expect, where);
    double worst = 0;
    for (size_t k = 0; k < where.size(); ++k) {
      const auto [r, i, c, s] = where[k];
      const calsim::cplx got = Value(after[(size_t)r], c, i, s), want(expect[k][0], expect[k][1]);
      worst = std::max(worst, std::abs(got - want) / std::max(std::abs(want), 1e-30));
    }
    EXPECT_LT(worst, 1e-5) << ampl << phase;
    std::printf("[ figures ] task 7 (ampl %d, phase %d): largest relative difference to numpy %.3g over %zu values\n",
                ampl, phase, worst, where.size());
    for (int src = 1; src <= 3; ++src) EXPECT_LT(gainsim::ClosureChange(before, after, src), 1e-4) << src;
  }
}

// Records of unticked sources pass byte for byte; flagged values of ticked ones keep their bytes while the others
// change.
TEST_F(Task7Test, UntickedSourcesAndFlaggedValuesPassUnchanged) {
  const calsim::Observation o = Data();
  const std::string raw = Work("r.zid"), in = Work("f.zid"), out = Work("f_gc.zid"), gnd = Work("f.gnd");
  ASSERT_EQ(calsim::Write(raw, o), 1);
  {
    // Every fifth value flagged, alternately with weight 0 and -1.
    struct Flag : AWork2ZID {
      using AWork2ZID::AWork2ZID;
      int Working(AUVXGroup&, AUVXVisibility& v, int) override {
        for (int k = 0; k < v.count(); k += 5) v.lpArray()[k].weight = (k / 5) % 2 ? -1.0f : 0.0f;
        return 1;
      }
    };
    AUVXFile fi, fo;
    ASSERT_EQ(OpenTaskFiles(raw.c_str(), in.c_str(), fi, fo), 1);
    int stop = 0;
    Flag flag(&fi, &fo, nullptr, &stop);
    ASSERT_EQ(flag.Run(), 1);
  }
  AGainArray gains = gndsim::ModelItems(o, 1, 0, 3);
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, gains), 1);
  ASSERT_EQ(RunTask(in, out, gnd, 1, 1, [](AmpfixPage7& p) { p.m_applyTo.SetCheck(1, 0); }), " Success");
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  int same = 0, flagged = 0, changed = 0;
  for (size_t k = 0; k < after.size(); ++k) {
    if (after[k].g.source == 2) {
      EXPECT_TRUE(gainsim::SameBytes(before[k], after[k])) << k;
      ++same;
      continue;
    }
    for (int n = 0; n < after[k].v.count(); ++n) {
      const AUVXComplex &x = before[k].v.lpArray()[n], &y = after[k].v.lpArray()[n];
      if (x.weight > 0) {
        changed += x.re != y.re || x.im != y.im;
      } else {
        ++flagged;
        EXPECT_TRUE(x.re == y.re && x.im == y.im && x.weight == y.weight) << k << " " << n;
      }
    }
  }
  EXPECT_GT(same, 0);
  EXPECT_GT(flagged, 0);
  EXPECT_GT(changed, 0);
}

// A gain file of RR alone for data of RR and LL: the numbers "0 2 1", then the message, and the task fails.
TEST_F(Task7Test, ProductsThatDoNotMatchFailTheTask) {
  const calsim::Observation o = Data();
  const std::string in = Work("s.zid"), out = Work("s_gc.zid"), gnd = Work("s.gnd");
  ASSERT_EQ(calsim::Write(in, o), 1);
  AGainArray gains = gndsim::ModelItems(o, 1, 0, 4);
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1}, o.obsDate, gains), 1);
  ExpectBox(IDOK, "0 2 1");
  ExpectBox(IDOK, "Number of polarization: lack of coincidence.");
  EXPECT_NE(RunTask(in, out, gnd, 0, 1), " Success");
  const auto boxes = Boxes();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2].text.str(), "0 2 1");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Task7Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  calsim::Observation o = Data();
  for (calsim::Scan& s : o.scans) s.length = 600;
  const std::string in = Work("x.zid"), out = Work("old.zid"), gnd = Work("x.gnd");
  ASSERT_EQ(calsim::Write(in, o), 1);
  AGainArray gains = gndsim::ModelItems(o, 1, 0, 5);
  ASSERT_EQ(gndsim::WriteGnd(gnd, {-1, -2}, o.obsDate, gains), 1);
  ExpectStopsLeaveTheOldOutput(out, 11, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, gnd, 1, 1, nullptr, during);
  });
}

}  // namespace
}  // namespace tasks_ampfix_task7_test

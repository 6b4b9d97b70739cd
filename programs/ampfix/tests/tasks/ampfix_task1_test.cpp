// The text calibration run through the chain: the fluxes injected by the simulation recovered from its Tsys
// series, DPFU and gain curves written as calibration texts, closures kept, the hand computations (one with the
// elevation from ERFA), which records and values it changes, cancel and stops at any point, and the output read
// back by astropy through the UV-FITS export.
#include <erfa.h>
#include <erfam.h>

#include <QImage>

#include <cstdlib>

#include <interaction/dialogs/AThreadDialog.h>

#include "amplitude_sim.h"
#include "ampfix_test_util.h"
#include "tasks/AmpfixTxtRunDlg.h"

namespace tasks_ampfix_task1_test {

namespace {

using namespace ampfixtest;
using ampsim::Record;
using ampsim::Value;
using cplx = std::complex<double>;

class Task1Test : public AmpfixTest {
protected:
  struct Setup {
    std::string text;  // the calibration text; "" leaves the setup unmarked
  };
  // Runs task 1 alone on input with one text per setup, into out; the task's status. during, when given, runs
  // in the work dialog as it opens.
  std::string RunTask(const std::string& input, const std::vector<std::string>& texts, const std::string& out,
                      const std::function<void(HWND)>& during = nullptr) {
    ScriptedDlg dlg;
    std::string status;
    Run(dlg, input, [&](HWND h) {
      AmpfixPage1& page = dlg.m_pages.m_page1;
      for (int i = 0; i < page.m_names.count() && i < (int)texts.size(); ++i) {
        page.m_use(i, texts[(size_t)i].empty() ? 0 : 1);
        if (texts[(size_t)i].empty()) continue;
        const std::string path = Work(("setup" + std::to_string(i + 1) + ".txt").c_str());
        writeAll(path, texts[(size_t)i]);
        page.m_names(i) = path.c_str();
      }
      SetText(GetDlgItem(h, IDC_OUTPUT), out.c_str());
      AddTask(dlg, 1);
      EXPECT_EQ(Listed(dlg), std::vector<int>{1});
      if (during) OnNextDialog(IDD_TXT_RUN, during);
      Command(h, IDC_RUN);
      status = Statuses(dlg).front();
    });
    return status;
  }
};

// ---- the simulation recovered

TEST_F(Task1Test, TheInjectedFluxesAreRecoveredAndClosuresKept) {
  calsim::Observation o = calsim::Fixture(5);
  o.autos = false;
  const std::string in = Work("x.zid"), truth = TempPath("truth.zid").str(), out = Work("x_cl.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  calsim::Observation jy = o;
  jy.correlation = false;
  ASSERT_EQ(calsim::Write(truth, jy), 1);
  ASSERT_EQ(RunTask(in, {ampsim::CalText(o, 1), ampsim::CalText(o, 2)}, out), " Success");

  AUVXHeader h;
  const std::vector<Record> got = ampsim::ReadRecords(out, &h), before = ampsim::ReadRecords(in);
  const auto want = ampsim::ByKey(ampsim::ReadRecords(truth));
  EXPECT_STREQ(h.info.bunit, "Jy");
  ASSERT_EQ(got.size(), before.size());
  double worst = 0;
  for (size_t n = 0; n < got.size(); ++n) {
    const Record& r = got[n];
    auto w = want.find(ampsim::KeyOf(r.g));
    ASSERT_NE(w, want.end());
    for (int k = 0; k < r.v.count(); ++k) {
      const AUVXComplex a = r.v.lpArray()[k], t = w->second.v.lpArray()[k], b = before[n].v.lpArray()[k];
      const double err = std::abs(cplx(a.re, a.im) - cplx(t.re, t.im)) / std::abs(cplx(t.re, t.im));
      worst = std::max(worst, err);
      EXPECT_EQ(a.weight, b.weight) << "weights stay";
    }
  }
  EXPECT_LT(worst, 1e-5) << "relative error of the calibrated values against the fluxes injected";

  // Closure phases of every triangle and both closure amplitudes of the quadrangle, per time, setup, IF,
  // channel and product (amplitudes of the parallel hands: the cross hands mix R and L), before and after.
  auto index = [](const std::vector<Record>& rs) {
    std::map<std::tuple<int, long long>, std::map<std::pair<int, int>, const Record*>> m;
    for (const Record& r : rs) m[{r.g.fqSel, std::llround(r.g.time * 1000)}][{r.g.ant1, r.g.ant2}] = &r;
    return m;
  };
  const auto A = index(before), B = index(got);
  double phase = 0, amp = 0;
  for (const auto& [when, base] : A) {
    const auto& after = B.at(when);
    for (int i = 0; i < o.IFs; ++i)
      for (int c = 0; c < o.channels; ++c)
        for (int s = 0; s < 4; ++s) {
          auto V = [&](const std::map<std::pair<int, int>, const Record*>& m, int a, int b) {
            return Value(*m.at({a, b}), c, i, s);
          };
          for (int a = 1; a <= 4; ++a)
            for (int b = a + 1; b <= 4; ++b)
              for (int d = b + 1; d <= 4; ++d) {
                const cplx p0 = V(base, a, b) * V(base, b, d) * std::conj(V(base, a, d));
                const cplx p1 = V(after, a, b) * V(after, b, d) * std::conj(V(after, a, d));
                phase = std::max(phase, std::abs(std::arg(p1 / p0)));
              }
          if (s >= 2) continue;
          const double q[2][2] = {
              {std::abs(V(base, 1, 2) * V(base, 3, 4) / (V(base, 1, 3) * V(base, 2, 4))),
               std::abs(V(base, 1, 4) * V(base, 2, 3) / (V(base, 1, 3) * V(base, 2, 4)))},
              {std::abs(V(after, 1, 2) * V(after, 3, 4) / (V(after, 1, 3) * V(after, 2, 4))),
               std::abs(V(after, 1, 4) * V(after, 2, 3) / (V(after, 1, 3) * V(after, 2, 4)))}};
          for (int k = 0; k < 2; ++k) amp = std::max(amp, std::abs(q[1][k] / q[0][k] - 1));
        }
  }
  EXPECT_LT(phase, 1e-5);
  EXPECT_LT(amp, 1e-5);
}

// ---- by hand

// One setup of RR and LL, one scan at 10:05 UT of CAL1 high above the array, Tsys series and curves as given.
calsim::Observation HandLayout() {
  calsim::Observation o = calsim::Layout();
  o.setups = 1;
  o.stokes = {-1, -2};
  o.autos = false;
  const double lst = jdToGMST(o.obsDate + 36300.0 / 86400) / calsim::kDeg - 100.0;
  o.sources[0].ra = std::fmod(std::fmod(lst, 360.0) + 360.0, 360.0);
  o.scans = {{1, 1, 36300, 10}};
  o.Resize();
  return o;
}

std::string TsysLines(const calsim::Observation& o, const std::vector<std::pair<double, std::vector<double>>>& pts) {
  std::string t;
  for (const auto& [time, T] : pts) {
    t += ampsim::TextTime(o, time);
    for (double v : T) t += " " + std::to_string(v);
    t += "\n";
  }
  return t;
}

// GAIN lines of every antenna with the given DPFU and curve, the band line, and the same Tsys block for each.
std::string HandText(const calsim::Observation& o, const std::string& gain, const std::string& band,
                     const std::string& tsys) {
  std::string t;
  for (const calsim::Station& s : o.stations) t += "GAIN " + s.name + " " + gain + "\n";
  t += band + "\n";
  for (const calsim::Station& s : o.stations) t += "TSYS " + s.name + "\n" + tsys + "/\n";
  return t;
}

TEST_F(Task1Test, HandComputations) {
  // Tsys 100 K, DPFU 0.1 K/Jy, a curve of 1: every value times 1000, weights as they were.
  {
    calsim::Observation o = HandLayout();
    const std::string in = Work("a.zid"), out = Work("a_cl.zid");
    ASSERT_EQ(calsim::Write(in, o), 1);
    const std::string text = HandText(o, "ELEV DPFU=0.1,0.1 POLY=1", "BIF=1,EIF=2",
                                      TsysLines(o, {{0, {100, 100, 100, 100}}}));
    ASSERT_EQ(RunTask(in, {text}, out), " Success");
    const auto a = ampsim::ReadRecords(in), b = ampsim::ReadRecords(out);
    ASSERT_EQ(a.size(), b.size());
    for (size_t n = 0; n < a.size(); ++n)
      for (int k = 0; k < a[n].v.count(); ++k) {
        const AUVXComplex x = a[n].v.lpArray()[k], y = b[n].v.lpArray()[k];
        EXPECT_NEAR(y.re, 1000 * x.re, 1e-6 * std::abs(1000 * x.re) + 1e-30);
        EXPECT_NEAR(y.im, 1000 * x.im, 1e-6 * std::abs(1000 * x.im) + 1e-30);
        EXPECT_EQ(y.weight, x.weight);
      }
  }
  // Tsys 40 K at 10:00 and 50 K at 10:10, DPFU 0.12 (R) and 0.10 (L), g = 1 - 2e-4 elevation: the record at
  // 10:05 scaled by sqrt(S1 S2), S = 45 K / (DPFU g), the elevation from ERFA.
  calsim::Observation o = HandLayout();
  const std::string in = Work("b.zid"), out = Work("b_cl.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  const std::string text =
      HandText(o, "ELEV DPFU=0.12,0.10 POLY=1,-2e-4", "BIF=1,EIF=2",
               TsysLines(o, {{36000, {40, 40, 40, 40}}, {36600, {50, 50, 50, 50}}}));
  ASSERT_EQ(RunTask(in, {text}, out), " Success");
  const calsim::Source& src = o.sources[0];
  auto S = [&](int ant, double dpfu) {
    const calsim::Station& st = o.stations[(size_t)ant - 1];
    double xyz[3] = {st.X, st.Y, st.Z};
    double elong = 0, phi = 0, height = 0;
    EXPECT_EQ(eraGc2gd(ERFA_WGS84, xyz, &elong, &phi, &height), 0);
    const double jd = o.obsDate + 36300.0 / 86400;
    const double ha = eraGmst06(jd, 0, jd, 0) + elong - src.ra * calsim::kDeg;
    double az = 0, el = 0;
    eraHd2ae(ha, src.dec * calsim::kDeg, phi, &az, &el);
    return 45 / (dpfu * (1 - 2e-4 * el / calsim::kDeg));
  };
  const auto a = ampsim::ReadRecords(in), b = ampsim::ReadRecords(out);
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(b.size(), 6u);
  for (size_t n = 0; n < a.size(); ++n)
    for (int s = 0; s < 2; ++s) {
      const double dpfu = s == 0 ? 0.12 : 0.10;
      const double want = std::sqrt(S(a[n].g.ant1, dpfu) * S(a[n].g.ant2, dpfu));
      for (int i = 0; i < 2; ++i)
        for (int c = 0; c < o.channels; ++c)
          EXPECT_NEAR(std::abs(Value(b[n], c, i, s)) / std::abs(Value(a[n], c, i, s)) / want, 1, 1e-3);
    }
}

// ---- what is changed

TEST_F(Task1Test, OnlyTheMarkedSetupsRecordsThatCanBeCalibratedAreWrittenAndOnlyTheirRange) {
  calsim::Observation o = calsim::Layout();
  o.IFs = 4;
  o.stokes = {-1, -2};
  o.scans = {{1, 1, 1000, 40}, {2, 2, 1200, 40}, {3, 1, 1400, 40}};
  o.Resize();
  const std::string in = Work("x.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  // Record 0 flagged, every value of record 1 of weight 0.
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(in.c_str(), 0));
    AUVXGroup g;
    AUVXVisibility v(f);
    ASSERT_TRUE(f.SeekUVGroup(0) && g.load(f));
    g.flags = 1;
    ASSERT_TRUE(f.SeekUVGroup(0) && g.store(f));
    ASSERT_TRUE(f.SeekUVVis(1) && v.load(f));
    for (int k = 0; k < v.count(); ++k) v.lpArray()[k].weight = 0;
    ASSERT_TRUE(f.SeekUVVis(1) && v.store(f));
    ASSERT_TRUE(f.Close());
  }
  const auto input = ampsim::ByKey(ampsim::ReadRecords(in));
  const std::string gain = "ALTAZ DPFU=1,1 POLY=1";
  struct Case {
    std::string band, tsys;
    // The factor expected for IF i (0-based) and product s (0 RR, 1 LL); 1 for an unchanged value.
    std::function<double(int, int)> factor;
  } cases[] = {
      {"BIF=1, EIF=4", TsysLines(o, {{0, {10, 20, 30, 40, 50, 60, 70, 80}}}),
       [](int i, int s) { return 10.0 * (2 * i + s + 1); }},
      {"BIF=1, EIF=4, POLNO=1", TsysLines(o, {{0, {10, 20, 30, 40}}}),
       [](int i, int s) { return s == 0 ? 10.0 * (i + 1) : 1.0; }},
      {"BIF=2, EIF=3, POLNO=1", TsysLines(o, {{0, {10, 20}}}),
       [](int i, int s) { return s == 0 && (i == 1 || i == 2) ? 10.0 * i : 1.0; }},
      // Every record lies before the first point and takes its values.
      {"BIF=1, EIF=4, POLNO=1", TsysLines(o, {{3000, {10, 20, 30, 40}}, {3600, {90, 90, 90, 90}}}),
       [](int i, int s) { return s == 0 ? 10.0 * (i + 1) : 1.0; }},
  };
  int run = 0;
  for (const Case& c : cases) {
    const std::string out = Work(("out" + std::to_string(run++) + ".zid").c_str());
    ASSERT_EQ(RunTask(in, {HandText(o, gain, c.band, c.tsys), ""}, out), " Success") << c.band;
    AUVXHeader h;
    const auto got = ampsim::ReadRecords(out, &h);
    EXPECT_STREQ(h.info.bunit, "Jy");
    int setup1 = 0;
    for (const auto& [k, r] : input) setup1 += std::get<0>(k) == 1;
    ASSERT_EQ((int)got.size(), setup1 - 2) << "the flagged and the empty record are left out, and setup 2";
    for (const Record& r : got) {
      ASSERT_EQ(r.g.fqSel, 1);
      EXPECT_FALSE(r.g.time == 1000 && r.g.ant1 == 1 && r.g.ant2 <= 2) << "records 0 and 1 are absent";
      const Record& x = input.at(ampsim::KeyOf(r.g));
      for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 2; ++s)
          for (int ch = 0; ch < o.channels; ++ch) {
            const cplx want = Value(x, ch, i, s) * c.factor(i, s);
            EXPECT_NEAR(std::abs(Value(r, ch, i, s) - want), 0, 1e-6 * std::abs(want)) << c.band << " IF " << i;
          }
    }
  }
}

// ---- failures and stops

TEST_F(Task1Test, CancelWhileReadingTheFirstTextLeavesTheOldOutput) {
  calsim::Observation o = calsim::Layout();
  const std::string in = Work("x.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  writeAll(out, "an earlier result");
  // A header whose FT cannot be read says so and reading goes on; Cancel is pressed while that box is up.
  std::string text = ampsim::CalText(o, 1);
  text.replace(text.find("FT=1.0"), 6, "FT 1.0");
  AThreadDialog* work = nullptr;
  QImage shot;
  Script().onBox([&](const plat::MessageBoxCall& call) {
    if (call.text.str() == "Illegal FT in Calibration File" && work) {
      if (shot.isNull()) shot = Grab(work->m_hWnd);
      Command(work->m_hWnd, IDCANCEL);
    }
    return IDOK;
  });
  const std::string status = RunTask(in, {text, ampsim::CalText(o, 2)}, out, [&](HWND h) {
    work = dynamic_cast<AThreadDialog*>(CWnd::FromHandlePermanent(h));
  });
  EXPECT_EQ(status, " Error/Abort");
  EXPECT_EQ(readAll(out), "an earlier result");
  EXPECT_EQ(FolderOf(out), (std::set<std::string>{"x.zid", "x.zid.json", "old.zid", "setup1.txt", "setup2.txt"}));
  ASSERT_EQ(Boxes().size(), 1u) << "only the FT box; a stop says nothing";
  EXPECT_FALSE(shot.isNull());
  if (const char* dir = std::getenv("PLAT_SHOTS"); dir && *dir) shot.save(QString("%1/ampfix-text-run.png").arg(dir));
}

TEST_F(Task1Test, ARefusedTextFailsTheTaskWithItsMessages) {
  calsim::Observation o = calsim::Layout();
  const std::string in = Work("x.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  writeAll(out, "an earlier result");
  std::string bad = ampsim::CalText(o, 1);
  bad.insert(0, "GAIN FD ELEV DPFU=0.1,0.1 POLY=1\n");  // a second set for FD
  AllowUnexpectedBoxes();
  EXPECT_EQ(RunTask(in, {bad, ""}, out), " Error/Abort");
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text.str(), "Calibration file contains 2 GAIN parameter sets for FD ! \nDelete one of them");
  EXPECT_EQ(Boxes()[1].text.str().rfind("Error ! Text File :  " + Work("setup1.txt") + "\nLINE NUMBER IS ", 0), 0u);
  EXPECT_EQ(readAll(out), "an earlier result");
  EXPECT_EQ(FolderOf(out), (std::set<std::string>{"x.zid", "x.zid.json", "old.zid", "setup1.txt"}));
}

TEST_F(Task1Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  calsim::Observation o = calsim::Fixture(3);
  const std::string in = Work("x.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  const std::vector<std::string> texts = {ampsim::CalText(o, 1), ampsim::CalText(o, 2)};
  ExpectStopsLeaveTheOldOutput(out, 62, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, texts, out, during);
  }, [&] { EXPECT_GT(ampsim::ReadRecords(out).size(), 0u); });
}

// ---- read by others

TEST_F(Task1Test, TheOutputReadsBackThroughTheUVFitsExportInAstropy) {
  if (!ampsim::HaveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  calsim::Observation o = calsim::Fixture(5);
  const std::string in = Work("x.zid"), out = Work("x_cl.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ASSERT_EQ(RunTask(in, {ampsim::CalText(o, 1), ampsim::CalText(o, 2)}, out), " Success");
  ampsim::ExpectAstropyAmplitudes(out, TempFolder().str());
}

}  // namespace

}  // namespace tasks_ampfix_task1_test

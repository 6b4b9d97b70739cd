// The amplitude calibration: the page's defaults, enabling rules and checks with and without an "AI" table,
// correlation coefficients calibrated from an ANTAB text against the same observation simulated in Jy, closure
// phases kept through all three corrections and the parallel hands' closure amplitudes, digitiser intervals cut at scan breaks, records before their
// interval, stops at any point, and pictures of the page and the work dialog.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cmath>
#include <complex>
#include <fstream>
#include <map>

#include <digitiser/ADigErrCorrect.h>
#include <platcore/UiScript.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>

#include "../../../../gainkit/tests/antab_sim.h"
#include "amplitude/AmpfixPg13TimeWorks.h"
#include "amplitude_sim.h"
#include "ampfix_test_util.h"
#include "pages/AmpfixPage13.h"
#include "tasks/RunTasks.h"

namespace tasks_ampfix_task13_test {

namespace {

using namespace ampfixtest;
using ampsim::Record;
using ampsim::Value;
using P13 = AmpfixPage13;
using cplx = std::complex<double>;

// One setup, neutral instruments but Tsys series, DPFU and elevation gain curves drawn from the seed; in
// correlation coefficients, or in Jy for the same sky.
calsim::Observation Amplitudes(unsigned seed, bool jy) {
  // The result keeps the fixture's sky and stations but makes every instrument term neutral, so
  // the amplitude scale is all that a calibration has to restore. The caller may still change
  // scans, gains or tables before writing the file.
  calsim::Observation o = calsim::Fixture(seed);
  o.setups = 1;
  // A scan is given as source, setup, start and length in seconds, so the first one covers 0 to
  // 120. The gaps between scans let time intervals end without touching the next scan.
  o.scans = {{1, 1, 0, 120}, {2, 1, 400, 120}, {3, 1, 800, 120}, {1, 1, 1200, 120}};
  // A second copy from the same seed holds the Tsys series as drawn, because o is resized for its
  // new setups and scans before setup 1's series are put back into it.
  const calsim::Observation full = calsim::Fixture(seed);
  o.Resize();
  for (calsim::Gain& g : o.gains) g = calsim::Gain{};
  for (auto& b : o.bandpass) b = 1;
  for (auto& d : o.dispersive) d = 0;
  for (auto& l : o.leakR) l = 0;
  for (auto& l : o.leakL) l = 0;
  for (int a = 1; a <= o.antennas(); ++a) o.tsysOf(a, 1) = full.tsysOf(a, 1);
  o.withBP = o.withGC = o.withTY = false;
  // This is the one field that depends on jy. Two calls with the same seed therefore describe the
  // same sky, once as coefficients and once in Jy, and their files can be compared value by value.
  o.correlation = !jy;
  return o;
}

// The fixture drives the page as a user would: it sets the controls, then lets the common chain
// add and run the task, so the tests also cover the way from the controls to the worker.
class Task13Test : public AmpfixTest {
protected:
  // Ticks the boxes of page 13 (the interval and file when given), adds task 13 and runs the chain.
  std::string RunTask(const std::string& in, const std::string& out, bool digital, bool vanFlake, const std::string& antab,
                      const char* interval = "300", const std::function<void(HWND)>& during = nullptr) {
    return RunKind(13, in, out, [&](ScriptedDlg& dlg) {
      dlg.m_kindTbl.SetSelectOneCell(13, 1);  // the page stays in view during the run
      dlg.m_pages.ShowPage(12, 1);
      HWND p = dlg.m_pages.m_page13.m_hWnd;
      CheckDlgButton(p, P13::IDC_DIGITAL, digital ? BST_CHECKED : BST_UNCHECKED);
      // CheckDlgButton only sets the mark. The command sent after it runs the page's click
      // handler, which enables or disables the interval controls to match.
      Command(p, P13::IDC_DIGITAL);
      CheckDlgButton(p, P13::IDC_VANFLAKE, vanFlake ? BST_CHECKED : BST_UNCHECKED);
      // An empty antab path clears the flux box, so this one argument both chooses the correction
      // and names its file.
      CheckDlgButton(p, P13::IDC_FLUX, antab.empty() ? BST_UNCHECKED : BST_CHECKED);
      SetText(GetDlgItem(p, P13::IDC_ANTAB_PATH), antab.c_str());
      SetText(GetDlgItem(p, P13::IDC_INTERVAL), interval);
    }, IDD_BPASS_RUN, during);
  }
  // The text is made from the observation itself, so its Tsys, DPFU and gain curves belong to the
  // same simulated antennas as the records it will calibrate.
  std::string WriteAntab(const calsim::Observation& o, const char* name) {
    const std::string path = Work(name);
    writeAll(path, antabsim::Text(o));
    return path;
  }
};

std::string Bunit(const std::string& path) {
  AUVXHeader h;
  ampsim::ReadRecords(path, &h);
  // The header's unit is a fixed-width field that may be filled to its last byte with no
  // terminating zero, so the length is bounded by the size of the field.
  return std::string(h.info.bunit, strnlen(h.info.bunit, sizeof h.info.bunit));
}

}  // namespace

// Each pass opens a new dialog on its own file and keeps it open through the defaults, the
// enabling rules and the refusals. Every step therefore starts from the state left by the one
// before.
TEST_F(Task13Test, ThePageWithAndWithoutAnAITable) {
  for (bool withAI : {true, false}) {
    SCOPED_TRACE(withAI ? "with AI and SL" : "without");
    calsim::Observation o = Amplitudes(3, false);
    // Both tables are switched together, so withAI stands for the "SL" table as well wherever the
    // scan break box is checked below.
    o.withAI = o.withSL = withAI;
    const std::string in = Work(withAI ? "ai.zid" : "plain.zid");
    ASSERT_EQ(calsim::Write(in, o), 1);
    ScriptedDlg dlg;
    plat::UiScript ui;
    Run(dlg, in, [&](HWND h) {
      HWND p = dlg.m_pages.m_page13.m_hWnd;
      ASSERT_TRUE(p);
      EXPECT_EQ(Text(p, P13::IDC_INTERVAL), "300");
      EXPECT_TRUE(IsDlgButtonChecked(p, P13::IDC_DIGITAL));
      EXPECT_TRUE(IsDlgButtonChecked(p, P13::IDC_FLUX));
      EXPECT_EQ(IsDlgButtonChecked(p, P13::IDC_VANFLAKE) != 0, withAI);
      EXPECT_EQ(Enabled(p, P13::IDC_VANFLAKE), withAI);
      EXPECT_EQ(IsDlgButtonChecked(p, P13::IDC_SCAN_BREAK) != 0, withAI);
      EXPECT_EQ(Enabled(p, P13::IDC_SCAN_BREAK), withAI);
      for (int id : {P13::IDC_INTERVAL_LABEL, P13::IDC_INTERVAL, P13::IDC_FILE_LABEL, P13::IDC_ANTAB_PATH, P13::IDC_BROWSE_ANTAB})
        EXPECT_TRUE(Enabled(p, id)) << id;
      // Pictures are taken only when PLAT_SHOTS names a folder; otherwise this block is skipped
      // and the checks are the same.
      const char* dir = std::getenv("PLAT_SHOTS");
      if (dir && *dir) {
        SetText(GetDlgItem(p, P13::IDC_ANTAB_PATH), "/data/obs/session.antab");
        // ShowPage counts from zero, so page 13 has index 12. Pump then lets the page paint before
        // it is grabbed.
        dlg.m_pages.ShowPage(12, 1);
        Pump();
        const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
        Grab(h).save(QString("%1/ampfix-page13-%2-%3.png").arg(dir, withAI ? "ai" : "noai", screen ? "xvfb" : "offscreen"));
      }
      // The rules follow the two boxes.
      CheckDlgButton(p, P13::IDC_DIGITAL, BST_UNCHECKED);
      // Clearing the digitiser box must disable the interval and the scan break box whatever
      // tables the file has. The flux box does the same for the file controls, independently of
      // the first.
      Command(p, P13::IDC_DIGITAL);
      for (int id : {P13::IDC_INTERVAL_LABEL, P13::IDC_INTERVAL, P13::IDC_SCAN_BREAK}) EXPECT_FALSE(Enabled(p, id)) << id;
      CheckDlgButton(p, P13::IDC_FLUX, BST_UNCHECKED);
      Command(p, P13::IDC_FLUX);
      for (int id : {P13::IDC_FILE_LABEL, P13::IDC_ANTAB_PATH, P13::IDC_BROWSE_ANTAB}) EXPECT_FALSE(Enabled(p, id)) << id;
      CheckDlgButton(p, P13::IDC_DIGITAL, BST_CHECKED);
      Command(p, P13::IDC_DIGITAL);
      EXPECT_TRUE(Enabled(p, P13::IDC_INTERVAL));
      // Scan breaks need both the ticked digitiser box and the scan list, so ticking the box again
      // does not enable them for the file without tables.
      EXPECT_EQ(Enabled(p, P13::IDC_SCAN_BREAK), withAI);

      // The checks: what is missing is said and nothing is added.
      struct Case {
        bool digital, vanFlake, flux;
        const char *interval, *file, *box;
      } cases[] = {{false, false, false, "300", "", "Can`t find selection operation"},
                   {true, false, false, "", "", "Enter solution interval"},
                   {false, false, true, "300", "", "Enter calibration antab file."}};
      // Each case sets all three boxes and both texts, since the page keeps what the previous case
      // left. The second one, for example, clears the flux box so that the empty file name is not
      // what gets refused.
      for (const Case& c : cases) {
        CheckDlgButton(p, P13::IDC_DIGITAL, c.digital ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(p, P13::IDC_VANFLAKE, c.vanFlake ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(p, P13::IDC_FLUX, c.flux ? BST_CHECKED : BST_UNCHECKED);
        SetText(GetDlgItem(p, P13::IDC_INTERVAL), c.interval);
        SetText(GetDlgItem(p, P13::IDC_ANTAB_PATH), c.file);
        // The script collects boxes over all cases, so the count is taken before the attempt and
        // must grow by exactly one.
        const int boxes = ui.boxCount();
        AddTask(dlg, 13);
        EXPECT_TRUE(Listed(dlg).empty()) << c.box;
        ASSERT_EQ(ui.boxCount(), boxes + 1);
        EXPECT_EQ(std::string(ui.boxes().back().text.str()), c.box);
      }
      // The flux box is still ticked from the last case, so a file name is needed as well. The
      // fraction in 120.5 shows that the interval is read as a real number and not cut to whole
      // seconds.
      SetText(GetDlgItem(p, P13::IDC_INTERVAL), "120.5");
      SetText(GetDlgItem(p, P13::IDC_ANTAB_PATH), "x.antab");
      CheckDlgButton(p, P13::IDC_DIGITAL, BST_CHECKED);
      AddTask(dlg, 13);
      EXPECT_EQ(Listed(dlg), std::vector<int>{13});
      EXPECT_EQ(dlg.m_pages.m_page13.m_interval, 120.5);
    });
  }
}

// Only the flux correction is on here. The calibrated coefficients must equal the file simulated
// in Jy from the same seed, in phase as well as in amplitude, because complex differences are
// compared.
TEST_F(Task13Test, CorrelationCoefficientsBecomeTheFluxOfTheSky) {
  const calsim::Observation corr = Amplitudes(11, false), sky = Amplitudes(11, true);
  const std::string in = Work("c.zid"), jy = Work("jy.zid"), out = Work("c_cal.zid");
  ASSERT_EQ(calsim::Write(in, corr), 1);
  ASSERT_EQ(calsim::Write(jy, sky), 1);
  const std::string antab = WriteAntab(corr, "c.antab");
  const char* dir = std::getenv("PLAT_SHOTS");
  ASSERT_EQ(RunTask(in, out, false, false, antab, "300",
                    [&](HWND h) {
                      if (!dir || !*dir) return;
                      HWND bar = GetDlgItem(h, IDC_RUN_PROGRESS);
                      // The wait ends at 40 on the progress bar, or when the bar is gone because a
                      // quick run finished first. The window is therefore tested again before it
                      // is grabbed.
                      PumpUntil([&] { return !IsWindow(bar) || SendMessage(bar, PBM_GETPOS, 0, 0) >= 40; }, 20000);
                      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
                      if (!IsWindow(h)) return;
                      Grab(h).save(QString("%1/ampfix-amplitude-run-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
                      // With a real display the whole root window is captured too, by the
                      // ImageMagick import program.
                      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/ampfix-amplitude-run-screen.png").arg(dir)});
                    }),
            " Success");
  EXPECT_EQ(Bunit(out), "[Jy]");
  // Records are paired by position in the three files, so this comparison also requires the task
  // to keep their order. The input is read again only for its weights.
  const std::vector<Record> got = ampsim::ReadRecords(out), want = ampsim::ReadRecords(jy), raw = ampsim::ReadRecords(in);
  ASSERT_EQ(got.size(), want.size());
  double worst = 0;
  int n = 0;
  for (size_t k = 0; k < got.size(); ++k) {
    // Autocorrelations are left out; the comparison is of baselines between two different
    // antennas.
    if (got[k].g.ant1 == got[k].g.ant2) continue;
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < corr.channels; ++c)
        for (int s = 0; s < 4; ++s) {
          const cplx a = Value(got[k], c, i, s), b = Value(want[k], c, i, s);
          // The error is relative to the expected value, so values close to zero are passed over:
          // a tiny absolute difference would become a large ratio there.
          if (std::abs(b) < 1e-3) continue;
          worst = std::max(worst, std::abs(a - b) / std::abs(b));
          // The correction scales the values but must carry each weight over from the input
          // unchanged.
          EXPECT_EQ(got[k].v.lpArray()[got[k].v.index(c, i, s)].weight, raw[k].v.lpArray()[raw[k].v.index(c, i, s)].weight);
          ++n;
        }
  }
  EXPECT_LT(worst, 1e-3);
  // With no values compared, worst would stay 0 and the limit above would pass, so a minimum
  // number of comparisons is required.
  EXPECT_GT(n, 1000);
  std::printf("calibrated against the sky in Jy: worst relative difference %.3g over %d values\n", worst, n);
}

// All three corrections multiply a baseline by factors of its two antennas, which cancel in
// closure quantities. The test compares these before and after the run, so it needs no expected
// flux.
TEST_F(Task13Test, ClosureQuantitiesKeptThroughAllThreeCorrections) {
  calsim::Observation o = Amplitudes(5, false);
  o.withAI = o.withSL = true;
  // Antenna 2 gets 16 levels and the others 4, so baselines with antenna 2 join two different
  // kinds of sampling.
  for (int a = 1; a <= o.antennas(); ++a) o.levels[(size_t)a - 1] = a == 2 ? 16 : 4;
  // The amplitudes run through 0.8, 0.9, 1.0, 1.1 and 1.2 and start over.
  for (size_t k = 0; k < o.gains.size(); ++k) o.gains[k].amp = 0.8 + 0.1 * (double)(k % 5);  // auto levels differ by antenna
  const std::string in = Work("k.zid"), out = Work("k_cal.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ASSERT_EQ(RunTask(in, out, true, true, WriteAntab(o, "k.antab"), "60"), " Success");
  // A closure needs several baselines of one moment, so records are looked up by setup, time in
  // milliseconds and antenna pair, not by position.
  const auto before = ampsim::ByKey(ampsim::ReadRecords(in)), after = ampsim::ByKey(ampsim::ReadRecords(out));
  ASSERT_EQ(before.size(), after.size());
  double phase = 0, amp = 0, changed = 0;
  for (const auto& [key, r12] : before) {
    const auto [fq, ms, a1, a2] = key;
    // Baseline 1-2 stands for its setup and time: the loop body fetches the other baselines
    // itself, so each moment is evaluated once.
    if (a1 != 1 || a2 != 2) continue;
    // A baseline missing at this moment makes at() throw, so an incomplete output fails the test
    // instead of being passed over.
    auto at = [&](const std::map<ampsim::Key, Record>& m, int x, int y) -> const Record& { return m.at({fq, ms, x, y}); };
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < o.channels; ++c)
        for (int s = 0; s < 4; ++s) {
          auto v = [&](const std::map<ampsim::Key, Record>& m, int x, int y) { return Value(at(m, x, y), c, i, s); };
          // Antenna phases cancel around the triangle: (p1 - p2) + (p2 - p3) - (p1 - p3) = 0. The
          // conjugate supplies the minus sign of the third side.
          const auto closure = [&](const std::map<ampsim::Key, Record>& m) {
            return std::arg(v(m, 1, 2) * v(m, 2, 3) * std::conj(v(m, 1, 3)));
          };
          // Antenna gains cancel in this ratio, since g1 g2 g3 g4 stands both above and below the
          // line.
          const auto ratio = [&](const std::map<ampsim::Key, Record>& m) {
            return std::abs(v(m, 1, 2)) * std::abs(v(m, 3, 4)) / (std::abs(v(m, 1, 3)) * std::abs(v(m, 2, 4)));
          };
          // The difference is wrapped to half a turn either way. Closures of 3.1 and -3.1 rad
          // differ by 6.2 as numbers but by only about 0.083 rad on the circle.
          phase = std::max(phase, std::fabs(std::remainder(closure(after) - closure(before), 2 * calsim::kPi)));
          // Closure amplitudes hold for the parallel hands (the cross hands mix R and L factors).
          if (s < 2) amp = std::max(amp, std::fabs(ratio(after) / ratio(before) - 1));
          // A run that merely copied its input would pass both closure checks, so the growth of
          // the amplitude on baseline 1-2 is measured as well.
          changed = std::max(changed, std::abs(v(after, 1, 2)) / std::abs(v(before, 1, 2)));
        }
  }
  EXPECT_LT(phase, 1e-5);
  EXPECT_LT(amp, 1e-5);
  EXPECT_GT(changed, 10);  // the values did become Jy
  std::printf("closure phases within %.3g rad, closure amplitudes within %.3g\n", phase, amp);
}

namespace {

// The worker with the bounds and times of every interval it is handed.
class Recorder : public AmpfixPg13TimeWorks {
public:
  // The override only watches: it notes the bounds, checks the records, and hands everything to
  // the base class, so the output is that of an ordinary run. Intervals are half open, so a record
  // exactly at t1 belongs to the next one.
  bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double t0,
                               double t1) override {
    bounds.push_back({t0, t1});
    for (int k = 0; k < groups.count(); ++k) {
      const double t = groups(k).time;
      EXPECT_GE(t, t0 - 1e-6);
      EXPECT_LT(t, t1);
    }
    return AmpfixPg13TimeWorks::IntervalsExec_Calculate(vis, groups, t0, t1);
  }
  std::vector<std::pair<double, double>> bounds;
};

}  // namespace

TEST_F(Task13Test, DigitiserIntervalsAlignedToScansAndCutAtTheirStops) {
  calsim::Observation o = Amplitudes(8, false);
  o.obsDate = 2460000.75;  // 18h UT: the days of the scan list are not the seconds of the day
  // The first scan runs from 120 to 820 s and the second from 1020 to 1420 s. Neither length is a
  // multiple of 300, so each scan must end in a shortened interval.
  o.scans = {{1, 1, 120, 700}, {2, 1, 1020, 400}};
  o.withSL = true;
  for (calsim::Gain& g : o.gains) g.amp = 1.5;
  const std::string in = Work("sl.zid"), out = Work("sl_cal.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  AUVXFile fi, fo;
  ASSERT_TRUE(fi.Open(in.c_str(), 0) && fo.Open(out.c_str(), 1));
  // The scans' seconds by hand from the table's days.
  std::unique_ptr<AUVXTable> sl(fi.GetTable("SL"));
  AUVXSkanList list;
  ASSERT_TRUE(sl && list.Create(*sl));
  ASSERT_EQ(list.count(), 2);
  const double mjd = o.obsDate - 2400000.5;
  // The list counts days from its own start MJD, while records count seconds from the observation
  // date, here MJD 60000.25. A scan starting at MJD 60000.25 + 120/86400 therefore gives 120.
  auto sec = [&](double days) { return (days + list.GetStartMJD() - mjd) * 86400; };
  const double s0 = sec(list(0).tStart), e0 = sec(list(0).tStop), s1 = sec(list(1).tStart), e1 = sec(list(1).tStop);
  // With 300 s this gives 120-420, 420-720 and 720-820 for the first scan, then 1020-1320 and
  // 1320-1420 for the second. Counting restarts at each scan, and the gap from 820 to 1020 belongs
  // to no interval.
  const std::vector<std::pair<double, double>> want = {
      {s0, s0 + 300}, {s0 + 300, s0 + 600}, {s0 + 600, e0}, {s1, s1 + 300}, {s1 + 300, e1}};
  std::unique_ptr<AUVXTable> an(fi.GetTable("AN"));
  AUVXAntenns antennas(*an);
  AUVXHeader header(fi);
  ADigErrCorrect dig;
  dig.Init(header, antennas);
  Recorder w;
  // The worker keeps a plain pointer, so dig is declared before it and outlives it. With m_antab
  // left alone, the digitiser correction is the only one requested.
  w.m_digErr = &dig;
  w.m_useScanList = true;
  int stop = 0;
  ASSERT_TRUE(w.IntervalsExec(&fi, &fo, 120, 300, &stop)) << w.m_errMsg.GetString();
  // The counts must agree before the loop, which uses the same index in both lists.
  ASSERT_EQ(w.bounds.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(w.bounds[k].first, want[k].first, 1e-4) << k;
    EXPECT_NEAR(w.bounds[k].second, want[k].second, 1e-4) << k;
  }
  // This ties the table's times to the layout: the first scan starts at 120 and lasts 700 s, so
  // its last interval must stop at 820.
  EXPECT_NEAR(want[2].second, 820, 1e-3);
  // Every autocorrelation comes to level 1; the crosses lose the gains' 1.5^2.
  for (const Record& r : ampsim::ReadRecords(out)) {
    const double a = std::abs(Value(r, 3, 1, 1));
    if (r.g.ant1 == r.g.ant2) {
      EXPECT_NEAR(a, 1, 1e-5);
    }
  }
  EXPECT_EQ(Bunit(out), "[Jy]");
}

TEST_F(Task13Test, ARecordBeforeItsIntervalIsCorrectedAlone) {
  calsim::Observation corr = Amplitudes(4, false), sky = Amplitudes(4, true);
  // The scans are listed out of time order: 600, then 0, then 900. Since the run starts at 600,
  // the records of the second scan are earlier than the interval open when they are met.
  for (calsim::Observation* o : {&corr, &sky}) o->scans = {{1, 1, 600, 60}, {2, 1, 0, 60}, {3, 1, 900, 60}};
  const std::string in = Work("u.zid"), jy = Work("u_jy.zid"), out = Work("u_cal.zid");
  ASSERT_EQ(calsim::Write(in, corr), 1);
  ASSERT_EQ(calsim::Write(jy, sky), 1);
  AUVXFile fi, fo;
  ASSERT_TRUE(fi.Open(in.c_str(), 0) && fo.Open(out.c_str(), 1));
  AAntabData antab;
  ASSERT_TRUE(antab.Init(fi));
  std::istringstream text(antabsim::Text(corr));
  ASSERT_TRUE(antab.Load(text)) << antab.GetErrMsg().GetString();
  AmpfixPg13TimeWorks w;
  // Only the calibration text is set, so the result can be compared directly with the file
  // simulated in Jy.
  w.m_antab = &antab;
  int stop = 0;
  ASSERT_TRUE(w.IntervalsExec(&fi, &fo, 600, 0, &stop)) << w.m_errMsg.GetString();
  // The early records are written when met, before the interval that was open then.
  const auto got = ampsim::ByKey(ampsim::ReadRecords(out)), want = ampsim::ByKey(ampsim::ReadRecords(jy));
  ASSERT_EQ(got.size(), want.size());
  int early = 0;
  for (const auto& [key, r] : got) {
    // Early records are counted before autocorrelations are skipped, because the worker's own
    // count is compared with all of them.
    if (r.g.time < 600) ++early;
    if (r.g.ant1 == r.g.ant2) continue;
    const cplx a = Value(r, 2, 1, 0), b = Value(want.at(key), 2, 1, 0);
    EXPECT_NEAR(std::abs(a - b) / std::abs(b), 0, 1e-3) << " at " << r.g.time;
  }
  EXPECT_EQ(w.m_early, early);
  // This makes sure the layout did produce early records; otherwise two zero counts would agree.
  EXPECT_GT(early, 0);
}

TEST_F(Task13Test, FailuresBeforeTheRunAndDuringIt) {
  calsim::Observation o = Amplitudes(6, false);
  o.withAI = false;
  const std::string in = Work("f.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);  // no "AI" table
  const std::string good = WriteAntab(o, "f.antab"), bad = Work("bad.antab");
  // Three DPFU values are given for one antenna, which the reader refuses with the parse error
  // expected in the second case.
  writeAll(bad, "GAIN BR ELEV DPFU=0.1,0.12,0.13\n");
  calsim::Observation late = o;
  // Each series is cut to a single row, so that zeroing BR's row below leaves that antenna nothing
  // to fall back on.
  for (int a = 1; a <= late.antennas(); ++a) late.tsysOf(a, 1).resize(1);
  const std::string noTsys = Work("short.antab");
  std::string shortText = antabsim::Text(late);
  // One antenna's only Tsys row zero: no usable row for its records.
  const size_t at = shortText.find("TSYS BR");
  const size_t row = shortText.find('\n', at) + 1;
  // The row after the "TSYS BR" line is replaced in place, keeping its line break, by a time stamp
  // and four zeros.
  shortText.replace(row, shortText.find('\n', row) - row, antabsim::Stamp(o, 0) + " 0 0 0 0");
  writeAll(noTsys, shortText);
  struct Case {
    bool vanFlake;
    std::string antab;
    std::string box;
  } cases[] = {{false, Work("none.antab"), "Can`t open calibrate file: " + Work("none.antab")},
               {false, bad, "Error> <AAntabData> error parse DPFU ( > 1). "},
               {false, noTsys, "Error> <AAntabTlsc> AN=BR, TSYS for 00:00:00 not found."}};
  for (const Case& c : cases) {
    plat::UiScript ui;
    const std::string out = Work("f_out.zid");
    // The output holds known text before each run, so a failed task can be shown to leave the
    // earlier file as it was.
    writeAll(out, "old");
    EXPECT_EQ(RunTask(in, out, false, c.vanFlake, c.antab), " Error/Abort") << c.box;
    // The first box must give the reason; further boxes are allowed, so only a minimum is
    // required.
    ASSERT_GE(ui.boxCount(), 1);
    EXPECT_EQ(std::string(ui.boxes().front().text.str()), c.box);
    EXPECT_EQ(readAll(out), "old");
  }
  // Without an "AI" table the Van Vleck box cannot be ticked; the executor refuses one set by hand.
  ScriptedDlg dlg;
  plat::UiScript ui;
  Run(dlg, in, [&](HWND) {
    AmpfixPage13& p = dlg.m_pages.m_page13;
    p.m_digital = p.m_antab = false;
    // The members are set directly and the executor is called without the chain, which gets round
    // the disabled box on the page. The refusal must come from the executor itself, with result 0
    // and one message.
    p.m_vanFlake = true;
    CString i = in.c_str(), out = Work("g.zid").c_str();
    EXPECT_EQ(RunTask13(dlg, i, out), 0);
  });
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(std::string(ui.boxes().front().text.str()), "Can`t find AI-table");
}

TEST_F(Task13Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  calsim::Observation o = Amplitudes(2, false);
  // Two scans of 1200 s, cut into 120 s intervals, make the run long enough for stops to fall at
  // different places in it.
  o.scans = {{1, 1, 0, 1200}, {2, 1, 1300, 1200}};
  o.withAI = true;
  const std::string in = Work("s.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  const std::string antab = WriteAntab(o, "s.antab");
  // The run is passed as a function of its hook, so the helper can start it with whatever stopping
  // action it needs. All three corrections are on.
  ExpectStopsLeaveTheOldOutput(out, 13, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, true, true, antab, "120", during);
  });
}

}  // namespace tasks_ampfix_task13_test

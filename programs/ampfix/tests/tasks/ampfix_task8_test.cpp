// Phase referencing through the chain: the page's defaults and refusal, the target's phases corrected by the
// calibrator's gains interpolated between its scans, unchecked sources copied byte for byte, stops at any point,
// and pictures of the page.
#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include <interaction/dialogs/ATimeIntervalPresent.h>
#include <platcore/UiScript.h>

#include "ampfix_test_util.h"
#include "gains_sim.h"
#include "pages/AmpfixPage8.h"


namespace tasks_ampfix_task8_test {
namespace {

using namespace ampfixtest;
using gainsim::Record;
using gainsim::Value;

class Task8Test : public AmpfixTest {
protected:
  std::string RunTask(const std::string& input, const std::string& out, const std::function<void(AmpfixPage8&)>& page,
                      const std::function<void(HWND)>& during = nullptr) {
    return RunKind(8, input, out, [&](ScriptedDlg& d) { if (page) page(d.m_pages.m_page8); }, IDD_PROGRESS, during);
  }
  // "Change..." with every record time an interval of its own.
  void EveryPoint(AmpfixPage8& page) {
    OnNextDialog(IDD_TIME_INTERVAL, [this](HWND t) {
      CheckDlgButton(t, ATimeIntervalPresent::IDC_EVERY_POINT, BST_CHECKED);
      Command(t, IDOK);
    });
    Command(page.m_hWnd, AmpfixPage8::IDC_CHANGE);
    EXPECT_EQ(page.m_interval.AT, 1);
  }
};

TEST_F(Task8Test, ThePageOffersTheFirstSourceInTenMinuteIntervals) {
  const std::string in = Work("p.zid");
  ASSERT_EQ(calsim::Write(in, calsim::PhaseReference(1)), 1);
  ScriptedDlg dlg;
  plat::UiScript ui;
  Run(dlg, in, [&](HWND h) {
    AmpfixPage8& page = dlg.m_pages.m_page8;
    HWND p = page.m_hWnd;
    EXPECT_EQ(page.srcId, 1);
    EXPECT_EQ(page.m_interval.AT, 0);
    EXPECT_NEAR(page.m_interval.TS, -15, 1e-3);
    EXPECT_NEAR(page.m_interval.TE, 1800 + 285, 1e-3);
    EXPECT_EQ(page.m_interval.TD, 600);
    EXPECT_EQ(Text(p, AmpfixPage8::IDC_INTERVAL_TEXT), std::string(page.IntervalText()));
    EXPECT_NE(Text(p, AmpfixPage8::IDC_INTERVAL_TEXT).find(", 0/0:10:00 (4)"), std::string::npos)
        << Text(p, AmpfixPage8::IDC_INTERVAL_TEXT);
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage8::IDC_AVERAGING), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage8::IDC_SOURCE), CB_GETCOUNT, 0, 0), 2);
    // The target: its own span.
    SendMessage(GetDlgItem(p, AmpfixPage8::IDC_SOURCE), CB_SETCURSEL, 1, 0);
    HWND combo = GetDlgItem(p, AmpfixPage8::IDC_SOURCE);
    SendMessage(p, WM_COMMAND, MAKEWPARAM(AmpfixPage8::IDC_SOURCE, CBN_SELCHANGE), (LPARAM)combo);
    EXPECT_EQ(page.srcId, 2);
    EXPECT_NEAR(page.m_interval.TS, 285, 1e-3);
    EXPECT_NE(Text(p, AmpfixPage8::IDC_INTERVAL_TEXT).find("(3)"), std::string::npos);
    // No source checked: refused with a box.
    page.m_table.SetCheck(0, 0), page.m_table.SetCheck(1, 0);
    AddTask(dlg, 8);
    EXPECT_TRUE(Listed(dlg).empty());
    ASSERT_EQ(ui.boxCount(), 1);
    EXPECT_EQ(std::string(ui.boxes().front().text.str()), "Can`t find selected source.");
    page.m_table.SetCheck(1, 1);
    SendMessage(GetDlgItem(p, AmpfixPage8::IDC_AVERAGING), CB_SETCURSEL, 0, 0);
    AddTask(dlg, 8);
    EXPECT_EQ(Listed(dlg), std::vector<int>{8});
    EXPECT_EQ(page.avgType, 0);
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      dlg.m_pages.ShowPage(7, 1);
      Pump();
      Grab(h).save(QString("%1/ampfix-page8-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
    }
  });
}

// The target between the calibrator's scans: its parallel hands come out with the phases of the sky (seen by
// feeds that do not turn) to well below a degree, its amplitudes and closure phases as they were.
TEST_F(Task8Test, TheTargetTakesTheCalibratorsPhasesBetweenItsScans) {
  const calsim::Observation o = calsim::PhaseReference(3);
  const std::string in = Work("x.zid"), out = Work("x_ph.zid"), ref = Work("sky.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ASSERT_EQ(calsim::Write(ref, gainsim::WithoutPhases(o)), 1);
  for (int avg : {1, 0}) {
    ASSERT_EQ(RunTask(in, out, [&](AmpfixPage8& page) {
                EveryPoint(page);
                SendMessage(GetDlgItem(page.m_hWnd, AmpfixPage8::IDC_AVERAGING), CB_SETCURSEL, avg, 0);
              }),
              " Success");
    const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out),
                              sky = ampsim::ReadRecords(ref);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_EQ(sky.size(), after.size());
    double sq = 0, amp = 0;
    int n = 0;
    auto chi = [&](int a, double t) { return calsim::Look(o, o.stations[(size_t)a - 1], o.source(2), t).parallactic; };
    for (size_t k = 0; k < after.size(); ++k) {
      const Record &x = before[k], &y = after[k], &s = sky[k];
      if (y.g.source != 2 || y.g.ant1 == y.g.ant2) continue;
      for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 16; ++c)
          for (int p = 0; p < 4; ++p) {
            const double a = std::abs(Value(x, c, i, p));
            amp = std::max(amp, std::fabs(std::abs(Value(y, c, i, p)) - a) / a);
            if (p >= 2) continue;  // the cross hands keep the R-L phase of the reference antenna
            // The calibrator's gains took the feeds' turn by the parallactic angles with them.
            const double d = gainsim::Wrap(std::arg(Value(y, c, i, p) * std::conj(Value(s, c, i, p))) -
                                           (p == 0 ? 1 : -1) * (chi(y.g.ant1, y.g.time) - chi(y.g.ant2, y.g.time)));
            sq += d * d, ++n;
          }
    }
    ASSERT_GT(n, 0);
    EXPECT_LT(std::sqrt(sq / n) / calsim::kDeg, 1.0) << avg;
    EXPECT_LT(amp, 1e-6) << avg;
    EXPECT_LT(gainsim::ClosureChange(before, after, 2), 1e-4) << avg;
  }
}

// Calibrator (source 1) and a 0.3 Jy point target (source 2) in alternating 6-minute scans for 4 hours, calibrator
// first and last (every target scan between two of its scans), 8 stations,
// RR and LL, feeds that do not turn, a scan list; every antenna and hand drifts in phase by an offset, a linear and a
// quadratic term, up to 120 degrees over the 4 hours (applied to the written records: the simulator's gains are
// linear in time). truth gets the same records without the drifts.
void WriteAlternating(const std::string& path, const std::string& truth, calsim::Observation* written = nullptr) {
  calsim::Observation o = calsim::Layout();
  o.stations.clear();
  for (const char* n : {"BR", "FD", "HN", "KP", "LA", "NL", "OV", "PT"})
    for (const calsim::Station& st : calsim::RealStations())
      if (st.name == n) o.stations.push_back(st);
  o.setups = 1, o.IFs = 2, o.channels = 4;
  o.stokes = {-1, -2};
  o.correlation = false, o.autos = false, o.feedRotation = false;
  o.timeStep = 30;
  o.withSL = true;
  const calsim::Source cal = o.sources[0];
  o.sources = {{1, "PHCAL", cal.ra, cal.dec, 1.5, 0, 0, 0, {}}, {2, "TARGET", cal.ra + 2, cal.dec - 1, 0.3, 0, 0, 0, {}}};
  o.scans.clear();
  for (int k = 0; k < 41; ++k) o.scans.push_back({1 + k % 2, 1, 360.0 * k, 360.0});
  o.Resize();
  if (written) *written = o;
  ASSERT_EQ(calsim::Write(truth, o), 1);
  ASSERT_EQ(calsim::Write(path, o), 1);
  const double T = 4 * 3600.0;
  std::mt19937 gen(8);
  auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
  // Per antenna and hand: offset, linear and quadratic coefficients.
  std::vector<std::array<double, 3>> drift;
  for (int k = 0; k < 16; ++k) {
    const double lin = uni(-80, 80), quad = uni(-40, 40);
    drift.push_back({uni(-calsim::kPi, calsim::kPi), lin * calsim::kDeg / T, quad * calsim::kDeg / (T * T)});
  }
  auto phase = [&](int ant, int hand, double t) {
    const std::array<double, 3>& d = drift[(size_t)(ant - 1) * 2 + hand];
    return d[0] + d[1] * t + d[2] * t * t;
  };
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AUVXGroup g;
  AUVXVisibility v(f);
  for (int n = 0; n < f.count(); ++n) {
    ASSERT_TRUE(f.SeekUVGroup(n) && g.load(f) && f.SeekUVVis(n) && v.load(f));
    for (int i = 0; i < v.IFs(); ++i)
      for (int c = 0; c < v.channels(); ++c)
        for (int s = 0; s < 2; ++s) {
          AUVXComplex& x = v(c, i, s);
          const std::complex<double> z = std::complex<double>(x.re, x.im) *
                                         std::polar(1.0, phase(g.ant1, s, g.time) - phase(g.ant2, s, g.time));
          x.re = (float)z.real(), x.im = (float)z.imag();
        }
    ASSERT_TRUE(f.SeekUVVis(n) && v.store(f));
  }
  ASSERT_TRUE(f.Close());
}

struct PhaseErrors {
  double rms = 0, worst = 0;
};

// The phase errors (degrees) of a source's cross-correlations in out against truth, of the records from time `from`
// to `to`.
PhaseErrors ErrorsOf(const std::vector<Record>& out, const std::vector<Record>& truth, int source,
                     double from = -1e300, double to = 1e300) {
  PhaseErrors e;
  double sq = 0;
  int n = 0;
  for (size_t k = 0; k < out.size() && k < truth.size(); ++k) {
    const Record &y = out[k], &s = truth[k];
    if (y.g.source != source || y.g.ant1 == y.g.ant2 || y.g.time < from || y.g.time > to) continue;
    for (int i = 0; i < y.v.IFs(); ++i)
      for (int c = 0; c < y.v.channels(); ++c)
        for (int p = 0; p < 2; ++p) {
          const double d = std::fabs(gainsim::Wrap(std::arg(Value(y, c, i, p) * std::conj(Value(s, c, i, p))))) / calsim::kDeg;
          sq += d * d, ++n, e.worst = std::max(e.worst, d);
        }
  }
  e.rms = n ? std::sqrt(sq / n) : 1e9;
  return e;
}

// Solutions at the mean times of their calibrator records and the target interpolated between them: by default one
// solution per calibrator scan; fixed intervals of one scan, of a scan and a gap, and longer.
TEST_F(Task8Test, TheTargetIsInterpolatedBetweenSolutionsOnTheAlternatingFixture) {
  const std::string in = Work("alt.zid"), truth = Work("alt_truth.zid"), out = Work("alt_ph.zid");
  ASSERT_NO_FATAL_FAILURE(WriteAlternating(in, truth));
  const std::vector<Record> sky = ampsim::ReadRecords(truth);
  struct Case {
    double step;  // 0: the page's default, the scan list
    double targetRms, targetWorst, calRms;
  } cases[] = {{0, 0.05, 0.1, 0.2}, {360, 0.05, 0.1, 0.2}, {600, 0.05, 0.1, 0.2}, {720, 0.05, 0.1, 0.2}};
  for (const Case& c : cases) {
    ASSERT_EQ(RunTask(in, out, [&](AmpfixPage8& page) {
                if (c.step == 0) {
                  EXPECT_EQ(page.m_scans.size(), 21u);
                  EXPECT_NE(std::string(page.IntervalText()).find(", scans (21)"), std::string::npos);
                  return;
                }
                page.m_scans.clear();
                page.m_interval.TD = c.step;
              }),
              " Success") << c.step;
    const std::vector<Record> got = ampsim::ReadRecords(out);
    ASSERT_EQ(got.size(), sky.size());
    // The calibrator's first and last records lie before its first and after its last solution: their gain is held.
    const double firstMean = 165, lastMean = 40 * 360.0 + 165;
    const PhaseErrors target = ErrorsOf(got, sky, 2), calib = ErrorsOf(got, sky, 1),
                      inside = ErrorsOf(got, sky, 1, firstMean, lastMean);
    std::printf("interval %g: target %.3f rms, %.3f worst; calibrator %.3f rms, %.3f worst, %.3f worst between its first"
                " and last solution (deg)\n",
                c.step, target.rms, target.worst, calib.rms, calib.worst, inside.worst);
    EXPECT_LT(target.rms, c.targetRms) << c.step;
    EXPECT_LT(target.worst, c.targetWorst) << c.step;
    EXPECT_LT(calib.rms, c.calRms) << c.step;
    EXPECT_LT(inside.worst, c.calRms) << c.step;
  }
}

// The phase-referenced target imaged by WSClean (through a measurement set written by casacore): the 0.3 Jy point
// comes back at its flux, dirty and CLEANed.
TEST_F(Task8Test, TheTargetImagedByWSCleanHasItsFlux) {
  if (std::system("command -v wsclean >/dev/null 2>&1 && /usr/bin/python3 -c 'import casacore.tables, astropy' "
                  "2>/dev/null") != 0)
    GTEST_SKIP() << "wsclean or python3 with casacore and astropy is missing";
  const std::string in = Work("img.zid"), truth = Work("img_truth.zid"), out = Work("img_ph.zid");
  calsim::Observation o;
  ASSERT_NO_FATAL_FAILURE(WriteAlternating(in, truth, &o));
  ASSERT_EQ(RunTask(in, out, nullptr), " Success");
  const std::string dump = Work("target.txt"), peaks = Work("peaks.txt");
  {
    std::ofstream f(dump);
    f.precision(10);
    f << o.IFs << " " << o.channels << " 2\n";
    for (int i = 0; i < o.IFs; ++i)
      for (int c = 0; c < o.channels; ++c) f << o.Freq(1, i, c) << " ";
    f << "\n" << o.antennas() << "\n";
    for (const calsim::Station& st : o.stations) f << st.X << " " << st.Y << " " << st.Z << "\n";
    f << o.source(2).ra * calsim::kDeg << " " << o.source(2).dec * calsim::kDeg << "\n";
    for (const Record& r : ampsim::ReadRecords(out)) {
      if (r.g.source != 2 || r.g.ant1 == r.g.ant2) continue;
      f << r.g.time << " " << (int)r.g.ant1 << " " << (int)r.g.ant2 << " " << r.g.u() << " " << r.g.v() << " " << r.g.w();
      for (int i = 0; i < o.IFs; ++i)
        for (int c = 0; c < o.channels; ++c)
          for (int p = 0; p < 2; ++p) {
            const AUVXComplex& x = const_cast<Record&>(r).v(c, i, p);
            f << " " << x.re << " " << x.im << " " << x.weight;
          }
      f << "\n";
    }
  }
  const std::string cmd = std::string("/usr/bin/python3 ") + SUITE_TESTDATA + "/wsclean/image_records.py " + dump + " " +
                          Work("") + " > " + peaks;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  double dirty = 0, clean = 0;
  std::ifstream(peaks) >> dirty >> clean;
  std::printf("target peak (WSClean): dirty %.4f Jy/beam, CLEAN %.4f Jy/beam (0.3 Jy)\n", dirty, clean);
  EXPECT_NEAR(dirty, 0.3, 0.006);
  EXPECT_NEAR(clean, 0.3, 0.006);
}

TEST_F(Task8Test, UncheckedSourcesPassByteForByte) {
  const std::string in = Work("u.zid"), out = Work("u_ph.zid");
  ASSERT_EQ(calsim::Write(in, calsim::PhaseReference(5)), 1);
  for (int off : {0, 1}) {
    ASSERT_EQ(RunTask(in, out, [&](AmpfixPage8& page) { page.m_table.SetCheck(off, 0); }), " Success");
    const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
    ASSERT_EQ(before.size(), after.size());
    int same = 0, changed = 0;
    for (size_t k = 0; k < after.size(); ++k) {
      if (after[k].g.source == off + 1) {
        same += gainsim::SameBytes(before[k], after[k]);
        EXPECT_TRUE(gainsim::SameBytes(before[k], after[k])) << k;
      } else if (after[k].g.ant1 != after[k].g.ant2) {
        changed += !gainsim::SameBytes(before[k], after[k]);
      }
    }
    EXPECT_GT(same, 0);
    EXPECT_GT(changed, 0);
  }
}

TEST_F(Task8Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  const std::string in = Work("s.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, calsim::PhaseReference(4)), 1);
  ExpectStopsLeaveTheOldOutput(out, 8, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, [this](AmpfixPage8& p) { EveryPoint(p); }, during);
  });
}

}  // namespace

}  // namespace tasks_ampfix_task8_test

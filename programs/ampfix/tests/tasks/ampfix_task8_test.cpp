// Phase referencing through the chain: the page's defaults and refusal, the target's phases corrected by the
// calibrator's gains interpolated between its scans, unchecked sources copied byte for byte, stops at any point,
// and pictures of the page.
#include <QGuiApplication>
#include <QImage>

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

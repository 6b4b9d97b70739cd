// Per-channel gains through the chain: the page's defaults, the antennas' channel phases removed from the checked
// sources, autocorrelations and unchecked sources copied byte for byte, which solutions a record takes, and stops
// at any point.
#include <QGuiApplication>
#include <QImage>

#include <random>

#include <foundation/Convert.h>

#include "ampfix_test_util.h"
#include "gains_sim.h"
#include "pages/AmpfixPage11.h"
#include "tasks/AmpfixPage11Work2ZID.h"


namespace tasks_ampfix_task11_test {
namespace {

using namespace ampfixtest;
using gainsim::Record;
using gainsim::Value;

// The bandpass layout with a phase of up to 120 degrees either way drawn for every antenna, hand, IF and channel.
calsim::Observation ChannelPhases(unsigned seed) {
  calsim::Observation o = calsim::BandpassArray(false, seed);
  std::mt19937 gen(seed + 1);
  std::uniform_real_distribution<double> ph(-120 * calsim::kDeg, 120 * calsim::kDeg);
  for (calsim::cplx& b : o.bandpass) b = std::polar(std::abs(b), ph(gen));
  return o;
}

class Task11Test : public AmpfixTest {
protected:
  std::string RunTask(const std::string& input, const std::string& out, const std::function<void(AmpfixPage11&)>& page,
                      const std::function<void(HWND)>& during = nullptr) {
    return RunKind(11, input, out, [&](ScriptedDlg& d) { if (page) page(d.m_pages.m_page11); }, IDD_PROGRESS, during);
  }
  void Interval(AmpfixPage11& p, const char* text) { SetText(GetDlgItem(p.m_hWnd, AmpfixPage11::IDC_INTERVAL), text); }
};

TEST_F(Task11Test, ThePageReadsItsIntervalAndCalibrator) {
  const std::string in = Work("p.zid");
  ASSERT_EQ(calsim::Write(in, ChannelPhases(1)), 1);
  ScriptedDlg dlg;
  Run(dlg, in, [&](HWND h) {
    AmpfixPage11& page = dlg.m_pages.m_page11;
    EXPECT_EQ(Text(page.m_hWnd, AmpfixPage11::IDC_INTERVAL), std::string(timeToStr(120, -1)));
    EXPECT_EQ(SendMessage(GetDlgItem(page.m_hWnd, AmpfixPage11::IDC_METHOD), CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(page.m_sourceID, 1);
    Interval(page, "not a time");
    AddTask(dlg, 11);
    EXPECT_TRUE(Listed(dlg).empty()) << "a bad interval adds nothing";
    Interval(page, "0:00:45");
    SendMessage(GetDlgItem(page.m_hWnd, AmpfixPage11::IDC_SOURCE), CB_SETCURSEL, 1, 0);
    AddTask(dlg, 11);
    EXPECT_EQ(Listed(dlg), std::vector<int>{11});
    EXPECT_EQ(page.m_interval, 45);
    EXPECT_EQ(page.m_sourceID, 2);
    EXPECT_EQ(page.m_sourceIndex, 1);
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      dlg.m_pages.ShowPage(10, 1);
      Pump();
      Grab(h).save(QString("%1/ampfix-page11-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
    }
  });
}

TEST_F(Task11Test, ChannelPhasesAreRemovedFromTheCheckedSources) {
  const std::string in = Work("x.zid"), out = Work("x_bq.zid");
  ASSERT_EQ(calsim::Write(in, ChannelPhases(3)), 1);
  for (int unchecked : {-1, 1}) {
    ASSERT_EQ(RunTask(in, out, [&](AmpfixPage11& p) {
                Interval(p, "0:01:00");
                if (unchecked >= 0) p.m_table.SetCheck(unchecked, 0);
              }),
              " Success");
    const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
    ASSERT_EQ(before.size(), after.size());
    double phase = 0, amp = 0;
    int same = 0;
    for (size_t k = 0; k < after.size(); ++k) {
      const Record &x = before[k], &y = after[k];
      if (y.g.ant1 == y.g.ant2 || y.g.source == unchecked + 1) {
        EXPECT_TRUE(gainsim::SameBytes(x, y)) << k;
        ++same;
        continue;
      }
      for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 64; ++c)
          for (int s = 0; s < 4; ++s) {
            const double a = std::abs(Value(x, c, i, s));
            amp = std::max(amp, std::fabs(std::abs(Value(y, c, i, s)) - a) / a);
            // Point sources at the phase centre: the parallel hands come out at phase 0; the cross hands keep the
            // reference antenna's R-L phase.
            if (s < 2) phase = std::max(phase, std::fabs(std::arg(Value(y, c, i, s))));
          }
    }
    EXPECT_GT(same, 0);
    EXPECT_LT(phase / calsim::kDeg, 1.0) << unchecked;
    EXPECT_LT(amp, 1e-5) << unchecked;
  }
}

// Which solutions a record takes, and the gains it gets between two spans.
TEST(AmpfixPage11Work2ZID, SolutionsOfARecord) {
  struct Probe : AmpfixPage11Work2ZID {
    Probe() : AmpfixPage11Work2ZID(nullptr, nullptr, nullptr, nullptr) {}
    using AmpfixPage11Work2ZID::Working;
  };
  APtrArray<AmpfixPage11GainItem*> items;
  auto add = [&](int antenna, int fq, double time, std::complex<float> g1, std::complex<float> g2) {
    auto* it = new AmpfixPage11GainItem;
    it->antenna = antenna, it->freqID = fq, it->time = time, it->interval = 20;
    it->AllocateGains(1, 1, 2);
    it->gains1[0] = g1, it->gains2[0] = g2;
    items.Add(it);
  };
  const float d = (float)calsim::kDeg;
  add(1, 1, 30, std::polar(1.0f, 10 * d), std::polar(1.0f, 100 * d));   // span 20..40
  add(1, 1, 90, std::polar(1.0f, 50 * d), std::polar(1.0f, 140 * d));   // span 80..100
  add(2, 1, 60, std::polar(1.0f, 0.0f), std::polar(1.0f, 0.0f));        // span 50..70
  add(1, 2, 60, std::polar(1.0f, -90 * d), std::polar(1.0f, -90 * d));  // another setup
  Probe probe;
  probe.m_items = &items;
  struct Case {
    double t;
    int fq, found;
    double a, b;  // times of the items found, -1 for none
  } cases[] = {
      {20, 1, 1, 30, -1},   // the start of a span: that one alone
      {39.9, 1, 1, 30, -1},
      {40, 1, 2, 30, 90},   // between two spans: both
      {60, 1, 2, 30, 90},
      {10, 1, 1, 30, -1},   // before the first: the first
      {120, 1, 1, 90, -1},  // after the last: the last
      {60, 0, 1, 60, -1},   // setup 0: any setup, here the one whose span holds the time
      {60, 3, 0, -1, -1},
  };
  for (const Case& c : cases) {
    AmpfixPage11GainItem *a, *b;
    EXPECT_EQ(probe.FindSolutions(c.t, c.fq, 1, a, b), c.found) << c.t;
    EXPECT_EQ(a ? a->time : -1, c.a) << c.t;
    EXPECT_EQ(b ? b->time : -1, c.b) << c.t;
  }
  // A record at 60 s between antenna 1's spans: its gains half way, in each hand by the product's code.
  AUVXSources sources;
  AUVXSourceItem src{};
  src.ID = 4;
  sources.Add(src);
  ABitArray checks;
  checks.GrowBy(1);
  checks(0, 1);
  probe.m_sources = &sources, probe.m_applyTo = &checks;
  probe.m_stokes.nStokes = 4;
  const int16_t codes[4] = {-2, -1, -4, -3};  // LL, RR, LR, RL: the order of a file does not matter
  for (int s = 0; s < 4; ++s) probe.m_stokes.codes[s] = codes[s];
  AUVXGroup g;
  g.time = 60, g.fqSel = 1, g.source = 4, g.ant1 = 1, g.ant2 = 2;
  AUVXVisibility v(1, 1, 4);
  for (int s = 0; s < 4; ++s) v(0, 0, s) = AUVXComplex(2, 0, 1);
  ASSERT_EQ(probe.Working(g, v, 0), 1);
  const double want[4] = {120, 30, 120, 30};  // (L1, L2), (R1, R2), (L1, R2), (R1, L2): antenna 2 has 0
  for (int s = 0; s < 4; ++s) {
    const std::complex<double> x(v(0, 0, s).re, v(0, 0, s).im);
    EXPECT_NEAR(std::abs(x), 2, 1e-6);
    EXPECT_NEAR(std::arg(x) / calsim::kDeg, -want[s], 1e-3) << s;
  }
  // An autocorrelation, an unchecked source and an antenna without solutions stay as they are.
  for (int k = 0; k < 3; ++k) {
    AUVXGroup h = g;
    if (k == 0) h.ant2 = 1;
    if (k == 1) checks(0, 0);
    if (k == 2) checks(0, 1), h.ant2 = 7;
    AUVXVisibility w(1, 1, 4);
    for (int s = 0; s < 4; ++s) w(0, 0, s) = AUVXComplex(2, 0, 1);
    probe.Working(h, w, 0);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(w(0, 0, s).im, 0) << k;
  }
}

TEST_F(Task11Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  const std::string in = Work("s.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, ChannelPhases(4)), 1);
  auto page = [this](AmpfixPage11& p) { Interval(p, "0:00:30"); };
  ExpectStopsLeaveTheOldOutput(out, 11, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, page, during);
  });
}

}  // namespace

}  // namespace tasks_ampfix_task11_test

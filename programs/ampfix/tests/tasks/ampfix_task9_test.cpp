// The gain search for every frequency: the look-up of an antenna's gains in time, autocorrelations normalised by
// their interval means while cross-correlations stay byte for byte, the closing box (a status when headless),
// the page, and stops at random points.
#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

#include <foundation/Convert.h>
#include <platcore/UiScript.h>
#include <zid/AUVXGroup.h>

#include "amplitude/AmpfixGainItem.h"
#include "amplitude_sim.h"
#include "ampfix_test_util.h"
#include "pages/AmpfixPage9.h"
#include "tasks/RunTasks.h"

namespace tasks_ampfix_task9_test {

namespace {

using namespace ampfixtest;
using ampsim::Record;

// An autocorrelation group, since both antennas are the same; for a baseline the caller changes
// ant2 afterwards, as the first test does.
AUVXGroup At(double t, int ant, int source = 1, int fq = 1) {
  AUVXGroup g;
  g.time = t, g.ant1 = g.ant2 = (int8_t)ant, g.source = (int16_t)source, g.fqSel = (int8_t)fq;
  return g;
}

// Autocorrelations with uneven bandpasses and noise, gains differing by antenna; two setups.
calsim::Observation Autos() {
  // Scans read as source, setup, start and length in seconds: source 1 is seen in setup 1 from 0
  // and in setup 2 from 400, with source 2 between them. The fixed seed repeats the same gains on
  // every run.
  calsim::Observation o = calsim::Layout();
  o.correlation = false;
  o.noise = 0.3;
  o.scans = {{1, 1, 0, 300}, {2, 1, 300, 60}, {1, 2, 400, 200}};
  o.Resize();
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> u(0.6, 1.4);
  for (calsim::Gain& g : o.gains) g.amp = u(gen);
  // A zero angle makes the factor real and positive, so the bandpass changes amplitudes and leaves
  // phases alone.
  for (auto& b : o.bandpass) b = std::polar(u(gen), 0.0);
  return o;
}

}  // namespace

TEST(AmpfixGainItem, TheItemOfAnAntennaAtATime) {
  APtrArray<AmpfixGainItem*> items;
  auto add = [&](double t, double len, int ant, int fq, float g) {
    auto* it = new AmpfixGainItem(2, 1, 1);
    it->time = t, it->interval = len, it->antenna = ant, it->source = 1, it->fqId = fq;
    for (auto& x : it->gains) x = g;
    items.Add(it);
  };
  // Antenna 1 has two adjoining intervals, 0 to 120 with gain 2 and 120 to 240 with gain 3; the
  // order of adding gives the numbers 1, 2 and 3 expected below.
  add(0, 120, 1, 1, 2);
  add(120, 120, 1, 1, 3);
  add(0, 120, 2, -1, 4);  // any setup
  // A positive result is the item's number from 1, and 0 means that antenna, source or setup has
  // no item. A negative one names the last item when the time lies past its end; the copy is then
  // moved on by whole intervals. Time 500 gives -2 and a copy at 480, because 120 + 3 x 120 = 480
  // and the next step, 600, would be too late. A time before the first item, -10, still counts as
  // found.
  const struct {
    double t;
    int ant, source, fq, found;
    double time;  // of the copy
  } cases[] = {{-10, 1, 1, 1, 1, 0},  {50, 1, 1, 1, 1, 0},     {130, 1, 1, 1, 2, 120},  {250, 1, 1, 1, -2, 240},
               {500, 1, 1, 1, -2, 480}, {50, 1, 2, 1, 0, 0},   {50, 1, 1, 2, 0, 0},     {50, 2, 1, 7, 3, 0},
               {300, 2, 1, 7, -3, 240}, {50, 3, 1, 1, 0, 0}};
  for (const auto& c : cases) {
    const AUVXGroup g = At(c.t, c.ant, c.source, c.fq);
    EXPECT_EQ(FindGainItem(items, g, c.ant), c.found) << c.t << " " << c.ant;
    // The copy belongs to the caller, so it is held in a unique_ptr and freed after each case.
    std::unique_ptr<AmpfixGainItem> copy(GainItemAt(items, g, c.ant));
    EXPECT_EQ(copy != nullptr, c.found != 0);
    if (copy) {
      EXPECT_EQ(copy->time, c.time) << c.t;
    }
  }
  // An autocorrelation of antenna 1 at 130 divided by |3|^2; a baseline 1-2 by 3 x 4; no item: unchanged.
  AUVXVisibility v(1, 2, 1);
  for (int k = 0; k < 2; ++k) v.lpArray()[k] = AUVXComplex(18, 9, 1);
  // Zero weight marks the second value as flagged; it must come through as 18 while its neighbour
  // is divided.
  v.lpArray()[1].weight = 0;
  // Time 130 falls in the item with gain 3, so 18 / 9 = 2 and 9 / 9 = 1.
  EXPECT_EQ(ApplyAutoGains(items, At(130, 1), v), 1);
  EXPECT_FLOAT_EQ(v.lpArray()[0].re, 2);
  EXPECT_FLOAT_EQ(v.lpArray()[0].im, 1);
  EXPECT_FLOAT_EQ(v.lpArray()[1].re, 18);  // flagged
  // The record already divided once is used again. At 50 antenna 1 has gain 2 and antenna 2 has
  // gain 4, so the real part goes from 2 to 2 / (2 x 4) = 0.25.
  AUVXGroup b = At(50, 1);
  b.ant2 = 2;
  EXPECT_EQ(ApplyAutoGains(items, b, v), 1);
  EXPECT_FLOAT_EQ(v.lpArray()[0].re, 0.25f);
  // Antenna 3 has no item: the result is 0 and the value from the step before stays.
  EXPECT_EQ(ApplyAutoGains(items, At(50, 3), v), 0);
  EXPECT_FLOAT_EQ(v.lpArray()[0].re, 0.25f);
}

class Task9Test : public AmpfixTest {};

TEST_F(Task9Test, AutocorrelationsNormalisedCrossCorrelationsUntouched) {
  const calsim::Observation o = Autos();
  const std::string in = Work("a.zid"), out = Work("a_out.zid"), quiet = Work("a_quiet.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ScriptedDlg dlg;
  plat::UiScript ui;
  Run(dlg, in, [&](HWND h) {
    AmpfixPage9& page = dlg.m_pages.m_page9;
    EXPECT_FALSE(dlg.m_kinds.Kind(9).available);
    // Pages are counted from 0 here, so 8 shows m_page9.
    dlg.m_pages.ShowPage(8, 1);
    Pump();
    HWND p = page.m_hWnd;
    ASSERT_TRUE(p);
    EXPECT_EQ(Text(p, AmpfixPage9::IDC_INTERVAL), std::string(timeToStr(120, 0)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, AmpfixPage9::IDC_NOTE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, AmpfixPage9::IDC_CHANGE)));
    // Text that is no time must make Check fail with exactly one box; the count matters again
    // after the run, when the closing box has to be the second.
    SetText(GetDlgItem(p, AmpfixPage9::IDC_INTERVAL), "soon");
    EXPECT_EQ(page.Check(), 0);
    ASSERT_EQ(ui.boxCount(), 1);
    EXPECT_EQ(std::string(ui.boxes().back().text.str()), "Time Err");
    // One minute and forty seconds is 100 s, the interval length the cells below are built on.
    SetText(GetDlgItem(p, AmpfixPage9::IDC_INTERVAL), "0:01:40");
    EXPECT_EQ(page.Check(), 1);
    EXPECT_EQ(page.interval, 100);
    EXPECT_EQ(page.srcId, 1);
    // A picture is saved only when PLAT_SHOTS names a folder; no check depends on it.
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      Grab(h).save(QString("%1/ampfix-page9-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
    }
    writeAll(out, "");
    CString i = in.c_str(), u = out.c_str();
    ASSERT_EQ(RunTask9(dlg, i, u), 1);
  });
  // The closing box: the largest real and imaginary parts of the means.
  ASSERT_EQ(ui.boxCount(), 2);
  const std::string box = ui.boxes().back().text.str();
  double re = 0, im = 0;
  ASSERT_EQ(std::sscanf(box.c_str(), "%lE %lE", &re, &im), 2) << box;
  EXPECT_GT(re, 1);

  // Records are compared by position, which is why equal counts are asserted before the loop.
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  // Per antenna, setup, interval of 100 s from the span's start, IF, channel and parallel hand: the mean real
  // part of the output's autocorrelations is 1.
  std::map<std::tuple<int, int, int, int, int, int>, std::pair<double, int>> means;
  // Indexed by setup number, so entry 0 is only a filler. In setup 2 a record at 490 gives (490 -
  // 395) / 100 = 0.95, cell 0, and one at 500 gives 1.05, cell 1.
  const double spanStart[3] = {0, -5, 395};  // half a step before the first record of source 1 in each setup
  int crosses = 0;
  for (size_t k = 0; k < after.size(); ++k) {
    const Record &x = before[k], &y = after[k];
    if (x.g.ant1 != x.g.ant2) {
      // Raw bytes are compared, weights included, so even a rounding difference in a
      // cross-correlation would show.
      EXPECT_EQ(std::memcmp(x.v.lpArray(), y.v.lpArray(), sizeof(AUVXComplex) * (size_t)x.v.count()), 0);
      ++crosses;
      continue;
    }
    // The page was set to source 1, so the means are taken over its records alone.
    if (x.g.source != 1) continue;
    const int cell = (int)std::floor((x.g.time - spanStart[x.g.fqSel]) / 100);
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < o.channels; ++c)
        for (int s = 0; s < 2; ++s) {
          // A new key starts as a zero sum and a zero count, so no set-up of the map is needed.
          auto& m = means[{x.g.ant1, x.g.fqSel, cell, i, c, s}];
          m.first += y.v.lpArray()[y.v.index(c, i, s)].re, m.second += 1;
        }
  }
  // These two counts keep the test from passing on empty data, where the loops would have checked
  // nothing.
  EXPECT_GT(crosses, 0);
  EXPECT_GT(means.size(), 100u);
  double worst = 0;
  for (const auto& [key, m] : means) worst = std::max(worst, std::fabs(m.first / m.second - 1));
  EXPECT_LT(worst, 1e-5);
  std::printf("autocorrelations' interval means within %.3g of 1 over %zu cells\n", worst, means.size());

  // Headless: no box; the same output.
  CAmpfixDlg bare;
  ASSERT_TRUE(bare.m_file.Open(in.c_str(), 0));
  // With no window to read from, the settings that Check would take from the page are put straight
  // into its fields.
  bare.m_pages.m_page9.srcId = 1, bare.m_pages.m_page9.interval = 100;
  plat::UiScript none;
  writeAll(quiet, "");
  CString i = in.c_str(), u = quiet.c_str();
  ASSERT_EQ(RunTask9(bare, i, u), 1);
  EXPECT_EQ(none.boxCount(), 0);
  const std::vector<Record> again = ampsim::ReadRecords(quiet);
  ASSERT_EQ(again.size(), after.size());
  for (size_t k = 0; k < after.size(); ++k)
    EXPECT_EQ(std::memcmp(again[k].v.lpArray(), after[k].v.lpArray(), sizeof(AUVXComplex) * (size_t)after[k].v.count()), 0);
}

TEST_F(Task9Test, StopsAtRandomPoints) {
  calsim::Observation o = Autos();
  o.scans = {{1, 1, 0, 1500}, {1, 2, 1600, 1500}};
  const std::string in = Work("s.zid"), out = Work("s_out.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ScriptedDlg dlg;
  plat::UiScript ui;
  Run(dlg, in, [&](HWND) {
    dlg.m_pages.m_page9.srcId = 1;
    writeAll(out, "");
    // Taken once the empty output exists, so any file a stopped run leaves behind shows up as a
    // difference.
    const std::set<std::string> files = FolderOf(out);
    CString i = in.c_str(), u = out.c_str();
    // The time of one complete run is the upper limit for the random stopping moments.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(RunTask9(dlg, i, u), 1);
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::mt19937 gen(9);
    int stopped = 0;
    for (int k = 0; k < 6; ++k) {
      const double at = std::uniform_real_distribution<double>(0, whole)(gen);
      // Set before each run, because RunTask9 returns only when the run is over and the Cancel has
      // to come from within it.
      OnNextDialog(IDD_PROGRESS, [&](HWND w) {
        const auto start = std::chrono::steady_clock::now();
        PumpUntil([&] { return !IsWindow(w) || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= at; },
                  60000);
        // The run may have ended during the wait, so the command is sent only to a window that
        // still exists.
        if (IsWindow(w)) Command(w, IDCANCEL);
      });
      const int r = RunTask9(dlg, i, u);
      // A run that finishes before its stop returns 1 and is not counted; the folder must be
      // unchanged either way.
      stopped += r == 0;
      EXPECT_EQ(FolderOf(out), files) << "stopped after " << at << " s";
      if (r == 0) {
        AUVXFile f;
        EXPECT_FALSE(f.Open(out.c_str(), 0));  // no completion mark
      }
    }
    // At least one of the six runs must really have been stopped, else the checks for a stopped
    // run were never made.
    EXPECT_GT(stopped, 0);
  });
}

}  // namespace tasks_ampfix_task9_test

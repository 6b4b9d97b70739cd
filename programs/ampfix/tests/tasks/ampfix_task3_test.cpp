// The unresolved-source calibration: the index of calibrator blocks (one range per baseline and setup, the
// bracketing look-up), the engine over a simulated observation (factors linear in time between calibrator
// records, the nearest outside them, zero amplitudes, what is left out, BUNIT, no scratch left), the page, and
// stops of the work dialog at random points.
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <complex>
#include <filesystem>
#include <random>

#include <platcore/UiScript.h>
#include <zid/AUVXFile.h>

#include "amplitude/AmpfixGainArray.h"
#include "amplitude_sim.h"
#include "ampfix_test_util.h"
#include "pages/AmpfixPage3.h"
#include "tasks/AmpfixSrcRunDlg.h"
#include "tasks/RunTasks.h"

namespace tasks_ampfix_task3_test {

namespace {

using namespace ampfixtest;
using ampsim::Record;
using ampsim::Value;
using cplx = std::complex<double>;

// Calibrator CAL2 (source 2, unpolarised: its RL and LR are 0) in scans at 0 and 800 of setup 1; the target and
// CAL1 between, before and after them; setup 2 has no calibrator. Correlation units with Tsys drifting in time.
calsim::Observation Observation() {
  calsim::Observation o = calsim::Fixture(21);
  o.scans = {{3, 1, 200, 60}, {2, 1, 300, 120}, {3, 1, 500, 60}, {1, 1, 600, 60}, {2, 1, 800, 120}, {3, 1, 1000, 60},
             {3, 2, 1100, 60}};
  o.Resize();
  for (auto& l : o.leakR) l = 0;
  for (auto& l : o.leakL) l = 0;
  o.withBP = o.withGC = o.withTY = o.withAI = false;
  return o;
}

// One record flagged in place: the n-th record of source src.
void FlagRecord(const std::string& path, int src, int n) {
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  for (int r = 0, seen = 0; r < f.count(); ++r) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(r) && g.load(f));
    if (g.source != src || g.ant1 == g.ant2 || seen++ != n) continue;
    g.flags = 1;
    ASSERT_TRUE(f.SeekUVGroup(r) && g.store(f));
    break;
  }
  ASSERT_TRUE(f.Close());
}

}  // namespace

TEST(AmpfixGainIndex, RangesPerBaselineAndSetupAndTheBracketingItems) {
  AArray<ABLTimePosItem> items;
  // Baseline 1-2 in setups 1 and 2 interleaved in time, baseline 1-3 with one record, in file order.
  const double t12[] = {0, 10, 20, 30};
  for (double t : t12) {
    items.Add({1, 2, t, (int64_t)items.count() * 64, 1});
    items.Add({1, 2, t + 5, (int64_t)items.count() * 64, 2});
  }
  items.Add({1, 3, 7, 4096, 1});
  items.Add({-1, 3, 7, 8192, 1});
  AArray<ARefIndexItem> ranges;
  SortIndex(items, ranges);
  ASSERT_EQ(ranges.count(), 4);
  EXPECT_EQ(ranges(0).baseline, 255 + 256 * 3);  // antenna -1 compares below 1 and keys as 255
  EXPECT_EQ(ranges(1).baseline, 1 + 256 * 2);
  EXPECT_EQ(ranges(1).fqId, 1);
  EXPECT_EQ(ranges(1).last - ranges(1).first, 3);
  EXPECT_EQ(ranges(2).fqId, 2);
  const int key12 = 1 + 256 * 2, key13 = 1 + 256 * 3;
  const struct {
    double t;
    int key, fq;
    double t0, t1;  // the bracketing items' times; NAN for none
  } cases[] = {{-5, key12, 1, 0, 0},   {40, key12, 1, 30, 30}, {15, key12, 1, 10, 20}, {10, key12, 1, 10, 20},
               {30, key12, 1, 20, 30}, {0, key12, 1, 0, 10},   {12, key12, 2, 5, 15},  {3, key13, 1, 7, 7},
               {9, key13, 1, 7, 7},    {5, key13, 2, NAN, NAN}, {5, 9 + 256, 1, NAN, NAN}};
  for (const auto& c : cases) {
    const AFoundGains f = FindGains(items, ranges, c.t, c.key, c.fq);
    if (std::isnan(c.t0)) {
      EXPECT_EQ(f.i0, -1) << c.t;
      EXPECT_EQ(f.i1, -1) << c.t;
      continue;
    }
    ASSERT_GE(f.i0, 0) << c.t;
    EXPECT_EQ(items(f.i0).time, c.t0) << c.t << " " << c.fq;
    EXPECT_EQ(items(f.i1).time, c.t1) << c.t << " " << c.fq;
    EXPECT_EQ(items(f.i0).fqId, c.fq);
  }
  AArray<ARefIndexItem> none;
  AArray<ABLTimePosItem> empty;
  SortIndex(empty, none);
  EXPECT_EQ(FindGains(empty, none, 1, key12, 1).i0, -1);
}

class Task3Test : public AmpfixTest {};

TEST_F(Task3Test, TheOtherSourcesScaledToTheCalibratorsFlux) {
  const calsim::Observation o = Observation();
  const std::string in = Work("u.zid"), out = Work("u_cal.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  FlagRecord(in, 3, 5);   // a target record
  FlagRecord(in, 2, 40);  // a calibrator record: no block of its own
  const std::set<std::string> folder = FolderOf(out);
  const double flux = 1.7;
  AUVXFile fi;
  ASSERT_TRUE(fi.Open(in.c_str(), 0));
  AmpfixSrcRunDlg run(&fi, 2, flux, out.c_str());
  ASSERT_EQ(run.BuildGainArray(), 1);
  ASSERT_EQ(run.SortIndex(), 1);
  ASSERT_EQ(run.WriteCalibrated(out.c_str()), 1);
  run.RemoveScratch();
  fi.Close();
  std::set<std::string> now = FolderOf(out);
  now.erase("u_cal.zid");
  EXPECT_EQ(now, folder);  // no scratch file left

  AUVXHeader h;
  const std::vector<Record> raw = ampsim::ReadRecords(in), got = ampsim::ReadRecords(out, &h);
  EXPECT_EQ(std::string(h.info.bunit, strnlen(h.info.bunit, sizeof h.info.bunit)), "Jy");
  // The calibrator's usable records per baseline and setup, in time.
  std::map<std::tuple<int, int, int>, std::vector<const Record*>> cal;
  size_t others = 0;
  for (const Record& r : raw) {
    if (r.g.source == 2 && !r.g.flags) cal[{r.g.ant1, r.g.ant2, r.g.fqSel}].push_back(&r);
    if (r.g.source != 2 && !r.g.flags && r.g.ant1 != r.g.ant2) ++others;
  }
  EXPECT_EQ(got.size(), others);
  const auto byKey = ampsim::ByKey(raw);
  int linear = 0, outside = 0, uncalibrated = 0;
  for (const Record& r : got) {
    EXPECT_NE(r.g.source, 2);
    EXPECT_NE(r.g.ant1, r.g.ant2);
    EXPECT_EQ(r.g.flags, 0);
    const Record& x = byKey.at(ampsim::KeyOf(r.g));
    auto it = cal.find({r.g.ant1, r.g.ant2, r.g.fqSel});
    if (it == cal.end()) {  // setup 2: no calibrator, unchanged
      ++uncalibrated;
      for (int k = 0; k < r.v.count(); ++k) EXPECT_EQ(r.v.lpArray()[k].re, x.v.lpArray()[k].re);
      continue;
    }
    const std::vector<const Record*>& c = it->second;
    const Record *a = c.front(), *b = c.front();
    if (r.g.time > c.back()->g.time) {
      a = b = c.back();
    } else if (r.g.time >= c.front()->g.time) {
      size_t k = 1;
      while (k + 1 < c.size() && !(c[k]->g.time > r.g.time)) ++k;
      a = c[k - 1], b = c[k];
    }
    (a == b ? outside : linear) += 1;
    for (int i = 0; i < o.ifCount(); ++i)
      for (int ch = 0; ch < o.channels; ++ch)
        for (int s = 0; s < 4; ++s) {
          auto factor = [&](const Record* cr) {
            const double amp = std::abs(Value(*cr, ch, i, s));
            return (double)(float)(amp != 0 ? flux / amp : flux);
          };
          double f = factor(a);
          if (a != b) f += (factor(b) - factor(a)) * (r.g.time - a->g.time) / (b->g.time - a->g.time);
          if (s >= 2) { EXPECT_EQ(std::abs(Value(*a, ch, i, s)), 0.0); }  // an unpolarised calibrator: the flux itself
          const cplx want = Value(x, ch, i, s) * f, have = Value(r, ch, i, s);
          EXPECT_NEAR(std::abs(have - want), 0, 1e-5 * std::abs(want) + 1e-7) << r.g.time << " " << s;
        }
  }
  EXPECT_GT(linear, 0);
  EXPECT_GT(outside, 0);
  EXPECT_GT(uncalibrated, 0);
}

TEST_F(Task3Test, ThePageAndStopsOfTheWorkAtRandomPoints) {
  const calsim::Observation o = Observation();
  const std::string in = Work("p.zid"), one = Work("one.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  calsim::Observation single = o;
  single.sources.resize(1);
  single.scans = {{1, 1, 0, 60}};
  ASSERT_EQ(calsim::Write(one, single), 1);
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(one.c_str(), 0));
    AUVXSources su(*std::unique_ptr<AUVXTable>(f.GetTable("SU")));
    AmpfixPage3 p;
    EXPECT_EQ(p.Setup(&f, &su), 0);  // a single source is not offered
  }
  ScriptedDlg dlg;
  plat::UiScript ui;
  Run(dlg, in, [&](HWND h) {
    AmpfixPage3& page = dlg.m_pages.m_page3;
    EXPECT_FALSE(dlg.m_kinds.Kind(3).available);  // never offered by the main dialog
    dlg.m_pages.ShowPage(2, 1);
    Pump();
    HWND p = page.m_hWnd;
    ASSERT_TRUE(p);
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage3::IDC_SOURCE), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(p, AmpfixPage3::IDC_FLUX), "1");
    SendMessage(GetDlgItem(p, AmpfixPage3::IDC_SOURCE), CB_SETCURSEL, 1, 0);
    SetText(GetDlgItem(p, AmpfixPage3::IDC_FLUX), "1e30");
    EXPECT_EQ(page.Check(), 0);
    SetText(GetDlgItem(p, AmpfixPage3::IDC_FLUX), "2.5");
    EXPECT_EQ(page.Check(), 1);
    EXPECT_EQ(page.srcId, 2);
    EXPECT_EQ(page.flux, 2.5);
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      Grab(h).save(QString("%1/ampfix-page3-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
    }

    // The executor whole, then stopped at random moments: a stop returns 0 and leaves no scratch file.
    const std::string out = Work("p_out.zid");
    writeAll(out, "");
    const std::set<std::string> files = FolderOf(out);
    CString i = in.c_str(), u = out.c_str();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(RunTask3(dlg, i, u), 1);
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(FolderOf(out), files);
    std::mt19937 gen(3);
    int stopped = 0;
    for (int k = 0; k < 6; ++k) {
      const double at = std::uniform_real_distribution<double>(0, whole)(gen);
      OnNextDialog(IDD_SRC_RUN, [&](HWND w) {
        const auto start = std::chrono::steady_clock::now();
        PumpUntil([&] { return !IsWindow(w) || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= at; },
                  60000);
        if (IsWindow(w)) Command(w, IDCANCEL);
      });
      stopped += RunTask3(dlg, i, u) == 0;
      EXPECT_EQ(FolderOf(out), files) << "stopped after " << at << " s";
    }
    EXPECT_GT(stopped, 0);
  });
}

}  // namespace tasks_ampfix_task3_test

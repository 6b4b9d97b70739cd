// A whole run of the work dialog on fringe-test fixtures: the delay table, the gain file and the corrected data
// against the injected R-L delay, the interval rules, failures and stops leaving the old outputs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>

#include <foundation/AFile.h>
#include <interaction/dialogs/SolpeekDlg.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <zid/AUVXFqTbl.h>

#include "DelayfitResults.h"
#include "delayfit_run_util.h"
#include "work_cancel_util.h"

namespace run_test {

namespace {

using dfrun::kNs;
constexpr double kPi = std::numbers::pi;

class RunTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 240000;
  }
  std::string Fixture(const char* name, const fringesim::Params& p = dfrun::Fixture()) {
    const std::string path = TempPath(name).str();
    EXPECT_EQ(fringesim::write(path, p), 1);
    return path;
  }
};

double wrap(double a) { return std::remainder(a, 2 * kPi); }
double phaseOf(const AUVXComplex& c) { return std::atan2((double)c.im, (double)c.re); }

struct Gains {
  AGainFileHdr hdr;
  AGainArray items;
  bool ok = false;
};
std::unique_ptr<Gains> LoadGains(const std::string& path) {
  auto g = std::make_unique<Gains>();
  AFile f;
  if (f.Open(path.c_str(), 0x8000)) g->ok = g->hdr.Load(f) && g->items.Load(f);
  return g;
}

TEST_F(RunTest, TheInjectedOffsetComesBackAndTheCorrectionRemovesIt) {
  const std::string in = Fixture("obs.zid");
  const fringesim::Params p = dfrun::Fixture();
  for (int reference : {1, 3, -1}) {
    SCOPED_TRACE(::testing::Message() << "reference " << reference);
    dfrun::Run run(in);
    run.reference = reference;
    // Two intervals over the first 48 stamps; the last 16 lie after the end.
    AUVXTIntervalPM& pm = run.sources(0).intervals(0);
    pm.TE = 47 * p.timeStep + 5;
    run.Intervals((pm.TE - pm.TS) / 2);
    DelayfitCorrectArray searched;
    ASSERT_EQ(dfrun::RunDialog(*this, run, &searched), IDOK);
    ASSERT_EQ(searched.count(), 2);

    // The table: the raw block, two line ends, the averaged block.
    const std::string info = dfrun::ReadAll(run.Info());
    const std::string head = "# time range\t\tTLSC\tIF1 RL_delay(SNR)\tIF1 LR_delay(SNR)\t";
    EXPECT_EQ(info.rfind(head, 0), 0u) << info.substr(0, 80);
    const size_t second = info.find("\n\n" + head);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(info.find(head, second + 2 + head.size()), std::string::npos);
    // The first interval's range starts at the first stamp (0 s), not half a step before it.
    const size_t first = info.find('\n') + 1;
    EXPECT_EQ(info.compare(first, 8, "0:00:00-"), 0) << info.substr(first, 20);
    EXPECT_EQ(info.find("\n-"), std::string::npos);

    // The gain file: one item per interval and antenna, hand 0 zero, hand 1 = -mean with |mean| / 2 pi = D.
    auto g = LoadGains(run.params.gain.str());
    ASSERT_TRUE(g->ok);
    ASSERT_EQ(g->items.count(), 2 * p.antennas);
    EXPECT_EQ(g->hdr.stokes.count(), 2);
    for (int i = 0; i < g->items.count(); ++i) {
      const AGainArrayItem& it = g->items(i);
      const DelayfitCorrectItemArray* rec = nullptr;
      for (int r = 0; r < searched.count(); ++r)
        if (searched(r)->start == it.time) rec = searched(r);
      ASSERT_NE(rec, nullptr);
      EXPECT_EQ(it.model, 1);
      EXPECT_EQ(it.refAnt, rec->reference);
      if (reference > 0) {
        EXPECT_EQ(it.refAnt, reference);
      }
      EXPECT_EQ(it.time, rec->start);
      EXPECT_EQ(it.length, rec->end - rec->start);
      for (int IF = 0; IF < p.IFs; ++IF) {
        const AGainParItem &h0 = it.pars(g->items.Index(IF, 0)), &h1 = it.pars(g->items.Index(IF, 1));
        for (float c : h0.c) EXPECT_EQ(c, 0);
        EXPECT_NEAR(h1.c[4] / (2 * kPi), p.rlDelay, 3.1 * kNs) << "IF " << IF << " item " << i;
        EXPECT_EQ(h1.c[4], g->items(i - i % p.antennas).pars(g->items.Index(IF, 1)).c[4]);
        EXPECT_EQ(h1.c[0], 0);
        EXPECT_EQ(h1.f0, rec->refFreq(IF));
      }
    }

    // The corrected data: parallel hands as they were, the cross hands turned by the antennas' offset, records
    // outside the intervals byte-identical; the gain file applied to the input gives the same values.
    auto before = dfrun::Records(in), after = dfrun::Records(run.params.output.str());
    ASSERT_EQ(before.size(), after.size());
    AUVXFile fin;
    ASSERT_TRUE(fin.Open(in.c_str(), 0));
    AUVXFqTbl fq(fin);
    AUVXStokes dataStokes(fin), gainStokes = g->hdr.stokes;
    int outside = 0, worst = 0;
    double worstGain = 0;
    for (size_t n = 0; n < before.size(); ++n) {
      auto &a = before[n], &b = after[n];
      const DelayfitCorrectItemArray* rec = searched.Find(a.group.source, a.group.fqSel, a.group.time);
      if (!rec) {
        ++outside;
        EXPECT_EQ(std::memcmp(a.values.lpArray(), b.values.lpArray(), sizeof(AUVXComplex) * a.values.count()), 0);
        continue;
      }
      const AGainArrayItem* item = nullptr;
      for (int i = 0; i < g->items.count() && !item; ++i)
        if (g->items(i).time == rec->start) item = &g->items(i);
      AUVXVisibility viaGains = a.values;
      AUVXGroup group = a.group;
      ASSERT_EQ(g->items.Linear(group, viaGains, fq, -1, 0, 1, dataStokes, gainStokes), 1);
      for (int IF = 0; IF < p.IFs; ++IF) {
        const double off = item->pars(g->items.Index(IF, 1)).c[4];
        for (int c = 0; c < p.channels; ++c) {
          const double df = p.Freq(IF, c) - rec->refFreq(IF);
          for (int k = 0; k < 4; ++k) {
            const AUVXComplex &x = a.values(c, IF, k), &y = b.values(c, IF, k);
            if (k < 2) {
              EXPECT_NEAR(y.re, x.re, 1e-6 * std::abs(x.re) + 1e-30);
              EXPECT_NEAR(y.im, x.im, 1e-6 * std::abs(x.im) + 1e-30);
              continue;
            }
            const double moved = wrap(phaseOf(y) - phaseOf(x)), want = wrap((k == 2 ? 1 : -1) * df * off);
            if (std::abs(wrap(moved - want)) > 1e-5 && worst++ < 5) ADD_FAILURE() << "record " << n << " " << moved << " " << want;
            worstGain = std::max(worstGain, std::abs(wrap(phaseOf(viaGains(c, IF, k)) - phaseOf(y))));
          }
        }
      }
    }
    EXPECT_EQ(outside, 16 * p.baselines());
    EXPECT_LT(worstGain, 1e-5);
    std::printf("reference %d: offset per IF", reference);
    for (int IF = 0; IF < p.IFs; ++IF) std::printf(" %.3f ns", g->items(0).pars(g->items.Index(IF, 1)).c[4] / (2 * kPi) / kNs);
    std::printf(", gain route %.2e rad\n", worstGain);

    // The corrected data searched again: residual cross-hand delays below 3.1 ns everywhere.
    dfrun::Run again(run.params.output.str());
    again.reference = reference;
    again.sources(0).intervals(0).TE = pm.TE;
    again.Intervals((pm.TE - pm.TS) / 2);
    again.params.writeOutput = 0;
    again.params.writeGain = 0;
    DelayfitCorrectArray residual;
    ASSERT_EQ(dfrun::RunDialog(*this, again, &residual), IDOK);
    // Each item is a peak cell of 1 / (8 x 32 MHz) = 3.9 ns: below 3.1 ns is the cell at 0.
    double largest = 0;
    int items = 0, zero = 0;
    for (int r = 0; r < residual.count(); ++r)
      for (int m = 0; m < 2; ++m)
        for (int IF = 0; IF < p.IFs; ++IF)
          for (int k = 0; k < p.antennas; ++k) {
            const double d = std::abs(residual(r)->Item(m, IF, k)[2] / (2 * kPi));
            EXPECT_LT(d, 3.1 * kNs) << "interval " << r << " mix " << m << " IF " << IF << " antenna " << k + 1;
            largest = std::max(largest, d);
            ++items;
            zero += d < 3.1 * kNs;
          }
    AArray<AStokesMix> mixes(0, 0, 8);
    toListMixRL_LR(dataStokes, mixes);
    ASSERT_TRUE(AverageRL(residual, mixes));
    double mean = 0;
    for (int r = 0; r < residual.count(); ++r)
      for (int IF = 0; IF < p.IFs; ++IF) {
        const double d = std::abs(residual(r)->Item(1, IF, 0)[2] / (2 * kPi));
        EXPECT_LT(d, 3.1 * kNs) << "interval " << r << " IF " << IF;
        mean = std::max(mean, d);
      }
    std::printf("reference %d: residual items below 3.1 ns %d of %d, largest %.3f ns, averaged offset at most %.3f ns\n",
                reference, zero, items, largest / kNs, mean / kNs);
  }
}

// Old outputs beside the input, to be kept by a failed or stopped run.
struct OldOutputs {
  std::vector<std::pair<std::string, std::string>> files;
  void Write(const dfrun::Run& run) {
    files.clear();
    for (const std::string& f : {run.params.output.str(), run.params.gain.str(), run.Info()}) {
      if (std::filesystem::is_directory(f) || !std::filesystem::exists(std::filesystem::path(f).parent_path())) continue;
      files.push_back({f, "old " + f});
      dfrun::WriteAll(f, files.back().second);
    }
  }
  void Expect() const {
    for (auto& [f, text] : files) EXPECT_EQ(dfrun::ReadAll(f), text) << f;
  }
};

TEST_F(RunTest, FailuresAndStopsLeaveTheOldOutputsAndNoScratch) {
  const std::string in = Fixture("f.zid");
  const std::string dir = TempFolder().str();
  const struct {
    const char* name;
    std::function<void(dfrun::Run&)> change;
    const char* box;        // null: stopped, no box
    const char* stopAt;     // the status at which the run is stopped
  } cases[] = {
      {"unwritable gain folder", [&](dfrun::Run& r) { r.params.gain = (dir + "missing/g.gnd").c_str(); },
       "Can`t create file: ", nullptr},
      {"unwritable table path", [&](dfrun::Run& r) { std::filesystem::create_directory(r.Info()); },
       "Can`t create file: ", nullptr},
      {"uncreatable temporary visibility file",
       [&](dfrun::Run& r) {
         r.params.writeOutput = 0;
         r.params.output = (dir + "missing/o.zid").c_str();
       },
       "--ERR---fvisname", nullptr},
      {"cancel while searching reference telescopes", [&](dfrun::Run& r) { r.reference = -1; }, nullptr,
       "Searching reference telescopes..."},
      {"cancel during the search", nullptr, nullptr, "Calculation..."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    dfrun::Run run(in);
    if (k.change) k.change(run);
    OldOutputs old;
    old.Write(run);
    const auto files = dfrun::Folder(dir);
    if (k.box) ExpectBox(IDOK, k.box);
    if (k.stopAt) {
      const std::string at = k.stopAt;
      run.setup = [at](DelayfitWorkDlg& d) {
        d.onStatus = [&d, at](const CString& s) {
          if (s.str() == at) std::atomic_ref<int32_t>(d.stopFlag).store(1);
        };
      };
    }
    EXPECT_EQ(dfrun::RunDialog(*this, run), IDCANCEL);
    old.Expect();
    EXPECT_EQ(dfrun::Folder(dir), files);
    std::filesystem::remove_all(run.Info());
  }
  EXPECT_EQ(Boxes().size(), 3u);
}

// Cancel pressed at random moments of a run: a stopped run leaves the old outputs, no run leaves a scratch file.
TEST_F(RunTest, ACancelAtAnyMomentLeavesTheOldOutputs) {
  const std::string in = Fixture("r.zid");
  const std::string dir = TempFolder().str();
  dfrun::Run run(in);
  run.reference = -1;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(dfrun::RunDialog(*this, run), IDOK);
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto files = dfrun::Folder(dir);
  std::mt19937 gen(69);
  int stopped = 0;
  for (int n = 0; n < 6; ++n) {
    OldOutputs old;
    old.Write(run);
    const double at = std::uniform_real_distribution<double>(0, whole * 0.8)(gen);
    run.during = [&](HWND h) {
      const auto start = std::chrono::steady_clock::now();
      PumpUntil([&] {
        return !IsWindow(h) || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= at;
      }, 120000);
      if (IsWindow(h)) Command(h, IDCANCEL);
    };
    const int result = dfrun::RunDialog(*this, run);
    EXPECT_EQ(dfrun::Folder(dir), files) << "stopped after " << at << " s";
    if (result == IDCANCEL) {
      ++stopped;
      old.Expect();
    }
  }
  EXPECT_GT(stopped, 0);
}

// Cancel (or the close box) 0, 30, 99 and 101 ms after the work dialog opens, before its worker starts and just
// after: the dialog ends with IDCANCEL, the old outputs stay byte for byte and no scratch file is left.
TEST_F(RunTest, ACancelFromTheFirstMillisecondLeavesTheOldOutputs) {
  const std::string in = Fixture("c.zid");
  const std::string dir = TempFolder().str();
  dfrun::Run run(in);
  for (bool closeBox : {false, true})
    for (int ms : worktest::kCancelTimes) {
      SCOPED_TRACE(testing::Message() << ms << " ms" << (closeBox ? ", close box" : ""));
      OldOutputs old;
      old.Write(run);
      const auto files = dfrun::Folder(dir);
      worktest::CancelAt press(ms, closeBox);
      EXPECT_EQ(dfrun::RunDialog(*this, run), IDCANCEL);
      EXPECT_TRUE(press.Pressed());
      EXPECT_EQ(press.codes, std::vector<INT_PTR>{IDCANCEL});
      old.Expect();
      EXPECT_EQ(dfrun::Folder(dir), files);
    }
}

// The interval rules: a source whose records all lie after its interval has no data; a stamp exactly at the end
// belongs to the last interval.
TEST_F(RunTest, IntervalEndsAndSourcesWithoutData) {
  const std::string in = Fixture("t.zid");
  const fringesim::Params p = dfrun::Fixture();
  {
    dfrun::Run run(in);
    AUVXTIntervalPM& pm = run.sources(0).intervals(0);
    pm.TS = -100;
    pm.TE = -50;
    run.Intervals(50);
    ExpectBox(IDOK, "Error. No data for time intervals");
    EXPECT_EQ(dfrun::RunDialog(*this, run), IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(run.params.output.str()));
  }
  {
    // Every record flagged: the same refusal, naming the source, and nothing beside the input.
    fringesim::Params flagged = p;
    flagged.tweak = [](int, int, int, AUVXGroup& g, AUVXVisibility&) { g.flags = 1; };
    const std::string fin = Fixture("flagged.zid", flagged);
    const auto folder = dfrun::Folder(std::filesystem::path(fin).parent_path().string());
    dfrun::Run run(fin);
    run.Intervals(50);
    ExpectBox(IDOK, "Error. No data for time intervals: no unflagged record of source");
    EXPECT_EQ(dfrun::RunDialog(*this, run), IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(run.params.output.str()));
    EXPECT_EQ(dfrun::Folder(std::filesystem::path(fin).parent_path().string()), folder);
  }
  dfrun::Run run(in);
  AUVXTIntervalPM& pm = run.sources(0).intervals(0);
  const double last = (p.stamps - 1) * p.timeStep;
  pm.TS = 0;
  pm.TE = last;
  run.Intervals(last / 2);
  DelayfitCorrectArray searched;
  ASSERT_EQ(dfrun::RunDialog(*this, run, &searched), IDOK);
  ASSERT_EQ(searched.count(), 2);
  EXPECT_EQ(searched(1)->start, last / 2);
  EXPECT_GT(searched(1)->end, last);
  // The stamp at the end was corrected with the last interval's solution.
  auto before = dfrun::Records(in), after = dfrun::Records(run.params.output.str());
  ASSERT_EQ(before.size(), after.size());
  const auto& a = before.back().values;
  const auto& b = after.back().values;
  EXPECT_EQ(before.back().group.time, last);
  EXPECT_NE(std::memcmp(a.lpArray(), b.lpArray(), sizeof(AUVXComplex) * a.count()), 0);
}


// The progress dialog caught during a run, and the gain file it wrote in the gain viewer. With PLAT_SHOTS naming
// a folder the pictures are kept there (and under a display the screen too).
TEST_F(RunTest, PicturesOfTheProgressDialogAndTheGainFile) {
  const char* shots = std::getenv("PLAT_SHOTS");
  const bool keep = shots && *shots;
  const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
  const QString kind = screen ? "xvfb-grab" : "offscreen";
  const std::string in = Fixture("pic.zid");
  dfrun::Run run(in);
  run.reference = -1;
  bool seen = false;
  run.during = [&](HWND h) {
    // The search stage shows the source, the setup and the reference.
    PumpUntil([&] {
      char t[64] = {0};
      GetDlgItemText(h, IDC_WORK_STATUS, t, sizeof t);
      char r[16] = {0}, v[64] = {0};
      GetDlgItemText(h, IDC_WORK_REFERENCE, r, sizeof r);
      GetDlgItemText(h, IDC_WORK_TIME, v, sizeof v);
      return !IsWindow(h) || (std::string(t) == "Calculation..." && r[0] && v[0]);
    }, 120000);
    if (!IsWindow(h)) return;
    seen = true;
    RECT client;
    GetClientRect(h, &client);
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, h, (POINT*)&r, 2);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << "control " << GetDlgCtrlID(c) << " lies outside the dialog";
    }
    const QImage grab = Grab(h);
    EXPECT_EQ(grab.width(), client.right);
    if (keep) {
      grab.save(QString("%1/delayfit-progress-%2.png").arg(shots, kind));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/delayfit-progress-screen.png").arg(shots)});
    }
  };
  ASSERT_EQ(dfrun::RunDialog(*this, run), IDOK);
  EXPECT_TRUE(seen);
  SolpeekDlg peek;
  ASSERT_EQ(peek.SetParameters(run.params.gain), 1);
  EXPECT_EQ(peek.GetGains()->count(), 5);
  OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
    Pump();
    const QImage grab = Grab(h);
    EXPECT_GT(grab.width(), 100);
    if (keep) {
      grab.save(QString("%1/delayfit-gains-%2.png").arg(shots, kind));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/delayfit-gains-screen.png").arg(shots)});
    }
    plat::EndModalLoop(h, IDCANCEL);
  });
  peek.DoModal();
}


// Without exactly two parallel hands the gain file has no hand slots: "???" once, and the run fails.
TEST_F(RunTest, WithoutTwoParallelHandsTheRunFails) {
  fringesim::Params p = dfrun::Fixture();
  p.stokes = {-1, -3, -4};
  p.stamps = 16;
  const std::string in = Fixture("h.zid", p);
  dfrun::Run run(in);
  const auto files = dfrun::Folder(TempFolder().str());
  ExpectBox(IDOK, "???");
  EXPECT_EQ(dfrun::RunDialog(*this, run), IDCANCEL);
  EXPECT_EQ(dfrun::Folder(TempFolder().str()), files);
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

}  // namespace run_test

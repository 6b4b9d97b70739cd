// The search over fringe-test fixtures: injected delays and rates come back, the SNR and amplitude columns follow
// the noise, the tables keep their format, and the cases of the reading (steps, flags, gaps, one interval, other
// Stokes codes, a break) do what the program promises.
#include <gtest/gtest.h>

#include <platcore/files.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <set>

#include "ratehunt_test_util.h"

namespace search_test {

namespace {

namespace fs = std::filesystem;

class SearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("ratehunt_search_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    folder = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Write(const char* name, const fringesim::Params& p) {
    const std::string path = folder + name;
    EXPECT_EQ(fringesim::write(path, p), 1);
    return path;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const plat::MessageBoxCall& b : script.boxes()) t.push_back(b.text.GetString());
    return t;
  }
  std::set<std::string> Files() const {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(dir)) s.insert(e.path().filename().string());
    return s;
  }

  fs::path dir;
  std::string folder;
  plat::UiScript script;
};

const char* const kProducts[4] = {"1-2_RR-POL_IF0_", "1-2_LL-POL_IF0_", "1-2_RL-POL_IF0_", "1-2_LR-POL_IF0_"};
const double kDelays[4] = {37e-9, 37e-9, 57e-9, 17e-9};

TEST_F(SearchTest, InjectedDelaysAndRatesComeBackInEveryInterval) {
  const std::string path = Write("hour.zid", rhtest::hour());
  const struct {
    int V;
    double delayTol, rateTol;
  } cases[] = {
      {8, 0.1 / 32e6, 0.1 / 240},                  // a tenth of the resolution
      {2, 0.5 / (64 * 1e6), 0.5 / (2 * 240.0)},  // half a cell
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.V);
    RatehuntSearch s;
    ASSERT_TRUE(rhtest::prepare(s, path, folder, 240, k.V));
    int graphs = 0;
    s.showGraph = [&] { ++graphs; };
    ASSERT_EQ(s.SearchWorker(), 1);
    EXPECT_EQ(graphs, 1);
    EXPECT_EQ(s.intervals, 15);
    double worstDelay = 0, worstRate = 0;
    for (int p = 0; p < 4; ++p) {
      rhtest::Table dl, fr;
      ASSERT_TRUE(rhtest::readTable(folder + kProducts[p] + "dl.txt", dl));
      ASSERT_TRUE(rhtest::readTable(folder + kProducts[p] + "fr.txt", fr));
      ASSERT_EQ(dl.y.size(), 15u);
      ASSERT_EQ(fr.y.size(), 15u);
      for (size_t i = 0; i < dl.y.size(); ++i) {
        worstDelay = std::max(worstDelay, std::fabs(dl.y[i] - kDelays[p]));
        worstRate = std::max(worstRate, std::fabs(fr.y[i] - 5e-3));
        EXPECT_GT(fr.y[i], 0);  // a positive rate for a positive nu
      }
    }
    EXPECT_LE(worstDelay, k.delayTol);
    EXPECT_LE(worstRate, k.rateTol);
    std::printf("V = %d: worst delay error %.3f ns (bound %.3f), worst rate error %.4f mHz (bound %.4f)\n", k.V,
                worstDelay * 1e9, k.delayTol * 1e9, worstRate * 1e3, k.rateTol * 1e3);
  }
  EXPECT_TRUE(Texts().empty());
}

TEST_F(SearchTest, SnrAndAmplitudeFollowTheNoise) {
  // The other cells hold the fringe's sidelobes too, whose power beside the noise's is (0.655 SNR)^2 / (2 n): at an
  // SNR of 40 the column reads 13 % low, at 25 about 5 %.
  const int n = 120 * 32;  // filled cells of an interval
  for (const double theory : {15.0, 25.0}) {
    SCOPED_TRACE(theory);
    const double sigma = std::sqrt((double)n) / (theory * std::sqrt(2 - std::numbers::pi / 2));
    const std::string path = Write("noisy.zid", rhtest::hour(sigma, 5));
    RatehuntSearch s;
    ASSERT_TRUE(rhtest::prepare(s, path, folder, 240, 8));
    s.showGraph = [] {};
    ASSERT_EQ(s.SearchWorker(), 1);
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(kProducts[p]);
      rhtest::Table snr, ampl, dl;
      ASSERT_TRUE(rhtest::readTable(folder + kProducts[p] + "SNR.txt", snr));
      ASSERT_TRUE(rhtest::readTable(folder + kProducts[p] + "ampl.txt", ampl));
      ASSERT_TRUE(rhtest::readTable(folder + kProducts[p] + "dl.txt", dl));
      ASSERT_EQ(snr.y.size(), 15u);
      double ms = 0, ma = 0, lo = 1e9, hi = 0;
      for (size_t i = 0; i < snr.y.size(); ++i) {
        ms += snr.y[i] / 15;
        ma += ampl.y[i] / 15;
        lo = std::min(lo, snr.y[i]);
        hi = std::max(hi, snr.y[i]);
        EXPECT_NEAR(ampl.y[i], 1.0, 5.0 / theory);  // one interval: about 1.5 / SNR of noise
        EXPECT_NEAR(dl.y[i], kDelays[p], 0.25 / 32e6);  // noise moves the peak by a cell at times
      }
      EXPECT_NEAR(ms / theory, 1.0, 0.10);
      EXPECT_NEAR(ma, 1.0, 0.05);
      std::printf("theory %.0f %s: SNR mean %.2f (intervals %.2f .. %.2f), amplitude mean %.4f\n", theory,
                  kProducts[p], ms, lo, hi, ma);
    }
  }
}

TEST_F(SearchTest, TablesKeepTheirFormatAndTheBaselineLength) {
  const std::string path = Write("hour.zid", rhtest::hour());
  RatehuntSearch s;
  ASSERT_TRUE(rhtest::prepare(s, path, folder, 240, 2));
  s.showGraph = [] {};
  ASSERT_EQ(s.SearchWorker(), 1);
  std::string ed0;
  for (int p = 0; p < 4; ++p)
    for (const char* end : kRatehuntTables) {
      SCOPED_TRACE(std::string(kProducts[p]) + end);
      rhtest::Table t;
      ASSERT_TRUE(rhtest::readTable(folder + kProducts[p] + end, t));
      EXPECT_EQ(t.first, path);
      EXPECT_TRUE(t.formatOk);
      EXPECT_EQ(t.x.size(), 15u);
      if (std::string(end) == "ed.txt") {
        const std::string bytes = rhtest::readBytes(folder + kProducts[p] + end);
        if (p == 0) ed0 = bytes;
        EXPECT_EQ(bytes, ed0);
      }
    }
  // The mean projected length of each interval from the records themselves.
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  std::vector<double> sum(15, 0);
  std::vector<int> cnt(15, 0);
  for (int r = 0; r < f.count(); ++r) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(r) && g.load(f));
    const int i = (int)((g.uvTime() + 1) / 240);
    sum[i] += std::hypot((double)g.u(), (double)g.v()) * 299792458.0 / 12756000.0;
    ++cnt[i];
  }
  rhtest::Table ed;
  ASSERT_TRUE(rhtest::readTable(folder + std::string(kProducts[0]) + "ed.txt", ed));
  for (int i = 0; i < 15; ++i) {
    EXPECT_NEAR(ed.x[i], -1 + 240 * (i + 0.5), 1e-9);
    EXPECT_NEAR(ed.y[i] / (sum[i] / cnt[i]), 1.0, 1e-6) << i;
  }
}

// A short fixture of 3 antennas: baseline 1-2 carries the fringe, the others noise of another size.
fringesim::Params shortRun(int stamps) {
  fringesim::Params p = rhtest::hour();
  p.stamps = stamps;
  return p;
}

TEST_F(SearchTest, ReadingCases) {
  struct Case {
    const char* name;
    fringesim::Params p;
    double step;
    int V;
    size_t lines;              // per table
    int graphs;                // graph dialogs opened
    std::vector<std::string> boxes;  // the start of each box, in order
    const char* file;          // a table that must exist
  };
  fringesim::Params flagged = shortRun(240);
  flagged.antennas = 3;
  flagged.tweak = [](int stamp, int a1, int a2, AUVXGroup& g, AUVXVisibility& vis) {
    const bool mine = a1 == 1 && a2 == 2;
    if (mine && stamp % 3 == 0) g.flags = 4;  // any flag bit
    const bool spoil = !mine || stamp % 3 == 0;
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 32; ++c)
        for (int s = 0; s < 4; ++s) {
          if (spoil) vis(c, i, s) = AUVXComplex(1e6, -1e6, 1);
          if (mine && c == 5) vis(c, i, s) = AUVXComplex(1e6, 1e6, 0.2f);  // below 0.25
        }
  };
  fringesim::Params gap = shortRun(400);
  gap.tweak = [](int stamp, int, int, AUVXGroup& g, AUVXVisibility&) {
    if (stamp >= 200) g.time += 600;  // no records for 600 s
  };
  fringesim::Params twice = shortRun(60);
  twice.tweak = [](int stamp, int, int, AUVXGroup& g, AUVXVisibility&) { g.time = 4.0 * (stamp / 2); };
  fringesim::Params empty = shortRun(480);
  empty.tweak = [](int stamp, int, int, AUVXGroup&, AUVXVisibility& vis) {
    if (stamp >= 120 && stamp < 240)  // the second interval: records used, no cell filled
      for (int k = 0; k < vis.count(); ++k) vis(k / 4, k % 4).weight = 0.1f;
  };
  fringesim::Params stokesI = shortRun(60);
  stokesI.stokes = {1};
  const Case cases[] = {
      {"step = dt: V rows, the first filled", shortRun(40), 2, 2, 40, 1, {}, "1-2_RR-POL_IF0_fr.txt"},
      {"oversampling 1, step not a multiple of dt", shortRun(40), 5, 1, 16, 1, {"y = err\n("}, "1-2_LL-POL_IF0_SNR.txt"},
      {"flags, other baselines, low weights ignored", flagged, 120, 2, 4, 1, {}, "1-2_RL-POL_IF0_ampl.txt"},
      {"a gap skips whole intervals", gap, 100, 2, 8, 1, {}, "1-2_LR-POL_IF0_dl.txt"},
      {"a cell of two records", twice, 40, 2, 3, 1, {"0 0 2\n("}, "1-2_RR-POL_IF0_ed.txt"},
      {"an interval without a filled cell", empty, 240, 2, 3, 1, {}, "1-2_RR-POL_IF0_fr.txt"},
      {"one interval", shortRun(60), 120, 2, 1, 0, {"Невозможно построить график"}, "1-2_RR-POL_IF0_fr.txt"},
      {"a Stokes code outside -1..-4", stokesI, 60, 2, 2, 1, {}, "1-2IF0_fr.txt"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const std::string path = Write("case.zid", k.p);
    RatehuntSearch s;
    ASSERT_TRUE(rhtest::prepare(s, path, folder, k.step, k.V));
    int graphs = 0;
    s.showGraph = [&] { ++graphs; };
    const size_t before = script.boxes().size();
    ASSERT_EQ(s.SearchWorker(), 1);
    EXPECT_EQ(graphs, k.graphs);
    std::vector<std::string> texts = Texts();
    texts.erase(texts.begin(), texts.begin() + (long)before);
    ASSERT_EQ(texts.size(), k.boxes.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(k.boxes[i], 0), 0u) << texts[i];
    rhtest::Table t;
    ASSERT_TRUE(rhtest::readTable(folder + k.file, t)) << k.file;
    EXPECT_TRUE(t.formatOk);
    EXPECT_EQ(t.y.size(), k.lines);
    for (const std::string& f : Files())
      EXPECT_TRUE(f == "case.zid" || (f.size() > 4 && f.substr(f.size() - 4) == ".txt")) << "left behind: " << f;
    // Times stay on the grid b + (n + 1/2) step.
    const double b = s.start - s.dt / 2;
    for (double x : t.x) {
      const double n = (x - b) / k.step - 0.5;
      EXPECT_NEAR(n, std::round(n), 1e-9) << x;
      EXPECT_TRUE(std::isfinite(x));
    }
    for (double y : t.y) EXPECT_TRUE(std::isfinite(y));
    if (std::string(k.name).rfind("step = dt", 0) == 0) {
      for (double y : t.y) EXPECT_EQ(y, 0.0);  // two rows, only the first filled: the later of two equal cells
    }
    if (std::string(k.name).rfind("flags", 0) == 0) {
      rhtest::Table a, dl;
      ASSERT_TRUE(rhtest::readTable(folder + "1-2_RR-POL_IF0_ampl.txt", a));
      ASSERT_TRUE(rhtest::readTable(folder + "1-2_RR-POL_IF0_dl.txt", dl));
      for (size_t i = 0; i < a.y.size(); ++i) {
        EXPECT_GT(a.y[i], 0.5);
        EXPECT_LT(a.y[i], 1.0 + 1e-4);
        EXPECT_NEAR(dl.y[i], 37e-9, 0.5 / 64e6);
      }
    }
    if (std::string(k.name).rfind("a gap", 0) == 0) {
      // 400 records over 1400 s with 600 s missing: intervals 4 to 9 of 100 s keep no record.
      std::set<int> seen;
      for (double x : t.x) seen.insert((int)std::lround((x - b) / k.step - 0.5));
      EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 10, 11, 12, 13}));
    }
    if (std::string(k.name).rfind("an interval without", 0) == 0) {
      EXPECT_NEAR(t.x[0], -1 + 120, 1e-9);
      EXPECT_NEAR(t.x[1], -1 + 240 * 2 + 120, 1e-9);
    }
  }
}

TEST_F(SearchTest, TheHeaderTimeStepOrTheRecords) {
  const struct {
    const char* name;
    int stamps;
    double header;
    double dt;
  } cases[] = {
      {"header step", 10, 2, 2},
      {"0", 10, 0, 2},
      {"1e38", 10, 1e38, 2},
      {"not finite", 10, std::nan(""), 2},
      {"one time", 1, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    fringesim::Params p = shortRun(k.stamps);
    const std::string path = Write("step.zid", p);
    ASSERT_TRUE(rhtest::setHeaderStep(path, k.header));
    RatehuntSearch s;
    ASSERT_TRUE(s.ReadInput(path.c_str()));
    EXPECT_EQ(s.dt, k.dt);
    if (k.dt == 0) {
      s.baseline = s.baselines(0);
      s.outputFolder = folder.c_str();
      const size_t before = script.boxes().size();
      EXPECT_EQ(s.SearchWorker(), 0);
      ASSERT_EQ(script.boxes().size(), before + 1);
      EXPECT_STREQ(script.boxes().back().text, "Invalid time step.");
      EXPECT_FALSE(fs::exists(folder + "1-2_RR-POL_IF0_fr.txt"));
    }
  }
}

// Record times 1.5e-310 s apart make 1 / dt infinite: refused for the time step before any size is made of it.
TEST_F(SearchTest, ADegenerateRecordTimeStepIsRefusedFirst) {
  fringesim::Params p = shortRun(40);
  p.tweak = [](int stamp, int, int, AUVXGroup& g, AUVXVisibility&) { g.time = stamp * 1.5e-310; };
  const std::string path = Write("tiny.zid", p);
  ASSERT_TRUE(rhtest::setHeaderStep(path, 0));
  for (double step : {60.0, 1e-300}) {
    RatehuntSearch s;
    ASSERT_TRUE(s.ReadInput(path.c_str()));
    s.baseline = s.baselines(0);
    s.outputFolder = folder.c_str();
    s.step = step;
    const size_t before = script.boxes().size();
    EXPECT_EQ(s.SearchWorker(), 0) << step;
    ASSERT_EQ(script.boxes().size(), before + 1) << step;
    const std::string text = script.boxes().back().text.GetString();
    EXPECT_EQ(text.rfind("Invalid record time step: the records are 1.5e-310 s apart", 0), 0u) << text;
    EXPECT_EQ(text.find("fftY"), std::string::npos);
    EXPECT_EQ(Files(), std::set<std::string>{"tiny.zid"});
  }
}

// A choice without data: a baseline, an IF or a source with no value to take ends with one message and no table.
TEST_F(SearchTest, AChoiceWithoutDataWritesNoTable) {
  fringesim::Params all = shortRun(60);
  all.antennas = 3;
  fringesim::Params flagged = all;
  flagged.tweak = [](int, int a1, int a2, AUVXGroup& g, AUVXVisibility&) {
    if (a1 == 1 && a2 == 2) g.flags = 1;
  };
  fringesim::Params secondIF = all;
  secondIF.tweak = [](int, int, int, AUVXGroup&, AUVXVisibility& vis) {
    for (int c = 0; c < 32; ++c)
      for (int s = 0; s < 4; ++s) vis(c, 1, s).weight = 0;
  };
  const struct {
    const char* name;
    fringesim::Params p;
    int IF, source;
  } cases[] = {{"every record of the baseline flagged", flagged, 0, 1},
               {"no value of weight 0.25 in the IF", secondIF, 1, 1},
               {"a source without records", all, 0, 7}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const std::string path = Write("none.zid", k.p);
    RatehuntSearch s;
    ASSERT_TRUE(rhtest::prepare(s, path, folder, 60, 2));
    s.IF = k.IF, s.sourceId = k.source;
    s.baseline = ABaseLineItem(1, 2, false);
    const size_t before = script.boxes().size();
    EXPECT_EQ(s.SearchWorker(), 0);
    ASSERT_EQ(script.boxes().size(), before + 1);
    EXPECT_EQ(std::string(script.boxes().back().text.GetString()).rfind("No data: no unflagged value", 0), 0u)
        << script.boxes().back().text.GetString();
    EXPECT_EQ(Files(), std::set<std::string>{"none.zid"});
  }
}

TEST_F(SearchTest, MatricesOf2GBOrMoreAreRefused) {
  const std::string path = Write("big.zid", shortRun(10));
  RatehuntSearch s;
  ASSERT_TRUE(rhtest::prepare(s, path, folder, 600000, 8));  // 2,400,000 rows of 256 columns
  EXPECT_EQ(s.SearchWorker(), 0);
  ASSERT_EQ(Texts(), std::vector<std::string>{"Map sizes too match (4915200000 bytes)"});
  EXPECT_EQ(Files(), std::set<std::string>{"big.zid"});
}

TEST_F(SearchTest, ABreakAtAnyRecordWritesNothing) {
  const std::string path = Write("break.zid", shortRun(300));
  {
    RatehuntSearch s;
    ASSERT_TRUE(rhtest::prepare(s, path, folder, 60, 2));
    s.showGraph = [] {};
    ASSERT_EQ(s.SearchWorker(), 1);
  }
  const std::set<std::string> files = Files();
  std::map<std::string, std::string> old;
  for (const std::string& f : files) old[f] = rhtest::readBytes(folder + f);
  std::mt19937 gen(71);
  std::uniform_int_distribution<int> at(0, 299);
  for (int trial = 0; trial < 8; ++trial) {
    const int stopAt = trial == 0 ? 0 : (trial == 1 ? 299 : at(gen));
    SCOPED_TRACE(stopAt);
    RatehuntSearch s;
    ASSERT_TRUE(rhtest::prepare(s, path, folder, 30, 4));  // other tables if it went through
    s.showGraph = [] { ADD_FAILURE() << "graph after a break"; };
    s.onRecord = [&](int n) {
      if (n == stopAt) s.breakFlag = 1;
    };
    EXPECT_EQ(s.SearchWorker(), 2);
    EXPECT_EQ(Files(), files);
    for (const std::string& f : files) EXPECT_EQ(rhtest::readBytes(folder + f), old[f]) << f;
  }
  EXPECT_TRUE(Texts().empty());
}

// LL's second table cannot be made, by a folder in its place or by a full disk: RR is written anew, LL and the
// products after it keep their old tables, and no scratch file is left.
TEST_F(SearchTest, ATableThatCannotBeMadeKeepsTheOldTablesOfItsProduct) {
  const std::string path = Write("keep.zid", shortRun(300));
  for (const bool diskFull : {false, true}) {
    SCOPED_TRACE(diskFull ? "disk full" : "folder in the way");
    RatehuntSearch s;
    ASSERT_TRUE(rhtest::prepare(s, path, folder, 60, 2));
    s.showGraph = [] {};
    ASSERT_EQ(s.SearchWorker(), 1);
    const std::string fr = rhtest::readBytes(folder + "1-2_LL-POL_IF0_fr.txt");
    const std::string dl = folder + "1-2_LL-POL_IF0_dl.txt";
    const int64_t table = (int64_t)rhtest::readBytes(dl).size();
    if (!diskFull) {
      fs::remove(dl);
      fs::create_directory(dl);  // in the way
    }
    RatehuntSearch again;
    ASSERT_TRUE(rhtest::prepare(again, path, folder, 30, 2));
    again.showGraph = [] { ADD_FAILURE() << "graph after a failed table"; };
    // At 30 s each table has ten lines (of 49 bytes) more than at 60 s: room for RR's five and LL's first.
    if (diskFull) plat::setWriteBudget(6 * (table + 10 * 49) + 10);
    EXPECT_EQ(again.SearchWorker(), 0);
    plat::setWriteBudget(-1);
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_EQ(std::string(script.boxes().back().text), "Can`t create out file: " + dl);
    EXPECT_EQ(rhtest::readBytes(folder + "1-2_LL-POL_IF0_fr.txt"), fr);  // LL stays as it was
    rhtest::Table rr;
    ASSERT_TRUE(rhtest::readTable(folder + "1-2_RR-POL_IF0_fr.txt", rr));
    EXPECT_EQ(rr.y.size(), 20u);  // RR, before it, was written anew
    rhtest::Table rl;
    ASSERT_TRUE(rhtest::readTable(folder + "1-2_RL-POL_IF0_fr.txt", rl));
    EXPECT_EQ(rl.y.size(), 10u);  // writing stopped at LL: RL keeps its old table
    for (const std::string& f : Files()) EXPECT_EQ(f.find(".$$$"), std::string::npos) << f;
    if (!diskFull) fs::remove(dl);
  }
}

}  // namespace

}  // namespace search_test

// The spectrum reader: averaged spectra on the interval grid, the frequency axis and IF bounds, the range checks
// and the text export of the panels.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include <platcore/files.h>
#include <QImage>

#include <platgui/modal.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>

#include "fringesim.h"
#include "freqview/AFV_Data.h"
#include "freqview/AFV_Graph.h"
#include "test_util.h"
#include "views_fixture.h"

namespace freqview_test {

namespace {

constexpr double kTau = 80e-9;

// A bandpass shape per IF.
double bandpass(int IF, int c) { return 1.0 + 0.5 * std::sin(0.1 * c + IF) + 0.1 * IF; }

fringesim::Params params() {
  fringesim::Params p = views_fixture::params();
  p.tauL = {kTau, 0, 0};
  return p;
}

class SpectrumTest : public plat::test::GuiTest {
protected:
  // A reader over baseline 1-2 with RR (and LL when both) over the whole file.
  void Setup(const fringesim::Params& p, bool both) {
    path_ = TempPath("fqview.zid").str();
    ASSERT_TRUE(fringesim::write(path_, p));
    ASSERT_TRUE(file_.Open(path_.c_str(), 0));
    r.file = &file_;
    r.source = 1;
    r.baselines.Add(ABaseLineItem(1, 2, false));
    r.baselines.Add(ABaseLineItem(1, 3, true));
    r.baselines.Add(ABaseLineItem(2, 3, true));
    r.products.Add(AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)));
    if (both) r.products.Add(AStokesMix(0, AStokesItem(1, -2), AStokesItem(-1, 0)));
    r.IFs = p.IFs;
    r.channels = p.channels;
    r.lastIF = p.IFs;
    r.lastChannel = p.channels;
    r.start = 0;
    r.stop = (p.stamps - 1) * p.timeStep;
    r.step = 1000;
  }
  std::string path_;
  AUVXFile file_;
  AFV_Reader r;
};

// A bandpass of known shape and the injected delay come back in amplitude and phase; the axis is the channel
// frequencies minus channel 1 of IF 1, and each IF's bounds cover its channels.
TEST_F(SpectrumTest, BandpassDelayAndAxis) {
  fringesim::Params p = params();
  p.tweak = [](int, int, int, AUVXGroup&, AUVXVisibility& vis) {
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 64; ++c)
        for (int k = 0; k < 4; ++k) {
          AUVXComplex& v = vis(c, i, k);
          v.re *= (float)bandpass(i, c), v.im *= (float)bandpass(i, c);
        }
  };
  Setup(p, false);
  ASSERT_EQ(r.Read(nullptr), 0);
  ASSERT_EQ(r.results.count(), 1);
  const AFV_Data& d = *r.results(0);
  EXPECT_EQ(d.records, 1);
  ASSERT_EQ(d.n, 128);
  ASSERT_EQ(r.axis.count(), 128);
  ASSERT_EQ(r.bounds.count(), 4);
  EXPECT_EQ(r.bounds(0), 0);
  EXPECT_EQ(r.bounds(1), 64);
  EXPECT_EQ(r.bounds(2), 64);
  EXPECT_EQ(r.bounds(3), 128);
  EXPECT_DOUBLE_EQ(r.refFreq, p.Freq(0, 0));
  const double slopeDeg = -360.0 * kTau * p.chanStep;
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 64; ++c) {
      const int k = i * 64 + c;
      EXPECT_NEAR(r.axis(k), p.Freq(i, c) - p.Freq(0, 0), 1e-3);
      EXPECT_NEAR(FVValue(d.values(k), 0) / bandpass(i, c), 1.0, 1e-5) << i << " " << c;
      if (c == 0) continue;
      double step = FVValue(d.values(k), 1) - FVValue(d.values(k - 1), 1);
      step = std::remainder(step, 360.0);
      EXPECT_NEAR(step, slopeDeg, 0.5);
    }
}

// Intervals stay on the grid start + k x step: a gap skips whole intervals, a record earlier than the current
// interval is skipped, and the mean is plain over flagged records and weights of 0 or less too.
TEST_F(SpectrumTest, IntervalGridAndPlainMean) {
  fringesim::Params p = params();
  p.tweak = [](int stamp, int, int, AUVXGroup& g, AUVXVisibility& vis) {
    const float v = (float)((stamp + 1) * (stamp + 1));
    float w = 1;
    if (stamp == 3) w = -1, g.flags |= 1;
    if (stamp == 1) w = 0;
    if (stamp >= 4 && stamp <= 8) g.source = 2;  // the gap
    if (stamp == 10) g.time = 15;                // out of time order
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 64; ++c)
        for (int k = 0; k < 4; ++k) vis(c, i, k) = AUVXComplex(v, (k + 1) * v, w);
  };
  Setup(p, true);
  r.step = 30;
  r.firstIF = 2;
  r.firstChannel = 3, r.lastChannel = 4;
  ASSERT_EQ(r.Read(nullptr), 0);
  // Intervals [0,30), [30,60) and [90,120), RR then LL in each.
  struct Want { double start; float mean; int code; };
  const Want want[] = {{0, (1 + 4 + 9) / 3.f, -1}, {0, (1 + 4 + 9) / 3.f, -2}, {30, 16, -1}, {30, 16, -2},
                       {90, (100 + 144) / 2.f, -1}, {90, (100 + 144) / 2.f, -2}};
  ASSERT_EQ(r.results.count(), 6);
  for (int j = 0; j < 6; ++j) {
    const AFV_Data& d = *r.results(j);
    EXPECT_EQ(d.start, want[j].start) << j;
    EXPECT_EQ(d.end, want[j].start + 30) << j;
    EXPECT_EQ(d.stokes.A.code, want[j].code) << j;
    ASSERT_EQ(d.n, 2);
    const float im = (want[j].code == -1 ? 1 : 2) * want[j].mean;
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(d.values(k).real(), want[j].mean, 1e-4 * want[j].mean) << j;
      EXPECT_NEAR(d.values(k).imag(), im, 1e-4 * im) << j;
    }
  }
  ASSERT_EQ(r.axis.count(), 2);
  EXPECT_NEAR(r.axis(0), p.Freq(1, 2) - p.Freq(0, 0), 1e-3);
}

TEST_F(SpectrumTest, RangeChecks) {
  Setup(params(), false);
  struct Case { int fIF, lIF, fCh, lCh; const char* want; };
  const Case cases[] = {{1, 2, 1, 64, ""},
                        {0, 2, 1, 64, "Invalid IF parameter"},
                        {2, 1, 1, 64, "Invalid IF parameter"},
                        {1, 3, 1, 64, "Invalid IF parameter"},
                        {1, 2, 0, 64, "Invalid channel parameter"},
                        {1, 2, 9, 8, "Invalid channel parameter"},
                        {1, 2, 1, 65, "Invalid channel parameter"}};
  for (const Case& c : cases) {
    r.firstIF = c.fIF, r.lastIF = c.lIF, r.firstChannel = c.fCh, r.lastChannel = c.lCh;
    EXPECT_STREQ((const char*)r.Check(), c.want) << c.fIF << " " << c.lIF << " " << c.fCh << " " << c.lCh;
    if (*c.want) {
      EXPECT_EQ(r.Read(nullptr), -1);
    }
  }
}

// A raised break stops the pass with 1; progress goes out only on a change of the whole percentage.
TEST_F(SpectrumTest, BreakAndProgress) {
  Setup(params(), false);
  std::atomic<int32_t> stop = 0;
  int calls = 0, last = -1;
  bool rising = true;
  ASSERT_EQ(r.Read(&stop, [&](int pc) { rising &= pc > last; last = pc, ++calls; }), 0);
  EXPECT_TRUE(rising);
  EXPECT_EQ(last, 100);
  EXPECT_LE(calls, 36);
  ASSERT_EQ(r.Read(&stop, [&](int pc) { if (pc >= 50) stop = 1; }), 1);
}

// The text block of a panel: "# " + title, then one line per channel; written through a scratch file.
TEST_F(SpectrumTest, TextExport) {
  Setup(params(), false);
  r.lastIF = 1, r.lastChannel = 3;
  ASSERT_EQ(r.Read(nullptr), 0);
  ASSERT_EQ(r.results.count(), 1);
  const AFV_Data& d = *r.results(0);
  const CString block = FVTextBlock(d, 1);
  const std::string path = TempPath("fqv_page1.txt").str();
  std::ofstream(path) << "old";
  ASSERT_EQ(WriteTextFile(path.c_str(), block), 1);
  const std::string text = readAll(path);
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "# Phase, 1-2, " + std::string((const char*)d.stokes.asString()) + ", 0:00:00 - 0:16:40  ");
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(std::getline(in, line));
    char want[64];
    std::snprintf(want, sizeof want, "%.7e\t%.7e", c * 0.5e6, (double)FVValue(d.values(c), 1));
    EXPECT_EQ(line, want);
  }
  EXPECT_FALSE(std::getline(in, line));
  // A folder that does not exist: failure and no file.
  EXPECT_EQ(WriteTextFile(TempPath("none/x.txt").str().c_str(), block), 0);
}

// The exported numbers of a noisy spectrum equal the mean of the records as written, taken in double here:
// the amplitude within 1e-6 of itself, the real and imaginary parts within 1e-6 of the amplitude.
TEST_F(SpectrumTest, ExportedValuesAreTheMeanOfTheRecords) {
  fringesim::Params p = params();
  p.sigma = 0.3;
  p.seed = 73;
  // the values of baseline 1-2's RR per stamp as they go into the file
  std::vector<std::vector<std::complex<double>>> written((size_t)p.stamps);
  p.tweak = [&](int stamp, int a1, int a2, AUVXGroup&, AUVXVisibility& vis) {
    if (a1 != 1 || a2 != 2) return;
    std::vector<std::complex<double>>& w = written[(size_t)stamp];
    w.clear();
    for (int i = 0; i < p.IFs; ++i)
      for (int c = 0; c < p.channels; ++c) w.emplace_back(vis(c, i, 0).re, vis(c, i, 0).im);
  };
  Setup(p, false);
  ASSERT_EQ(r.Read(nullptr), 0);
  ASSERT_EQ(r.results.count(), 1);
  std::vector<std::complex<double>> sum((size_t)p.IFs * p.channels);
  for (const auto& w : written) {
    ASSERT_EQ(w.size(), sum.size());
    for (size_t k = 0; k < sum.size(); ++k) sum[k] += w[k];
  }
  const int records = p.stamps;
  const AFV_Data& d = *r.results(0);
  ASSERT_EQ(d.n, (int)sum.size());
  for (int kind : {0, 3, 4}) {
    SCOPED_TRACE(kind);
    std::istringstream in((const char*)FVTextBlock(d, kind));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# " + std::string((const char*)FVTitle(d, kind)));
    for (size_t k = 0; k < sum.size(); ++k) {
      ASSERT_TRUE(std::getline(in, line)) << k;
      double x = 0, y = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf\t%lf", &x, &y), 2) << line;
      EXPECT_NEAR(x, r.axis((int)k), 1e-6 * std::abs(r.axis((int)k)) + 1e-3);
      const std::complex<double> mean = sum[k] / (double)records;
      const double want = kind == 0 ? std::abs(mean) : kind == 3 ? mean.real() : mean.imag();
      EXPECT_NEAR(y, want, 1e-6 * std::abs(mean)) << k;
    }
    EXPECT_FALSE(std::getline(in, line));
  }
}

// "Phase+Ampl" gives a phase and an amplitude panel per spectrum; the ranges follow the kinds.
TEST_F(SpectrumTest, PanelsAndRanges) {
  Setup(params(), true);
  r.step = 30;
  ASSERT_EQ(r.Read(nullptr), 0);
  ASSERT_EQ(r.results.count(), 8);  // 4 intervals x RR, LL
  std::unique_ptr<A2DAxisMultiCorrscope> axis(MakeFreqViewAxis(r.results, 2, "SRC", r.refFreq));
  ASSERT_EQ(axis->itemCount(), 16);
  EXPECT_EQ(axis->getHeaderString(), CString("Source: SRC,  Start frequency: 5000 [MHz]"));
  for (int i = 0; i < 16; ++i) {
    auto* g = dynamic_cast<AFV_Graph*>(axis->item(i)->graph(0));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->kind, i % 2 ? 0 : 1);
    EXPECT_EQ(g->data, r.results(i / 2));
  }
  const double span = r.axis(127) - r.axis(0);
  struct Case { int kind, phaseRange; double ylo, yhi; };
  const Case cases[] = {{0, 0, 0, 1.05}, {1, 1, -180, 180}, {3, 0, -1.2, 1.2}};
  for (const Case& c : cases) {
    r.results(0)->phaseRange = (uint8_t)c.phaseRange;
    AFV_Graph g(nullptr, c.kind, r.results(0));
    TMinMax mm;
    g.getMinMax(mm);
    EXPECT_NEAR(mm.x.min, r.axis(0) - 0.02 * span, 1);
    EXPECT_NEAR(mm.x.max, r.axis(127) + 0.02 * span, 1);
    EXPECT_NEAR(mm.y.min, c.ylo, 0.05) << c.kind;
    EXPECT_NEAR(mm.y.max, c.yhi, 0.05) << c.kind;
  }
}

// "Current page..." writes the first curve of each panel of the page once, "All page..." every panel; a path
// that cannot be created says so and writes nothing.
TEST_F(SpectrumTest, SavePagesAsText) {
  Setup(params(), true);
  r.step = 30;
  r.lastChannel = 2, r.lastIF = 1;
  ASSERT_EQ(r.Read(nullptr), 0);
  CorrscopeFreqViewWnd w;
  w.SetAxis(MakeFreqViewAxis(r.results, 2, "SRC", r.refFreq));
  w.axis->setCurrentPage(2);
  auto titles = [](const std::string& path) {
    std::vector<std::string> t;
    std::istringstream in(readAll(path));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("# ", 0) == 0) t.push_back(line);
    return t;
  };
  const std::string page = TempPath("page.txt").str(), all = TempPath("all.txt").str();
  AnswerFileDialog(page.c_str());
  w.AskAndSave(false);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].initialPath.str(), "fqv_page2.txt");
  const auto pageTitles = titles(page);
  ASSERT_EQ(pageTitles.size(), 4u);  // panels 5 to 8: intervals 2 and 3 (RR, LL), phase then amplitude
  EXPECT_EQ(pageTitles[0], "# " + std::string((const char*)FVTitle(*r.results(2), 1)));
  EXPECT_EQ(pageTitles[1], "# " + std::string((const char*)FVTitle(*r.results(2), 0)));
  EXPECT_EQ(pageTitles[3], "# " + std::string((const char*)FVTitle(*r.results(3), 0)));
  ASSERT_EQ(w.SaveText(all.c_str(), true), 1);
  EXPECT_EQ(titles(all).size(), 16u);

  const std::string bad = TempPath("none/x.txt").str();
  AnswerFileDialog(bad.c_str());
  ExpectBox(IDOK, ("Can`t create text file: " + bad).c_str());
  w.AskAndSave(true);
  ASSERT_EQ(FileDialogs().size(), 2u);
  EXPECT_EQ(FileDialogs()[1].initialPath.str(), "fqv_page_all.txt");
  EXPECT_FALSE(std::filesystem::exists(bad));
}

// The graph dialog with a page of four panels, grabbed offscreen.
TEST_F(SpectrumTest, GraphDialogPicture) {
  fringesim::Params p = params();
  p.tweak = [](int, int, int, AUVXGroup&, AUVXVisibility& vis) {
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 64; ++c)
        for (int k = 0; k < 4; ++k) vis(c, i, k).re *= (float)bandpass(i, c), vis(c, i, k).im *= (float)bandpass(i, c);
  };
  Setup(p, true);
  r.step = 60;
  ASSERT_EQ(r.Read(nullptr), 0);
  bool shown = false;
  OnNextDialog(10016, [&](HWND h) {
    shown = true;
    ::MoveWindow(h, 0, 0, 1000, 800, TRUE);
    Pump();
    const QImage image = Grab(h);
    EXPECT_FALSE(image.isNull());
    if (const char* d = std::getenv("CORRSCOPE_SHOTS_DIR"); d && *d) image.save(QString("%1/spectrum-graph.png").arg(d));
    plat::EndModalLoop(h, IDCANCEL);
  });
  ShowFreqViewGraph(r.results, 2, "FRINGE-SRC", r.refFreq, nullptr);
  EXPECT_TRUE(shown);
}

}  // namespace

}  // namespace freqview_test

// The correlation-result window: its kinds, the phase and delay trends against what the simulation injected,
// the refit over a time range, statistics of a rectangle, its tables, and the result commands of the frame.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <axes/ABAxis.h>
#include <platcore/CWinApp.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "CCorrscopeApp.h"
#include "CMainFrame.h"
#include "cr_fixture.h"
#include "res/resource.h"
#include "results/ABMapTable.h"
#include "results/ACRTableDlg.h"
#include "results/Corrscope_CRWnd.h"

namespace cr_window_test {

namespace {

namespace fs = std::filesystem;
using namespace corrscope;
using cr_fixture::kLag;
using cr_fixture::kTau;

class CRWindowTest : public plat::test::GuiTest {
protected:
  std::string Fixture(const fringesim::Params& p, const char* name = "cr.zid") {
    const std::string path = TempPath(name).str();
    EXPECT_TRUE(fringesim::write(path, p));
    return path;
  }
  // The values of kind on the fixture's baseline in a window (owned by the caller).
  Corrscope_CRWnd* Window(const std::string& zid, int kind) {
    cr_fixture::Subject s;
    EXPECT_TRUE(s.Open(zid, kind <= crPhasePM ? 1 : 0, kind >= crMeanPhase ? -1 : 10));
    EXPECT_EQ(s.dlg.Working(), 1);
    auto* w = new Corrscope_CRWnd;
    EXPECT_TRUE(w->SetParameters(s.dlg.resultPath, kind, "SIM, RR,  ANT-1-ANT-2(1-2)"));
    w->GetAxis()->createMinMax();
    return w;
  }
};

// Every kind: its y name (none for kind 6), one curve per IF named by the IF, and trend lines for the phase
// kinds 3 and 7 and the delay kind 4 only; the values against the items they come from.
TEST_F(CRWindowTest, KindsAsATable) {
  const std::string zid = Fixture(cr_fixture::params(32));
  struct {
    int kind;
    const char* yName;
    int trend;
  } cases[] = {{0, "Re. part", 0},       {1, "Im. part", 0},       {2, "Amplitude", 0},
               {3, "Phase [\xC2\xB0]", 2}, {4, "Delay [%ssec]", 4}, {5, "Phase [\xC2\xB0]", 0},
               {6, "", 0},               {7, "Phase [\xC2\xB0]", 2}, {8, "Amplitude", 0},
               {9, "Phase [\xC2\xB0]", 0}, {10, "Amplitude", 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<Corrscope_CRWnd> w(Window(zid, c.kind));
    EXPECT_EQ(w->GetAxis()->getNameOY().str(), c.yName);
    EXPECT_EQ(w->GetAxis()->getNameOX().str(), "Time");
    ASSERT_EQ(w->Curves(), 2);
    for (int i = 0; i < 2; ++i) {
      Corrscope_GraphCR* g = w->Curve(i);
      EXPECT_EQ(g->GetName().str(), "IF" + std::to_string(i + 1));
      EXPECT_EQ(g->color, CRBlockColor(i));
      EXPECT_EQ(g->approx ? g->approx->order : 0, c.trend);
      ASSERT_TRUE(g->Load());
      std::vector<double> t, v;
      g->Values(t, v);
      ASSERT_EQ(t.size(), 32u);
      for (size_t k = 0; k < t.size(); ++k) {
        const std::complex<float> z = g->items((int)k).value;
        const double ph = std::atan2((double)z.imag(), (double)z.real()) * 180 / M_PI;
        switch (c.kind) {
          case 0: EXPECT_FLOAT_EQ(v[k], z.real()); break;
          case 1: EXPECT_FLOAT_EQ(v[k], z.imag()); break;
          case 4: EXPECT_FLOAT_EQ(v[k], g->items((int)k).pos); break;
          case 5: EXPECT_NEAR(v[k], ph < 0 ? ph + 360 : ph, 1e-9); break;
          case 6: EXPECT_NEAR(v[k], ph, 1e-9); break;
          case 3: case 7: case 9:
            EXPECT_NEAR(std::remainder(v[k] - ph, 360), 0, 1e-4);
            if (k > 0) {
              EXPECT_LT(std::fabs(v[k] - v[k - 1]), 180) << "unwrapped";
            }
            break;
          default: EXPECT_NEAR(v[k], std::abs(z), 1e-6); break;
        }
      }
      g->Release();
    }
  }
}

// Kind 3 on 3 deg/s: each curve's slope within 0.05 deg/s and its intercept within 1 deg of the injected
// phase at the first record, both printed; kind 4: every value within one lag of 120 ns, the window's mean
// within 5 ns.
TEST_F(CRWindowTest, TrendsRecoverTheInjectedRateAndDelay) {
  const fringesim::Params p = cr_fixture::params(64);
  const std::string zid = Fixture(p);
  std::unique_ptr<Corrscope_CRWnd> w(Window(zid, crPhase));
  for (int i = 0; i < 2; ++i) {
    Corrscope_GraphCR* g = w->Curve(i);
    ASSERT_TRUE(g->fitted);
    EXPECT_NEAR(g->slope, cr_fixture::kRateDeg, 0.05) << "IF " << i;
    const double injected = cr_fixture::peakPhaseDeg(p, i, 4, 0.0);
    EXPECT_NEAR(std::remainder(g->intercept - injected, 360), 0, 1.0) << "IF " << i;
    const std::string text = g->TrendText().str();
    EXPECT_EQ(text.rfind("ph0 = ", 0), 0u) << text;
    const size_t ph = text.find("\xC2\xB0 , ph = ");
    ASSERT_NE(ph, std::string::npos) << text;
    EXPECT_NEAR(std::atof(text.c_str() + ph + 10), cr_fixture::kRateDeg, 0.05) << text;
    EXPECT_NEAR(std::remainder(std::atof(text.c_str() + 6) - injected, 360), 0, 1.0) << text;
    EXPECT_NE(text.find("\xC2\xB0/s"), std::string::npos) << text;
    RecordProperty("IF" + std::to_string(i + 1), text + ", injected ph0 " + std::to_string(injected));
  }
  std::unique_ptr<Corrscope_CRWnd> d(Window(zid, crDelay));
  for (int i = 0; i < 2; ++i) {
    Corrscope_GraphCR* g = d->Curve(i);
    ASSERT_TRUE(g->Load());
    for (int k = 0; k < g->items.count(); ++k) EXPECT_NEAR(g->items(k).pos, kTau, kLag);
    g->Release();
  }
  Corrscope_CRStatistics s;
  TMinMax all = d->GetAxis()->getMinMax();
  ASSERT_TRUE(d->Statistics(all, s));
  EXPECT_EQ(s.count, 64);
  // the nearest lag, 4 x 31.25 ns, lies 5 ns from 120 ns
  EXPECT_LE(std::fabs(s.mean - kTau), 5e-9 * (1 + 1e-6)) << s.mean;
  RecordProperty("delayMeanNs", std::to_string(s.mean * 1e9));
  const TMnMx y = d->GetAxis()->getMinMax().y;
  EXPECT_DOUBLE_EQ(y.min, -y.max) << "symmetric delay range";
}

// A delay drifting from 40 ns to 240 ns: the cubic trend stays within one lag of it at every record.
TEST_F(CRWindowTest, CubicTrendFollowsADelayDrift) {
  fringesim::Params p = cr_fixture::params(64);
  p.tauL = {0, 0};
  const double T = 63 * p.timeStep;
  auto drift = [T](double t) { return 40e-9 + 200e-9 * (t / T) * (t / T); };
  p.tweak = [p, drift](int, int, int, AUVXGroup& g, AUVXVisibility& vis) {
    for (int i = 0; i < p.IFs; ++i)
      for (int c = 0; c < p.channels; ++c) {
        const std::complex<double> v(vis(c, i, 0).re, vis(c, i, 0).im);
        const std::complex<double> r = v * std::polar(1.0, -2 * M_PI * drift(g.time) * p.Freq(i, c));
        vis(c, i, 0).re = (float)r.real();
        vis(c, i, 0).im = (float)r.imag();
      }
  };
  std::unique_ptr<Corrscope_CRWnd> w(Window(Fixture(p), crDelay));
  Corrscope_GraphCR* g = w->Curve(0);
  ASSERT_TRUE(g->fitted);
  ASSERT_TRUE(g->Load());
  double worst = 0;
  for (int k = 0; k < g->items.count(); ++k) {
    const double t = g->items(k).time;
    worst = std::max(worst, std::fabs(g->approx->GetValue((float)(t - g->fitT0)) - drift(t)));
  }
  g->Release();
  EXPECT_LT(worst, kLag) << worst;
  RecordProperty("worstDriftErrorNs", std::to_string(worst * 1e9));
}

// "Approximation recalc" over the first half of a run whose rate doubles half-way fits only that half.
TEST_F(CRWindowTest, ApproximationRecalcFitsTheShownTimes) {
  fringesim::Params p = cr_fixture::params(64);
  const double half = 32 * p.timeStep;
  p.tweak = [half](int, int, int, AUVXGroup& g, AUVXVisibility& vis) {
    if (g.time < half) return;
    const std::complex<double> extra = std::polar(1.0, (g.time - half) * 3.0 * M_PI / 180);
    for (int k = 0; k < vis.count(); ++k) {
      const std::complex<double> r = std::complex<double>(vis(k, 0).re, vis(k, 0).im) * extra;
      vis(k, 0).re = (float)r.real();
      vis(k, 0).im = (float)r.imag();
    }
  };
  std::unique_ptr<Corrscope_CRWnd> w(Window(Fixture(p), crPhase));
  const double whole = w->Curve(0)->slope;
  EXPECT_GT(whole, 4.0);
  w->GetAxis()->getMinMax().x = TMnMx(0, half - 1);
  w->ApproximationRecalc();
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(w->Curve(i)->slope, 3.0, 0.05) << i;
  std::unique_ptr<Corrscope_CRWnd> other(Window(Fixture(p, "other.zid"), crAmpl));
  other->GetAxis()->getMinMax().x = TMnMx(0, half - 1);
  other->ApproximationRecalc();  // only kind 3 windows refit
  EXPECT_FALSE(other->Curve(0)->fitted);
}

// Statistics of a rectangle: the first IF's curve only, against a plain loop over its items.
TEST_F(CRWindowTest, StatisticsOfTheFirstCurve) {
  std::unique_ptr<Corrscope_CRWnd> w(Window(Fixture(cr_fixture::params(64)), crAmpl));
  TMinMax r;
  r.x = TMnMx(40, 200);
  r.y = TMnMx(0, 1e9);
  r.z = TMnMx(-1, 1);
  Corrscope_CRStatistics s;
  ASSERT_TRUE(w->Statistics(r, s));
  Corrscope_GraphCR* g = w->Curve(0);
  ASSERT_TRUE(g->Load());
  int n = 0;
  double sum = 0, sum2 = 0, lo = 1e300, hi = -1e300, tlo = 0, thi = 0;
  for (int k = 0; k < g->items.count(); ++k) {
    const double t = g->items(k).time, v = std::abs(std::complex<double>(g->items(k).value));
    if (t < 40 || t > 200) continue;
    ++n, sum += v, sum2 += v * v;
    if (v < lo) lo = v, tlo = t;
    if (v > hi) hi = v, thi = t;
  }
  g->Release();
  const double mean = sum / n, sd = std::sqrt((sum2 - sum * sum / n) / (n - 1));
  EXPECT_EQ(s.count, n);
  EXPECT_EQ(n, 41);
  EXPECT_NEAR(s.mean, mean, 1e-6 * mean);
  EXPECT_NEAR(s.sigma, sd, 1e-6 * sd);
  EXPECT_NEAR(s.min, lo, 1e-6 * lo);
  EXPECT_NEAR(s.max, hi, 1e-6 * hi);
  EXPECT_EQ(s.minTime, tlo);
  EXPECT_EQ(s.maxTime, thi);
  const std::string text = Corrscope_CRWnd::StatisticsText(s).str();
  EXPECT_EQ(text.rfind("Mean = ", 0), 0u);
  EXPECT_NE(text.find("\r\nPoints = 41"), std::string::npos) << text;
}

// The result table: only IFs with points get columns, the three time formats, "Copy to file" of selected cells.
TEST_F(CRWindowTest, ResultTable) {
  ACRWndTbl t;
  t.SetParameters({{3661.25f, 7200.5f}, {}, {90000}}, {{1.5f, 2.25f}, {}, {-7}}, {0, 1, 2}, "Amplitude");
  EXPECT_EQ(t.columns(), 4);
  EXPECT_EQ(t.rows(), 2);
  EXPECT_EQ(t.hdrCellAsStr(0, 1, nullptr).str(), " Time (IF1)");
  EXPECT_EQ(t.hdrCellAsStr(0, 2, nullptr).str(), "Amplitude (IF1)");
  EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr).str(), " Time (IF3)");
  EXPECT_EQ(t.cellAsStr(2, 3, nullptr).str(), "") << "past the end of its list";
  struct {
    int format;
    const char* t1;
  } formats[] = {{0, "1:01:01.2"}, {1, "3661.25"}, {2, "0.042375579"}};
  for (auto& f : formats) {
    t.SetTimeFormat(f.format);
    EXPECT_EQ(t.cellAsStr(1, 1, nullptr).str(), f.t1) << f.format;
  }
  EXPECT_EQ(t.cellAsStr(1, 2, nullptr).str(), "1.5");

  ACRTableDlg dlg;
  dlg.table.SetParameters({{10, 20, 30}}, {{1, 2, 3}}, {0}, "Re. part");
  const std::string out = TempPath("cells.txt").str();
  AnswerFileDialog(out.c_str());
  OnNextDialog(ACRTableDlg::IDD, [&](HWND h) {
    Pump();
    ASelectRect sel{2, 1, 3, 2};
    dlg.table.SetSelectRect(sel);
    Command(dlg.table.m_hWnd, ID_TABLE_COPY_FILE_SEL);
    Select(FindById(h, ACRTableDlg::IDC_TIME_AS), 1);
    EXPECT_EQ(dlg.table.timeFormat, 1);
    plat::EndModalLoop(h, IDOK);
  });
  dlg.DoModal();
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "\t Time (IF1)\tRe. part (IF1)\r\n2\t0:00:20\t2\r\n3\t0:00:30\t3\r\n");
}

// Commands 1000 + k of the frame: kinds 7 and 8 ask for the channel and offer the last one; the child is
// titled by its kind and the baseline, and takes its values file away when it closes.
TEST_F(CRWindowTest, FrameCommandsOpenResultChildren) {
  const std::string zid = Fixture(cr_fixture::params(32));
  CMainFrame* f = CCorrscopeApp::CreateMainFrame(SW_SHOW);
  ASSERT_TRUE(f);
  Pump();
  ASSERT_TRUE(f->OpenZidFile(zid.c_str()));
  int asked = 0;
  std::string offered;
  OnNextDialog(IDD_CH_NUM, [&](HWND h) {
    ++asked;
    SetText(FindById(h, IDC_CH_CHANNEL), "64");  // out of range: the dialog stays
    AllowUnexpectedBoxes();
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Pump();
    AllowUnexpectedBoxes(false);
    EXPECT_TRUE(plat::IsInModalLoop(h));
    SetText(FindById(h, IDC_CH_CHANNEL), "17");
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(f->RunResult(crPhase1ch), 1);
  EXPECT_EQ(f->ResultChannel(), 17);
  OnNextDialog(IDD_CH_NUM, [&](HWND h) {
    ++asked;
    char buf[32] = {0};
    GetDlgItemText(h, IDC_CH_CHANNEL, buf, sizeof buf);
    offered = buf;
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(f->RunResult(crAmpl1ch), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(offered, "17");
  EXPECT_EQ(f->RunResult(crMeanAmpl), 1);
  Pump();
  AChildWndList& list = f->GetChildList();
  ASSERT_EQ(list.count(), 2);
  std::vector<std::string> files;
  const char* prefixes[] = {"Phase (CS)..., ", "Amplitude (mean)..., "};
  for (int k = 0; k < 2; ++k) {
    CString t;
    list(k)->GetWindowText(t);
    EXPECT_EQ(t.str().rfind(std::string(prefixes[k]) + "FRINGE-SRC, RR-POL,  ANT-1-ANT-2(1-2)", 0), 0u) << t.str();
    auto* w = dynamic_cast<Corrscope_CRWnd*>(list(k)->GetChild());
    ASSERT_NE(w, nullptr);
    files.push_back(w->Path().str());
    EXPECT_TRUE(fs::exists(files.back()));
  }
  for (int k = 1; k >= 0; --k) list(k)->SendMessage(WM_CLOSE);
  Pump();
  for (auto& p : files) EXPECT_FALSE(fs::exists(p)) << p;
  if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
  f->SendMessage(WM_CLOSE);
  Pump();
}

}  // namespace

}  // namespace cr_window_test

// Flux calibration on a compact array through the chain: the calibrator table beside the program, the page's
// choice, the target's flux densities and the calibrator's model after the run, setups the calibrator never
// used, products without a gain amplitude, and stops at any point.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include <platcore/UiScript.h>
#include <platcore/paths.h>

#include "amplitude/CalibratorTable.h"
#include "ampfix_test_util.h"
#include "gains_sim.h"
#include "pages/AmpfixPage4.h"


namespace tasks_ampfix_task4_test {
namespace {

using namespace ampfixtest;
using gainsim::Record;
using gainsim::Value;

// The table every test of the process writes: the table only grows, and the first entry of a name holds.
const char* const kTable = "1 0 0 0 FLUXCAL\n0.2 0.1 -0.05 0.01   SCIENCE\n";

class Task4Test : public AmpfixTest {
protected:
  void SetUp() override {
    AmpfixTest::SetUp();
    const std::string path = CalibratorTablePath().str(), scratch = path + ".new" + std::to_string(::getpid());
    writeAll(scratch, kTable);
    std::rename(scratch.c_str(), path.c_str());
  }

  std::string RunTask(const std::string& input, const std::string& out,
                      const std::function<void(HWND)>& during = nullptr) {
    auto first = [](ScriptedDlg& d) {
      SendMessage(GetDlgItem(d.m_pages.m_page4.m_hWnd, AmpfixPage4::IDC_SOURCE), CB_SETCURSEL, 0, 0);
    };
    return RunKind(4, input, out, first, IDD_PROGRESS, during);
  }
};

// The calibrator's values with one product flagged.
class FlagProduct : public AWork2ZID {
public:
  FlagProduct(AUVXFile* in, AUVXFile* out, int source, int product)
      : AWork2ZID(in, out, nullptr, &stop_), source_(source), product_(product) {}

protected:
  int Working(AUVXGroup& g, AUVXVisibility& v, int) override {
    if (g.source == source_)
      for (int k = product_; k < v.count(); k += v.stokes()) v.lpArray()[k].weight = -1;
    return 1;
  }
  int stop_ = 0, source_, product_;
};

TEST(CalibratorTable, EntriesNamesAndFluxes) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"1 0 0 0 A\n 0.5\t0 0 0   B \r\n", {"A", "B"}},
      {"1 0 0 0 A 2 0 0", {"A"}},                      // an entry cut short is not taken
      {"1 0 0 x A 2 0 0 0 B", {}},                     // reading ends at a field that is not a number
      {"1 0 0 0 ABCDEFGHIJKLMNOP 1 0 0 0 C", {"C"}},   // a name past 15 characters is skipped
      {"1 0 nan 0 A 1 0 0 0 B", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    AArray<VLASourcePattrernItem> t;
    EXPECT_EQ(ParseCalibratorTable(c.text, std::strlen(c.text), t), (int)c.names.size()) << c.text;
    ASSERT_EQ(t.count(), (int)c.names.size()) << c.text;
    for (int k = 0; k < t.count(); ++k) EXPECT_EQ(std::string(t(k).srcName), c.names[(size_t)k]);
  }
  VLASourcePattrernItem ten{"TEN", {1, 0, 0, 0}}, poly{"P", {0.2, 0.1, -0.05, 0.01}};
  for (double f : {1e9, 4.8e9, 22e9}) {
    EXPECT_NEAR(CalibratorFlux(ten, f), 10, 1e-12);
    const double x = std::log10(f / 1e9);
    EXPECT_NEAR(CalibratorFlux(poly, f), std::pow(10, 0.2 + 0.1 * x - 0.05 * x * x + 0.01 * x * x * x), 1e-12);
  }
  EXPECT_TRUE(std::isnan(CalibratorFlux(ten, 0)));
}

TEST_F(Task4Test, ThePageOffersTheLastKnownCalibrator) {
  const std::string in = Work("p.zid");
  ASSERT_EQ(calsim::Write(in, calsim::CompactArray(1)), 1);
  ScriptedDlg dlg;
  plat::UiScript ui;
  Run(dlg, in, [&](HWND h) {
    EXPECT_EQ(dlg.m_kinds.Kind(4).available, 1);
    EXPECT_GE(FindCalibrator("  FLUXCAL "), 0);
    EXPECT_EQ(FindCalibrator("fluxcal"), -1);
    HWND p = dlg.m_pages.m_page4.m_hWnd;
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage4::IDC_SOURCE), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage4::IDC_SOURCE), CB_GETCURSEL, 0, 0), 1) << "both known: the last";
    AddTask(dlg, 4);
    EXPECT_EQ(dlg.m_pages.m_page4.srcId, 2);
    EXPECT_EQ(ui.boxCount(), 0);
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      dlg.m_pages.ShowPage(3, 1);
      Pump();
      Grab(h).save(QString("%1/ampfix-page4-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
    }
  });
  // A file whose sources the table does not name: the kind is not offered.
  const std::string other = Work("o.zid");
  ASSERT_EQ(calsim::Write(other, calsim::Fixture(2)), 1);
  ScriptedDlg none;
  Run(none, other, [&](HWND) {
    EXPECT_EQ(none.m_kinds.Kind(4).available, 0);
    EXPECT_FALSE(none.m_pages.m_page4.Check(0));
    EXPECT_EQ(none.m_pages.m_page4.srcId, -1);
  });
}

// "1 0 0 0 FLUXCAL" is 10 Jy: the target comes out at its true flux density, the calibrator at 10 Jy and phase 0;
// the factors are S / A(RR)^2, S / A(LL)^2 and S / (A(RR) A(LL)).
TEST_F(Task4Test, TheTargetComesOutInJansky) {
  const calsim::Observation o = calsim::CompactArray(4);
  const std::string in = Work("x.zid"), out = Work("x_fc.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  ASSERT_EQ(RunTask(in, out), " Success");
  AUVXHeader h;
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out, &h);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_STREQ(h.info.bunit, "Jy");
  const double gR = 0.05, gL = 0.04, factor[4] = {1 / (gR * gR), 1 / (gL * gL), 1 / (gR * gL), 1 / (gR * gL)};
  int target = 0, calibrator = 0, other = 0;
  for (size_t k = 0; k < after.size(); ++k) {
    const Record &x = before[k], &y = after[k];
    if (y.g.fqSel == 2) {
      EXPECT_TRUE(gainsim::SameBytes(x, y)) << "the calibrator never used setup 2";
      ++other;
      continue;
    }
    if (y.g.ant1 == y.g.ant2) continue;
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 16; ++c)
        for (int s = 0; s < 4; ++s) {
          const std::complex<double> a = Value(x, c, i, s), b = Value(y, c, i, s);
          if (y.g.source == 2) {
            EXPECT_NEAR(std::abs(b) / std::abs(a), factor[s], 0.01 * factor[s]);
            if (s < 2) {
              EXPECT_NEAR(std::abs(b), 2.5, 0.025);
            }
            ++target;
          } else if (s < 2) {
            EXPECT_NEAR(std::abs(b), 10, 0.1);
            EXPECT_LT(std::fabs(std::arg(b)), calsim::kDeg);
            ++calibrator;
          }
        }
  }
  EXPECT_GT(target, 0);
  EXPECT_GT(calibrator, 0);
  EXPECT_GT(other, 0);
}

// Without LL data of the calibrator there is no LL gain: the target's LL, RL and LR pass unchanged and are counted
// in one message; RR is scaled.
TEST_F(Task4Test, ProductsWithoutAGainAmplitudePassUnchanged) {
  const std::string raw = Work("r.zid"), in = Work("f.zid"), out = Work("f_fc.zid");
  ASSERT_EQ(calsim::Write(raw, calsim::CompactArray(6)), 1);
  {
    AUVXFile a, b;
    ASSERT_TRUE(OpenTaskFiles(raw.c_str(), in.c_str(), a, b));
    FlagProduct flag(&a, &b, 1, 1);
    ASSERT_EQ(flag.Run(), 1);
  }
  plat::UiScript ui;
  ASSERT_EQ(RunTask(in, out), " Success");
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  for (size_t k = 0; k < after.size(); ++k) {
    const Record &x = before[k], &y = after[k];
    if (y.g.source != 2 || y.g.fqSel != 1 || y.g.ant1 == y.g.ant2) continue;
    for (int s = 0; s < 4; ++s) {
      const double ratio = std::abs(Value(y, 3, 1, s)) / std::abs(Value(x, 3, 1, s));
      EXPECT_NEAR(ratio, s == 0 ? 400 : 1, s == 0 ? 4 : 0) << s;
    }
  }
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_NE(std::string(ui.boxes().front().text.str()).find("without a gain amplitude"), std::string::npos);
}

TEST_F(Task4Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  const std::string in = Work("s.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, calsim::CompactArray(3)), 1);
  ExpectStopsLeaveTheOldOutput(out, 4, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, during);
  });
}

}  // namespace

}  // namespace tasks_ampfix_task4_test

// Instrumental polarisation through task 12: the leakage terms and the calibrator's polarisation solved from the
// full Jones model's data with and without noise, the target's polarisation after the correction, the parallel
// hands untouched, which records pass, drop or stay, interval edges, the page and stops at any point.
#include <erfa.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <foundation/Convert.h>
#include <foundation/TimeFunc.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "../ampfix_test_util.h"
#include "../gains_sim.h"
#include "polar/AmpfixPage12.h"
#include "polar/AmpfixPage12GainArray.h"
#include "polar/AmpfixPage12Interval.h"
#include "polar/AmpfixPage12Work2ZID.h"
#include "polar/AmpfixPage12WorkDlg.h"
#include "polar/ParallacticAngle.h"

namespace polar_ampfix_polar_test {
namespace {

using namespace ampfixtest;
using ampsim::Record;
using ampsim::Value;
using cplx = std::complex<double>;

// A file's sources, as the main dialog reads them.
AUVXSources SourcesOf(AUVXFile& f) {
  AUVXSources s;
  if (std::unique_ptr<AUVXTable> su(f.GetTable("SU")); su) s.Init(*su);
  return s;
}

// The solution pass of a work dialog over a file, outside any window.
struct Solution {
  AUVXFile in;
  AUVXSources sources;
  ABitArray marks;
  AmpfixPage12WorkDlg dlg;
  int result = 0;

  Solution(const std::string& path, int source, double interval) {
    EXPECT_EQ(in.Open(path.c_str(), 0), 1);
    sources = SourcesOf(in);
    marks.reSize(sources.count());
    for (int k = 0; k < sources.count(); ++k) marks(k, 1);
    dlg.m_in = &in;
    dlg.m_sourceID = source, dlg.m_interval = interval;
    dlg.m_applyTo = &marks, dlg.m_sources = &sources;
    result = dlg.SolveLeakage();
  }
  // The terms of an antenna in the item covering t (IF i): DA, DB; false without one.
  bool Terms(int antenna, int IF, double t, cplx& DA, cplx& DB) {
    AUVXGroup g;
    g.time = t, g.fqSel = 1, g.source = (int16_t)dlg.m_sourceID;
    std::unique_ptr<AGainArrayItem> it(dlg.m_gains->TermsFor(g, antenna));
    if (!it) return false;
    const AGainParItem &a = it->pars(dlg.m_gains->Index(IF, 0)), &b = it->pars(dlg.m_gains->Index(IF, 1));
    DA = {a.c[0], a.c[1]}, DB = {b.c[0], b.c[1]};
    return true;
  }
};

// The largest error of the leakage terms of every antenna and IF, and of P, against the injected ones.
void ExpectInjectedTerms(const calsim::Observation& o, Solution& s, double bound) {
  ASSERT_EQ(s.result, 1);
  ASSERT_TRUE(s.dlg.m_gains);
  double worst = 0;
  for (int a = 1; a <= o.antennas(); ++a)
    for (int i = 0; i < o.ifCount(); ++i) {
      cplx DA, DB;
      ASSERT_TRUE(s.Terms(a, i, 3600, DA, DB)) << a;
      const size_t k = o.leakIndex(a, 1, i);
      worst = std::max({worst, std::abs(DA - o.leakR[k]), std::abs(DB - o.leakL[k])});
    }
  EXPECT_LT(worst, bound);
  const calsim::Source& cal = o.source(1);
  const cplx P(cal.Q / cal.I, cal.U / cal.I);
  ASSERT_EQ(s.dlg.m_polarisation.size(), (size_t)o.ifCount());
  for (const cplx& p : s.dlg.m_polarisation) EXPECT_LT(std::abs(p - P), bound) << p;
  std::printf("largest leakage error %.3g, P error %.3g\n", worst, std::abs(s.dlg.m_polarisation[0] - P));
}

class Task12Test : public AmpfixTest {
protected:
  std::string RunTask(const std::string& input, const std::string& out, const std::function<void(AmpfixPage12&)>& page,
                      const std::function<void(HWND)>& during = nullptr) {
    return RunKind(12, input, out, [&](ScriptedDlg& d) { if (page) page(d.m_pages.m_page12); }, IDD_PROGRESS, during);
  }
  void Interval(AmpfixPage12& p, const char* text) {
    SetText(GetDlgItem(p.m_hWnd, AmpfixPage12::IDC_INTERVAL), text);
  }
};

TEST_F(Task12Test, LeakageAndCalibratorPolarisationFromExactData) {
  const std::string in = Work("pol.zid");
  const calsim::Observation o = calsim::Polarisation(5);
  ASSERT_EQ(calsim::Write(in, o), 1);
  Solution s(in, 1, 9 * 3600.0);
  ExpectInjectedTerms(o, s, 1e-3);
  EXPECT_EQ(s.dlg.m_intervals, 1);
  EXPECT_EQ(s.dlg.m_shortRank, 0);
  EXPECT_EQ(s.dlg.m_gains->count(), o.antennas());
  // A second pass counts from 0 again.
  EXPECT_EQ(s.dlg.SolveLeakage(), 1);
  EXPECT_EQ(s.dlg.m_solved, 1);
}

TEST_F(Task12Test, LeakageFromNoisyData) {
  const std::string in = Work("noisy.zid");
  // 1 % of the parallel hands per component: several times 1 % of the cross hands.
  const calsim::Observation o = calsim::Polarisation(6, 0.01);
  ASSERT_EQ(calsim::Write(in, o), 1);
  Solution s(in, 1, 9 * 3600.0);
  ExpectInjectedTerms(o, s, 3e-3);
}

// The target's cross hands after the task, in the sky frame: its fractional polarisation and angle; the parallel
// hands of every record and all of an unmarked source as they were.
TEST_F(Task12Test, TheTargetKeepsItsPolarisationAndTheParallelHandsStay) {
  const std::string in = Work("t.zid"), out = Work("t_pol.zid");
  const calsim::Observation o = calsim::Polarisation(7);
  ASSERT_EQ(calsim::Write(in, o), 1);
  // With PLAT_SHOTS set, the work dialog is kept as a picture once its bars show the calibrator and an interval.
  const char* shots = std::getenv("PLAT_SHOTS");
  auto picture = [&](HWND w) {
    PumpUntil([&] { return !IsWindow(w) || Text(w, IDC_RUN_PROGRESS2).find("1, ") == 0; }, 20000);
    if (IsWindow(w)) Shot(w, "ampfix-polar-progress");
  };
  for (int unmarked : {-1, 1}) {  // list index of the target
    ASSERT_EQ(RunTask(in, out, [&](AmpfixPage12& p) {
                Interval(p, "9:00:00");
                if (unmarked >= 0) p.m_table.SetCheck(unmarked, 0);
              }, shots && *shots && unmarked < 0 ? picture : std::function<void(HWND)>()),
              " Success");
    const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
    ASSERT_EQ(before.size(), after.size());
    cplx sumP = 0;
    double sumI = 0, worstCal = 0;
    const calsim::Source& cal = o.source(1);
    for (size_t k = 0; k < after.size(); ++k) {
      const Record &x = before[k], &y = after[k];
      ASSERT_EQ(std::memcmp(&x.g, &y.g, sizeof(AUVXGroup)), 0) << k;
      if (unmarked >= 0 && y.g.source == 2) {
        EXPECT_TRUE(gainsim::SameBytes(x, y)) << k;
        continue;
      }
      for (int i = 0; i < o.ifCount(); ++i)
        for (int c = 0; c < o.channels; ++c) {
          for (int s = 0; s < 2; ++s)
            ASSERT_EQ(std::memcmp(&const_cast<Record&>(x).v(c, i, s), &const_cast<Record&>(y).v(c, i, s),
                                  sizeof(AUVXComplex)), 0) << k;
          // The parallel hands keep the feeds' turn e^{-+i(chi1 - chi2)}: I from their moduli.
          const double I = (std::abs(Value(y, c, i, 0)) + std::abs(Value(y, c, i, 1))) / 2;
          const cplx P = (Value(y, c, i, 2) + std::conj(Value(y, c, i, 3))) / 2.0;
          if (y.g.source == 2) {
            sumP += P, sumI += I;
          } else {
            worstCal = std::max(worstCal, std::abs(P / I - cplx(cal.Q, cal.U) / cal.I));
          }
        }
    }
    EXPECT_LT(worstCal, 2e-3) << "the calibrator in the sky frame";
    if (unmarked >= 0) continue;
    const cplx p = sumP / sumI;
    std::printf("target: m = %.5f (0.05), angle %.3f deg (-40)\n", std::abs(p), std::arg(p) / 2 / calsim::kDeg);
    EXPECT_NEAR(std::abs(p), 0.05, 2e-3);
    EXPECT_NEAR(std::arg(p) / 2 / calsim::kDeg, -40, 1.0);
  }
}

TEST_F(Task12Test, AFileWithoutCrossHandsStopsFirst) {
  const std::string in = Work("par.zid"), out = Work("par_pol.zid");
  calsim::Observation o = calsim::Polarisation(8);
  o.stokes = {-1, -2, -3};
  ASSERT_EQ(calsim::Write(in, o), 1);
  ExpectBox(IDOK, AmpfixPage12WorkDlg::kIncomplete);
  EXPECT_EQ(RunTask(in, out, nullptr), " Error/Abort");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(std::string(Boxes()[0].text), AmpfixPage12WorkDlg::kIncomplete);
  ExpectBox(IDOK, AmpfixPage12WorkDlg::kIncomplete);
  Solution s(in, 1, 120);
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.dlg.m_intervals, 0) << "no record read";
}

// A calibrator record of a setup that the frequency table lacks stops the pass with its number.
TEST_F(Task12Test, ARecordOfAnUnknownSetupStops) {
  const std::string in = Work("fq.zid");
  calsim::Observation o = calsim::Polarisation(13);
  o.setups = 2;
  o.scans = {{1, 1, 0, 120}, {1, 2, 120, 120}};  // 4 times of 15 baselines each
  ASSERT_EQ(calsim::Write(in, o), 1);
  {
    calsim::Observation one = o;
    one.setups = 1;
    AUVXFile f;
    ASSERT_EQ(f.Open(in.c_str(), 0), 1);
    std::unique_ptr<AUVXTable> fq(calsim::FQTable(one));
    fq->store(f);
    ASSERT_EQ(f.Close(), 1);
  }
  ExpectBox(IDOK, "Invalid freqID number in record #60");
  Solution s(in, 1, 60);
  EXPECT_EQ(s.result, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(std::string(Boxes()[0].text), "Invalid freqID number in record #60");
}

// Records at an interval's end open the next one; every item spans its interval on the grid from the first record.
TEST_F(Task12Test, ARecordAtAnIntervalsEndBelongsToTheNext) {
  const std::string in = Work("grid.zid");
  calsim::Observation o = calsim::Polarisation(9);
  o.scans = {{1, 1, 0, 600}};  // records at 0, 30, ..., 570
  ASSERT_EQ(calsim::Write(in, o), 1);
  Solution s(in, 1, 60);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.dlg.m_intervals, 10);
  EXPECT_EQ(s.dlg.m_solved, 10);
  for (int k = 0; k < s.dlg.m_gains->count(); ++k) {
    const AGainArrayItem& it = (*s.dlg.m_gains)(k);
    EXPECT_EQ(std::fmod(it.time, 60.0), 0.0);
    EXPECT_EQ(it.length, 60.0);
    EXPECT_EQ(it.model, 2);
    EXPECT_EQ(it.source, 1);
    EXPECT_EQ(it.freqSel, 1);
    EXPECT_EQ(it.refAnt, 1);
  }
}

// One interval's systems: an antenna without equations gets no item, and the terms of exact linear data come back.
TEST(AmpfixPage12Interval, AnAntennaWithoutEquationsGetsNoItem) {
  AArray<int> antennas, setups;
  for (int a : {1, 2, 3, 4, 7}) antennas.Add(a);
  setups.Add(1);
  AmpfixPage12Interval systems(1, setups, antennas, 3);
  const cplx P(0.02, -0.01);
  const cplx DA[5] = {{0.03, 0.01}, {-0.02, 0.04}, {0.05, -0.01}, {0, 0}, {0.01, 0.02}};
  const cplx DB[5] = {{-0.01, 0.03}, {0.02, 0.02}, {-0.04, 0.0}, {0, 0}, {0.03, -0.03}};
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (int n = 0; n < 400; ++n)
    for (int j1 : {0, 1, 2, 4})
      for (int j2 : {0, 1, 2, 4}) {
        if (j2 <= j1) continue;
        const double chi1 = u(gen), chi2 = u(gen);
        const cplx RR = std::polar(1.0, u(gen)), LL = std::polar(1.0, u(gen));
        const cplx RL = P * RR * std::polar(1.0, -2 * chi2) + DA[j1] * LL + std::conj(DB[j2]) * RR;
        const cplx LR = std::conj(P) * RR * std::polar(1.0, 2 * chi1) + DB[j1] * RR + std::conj(DA[j2]) * LL;
        systems.Cell(0, 0).AddChannel(j1, j2, chi1, chi2, RR, LL, RL, LR);
      }
  AmpfixPage12GainArray gains(1);
  CString status;
  int shortRank = 0;
  EXPECT_EQ(systems.Solve(100, 160, gains, status, shortRank), 4);
  EXPECT_TRUE(systems.Empty());
  EXPECT_EQ(shortRank, 0);
  EXPECT_TRUE(status.IsEmpty());
  const int expected[4] = {1, 2, 3, 7};
  for (int k = 0; k < gains.count(); ++k) {
    const AGainArrayItem& it = gains(k);
    EXPECT_EQ(it.antenna, expected[k]);
    EXPECT_EQ(it.source, 3);
    EXPECT_EQ(it.time, 100);
    EXPECT_EQ(it.length, 60);
    const int j = expected[k] == 7 ? 4 : expected[k] - 1;
    EXPECT_NEAR(it.pars(0).c[0], DA[j].real(), 1e-6);
    EXPECT_NEAR(it.pars(0).c[1], DA[j].imag(), 1e-6);
    EXPECT_NEAR(it.pars(1).c[0], DB[j].real(), 1e-6);
    EXPECT_NEAR(it.pars(1).c[1], DB[j].imag(), 1e-6);
  }
}

// What Correct does with records of unknown, unmarked and uncalibrated antennas; the file-level copy drops the
// records without terms.
TEST_F(Task12Test, WhichRecordsPassDropOrChange) {
  const std::string in = Work("w.zid"), out = Work("w_out.zid");
  const calsim::Observation o = calsim::Polarisation(10);
  ASSERT_EQ(calsim::Write(in, o), 1);
  AUVXFile fi, fo;
  ASSERT_EQ(fi.Open(in.c_str(), 0), 1);
  ASSERT_EQ(fo.Open(out.c_str(), 1), 1);
  AUVXSources sources = SourcesOf(fi);
  ABitArray marks(sources.count());
  marks = 1;
  AUVXAntenns antennas;
  std::unique_ptr<AUVXTable> an(fi.GetTable("AN"));
  ASSERT_TRUE(an);
  antennas.Init(*an);
  AmpfixPage12GainArray gains(2);
  gains.m_RR = 0, gains.m_LL = 1, gains.m_RL = 2, gains.m_LR = 3;
  gains.m_source = 1, gains.m_sources = &sources, gains.m_marks = &marks, gains.m_antennas = &antennas;
  gains.obsDate = o.obsDate;
  for (int a = 1; a <= 5; ++a) {  // none for antenna 6
    AGainArrayItem it;
    it.time = 0, it.length = 3600, it.source = 1, it.freqSel = 1, it.antenna = (int16_t)a, it.model = 2;
    for (int k = 0; k < 4; ++k) it.pars.Add(AGainParItem());
    it.pars(1).c[0] = 0.05f;  // DB of IF 0
    gains.Add(it);
  }
  int stop = 0;
  AmpfixPage12Work2ZID copy(&fi, &fo, nullptr, &stop);
  copy.m_gains = &gains;
  ASSERT_EQ(copy.Run(), 1);
  ASSERT_EQ(fo.Close(), 1);
  fi.Close();
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  size_t withSix = 0;
  for (const Record& r : before) withSix += r.g.ant1 == 6 || r.g.ant2 == 6;
  EXPECT_GT(withSix, 0u);
  ASSERT_EQ(after.size(), before.size() - withSix);
  for (const Record& r : after) EXPECT_TRUE(r.g.ant1 != 6 && r.g.ant2 != 6);
  EXPECT_EQ(gains.m_withoutTerms, (int)withSix);

  // A source not in the list and an unmarked one pass as they are; a marked one changes in its cross hands.
  Record r = before.front();
  const Record orig = r;
  gains.m_withoutTerms = 0;
  r.g.source = 9;
  EXPECT_EQ(gains.Correct(r.g, r.v), 1);
  EXPECT_EQ(gains.m_unknownSources, 1);
  EXPECT_EQ(gains.m_firstUnknown, 9);
  r.g.source = orig.g.source;
  marks(sources.IndexForID(orig.g.source), 0);
  EXPECT_EQ(gains.Correct(r.g, r.v), 1);
  EXPECT_TRUE(gainsim::SameBytes(r, orig));
  marks = 1;
  EXPECT_EQ(gains.Correct(r.g, r.v), 1);
  EXPECT_FALSE(gainsim::SameBytes(r, orig));
  EXPECT_EQ(std::memcmp(&r.v(0, 0, 0), &const_cast<Record&>(orig).v(0, 0, 0), 2 * sizeof(AUVXComplex)), 0);
}

// A record between two intervals of the calibrator takes terms moved linearly from the earlier to the later, both
// parts of each; inside an interval its own, before the first the first.
TEST(AmpfixPage12GainArray, TermsBetweenIntervals) {
  AmpfixPage12GainArray gains(1);
  auto add = [&](double t, cplx DA, cplx DB) {
    AGainArrayItem it;
    it.time = t, it.length = 60, it.source = 1, it.freqSel = 1, it.antenna = 2, it.model = 2, it.refAnt = 1;
    it.pars.Add(AGainParItem()), it.pars.Add(AGainParItem());
    it.pars(0).c[0] = (float)DA.real(), it.pars(0).c[1] = (float)DA.imag();
    it.pars(1).c[0] = (float)DB.real(), it.pars(1).c[1] = (float)DB.imag();
    gains.Add(it);
  };
  add(0, {0.04, -0.02}, {0.01, 0.03});
  add(600, {0.02, 0.04}, {-0.03, 0.01});
  gains.m_source = 1;
  struct Case {
    double t;
    cplx DA, DB;
  } cases[] = {{30, {0.04, -0.02}, {0.01, 0.03}},
               {330, {0.03, 0.01}, {-0.01, 0.02}},  // half way through the gap
               {630, {0.02, 0.04}, {-0.03, 0.01}},
               {-100, {0.04, -0.02}, {0.01, 0.03}}};
  for (const Case& c : cases) {
    AUVXGroup g;
    g.time = c.t, g.fqSel = 1, g.source = 2;  // a target: the calibrator's terms
    std::unique_ptr<AGainArrayItem> it(gains.TermsFor(g, 2));
    ASSERT_TRUE(it) << c.t;
    EXPECT_LT(std::abs(cplx(it->pars(0).c[0], it->pars(0).c[1]) - c.DA), 1e-7) << c.t;
    EXPECT_LT(std::abs(cplx(it->pars(1).c[0], it->pars(1).c[1]) - c.DB), 1e-7) << c.t;
  }
  AUVXGroup g;
  g.time = 30, g.fqSel = 1, g.source = 1;
  EXPECT_EQ(std::unique_ptr<AGainArrayItem>(gains.TermsFor(g, 3)), nullptr) << "no terms of antenna 3";
}

// The parallactic angle against ERFA's for the same hour angle and geocentric latitude: east and west of the
// meridian, north and south.
TEST(ParallacticAngle, AgreesWithErfa) {
  struct Case {
    double X, Y, Z;
    double ra, dec;
  } cases[] = {
      {-2112065.206, -3705356.505, 4726813.676, 10, 40},   // a northern station
      {4033947.262, 486990.787, 4900430.992, 200, -10},    // east of Greenwich
      {-4751640.0, 2791700.0, -3200490.0, 80, -60},        // southern
      {1000000.0, 5000000.0, -3700000.0, 300, 20},
  };
  const double jd0 = 2460000.5;
  for (const Case& c : cases)
    for (bool right : {true, false})
      for (double hours = 0; hours < 24; hours += 0.7) {
        AUVXTlscItem st{};
        st.XYZ[0] = c.X, st.XYZ[1] = right ? c.Y : -c.Y, st.XYZ[2] = c.Z;
        const double jd = jd0 + hours / 24;
        const double lon = std::atan2(c.Y, c.X), lat = std::atan2(c.Z, std::hypot(c.X, c.Y));
        const double ha = std::remainder(jdToGMST(jd) + lon - c.ra * calsim::kDeg, 2 * calsim::kPi);
        const double want = eraHd2pa(ha, c.dec * calsim::kDeg, lat);
        const double got = ParallacticAngle(jd, c.ra, c.dec, st, right);
        EXPECT_NEAR(std::remainder(got - want, 2 * calsim::kPi), 0, 1e-9) << c.ra << " " << hours << " " << right;
      }
}

TEST_F(Task12Test, ThePageReadsItsIntervalAndCalibrator) {
  const std::string in = Work("p.zid");
  ASSERT_EQ(calsim::Write(in, calsim::Polarisation(11)), 1);
  ScriptedDlg dlg;
  Run(dlg, in, [&](HWND h) {
    AmpfixPage12& page = dlg.m_pages.m_page12;
    EXPECT_EQ(Text(page.m_hWnd, AmpfixPage12::IDC_INTERVAL), std::string(timeToStr(120, -1)));
    EXPECT_EQ(SendMessage(GetDlgItem(page.m_hWnd, AmpfixPage12::IDC_SOURCE), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(page.m_sourceID, 1);
    EXPECT_EQ(page.m_table.nSelected(), 2);
    for (const char* bad : {"not a time", "0:00:00"}) {
      Interval(page, bad);
      AddTask(dlg, 12);
      EXPECT_TRUE(Listed(dlg).empty()) << bad;
    }
    Interval(page, "0:05:00");
    SendMessage(GetDlgItem(page.m_hWnd, AmpfixPage12::IDC_SOURCE), CB_SETCURSEL, 1, 0);
    AddTask(dlg, 12);
    EXPECT_EQ(Listed(dlg), std::vector<int>{12});
    EXPECT_EQ(page.m_interval, 300);
    EXPECT_EQ(page.m_sourceID, 2);
    EXPECT_EQ(page.m_sourceIndex, 1);
    dlg.m_kindTbl.SetSelectOneCell(12, 1);
    dlg.m_pages.ShowPage(11, 1);
    Pump();
    Shot(h, "ampfix-page12");
  });
}

TEST_F(Task12Test, StopsLeaveTheOldOutput) {
  const std::string in = Work("s.zid"), out = Work("s_pol.zid");
  ASSERT_EQ(calsim::Write(in, calsim::Polarisation(12)), 1);
  ExpectStopsLeaveTheOldOutput(out, 12, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, [&](AmpfixPage12& p) { Interval(p, "1:00:00"); }, during);
  });
}

}  // namespace
}  // namespace polar_ampfix_polar_test

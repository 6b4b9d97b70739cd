// The calibration from the GC and TY tables, run through the chain: the simulated fluxes recovered from the
// tables of the same file the text calibration reads, the hand computations of the circular and the Stokes
// products, which records are left out, the table readers' rules, and stops at any point; the output read
// back by astropy through the UV-FITS export.
#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

#include <zid/AUVXTable.h>

#include "amplitude_sim.h"
#include "ampfix_test_util.h"
#include "tasks/AmpfixTblRunDlg.h"

namespace tasks_ampfix_task2_test {

namespace {

using namespace ampfixtest;
using ampsim::Record;
using ampsim::Value;
using cplx = std::complex<double>;

class Task2Test : public AmpfixTest {
protected:
  // Drives the whole user path: opens the input in the main dialog, sets the output, adds task 2
  // and runs it. The result is the text in the status column, so callers compare it with "
  // Success", leading space included.
  std::string RunTask(const std::string& input, const std::string& out,
                      const std::function<void(HWND)>& during = nullptr) {
    ScriptedDlg dlg;
    std::string status;
    Run(dlg, input, [&](HWND h) {
      SetText(GetDlgItem(h, IDC_OUTPUT), out.c_str());
      AddTask(dlg, 2);
      // With task 2 as the only row of the list, the first status read below can belong to no
      // other task.
      EXPECT_EQ(Listed(dlg), std::vector<int>{2});
      // Set up before the run command: the status is read as soon as that command returns, so a
      // callback registered after it would miss the work dialog.
      if (during) OnNextDialog(IDD_TBL_RUN, during);
      Command(h, IDC_RUN);
      status = Statuses(dlg).front();
    });
    return status;
  }
  // Changes a table of a written file in place.
  static void EditTable(const std::string& path, const char* code, const std::function<void(AUVXTable&)>& fn) {
    // The ASSERT macros return from the enclosing function, which must be void. A failure here
    // therefore ends only this helper; the calling test goes on and meets the file as it was left.
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    std::unique_ptr<AUVXTable> t(f.GetTable(code));
    ASSERT_TRUE(t);
    fn(*t);
    t->store(f);
    ASSERT_TRUE(f.Close());
  }
};

// One setup, one scan at 10:05 UT, constant Tsys, both tables.
calsim::Observation HandObservation(std::vector<int> stokes, double dpfuR, double dpfuL) {
  // Gives figures that can be checked by hand: 100 K over a dpfu of 0.1 is 1000, over 0.05 it is
  // 2000. With both antennas of a baseline alike, these are also the geometric means that scale RR
  // and LL.
  calsim::Observation o = calsim::Layout();
  o.setups = 1;
  o.stokes = std::move(stokes);
  o.scans = {{1, 1, 36300, 20}};
  o.withGC = o.withTY = true;
  o.Resize();
  for (int a = 1; a <= o.antennas(); ++a) {
    // Two entries per antenna, numbered from 1: antenna 3 has R at index 4 and L at index 5.
    o.dpfu[(size_t)(a - 1) * 2] = dpfuR;
    o.dpfu[(size_t)(a - 1) * 2 + 1] = dpfuL;
    // Seven times a minute apart from 10:00 to 10:06, so the scan's start at 10:05 has Tsys points
    // on both sides.
    for (double t : {36000.0, 36060.0, 36120.0, 36180.0, 36240.0, 36300.0, 36360.0})
      o.tsysOf(a, 1).push_back({t, {100, 100, 100, 100}});
  }
  return o;
}

TEST_F(Task2Test, TheInjectedFluxesAreRecoveredFromTheTables) {
  calsim::Observation o = calsim::Fixture(5);
  const std::string in = Work("x.zid"), truth = TempPath("truth.zid").str(), out = Work("x_cl.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  // The same observation written without the correlation scaling serves as the expected result.
  // Nothing else may differ, since its records are looked up by the keys of the output's records.
  calsim::Observation jy = o;
  jy.correlation = false;
  ASSERT_EQ(calsim::Write(truth, jy), 1);
  // With PLAT_SHOTS naming a folder, the work dialog is kept there as a picture when the bar is a third on.
  const char* dir = std::getenv("PLAT_SHOTS");
  ASSERT_EQ(RunTask(in, out,
                    [&](HWND h) {
                      if (!dir || !*dir) return;
                      HWND bar = GetDlgItem(h, IDC_RUN_PROGRESS);
                      // The wait also ends when the dialog closes or after 20 s, so a quick run
                      // cannot hang the test. For the same reason the window is checked again
                      // before it is grabbed.
                      PumpUntil([&] { return !IsWindow(bar) || SendMessage(bar, PBM_GETPOS, 0, 0) >= 33; }, 20000);
                      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
                      if (IsWindow(h))
                        Grab(h).save(QString("%1/ampfix-table-run-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
                    }),
            " Success");

  AUVXHeader h;
  const std::vector<Record> got = ampsim::ReadRecords(out, &h);
  const auto before = ampsim::ByKey(ampsim::ReadRecords(in)), want = ampsim::ByKey(ampsim::ReadRecords(truth));
  EXPECT_STREQ(h.info.bunit, "Jy");
  size_t crosses = 0;
  for (const auto& [k, r] : before) crosses += r.g.ant1 != r.g.ant2;
  ASSERT_EQ(got.size(), crosses) << "every cross-correlation, no autocorrelation";
  double worst = 0, phase = 0;
  for (const Record& r : got) {
    ASSERT_NE(r.g.ant1, r.g.ant2);
    const Record &t = want.at(ampsim::KeyOf(r.g)), &b = before.at(ampsim::KeyOf(r.g));
    for (int k = 0; k < r.v.count(); ++k) {
      const AUVXComplex x = r.v.lpArray()[k], y = t.v.lpArray()[k], z = b.v.lpArray()[k];
      worst = std::max(worst, std::abs(cplx(x.re, x.im) - cplx(y.re, y.im)) / std::abs(cplx(y.re, y.im)));
      // The angle of the quotient is used, not the difference of two angles: phases of 179.9 and
      // -179.9 degrees then count as 0.2 degrees apart, not 359.8.
      phase = std::max(phase, std::abs(std::arg(cplx(x.re, x.im) / cplx(z.re, z.im))));
      // Calibration scales the real and imaginary parts only; the weight has to come through
      // exactly.
      EXPECT_EQ(x.weight, z.weight);
    }
  }
  EXPECT_LT(worst, 1e-5) << "relative error against the fluxes injected";
  EXPECT_LT(phase, 1e-5) << "phases, and so closure phases, stay";
  if (ampsim::HaveAstropy()) ampsim::ExpectAstropyAmplitudes(out, TempFolder().str());
}

TEST_F(Task2Test, HandComputationsOfCircularAndStokesProducts) {
  const struct {
    std::vector<int> stokes;
    double dpfuR, dpfuL;
    // The new value of product s from the record's values before, x(s).
    std::function<cplx(const std::function<cplx(int)>& x, int s)> want;
  } cases[] = {
      {{-1, -2, -3, -4}, 0.1, 0.1, [](auto x, int s) { return 1000.0 * x(s); }},
      {{1, 2, 3, 4}, 0.1, 0.1, [](auto x, int s) { return 1000.0 * x(s); }},
      // fRR = 4 fLL, s = sqrt(fLL) = 1000.
      {{1, 4}, 0.05, 0.1,
       [](auto x, int s) {
         const cplx I = x(0), V = x(1), a = (I + V) * 2000.0, b = (I - V) * 1000.0;
         return s == 0 ? (a + b) / 2.0 : (a - b) / 2.0;
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    calsim::Observation o = HandObservation(c.stokes, c.dpfuR, c.dpfuL);
    const std::string in = Work(("h" + std::to_string(n) + ".zid").c_str());
    const std::string out = Work(("h" + std::to_string(n++) + "_cl.zid").c_str());
    ASSERT_EQ(calsim::Write(in, o), 1);
    // A TY row with a Tsys of 0 gives no point: the series stays at 100 K.
    EditTable(in, "TY", [](AUVXTable& t) { t.SetNumber(3, t.FindColumn("TSYS 1"), 0, 0.0); });
    ASSERT_EQ(RunTask(in, out), " Success");
    const auto before = ampsim::ByKey(ampsim::ReadRecords(in));
    const auto got = ampsim::ReadRecords(out);
    // Four antennas make six baselines, times two.
    ASSERT_EQ(got.size(), 12u) << "the crosses of two times";
    for (const Record& r : got) {
      const Record& b = before.at(ampsim::KeyOf(r.g));
      for (int i = 0; i < o.IFs; ++i)
        for (int ch = 0; ch < o.channels; ++ch)
          for (int s = 0; s < (int)c.stokes.size(); ++s) {
            const cplx w = c.want([&](int k) { return Value(b, ch, i, k); }, s);
            // Float arithmetic: to the precision of the record's first product.
            const double scale = std::abs(w) + 1000 * std::abs(Value(b, ch, i, 0));
            // A small V is the difference of two large numbers, so its error follows the size of
            // I. A tolerance from the wanted value alone would shrink to nothing as V nears 0.
            EXPECT_NEAR(std::abs(Value(r, ch, i, s) - w), 0, 2e-6 * scale) << c.stokes.size() << " " << s;
          }
    }
  }
}

TEST_F(Task2Test, RecordsWithoutAGainCurveOfAnAntennaAreLeftOut) {
  calsim::Observation o = calsim::Fixture(7);
  const std::string in = Work("x.zid"), out = Work("x_cl.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  // The GC row of antenna 2 in setup 2 goes to a setup the file does not have.
  EditTable(in, "GC", [](AUVXTable& t) {
    const int ant = t.FindColumn("ANTENNA"), fq = t.FindColumn("FREQ");
    for (int r = 0; r < t.rows(); ++r)
      if (t.Number(r, ant) == 2 && t.Number(r, fq) == 2) t.SetNumber(r, fq, 0, 9);
  });
  ASSERT_EQ(RunTask(in, out), " Success");
  const auto input = ampsim::ReadRecords(in);
  const auto got = ampsim::ByKey(ampsim::ReadRecords(out));
  size_t kept = 0;
  for (const Record& r : input) {
    // Only baselines with antenna 2 in setup 2 go; antenna 2 stays in the other setups, and so do
    // the other antennas in setup 2.
    const bool drop = r.g.ant1 == r.g.ant2 || (r.g.fqSel == 2 && (r.g.ant1 == 2 || r.g.ant2 == 2));
    EXPECT_EQ(got.count(ampsim::KeyOf(r.g)), drop ? 0u : 1u)
        << "setup " << (int)r.g.fqSel << " " << (int)r.g.ant1 << "-" << (int)r.g.ant2;
    kept += !drop;
  }
  // The loop checks input keys only; the equal count rules out additional records in the output.
  EXPECT_EQ(got.size(), kept);
}

TEST_F(Task2Test, TheTableReadersRules) {
  calsim::Observation o = HandObservation({-1, -2, -3, -4}, 0.1, 0.1);
  // The third coefficient is not 0, so the test can tell whether the reader stops at the NaN or
  // merely skips it.
  o.gainCurves[0] = {3, {0.9, 1e-3, -2e-5}};
  const std::string in = Work("x.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  // Antenna 1: NaN as its second gain; its TY rows reversed in time, with TSYS 2 raised by 10 K.
  EditTable(in, "GC", [](AUVXTable& t) {
    const int ant = t.FindColumn("ANTENNA");
    for (int r = 0; r < t.rows(); ++r)
      if (t.Number(r, ant) == 1)
        for (const char* g : {"GAIN_1", "GAIN_2"}) t.SetNumber(r, t.FindColumn(g), 1, NAN);
  });
  EditTable(in, "TY", [](AUVXTable& t) {
    const int ant = t.FindColumn("ANTENNA"), time = t.FindColumn("TIME"), ts2 = t.FindColumn("TSYS 2");
    std::vector<int> rows;
    for (int r = 0; r < t.rows(); ++r)
      if (t.Number(r, ant) == 1) rows.push_back(r);
    std::vector<double> times;
    // All times are copied before the first is overwritten; reversing in place would read back
    // values already changed. Of the seven rows, the first gets the latest time and 110 K, the
    // last the earliest time and 116 K.
    for (int r : rows) times.push_back(t.Number(r, time));
    for (size_t k = 0; k < rows.size(); ++k) {
      t.SetNumber(rows[k], time, 0, times[rows.size() - 1 - k]);
      t.SetNumber(rows[k], ts2, 0, 110 + (double)k);
    }
  });
  AUVXFile f;
  ASSERT_TRUE(f.Open(in.c_str(), 0));
  AmpfixTblRunDlg dlg(&f, "");
  std::unique_ptr<AUVXTable> an(f.GetTable("AN"));
  // The readers are called directly, without running the dialog, so the antennas, header and year
  // are filled in by hand first.
  dlg.m_antennas = std::make_unique<AUVXAntenns>(*an);
  dlg.m_header = AUVXHeader(f);
  dlg.m_year = 2023;
  ASSERT_EQ(dlg.ReadGC(), 1);
  ASSERT_EQ(dlg.m_gcItems.count(), 4);
  const AmpfixTlscItem& one = dlg.m_gcItems(0);
  EXPECT_EQ(one.antenna, 1);
  EXPECT_EQ(one.type, 3);
  EXPECT_EQ(one.nCoef, 3);
  EXPECT_EQ(one.coef, (std::vector<float>{0.9f, 0.0f, 0.0f})) << "gains after the NaN are 0";
  EXPECT_FLOAT_EQ(one.dpfu1, 0.1f);

  ASSERT_EQ(dlg.ReadTY(), 1);
  ASSERT_EQ(dlg.m_tySeries.count(), 4);
  const AmpfixBLArray& s = *dlg.m_tySeries(0);
  ASSERT_EQ(s.count(), 7);
  EXPECT_EQ(s.nValues, 4);
  for (int j = 1; j < s.count(); ++j) EXPECT_LT(s(j - 1)->time, s(j)->time) << "sorted by time";
  EXPECT_NEAR(s(0)->time, ampsim::DayOfYear(o, 36000), 1e-9);
  // An unsorted series would begin with 110 here. Value 0 comes from TSYS 1, which was left at
  // 100, and value 1 from TSYS 2.
  EXPECT_FLOAT_EQ((*s(0))(1), 116.0f) << "the row of the earliest time, last in the table";
  EXPECT_FLOAT_EQ((*s(0))(0), 100.0f);
  f.Close();

  // With one Stokes product the value comes from the later of TSYS 1 and TSYS 2.
  calsim::Observation rr = HandObservation({-1}, 0.1, 0.1);
  const std::string in1 = Work("rr.zid");
  ASSERT_EQ(calsim::Write(in1, rr), 1);
  EditTable(in1, "TY", [](AUVXTable& t) {
    // TSYS 1 keeps its 100 K, so reading 70 below shows which column won, and that the two are
    // neither averaged nor compared for the larger.
    for (int r = 0; r < t.rows(); ++r) t.SetNumber(r, t.FindColumn("TSYS 2"), 0, 70);
  });
  AUVXFile g;
  ASSERT_TRUE(g.Open(in1.c_str(), 0));
  AmpfixTblRunDlg one1(&g, "");
  std::unique_ptr<AUVXTable> an1(g.GetTable("AN"));
  one1.m_antennas = std::make_unique<AUVXAntenns>(*an1);
  one1.m_header = AUVXHeader(g);
  one1.m_year = 2023;
  ASSERT_EQ(one1.ReadTY(), 1);
  ASSERT_GT(one1.m_tySeries(0)->count(), 0);
  // Half the four values of the file with both hands: one product needs one Tsys where two were
  // kept.
  EXPECT_EQ(one1.m_tySeries(0)->nValues, 2);
  EXPECT_FLOAT_EQ((*(*one1.m_tySeries(0))(0))(0), 70.0f);
  g.Close();
}

TEST_F(Task2Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  calsim::Observation o = calsim::Fixture(3);
  const std::string in = Work("x.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  // The helper supplies the callback that acts on the work dialog; RunTask passes it on and
  // returns the status of each run. The input is written once and serves all the runs.
  ExpectStopsLeaveTheOldOutput(out, 63, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, during);
  });
}

}  // namespace

}  // namespace tasks_ampfix_task2_test

// ANTAB files: the grammar line by line with its messages, the checks against the antenna table, Tsys in
// time, gain curves against ERFA's elevation, and the calibration of records of a simulated observation.
#include <gtest/gtest.h>

#include <antab/AAntabData.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <erfa.h>
#include <erfam.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "antab_sim.h"
#include "cal_sim.h"
#include "test_util.h"

namespace antab_antab_test {

namespace {

// One antenna "EF", one source, a minute of records; products and IFs as asked.
calsim::Observation OneStation(std::vector<int> stokes = {-1, -2}, int IFs = 2) {
  calsim::Observation o = calsim::Layout();
  o.stations.clear();
  for (const calsim::Station& s : calsim::RealStations())
    if (s.name == "EF" || s.name == "ON") o.stations.push_back(s);
  // Only the first match is kept, so EF has to come before ON in RealStations(); the texts and
  // messages below all expect EF as antenna 1.
  o.stations.resize(1);
  o.setups = 1, o.IFs = IFs, o.channels = 2;
  o.stokes = std::move(stokes);
  // The scan starts at 36000 s, which is 10:00, and this is why the Tsys rows in the lookup tests
  // below are stamped around 10:00.
  o.scans = {{1, 1, 36000, 60}};
  // Comes after the changes to stations, setups, IFs and scans; a test that alters the layout
  // again has to call it again before filling per-antenna values or writing the file.
  o.Resize();
  return o;
}

// The file is declared before the data, so the data, which is initialised from it, is destroyed
// first.
struct Loaded {
  AUVXFile file;
  AAntabData data;
  bool ok = false;
};

// Returns void because gtest's ASSERT macros need it. A failed assertion leaves only this helper,
// with ok still false, and the caller goes on. The result of Load is stored rather than asserted,
// since many texts are meant to be refused.
void LoadText(Loaded& l, const std::string& zid, const std::string& text) {
  ASSERT_TRUE(l.file.Open(zid.c_str(), 0));
  ASSERT_TRUE(l.data.Init(l.file)) << l.data.GetErrMsg().GetString();
  std::istringstream in(text);
  l.ok = l.data.Load(in);
}

// The message for a text whose GAIN line parses but which gives EF no INDEX: the first Tsys slot,
// position 0, has no column. Cases that look only at the GAIN line end with it.
const char* kHole = "Error. Has hole INDEX keyword (pos=0).  Antenn = EF";
// Two value columns cover all four slots of the default file, because each range 1:2 spreads one
// column over both IFs. A data row after this head therefore needs exactly two temperatures.
const char* kTsysHead = "GAIN EF ELEV DPFU=1\nTSYS EF INDEX='R1:2','L1:2' /\n";

}  // namespace

// Each text is loaded into a fresh object against the same one-antenna file, and the whole error
// message is compared, including its odd spacing and trailing blanks.
TEST(AAntabData, LinesOfTheGrammar) {
  TempDir dir;
  ASSERT_EQ(calsim::Write(dir.path("one.zid"), OneStation()), 1);
  struct Case {
    std::string text;
    const char* error;  // "" for none
    std::function<void(AAntabData&)> check;
  };
  // Over 1100 characters in one line make the read fail, even though the line is only a comment
  // and the text after it is valid.
  const std::string longLine = "! " + std::string(1100, 'x') + "\n";
  const Case cases[] = {
      {"GAIN EF ELEV DPFU=1.5 FREQ=4000,9000 POLY=1.0,-2.0E-4 /", kHole,
       [](AAntabData& d) {
         ASSERT_EQ(d.m_tlsc.count(), 1);
         AAntabTlsc& t = *d.m_tlsc(0);
         EXPECT_EQ(t.m_name, CString("EF"));
         EXPECT_EQ(t.m_polyType, 1);
         // A single DPFU value is used for both polarisations; the next case gives two.
         EXPECT_EQ(t.m_DPFU[0], 1.5);
         EXPECT_EQ(t.m_DPFU[1], 1.5);
         // FREQ is written in MHz and held in Hz: 4000 becomes 4e9.
         EXPECT_EQ(t.m_freqMin, 4e9);
         EXPECT_EQ(t.m_freqMax, 9e9);
         ASSERT_EQ(t.m_poly.count(), 2);
         EXPECT_EQ(t.m_poly(1), -2.0e-4);
       }},
      {"GAIN EF ELEV DPFU=0.1,0.12 /", kHole,
       [](AAntabData& d) { EXPECT_EQ(d.m_tlsc(0)->m_DPFU[1], 0.12); }},
      {"GAIN EF ELEV DPFU=0.1,0.12,0.13", "Error> <AAntabData> error parse DPFU ( > 1). ", nullptr},
      {"GAIN EF ELEV FREQ=1,2,3", "Error> <AAntabData> invalid  FREQ range", nullptr},
      {"GAIN EF ELEV DPFU 1.5", "Error> <AAntabData> error parse DPFU. ", nullptr},
      {"GAIN EF ELEV POLY 1.0", "Error> <AAntabData> error parse POLY. ", nullptr},
      {"GAIN EF ELEV DPFU=0 /", "Error> <AAntabData> DPFU = 0 for EF", nullptr},
      {"gain ef altaz dpfu=2 poly=1.0 /\n\tTsys ef index='r1:2','l1:2' / ! comment\n", "",
       [](AAntabData& d) {
         // ALTAZ gives type 2 where ELEV gave 1. The text also shows that keywords and antenna
         // names may be in lower case, that a line may start with a tab, and that a comment may
         // follow the slash.
         EXPECT_EQ(d.m_tlsc(0)->m_polyType, 2);
         EXPECT_EQ(d.m_tlsc(0)->m_DPFU[0], 2.0);
       }},
      // FT before TIMEOFF (the usual header order) is kept; a station holding "FT" is no keyword.
      {"GAIN EF ELEV DPFU=1\nTSYS EF FT=1.2 TIMEOFF=0 INDEX='R1:2','L1:2' /", "",
       [](AAntabData& d) {
         EXPECT_EQ(d.m_tlsc(0)->m_FT, 1.2);
         // Counts the columns of the text, not the slots they fill: two here, although they serve
         // four slots.
         EXPECT_EQ(d.m_tlsc(0)->m_nCol, 2);
       }},
      {"GAIN EF ELEV DPFU=1\nTSYS EF TIMEOFF=0 FT=1.2 INDEX='R1:2','L1:2' /", "",
       [](AAntabData& d) { EXPECT_EQ(d.m_tlsc(0)->m_FT, 1.2); }},
      {"GAIN EF ELEV DPFU=1\nTSYS EF FT=1.2 FT=1.3", "Error> <AAntabData> keyword twice: FT", nullptr},
      {"GAIN EF ELEV DPFU=1\nTSYS WB FT=1", "Error eq antenna in TSYS par WB EF", nullptr},
      {"TSYS EF FT=1", "Error eq antenna in TSYS par EF ", nullptr},
      {"GAIN EFT ELEV DPFU=1\nGAIN EF ELEV DPFU=1 POLY=1 /\nTSYS EF INDEX='R1:2','L1:2' /", "",
       [](AAntabData& d) {
         // EFT begins with EF but must not be taken for it. Its missing INDEX raises no message
         // either, as it matches no antenna of the file.
         ASSERT_EQ(d.m_tlsc.count(), 2);
         EXPECT_EQ(d.m_tlsc(0)->m_antenna, -1);  // not in the antenna table: kept, never used
         EXPECT_EQ(d.m_tlsc(1)->m_antenna, 1);
       }},
      {"BIF=1, EIF=2\nGAIN EF ELEV DPFU=1\nTSYS EF INDEX='R1:2','L1:2' /\n123 04:30.50 45.2 47.1\n/", "",
       [](AAntabData& d) {
         EXPECT_EQ(d.m_BIF, 1);
         EXPECT_EQ(d.m_EIF, 2);
         AAntabTlsc& t = *d.m_tlsc(0);
         ASSERT_EQ(t.rows(), 1);
         // A row holds the MJD of the day, the time as a fraction of a day, then one temperature
         // per slot: R for IF 1 and 2, then L for IF 1 and 2. So 45.2 lands in r[2] and r[3], and
         // 47.1 in r[4] and r[5].
         const double* r = t.row(0);
         // The stamp is hours and decimal minutes: 04:30.50 is 4 + 30.5 / 60 = 4.508333 hours. A
         // third field for seconds is refused, as a later case shows.
         EXPECT_NEAR(r[1] * 24, 4.508333333, 1e-9);
         // Day 123 of 2023 is 3 May, MJD 60067.
         EXPECT_EQ(r[0], 60067.0);
         EXPECT_EQ(r[2], 45.2);
         EXPECT_EQ(r[3], 45.2);
         EXPECT_EQ(r[4], 47.1);
         EXPECT_EQ(r[5], 47.1);
       }},
      {std::string(kTsysHead) + "123 04:30:30 45.2 47.1", "Error> <AAntabData> Time convert error 04:30:30",
       nullptr},
      {std::string(kTsysHead) + "123 04:30 1 2 3", "Error> <AAntabData> invalid parse temperature, tlsc = EF",
       nullptr},
      {"GAIN EF ELEV DPFU=1\n123 04:30 1", "Error> <AAntabData> invalid parse temperature. ncol < 3", nullptr},
      {longLine + kTsysHead, "Error> <AAntabData> error read file.", nullptr},
      {"GAIN ON ELEV DPFU=1\nTSYS ON INDEX='R1:2','L1:2' /", "Error> <AAntabData> non found EF in ANTAB data.",
       nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << n++ << ": " << c.text);
    Loaded l;
    LoadText(l, dir.path("one.zid"), c.text);
    EXPECT_EQ(l.ok, *c.error == 0);
    EXPECT_EQ(std::string(l.data.GetErrMsg().GetString()), c.error);
    // Runs after a failed load too, so that what was parsed before the missing INDEX was reported
    // can still be examined.
    if (c.check) c.check(l.data);
  }
}

TEST(AAntabData, AnIndexHoleIsReportedWithItsPosition) {
  TempDir dir;
  // One product and two IFs make two slots, R1 and R2. The INDEX below names only R1, which leaves
  // the hole at position 1.
  ASSERT_EQ(calsim::Write(dir.path("r.zid"), OneStation({-1}, 2)), 1);
  Loaded l;
  LoadText(l, dir.path("r.zid"), "GAIN EF ELEV DPFU=1\nTSYS EF INDEX= 'X','R1' /\n100 10:00 7 40\n");
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(std::string(l.data.GetErrMsg().GetString()), "Error. Has hole INDEX keyword (pos=1).  Antenn = EF");
  // The rows are kept although the load reports failure.
  ASSERT_EQ(l.data.m_tlsc(0)->rows(), 1);
  EXPECT_EQ(l.data.m_tlsc(0)->row(0)[2], 40.0);  // the X column fills nothing
  EXPECT_EQ(l.data.m_tlsc(0)->row(0)[3], 0.0);
}

// Lookups in time order, backwards and at equal times give the interpolation between the usable rows around
// them, whatever the lookup before them was.
TEST(AAntabTlsc, TsysSweepsForwardAndBack) {
  TempDir dir;
  ASSERT_EQ(calsim::Write(dir.path("one.zid"), OneStation()), 1);
  std::string text = "GAIN EF ELEV DPFU=1\nTSYS EF INDEX='R1:2','L1:2' /\n";
  std::vector<double> minutes, values;  // the usable rows of column 0
  char b[96];
  for (int m = 0; m < 60; ++m) {
    // Minutes 3, 10, 17 and so on get a zero, which counts as unusable. Minute 59 is one of them,
    // so the last usable row is 58 with the value 88. Usable values rise by 1 per minute: at
    // minute 3 the neighbours 32 and 34 give 33, while a zero taken as data would show at once.
    const double v = m % 7 == 3 ? 0 : 30 + m;
    std::snprintf(b, sizeof b, "100 10:%02d %g 5\n", m, v);
    text += b;
    if (v > 0) minutes.push_back(m), values.push_back(v);
  }
  Loaded l;
  LoadText(l, dir.path("one.zid"), text);
  ASSERT_TRUE(l.ok) << l.data.GetErrMsg().GetString();
  AAntabTlsc& t = *l.data.m_tlsc(0);
  const double day = t.row(0)[0];
  // An independent reference: the end values are held outside the usable rows, and inside them a
  // plain search from the start finds the bracket, with no memory of earlier calls. The loop needs
  // no bound because m is below the last usable minute by then.
  auto expected = [&](double m) {
    if (m <= minutes.front()) return values.front();
    if (m >= minutes.back()) return values.back();
    size_t k = 1;
    while (minutes[k] < m) ++k;
    return values[k - 1] + (values[k] - values[k - 1]) * (m - minutes[k - 1]) / (minutes[k] - minutes[k - 1]);
  };
  std::vector<double> at;
  // Starts and ends two minutes outside the rows, so both held ends are covered as well.
  for (double m = -2; m < 62; m += 1.0 / 3) at.push_back(m);
  // Backwards, with each time asked for twice in a row.
  for (double m = 62; m > -2; m -= 0.7) at.push_back(m), at.push_back(m);
  // Jumps in both directions, including the unusable minute 3, a time past the last usable row,
  // and a repeated 4.0.
  for (double m : {30.0, 3.0, 59.5, 4.0, 4.0, 58.0}) at.push_back(m);
  for (double m : at) {
    double T = 0;
    ASSERT_TRUE(t.GetTsys(day + (10 + m / 60) / 24, 0, T));
    // An MJD near 60000 in a double resolves about 1e-8 minutes, and the values change by 1 per
    // minute, so rounding stays well below this tolerance.
    EXPECT_NEAR(T, expected(m), 1e-6) << m;
  }
}

TEST(AAntabTlsc, TsysInTimeWithFT) {
  TempDir dir;
  ASSERT_EQ(calsim::Write(dir.path("one.zid"), OneStation()), 1);
  Loaded l;
  // Out of time order, with an unusable sample between the two.
  LoadText(l, dir.path("one.zid"),
           "GAIN EF ELEV DPFU=1\nTSYS EF FT=1.2 INDEX='R1:2','L1:2' /\n100 10:10 50 9\n100 10:02 0 9\n100 10:00 40 9\n");
  ASSERT_TRUE(l.ok) << l.data.GetErrMsg().GetString();
  AAntabTlsc& t = *l.data.m_tlsc(0);
  // All rows are of day 100, so it does not matter which of them comes first after loading.
  const double day = t.row(0)[0];
  auto at = [&](int h, double m) { return day + (h + m / 60) / 24; };
  // The usable rows are 40 at 10:00 and 50 at 10:10, and FT multiplies the result. At 10:02 the
  // zero row is passed over: 40 + 10 * 2 / 10 = 42, times 1.2. Before 10:00 and after 10:10 the
  // nearest usable value is held.
  const struct {
    double mjd, tsys;
  } cases[] = {{at(10, 5), 45 * 1.2}, {at(10, 10), 50 * 1.2}, {at(11, 0), 50 * 1.2}, {at(9, 0), 40 * 1.2},
               {at(10, 0), 40 * 1.2}, {at(10, 2), 42 * 1.2}};
  for (const auto& c : cases) {
    double T = 0;
    ASSERT_TRUE(t.GetTsys(c.mjd, 0, T));
    EXPECT_NEAR(T, c.tsys, 1e-6) << (c.mjd - day) * 24;
  }
  double T = 0;
  // Slot 3 is L of IF 2, filled from the constant second column.
  EXPECT_TRUE(t.GetTsys(at(10, 5), 3, T));
  EXPECT_NEAR(T, 9 * 1.2, 1e-12);
  // Two products and two IFs give slots 0 to 3, so 4 is out of range; the message gives the time
  // as a clock time.
  EXPECT_FALSE(t.GetTsys(at(10, 5), 4, T));
  EXPECT_EQ(std::string(t.m_errMsg.GetString()), "Error> <AAntabTlsc> AN=EF, TSYS for 10:05:00 not found.");
}

namespace {

// Elevation (degrees) of a source from a station at a record time, by ERFA.
double ErfaElevation(const calsim::Observation& o, const calsim::Station& st, const calsim::Source& src, double t) {
  double xyz[3] = {st.X, st.Y, st.Z};
  double elong = 0, phi = 0, height = 0;
  eraGc2gd(ERFA_WGS84, xyz, &elong, &phi, &height);
  const double jd = o.obsDate + t / 86400;
  // Mean sidereal time leaves out the equation of the equinoxes, at most about 1.2 s or 0.005
  // degrees. With a gain slope of 2e-4 per degree that is some 1e-6, far below the 1e-3 the tests
  // allow.
  const double gmst = eraGmst82(jd, 0);
  // The longitude from eraGc2gd is positive to the east, hence added.
  const double ha = gmst + elong - src.ra * ERFA_DD2R;
  double az = 0, el = 0;
  eraHd2ae(ha, src.dec * ERFA_DD2R, phi, &az, &el);
  return el * ERFA_DR2D;
}

}  // namespace

// Writes known Tsys, DPFU and gain curves as ANTAB text, calibrates the file's records with it,
// and compares the change in amplitude with a factor worked out here from the same inputs.
TEST(AAntabData, CalibrateMultipliesByTheSefdsOfTheTwoAntennas) {
  TempDir dir;
  calsim::Observation o = calsim::Layout();
  o.setups = 1;
  o.scans = {{1, 1, 0, 60}, {3, 1, 1200, 60}};
  o.Resize();
  const double dpfu[2] = {0.1, 0.12};
  for (int a = 1; a <= o.antennas(); ++a) {
    o.dpfu[(size_t)(a - 1) * 2] = dpfu[0], o.dpfu[(size_t)(a - 1) * 2 + 1] = dpfu[1];
    // Type 3 is written as ELEV by antabsim::Text, so the curve's argument is the elevation in
    // degrees.
    o.gainCurves[(size_t)a - 1] = {3, {1.0, -2.0e-4}};
    // The three times enclose both scans, so the records need real interpolation. The temperatures
    // differ by antenna, IF and hand, for example 50, 52 and 55 for antenna 1 at time 0 in R1, L1
    // and R2, so that a mixed-up column changes the factor.
    for (double t : {0.0, 600.0, 1300.0}) {
      calsim::TsysPoint p{t, {}};
      for (int i = 0; i < o.ifCount(); ++i)
        for (int q = 0; q < 2; ++q) p.T.push_back(40 + 10 * a + 5 * i + 2 * q + t / 100);
      o.tsysOf(a, 1).push_back(p);
    }
  }
  o.correlation = false;  // values as the sky gives them: the factor is read off directly
  ASSERT_EQ(calsim::Write(dir.path("c.zid"), o), 1);
  Loaded l;
  LoadText(l, dir.path("c.zid"), antabsim::Text(o));
  ASSERT_TRUE(l.ok) << l.data.GetErrMsg().GetString();
  AUVXFile& f = l.file;
  int checked = 0;
  double worst = 0;
  for (int r = 0; r < f.count(); ++r) {
    ASSERT_TRUE(f.SeekUVGroup(r));
    AUVXGroup g;
    ASSERT_TRUE(g.load(f));
    AUVXVisibility v(f), before(f);
    ASSERT_TRUE(v.load(f));
    // Calibrate changes v in place; the copy keeps the values to divide by.
    before = v;
    ASSERT_TRUE(l.data.Calibrate(g, v)) << l.data.GetErrMsg().GetString();
    // Calibrate still has to succeed for the records that are skipped here.
    if (r % 7) continue;  // a sample of records is checked by hand
    const calsim::Source& src = o.source(g.source);
    for (int i = 0; i < o.ifCount(); ++i)
      for (int s = 0; s < 4; ++s) {
        const int code = o.stokes[(size_t)s];
        // p is the hand of the first antenna and q that of the second, 0 for R and 1 for L. Code
        // -3 is RL, so p = 0 and q = 1; code -4 is LR, the reverse.
        const int p = code == -2 || code == -4 ? 1 : 0, q = code == -2 || code == -3 ? 1 : 0;
        double S[2];
        for (int e = 0; e < 2; ++e) {
          const int ant = e ? g.ant2 : g.ant1, hand = e ? q : p;
          const double el = ErfaElevation(o, o.stations[(size_t)ant - 1], src, g.time);
          const double gc = 1.0 - 2.0e-4 * el;
          // The SEFD is Tsys / (DPFU * gain). With Tsys 50, DPFU 0.1 and an elevation of 50
          // degrees the gain is 0.99 and the SEFD about 505.
          S[e] = calsim::TsysAt(o.tsysOf(ant, 1), g.time, i * 2 + hand) / (dpfu[hand] * gc);
        }
        const double m = std::sqrt(S[0] * S[1]);
        for (int c = 0; c < o.channels; ++c) {
          const AUVXComplex &x = v(c, i, s), &x0 = before(c, i, s);
          const double a0 = std::hypot(x0.re, x0.im);
          // The ratio of amplitudes means little when the original one is close to zero.
          if (a0 < 1e-3) continue;
          const double rel = std::fabs(std::hypot(x.re, x.im) / a0 / m - 1);
          EXPECT_LT(rel, 1e-3) << r << " " << i << " " << s;
          worst = std::max(worst, rel);
          EXPECT_EQ(x.weight, x0.weight);
          ++checked;
        }
      }
  }
  // Guards against a pass in which nearly all values were skipped.
  EXPECT_GT(checked, 500);
  std::printf("largest relative departure from the ERFA-based factor: %.3g over %d values\n", worst, checked);
}

// The same polynomial is read with three arguments: elevation, zenith angle and hour angle, all in
// degrees.
TEST(AAntabTlsc, GainCurvesOfTheThreeArgumentsAgainstErfa) {
  TempDir dir;
  calsim::Observation o = OneStation();
  ASSERT_EQ(calsim::Write(dir.path("one.zid"), o), 1);
  const calsim::Station& st = o.stations[0];
  double xyz[3] = {st.X, st.Y, st.Z};
  double elong = 0, phi = 0, height = 0;
  eraGc2gd(ERFA_WGS84, xyz, &elong, &phi, &height);
  for (const char* type : {"ELEV", "ALTAZ", "EQUAT"}) {
    Loaded l;
    LoadText(l, dir.path("one.zid"), std::string("GAIN EF ") + type + " DPFU=0.1,0.12 POLY=1.0,-2.0E-4 /\nTSYS EF INDEX='R1:2','L1:2' /\n");
    ASSERT_TRUE(l.ok) << l.data.GetErrMsg().GetString();
    AAntabTlsc& t = *l.data.m_tlsc(0);
    for (double ra : {10.0, 100.0, 250.0})
      for (double hours : {0.5, 7.0, 19.5}) {
        AUVXSourceItem src{};
        src.RAApp = ra, src.DECApp = 55;
        const double mjd = o.obsDate - 2400000.5 + hours / 24;
        double g[2];
        // The text sets no FREQ, so the frequency passed here meets no limit.
        ASSERT_TRUE(t.GetGain(mjd, 5e9, src, g));
        // Brings the hour angle into -180 to 180 degrees. The polynomial is not periodic: one turn
        // more would move the gain by 2e-4 * 360 = 0.072.
        const double ha = std::remainder(eraGmst82(o.obsDate + hours / 24, 0) + elong - ra * ERFA_DD2R, 2 * ERFA_DPI);
        double az = 0, el = 0;
        eraHd2ae(ha, 55 * ERFA_DD2R, phi, &az, &el);
        const double x = std::string(type) == "ELEV" ? el * ERFA_DR2D : std::string(type) == "ALTAZ" ? 90 - el * ERFA_DR2D : ha * ERFA_DR2D;
        const double want = 1.0 - 2.0e-4 * x;
        EXPECT_NEAR(g[0] / 0.1, want, 1e-3 * std::fabs(want)) << type << " " << ra << " " << hours;
        EXPECT_NEAR(g[1] / 0.12, want, 1e-3 * std::fabs(want)) << type;
      }
  }
  // One coefficient: DPFU times it whatever the place; none: the DPFU alone.
  for (const char* poly : {"POLY=1.0 ", ""}) {
    Loaded l;
    LoadText(l, dir.path("one.zid"), std::string("GAIN EF ELEV DPFU=0.1,0.12 ") + poly + "/\nTSYS EF INDEX='R1:2','L1:2' /\n");
    AUVXSourceItem src{};
    double g[2];
    ASSERT_TRUE(l.data.m_tlsc(0)->GetGain(60000.3, 5e9, src, g));
    EXPECT_EQ(g[0], 0.1);
    EXPECT_EQ(g[1], 0.12);
  }
}

TEST(AAntabData, CalibrateFailuresAndUnscalableValues) {
  TempDir dir;
  // Product code 1 is Stokes I, which belongs to no pair of hands and makes Calibrate report
  // failure below.
  calsim::Observation o = OneStation({-1, -2, 1}, 1);
  o.stations.push_back(calsim::RealStations()[11]);  // ON
  o.Resize();
  ASSERT_EQ(calsim::Write(dir.path("two.zid"), o), 1);
  // One row per antenna is enough, since its value is held at all other times.
  const std::string ef = "TSYS EF INDEX='R1','L1' /\n100 00:00 40 40\n/\n", on = "TSYS ON INDEX='R1','L1' /\n100 00:00 50 50\n/\n";
  // POLY=-1 turns EF's gain into -0.1 and its SEFD into 40 / -0.1 = -400, against +500 for ON. The
  // product under the square root is negative.
  const std::string head = "GAIN EF ELEV DPFU=0.1 FREQ=4000,6000 POLY=-1 /\n" + ef + "GAIN ON ELEV DPFU=0.1 POLY=1 /\n" + on;
  Loaded l;
  LoadText(l, dir.path("two.zid"), head);
  ASSERT_TRUE(l.ok) << l.data.GetErrMsg().GetString();
  AUVXGroup g;
  g.ant1 = 1, g.ant2 = 2, g.source = 1, g.fqSel = 1, g.time = 36000;
  // The sizes are given as IFs, channels, products, while the element access below takes channel,
  // IF, product.
  AUVXVisibility v(1, 2, 3);
  for (int k = 0; k < v.count(); ++k) v.lpArray()[k] = AUVXComplex(1, 2, 0.5);
  // EF's curve is negative, ON's positive: no product can be scaled; the values stay, flagged.
  EXPECT_FALSE(l.data.Calibrate(g, v));
  EXPECT_EQ(std::string(l.data.GetErrMsg().GetString()), "Error> <AAntabData> not interpret stokes 1");
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(v(c, 0, s).re, 1.0f);
      // A flag is a change of the weight's sign; its size is kept.
      EXPECT_EQ(v(c, 0, s).weight, -0.5f);
    }
  // Each case changes one ID of a record whose other IDs are found, so the message tells which
  // lookup failed.
  const struct {
    int source, ant2, fq;
    const char* error;
  } cases[] = {{9, 2, 1, "Error> <AAntabData> not found source ID 9"},
               {1, 3, 1, "Error> <AAntabData> not found antenna ID 3"},
               {1, 2, 4, "Error> <AAntabData> not found frequency ID 4"}};
  for (const auto& c : cases) {
    AUVXGroup h = g;
    h.source = (int16_t)c.source, h.ant2 = (int8_t)c.ant2, h.fqSel = (int8_t)c.fq;
    EXPECT_FALSE(l.data.Calibrate(h, v));
    EXPECT_EQ(std::string(l.data.GetErrMsg().GetString()), c.error);
  }
  // The range of 1000 to 2000 MHz does not cover the data. Load accepts it; the mismatch comes up
  // only when a record is calibrated.
  Loaded far;
  LoadText(far, dir.path("two.zid"), "GAIN EF ELEV DPFU=0.1 FREQ=1000,2000 /\n" + ef + "GAIN ON ELEV DPFU=0.1 /\n" + on);
  ASSERT_TRUE(far.ok) << far.data.GetErrMsg().GetString();
  EXPECT_FALSE(far.data.Calibrate(g, v));
  EXPECT_EQ(std::string(far.data.GetErrMsg().GetString()), "Error> <AAntabTlsc> AN=EF, freq. not in range");
}

}  // namespace antab_antab_test

// Telescope errors and thermal noise put into simulated files: what goes in is what comes out.
#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <numerics/ANormalRand.h>
#include <zid/AUVXHeader.h>

#include "fill/AMErrorsRun.h"
#include "fill/AMNoiseRun.h"
#include "skysim_fill_util.h"

namespace fill_errors_noise_test {

using namespace skysimtest;

namespace {

// Puts known telescope errors and noise into small simulated files and compares the records before
// and after. Because the made files hold (1, 0) everywhere, the phase and amplitude read back are
// the applied error itself. The usual path is to make a file, read its station table, edit the
// rows, run, and read both files again; where exact times or many samples matter, records are
// handed to Apply directly. Random runs repeat from the same seed, which lets tests compare bytes
// or follow the generator draw by draw.
std::string Bytes(const CString& path) {
  std::ifstream f(path.GetString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class ErrorsNoise : public plat::test::GuiTest {
protected:
  // Leftovers of an earlier run are removed first, since some tests count the files in the folder.
  // The result ends in a slash, so file names can be appended directly.
  CString Folder(const char* name) {
    CString f = TempPath(name) + "/";
    std::filesystem::remove_all(f.GetString());
    std::filesystem::create_directories(f.GetString());
    return f;
  }
  // The link collects messages in the fixture, where they add up over several runs. A test that
  // counts them has to clear the list before the run.
  AMWorkLink Link() {
    AMWorkLink l;
    l.message = [this](const CString& m) { messages.push_back(m); };
    return l;
  }
  static AMTlscErrors Rows(const CString& path) {
    AMTlscErrors e;
    AUVXFile f;
    if (f.Open(path, 0)) e.Update(f);
    return e;
  }
  std::vector<CString> messages;
};

// Two stations, 0 to 600 s every 20 s, 2 IFs x 16 channels, RR and LL, all values (1, 0).
CString TwoStations(const CString& folder, int channels = 16) {
  return MakeFilledZID(folder, {Effelsberg(), Westerbork()}, 2, channels, {{0, 600, 1, 0}}, 20);
}

}  // namespace

TEST_F(ErrorsNoise, FringeRateGrowsOverEachIntervalAndKeepsAmplitudes) {
  CString f = Folder("rate");
  CString in = TwoStations(f);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscErrors rows = Rows(in);
  ASSERT_EQ(rows.count(), 2);
  // The rate is in turns per second and only the first station has one. With intervals of 200 s, a
  // record at 260 s is 60 s into its interval and turns by 0.06 of a circle, 21.6 degrees.
  rows(0).rate = 0.001;
  const int ant1 = rows(0).number;
  AMErrInterval ti{0, 600, 200};
  AMErrorsRun run(rows, ti);
  CString out = f + "out.zid";
  AMWorkLink link = Link();
  ASSERT_EQ(run.Run(in, out, link), 1);
  EXPECT_TRUE(messages.empty());
  std::vector<ZIDRecord> a = ReadRecords(in), b = ReadRecords(out);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), 30u);  // 0 to 580 s
  for (size_t r = 0; r < b.size(); ++r) {
    const double t = b[r].g.time, dt = t - 200 * std::trunc(t / 200);
    // A station's phase is added where it is the first antenna of the baseline and subtracted
    // where it is the second.
    const double sign = b[r].g.ant1 == ant1 ? 1 : -1;
    for (int k = 0; k < b[r].v.count(); ++k) {
      const AUVXComplex x = b[r].v.lpArray()[k], y = a[r].v.lpArray()[k];
      // remainder folds the expected phase into -pi to pi, the range in which arg gives the
      // measured one.
      EXPECT_NEAR(std::arg(std::complex<double>(x.re, x.im)), std::remainder(sign * 2 * M_PI * 0.001 * dt, 2 * M_PI), 1e-6)
          << "t " << t;
      EXPECT_NEAR(std::hypot(x.re, x.im), 1.0, 1e-6);
      EXPECT_EQ(x.weight, y.weight);
    }
  }
  // The same run again gives the same bytes.
  CString out2 = f + "out2.zid";
  // A new run object starts the generator and all counters afresh, so equal bytes show that the
  // output depends on the inputs alone.
  AMErrorsRun again(rows, ti);
  ASSERT_EQ(again.Run(in, out2, link), 1);
  EXPECT_EQ(Bytes(out), Bytes(out2));
}

TEST_F(ErrorsNoise, IntervalsStartAtTSAndEndAtTEAndUnknownSetupsAreCounted) {
  CString f = Folder("intervals");
  CString in = TwoStations(f, 4);
  ASSERT_FALSE(in.IsEmpty());
  // The record at 300 s gets a setup id that the frequency table does not hold.
  {
    AUVXFile z;
    ASSERT_TRUE(z.Open(in, 0));
    for (int i = 0; i < z.count(); ++i) {
      AUVXGroup g;
      ASSERT_TRUE(z.SeekUVGroup(i) && g.load(z));
      if (g.time != 300) continue;
      g.fqSel = 77;
      // Seeks the same index again, so that the store overwrites the record just loaded and not a
      // later one.
      ASSERT_TRUE(z.SeekUVGroup(i) && g.store(z));
    }
    z.Close();
  }
  AMTlscErrors rows = Rows(in);
  rows(0).rate = 0.001;
  // The second station's constant 10 degrees enters the baseline with a minus sign, hence the -10
  // in phi below.
  rows(1).phase0 = 10;
  const int ant1 = rows(0).number;
  struct Case {
    AMErrInterval ti;
    // With TS = 50 the records at 0, 20 and 40 s lie ahead of the start, which makes 3. The case
    // with TD = 130 puts interval starts between records: the one at 140 s is 10 s into its
    // interval.
    int before;  // records ahead of TS
  } cases[] = {{{50, 450, 200}, 3}, {{50, 1e6, 0}, 3}, {{0, 1e6, 130}, 0}};
  for (const Case& c : cases) {
    AMErrorsRun run(rows, c.ti);
    CString out = f + "out.zid";
    messages.clear();
    AMWorkLink link = Link();
    ASSERT_EQ(run.Run(in, out, link), 1);
    EXPECT_EQ(run.beforeStart, c.before);
    EXPECT_EQ(run.unknownTelescopes, 1);
    // One message tells of the unknown setup, and a second appears only when records were ahead of
    // TS.
    EXPECT_EQ(messages.size(), c.before ? 2u : 1u);
    std::vector<ZIDRecord> a = ReadRecords(in), b = ReadRecords(out);
    ASSERT_EQ(a.size(), b.size());
    for (size_t r = 0; r < b.size(); ++r) {
      const double t = b[r].g.time;
      // These records must come through bit for bit, so they are compared exactly and not within a
      // tolerance.
      const bool same = t < c.ti.TS || t == 300;
      // For TS = 50 and TD = 200 a record at 260 s has t0 = 250, so phi is 3.6 - 10 = -6.4
      // degrees. TD = 0 means one interval that never restarts.
      const double t0 = c.ti.TD > 0 ? c.ti.TS + std::trunc((t - c.ti.TS) / c.ti.TD) * c.ti.TD : c.ti.TS;
      // Past TE the expected phase is 0, the constant part included; in the first case this holds
      // from 460 s on.
      const double phi = t > c.ti.TE ? 0 : 2 * M_PI * 0.001 * (t - t0) - 10 * M_PI / 180;
      const double sign = b[r].g.ant1 == ant1 ? 1 : -1;
      for (int k = 0; k < b[r].v.count(); ++k) {
        const AUVXComplex x = b[r].v.lpArray()[k], y = a[r].v.lpArray()[k];
        if (same) {
          EXPECT_TRUE(x.re == y.re && x.im == y.im) << "t " << t;
          continue;
        }
        EXPECT_NEAR(std::arg(std::complex<double>(x.re, x.im)), std::remainder(sign * phi, 2 * M_PI), 1e-6) << "t " << t;
        EXPECT_NEAR(std::hypot(x.re, x.im), 1.0, 1e-6);
      }
    }
  }
}

TEST_F(ErrorsNoise, WalkDiscardsOneDeviatePerMissedIntegration) {
  CString f = Folder("walk");
  CString in = TwoStations(f, 1);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscErrors rows = Rows(in);
  rows(0).phaseErr = 1;  // deg per s of integration
  AMErrorsRun run(rows, AMErrInterval{0, 1e6, 0});
  AUVXFile z;
  ASSERT_TRUE(z.Open(in, 0));
  AMWorkLink link = Link();
  // Prepare without Run readies the tables, so that Apply can be fed records at times chosen here.
  ASSERT_EQ(run.Prepare(z, link), 1);
  std::vector<ZIDRecord> recs = ReadRecords(in);
  ASSERT_FALSE(recs.empty());
  // Records at 0 s, 20 s, and after a gap of three integrations at 80 s; two baselines share 20 s.
  ANormalRand ref(1);
  // Radians per unit deviate: 1 degree per second over a 20 s integration is 20 degrees, about
  // 0.349.
  const double scale = M_PI / 180 * 20;
  double w = 0;
  const double times[4] = {0, 20, 20, 80};
  // From 20 s to 80 s is three integrations, of which two were missed; each station therefore
  // throws away two deviates before it draws its own.
  const int skip[4] = {0, 0, 0, 2};
  const bool draws[4] = {true, true, false, true};
  // The first station has to be the first antenna here, or the walk would appear with the opposite
  // sign.
  ASSERT_EQ(recs[0].g.ant1, rows(0).number);
  for (int k = 0; k < 4; ++k) {
    // Starts again from the stored (1, 0), so the measured phase is the whole walk so far and not
    // just the last step.
    ZIDRecord r = recs[0];
    r.g.time = times[k];
    run.Apply(r.g, r.v);
    // The second record at 20 s draws nothing and keeps the phase. The second station has no phase
    // error but still uses up deviates, so they are drawn and dropped to keep both generators in
    // step: two at 0 s, two at 20 s, six at 80 s.
    if (draws[k])
      for (int row = 0; row < 2; ++row) {  // first station, then second, each after its discards
        for (int s = 0; s < skip[k]; ++s) ref.Next(0, 1);
        const double d = ref.Next(0, 1);
        if (row == 0) w += d * scale;
      }
    EXPECT_NEAR(std::arg(std::complex<double>(r.v.lpArray()[0].re, r.v.lpArray()[0].im)), std::remainder(w, 2 * M_PI), 1e-6)
        << "record " << k;
  }
  // A fifth record a step later continues from the same generator state.
  ZIDRecord r = recs[0];
  r.g.time = 100;
  run.Apply(r.g, r.v);
  // One draw is enough for this comparison, because the first station draws before the second and
  // no integration was missed.
  w += ref.Next(0, 1) * scale;
  EXPECT_NEAR(std::arg(std::complex<double>(r.v.lpArray()[0].re, r.v.lpArray()[0].im)), std::remainder(w, 2 * M_PI), 1e-6);
}

// "Ph. err" x is a rate: a file of 20 s records made with 1 deg/s steps by x T = 20 deg per record, and n records
// apart the phases differ by x T sqrt(n), as a random walk does.
TEST_F(ErrorsNoise, PhaseWalkStepsByTheRateTimesTheIntegrationTime) {
  CString f = Folder("walkrms");
  CString in = MakeFilledZID(f, {Effelsberg(), Westerbork()}, 1, 1, {{0, 40000, 1, 0}}, 20);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscErrors rows = Rows(in);
  rows(0).phaseErr = 1;
  AMErrorsRun run(rows, AMErrInterval{-10, 1e6, 0});
  CString out = f + "out.zid";
  AMWorkLink link = Link();
  ASSERT_EQ(run.Run(in, out, link), 1);
  std::vector<double> phase;  // degrees, unwrapped, of the cross records one integration apart
  double last = -1;
  for (const ZIDRecord& r : ReadRecords(out)) {
    if (r.g.ant1 == r.g.ant2) continue;
    // A gap would make a lag in records differ from the lag in time, and the sqrt(n) law below
    // would no longer apply.
    ASSERT_TRUE(last < 0 || r.g.time == last + 20) << r.g.time;
    last = r.g.time;
    const double p = std::arg(std::complex<double>(r.v.lpArray()[0].re, r.v.lpArray()[0].im)) * 180 / M_PI;
    // Adds the shortest way from the last phase: 170 followed by -170 becomes 190. This holds
    // while a step stays under 180 degrees, nine times the expected rms of 20.
    phase.push_back(phase.empty() ? p : phase.back() + std::remainder(p - phase.back(), 360.0));
  }
  ASSERT_GT(phase.size(), 1500u);
  const struct {
    size_t n;
    // Longer lags leave fewer independent differences in the same file, so their rms scatters more
    // and gets more room.
    double tolerance;
  } lags[] = {{1, 0.05}, {4, 0.08}, {25, 0.2}};
  for (const auto& l : lags) {
    double sum = 0;
    size_t count = 0;
    for (size_t k = l.n; k < phase.size(); ++k, ++count) sum += (phase[k] - phase[k - l.n]) * (phase[k] - phase[k - l.n]);
    // The expected rms is 20 degrees for one record, 40 for four and 100 for 25.
    const double rms = std::sqrt(sum / (double)count), want = 1.0 * 20 * std::sqrt((double)l.n);
    EXPECT_NEAR(rms, want, l.tolerance * want) << l.n << " records apart";
  }
}

TEST_F(ErrorsNoise, GainsSwitchesAndUnknownTelescopes) {
  CString f = Folder("gains");
  CString in = TwoStations(f, 1);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscErrors rows = Rows(in);
  rows(0).ampErr = 6;
  rows(1).ampErr = -2;
  rows(0).phase0 = 30;
  struct Case {
    int usePhase, useAmp;
    double amp, phase;
  } cases[] = {{1, 1, std::pow(10.0, 0.2), 30}, {0, 1, std::pow(10.0, 0.2), 0}, {1, 0, 1, 30}};
  // The gains are decibels of amplitude and add over the baseline: 6 - 2 = 4 dB, a factor of
  // 10^(4/20) = 10^0.2, about 1.585. With one switch off, the other error must still be applied in
  // full.
  for (const Case& c : cases) {
    rows.usePhaseErrors = c.usePhase;
    rows.useAmpErrors = c.useAmp;
    CString out = f + "out.zid";
    AMErrorsRun run(rows, AMErrInterval{0, 1e6, 0});
    AMWorkLink link = Link();
    ASSERT_EQ(run.Run(in, out, link), 1);
    for (const ZIDRecord& r : ReadRecords(out)) {
      std::complex<double> x(r.v.lpArray()[0].re, r.v.lpArray()[0].im);
      EXPECT_NEAR(std::abs(x), c.amp, 1e-6);
      EXPECT_NEAR(std::arg(x), (r.g.ant1 == rows(0).number ? 1 : -1) * c.phase * M_PI / 180, 1e-6);
    }
  }
  // Both off is refused; an antenna without a row leaves its records unchanged with one message.
  rows.usePhaseErrors = rows.useAmpErrors = 0;
  AMWorkLink link = Link();
  EXPECT_EQ(AMErrorsRun(rows, AMErrInterval{}).Run(in, f + "x.zid", link), 0);
  EXPECT_FALSE(std::filesystem::exists((f + "x.zid").GetString()));
  rows.usePhaseErrors = 1;
  // No antenna in the file has the number 99 and the file has a single baseline, so all its
  // records lose their second station. The run still succeeds, and input and output are the same
  // path, so the byte comparison covers header and records.
  rows(1).number = 99;
  messages.clear();
  const std::string before = Bytes(in);
  AMErrorsRun unknown(rows, AMErrInterval{0, 1e6, 0});
  EXPECT_EQ(unknown.Run(in, in, link), 1);
  EXPECT_EQ(unknown.unknownTelescopes, (int)ReadRecords(in).size());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Left(26), "index telescope not found:");
  EXPECT_EQ(Bytes(in), before);
}

TEST_F(ErrorsNoise, NoiseFollowsTheRadiometerEquation) {
  // One visibility of 16 channels per record, over 1e5 records, of a baseline with 1000 Jy at both ends.
  AMTlscSfd rows;
  for (int k = 1; k <= 2; ++k) {
    AMSfdItem s;
    s.number = k;
    s.sefd.Add(1000);
    rows.Add(s);
  }
  rows.scanDuration = 100;
  rows.bandwidth = 1e6;
  AUVXGroup g;
  g.ant1 = 1;
  g.ant2 = 2;
  // Bandwidth times duration is 1e8, so 1000 Jy at both ends gives 1000 / 1e4 = 0.1 Jy for the
  // mean over channels. A single one of 16 channels has a 16th of the band and so four times the
  // noise, 0.4.
  for (int channels : {1, 16}) {
    AMNoiseRun run(rows, 7);
    const int n = 100000;
    std::vector<double> re, im;
    double sumAbs2 = 0, avgAbs2 = 0;
    for (int i = 0; i < n; ++i) {
      AUVXVisibility v(1, channels, 1);
      v.GrowBy(1, channels, 1);
      for (int c = 0; c < channels; ++c) v.lpArray()[c].re = 0;
      run.Apply(g, v);
      std::complex<double> mean;
      for (int c = 0; c < channels; ++c) {
        std::complex<double> x(v.lpArray()[c].re, v.lpArray()[c].im);
        sumAbs2 += std::norm(x);
        // Independent noise averages down by the square root of the channel count, so the mean
        // must come back to 0.1 for 1 and for 16 channels alike; noise shared between channels
        // would not.
        mean += x / (double)channels;
        if (c == 0) re.push_back(x.real()), im.push_back(x.imag());
      }
      avgAbs2 += std::norm(mean);
    }
    const double perChannel = 0.1 * std::sqrt((double)channels);
    EXPECT_NEAR(std::sqrt(sumAbs2 / n / channels), perChannel, 0.01 * perChannel) << channels;
    EXPECT_NEAR(std::sqrt(avgAbs2 / n), 0.1, 0.001) << channels;
    double sr = 0, si = 0, sri = 0;
    for (int i = 0; i < n; ++i) sr += re[i] * re[i], si += im[i] * im[i], sri += re[i] * im[i];
    // The rms of the complex value is split evenly between real and imaginary part, each with
    // 1/sqrt(2) of it.
    const double sd = perChannel / std::sqrt(2.0);
    EXPECT_NEAR(std::sqrt(sr / n), sd, 0.01 * sd);
    EXPECT_NEAR(std::sqrt(si / n), sd, 0.01 * sd);
    // The correlation of the two parts; for 1e5 independent pairs its scatter is about 0.003.
    EXPECT_LT(std::abs(sri / std::sqrt(sr * si)), 0.01);
    // Kolmogorov-Smirnov against the normal at 1 %.
    std::sort(re.begin(), re.end());
    double D = 0;
    for (int i = 0; i < n; ++i) {
      const double F = 0.5 * std::erfc(-re[i] / (sd * std::sqrt(2.0)));
      // The empirical distribution jumps from i/n to (i+1)/n at each sorted sample, so the largest
      // distance can lie on either side of the jump and both are tried. The limit is about 0.0052
      // for n = 1e5.
      D = std::max({D, std::abs(F - (double)i / n), std::abs(F - (double)(i + 1) / n)});
    }
    EXPECT_LT(D, 1.63 / std::sqrt((double)n)) << channels;
  }
  // SEFD 0 at one end adds nothing.
  rows(1).sefd(0) = 0;
  AMNoiseRun quiet(rows, 7);
  AUVXVisibility v(1, 16, 2);
  v.GrowBy(1, 16, 2);
  quiet.Apply(g, v);
  for (int k = 0; k < v.count(); ++k) {
    EXPECT_EQ(v.lpArray()[k].re, 0.0f);
    EXPECT_EQ(v.lpArray()[k].im, 0.0f);
  }
}

TEST_F(ErrorsNoise, NoiseRunRefusesBadSettings) {
  CString f = Folder("refuse");
  CString in = TwoStations(f, 1);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscSfd rows;
  {
    AUVXFile z;
    ASSERT_TRUE(z.Open(in, 0));
    rows.Update(z);
  }
  for (int r = 0; r < rows.count(); ++r) rows(r).sefd(0) = rows(r).sefd(1) = 1000;
  struct Case {
    double DT, DF;
    int ifs;
    const char* message;
  } cases[] = {{0, 1e6, 2, "Scan duration and bandwidth must be positive."},
               {100, -1, 2, "Scan duration and bandwidth must be positive."},
               {100, 1e6, 1, "SEFD table has fewer IFs than the file. Choose the input again."}};
  const std::string before = Bytes(in);
  for (const Case& c : cases) {
    AMTlscSfd t = rows;
    t.scanDuration = c.DT;
    t.bandwidth = c.DF;
    // Cuts the IFs from c.ifs on, in the first row only: nothing for 2, one for 1. A single short
    // row is enough for the refusal.
    t(0).sefd.DeleteItems(c.ifs, t(0).sefd.count() - c.ifs);
    messages.clear();
    AMWorkLink link = Link();
    EXPECT_EQ(AMNoiseRun(t, 1).Run(in, in, link), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
  }
  // Input and output were the same path in each case, so a refusal has to come before the first
  // write.
  EXPECT_EQ(Bytes(in), before);
}

TEST_F(ErrorsNoise, StopsAtRandomPointsLeaveTheOutputAsItWas) {
  CString f = Folder("stops");
  CString in = MakeFilledZID(f, {Effelsberg(), Westerbork(), Onsala()}, 2, 16, {{0, 1200, 1, 0}}, 20);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscSfd rows;
  {
    AUVXFile z;
    ASSERT_TRUE(z.Open(in, 0));
    rows.Update(z);
  }
  for (int r = 0; r < rows.count(); ++r) rows(r).sefd(0) = rows(r).sefd(1) = 1000;
  rows.scanDuration = 20;
  rows.bandwidth = 8e6;
  CString out = f + "old.zid";
  { std::ofstream(out.GetString()) << "old output"; }
  const std::string before = Bytes(in);
  std::mt19937 rng(5);
  const int records = (int)ReadRecords(in).size();
  for (int trial = 0; trial < 6; ++trial) {
    int polls = 0;
    // The stop is answered at poll number at, counted from 0: for 0 at the very first poll, and
    // for the full record count only after that many polls have let the run go on.
    const int at = std::uniform_int_distribution<int>(0, records)(rng);
    AMWorkLink link = Link();
    link.stopped = [&] { return polls++ >= at; };
    EXPECT_EQ(AMNoiseRun(rows, 3).Run(in, out, link), 0) << at;
    EXPECT_EQ(Bytes(out), "old output");
    // The input and the old output. The in-place copy is removed at the end of each trial so that
    // this count holds in the next one.
    EXPECT_EQ(FilesIn(f).size(), 2u);  // no scratch file left
    // In place, a stop keeps the records done and header ranges that hold every value.
    CString inplace = f + "inplace.zid";
    std::filesystem::copy_file(in.GetString(), inplace.GetString(), std::filesystem::copy_options::overwrite_existing);
    // The stop function shares this counter, so it starts from 0 again to stop the second run at
    // the same poll.
    polls = 0;
    EXPECT_EQ(AMNoiseRun(rows, 3).Run(inplace, inplace, link), 0);
    AUVXFile z;
    ASSERT_TRUE(z.Open(inplace, 0));
    AUVXHeader h(z);
    z.Close();
    for (const ZIDRecord& r : ReadRecords(inplace))
      for (int k = 0; k < r.v.count(); ++k) {
        // Bounds are enough here: after a stop the file mixes changed and unchanged records, and
        // both kinds must lie within the header's range.
        EXPECT_LE(val(h.mnmx.re().min), r.v.lpArray()[k].re);
        EXPECT_GE(val(h.mnmx.re().max), r.v.lpArray()[k].re);
      }
    std::filesystem::remove(inplace.GetString());
  }
  EXPECT_EQ(Bytes(in), before);
}

TEST_F(ErrorsNoise, AnotherSpellingOfTheInputWorksInPlace) {
  CString f = Folder("spelling");
  CString in = TwoStations(f, 4);
  ASSERT_FALSE(in.IsEmpty());
  AMTlscSfd rows;
  {
    AUVXFile z;
    ASSERT_TRUE(z.Open(in, 0));
    rows.Update(z);
  }
  for (int r = 0; r < rows.count(); ++r) rows(r).sefd(0) = rows(r).sefd(1) = 1000;
  rows.scanDuration = 1;
  // 1000 Jy over 1 s and 1 kHz gives about 32 Jy, or 63 in each of four channels, far above the
  // stored value of 1. The minimum is thus sure to move, which shows that the file was really
  // changed.
  rows.bandwidth = 1e3;
  AMWorkLink link = Link();
  CString other = f + "./sub/../" + CString(std::filesystem::path(in.GetString()).filename().c_str());
  // The folder has to exist, because the system walks through sub before it goes back up by "..".
  std::filesystem::create_directories((f + "sub").GetString());
  ASSERT_EQ(AMNoiseRun(rows, 9).Run(in, other, link), 1);
  EXPECT_EQ(FilesIn(f).size(), 2u);  // the input and the folder
  // The values changed in place and the header's ranges are theirs.
  AUVXFile z;
  ASSERT_TRUE(z.Open(in, 0));
  AUVXHeader h(z);
  z.Close();
  double lo = 1e38, hi = -1e38;
  for (const ZIDRecord& r : ReadRecords(in))
    for (int k = 0; k < r.v.count(); ++k) lo = std::min(lo, (double)r.v.lpArray()[k].re), hi = std::max(hi, (double)r.v.lpArray()[k].re);
  EXPECT_LT(lo, 1.0);
  // After a complete run the ranges must be exact, unlike after a stop. A float widens to double
  // without rounding, so equality is a fair test.
  EXPECT_EQ(val(h.mnmx.re().min), lo);
  EXPECT_EQ(val(h.mnmx.re().max), hi);
}

}  // namespace fill_errors_noise_test

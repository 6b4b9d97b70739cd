// Applying gain solutions to the values of a record, with and without Stokes mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include <platcore/UiScript.h>

#include "gains/AGainArray.h"
#include "test_util.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXVisibility.h"

namespace gains_gain_linear_test {

namespace {

// A frequency table of setup 3 with IF i starting at (i + 1) GHz in 1 MHz channels, loaded
// from its stored form.
AUVXFqTbl makeFreqs(const TempDir& dir, int IFs, int channels) {
  std::string b;
  auto i32 = [&](int32_t v) { b.append((const char*)&v, 4); };
  auto f64 = [&](double v) { b.append((const char*)&v, 8); };
  i32(1);
  i32(IFs);
  for (int i = 0; i < IFs; ++i) {
    f64((i + 1) * 1e9);
    f64(1e6);
  }
  i32(1);
  i32(3);
  i32(IFs);
  i32(IFs);
  i32(channels);
  std::string p = dir.path("fq.bin");
  writeAll(p, b);
  AUVXFqTbl fq;
  AFile f;
  if (f.Open(p.c_str(), 0x8000)) fq.Load(f);
  return fq;
}

// A phase-model solution whose record k has the phase phase0 + k x step, rate terms zero.
AGainArrayItem phaseSolution(double t, double len, int ant, int records, double phase0, double step, int model = 1) {
  AGainArrayItem it;
  it.time = t;
  it.length = len;
  it.source = 1;
  it.freqSel = 3;
  it.antenna = (int16_t)ant;
  it.model = (int16_t)model;
  it.refAnt = 1;
  for (int k = 0; k < records; ++k) {
    AGainParItem p;
    p.t0 = t;
    p.f0 = 1e9;
    p.c[0] = (float)(phase0 + k * step);
    it.pars.Add(p);
  }
  return it;
}

AUVXGroup record(double t, int a1, int a2, int fq = 3) {
  AUVXGroup g;
  g.time = t;
  g.source = 1;
  g.fqSel = (int8_t)fq;
  g.ant1 = (int8_t)a1;
  g.ant2 = (int8_t)a2;
  return g;
}

void fill(AUVXVisibility& vis) {
  for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = AUVXComplex(std::polar(3.0 + k, 0.1 * k).real(), std::polar(3.0 + k, 0.1 * k).imag(), 1);
}

double phaseOf(const AUVXComplex& v) { return std::atan2(v.im, v.re); }
double amplOf(const AUVXComplex& v) { return std::hypot(v.re, v.im); }

AUVXStokes codes(std::vector<int> c) {
  AUVXStokes s;
  s.nStokes = (int16_t)c.size();
  for (size_t k = 0; k < c.size(); ++k) s.codes[k] = (int16_t)c[k];
  return s;
}

class GainLinearTest : public ::testing::Test {
protected:
  TempDir dir;
  AUVXFqTbl fq = makeFreqs(dir, 3, 2);
};

}  // namespace

TEST_F(GainLinearTest, AmplitudeOnly) {
  ASSERT_EQ(fq.GetFreqSelNum(3), 0);
  AGainArray gains(1, 1);
  AGainArrayItem g1 = phaseSolution(0, 60, 1, 1, 2.0, 0, 0), g2 = phaseSolution(0, 60, 2, 1, 1.0, 0, 0);
  g1.pars(0).c[1] = 0;  // gain 2 and gain 1 (complex model)
  gains.Add(g1);
  gains.Add(g2);
  AUVXVisibility vis(1, 1, 1);
  vis(0, 0, 0) = AUVXComplex(0, 4, 0.5);
  AUVXGroup g = record(30, 1, 2);
  EXPECT_EQ(gains.Linear(g, vis, fq, -1, 1, 0), 1);
  EXPECT_NEAR(amplOf(vis(0, 0, 0)), 2, 1e-6);
  EXPECT_NEAR(phaseOf(vis(0, 0, 0)), std::acos(-1.0) / 2, 1e-6);
  EXPECT_EQ(vis(0, 0, 0).weight, 0.5f);
}

TEST_F(GainLinearTest, PhasesPerIFAndChannel) {
  // Two IFs of gains over a record of three IFs: the third stays as it is.
  AGainArray gains(2, 1);
  gains.Add(phaseSolution(0, 60, 1, 2, 0.5, 0.25));
  AGainArrayItem g2 = phaseSolution(0, 60, 2, 2, 0.2, 0);
  g2.pars(1).c[4] = 1e-9f;  // IF 1 of antenna 2 grows with frequency
  gains.Add(g2);
  AUVXVisibility vis(3, 2, 1), before(3, 2, 1);
  fill(vis);
  vis(1, 0, 0).weight = 0;
  vis(0, 1, 0).weight = -1;
  before = vis;
  AUVXGroup g = record(30, 1, 2);
  ASSERT_EQ(gains.Linear(g, vis, fq, -1, 0, 1), 1);
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 2; ++c) {
      const AUVXComplex a = before(c, i, 0), b = vis(c, i, 0);
      if (i == 2 || a.weight <= 0) {
        EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << i << " " << c;
        continue;
      }
      double f = (i + 1) * 1e9 + c * 1e6;
      double p1 = 0.5 + 0.25 * i, p2 = 0.2 + (i == 1 ? 1e-9 * (f - 1e9) : 0);
      EXPECT_NEAR(std::remainder(phaseOf(b) - (phaseOf(a) - (p1 - p2)), 2 * std::acos(-1.0)), 0, 1e-5) << i << " " << c;
      EXPECT_NEAR(amplOf(b), amplOf(a), 1e-5);
    }
}

TEST_F(GainLinearTest, NothingChangesWithoutBothSolutions) {
  AGainArray gains(3, 1);
  gains.Add(phaseSolution(0, 60, 1, 3, 0.5, 0));
  gains.Add(phaseSolution(0, 60, 2, 3, 0.5, 0));
  AUVXVisibility vis(3, 2, 1);
  fill(vis);
  AUVXVisibility before = vis;
  struct Case { const char* what; AUVXGroup g; int source; } cases[] = {
      {"second antenna without solution", record(30, 1, 4), -1},
      {"first antenna without solution", record(30, 4, 2), -1},
      {"other source", record(30, 1, 2), 2},
      {"setup not in the frequency table", record(30, 1, 2, 5), -1},
  };
  for (Case& c : cases) {
    EXPECT_EQ(gains.Linear(c.g, vis, fq, c.source, 1, 1), 0) << c.what;
    EXPECT_EQ(std::memcmp(vis.lpArray(), before.lpArray(), sizeof(AUVXComplex) * vis.count()), 0) << c.what;
  }
  // After the last solution the rate terms go on from the aligned start.
  AGainArray rates(1, 1);
  AGainArrayItem r1 = phaseSolution(0, 60, 1, 1, 0, 0);
  r1.pars(0).c[2] = 0.01f;
  rates.Add(r1);
  rates.Add(phaseSolution(0, 60, 2, 1, 0, 0));
  AUVXVisibility one(1, 1, 1);
  one(0, 0, 0) = AUVXComplex(1, 0, 1);
  AUVXGroup late = record(130, 1, 2);  // aligned start 120: dt = 10
  ASSERT_EQ(rates.Linear(late, one, fq, -1, 0, 1), 1);
  EXPECT_NEAR(phaseOf(one(0, 0, 0)), -0.1, 1e-6);
}

TEST_F(GainLinearTest, StokesMapping) {
  // Gains for RR and LL; data RR, LL, RL, LR, I and a product the gains lack (XX).
  AGainArray gains(2, 2);
  gains.Add(phaseSolution(0, 60, 1, 4, 0.1, 0.1));    // record k: 0.1 (k + 1)
  gains.Add(phaseSolution(0, 60, 2, 4, -0.05, -0.05));  // record k: -0.05 (k + 1)
  AUVXStokes gainStokes = codes({-1, -2}), dataStokes = codes({-1, -2, -3, -4, 1, -5});
  AUVXVisibility vis(2, 2, 6);
  fill(vis);
  vis(1, 1, 4).weight = 0;  // one I value is not counted: it is not met
  AUVXVisibility before = vis;
  plat::UiScript ui;
  AUVXGroup g = record(10, 1, 2);
  ASSERT_EQ(gains.Linear(g, vis, fq, -1, 0, 1, dataStokes, gainStokes), 1);
  ASSERT_EQ(gains.Linear(g, vis, fq, -1, 0, 1, dataStokes, gainStokes), 1) << "a second record of the run";
  EXPECT_EQ(ui.boxCount(), 0) << "nothing is shown while the run goes on";
  EXPECT_EQ(gains.LinearErrors(), 6);

  auto gain1 = [&](int p) { return 0.1 * (p + 1); };
  auto gain2 = [&](int p) { return -0.05 * (p + 1); };
  // Positions in the gain list of the products each antenna uses, per data product.
  int use1[] = {0, 1, 0, 1}, use2[] = {0, 1, 1, 0};
  for (int s = 0; s < 6; ++s)
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 2; ++c) {
        const AUVXComplex a = before(c, i, s), b = vis(c, i, s);
        if (s >= 4) {
          EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << s;
          continue;
        }
        double d = 2 * (gain1(gains.Index(i, use1[s])) - gain2(gains.Index(i, use2[s])));  // applied twice
        EXPECT_NEAR(std::remainder(phaseOf(b) - (phaseOf(a) - d), 2 * std::acos(-1.0)), 0, 1e-5) << s << " " << i << " " << c;
      }

  EXPECT_EQ(gains.ReportLinearErrors(), 6);
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_STREQ(ui.boxes()[0].text, "Err gain linear -> 1 (6 values left unchanged)");
  EXPECT_EQ(ui.boxes()[0].type, (UINT)MB_OK);
  EXPECT_EQ(gains.ReportLinearErrors(), 0);
  EXPECT_EQ(ui.boxCount(), 1) << "nothing more to report";
}

// The gains of a run of channels equal the gain of each channel, for the three models (the phase polynomial of
// model 1 stepped by phasor products over 4096 channels).
TEST(GainChannels, EqualTheGainOfEachChannel) {
  for (int model : {0, 1, 2}) {
    AGainArrayItem item;
    item.model = (int16_t)model;
    AGainParItem p;
    p.t0 = 100, p.f0 = 8.4e9;
    const float c[12] = {0.9f, -0.3f, 2e-4f, 1e-4f, 3e-8f, -2e-8f, 1e-12f, 2e-12f, 1e-7f, -1e-7f, 4e-16f, -3e-16f};
    for (int k = 0; k < 12; ++k) p.c[k] = model == 2 && k == 0 ? 2.5e9f : c[k];
    item.pars.Add(p);
    std::vector<std::complex<double>> run(4096);
    item.Gains(0, 160, 8.3e9, 62500, (int)run.size(), run.data());
    double worst = 0;
    for (int k = 0; k < (int)run.size(); ++k)
      worst = std::max(worst, std::abs(run[(size_t)k] - item.Gain(0, 160, 8.3e9 + k * 62500.0)));
    EXPECT_LT(worst, 1e-9) << model;
  }
}

}  // namespace gains_gain_linear_test

// The Newton self-calibration solver on data made from known polynomial gains: the gains found again, the
// derivatives against central differences, the common phase, the degenerate cases and the line search.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include <platcore/UiScript.h>
#include <selfcal/GenSelfCal.h>
#include <selfcal/MinQuartic.h>

namespace selfcal_solver_test {

namespace {

using cd = std::complex<double>;

// Cells of ratio g_k conj(g_l) from known coefficients (term, antenna) in normalised units, with models whose
// amplitudes vary from cell to cell.
class Known : public GenSelfCal {
public:
  std::vector<std::vector<cd>> truth;  // [term][antenna]; terms the case leaves out are 0
  double rotate = 0;                   // a common phase of the gains the data are made from

  Known(int antennas, int nT, int nF, int quad) {
    nAnt = antennas;
    nTimes = nT;
    nFreqs = nF;
    quadratic = quad;
    tStart = 100;
    tEnd = 100 + 60.0 * std::max(nT - 1, 1);
    fStart = 5e9;
    fEnd = 5e9 + 8e6 * std::max(nF - 1, 1);
    times.GrowBy(nT);
    freqs.GrowBy(nF);
    for (int n = 0; n < nT; ++n) times(n) = tStart + 60.0 * n;
    for (int m = 0; m < nF; ++m) freqs(m) = fStart + 8e6 * m;
    truth.assign(6, std::vector<cd>((size_t)antennas, 0.0));
  }
  // The terms in `terms` get coefficients; antenna 0's constant term is real and positive.
  void Make(const std::vector<int>& terms, double higher = 0.15) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < nAnt; ++k)
      for (int j : terms)
        truth[(size_t)j][(size_t)k] =
            j == 0 ? std::polar(1.0 + 0.2 * u(gen), k == 0 ? 0.0 : 1.2 * u(gen)) : cd(higher * u(gen), higher * u(gen));
  }
  cd TrueGain(int k, int n, int m) const {
    const double t = nTimes > 1 ? n / (nTimes - 1.0) : 0, f = nFreqs > 1 ? m / (nFreqs - 1.0) : 0;
    const double b[6] = {1, t, f, t * t, t * f, f * f};
    cd g = 0;
    for (int j = 0; j < 6; ++j) g += b[j] * truth[(size_t)j][(size_t)k];
    return g * std::polar(1.0, rotate);
  }
  cd GetModel(int k, int l, int n, int m) override { return cd(1.0 + 0.1 * ((k + 2 * l + n + 3 * m) % 5), 0.3 * (k - l)); }
  cd GetRatio(int k, int l, int n, int m) override { return TrueGain(k, n, m) * std::conj(TrueGain(l, n, m)); }
};

struct Case {
  const char* what;
  int nT, nF, quad;
  std::vector<int> terms;  // of the data
  std::vector<int> off;    // switched off by the user
  double within;           // of the coefficients, relative to the largest
};

// With second-order terms a phase slope common to all antennas is nearly free (it changes the products only
// through the third-order remainder), so the loop ends on its relative-change rule before the last digits; the
// larger second-order terms of those cases keep the slope determined.
TEST(GenSelfCal, FindsKnownPolynomialGains) {
  const Case cases[] = {
      {"linear terms", 5, 4, 0, {0, 1, 2}, {}, 1e-8},
      {"one time point", 1, 4, 0, {0, 2}, {}, 1e-8},
      {"one frequency point", 5, 1, 0, {0, 1}, {}, 1e-8},
      {"frequency term switched off", 5, 4, 0, {0, 1}, {2}, 1e-7},
      {"constant only", 5, 4, 0, {0}, {1, 2}, 1e-8},
      {"quadratic terms", 5, 4, 1, {0, 1, 2, 3, 4, 5}, {}, 1e-6},
      {"quadratic, one time point", 1, 4, 1, {0, 2, 5}, {}, 1e-3},  // a free frequency slope of the phase
  };
  for (const Case& c : cases) {
    Known s(8, c.nT, c.nF, c.quad);
    s.Make(c.terms, c.quad ? 0.3 : 0.15);
    for (int j : c.off) s.termOn(j) = 0;
    const int iterations = s.Solve(100);
    EXPECT_GE(iterations, 1) << c.what;
    EXPECT_LE(iterations, 100) << c.what;
    EXPECT_LT(s.Func(), 1e-8) << c.what;
    double scale = 0, err = 0;
    for (int j = 0; j < 6; ++j) {
      AArray<std::complex<float>> got;
      const int n = j == 0 ? s.GetG0(got) : j == 1 ? s.GetGt(got) : j == 2 ? s.GetGf(got) : j == 3 ? s.GetGtt(got)
                                                                       : j == 4 ? s.GetGtf(got) : s.GetGff(got);
      ASSERT_EQ(n, s.TermOn(j) ? 8 : 0) << c.what << " term " << j;
      ASSERT_EQ(got.count(), n);
      for (int k = 0; k < 8; ++k) {
        const cd want = s.truth[(size_t)j][(size_t)k];
        scale = std::max(scale, std::abs(want));
        if (!s.TermOn(j)) {
          EXPECT_EQ(want, cd(0)) << c.what << ": data in a term that is off";
          continue;
        }
        const int o = s.termOffset(j) + k;
        err = std::max(err, std::abs(cd(s.params(o), s.params(o + s.P)) - want));
      }
    }
    EXPECT_LT(err / scale, c.within) << c.what << " after " << iterations << " iterations";
    std::printf("%-34s %d iterations, largest error %.2e\n", c.what, iterations, err / scale);
  }
}

// The misfit does not see a common phase of the gains; Finish makes antenna 0 real at the first point.
TEST(GenSelfCal, CommonPhase) {
  Known a(8, 5, 4, 1), b(8, 5, 4, 1);
  a.Make({0, 1, 2, 3, 4, 5});
  b.Make({0, 1, 2, 3, 4, 5});
  b.rotate = 2.1;
  a.Init();
  b.Init();
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int r = 0; r < a.params.count(); ++r) a.params(r) = b.params(r) = u(gen);
  const double fa = a.CalcFunc(), fb = b.CalcFunc();
  EXPECT_NEAR(fa, fb, 1e-12 * fa);
  for (int k = 0; k < 8; ++k) {
    for (int j = 0; j < 6; ++j) {
      const int o = a.termOffset(j) + k;
      const cd z = cd(a.params(o), a.params(o + a.P)) * std::polar(1.0, 0.7);
      a.params(o) = z.real();
      a.params(o + a.P) = z.imag();
    }
  }
  EXPECT_NEAR(a.CalcFunc(), fa, 1e-12 * fa) << "all gains turned by one phase";
  b.Finish();
  const cd g = b.Gain(0, 0, 0);
  EXPECT_GE(g.real(), 0);
  EXPECT_NEAR(g.imag(), 0, 1e-15);
}

// Gradient and Hessian against central differences of the misfit at a random point.
TEST(GenSelfCal, DerivativesMatchCentralDifferences) {
  for (int quad : {0, 1}) {
    Known s(5, 3, 4, quad);
    s.Make({0, 1, 2, 3, 4, 5});
    s.Init();
    std::mt19937 gen(21);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int r = 0; r < s.params.count(); ++r) s.params(r) = u(gen);
    std::unique_ptr<AMatrix<double>> g(s.Gradient()), H(s.Hessian());
    ASSERT_TRUE(g && H);
    const int N = 2 * s.P;
    ASSERT_EQ((int)g->rows(), N);
    ASSERT_EQ((int)H->rows(), N);
    const double h = 1e-5;
    double gmax = 0, herr = 0, hmax = 0, gerr = 0;
    for (int r = 0; r < N; ++r) {
      const double p = s.params(r);
      s.params(r) = p + h;
      const double fp = s.CalcFunc();
      std::unique_ptr<AMatrix<double>> gp(s.Gradient());
      s.params(r) = p - h;
      const double fm = s.CalcFunc();
      std::unique_ptr<AMatrix<double>> gm(s.Gradient());
      s.params(r) = p;
      gerr = std::max(gerr, std::fabs((fp - fm) / (2 * h) - (*g)(r, 0)));
      gmax = std::max(gmax, std::fabs((*g)(r, 0)));
      for (int q = 0; q < N; ++q) {
        herr = std::max(herr, std::fabs(((*gp)(q, 0) - (*gm)(q, 0)) / (2 * h) - (*H)(q, r)));
        hmax = std::max(hmax, std::fabs((*H)(q, r)));
        EXPECT_EQ((*H)(q, r), (*H)(r, q));
      }
    }
    EXPECT_LT(gerr / gmax, 1e-7) << quad;
    EXPECT_LT(herr / hmax, 1e-7) << quad;
  }
}

TEST(GenSelfCal, GainsOfOneGiveNoSolution) {
  struct Ones : GenSelfCal {
    Ones() {
      nAnt = 4;
      nTimes = 3;
      nFreqs = 2;
      times.GrowBy(3);
      freqs.GrowBy(2);
    }
  } s;
  EXPECT_EQ(s.Solve(100), 0);
  EXPECT_EQ(s.CalcFunc(), 0);
  ASSERT_EQ(s.params.count(), 2 * 4 * 3);
  for (int r = 0; r < s.params.count(); ++r) EXPECT_EQ(s.params(r), r < 4 ? 1.0 : 0.0);
}

TEST(GenSelfCal, MeanGainWithoutPointsIsNaNAndOneMessage) {
  plat::UiScript ui;
  GenSelfCal s;
  s.nAnt = 3;
  s.Init();
  AArray<std::complex<float>> mean;
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(s.GetMeanG(mean), 3);
    ASSERT_EQ(mean.count(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(mean(k).real()) && std::isnan(mean(k).imag()));
  }
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].text.str(), "GetMeanG n = 0, 3 0 0");

  Known k(4, 5, 4, 0);
  k.Make({0, 1, 2});
  k.Init();
  for (int j = 0; j < 3; ++j)
    for (int a = 0; a < 4; ++a) {
      k.params(k.termOffset(j) + a) = k.truth[(size_t)j][(size_t)a].real();
      k.params(k.termOffset(j) + k.P + a) = k.truth[(size_t)j][(size_t)a].imag();
    }
  ASSERT_EQ(k.GetMeanG(mean), 4);
  for (int a = 0; a < 4; ++a) {
    cd sum = 0;
    for (int n = 0; n < 5; ++n)
      for (int m = 0; m < 4; ++m) sum += k.TrueGain(a, n, m);
    EXPECT_NEAR(mean(a).real(), sum.real() / 20, 1e-6);
    EXPECT_NEAR(mean(a).imag(), sum.imag() / 20, 1e-6);
  }
}

// A misfit that is not finite after a step takes the step back and ends the loop.
TEST(ANewton, ANonFiniteMisfitRestoresTheUnknowns) {
  struct Cliff : ANewton {
    double x = 0;
    double Func() override { return x > 2.5 ? std::nan("") : (x - 3) * (x - 3) + 1; }
    AMatrix<double>* Gradient() override {
      auto* g = new AMatrix<double>(1, 1);
      (*g)(0, 0) = 2 * (x - 3);
      return g;
    }
    AMatrix<double>* Hessian() override {
      auto* h = new AMatrix<double>(1, 1);
      (*h)(0, 0) = 2;
      return h;
    }
    double StepLength(AMatrix<double>&, AMatrix<double>*, AMatrix<double>*) override { return 1; }
    void AddStep(AMatrix<double>& d) override { x += d(0, 0); }
  } c;
  EXPECT_EQ(c.Solve(100), 0);
  EXPECT_EQ(c.x, 0);
}

// (x^2 - 1)^2 + y^2 + 1 from a point on the saddle's ridge (x = 0): Newton's step through the Hessian's modulus
// goes down to the saddle point at (0, 0) and not beyond, where the gradient vanishes; the direction of negative
// curvature then leads to a minimum at x = +-1.
TEST(ANewton, LeavesASaddlePointAlongTheNegativeCurvature) {
  struct Saddle : ANewton {
    double x = 0, y = 0.5;
    double F(double a, double b) const { return (a * a - 1) * (a * a - 1) + b * b + 1; }
    double Func() override { return F(x, y); }
    AMatrix<double>* Gradient() override {
      auto* g = new AMatrix<double>(2, 1);
      (*g)(0, 0) = 4 * x * (x * x - 1);
      (*g)(1, 0) = 2 * y;
      return g;
    }
    AMatrix<double>* Hessian() override {
      auto* h = new AMatrix<double>(2, 2);
      h->Zero();
      (*h)(0, 0) = 12 * x * x - 4;
      (*h)(1, 1) = 2;
      return h;
    }
    // The misfit along the line is a quartic: the exact line search, as the gain solver's.
    double StepLength(AMatrix<double>& d, AMatrix<double>* g, AMatrix<double>* H) override {
      const double c0 = Func(), c1 = d(0, 0) * (*g)(0, 0) + d(1, 0) * (*g)(1, 0);
      const double c2 = 0.5 * (d(0, 0) * d(0, 0) * (*H)(0, 0) + d(1, 0) * d(1, 0) * (*H)(1, 1));
      const double fp = F(x + d(0, 0), y + d(1, 0)), fm = F(x - d(0, 0), y - d(1, 0));
      return MinQuartic(c0, c1, c2, (fp - fm) / 2 - c1, (fp + fm) / 2 - c0 - c2);
    }
    void AddStep(AMatrix<double>& d) override {
      x += d(0, 0);
      y += d(1, 0);
    }
  } s;
  const int steps = s.Solve(100);
  EXPECT_GE(steps, 2);
  EXPECT_NEAR(std::fabs(s.x), 1.0, 1e-9);
  EXPECT_NEAR(s.y, 0.0, 1e-9);
  EXPECT_NEAR(s.Func(), 1.0, 1e-15);
}

TEST(MinQuartic, GlobalMinimiserAndDegenerateQuartics) {
  struct Case {
    const char* what;
    double c[5];
    double want;
  } cases[] = {
      // (x^2 - 1)^2 + 0.3 x: minima near -1 and +1, the one near -1 lower.
      {"three critical points", {1, 0.3, -2, 0, 1}, std::nan("")},
      // (x^2 - 1)^2: a tie between -1 and +1; the root found first (k = 0) is +1.
      {"tie", {1, 0, -2, 0, 1}, 1.0},
      {"one critical point", {0, -4, 0, 0, 1}, 1.0},
      {"c4 = 0, c2 > 0", {0, -6, 2, 0.5, 0}, 1.5},
      {"c4 = 0, c2 = 0", {0, -6, 0, 0, 0}, 1.0},
      {"c4 = 0, c2 < 0", {0, -6, -2, 0, 0}, 1.0},
      {"c4 below 1e-12 of the largest", {0, -6, 2, 0, 1e-15}, 1.5},
      // Only a point below the value at 0 is a step: none here.
      {"all zero", {0, 0, 0, 0, 0}, 0.0},
      {"the minimum at 0", {2, 0, 1, 0, 1}, 0.0},
      {"c4 = 0, the step of 1 raises it", {0, 6, -2, 0, 0}, 0.0},
      // Coefficients far apart, as near the end of a solve: Cardano's root, refined, to round-off.
      {"near the end of a solve", {1.0, -2e-6, 1e-6, 1e-12, 1e-11}, 0.99997850135438625},
  };
  for (const Case& c : cases) {
    const double x = MinQuartic(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4]);
    ASSERT_TRUE(std::isfinite(x)) << c.what;
    if (std::isnan(c.want)) {
      // The global minimiser against a fine scan.
      double best = 1e300, at = 0;
      for (double t = -3; t <= 3; t += 1e-5) {
        const double v = c.c[0] + t * (c.c[1] + t * (c.c[2] + t * (c.c[3] + t * c.c[4])));
        if (v < best) best = v, at = t;
      }
      EXPECT_NEAR(x, at, 1e-4) << c.what;
      EXPECT_LT(x, 0) << c.what;
    } else {
      EXPECT_NEAR(x, c.want, 1e-12) << c.what;
    }
  }
}

}  // namespace

}  // namespace selfcal_solver_test

// Random solution cells for the gain solver (antennas, time and frequency points, pairs without data, constant or
// varying gains, noise), and a reference minimum of each found here by a dense least-squares solve from several
// starts, with its own residuals and derivatives.
#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include <selfcal/GenSelfCal.h>

namespace selfcalcells {

using cd = std::complex<double>;

struct CellShape {
  int antennas = 5, nT = 3, nF = 2, quad = 0;
  double gaps = 0.1;       // the fraction of (time, frequency, pair) cells without data
  bool constant = false;   // gains constant over the cell, else linear in time and frequency
  double noise = 0.05;     // per part of a visibility, against models of amplitude 0.5 to 1.5
  unsigned seed = 1;
};

// The cell's data: for antennas k < l at point (n, m) the model M and the ratio X = V / M of the visibility
// V = g_k conj(g_l) M + noise; a cell without data has M = 0 and X = 1, as the interval reader leaves it.
class RandomCell : public GenSelfCal {
public:
  explicit RandomCell(const CellShape& s) : shape(s) {
    nAnt = s.antennas;
    nTimes = s.nT;
    nFreqs = s.nF;
    quadratic = s.quad;
    tStart = 1000;
    tEnd = 1000 + 30.0 * std::max(s.nT - 1, 1);
    fStart = 8.4e9;
    fEnd = 8.4e9 + 2e6 * std::max(s.nF - 1, 1);
    times.GrowBy(s.nT);
    freqs.GrowBy(s.nF);
    for (int n = 0; n < s.nT; ++n) times(n) = tStart + 30.0 * n;
    for (int m = 0; m < s.nF; ++m) freqs(m) = fStart + 2e6 * m;
    std::mt19937 gen(s.seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::normal_distribution<double> normal;
    for (int k = 0; k < nAnt; ++k) {
      truth[0].push_back(std::polar(1 + 0.1 * u(gen), std::numbers::pi * u(gen)));
      for (int j = 1; j < 6; ++j) {
        const bool on = !s.constant && (j < 3 || s.quad);
        truth[j].push_back(on ? cd(0.15 * u(gen), 0.15 * u(gen)) : cd(0));
      }
    }
    const size_t cells = (size_t)s.nT * s.nF * nAnt * nAnt;
    model.assign(cells, 0.0);
    ratio.assign(cells, 1.0);
    for (int n = 0; n < s.nT; ++n)
      for (int m = 0; m < s.nF; ++m)
        for (int k = 0; k < nAnt; ++k)
          for (int l = k + 1; l < nAnt; ++l) {
            const cd M = std::polar(1.0 + 0.5 * u(gen), std::numbers::pi * u(gen));
            const cd V = TrueGain(k, n, m) * std::conj(TrueGain(l, n, m)) * M +
                         s.noise * cd(normal(gen), normal(gen));
            if ((u(gen) + 1) / 2 < s.gaps) continue;
            model[At(k, l, n, m)] = M;
            ratio[At(k, l, n, m)] = V / M;
          }
  }
  size_t At(int k, int l, int n, int m) const { return (((size_t)n * nFreqs + m) * nAnt + k) * nAnt + l; }
  double T(int n) const { return nTimes > 1 ? n / (nTimes - 1.0) : 0.0; }
  double Fq(int m) const { return nFreqs > 1 ? m / (nFreqs - 1.0) : 0.0; }
  cd TrueGain(int k, int n, int m) const {
    const double t = T(n), f = Fq(m), b[6] = {1, t, f, t * t, t * f, f * f};
    cd g = 0;
    for (int j = 0; j < 6; ++j) g += b[j] * truth[j][(size_t)k];
    return g;
  }
  cd GetRatio(int k, int l, int n, int m) override { return k < l ? ratio[At(k, l, n, m)] : std::conj(ratio[At(l, k, n, m)]); }
  cd GetModel(int k, int l, int n, int m) override { return k < l ? model[At(k, l, n, m)] : std::conj(model[At(l, k, n, m)]); }

  // The terms the solver enables on this cell.
  std::vector<int> Terms() const {
    std::vector<int> t;
    for (int j = 0; j < (shape.quad ? 6 : 3); ++j) {
      const bool time = j == 1 || j == 3 || j == 4, freq = j == 2 || j == 4 || j == 5;
      if ((time && nTimes == 1) || (freq && nFreqs == 1)) continue;
      t.push_back(j);
    }
    return t;
  }

  CellShape shape;
  std::vector<cd> truth[6];  // [term][antenna]
  std::vector<cd> model, ratio;
};

// A minimum of the cell's misfit and its gains at every antenna and point, referred as the solver refers them
// (antenna 0 real and not negative at the first point).
struct Minimum {
  double misfit = 1e300;
  std::vector<cd> gains;  // (n, m, k)
  int iterations = 0;
};

// Levenberg-Marquardt on the residuals sqrt(w) (g_k conj(g_l) - X) with the dense matrix of the whole Hessian
// (J^T J and the second derivatives of the products; damped until it is positive definite), the imaginary part of
// antenna 0's constant term held at 0 (the common phase), from the given start (coefficients [term][antenna]).
inline Minimum LeastSquares(const RandomCell& c, const std::vector<std::vector<cd>>& start) {
  const std::vector<int> terms = c.Terms();
  const int E = (int)terms.size(), A = c.nAnt, U = 2 * E * A - 1;
  // Unknown of (term e, antenna k, part h): index 2 (e A + k) + h, less one after the fixed one (e = k = 0, h = 1).
  auto index = [&](int e, int k, int h) {
    const int i = 2 * (e * A + k) + h;
    return i == 1 ? -1 : i > 1 ? i - 1 : i;
  };
  std::vector<double> x((size_t)U);
  auto put = [&](const std::vector<std::vector<cd>>& coef) {
    // The start turned to the gauge: antenna 0's constant term real and not negative.
    const cd turn = std::abs(coef[0][0]) > 0 ? std::conj(coef[0][0]) / std::abs(coef[0][0]) : cd(1);
    for (int e = 0; e < E; ++e)
      for (int k = 0; k < A; ++k) {
        const cd a = coef[(size_t)terms[(size_t)e]][(size_t)k] * turn;
        for (int h = 0; h < 2; ++h)
          if (index(e, k, h) >= 0) x[(size_t)index(e, k, h)] = h ? a.imag() : a.real();
      }
  };
  put(start);
  auto coefficient = [&](const std::vector<double>& v, int e, int k) {
    const int r = index(e, k, 0), i = index(e, k, 1);
    return cd(v[(size_t)r], i >= 0 ? v[(size_t)i] : 0.0);
  };
  auto basis = [&](int n, int m, double* b) {
    const double t = c.T(n), f = c.Fq(m), all[6] = {1, t, f, t * t, t * f, f * f};
    for (int e = 0; e < E; ++e) b[e] = all[terms[(size_t)e]];
  };
  auto gainsAt = [&](const std::vector<double>& v, int n, int m, std::vector<cd>& g) {
    double b[6];
    basis(n, m, b);
    g.assign((size_t)A, 0.0);
    for (int k = 0; k < A; ++k)
      for (int e = 0; e < E; ++e) g[(size_t)k] += b[e] * coefficient(v, e, k);
  };
  auto misfit = [&](const std::vector<double>& v) {
    double F = 0;
    std::vector<cd> g;
    for (int n = 0; n < c.nTimes; ++n)
      for (int m = 0; m < c.nFreqs; ++m) {
        gainsAt(v, n, m, g);
        for (int k = 0; k < A; ++k)
          for (int l = k + 1; l < A; ++l) {
            const double w = std::norm(c.model[c.At(k, l, n, m)]);
            if (w > 0) F += w * std::norm(g[(size_t)k] * std::conj(g[(size_t)l]) - c.ratio[c.At(k, l, n, m)]);
          }
      }
    return F;
  };
  // The normal matrix J^T J and J^T r, row by row of the residuals (each touches the unknowns of two antennas).
  std::vector<double> N((size_t)U * U), rhs((size_t)U);
  std::vector<int> slot((size_t)E * A * 2);
  for (int e = 0; e < E; ++e)
    for (int k = 0; k < A; ++k)
      for (int h = 0; h < 2; ++h) slot[(size_t)((e * A + k) * 2 + h)] = index(e, k, h);
  // With full, the second derivatives of the products are added: the whole Hessian of the misfit, halved.
  auto normal = [&](const std::vector<double>& v, bool full) {
    std::fill(N.begin(), N.end(), 0.0);
    std::fill(rhs.begin(), rhs.end(), 0.0);
    double* const Np = N.data();
    double* const rp = rhs.data();
    const int* const sl = slot.data();
    std::vector<cd> g;
    int at[24];
    double dr[24], di[24];  // the derivative of the residual by each unknown in `at`
    double b[6];
    for (int n = 0; n < c.nTimes; ++n)
      for (int m = 0; m < c.nFreqs; ++m) {
        gainsAt(v, n, m, g);
        basis(n, m, b);
        for (int k = 0; k < A; ++k)
          for (int l = k + 1; l < A; ++l) {
            const double w = std::norm(c.model[c.At(k, l, n, m)]);
            if (!(w > 0)) continue;
            const double s = std::sqrt(w);
            const cd r = s * (g[(size_t)k] * std::conj(g[(size_t)l]) - c.ratio[c.At(k, l, n, m)]);
            const double rr = r.real(), ri = r.imag();
            int na = 0;
            auto add = [&](int u, double re, double im) {
              if (u < 0) return;
              at[na] = u;
              dr[na] = re;
              di[na++] = im;
            };
            for (int e = 0; e < E; ++e) {
              const cd dk = s * b[e] * std::conj(g[(size_t)l]), dl = s * g[(size_t)k] * b[e];
              // By the real and imaginary parts of term e of k (dk, i dk) and of l (dl, -i dl).
              add(sl[(e * A + k) * 2], dk.real(), dk.imag());
              add(sl[(e * A + k) * 2 + 1], -dk.imag(), dk.real());
              add(sl[(e * A + l) * 2], dl.real(), dl.imag());
              add(sl[(e * A + l) * 2 + 1], dl.imag(), -dl.real());
            }
            for (int p = 0; p < na; ++p) {
              rp[at[p]] += dr[p] * rr + di[p] * ri;
              double* row = Np + (size_t)at[p] * U;
              for (int q = 0; q < na; ++q) row[at[q]] += dr[p] * dr[q] + di[p] * di[q];
            }
            if (!full) continue;
            // d^2 (g_k conj g_l) over a part of term e of k and a part of term o of l: b_e b_o (1 or i)(1 or -i),
            // that is 1 for two real or two imaginary parts, -i or i for the mixed ones.
            for (int e = 0; e < E; ++e)
              for (int o = 0; o < E; ++o) {
                const double bb = s * b[e] * b[o];
                const int pk[2] = {sl[(e * A + k) * 2], sl[(e * A + k) * 2 + 1]};
                const int ql[2] = {sl[(o * A + l) * 2], sl[(o * A + l) * 2 + 1]};
                const double t[2][2] = {{bb * rr, -bb * ri}, {bb * ri, bb * rr}};
                for (int hk = 0; hk < 2; ++hk)
                  for (int hl = 0; hl < 2; ++hl) {
                    if (pk[hk] < 0 || ql[hl] < 0) continue;
                    Np[(size_t)pk[hk] * U + ql[hl]] += t[hk][hl];
                    Np[(size_t)ql[hl] * U + pk[hk]] += t[hk][hl];
                  }
              }
          }
      }
  };
  // (N + lambda diag N) step = -rhs by Cholesky; false when not positive definite.
  auto solve = [&](double lambda, std::vector<double>& step) {
    std::vector<double> L((size_t)U * U, 0.0);
    for (int i = 0; i < U; ++i)
      for (int j = 0; j <= i; ++j) {
        double s = N[(size_t)i * U + j] + (i == j ? lambda * N[(size_t)i * U + i] + 1e-300 : 0.0);
        for (int q = 0; q < j; ++q) s -= L[(size_t)i * U + q] * L[(size_t)j * U + q];
        if (i == j) {
          if (!(s > 0)) return false;
          L[(size_t)i * U + i] = std::sqrt(s);
        } else {
          L[(size_t)i * U + j] = s / L[(size_t)j * U + j];
        }
      }
    step.assign((size_t)U, 0.0);
    for (int i = 0; i < U; ++i) {
      double s = -rhs[(size_t)i];
      for (int q = 0; q < i; ++q) s -= L[(size_t)i * U + q] * step[(size_t)q];
      step[(size_t)i] = s / L[(size_t)i * U + i];
    }
    for (int i = U - 1; i >= 0; --i) {
      double s = step[(size_t)i];
      for (int q = i + 1; q < U; ++q) s -= L[(size_t)q * U + i] * step[(size_t)q];
      step[(size_t)i] = s / L[(size_t)i * U + i];
    }
    return true;
  };
  Minimum out;
  double F = misfit(x), lambda = 1e-3;
  std::vector<double> step, trial((size_t)U);
  int still = 0;
  for (int it = 0; it < 300 && still < 2 && lambda < 1e12; ++it) {
    normal(x, true);
    bool taken = false;
    while (lambda < 1e12) {
      if (solve(lambda, step)) {
        for (int i = 0; i < U; ++i) trial[(size_t)i] = x[(size_t)i] + step[(size_t)i];
        const double Ft = misfit(trial);
        if (Ft <= F) {
          still = F - Ft <= 1e-10 * F ? still + 1 : 0;
          x = trial;
          F = Ft;
          lambda = std::max(lambda / 5, 1e-15);
          taken = true;
          break;
        }
      }
      lambda *= 4;
    }
    ++out.iterations;
    if (!taken) break;
  }
  // Gauss-Newton converges slowly along the flat directions of a cell with noise; Newton's steps with the whole
  // Hessian take the last digits.
  for (int it = 0; it < 30; ++it) {
    normal(x, true);
    if (!solve(0.0, step)) break;
    double length = 0;
    for (int i = 0; i < U; ++i) {
      trial[(size_t)i] = x[(size_t)i] + step[(size_t)i];
      length = std::max(length, std::fabs(step[(size_t)i]));
    }
    const double Ft = misfit(trial);
    if (!(Ft <= F)) break;
    x = trial;
    F = Ft;
    ++out.iterations;
    if (length < 1e-13) break;
  }
  out.misfit = F;
  // Antenna 0's constant term is real; a negative one turns every gain by pi.
  const double sign = coefficient(x, 0, 0).real() < 0 ? -1.0 : 1.0;
  std::vector<cd> g;
  for (int n = 0; n < c.nTimes; ++n)
    for (int m = 0; m < c.nFreqs; ++m) {
      gainsAt(x, n, m, g);
      for (const cd& v : g) out.gains.push_back(sign * v);
    }
  return out;
}

// The lowest of the minima from gains of 1 (the solver's own start), from the truth and from `randomStarts`
// random gains.
inline Minimum ReferenceMinimum(const RandomCell& c, int randomStarts) {
  std::vector<std::vector<std::vector<cd>>> starts;
  std::vector<std::vector<cd>> one(6, std::vector<cd>((size_t)c.nAnt, 0.0));
  for (int k = 0; k < c.nAnt; ++k) one[0][(size_t)k] = 1.0;
  starts.push_back(one);
  starts.push_back(std::vector<std::vector<cd>>(c.truth, c.truth + 6));
  std::mt19937 gen(c.shape.seed * 7919u + 13u);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int s = 0; s < randomStarts; ++s) {
    std::vector<std::vector<cd>> r(6, std::vector<cd>((size_t)c.nAnt, 0.0));
    for (int k = 0; k < c.nAnt; ++k) {
      r[0][(size_t)k] = std::polar(1 + 0.3 * u(gen), std::numbers::pi * u(gen));
      for (int j = 1; j < 6; ++j) r[(size_t)j][(size_t)k] = cd(0.3 * u(gen), 0.3 * u(gen));
    }
    starts.push_back(r);
  }
  Minimum best;
  for (const auto& s : starts) {
    Minimum m = LeastSquares(c, s);
    if (m.misfit < best.misfit) best = m;
  }
  return best;
}

// The solver's coefficients [term][antenna], each part moved by up to `jitter`.
inline std::vector<std::vector<cd>> SolverCoefficients(const GenSelfCal& s, double jitter, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-jitter, jitter);
  std::vector<std::vector<cd>> c(6, std::vector<cd>((size_t)s.nAnt, 0.0));
  for (int j = 0; j < 6; ++j)
    if (s.TermOn(j))
      for (int k = 0; k < s.nAnt; ++k)
        c[(size_t)j][(size_t)k] = cd(s.params(s.termOffset(j) + k) + u(gen), s.params(s.termOffset(j) + s.P + k) + u(gen));
  return c;
}

// The solver's gains at every point, in the order of Minimum::gains.
inline std::vector<cd> SolverGains(const GenSelfCal& s) {
  std::vector<cd> g;
  for (int n = 0; n < s.nTimes; ++n)
    for (int m = 0; m < s.nFreqs; ++m)
      for (int k = 0; k < s.nAnt; ++k) g.push_back(s.Gain(k, n, m));
  return g;
}

inline double LargestDifference(const std::vector<cd>& a, const std::vector<cd>& b) {
  if (a.size() != b.size()) return 1e300;
  double d = 0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

}  // namespace selfcalcells

#include "selfcal/GenSelfCal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <platcore/CString.h>
#include <platcore/uihooks.h>
#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include "selfcal/MinQuartic.h"

namespace {

// Normalised to [0, 1] over the span; a single point, or a span of 0, at 0.
void normalise(AArray<double>& v, int n, double start, double end) {
  const double span = end - start;
  for (int i = 0; i < n && i < v.count(); ++i) v(i) = n >= 2 && span != 0 ? (v(i) - start) / span : 0.0;
}

// Below this many antenna-pair terms a pass is done on the calling thread: waking the pool costs more than the
// pass (a cell of 30 antennas is about a thousand). The serial pass runs the same body over the whole range, so
// the values are the same either way.
constexpr double kParallelTerms = 1e5;

template <class Body>
void forRange(bool wide, int n, int grain, const Body& body) {
  if (wide) tbb::parallel_for(tbb::blocked_range<int>(0, n, grain), body);
  else body(tbb::blocked_range<int>(0, n, grain));
}

}  // namespace

GenSelfCal::GenSelfCal() : params(0, 0, 256), termOn(6), termOffset(0, 0, 8), times(0, 0, 256), freqs(0, 0, 256) {
  for (int j = 0; j < 6; ++j) termOn(j) = 1;
}

void GenSelfCal::Init() {
  normalise(times, nTimes, tStart, tEnd);
  normalise(freqs, nFreqs, fStart, fEnd);
  if (!quadratic) {
    termOn(3) = termOn(4) = termOn(5) = 0;
    nTerms = 3;
  }
  if (nTimes == 1) termOn(1) = termOn(3) = termOn(4) = 0;
  if (nFreqs == 1) termOn(2) = termOn(4) = termOn(5) = 0;
  // Enabled terms packed in term order.
  termOffset.GrowBy(nTerms);
  enabledTerm_.clear();
  int offset = 0;
  for (int j = 0; j < nTerms; ++j) {
    termOffset(j) = offset;
    if (termOn(j)) {
      enabledTerm_.push_back(j);
      offset += nAnt;
    }
  }
  enabled_ = (int)enabledTerm_.size();
  P = nAnt * enabled_;
  params.GrowBy(2 * P);
  params.ZeroInit();
  for (int k = 0; k < nAnt && k < P; ++k) params(k) = 1.0;
  TakeData();
}

void GenSelfCal::TakeData() {
  pairs_ = nAnt > 1 ? nAnt * (nAnt - 1) / 2 : 0;
  const size_t cells = (size_t)std::max(nTimes, 0) * (size_t)std::max(nFreqs, 0) * (size_t)pairs_;
  w_.assign(cells, 0.0);
  x_.assign(cells, {0.0, 0.0});
  for (int n = 0; n < nTimes; ++n)
    for (int m = 0; m < nFreqs; ++m)
      for (int k = 0; k < nAnt; ++k)
        for (int l = k + 1; l < nAnt; ++l) {
          const double w = GetWeight(k, l, n, m);
          const std::complex<double> x = GetRatio(k, l, n, m);
          // A cell without data adds nothing, whatever its ratio holds.
          if (!(w > 0) || !std::isfinite(w) || !std::isfinite(x.real()) || !std::isfinite(x.imag())) continue;
          const size_t c = Cell(n, m) + (size_t)Pair(k, l);
          w_[c] = w;
          x_[c] = x;
        }
}

void GenSelfCal::Basis(int n, int m, double* b) const {
  const double t = n < times.count() ? times(n) : 0.0, f = m < freqs.count() ? freqs(m) : 0.0;
  const double all[6] = {1.0, t, f, t * t, t * f, f * f};
  for (int e = 0; e < enabled_; ++e) b[e] = all[enabledTerm_[(size_t)e]];
}

std::complex<double> GenSelfCal::Gain(int k, int n, int m) const {
  double b[6];
  Basis(n, m, b);
  std::complex<double> g = 0;
  for (int e = 0; e < enabled_; ++e) {
    const int o = termOffset(enabledTerm_[(size_t)e]) + k;
    g += b[e] * std::complex<double>(params(o), params(o + P));
  }
  return g;
}

void GenSelfCal::Gains(std::vector<std::complex<double>>& g) const {
  g.resize((size_t)nTimes * (size_t)nFreqs * (size_t)nAnt);
  for (int n = 0; n < nTimes; ++n)
    for (int m = 0; m < nFreqs; ++m)
      for (int k = 0; k < nAnt; ++k) g[((size_t)n * nFreqs + m) * nAnt + k] = Gain(k, n, m);
}

double GenSelfCal::CalcFunc() {
  if (nTimes < 1 || nFreqs < 1 || pairs_ < 1) return 0;
  const int threads = std::max(1, tbb::info::default_concurrency());
  const int grain = std::max(1, (nTimes + threads - 1) / threads);
  // The deterministic form: the same data give the same misfit, and so the same solution, on every run.
  return tbb::parallel_deterministic_reduce(
      tbb::blocked_range<int>(0, nTimes, grain), 0.0,
      [&](const tbb::blocked_range<int>& r, double sum) {
        std::vector<std::complex<double>> g((size_t)nAnt);
        for (int n = r.begin(); n < r.end(); ++n)
          for (int m = 0; m < nFreqs; ++m) {
            for (int k = 0; k < nAnt; ++k) g[(size_t)k] = Gain(k, n, m);
            const size_t cell = Cell(n, m);
            for (int k = 0, p = 0; k < nAnt; ++k)
              for (int l = k + 1; l < nAnt; ++l, ++p) {
                const double w = w_[cell + (size_t)p];
                if (w == 0) continue;
                const std::complex<double> d = g[(size_t)k] * std::conj(g[(size_t)l]) - x_[cell + (size_t)p];
                sum += w * (d.real() * d.real() + d.imag() * d.imag());
              }
          }
        return sum;
      },
      [](double a, double b) { return a + b; });
}

AMatrix<double>* GenSelfCal::Gradient() {
  AMatrix<double>* out = new AMatrix<double>(2 * P, 1);
  if (P < 1 || !out->lpMatrix()) {
    delete out;
    return nullptr;
  }
  out->Zero();
  std::vector<std::complex<double>> g;
  Gains(g);
  double* col = out->lpMatrix();
  const bool wide = (double)nTimes * nFreqs * nAnt * nAnt >= kParallelTerms;
  forRange(wide, 2, 1, [&](const tbb::blocked_range<int>& halves) {
    for (int half = halves.begin(); half < halves.end(); ++half) {
      double b[6];
      for (int n = 0; n < nTimes; ++n)
        for (int m = 0; m < nFreqs; ++m) {
          Basis(n, m, b);
          const std::complex<double>* gp = &g[((size_t)n * nFreqs + m) * nAnt];
          const size_t cell = Cell(n, m);
          for (int k = 0; k < nAnt; ++k) {
            double s = 0;
            for (int l = 0; l < nAnt; ++l) {
              if (l == k) continue;
              const size_t c = cell + (size_t)(k < l ? Pair(k, l) : Pair(l, k));
              const double w = w_[c];
              if (w == 0) continue;
              const std::complex<double> x = k < l ? x_[c] : std::conj(x_[c]);
              const std::complex<double> gk = gp[k], gl = gp[l];
              s += half == 0 ? w * (gk.real() * std::norm(gl) - x.real() * gl.real() + x.imag() * gl.imag())
                             : w * (gk.imag() * std::norm(gl) - x.real() * gl.imag() - x.imag() * gl.real());
            }
            for (int e = 0; e < enabled_; ++e) col[termOffset(enabledTerm_[(size_t)e]) + k + half * P] += 2 * b[e] * s;
          }
        }
    }
  });
  return out;
}

AMatrix<double>* GenSelfCal::Hessian() {
  const int N = 2 * P;
  AMatrix<double>* H = new AMatrix<double>(N, N);
  if (P < 1 || !H->lpMatrix()) {
    delete H;
    return nullptr;
  }
  H->Zero();
  std::vector<std::complex<double>> g;
  Gains(g);
  // Rows of one half and one antenna per task: every task writes its own rows, all their columns.
  const bool wide = (double)nTimes * nFreqs * nAnt * nAnt >= kParallelTerms;
  forRange(wide, 2, 1, [&](const tbb::blocked_range<int>& halves) {
    for (int hu = halves.begin(); hu < halves.end(); ++hu)
      forRange(wide, nAnt, 1, [&](const tbb::blocked_range<int>& ants) {
        std::vector<double> s((size_t)(2 * nAnt));  // by column half and antenna
        double b[6];
        for (int k = ants.begin(); k < ants.end(); ++k)
          for (int n = 0; n < nTimes; ++n)
            for (int m = 0; m < nFreqs; ++m) {
              Basis(n, m, b);
              const std::complex<double>* gp = &g[((size_t)n * nFreqs + m) * nAnt];
              const size_t cell = Cell(n, m);
              const std::complex<double> gk = gp[k];
              double same = 0;
              for (int l = 0; l < nAnt; ++l) {
                s[(size_t)l] = s[(size_t)(nAnt + l)] = 0;
                if (l == k) continue;
                const size_t c = cell + (size_t)(k < l ? Pair(k, l) : Pair(l, k));
                const double w = w_[c];
                if (w == 0) continue;
                const std::complex<double> x = k < l ? x_[c] : std::conj(x_[c]);
                const std::complex<double> gl = gp[l];
                same += w * std::norm(gl);
                if (hu == 0) {
                  s[(size_t)l] = 2 * w * (2 * gk.real() * gl.real() - x.real());
                  s[(size_t)(nAnt + l)] = 2 * w * (2 * gk.real() * gl.imag() + x.imag());
                } else {
                  s[(size_t)l] = 2 * w * (2 * gk.imag() * gl.real() - x.imag());
                  s[(size_t)(nAnt + l)] = 2 * w * (2 * gk.imag() * gl.imag() - x.real());
                }
              }
              s[(size_t)(hu * nAnt + k)] = 2 * same;
              for (int e = 0; e < enabled_; ++e) {
                double* row = H->row(termOffset(enabledTerm_[(size_t)e]) + k + hu * P);
                for (int o = 0; o < enabled_; ++o) {
                  const double bc = b[e] * b[o];
                  double* col = row + termOffset(enabledTerm_[(size_t)o]);
                  for (int l = 0; l < nAnt; ++l) {
                    col[l] += bc * s[(size_t)l];
                    col[l + P] += bc * s[(size_t)(nAnt + l)];
                  }
                }
              }
            }
      });
  });
  return H;
}

double GenSelfCal::StepLength(AMatrix<double>& step, AMatrix<double>* gradient, AMatrix<double>* hessian) {
  const int N = 2 * P;
  if (!gradient || !hessian || (int)step.size() != N) return 1.0;
  const double* d = step.lpMatrix();
  double c1 = 0, c2 = 0;
  for (int r = 0; r < N; ++r) {
    c1 += d[r] * gradient->lpMatrix()[r];
    const double* h = hessian->row(r);
    double hd = 0;
    for (int q = 0; q < N; ++q) hd += h[q] * d[q];
    c2 += d[r] * hd;
  }
  c2 /= 2;
  const double c0 = Func();
  const std::vector<double> p(params.lpArray(), params.lpArray() + N);
  for (int r = 0; r < N; ++r) params(r) = p[(size_t)r] + d[r];
  const double Fplus = Func();
  for (int r = 0; r < N; ++r) params(r) = p[(size_t)r] - d[r];
  const double Fminus = Func();
  for (int r = 0; r < N; ++r) params(r) = p[(size_t)r];
  const double c3 = (Fplus - Fminus) / 2 - c1, c4 = (Fplus + Fminus) / 2 - c0 - c2;
  return MinQuartic(c0, c1, c2, c3, c4);
}

void GenSelfCal::AddStep(AMatrix<double>& step) {
  const int N = std::min(2 * P, (int)step.size());
  for (int r = 0; r < N; ++r) params(r) += step.lpMatrix()[r];
}

AMatrix<double>* GenSelfCal::GaugeDirection() {
  if (P < 1 || params.count() < 2 * P) return nullptr;
  // A phase common to every gain: each coefficient c turns towards i c.
  auto* n = new AMatrix<double>(2 * P, 1);
  for (int r = 0; r < P; ++r) {
    n->lpMatrix()[r] = -params(r + P);
    n->lpMatrix()[r + P] = params(r);
  }
  return n;
}

void GenSelfCal::Finish() {
  if (nAnt < 1 || P < 1) return;
  const std::complex<double> g0 = Gain(0, 0, 0);
  const double phi = std::atan2(g0.imag(), g0.real()), c = std::cos(phi), s = std::sin(phi);
  for (int e = 0; e < enabled_; ++e)
    for (int k = 0; k < nAnt; ++k) {
      const int o = termOffset(enabledTerm_[(size_t)e]) + k;
      const double re = params(o), im = params(o + P);
      params(o) = re * c + im * s;
      params(o + P) = -re * s + im * c;
    }
}

std::vector<double> GenSelfCal::Unknowns() const {
  if (P < 1 || params.count() < 2 * P) return {};
  return std::vector<double>(params.lpArray(), params.lpArray() + 2 * P);
}

void GenSelfCal::SetUnknowns(const std::vector<double>& x) {
  for (int r = 0; r < 2 * P && r < (int)x.size(); ++r) params(r) = x[(size_t)r];
}

bool GenSelfCal::FurtherStart(int s) {
  if (nAnt > kRestartAntennas) return false;
  if (s <= 2) return RatioStart(s == 2);
  if (nAnt > kRandomAntennas || s > 2 + kRandomStarts || P < 1) return false;
  // Constant gains of amplitude 1 and phases spread at random, the same on every run.
  std::mt19937 gen(7919u * (unsigned)s);
  std::uniform_real_distribution<double> phase(-M_PI, M_PI);
  std::vector<double> start((size_t)(2 * P), 0.0);
  for (int k = 0; k < nAnt; ++k) {
    const double a = k ? phase(gen) : 0.0;
    start[(size_t)k] = std::cos(a);
    start[(size_t)(k + P)] = std::sin(a);
  }
  SetUnknowns(start);
  return true;
}

bool GenSelfCal::RatioStart(bool allAntennas) {
  if (P < 1 || nAnt < 2 || nTimes < 1 || nFreqs < 1 || w_.empty()) return false;
  const size_t A = (size_t)nAnt;
  // The antenna with the most weight over the cell is the reference of the phases.
  std::vector<double> total(A, 0.0);
  for (int n = 0; n < nTimes; ++n)
    for (int m = 0; m < nFreqs; ++m)
      for (int k = 0; k < nAnt; ++k)
        for (int l = k + 1; l < nAnt; ++l) {
          const double w = w_[Cell(n, m) + (size_t)Pair(k, l)];
          total[(size_t)k] += w;
          total[(size_t)l] += w;
        }
  const int ref = (int)(std::max_element(total.begin(), total.end()) - total.begin());
  if (!(total[(size_t)ref] > 0)) return false;
  // The gains of every point alone, by alternating solves, each antenna's against the others' (every second one
  // averaged with the previous, which makes the alternation converge), and each antenna's weight there.
  const size_t points = (size_t)nTimes * (size_t)nFreqs;
  std::vector<std::complex<double>> pg(points * A, 1.0);
  std::vector<double> pw(points * A, 0.0);
  std::vector<std::complex<double>> next(A);
  for (int n = 0; n < nTimes; ++n)
    for (int m = 0; m < nFreqs; ++m) {
      const size_t cell = Cell(n, m), at = ((size_t)n * (size_t)nFreqs + (size_t)m) * A;
      auto w = [&](int k, int l) { return w_[cell + (size_t)(k < l ? Pair(k, l) : Pair(l, k))]; };
      auto x = [&](int k, int l) { return k < l ? x_[cell + (size_t)Pair(k, l)] : std::conj(x_[cell + (size_t)Pair(l, k)]); };
      std::complex<double>* g = &pg[at];
      for (int k = 0; k < nAnt; ++k)
        for (int l = 0; l < nAnt; ++l)
          if (l != k) pw[at + (size_t)k] += w(k, l);
      for (int it = 0; it < 100; ++it) {
        double change = 0, size = 0;
        for (int k = 0; k < nAnt; ++k) {
          std::complex<double> num = 0;
          double den = 0;
          for (int l = 0; l < nAnt; ++l) {
            if (l == k) continue;
            const double wl = w(k, l);
            if (wl == 0) continue;
            num += wl * x(k, l) * g[l];
            den += wl * std::norm(g[l]);
          }
          next[(size_t)k] = den > 0 ? num / den : g[k];
        }
        for (size_t k = 0; k < A; ++k) {
          const std::complex<double> v = it % 2 ? (next[k] + g[k]) / 2.0 : next[k];
          change += std::norm(v - g[k]);
          size += std::norm(v);
          g[k] = v;
        }
        if (!(change > 1e-20 * size)) break;
      }
      for (size_t k = 0; k < A; ++k)
        if (!std::isfinite(std::norm(g[k]))) pw[at + k] = 0;
    }
  // The phase common to a point's gains is free: referred to the antenna of the most weight, or turned to agree
  // best, over all antennas, with the point of the most weight (itself referred to that antenna).
  size_t first = 0;
  {
    double most = -1;
    for (size_t p = 0; p < points; ++p) {
      double sum = 0;
      for (size_t k = 0; k < A; ++k) sum += pw[p * A + k];
      if (sum > most) {
        most = sum;
        first = p;
      }
    }
  }
  auto toReference = [&](size_t p) {
    const std::complex<double> r = pg[p * A + (size_t)ref];
    const double size = std::abs(r);
    const std::complex<double> turn = size > 0 ? std::conj(r) / size : std::complex<double>(1.0, 0.0);
    for (size_t k = 0; k < A; ++k) pg[p * A + k] *= turn;
  };
  toReference(first);
  for (size_t p = 0; p < points; ++p) {
    if (p == first) continue;
    if (!allAntennas) {
      toReference(p);
      continue;
    }
    std::complex<double> overlap = 0;
    for (size_t k = 0; k < A; ++k)
      if (pw[p * A + k] > 0 && pw[first * A + k] > 0) overlap += std::conj(pg[p * A + k]) * pg[first * A + k];
    const double size = std::abs(overlap);
    if (size > 0)
      for (size_t k = 0; k < A; ++k) pg[p * A + k] *= overlap / size;
    else
      toReference(p);
  }
  // Per antenna the weighted normal equations of the terms over the points.
  const size_t E = (size_t)enabled_;
  std::vector<double> normal(A * E * E, 0.0);
  std::vector<std::complex<double>> rhs(A * E, 0.0);
  double b[6];
  for (int n = 0; n < nTimes; ++n)
    for (int m = 0; m < nFreqs; ++m) {
      const size_t at = ((size_t)n * (size_t)nFreqs + (size_t)m) * A;
      Basis(n, m, b);
      for (size_t k = 0; k < A; ++k) {
        const double wk = pw[at + k];
        if (!(wk > 0)) continue;
        for (size_t e = 0; e < E; ++e) {
          rhs[k * E + e] += wk * b[e] * pg[at + k];
          for (size_t o = 0; o < E; ++o) normal[(k * E + e) * E + o] += wk * b[e] * b[o];
        }
      }
    }
  // Each antenna's terms by elimination with pivoting; a term the points do not fix stays at 0, and an antenna
  // without any data keeps a gain of 1.
  std::vector<double> start((size_t)(2 * P), 0.0);
  for (int k = 0; k < nAnt; ++k) {
    double* a = &normal[(size_t)k * E * E];
    std::complex<double>* r = &rhs[(size_t)k * E];
    std::vector<std::complex<double>> c(E, 0.0);
    std::vector<bool> fixed(E, false);
    double top = 0;
    for (size_t e = 0; e < E; ++e) top = std::max(top, a[e * E + e]);
    if (top > 0) {
      std::vector<size_t> order(E);
      for (size_t e = 0; e < E; ++e) order[e] = e;
      for (size_t col = 0; col < E; ++col) {
        size_t p = col;
        for (size_t q = col + 1; q < E; ++q)
          if (std::fabs(a[q * E + col]) > std::fabs(a[p * E + col])) p = q;
        if (!(std::fabs(a[p * E + col]) > 1e-9 * top)) continue;
        if (p != col) {
          for (size_t o = 0; o < E; ++o) std::swap(a[p * E + o], a[col * E + o]);
          std::swap(r[p], r[col]);
        }
        fixed[col] = true;
        for (size_t q = 0; q < E; ++q) {
          if (q == col || a[q * E + col] == 0) continue;
          const double f = a[q * E + col] / a[col * E + col];
          for (size_t o = 0; o < E; ++o) a[q * E + o] -= f * a[col * E + o];
          r[q] -= f * r[col];
        }
      }
      for (size_t e = 0; e < E; ++e)
        if (fixed[e]) c[e] = r[e] / a[e * E + e];
    }
    if (!fixed[0]) c[0] = 1.0;
    for (size_t e = 0; e < E; ++e) {
      if (!std::isfinite(std::norm(c[e]))) return false;
      const int o = termOffset(enabledTerm_[e]) + k;
      start[(size_t)o] = c[e].real();
      start[(size_t)(o + P)] = c[e].imag();
    }
  }
  SetUnknowns(start);
  return true;
}

void GenSelfCal::NoteNoPoints(const CString& text) {
  if (meanShown_) return;
  meanShown_ = true;
  AfxMessageBox(text);
}

int GenSelfCal::GetMeanG(AArray<std::complex<float>>& out) {
  out.GrowBy(nAnt);
  const int N = nTimes * nFreqs;
  if (N <= 0) {
    CString text;
    text.Format("GetMeanG n = 0, %d %d %d", nAnt, nTimes, nFreqs);
    NoteNoPoints(text);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int k = 0; k < out.count(); ++k) out(k) = {nan, nan};
    return out.count();
  }
  for (int k = 0; k < out.count(); ++k) {
    float re = 0, im = 0;
    for (int n = 0; n < nTimes; ++n)
      for (int m = 0; m < nFreqs; ++m) {
        const std::complex<double> g = Gain(k, n, m);
        re += (float)g.real();
        im += (float)g.imag();
      }
    out(k) = {re / (float)N, im / (float)N};
  }
  return out.count();
}

int GenSelfCal::GetTerm(int j, AArray<std::complex<float>>& out) {
  if (!TermOn(j) || P < 1) {
    out.Free();
    return 0;
  }
  out.GrowBy(nAnt);
  const int o = termOffset(j);
  for (int k = 0; k < out.count(); ++k) out(k) = {(float)params(o + k), (float)params(o + P + k)};
  return out.count();
}

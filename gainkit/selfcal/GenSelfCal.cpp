/*
 * Fits complex antenna gains, each a polynomial of up to second order in time and frequency, so
 * that the products g_k conj(g_l) match given ratios in weighted least squares. Init fixes the
 * layout of the unknowns and caches the data, so it must run before the rest. The misfit,
 * gradient, Hessian, line search and gauge direction then serve a Newton loop such as ANewton's,
 * all working on params: P real parts followed by P imaginary parts. Finish fixes the free common
 * phase, and GetMeanG and GetTerm read the solution out.
 */
#include "selfcal/GenSelfCal.h"

#include <cmath>
#include <limits>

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
  // With start 100 and end 300, a time of 150 becomes 0.25. The array is overwritten, so it must
  // hold raw values on entry.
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
  // With a single time t is 0, so the terms t, t*t and t*f vanish everywhere; left on, their
  // coefficients would have zero gradient and empty Hessian rows. The next line does the same for
  // a single frequency.
  if (nTimes == 1) termOn(1) = termOn(3) = termOn(4) = 0;
  if (nFreqs == 1) termOn(2) = termOn(4) = termOn(5) = 0;
  // Enabled terms packed in term order.
  termOffset.GrowBy(nTerms);
  enabledTerm_.clear();
  int offset = 0;
  for (int j = 0; j < nTerms; ++j) {
    // A disabled term gets the offset of the next enabled one: with 4 antennas and only term 1
    // off, the offsets start 0, 4, 4. Check termOn before using an offset.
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
  // The first enabled term starts at 1 for each antenna, which with the constant term on makes
  // every gain 1. All zeros would not do as a start: the gradient vanishes there.
  for (int k = 0; k < nAnt && k < P; ++k) params(k) = 1.0;
  TakeData();
}

void GenSelfCal::TakeData() {
  pairs_ = nAnt > 1 ? nAnt * (nAnt - 1) / 2 : 0;
  const size_t cells = (size_t)std::max(nTimes, 0) * (size_t)std::max(nFreqs, 0) * (size_t)pairs_;
  // Weight 0 marks a pair without usable data. The loop below overwrites it only for positive
  // finite weights with finite ratios, and the later passes skip whatever is still 0.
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

// Fills b with the enabled terms' values only, packed as in enabledTerm_, so b needs room for six
// and index e is not the term number.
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
    // With terms 0 and 1 on and t = 0.5, the gain is the constant coefficient plus half the linear
    // one.
    g += b[e] * std::complex<double>(params(o), params(o + P));
  }
  return g;
}

void GenSelfCal::Gains(std::vector<std::complex<double>>& g) const {
  // Order is time, then frequency, then antenna: with 2 frequencies and 3 antennas, n = 1, m = 0,
  // k = 2 is at (1 * 2 + 0) * 3 + 2 = 8. Gradient and Hessian index by the same rule.
  g.resize((size_t)nTimes * (size_t)nFreqs * (size_t)nAnt);
  for (int n = 0; n < nTimes; ++n)
    for (int m = 0; m < nFreqs; ++m)
      for (int k = 0; k < nAnt; ++k) g[((size_t)n * nFreqs + m) * nAnt + k] = Gain(k, n, m);
}

double GenSelfCal::CalcFunc() {
  if (nTimes < 1 || nFreqs < 1 || pairs_ < 1) return 0;
  const int threads = std::max(1, tbb::info::default_concurrency());
  // Rounded up: 10 times on 4 threads give a grain of 3. The grain sets how the sum is split, so
  // another thread count can change its last digits.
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
            // p simply counts up here, so Pair(k, l) must number the pairs in this same order, k
            // first and then l: with 4 antennas, (0,1), (0,2), (0,3), (1,2) are 0 to 3.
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
  // One task takes the derivatives by real parts and the other those by imaginary parts; they
  // write separate halves of the column, so no locking is needed.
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
              // Each pair is stored once, for k < l; seen from the other antenna its ratio is the
              // conjugate.
              const std::complex<double> x = k < l ? x_[c] : std::conj(x_[c]);
              const std::complex<double> gk = gp[k], gl = gp[l];
              // Real or imaginary part of w (g_k |g_l|^2 - x g_l), half the derivative by g_k.
              // With g_k = 2 and g_l = x = w = 1 it is 1, and the doubling below gives 2, the
              // slope of (g_k - 1)^2 at 2.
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
                // The scratch row is reused for every cell, so it is cleared before the skips;
                // otherwise a pair without data would keep the previous cell's value.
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
              // Has to follow the loop, which clears slot k. The mixed real-imaginary second
              // derivative of one antenna's own gain is 0, so its slot in the other half stays 0.
              s[(size_t)(hu * nAnt + k)] = 2 * same;
              for (int e = 0; e < enabled_; ++e) {
                double* row = H->row(termOffset(enabledTerm_[(size_t)e]) + k + hu * P);
                for (int o = 0; o < enabled_; ++o) {
                  // The chain rule from gains to coefficients: at t = 0.5 the block of t against
                  // t*t is weighted 0.5 * 0.25 = 0.125.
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

// Along a straight line the gain products are quadratic in the step length, so the misfit is
// exactly a quartic. Its first three coefficients come from the misfit, gradient and Hessian,
// which must belong to the current params; the other two come from the misfit at lengths +1 and
// -1. With c0 = 10, c1 = -8, c2 = 3, Fplus = 6 and Fminus = 22, c3 is 0 and c4 is 1.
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
  // Restored from the copy rather than by adding d back, so that no rounding error stays in the
  // unknowns.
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
  // For c = a + ib, i c is -b + ia. Such a turn cancels in g_k conj(g_l), so the misfit does not
  // change along it.
  for (int r = 0; r < P; ++r) {
    n->lpMatrix()[r] = -params(r + P);
    n->lpMatrix()[r + P] = params(r);
  }
  return n;
}

void GenSelfCal::Finish() {
  if (nAnt < 1 || P < 1) return;
  // Every coefficient is multiplied by exp(-i phi), which makes antenna 0's gain at the first time
  // and frequency real and not negative while the misfit stays the same. If that gain is i, then c
  // = 0 and s = 1, and it becomes 1. A gain of 0 gives phi = 0 and no turn.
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

void GenSelfCal::NoteNoPoints(const CString& text) {
  if (meanShown_) return;
  meanShown_ = true;
  AfxMessageBox(text);
}

// Averages the fitted gains over all time and frequency cells with equal weight, including cells
// that had no data.
int GenSelfCal::GetMeanG(AArray<std::complex<float>>& out) {
  out.GrowBy(nAnt);
  const int N = nTimes * nFreqs;
  if (N <= 0) {
    CString text;
    text.Format("GetMeanG n = 0, %d %d %d", nAnt, nTimes, nFreqs);
    NoteNoPoints(text);
    // The caller still gets one value per antenna, and NaN cannot be mistaken for a gain.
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
  // Without this test a disabled term would return the coefficients of the next enabled one, whose
  // offset it shares.
  if (!TermOn(j) || P < 1) {
    out.Free();
    return 0;
  }
  out.GrowBy(nAnt);
  const int o = termOffset(j);
  // These coefficients belong to times and frequencies normalised by Init, not to raw ones.
  for (int k = 0; k < out.count(); ++k) out(k) = {(float)params(o + k), (float)params(o + P + k)};
  return out.count();
}

/*
 * Run bins the samples, then in each outer pass smooths them through a box spectrum, turns the
 * autocorrelation of the residual into a power spectrum and uses that to predict the empty cells
 * step by step. The work arrays change roles on the way: R is first the box and then the residual,
 * P the spectrum of each in turn, so the stages cannot be reordered freely. Transforms are
 * unscaled, and their length factor cancels in the quotients.
 */
#include "AMLDarn4.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <numerics/FFT1D.h>

int DarnLength(int n) {
  // Doubling stops at 2^30, the largest power of two an int holds, so the shift cannot overflow.
  int m = 1;
  while (m < n && m < (1 << 30)) m <<= 1;
  return m;
}

AMLDarn4::AMLDarn4() : estimate(0, 0, 256), smoothed(0, 0, 256) {}

void AMLDarn4::Convolve(const double* P, complex* D, int n, int mode) {
  // A forward transform between two conjugations equals a backward one. In mode 0 the norms are
  // real and need no first conjugation.
  FFT1D(D, n, -1, 1.0);
  if (mode)
    for (int k = 0; k < n; ++k) D[k] = P[k] * std::conj(D[k]);
  else
    for (int k = 0; k < n; ++k) D[k] = complex(std::norm(D[k]), 0.0);
  FFT1D(D, n, -1, 1.0);
  for (int k = 0; k < n; ++k) D[k] = std::conj(D[k]);
}

int AMLDarn4::NormalizedSmooth(const double* P, const double* w, complex* V, int n, int cells, int* mode,
                               double threshold) {
  std::vector<complex> U((size_t)n), Z((size_t)n);
  for (int i = 0; i < cells && i < n; ++i) {
    U[(size_t)i] = complex((double)(float)w[i], 0.0);
    Z[(size_t)i] = V[i];
  }
  Convolve(P, U.data(), n, *mode);
  Convolve(P, Z.data(), n, *mode);
  // Indices past n/2 stand for negative lags: n = 128 with 100 cells gives K = 65. Cells from K on
  // keep their input, and SpectrumFromLags stops at the same limit.
  const int K = (int)std::min((double)cells, n * 0.5 + 1);
  int g = 0;
  bool accepted = false;
  complex last;
  for (int k = 0; k < K; ++k) {
    const double u = U[(size_t)k].real();
    if (u < threshold) {
      ++g;
      continue;
    }
    V[k] = Z[(size_t)k] / u;
    // With 2 at cell 3, 8 at cell 6 and g = 2, d is 2 and cells 5 and 4 become 6 and 4. A leading
    // gap has d = 0 and copies the first accepted value.
    if (g > 0) {
      const complex d = accepted ? (V[k] - last) / (double)(g + 1) : complex();
      for (int i = 1; i <= g; ++i) V[k - i] = V[k] - (double)i * d;
    }
    g = 0;
    last = V[k];
    accepted = true;
  }
  if (!accepted) return 0;
  // In mode 0 four trailing cells keep 0.75, 0.5, 0.25 and 0 of the last imaginary part.
  for (int i = 1; i <= g; ++i) {
    complex& c = V[K - g + i - 1];
    c = *mode ? last : complex(last.real(), last.imag() * (1.0 - (double)i / g));
  }
  return 1;
}

void AMLDarn4::SpectrumFromLags(const complex* L, double* out, int n, int lags, int mirror) {
  std::vector<complex> H((size_t)n);
  H[0] = L[0];
  const int K = (int)std::min((double)lags, n * 0.5 + 1);
  for (int i = 1; i < K; ++i) {
    H[(size_t)i] = L[i];
    H[(size_t)(n - i)] = std::conj(L[i]);
  }
  // Index n/2 is its own mirror, so its value must be real for the spectrum to be real.
  H[(size_t)(n / 2)].imag(0.0);
  FFT1D(H.data(), n, +1, 1.0);
  for (int i = 0; i < n; ++i) out[i] = H[(size_t)i].real();
  if (mirror)
    for (int j = 0; j <= n / 2 - 2; ++j) out[n - 1 - j] = out[j + 1];
}

const float* AMLDarn4::GetValue(int) { return nullptr; }
double AMLDarn4::GetTime(int) { return 0; }
int AMLDarn4::GetCount() { return 0; }
std::pair<double, double> AMLDarn4::GetRange() { return {0.0, 0.0}; }

int AMLDarn4::Run(int N, int Iters, int, double eps) {
  const auto started = std::chrono::steady_clock::now();
  const int S = GetCount();
  const auto [t0, t1] = GetRange();
  NN = N1 = kStar = F = passes = predictions = 0;
  M = DarnLength(N);
  if (N < 2 || !(t1 > t0)) return 0;
  // Both become counts below: only finite values an int holds.
  if (!(Amin >= 1 && Amin <= 1e9) || !(L0 >= 0 && L0 <= 1e9)) return 0;
  const int M2 = 2 * M;
  estimate.GrowBy(N).ZeroInit();
  smoothed.GrowBy(N).ZeroInit();
  if (estimate.count() != N || smoothed.count() != N) return 0;
  complex* X = estimate.lpArray();
  complex* Y = smoothed.lpArray();
  std::vector<complex> R((size_t)N), W((size_t)M), rho((size_t)N);
  std::vector<double> c((size_t)N), w((size_t)N), P((size_t)M2);
  const double delta = (t1 - t0) / (N - 1);

  // Samples to their nearest cell; half a cell past the end still belongs to the last one.
  for (int s = 0; s < S; ++s) {
    const double t = GetTime(s);
    if (!(t >= t0)) continue;
    // With t0 = 0 and delta = 4, t = 9.9 gives 2.975 and cell 2, t = 10 gives cell 3. The range is
    // tested before the cast to int.
    const double x = (t - t0) / delta + 0.5;
    if (!(x < N)) continue;
    const int j = (int)x;
    const float* z = GetValue(s);
    X[j] += complex(z[0], z[1]);
    c[(size_t)j] += 1;
    ++NN;
  }
  const int A = (int)Amin;
  const double tau = A - 0.5;
  if (NN == 0) {
    if (log) *log << "\nWARNING NN = 0\n\n";
    return 1;
  }
  // Chosen so that the box holds about A samples: A = 2, N = 1000 and NN = 100 give F = 10, a box
  // of 21 cells with some 2.1 samples.
  F = std::clamp((int)(A * 0.5 * N / NN + 0.5), 1, N - 1);
  w = c;

  double cross = 0, floorP = 0, total = 0, lambda = 0, e = 0, theta = 0;
  int it = 0;
  const int outer = (int)L0;
  for (int J = 0; J < outer; ++J) {
    ++passes;
    std::fill(R.begin(), R.end(), complex());
    for (int i = 0; i <= F && i < N; ++i) R[(size_t)i] = 1.0;
    SpectrumFromLags(R.data(), P.data(), M2, N, 1);
    for (int j = 0; j < N; ++j) Y[j] = X[j];
    int mode = 1;
    if (!NormalizedSmooth(P.data(), w.data(), Y, M2, N, &mode, tau)) return 0;
    // Until here X holds sums and w counts, so the smoothing gave weighted means. Now each
    // occupied cell becomes its own mean with weight 1, and each empty one takes the smoothed
    // value.
    if (J == 0) {
      std::fill(R.begin(), R.end(), complex());
      N1 = 0;
      for (int j = 0; j < N; ++j) {
        double& cj = c[(size_t)j];
        if (cj < 0.5) {
          X[j] = Y[j];
          continue;
        }
        if (cj > 1.5) {
          X[j] /= cj;
          cj = 1;
        }
        R[(size_t)j] = X[j] - Y[j];
        ++N1;
      }
      w = c;
    } else {
      for (int j = 0; j < N; ++j) R[(size_t)j] = X[j] - Y[j];
    }

    rho = R;
    mode = 0;
    // The weights' autocorrelation is M times the number of pairs at a lag. With A = 2 the limit
    // is 1.5 M, so two pairs pass and one does not, with room for rounding.
    if (!NormalizedSmooth(P.data(), w.data(), rho.data(), M, N, &mode, M * tau)) return 0;
    const double r0 = rho[0].real();
    // Lags are divided by differing pair counts and could exceed lag 0, which no true
    // autocorrelation does.
    for (int k = 1; k < N; ++k) {
      const double a = std::abs(rho[(size_t)k]);
      if (a > r0 && a > 0) rho[(size_t)k] *= r0 / a;
    }
    // The correlation above used the earlier fill too; only afterwards are the gaps reset, so that
    // the prediction starts anew from the samples.
    if (J > 0)
      for (int j = 0; j < N; ++j)
        if (c[(size_t)j] <= 0.5) {
          X[j] = Y[j];
          R[(size_t)j] = complex();
        }

    SpectrumFromLags(rho.data(), P.data(), M, N, 0);
    double pmax = 0;
    for (int k = 0; k < M; ++k) pmax = std::max(pmax, P[(size_t)k]);
    // The floor also lifts negative values, keeping P usable as a power spectrum.
    floorP = pmax * 1e-4;
    for (int k = 0; k < M; ++k) P[(size_t)k] = std::max(P[(size_t)k], floorP);

    for (it = 0; it < Iters; ++it) {
      ++predictions;
      std::fill(W.begin(), W.end(), complex());
      std::copy(R.begin(), R.end(), W.begin());
      Convolve(P.data(), W.data(), M, 1);
      total = cross = 0;
      for (int j = 0; j < N; ++j)
        if (c[(size_t)j] > 0.5) {
          total += std::norm(R[(size_t)j]);
          cross += R[(size_t)j].real() * W[(size_t)j].real() + R[(size_t)j].imag() * W[(size_t)j].imag();
        }
      e = N1 > 0 ? std::sqrt(total / N1) : 0.0;
      if (it == 0) theta = e * eps;
      // As P is nowhere below floorP, M * floorP * total is the least cross can be; at that bound
      // only floor-level power is left. The test also catches a zero residual before the division.
      if (cross <= M * floorP * total) break;
      lambda = total / cross;
      for (int j = 0; j < N; ++j) {
        if (c[(size_t)j] > 0.5)
          R[(size_t)j] -= lambda * W[(size_t)j];
        else
          X[j] += lambda * W[(size_t)j];
      }
      if (e <= theta) break;
    }

    std::fill(W.begin(), W.end(), complex());
    for (int j = 0; j < N; ++j) W[(size_t)j] = X[j];
    FFT1D(W.data(), M, -1, 1.0);
    // Short transforms have no search range and take this value: M = 128 gives 9.
    kStar = M / 16 + 1;
    if (M / 16 > 15) {
      double best = 0;
      for (int k = 16; k <= M / 16; ++k)
        if (std::abs(W[(size_t)k]) > best) {
          best = std::abs(W[(size_t)k]);
          kStar = k;
        }
    }
    std::fill(w.begin(), w.end(), 1.0);
    // The half-width for the next pass is 0.55 of the dominant period in cells: M = 1024 and kStar
    // = 32 give 17.
    F = std::clamp((int)(0.55 * M / kStar), 1, N - 1);
  }

  // The labels differ from the variables: Q prints the box half-width F, and F prints the stopping
  // level theta.
  if (log) {
    const double seconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() * 0.001;
    std::ostream& o = *log;
    o << "N0 = " << S << ", dt =" << delta << ", eps = " << eps << ", N = " << N << ", M = " << M << "\n";
    o << "a1 = " << cross << ", g = " << floorP << ", N1 = " << N1 << "\n";
    o << "smax = " << Iters << ", iter = " << it << ", Q = " << F << ", a = " << total << "\n";
    o << "lambda = " << lambda << ", e = " << e << ", NN = " << NN << ", F = " << theta << ", time =" << seconds
      << "\n";
    o << std::string(43, '-') << "\n";
  }
  return 1;
}

#include "mem/EntromapMem.h"

#include <numbers>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include <platcore/CWnd.h>
#include <platcore/files.h>

#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "imaging/AStopFlag.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"
#include "numerics/FFT1D.h"

using cfloat = std::complex<float>;

namespace {

const int kStepsPerPass = 100;
const int kHistoryRows = 10;
const int kHistoryRing = 4;  // passes after the tenth cycle through rows 4..9
const int kNewtonLimit = 200;

bool isPow2(int n) { return n >= 2 && (n & (n - 1)) == 0; }

// A J x N float image as a map file: default header, x and y from -1 to 1, the value range of the
// finite pixels. Written through a scratch file that replaces the target when complete.
int writeImage(const CString& path, const float* pixels, int J, int N) {
  AMatrix<float> m((unsigned)J, (unsigned)N);
  if (!m.lpMatrix()) return 0;
  TMinMax range;
  range.x = TMnMx(-1, 1);
  range.y = TMnMx(-1, 1);
  for (int i = 0; i < J * N; ++i) {
    m.lpMatrix()[i] = pixels[i];
    if (std::isfinite(pixels[i])) range.z.check(pixels[i]);
  }
  AMapFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  AMapHeader header;
  const int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(m);
  if (!(f.Close() && ok) || plat::renameFile(scratch, path) != 0) {
    plat::removeFile(scratch);
    return 0;
  }
  return 1;
}

void swapQuadrants(cfloat* w, int J, int N) {
  const int A = J / 2, B = N / 2;
  for (int i = 0; i < A; ++i) {
    cfloat* top = w + (size_t)i * N;
    cfloat* bottom = w + (size_t)(i + A) * N;
    for (int j = 0; j < B; ++j) {
      std::swap(top[j], bottom[j + B]);
      std::swap(bottom[j], top[j + B]);
    }
  }
}

// Every column, then every row, each one-dimensional transform divided by its length.
int forward2D(cfloat* w, int J, int N) {
  std::vector<cfloat> col((size_t)J);
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < J; ++r) col[(size_t)r] = w[(size_t)r * N + c];
    if (!FFT1D(col.data(), J, 1, 1.0)) return 0;
    for (int r = 0; r < J; ++r) w[(size_t)r * N + c] = col[(size_t)r];
  }
  for (int r = 0; r < J; ++r)
    if (!FFT1D(w + (size_t)r * N, N, 1, 1.0)) return 0;
  return 1;
}

// The half-plane grid as a J x N real image with its centre at (J/2, N/2): row halves swapped, every column
// by FFT1D, every row by the half-spectrum step and an FFT1D of N/2, quadrants swapped. The grid is used up.
std::vector<float> toImage(AMatrix<cfloat>& grid, int J, int N) {
  std::vector<float> out;
  const int C = (int)grid.columns(), M = N / 2;
  if ((int)grid.rows() != J || C != M + 1) return out;
  for (int r = 0; r < J / 2; ++r) std::swap_ranges(grid.row((unsigned)r), grid.row((unsigned)r) + C, grid.row((unsigned)(r + J / 2)));
  std::vector<cfloat> col((size_t)J);
  for (int c = 0; c < C; ++c) {
    for (int r = 0; r < J; ++r) col[(size_t)r] = grid((unsigned)r, (unsigned)c);
    if (!FFT1D(col.data(), J, -1, 1.0)) return out;
    for (int r = 0; r < J; ++r) grid((unsigned)r, (unsigned)c) = col[(size_t)r];
  }
  out.resize((size_t)J * N);
  for (int r = 0; r < J; ++r) {
    cfloat* x = grid.row((unsigned)r);
    RealFFTStep(x, M, -1);
    if (!FFT1D(x, M, -1, 1.0)) return std::vector<float>();
    // The M complex results are the N real samples of the row.
    const float* samples = reinterpret_cast<const float*>(x);
    std::copy(samples, samples + N, out.begin() + (size_t)r * N);
  }
  grid = AMatrix<cfloat>();
  for (int i = 0; i < J / 2; ++i) {
    float* top = out.data() + (size_t)i * N;
    float* bottom = out.data() + (size_t)(i + J / 2) * N;
    for (int j = 0; j < M; ++j) {
      std::swap(top[j], bottom[j + M]);
      std::swap(bottom[j], top[j + M]);
    }
  }
  return out;
}

struct Log {
  double H[kHistoryRows][15] = {};
};

const char* const kHistoryNames[15] = {"s", "dro", "Sc", "sigma", "Ie", "T", "A", "Is",
                                       "Imin", "dmax", "dmin", "Imax", "ro", "n", "Iee"};

// Created through a scratch file; a log that cannot be written is skipped.
void writeLog(const CString& path, const std::string& text) {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return;
  const int ok = f.Write(text.data(), (int)text.size()) != 0;
  if (!(f.Close() && ok) || plat::renameFile(scratch, path) != 0) plat::removeFile(scratch);
}

}  // namespace

int MaxEntropyIteration(AMatrix<cfloat>& Gb, AMatrix<cfloat>& Gm, const AMatrix<float>& S0, int options, int K,
                        double tau, double sigmaE, double X, double Y, const CString& logPath, const CString& folder,
                        CWnd* status, int* stop) {
  if (IsStopRaised(stop)) return 0;
  const int J = (int)Gb.rows(), C = (int)Gb.columns(), N = 2 * C - 2;
  if (!isPow2(J) || !isPow2(N) || (int)Gm.rows() != J || (int)Gm.columns() != C) return 0;
  const bool fromStart = (options & 1) != 0;
  if (fromStart && ((int)S0.rows() != J || (int)S0.columns() != N)) return 0;
  const int L = J / 2, M = N / 2, P = J * N, T = 20 * (N + J);
  const size_t nP = (size_t)P;

  // Nyquist column off; G0 keeps the uncorrected beam grid for the model image.
  for (int r = 0; r < J; ++r) {
    Gb((unsigned)r, (unsigned)M) = 0;
    Gm((unsigned)r, (unsigned)M) = 0;
  }
  AMatrix<cfloat> G0(Gb);

  // Pixel-response correction, by distance from zero frequency (u = 0 in column 0, v = 0 in row L).
  std::vector<double> sx((size_t)M + 1), sy((size_t)L + 1);
  sx[0] = sy[0] = 1;
  for (int j = 1; j <= M; ++j) sx[(size_t)j] = std::sin(j * std::numbers::pi / N) / (j * std::numbers::pi / N);
  for (int i = 1; i <= L; ++i) sy[(size_t)i] = std::sin(i * std::numbers::pi / J) / (i * std::numbers::pi / J);
  for (int r = 0; r < J; ++r)
    for (int c = 0; c < C; ++c) {
      cfloat& b = Gb((unsigned)r, (unsigned)c);
      if (b.real() == 0) continue;
      const float f = (float)(sx[(size_t)std::min(c, M)] * sy[(size_t)std::abs(r - L)]);
      b *= f * f;
      Gm((unsigned)r, (unsigned)c) *= f;
    }

  std::vector<float> B = toImage(Gb, J, N), D = toImage(Gm, J, N);
  if (B.empty() || D.empty()) return 0;
  const double Bmax = B[(size_t)L * N + M];
  const double Q = Bmax / Y, Xp = X / Bmax, sigma0 = std::sqrt(X / Y);
  const float inv = (float)(1.0 / Bmax);
  for (size_t p = 0; p < nP; ++p) {
    B[p] *= inv;
    D[p] *= inv;
  }
  std::vector<float> I(nP, 0.0f), E(nP, 0.0f);
  if (fromStart) std::copy(S0.lpMatrix(), S0.lpMatrix() + nP, I.begin());
  writeImage(folder + entromem::kBeam, B.data(), J, N);
  writeImage(folder + entromem::kDirty, D.data(), J, N);
  writeImage(folder + entromem::kStart, I.data(), J, N);

  double SI = 0, SE = 0;
  for (size_t p = 0; p < nP; ++p)
    if (I[p] >= 1e-38f) {
      SI += I[p];
      E[p] = (float)(I[p] * std::log((double)I[p]));
      SE += E[p];
    }
  const double ctau = std::log(sigmaE) * tau;

  // Model image: the start image through the uncorrected beam grid.
  std::vector<float> R;
  {
    std::vector<cfloat> W(nP);
    for (size_t p = 0; p < nP; ++p) W[p] = cfloat(I[p], 0.0f);
    swapQuadrants(W.data(), J, N);
    if (!forward2D(W.data(), J, N)) return 0;
    swapQuadrants(W.data(), J, N);
    for (int r = 0; r < J; ++r)
      for (int j = 0; j < M; ++j) G0((unsigned)r, (unsigned)j) *= W[(size_t)r * N + j + M];
    R = toImage(G0, J, N);
    if (R.empty()) return 0;
    const float scale = (float)((double)J * N / Bmax);
    for (float& v : R) v *= scale;
    writeImage(folder + entromem::kModel, R.data(), J, N);
  }
  if (IsStopRaised(stop)) return 0;
  for (size_t p = 0; p < nP; ++p) R[p] = D[p] - R[p];
  writeImage(folder + entromem::kResidual, R.data(), J, N);

  Log log;
  std::vector<double> Lambda((size_t)T + 1, 0.0);
  int s = 0, h = -1, sa = 0, rLast = 0, cLast = 0, lastBestRow = P;
  double dLast = 0, TD = 0;
  double eta = 0, eta0 = 0, tau1 = 0, A = 0, F = 0, Fpass = 0, t0 = 0, t1 = 0, dt = 0, I0 = 0, Imax1 = 0,
         nmin = 0, Sc = 0, SDI = 0, SRI = 0;
  bool ended = false;

  for (;;) {
    // Pass head: statistics of the current image and residual.
    SDI = 0;
    SRI = 0;
    double Imax = 0, Imin = 1e38, Rmax = -1e38, Rmin = 1e38;
    for (size_t p = 0; p < nP; ++p) {
      SDI += (double)D[p] * I[p];
      SRI += (double)R[p] * I[p];
      Imax = std::max(Imax, (double)I[p]);
      Imin = std::min(Imin, (double)I[p]);
      Rmax = std::max(Rmax, (double)R[p]);
      Rmin = std::min(Rmin, (double)R[p]);
    }
    Sc = SDI / (SDI - SRI);
    eta = ctau / ((Rmin - Rmax) * SI);
    if (s == 0) {
      eta0 = eta;
      tau1 = eta / 2;
      Imax1 = Imax;
      I0 = 0.1 * sigmaE * Imax;
      A = Xp - SRI - SDI;
      const double a = eta * SI;
      F = std::log(SI) - SE / SI - A * tau1;
      Fpass = F;
      const double x0 = I0 * a, x1 = 2 * a * Imax;
      t0 = std::log(x0) + x0;
      t1 = std::log(x1) + x1;
      dt = (t1 - t0) / T;
      nmin = A;
      if (std::isfinite(t0) && std::isfinite(t1) && dt > 0) {
        Lambda[0] = x0;
        Lambda[(size_t)T] = x1;
        double x = x0;
        const double tol = 1e-4 * dt;
        for (int k = 1; k < T && !ended; ++k) {
          const double t = t0 + k * dt;
          for (int n = 0; n < kNewtonLimit; ++n) {
            if (IsStopRaised(stop)) {
              ended = true;
              break;
            }
            const double g = std::log(x) + x - t;
            if (std::fabs(g) <= tol) break;
            x -= g * x / (x + 1);
          }
          Lambda[(size_t)k] = x;
        }
        if (ended) break;
      } else {
        // No finite flux scale: every table position is out of reach, no pixel is a candidate.
        std::fill(Lambda.begin(), Lambda.end(), std::nan(""));
      }
    }
    const double dro = F - Fpass;
    h = h + 1 == kHistoryRows ? kHistoryRing : h + 1;
    const double row[15] = {(double)s, dro, Sc, std::sqrt(A * Q), SE, TD, A, SI, Imin, Rmax, Rmin, Imax, F, nmin, eta};
    std::copy(row, row + 15, log.H[h]);
    if (ended) break;

    TD = 0;
    Fpass = F;
    for (int n = 0; n < kStepsPerPass && !ended; ++n) {
      // One step: the residual brought up to the last change, then the best new value of every pixel.
      double beat = F;
      int br = -1, bc = -1;
      double bx = 0, be = 0, bd = 0, bSE = 0, bT = 0, bA = 0;
      const float dl = (float)dLast;
      // The zero pixel of the largest residual: its value is the first bar for the bound below.
      float zTop = -std::numeric_limits<float>::infinity();
      int zr = -1, zc = -1;
      for (int r = 0; r < J; ++r) {
        const float* Brow = B.data() + (size_t)((r - rLast + L + J) % J) * N;
        float* Rrow = R.data() + (size_t)r * N;
        const float* Irow = I.data() + (size_t)r * N;
        const float* Erow = E.data() + (size_t)r * N;
        // The beam row from column cb on, then from its start: two plain runs.
        const int cb = (M - cLast + N) % N, n1 = N - cb;
        if (dl != 0) {
          for (int c = 0; c < n1; ++c) Rrow[c] -= Brow[cb + c] * dl;
          for (int c = n1; c < N; ++c) Rrow[c] -= Brow[c - n1] * dl;
        }
        for (int c = 0; c < N; ++c)
          if (Rrow[c] > zTop && Irow[c] == 0 && Erow[c] == 0) {
            zTop = Rrow[c];
            zr = r;
            zc = c;
          }
      }
      // A zero pixel leaves the sums whole: its first table position needs no log of its own.
      const double k1z = eta0 / SI, c0z = SE / SI - t0, kappaz = SI * SI * k1z, lnKappaz = std::log(kappaz);
      // The new value x of pixel (r, c), its x log x, the new sums and F'; false when it is no candidate.
      auto trial = [&](int r, int c, double& x, double& e, double& SEp, double& Ttot, double& chi, double& Fp) {
        const size_t p = (size_t)r * N + c;
        const double Ic = I[p], Rc = R[p];
        const double src = Rc + Ic;
        const bool zero = Ic == 0 && E[p] == 0;
        const double rest = SI - Ic, restE = SE - E[p];
        const double k1 = zero ? k1z : eta0 / rest, c0 = zero ? c0z : restE / rest - t0;
        Ttot = SI;
        x = 0;
        for (int twice = 0; twice < 2; ++twice) {
          const bool hoisted = zero && twice == 0;
          const double kappa = hoisted ? kappaz : Ttot * Ttot * k1;
          const double u = ((hoisted ? lnKappaz : std::log(kappa)) + kappa * src + c0) / dt;
          if (std::isnan(u)) return false;
          if (u < 0) {
            // A zero pixel that stays 0 leaves every sum as it is: its F' is F, never above the value to
            // beat, and the second round would repeat the first.
            if (hoisted) return false;
            x = 0;
          } else {
            if (!(u < T)) return false;
            const int i = (int)u;
            x = (Lambda[(size_t)i] + (u - i) * (Lambda[(size_t)i + 1] - Lambda[(size_t)i])) / kappa;
          }
          Ttot = x + rest;
        }
        const double d = x - Ic;
        e = x > 0 ? x * std::log(x) : 0.0;
        SEp = restE + e;
        chi = (d - 2.0 * Rc) * d + A;
        Fp = std::log(Ttot) - SEp / Ttot - chi * tau1;
        return true;
      };
      // For a zero pixel of residual R, F' - Fz <= max(eLo + tau1 R+^2, (kLo + 2 tau1 R)+^2 / (4 tau1)), with
      // Fz = log SI - SE / SI - tau1 A: the entropy gain of a value x is at most x (1 + (SE/SI - log x)+) / SI,
      // at most kLo x above xLo and kLo xLo below it (xLo <= exp(SE/SI)). The bound grows with R: a zero
      // pixel whose residual is below the one that reaches the value to beat cannot win and is skipped.
      const double cS = SE / SI, xLo = std::min(1e-6 * SI, std::exp(cS));
      const double kLo = (1 + std::max(0.0, cS - std::log(xLo))) / SI, eLo = kLo * xLo;
      const double Fz = std::log(SI) - cS - tau1 * A, slack = 1e-9 * (1 + std::fabs(Fz));
      const bool bounded = SI > 0 && tau1 > 0 && xLo > 0 && std::isfinite(kLo) && std::isfinite(Fz) &&
                           std::isfinite(tau1);
      double bar = -std::numeric_limits<double>::infinity();
      if (bounded && zr >= 0) {
        double x, e, SEp, Ttot, chi, Fp;
        if (trial(zr, zc, x, e, SEp, Ttot, chi, Fp)) bar = Fp;
      }
      // The residual a zero pixel needs to reach max(beat, bar), a little low.
      auto cutFor = [&](double beatNow) {
        const double need = std::max(beatNow, bar) - slack - Fz;
        if (!bounded || !(need > eLo)) return -std::numeric_limits<double>::infinity();
        const double r1 = std::sqrt((need - eLo) / tau1), r2 = (std::sqrt(4 * tau1 * need) - kLo) / (2 * tau1);
        const double cut = std::min(r1, r2);
        return cut - 1e-9 * std::fabs(cut) - 1e-300;
      };
      double cut = cutFor(beat);
      for (int r = 0; r < J; ++r) {
        const float* Rrow = R.data() + (size_t)r * N;
        const float* Irow = I.data() + (size_t)r * N;
        const float* Erow = E.data() + (size_t)r * N;
        for (int c = 0; c < N; ++c) {
          if ((double)Rrow[c] < cut && Irow[c] == 0 && Erow[c] == 0) continue;
          double x, e, SEp, Ttot, chi, Fp;
          if (!trial(r, c, x, e, SEp, Ttot, chi, Fp)) continue;
          if (Fp > beat) {
            beat = Fp;
            br = r;
            bc = c;
            bx = x;
            be = e;
            bd = x - I[(size_t)r * N + c];
            bSE = SEp;
            bT = Ttot;
            bA = chi;
            cut = cutFor(beat);
          }
        }
      }
      dLast = 0;  // applied to R in this sweep
      ++s;
      lastBestRow = br >= 0 ? br : P;
      if (br < 0 || s >= K) {
        ended = true;
        break;
      }
      const size_t p = (size_t)br * N + bc;
      I[p] = (float)bx;
      E[p] = (float)be;
      SE = bSE;
      SI = bT;
      A = bA;
      F = beat;
      dLast = bd;
      rLast = br;
      cLast = bc;
      TD = std::max(TD, std::fabs(bd));
      if (bA < nmin) {
        ++sa;
        nmin = bA;
      }
      if (IsStopRaised(stop)) return 0;
      if (status) {
        CString text;
        text.Format("%d", s);
        status->SetWindowText(text);
      }
    }
  }

  const double sigma1 = std::sqrt(nmin * Q);
  writeImage(folder + entromem::kImage, I.data(), J, N);
  if (!logPath.IsEmpty()) {
    std::ostringstream o;
    o << "Smax = " << K << ", Pr = " << options << ", s0 = " << P << ", sa = " << sa << "\n";
    o << "sigma0 = " << sigma0 << ", sigma1 = " << sigma1 << ", Bmax = " << Bmax << ", deltaE = " << sigmaE
      << ", N = " << Y << "\n";
    o << "Sc = " << Sc << ", bmax = " << t1 << ", bmin = " << t0 << ", tau = " << tau << ", tau1 = " << tau1
      << ", r1 = " << lastBestRow << "\n";
    o << "Id = " << SRI << ", s = " << s << "\n";
    o << "Q0 = " << X << ", a = " << SDI << ", Imax1 = " << Imax1 << ", tau1 = " << tau1 << ", I0 = " << I0 << "\n";
    for (int k = 0; k < kHistoryRows; ++k) {
      o << "---------- " << k << " ------------------\n";
      for (int l = 0; l < 5; ++l)
        o << l << " " << kHistoryNames[l] << " = " << log.H[k][l] << "\t\t\t" << l + 5 << " " << kHistoryNames[l + 5]
          << " = " << log.H[k][l + 5] << "\t\t\t" << l + 10 << " " << kHistoryNames[l + 10] << " = "
          << log.H[k][l + 10] << "\n";
    }
    writeLog(logPath, o.str());
  }
  return 1;
}

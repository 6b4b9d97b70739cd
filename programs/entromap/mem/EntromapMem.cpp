#include "mem/EntromapMem.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>

#include <platcore/CWnd.h>

#include "clean/RealFft2D.h"
#include "imaging/AStopFlag.h"
#include "maps/AMapHeader.h"
#include "maps/AMapSet.h"

using cfloat = std::complex<float>;

namespace {

const int kHistoryRows = 10;
const int kHistoryRing = 4;         // rows 4..9 cycle once the first ten are filled
const double kChangeTolerance = 0.01;  // a step moving less than 1 % of the flux
const double kCgTolerance = 0.1;    // of the Newton system's preconditioned residual
const int kCgIterations = 50;
const double kKeep = 0.1;           // a step takes a pixel down to a tenth of its value at most
const int kHalvings = 8;            // of a step that lowers the objective
const double kNearPath = 0.05;      // a step moving less than 5 % of the flux: near the path point of alpha
const int kHeldSteps = 8;           // steps at one alpha at most before it moves
const double kAlphaLow = 1e-12, kAlphaHigh = 1e15;

bool isPow2(unsigned n) { return n >= 4 && (n & (n - 1)) == 0; }

// Names of the log's history entries: the fifteen of each row's first five lines, then chi^2 / N and the flux.
const char* const kHistoryNames[17] = {"s",    "dro",  "Sc",   "sigma", "Ie", "T",  "A",     "Is",  "Imin",
                                       "dmax", "dmin", "Imax", "ro",    "n",  "Iee", "chi2N", "flux"};

// A map of the field's values (double) as a float matrix.
AMatrix<float> fieldMap(const std::vector<double>& v, int rows, int cols) {
  AMatrix<float> m((unsigned)rows, (unsigned)cols);
  for (size_t k = 0; k < v.size() && m.lpMatrix(); ++k) m.lpMatrix()[k] = (float)v[k];
  return m;
}

// Default header, x and y from -1 to 1; the value range from the pixels.
int writeMap(AMapSet& maps, const CString& path, AMatrix<float>& m) {
  TMinMax range;
  range.x = TMnMx(-1, 1);
  range.y = TMnMx(-1, 1);
  AMapHeader header;
  return maps.Write(path, header, range, m);
}

}  // namespace

// ------------------------------------------------------------------------------------------- convolver

struct EntromapBeamConvolver::Impl {
  RealFft2D fft;
  std::vector<cfloat> transfer, spectrum;
  std::vector<float> canvas;
};

EntromapBeamConvolver::EntromapBeamConvolver() : impl_(new Impl) {}
EntromapBeamConvolver::~EntromapBeamConvolver() { delete impl_; }

bool EntromapBeamConvolver::Init(const AMatrix<float>& beam) {
  J_ = (int)beam.rows();
  N_ = (int)beam.columns();
  if (!isPow2((unsigned)J_) || !isPow2((unsigned)N_) || !impl_->fft.Init((uint64_t)J_, (uint64_t)N_)) return false;
  const size_t H = (size_t)N_ / 2 + 1;
  impl_->canvas.assign((size_t)J_ * N_, 0.0f);
  impl_->transfer.assign((size_t)J_ * H, cfloat());
  impl_->spectrum.assign((size_t)J_ * H, cfloat());
  // The beam with its centre moved to (0, 0), so that the product of the spectra puts B(p - q) x(q) at p.
  for (int r = 0; r < J_; ++r)
    for (int c = 0; c < N_; ++c)
      impl_->canvas[(size_t)((r - J_ / 2 + J_) % J_) * N_ + (size_t)((c - N_ / 2 + N_) % N_)] =
          beam((unsigned)r, (unsigned)c);
  if (!impl_->fft.Forward(impl_->canvas.data(), impl_->transfer.data())) return false;
  const float scale = 1.0f / ((float)J_ * (float)N_);
  for (cfloat& t : impl_->transfer) t *= scale;
  return true;
}

void EntromapBeamConvolver::Apply(const double* x, double* out) {
  ++count_;
  const int L = J_ / 2, M = N_ / 2, r0 = J_ / 4, c0 = N_ / 4;
  std::fill(impl_->canvas.begin(), impl_->canvas.end(), 0.0f);
  for (int r = 0; r < L; ++r) {
    float* row = impl_->canvas.data() + (size_t)(r + r0) * N_ + c0;
    const double* in = x + (size_t)r * M;
    for (int c = 0; c < M; ++c) row[c] = (float)in[c];
  }
  impl_->fft.Forward(impl_->canvas.data(), impl_->spectrum.data());
  for (size_t k = 0; k < impl_->spectrum.size(); ++k) impl_->spectrum[k] *= impl_->transfer[k];
  impl_->fft.Backward(impl_->spectrum.data(), impl_->canvas.data());
  for (int r = 0; r < L; ++r) {
    const float* row = impl_->canvas.data() + (size_t)(r + r0) * N_ + c0;
    double* o = out + (size_t)r * M;
    for (int c = 0; c < M; ++c) o[c] = row[c];
  }
}

// ------------------------------------------------------------------------------------------- iteration

namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (size_t k = 0; k < a.size(); ++k) s += a[k] * b[k];
  return s;
}

double sum(const std::vector<double>& a) {
  double s = 0;
  for (double v : a) s += v;
  return s;
}

// Every pixel at the floor at least, the part above it scaled so that the sum is F (F above the floor's sum).
void holdFlux(std::vector<double>& x, double F, double floor) {
  double above = 0;
  for (double& v : x) above += (v = std::max(v, floor)) - floor;
  const double want = F - floor * (double)x.size();
  if (!(above > 0)) {
    for (double& v : x) v = F / (double)x.size();
    return;
  }
  const double k = want / above;
  for (double& v : x) v = floor + (v - floor) * k;
}

// The Newton step of H - alpha A / A* on the plane of the target flux: (diag(1 / x) + c B) d = g with
// sum d = want, by conjugate gradients projected onto that plane, preconditioned by the diagonal
// 1 / x + c (B is 1 at its centre). The iterations done; a raised stop flag ends them.
// The work vectors of the conjugate gradients, kept from step to step (fresh pages cost more than the sums).
struct NewtonWork {
  std::vector<double> P, r, z, p, Kp, Bv;
  explicit NewtonWork(size_t n) : P(n), r(n), z(n), p(n), Kp(n), Bv(n) {}
};

int newtonStep(EntromapBeamConvolver& B, const std::vector<double>& x, double c, const std::vector<double>& g,
               double want, std::vector<double>& d, NewtonWork& w, int* stop) {
  const size_t n = x.size();
  std::vector<double>&P = w.P, &r = w.r, &z = w.z, &p = w.p, &Kp = w.Kp, &Bv = w.Bv;
  double s1 = 0;
  for (size_t k = 0; k < n; ++k) {
    P[k] = 1 / x[k] + c;
    s1 += 1 / P[k];
  }
  auto project = [&](const std::vector<double>& v, std::vector<double>& out) {
    double t = 0;
    for (size_t k = 0; k < n; ++k) t += v[k] / P[k];
    t /= s1;
    for (size_t k = 0; k < n; ++k) out[k] = (v[k] - t) / P[k];
  };
  auto K = [&](const std::vector<double>& v, std::vector<double>& out) {
    B.Apply(v.data(), Bv.data());
    for (size_t k = 0; k < n; ++k) out[k] = v[k] / x[k] + c * Bv[k];
  };
  // A point of the plane, then the residual of the quadratic there.
  d.resize(n);
  for (size_t k = 0; k < n; ++k) d[k] = want / (P[k] * s1);
  K(d, r);
  for (size_t k = 0; k < n; ++k) r[k] -= g[k];
  project(r, z);
  for (size_t k = 0; k < n; ++k) p[k] = -z[k];
  double rz = dot(r, z);
  const double rz0 = rz;
  int it = 0;
  for (; it < kCgIterations && rz > kCgTolerance * kCgTolerance * rz0 && rz > 0 && !IsStopRaised(stop); ++it) {
    K(p, Kp);
    const double pKp = dot(p, Kp);
    if (!(pKp > 0)) break;
    const double a = rz / pKp;
    for (size_t k = 0; k < n; ++k) {
      d[k] += a * p[k];
      r[k] += a * Kp[k];
    }
    project(r, z);
    const double rz1 = dot(r, z);
    for (size_t k = 0; k < n; ++k) p[k] = -z[k] + (rz1 / rz) * p[k];
    rz = rz1;
  }
  return it;
}

}  // namespace

int MaxEntropyIteration(const EntromapMemData& data, const AMatrix<float>& start, const EntromapMemSettings& s,
                        const CString& folder, AMapSet& maps, CWnd* status, int* stop,
                        EntromapMemOutcome* outcome) {
  EntromapMemOutcome local;
  EntromapMemOutcome& out = outcome ? *outcome : local;
  out = EntromapMemOutcome();
  if (IsStopRaised(stop)) return 0;
  const unsigned J = data.dirty.rows(), N = data.dirty.columns();
  if (!isPow2(J) || !isPow2(N) || data.beam.rows() != J || data.beam.columns() != N) return 0;
  const int L = (int)J / 2, M = (int)N / 2, r0 = (int)J / 4, c0 = (int)N / 4;
  const size_t P = (size_t)L * M;
  const bool fromStart = (s.options & 1) && start.rows() == (unsigned)L && start.columns() == (unsigned)M;
  double startSum = 0;
  if (fromStart)
    for (size_t k = 0; k < P; ++k) startSum += std::max(0.0f, start.lpMatrix()[k]);
  const double F = s.flux > 0 ? s.flux : startSum;
  const double Aaim = 2 * data.noise;
  // chi^2 / N within 1 % of 1, or within its own spread (sqrt(2 / N) for N independent data) when that is wider.
  const double chiTolerance = std::max(0.01, std::sqrt(2 / std::max(2 * data.visibilities, 1.0)));
  if (!(F > 0) || !std::isfinite(F) || !(Aaim > 0) || !std::isfinite(Aaim)) return 0;

  EntromapBeamConvolver conv;
  if (!conv.Init(data.beam)) return 0;

  // The field's dirty map, the default level and the start.
  std::vector<double> D(P), x(P), r(P), work(P);
  for (int i = 0; i < L; ++i)
    for (int j = 0; j < M; ++j) D[(size_t)i * M + j] = data.dirty((unsigned)(i + r0), (unsigned)(j + c0));
  const double m = F / (double)P, lnm = std::log(m);
  const double floor = std::max(s.sigmaE, 1e-30) * m;
  if (fromStart && startSum > 0) {
    for (size_t k = 0; k < P; ++k) x[k] = std::max((double)start.lpMatrix()[k], 0.0);
  } else {
    std::fill(x.begin(), x.end(), m);
  }
  holdFlux(x, F, floor);
  std::vector<double> lx(P);  // ln x, kept with x
  for (size_t k = 0; k < P; ++k) lx[k] = std::log(x[k]);
  auto misfit = [&] {
    double t = 0;
    for (size_t k = 0; k < P; ++k) t += x[k] * (D[k] + r[k]);
    return data.meanSquare - t;
  };
  conv.Apply(x.data(), work.data());
  for (size_t k = 0; k < P; ++k) r[k] = D[k] - work[k];
  double A = misfit();

  {
    // The beam, the field's dirty map, the start, the start through the beam and its residual.
    AMatrix<float> beam(data.beam), dirty = fieldMap(D, L, M), first = fieldMap(x, L, M), model = fieldMap(work, L, M),
                                    resid = fieldMap(r, L, M);
    if (!writeMap(maps, folder + entromem::kBeam, beam) || !writeMap(maps, folder + entromem::kDirty, dirty) ||
        !writeMap(maps, folder + entromem::kStart, first) || !writeMap(maps, folder + entromem::kModel, model) ||
        !writeMap(maps, folder + entromem::kResidual, resid))
      return 0;
  }
  const double Imax1 = *std::max_element(x.begin(), x.end());

  // The history row of the current state.
  // alpha at the start: where the entropy's and the misfit's gradients (on the plane of the target flux) are
  // of one size at the start image; tau when they give none (a flat start).
  double alpha = s.tau > 0 && std::isfinite(s.tau) ? s.tau : 1.0;
  {
    double mh = 0, mc = 0, hh = 0, cc = 0;
    for (size_t k = 0; k < P; ++k) {
      mh += lx[k] - lnm;
      mc += r[k];
    }
    mh /= (double)P;
    mc /= (double)P;
    for (size_t k = 0; k < P; ++k) {
      hh += (lx[k] - lnm - mh) * (lx[k] - lnm - mh);
      cc += (r[k] - mc) * (r[k] - mc);
    }
    const double balance = std::sqrt(hh / cc) * Aaim / 2;
    if (hh > 1e-12 * (double)P && cc > 0 && std::isfinite(balance)) alpha = balance;
  }
  alpha = std::clamp(alpha, kAlphaLow, kAlphaHigh);
  double lastObjective = 0, largestChange = 0, smallestA = A;
  int newSmallest = 0;
  auto entropy = [&] {
    double h = 0;
    for (size_t k = 0; k < P; ++k) h -= x[k] * (lx[k] - lnm);
    return h;
  };
  auto row = [&](int step) {
    EntromapMemRow h;
    double SDI = 0, SRI = 0, SE = 0, SI = 0, Imin = 1e300, Imax = 0, Rmin = 1e300, Rmax = -1e300;
    for (size_t k = 0; k < P; ++k) {
      SDI += D[k] * x[k];
      SRI += r[k] * x[k];
      SE += x[k] * lx[k];
      SI += x[k];
      Imin = std::min(Imin, x[k]);
      Imax = std::max(Imax, x[k]);
      Rmin = std::min(Rmin, r[k]);
      Rmax = std::max(Rmax, r[k]);
    }
    const double objective = entropy() - alpha * A / Aaim;
    const double values[17] = {(double)step, step ? objective - lastObjective : 0.0,
                               SDI - SRI != 0 ? SDI / (SDI - SRI) : 0.0, std::sqrt(std::max(A, 0.0) / 2),
                               SE, largestChange, A, SI, Imin, Rmax, Rmin, Imax, objective, smallestA, alpha,
                               A / Aaim, SI};
    std::copy(values, values + 17, h.v);
    lastObjective = objective;
    return h;
  };
  out.history.push_back(row(0));

  // (log alpha, log chi^2/N) at every step, for the secant that moves alpha; the step of the smallest misfit.
  std::vector<std::pair<double, double>> path;
  int held = 0;
  bool floorReached = false;
  std::vector<double> g(P), d(P), change(P), trial(P), lt(P);
  NewtonWork newton(P);
  int step = 0;
  for (; step < s.steps; ++step) {
    const double c = 2 * alpha / Aaim;
    for (size_t k = 0; k < P; ++k) g[k] = -(lx[k] - lnm) + c * r[k];
    newtonStep(conv, x, c, g, F - sum(x), d, newton, stop);
    if (IsStopRaised(stop)) return 0;
    // Along the step: each pixel keeps a tenth of its value at least, the sum goes back to the target, and the
    // step is halved while it lowers H - alpha A / A* (the quadratic model of the entropy fails near zero).
    const double before = entropy() - alpha * A / Aaim;
    double t = 1;
    for (int tries = 0;; ++tries) {
      for (size_t k = 0; k < P; ++k) trial[k] = x[k] + std::max(t * d[k], -(1 - kKeep) * x[k]);
      holdFlux(trial, F, 0);
      double fit = 0, h = 0;
      for (size_t k = 0; k < P; ++k) change[k] = trial[k] - x[k];
      conv.Apply(change.data(), work.data());
      for (size_t k = 0; k < P; ++k) {
        fit += trial[k] * (D[k] + r[k] - work[k]);
        lt[k] = std::log(trial[k]);
        h -= trial[k] * (lt[k] - lnm);
      }
      if (h - alpha * (data.meanSquare - fit) / Aaim >= before || tries + 1 >= kHalvings) break;
      t *= 0.5;
    }
    double moved = 0;
    largestChange = 0;
    for (size_t k = 0; k < P; ++k) {
      moved += std::fabs(change[k]);
      largestChange = std::max(largestChange, std::fabs(change[k]));
      x[k] = trial[k];
      r[k] -= work[k];
    }
    lx.swap(lt);
    A = misfit();
    if (A < smallestA) {
      smallestA = A;
      ++newSmallest;
    }
    const double ratio = A / Aaim, relChange = moved / F;
    out.history.push_back(row(step + 1));
    if (IsStopRaised(stop)) return 0;
    if (status) {
      CString text;
      text.Format("%d", step + 1);
      status->SetWindowText(text);
    }
    if (std::fabs(ratio - 1) < chiTolerance && relChange < kChangeTolerance) {
      out.reached = 1;
      ++step;
      break;
    }
    // alpha along the path. While a step still moves the image by more than 5 % of its flux (and for at most
    // eight steps) alpha stays; then the image is near the path point x(alpha), whose chi^2 falls as alpha
    // grows. Between path points on either side of the aim the next alpha is the secant's in (log alpha,
    // log chi^2); short of such a pair it is e^2 up (or e^-1 down), or the secant's within those bounds.
    if (relChange > kNearPath && ++held < kHeldSteps) continue;
    held = 0;
    const double la = std::log(alpha), lc = std::log(std::max(ratio, 1e-300));
    // An aim out of reach: chi^2 fell by less than 1 % while alpha grew e^2 times and more.
    for (const auto& q : path)
      if (ratio > 1 && la - q.first >= 2 && q.second - lc < 0.01) floorReached = true;
    if (floorReached || alpha >= kAlphaHigh) {
      if (relChange < kChangeTolerance) {
        ++step;
        break;
      }
      continue;
    }
    path.emplace_back(la, lc);
    const std::pair<double, double>* below = nullptr;  // the path point nearest the aim with chi^2 above it
    const std::pair<double, double>* above = nullptr;  // ... and below it
    for (const auto& q : path) {
      if (q.second > 0 && (!below || q.second < below->second)) below = &q;
      if (q.second <= 0 && (!above || q.second > above->second)) above = &q;
    }
    double next;
    if (below && above && above->second < below->second) {
      const double lo = std::min(below->first, above->first), hi = std::max(below->first, above->first);
      next = below->first - below->second * (above->first - below->first) / (above->second - below->second);
      next = std::clamp(next, lo + 0.1 * (hi - lo), hi - 0.1 * (hi - lo));
    } else {
      double move = lc > 0 ? 2.0 : -1.0;
      if (path.size() >= 2) {
        const auto& p0 = path[path.size() - 2];
        const double slope = (lc - p0.second) / (la - p0.first);
        if (la != p0.first && slope < 0)
          move = lc > 0 ? std::clamp(-lc / slope, 0.25, 2.0) : std::clamp(-lc / slope, -1.0, -0.1);
      }
      next = la + move;
    }
    alpha = std::clamp(std::exp(next), kAlphaLow, kAlphaHigh);
  }

  out.steps = step;
  out.convolutions = conv.Count();
  out.chi2N = A / Aaim;
  out.flux = sum(x);
  out.alpha = alpha;
  out.smallestA = smallestA;
  out.newSmallest = newSmallest;
  out.pixels = (int)P;
  out.Imax1 = Imax1;
  out.floor = floor;
  out.Imin = 1e300;
  for (size_t k = 0; k < P; ++k) {
    out.SDI += D[k] * x[k];
    out.SRI += r[k] * x[k];
    out.Imin = std::min(out.Imin, x[k]);
    out.Imax = std::max(out.Imax, x[k]);
  }
  AMatrix<float> image = fieldMap(x, L, M);
  if (!writeMap(maps, folder + entromem::kImage, image)) return 0;
  return 1;
}

std::string EntromapMemLog(const EntromapMemOutcome& out, const EntromapMemData& data, const EntromapMemSettings& s) {
  const double Sc = out.SDI - out.SRI != 0 ? out.SDI / (out.SDI - out.SRI) : 0.0;
  std::ostringstream o;
  o << "Smax = " << s.steps << ", Pr = " << s.options << ", s0 = " << out.pixels << ", sa = " << out.newSmallest
    << "\n";
  o << "sigma0 = " << std::sqrt(data.meanSquare / 2) << ", sigma1 = " << std::sqrt(out.smallestA / 2)
    << ", Bmax = " << data.beamPeak << ", deltaE = " << s.sigmaE << ", N = " << 2 * data.visibilities << "\n";
  o << "Sc = " << Sc << ", bmax = " << out.Imax << ", bmin = " << out.Imin << ", tau = " << s.tau
    << ", tau1 = " << out.alpha << ", r1 = " << (out.reached ? out.steps : out.pixels) << "\n";
  o << "Id = " << out.SRI << ", s = " << out.steps << "\n";
  o << "Q0 = " << data.meanSquare << ", a = " << out.SDI << ", Imax1 = " << out.Imax1 << ", tau1 = " << out.alpha
    << ", I0 = " << out.floor << "\n";
  // Rows 0 .. 3 the first states, rows 4 .. 9 the latest in ring order.
  std::vector<const EntromapMemRow*> H((size_t)kHistoryRows, nullptr);
  for (size_t n = 0, h = 0; n < out.history.size(); ++n) {
    H[h] = &out.history[n];
    h = h + 1 == (size_t)kHistoryRows ? (size_t)kHistoryRing : h + 1;
  }
  const EntromapMemRow zero;
  for (int k = 0; k < kHistoryRows; ++k) {
    const double* v = (H[(size_t)k] ? H[(size_t)k] : &zero)->v;
    o << "---------- " << k << " ------------------\n";
    for (int l = 0; l < 5; ++l)
      o << l << " " << kHistoryNames[l] << " = " << v[l] << "\t\t\t" << l + 5 << " " << kHistoryNames[l + 5]
        << " = " << v[l + 5] << "\t\t\t" << l + 10 << " " << kHistoryNames[l + 10] << " = " << v[l + 10] << "\n";
    o << 15 << " " << kHistoryNames[15] << " = " << v[15] << "\t\t\t" << 16 << " " << kHistoryNames[16] << " = "
      << v[16] << "\n";
  }
  return o.str();
}

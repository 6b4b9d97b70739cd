#include "analysis/AMMEngine.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <functional>
#include <map>
#include <string>

#include <fstream>
#include <optimization.h>
#include <tbb/parallel_for.h>
#include <unistd.h>

#include <foundation/FilePath.h>
#include <imaging/ASecondDifferences.h>
#include <platsig/dft.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <numerics/A3DBFunc.h>
#include <platcore/files.h>
#include <platcore/threads.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "make/AIMMPar.h"

namespace {
constexpr double kArcsecRad = 4.84813681109536e-6;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNoiseFactor = 1.1363636363636365;  // 1 / 0.88
constexpr int kLeastDifferences = 5;                 // of a baseline that gives its own noise
constexpr int kChunk = 256;                          // points per pass of the direct sums
constexpr int kMaxMultipliers = 40;                  // values of alpha1 tried at most
constexpr double kAlphaLow = 1e-20, kAlphaHigh = 1e20;

// A time step worth using: positive and not the "none" mark of a header.
bool realStep(double t) { return t > 0 && t < 1e37 && std::isfinite(t); }
}  // namespace

// ---- SEFD table ----

int ASEFDTable::Load(std::istream& in) {
  std::string line;
  error.Empty();
  for (int number = 1; std::getline(in, line); ++number) {
    CString s(line.c_str());
    s.MakeUpper();
    int eq = s.Find('=');
    if (eq < 0) continue;
    CString key = s.Left(eq), value = s.Mid(eq + 1);
    key.Trim();
    value.Trim();
    const double x = std::atof(value);
    const bool setting = key == "_BW" || key == "_DT";
    if (!std::isfinite(x) || (!setting && std::fabs(x) > FLT_MAX)) {
      CString text(line.c_str());
      text.Trim();
      if (text.GetLength() > 80) text = text.Left(77) + "...";
      error.Format("Bad value in SEFD-file, line %d: %s", number, (const char*)text);
      return -1;
    }
    if (key == "_BW") {
      bw = x;
    } else if (key == "_DT") {
      dt = x;
    } else {
      ASEFDItem it;
      std::memset(&it, 0, sizeof it);
      std::snprintf(it.name, sizeof it.name, "%s", (const char*)key);
      it.number = -1;
      it.sefd = (float)x;
      items.Add(it);
    }
  }
  return items.count();
}

int ASEFDTable::MatchAntennas(AUVXFile& file) {
  if (!realStep(dt)) {
    dt = 0;
    AUVXHeader h;
    if (h.load(file) && realStep(h.minTimeStep)) dt = h.minTimeStep;
  }
  for (int k = 0; k < items.count(); ++k) items(k).number = -1;
  std::unique_ptr<AUVXTable> t(file.GetTable("AN"));
  if (!t) return 0;
  AUVXAntenns an(*t);
  int matched = 0;
  for (int a = 0; a < an.count(); ++a) {
    CString name(an(a).name);
    name.Trim();
    for (int k = 0; k < items.count(); ++k)
      if (name == items(k).name) {
        if (items(k).number < 0) {
          items(k).number = an(a).number;
          ++matched;
        }
        break;
      }
  }
  return matched;
}

int ASEFDTable::GetPair(const AUVXGroup& g, double& sefd1, double& sefd2) const {
  int found = 0;
  for (int k = 0; k < items.count() && found != 3; ++k) {
    if (!(found & 1) && items(k).number == g.tlsc1()) {
      sefd1 = items(k).sefd;
      found |= 1;
    }
    if (!(found & 2) && items(k).number == g.tlsc2()) {
      sefd2 = items(k).sefd;
      found |= 2;
    }
  }
  return found == 3;
}

// ---- data ----

int ReadMMEPoints(AUVXFile& file, const AIMMPar& par, int fqId, ASEFDTable* sefd, AMMEReport& report,
                  AMMEPoints& out) {
  out = AMMEPoints();
  AUVXFqTbl fq(file, par.srcID);
  const int row = fq.GetFreqSelNum(fqId);
  const int IFs = file.IFs() > 0 ? file.IFs() : 1, channels = file.channels();
  const double B = fq.GetDeltaIFFq(0, row) * channels;
  std::vector<double> product;  // SEFD1 x SEFD2 of each point, 0 when not matched
  AUVXRead_FqS reader(&file, par.srcID, fqId, nullptr);
  const int n = reader.count();
  report.ProgressText("Reading data ... %d%%");
  AUVXGroup g;
  AUVXVisibility vis(file.IFs(), channels, file.stokes());
  int record = 0, shown = -1;
  double lastTime = 0, step = 0;
  for (int k = 0; k < n; ++k) {
    if (report.StopRequested()) return 0;
    const int pc = (int)std::lround((k + 1) * 100.0 / n);
    if (pc != shown) report.Progress(shown = pc);
    if (!reader.GetUVGVis(g, vis, record)) break;
    if (k > 0 && g.time > lastTime && (step == 0 || g.time - lastTime < step)) step = g.time - lastTime;
    lastTime = g.time;
    if (g.isFlagged() || g.sourceNo() != par.srcID) continue;
    int idx = -1;
    ABaseLineItem bl(g.tlsc1(), g.tlsc2(), false);
    if (!par.baselines.hasBase(bl, idx) || par.baselines(idx).flag != 0) continue;
    double s1 = 0, s2 = 0;
    const double prod = sefd && sefd->GetPair(g, s1, s2) ? s1 * s2 : 0;
    for (int l = 0; l < IFs; ++l) {
      double re = 0, im = 0, fsum = 0;
      int used = 0;
      for (int c = 0; c < channels; ++c) {
        const int bit = l * channels + c;
        if (bit >= par.freqMask.count() || !par.freqMask(bit)) continue;
        AUVXComplex z = par.mix.GetVisible(&vis(c, l, 0), 0);
        if (!(z.weight > 0)) continue;
        re += z.re;
        im += z.im;
        fsum += fq.GetFreq(c, l, row);
        ++used;
      }
      if (!used) continue;
      const double f = fsum / used;
      out.V.push_back({(float)(re / used), (float)(im / used)});
      out.u.push_back((float)(g.u() * f));
      out.v.push_back((float)(g.v() * f));
      out.sigma.push_back(1);
      out.time.push_back(g.time);
      out.baseline.push_back(g.tlsc1() * 65536 + g.tlsc2());
      out.IF.push_back(l);
      out.fromSEFD.push_back(0);
      out.freqSum += f;
      product.push_back(prod);
    }
  }
  const double tau = sefd && realStep(sefd->dt) ? sefd->dt : step;
  if (sefd && B > 0 && tau > 0)
    for (size_t i = 0; i < product.size(); ++i)
      if (product[i] > 0) {
        out.sigma[i] = (float)(std::sqrt(product[i] / (B * tau)) * kNoiseFactor);
        out.fromSEFD[i] = 1;
      }
  return 1;
}

int SetMMENoise(AMMEPoints& pts) {
  struct Baseline {
    int points = 0;
    double sigma2 = -1;
  };
  ASecondDifferences differences;
  std::map<int32_t, Baseline> baselines;
  const int n = pts.count();
  int needed = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t key = pts.baseline[(size_t)i];
    ++baselines[key].points;
    needed += !pts.fromSEFD[(size_t)i];
    differences.Add(key, (int64_t)key * 65536 + pts.IF[(size_t)i], pts.time[(size_t)i],
                    std::complex<double>(pts.V[(size_t)i]));
  }
  double sum = 0, points = 0;
  int measured = 0;
  for (auto& [key, b] : baselines) {
    b.sigma2 = differences.Sigma2(key, kLeastDifferences);
    if (!(b.sigma2 > 0) || !std::isfinite(b.sigma2)) {
      b.sigma2 = -1;
      continue;
    }
    sum += b.sigma2 * b.points;
    points += b.points;
    ++measured;
  }
  if (needed > 0 && measured == 0) return 0;
  const double mean = points > 0 ? sum / points : 0;
  for (int i = 0; i < n; ++i) {
    float& s = pts.sigma[(size_t)i];
    if (pts.fromSEFD[(size_t)i]) {
      s = (float)(s * std::sqrt(0.5));
      continue;
    }
    const double s2 = baselines[pts.baseline[(size_t)i]].sigma2;
    s = (float)std::sqrt(s2 > 0 ? s2 : mean);
  }
  return std::max(measured, 1);
}

// ---- default image and result maps ----

AMatrix<float> MakeGaussPrior(const TMinMax& range, int rows, int columns, double flux) {
  AMatrix<float> m;
  if (rows < 1 || columns < 1 || !m.reSize((unsigned)rows, (unsigned)columns)) return m;
  const double dx = columns > 1 ? (range.x.max - range.x.min) / (columns - 1) : 0;
  const double dy = rows > 1 ? (range.y.max - range.y.min) / (rows - 1) : 0;
  A3DGaussFunc gauss((range.y.max - range.y.min) / 2, (range.x.max - range.x.min) / 2, 0);
  double sum = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const float v = (float)gauss.GetValue(c * dx + range.x.min, r * dy + range.y.min);
      m((unsigned)r, (unsigned)c) = v;
      sum += v;
    }
  if (flux > 0 && sum > 0) {
    const double k = flux / sum;
    for (uint64_t j = 0; j < m.size(); ++j) m.lpMatrix()[j] = (float)(m.lpMatrix()[j] * k);
  }
  return m;
}

int WriteResultMap(const CString& name, const float* values, int count, const TMinMax& range, int columns,
                   double freq, AMMEReport* report) {
  auto fail = [&](const CString& scratch) {
    if (!scratch.IsEmpty()) plat::removeFile(scratch);
    if (report) report->Message("Error create EXM file: " + name);
    return 0;
  };
  if (columns < 1 || count < columns) return fail(CString());
  AMatrix<float> m((unsigned)(count / columns), (unsigned)columns);
  if (!m.lpMatrix()) return fail(CString());
  std::memcpy(m.lpMatrix(), values, sizeof(float) * m.size());
  AMapFile file;
  CString scratch;
  if (!OpenScratchFile(name, file, scratch)) return fail(CString());
  AMapHeader h;
  h.SetSource("result");
  h.SetUnit("n/a");
  h.freq = freq;
  TMinMax r = range;
  r.z.init();
  int ok = h.Store(file) && file.PutMinMax(r) && file.PutMatrix(m);
  ok = file.Close() && ok;
  if (!ok || plat::renameFile(scratch, name) != 0) return fail(scratch);
  return 1;
}

// ---- the minimiser ----

namespace {

// out(r, c) += sum over the points of Re(a_i exp(i (r pr_i + qr_i)) exp(i (c pc_i + qc_i))), rows x cols, in
// chunks of points; each row sums its points in order, so the result does not depend on the threads. 0 when
// stopped (polled between chunks).
int separableSum(int M, int rows, int cols, const std::function<void(int, std::complex<double>&, double&, double&,
                                                                     double&, double&)>& point,
                 std::vector<double>& out, AMMEReport* report, volatile int* stop) {
  std::vector<double> cc((size_t)kChunk * cols), sc((size_t)kChunk * cols);
  std::vector<std::complex<double>> a(kChunk);
  std::vector<double> pr(kChunk), qr(kChunk);
  for (int i0 = 0; i0 < M; i0 += kChunk) {
    if (*stop || (report && report->StopRequested())) return 0;
    const int K = std::min(kChunk, M - i0);
    tbb::parallel_for(0, K, [&](int k) {
      double pc, qc;
      point(i0 + k, a[(size_t)k], pr[(size_t)k], qr[(size_t)k], pc, qc);
      double* c = cc.data() + (size_t)k * cols;
      double* s = sc.data() + (size_t)k * cols;
      for (int j = 0; j < cols; ++j) {
        const double phi = j * pc + qc;
        c[j] = std::cos(phi);
        s[j] = std::sin(phi);
      }
    });
    tbb::parallel_for(0, rows, [&](int r) {
      double* o = out.data() + (size_t)r * cols;
      for (int k = 0; k < K; ++k) {
        if (a[(size_t)k] == 0.0) continue;
        const std::complex<double> z = a[(size_t)k] * std::polar(1.0, r * pr[(size_t)k] + qr[(size_t)k]);
        const double zr = z.real(), zi = z.imag();
        const double* c = cc.data() + (size_t)k * cols;
        const double* s = sc.data() + (size_t)k * cols;
#pragma omp simd
        for (int j = 0; j < cols; ++j) o[j] += zr * c[j] - zi * s[j];
      }
    });
    if (report) report->Progress((int)std::lround((i0 + K) * 100.0 / M));
  }
  return 1;
}

// The bytes free for a run: the kernel's estimate of available memory, else the free pages.
double availableMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  double kb = 0;
  while (in >> key >> kb) {
    if (key == "MemAvailable:") return kb * 1024;
    in.ignore(256, '\n');
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? (double)pages * (double)size : 0;
}

}  // namespace

// The convolution of an image of the field with the beam over twice the field: the image at the corner of a
// 2R x 2C canvas, real transforms along its rows, complex ones down the columns of the half spectrum, the product
// with the beam's (real) spectrum, and back. Only the field's rows are transformed along the rows.
struct Entromap_NU::Convolver {
  int R = 0, C = 0, P = 0, Q = 0, H = 0;
  plat::sig::RealDftMany<double> rows;
  plat::sig::DftMany<double> columns;
  std::vector<double> canvas, transfer;
  std::vector<std::complex<double>> spectrum;

  bool Init(int r, int c) {
    R = r;
    C = c;
    P = 2 * r;
    Q = 2 * c;
    H = c + 1;
    try {
      canvas.assign((size_t)P * Q, 0.0);
      transfer.assign((size_t)P * H, 0.0);
      spectrum.assign((size_t)P * H, {});
    } catch (const std::bad_alloc&) {
      return false;
    }
    return rows.Init(Q, R, 1, Q, 1, H) && columns.Init(P, H, H, 1);
  }
  // The beam b(dr, dc), dr = 0 .. R-1 and dc = 1-C .. C-1 (column dc + C - 1), the other half by b(-d) = b(d).
  bool SetBeam(const std::vector<double>& b) {
    std::fill(canvas.begin(), canvas.end(), 0.0);
    const int W = 2 * C - 1;
    for (int dr = 0; dr < R; ++dr)
      for (int k = 0; k < W; ++k) {
        const int dc = k - (C - 1);
        const double x = b[(size_t)dr * W + k];
        canvas[(size_t)dr * Q + (size_t)((dc + Q) % Q)] = x;
        canvas[(size_t)((P - dr) % P) * Q + (size_t)((Q - dc) % Q)] = x;
      }
    plat::sig::RealDftMany<double> all;
    if (!all.Init(Q, P, 1, Q, 1, H) || !all.Forward(canvas.data(), spectrum.data()) ||
        !columns.Transform(plat::sig::kForward, spectrum.data(), spectrum.data()))
      return false;
    const double scale = 1.0 / ((double)P * Q);
    for (size_t k = 0; k < transfer.size(); ++k) transfer[k] = spectrum[k].real() * scale;
    return true;
  }
  void Apply(const double* x, double* out) {
    for (int r = 0; r < R; ++r) {
      double* row = canvas.data() + (size_t)r * Q;
      std::copy(x + (size_t)r * C, x + (size_t)(r + 1) * C, row);
      std::fill(row + C, row + Q, 0.0);
    }
    rows.Forward(canvas.data(), spectrum.data());
    std::fill(spectrum.begin() + (ptrdiff_t)R * H, spectrum.end(), std::complex<double>());
    columns.Transform(plat::sig::kForward, spectrum.data(), spectrum.data());
    for (size_t k = 0; k < spectrum.size(); ++k) spectrum[k] *= transfer[k];
    columns.Transform(plat::sig::kBackward, spectrum.data(), spectrum.data());
    rows.Backward(spectrum.data(), canvas.data());
    for (int r = 0; r < R; ++r)
      std::copy(canvas.data() + (size_t)r * Q, canvas.data() + (size_t)r * Q + C, out + (size_t)r * C);
  }
};

Entromap_NU::Entromap_NU() = default;
Entromap_NU::~Entromap_NU() = default;

double Entromap_NU::MemoryNeeded(int rows, int columns) {
  // Per pixel: five image vectors, the canvas, spectrum and transfer of twice the field (about eight), the
  // minimiser's 7 correction pairs and its own vectors (about twenty), all double; two float maps.
  return (double)rows * columns * (8.0 * 34 + 8);
}

int Entromap_NU::SetData(const AMatrix<float>& prior, const TMinMax& range, const std::complex<float>* V,
                         const float* u, const float* v, const float* sigma, int M) {
  M_ = 0;
  conv_.reset();
  error_.Empty();
  rows_ = (int)prior.rows();
  cols_ = (int)prior.columns();
  if (M < 1 || rows_ < 2 || cols_ < 2 || !prior.lpMatrix()) return 0;
  const double need = MemoryNeeded(rows_, cols_), free = availableMemory();
  if (free > 0 && need > free) {
    error_.Format("Not enough memory for MME: a map of %d x %d needs %.0f MB, %.0f MB are free", cols_, rows_,
                  need / 1048576, free / 1048576);
    return -1;
  }
  const size_t n = (size_t)rows_ * cols_;
  m_ = prior;
  auto conv = std::make_unique<Convolver>();
  try {
    D_.assign(n, 0.0);
    lnm_.assign(n, 0.0);
    lnI_.assign(n, 0.0);
    Id_.assign(n, 0.0);
    BI_.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!m_.lpMatrix() || !I_.reSize((unsigned)rows_, (unsigned)cols_) || !conv->Init(rows_, cols_)) return 0;
  conv_ = std::move(conv);
  // The default image at 1e-20 at least; its flux is the image's.
  float* m = m_.lpMatrix();
  F_ = 0;
  for (size_t j = 0; j < n; ++j) {
    if (!(m[j] > 0)) m[j] = 1e-20f;
    lnm_[j] = std::log((double)m[j]);
    F_ += m[j];
  }
  lnF_ = std::log(F_);
  V_ = V;
  u_ = u;
  v_ = v;
  sigma_ = sigma;
  M_ = M;
  range_ = range;
  dx_ = (range.x.max - range.x.min) / (cols_ - 1) * kArcsecRad;
  dy_ = (range.y.max - range.y.min) / (rows_ - 1) * kArcsecRad;
  return 1;
}

int Entromap_NU::Init() {
  if (!conv_) return 0;
  const double x0 = range_.x.min * kArcsecRad, y0 = range_.y.min * kArcsecRad;
  // Each pixel is a point at its centre, as the data's sky and the dirty map and beam have it: a pixel spread
  // over its cell answers long baselines less, and the fit made up for it by raising the pixels on the sources.
  auto weight = [&](int i) {
    const double s = sigma_[i];
    return s > 0 && std::isfinite(s) ? 1.0 / (s * s) : 0.0;
  };
  X_ = 0;
  for (int i = 0; i < M_; ++i) X_ += weight(i) * std::norm(std::complex<double>(V_[i]));
  if (report) report->ProgressText("Transforms ... %d%%");
  // The dirty map: sum w Re(V exp(-2 pi i (u x + v y))).
  std::fill(D_.begin(), D_.end(), 0.0);
  auto dirtyPoint = [&](int i, std::complex<double>& a, double& pr, double& qr, double& pc, double& qc) {
    a = weight(i) * std::complex<double>(V_[i]);
    pr = -2 * kPi * v_[i] * dy_;
    qr = -2 * kPi * v_[i] * y0;
    pc = -2 * kPi * u_[i] * dx_;
    qc = -2 * kPi * u_[i] * x0;
  };
  if (!separableSum(M_, rows_, cols_, dirtyPoint, D_, report, &stop_)) return 0;
  // The beam over offsets (dr, dc), dr >= 0: sum w cos(2 pi (u dc dx + v dr dy)).
  const int W = 2 * cols_ - 1;
  std::vector<double> b((size_t)rows_ * W, 0.0);
  auto beamPoint = [&](int i, std::complex<double>& a, double& pr, double& qr, double& pc, double& qc) {
    a = weight(i);
    pr = 2 * kPi * v_[i] * dy_;
    qr = 0;
    pc = 2 * kPi * u_[i] * dx_;
    qc = -(cols_ - 1) * pc;
  };
  if (!separableSum(M_, rows_, W, beamPoint, b, report, &stop_)) return 0;
  if (report) report->Progress(0);
  B0_ = b[(size_t)(cols_ - 1)];
  return conv_->SetBeam(b) ? 1 : 0;
}

double Entromap_NU::Evaluate(const double* x, double* grad) {
  ++evals_;
  if (report) {
    CString t;
    t.Format("%d", evals_);
    report->IterationText(t);
    if (report->StopRequested()) stop_ = 1;
  }
  if (stop_ && state_) alglib::minlbfgsrequesttermination(*static_cast<alglib::minlbfgsstate*>(state_));
  const int N = this->N();
  // I = F exp(x) / sum exp(x), its logarithm taken without the exponential.
  double xmax = -DBL_MAX;
  for (int j = 0; j < N; ++j) xmax = std::max(xmax, x[j]);
  double e = 0;
  for (int j = 0; j < N; ++j) e += std::exp(x[j] - xmax);
  const double shift = lnF_ - xmax - std::log(e);
  float* If = I_.lpMatrix();
  for (int j = 0; j < N; ++j) {
    lnI_[(size_t)j] = x[j] + shift;
    Id_[(size_t)j] = std::exp(lnI_[(size_t)j]);
    If[j] = (float)Id_[(size_t)j];
  }
  conv_->Apply(Id_.data(), BI_.data());
  double DI = 0, IBI = 0, S = 0;
  const float* m = m_.lpMatrix();
  for (int j = 0; j < N; ++j) {
    const double I = Id_[(size_t)j];
    DI += D_[(size_t)j] * I;
    IBI += BI_[(size_t)j] * I;
    S += I * (lnI_[(size_t)j] - lnm_[(size_t)j]) - I + m[j];
  }
  chi2_ = X_ - 2 * DI + IBI;
  const double f = alpha1 * (chi2_ / (2.0 * M_) - 1) + alpha2 * S;
  if (grad) {
    // df/dI_j, then through I_j = F exp(x_j) / sum exp(x): df/dx_j = I_j (g_j - sum I g / F).
    double mean = 0;
    const double c = alpha1 / M_;
    for (int j = 0; j < N; ++j) {
      const double g = c * (BI_[(size_t)j] - D_[(size_t)j]) + alpha2 * (lnI_[(size_t)j] - lnm_[(size_t)j]);
      grad[j] = g;
      mean += Id_[(size_t)j] * g;
    }
    mean /= F_;
    for (int j = 0; j < N; ++j) grad[j] = Id_[(size_t)j] * (grad[j] - mean);
  }
  return std::isfinite(f) ? f : DBL_MAX;
}

void Entromap_NU::Precondition(const double* x) {
  // The diagonal of the Hessian in x: I (alpha2 + I alpha1 B(0) / M), so that a faint pixel moves by its
  // entropy's Newton step in ln I rather than by its vanishing gradient.
  if (!state_) return;
  const int N = this->N();
  double xmax = -DBL_MAX;
  for (int j = 0; j < N; ++j) xmax = std::max(xmax, x[j]);
  double e = 0;
  for (int j = 0; j < N; ++j) e += std::exp(x[j] - xmax);
  const double shift = lnF_ - xmax - std::log(e), c = alpha1 * B0_ / M_;
  alglib::real_1d_array d;
  d.setlength(N);
  for (int j = 0; j < N; ++j) {
    const double I = std::exp(x[j] + shift);
    d[j] = std::max(I * (alpha2 + I * c), 1e-300);
  }
  alglib::minlbfgssetprecdiag(*static_cast<alglib::minlbfgsstate*>(state_), d);
}

int Entromap_NU::Run() {
  if (!conv_ || M_ < 1) return 0;
  const ULONGLONG t0 = GetTickCount64();
  evals_ = multipliers_ = reached_ = 0;
  if (!Init()) return 0;
  const int N = this->N();
  alglib::real_1d_array x, scale, found;
  x.setlength(N);
  scale.setlength(N);
  for (int j = 0; j < N; ++j) {
    x[j] = lnm_[(size_t)j];
    scale[j] = 1;
  }
  // chi^2 / 2M within 1 % of 1, or within its own spread when that is wider.
  const double tolerance = std::max(0.01, std::sqrt(1.0 / M_));
  Evaluate(x.getcontent(), nullptr);
  const double c0 = Chi2N();  // of the default image
  // The rise of alpha1 that moves a pixel of the last image by a factor e at most (its step in ln I is
  // alpha1 / (M alpha2) (B I - D) less its mean). The search starts at the dialog's alpha1, or at this rise from
  // the default image when it is lower, and no later move of alpha1 rises by more than twice it: a greater jump
  // drives the minimiser to pile the flux into the brightest pixel, where the exponential leaves it no way back
  // (20000 at the start drove the fit without its flux held to infinity).
  auto gentle = [&] {
    double mean = 0, most = 0;
    for (int j = 0; j < N; ++j) mean += Id_[(size_t)j] * (BI_[(size_t)j] - D_[(size_t)j]) / F_;
    for (int j = 0; j < N; ++j) most = std::max(most, std::fabs(BI_[(size_t)j] - D_[(size_t)j] - mean));
    return most > 0 ? alpha2 * M_ / most : kAlphaHigh;
  };
  alpha1 = std::min(alpha1, gentle());
  alpha1 = std::clamp(alpha1, kAlphaLow, kAlphaHigh);
  struct Point {
    double la, lc, c;
  };
  std::vector<Point> path;
  try {
    alglib::minlbfgsstate state;
    alglib::minlbfgsreport rep;
    alglib::minlbfgscreate(7, x, state);
    alglib::minlbfgssetcond(state, 1e-8, 1e-8, 0, 50);
    alglib::minlbfgssetscale(state, scale);
    if (report) report->IterationText("begin");
    for (; multipliers_ < kMaxMultipliers; ++multipliers_) {
      // The minimisation at this alpha1 from the last image, in rounds of a fixed preconditioner made for the
      // image each round starts from; a round is taken only when it lowers f.
      for (int round = 0; round < 8; ++round) {
        const double before = Evaluate(x.getcontent(), nullptr);
        alglib::minlbfgsrestartfrom(state, x);
        state_ = &state;
        Precondition(x.getcontent());
        alglib::minlbfgsoptimize(
            state,
            [](const alglib::real_1d_array& xx, double& f, alglib::real_1d_array& g, void* self) {
              f = static_cast<Entromap_NU*>(self)->Evaluate(xx.getcontent(), g.getcontent());
            },
            nullptr, this);
        state_ = nullptr;
        if (stop_) return 0;
        alglib::minlbfgsresults(state, found, rep);
        const double after = rep.terminationtype > 0 ? Evaluate(found.getcontent(), nullptr) : DBL_MAX;
        if (after < before) x = found;
        // Until a round no longer lowers f by a millionth.
        if (!(before - after > 1e-6 * std::fabs(before))) break;
      }
      Evaluate(x.getcontent(), nullptr);
      const double c = Chi2N();
      if (std::fabs(c - 1) < tolerance) {
        reached_ = 1;
        ++multipliers_;
        break;
      }
      const double la = std::log(alpha1), lc = std::log(std::max(c, 1e-300));
      // An aim out of reach: chi^2 fell by less than 1 % while alpha1 grew e^2 times and more, and the fall from
      // the default image did not grow by half (a small alpha1 leaves the image near the default, and chi^2 with
      // it, but there the fall grows with alpha1).
      bool floor = false;
      for (const Point& q : path)
        if (c > 1 && la - q.la >= 2 && q.lc - lc < 0.01 && c0 - c < 1.5 * (c0 - q.c)) floor = true;
      if (floor || (c > 1 && alpha1 >= kAlphaHigh) || (c < 1 && alpha1 <= kAlphaLow)) {
        ++multipliers_;
        break;
      }
      path.push_back({la, lc, c});
      // Between path points on either side of the aim the secant's alpha1 (kept inside them); short of such a
      // pair, up by e^2 (down by e) or the secant of the last two points within e^8 (e^2).
      const Point* above = nullptr;  // chi^2 above the aim, nearest to it
      const Point* below = nullptr;
      for (const Point& q : path) {
        if (q.lc > 0 && (!above || q.lc < above->lc)) above = &q;
        if (q.lc <= 0 && (!below || q.lc > below->lc)) below = &q;
      }
      double next;
      if (above && below) {
        const double lo = std::min(above->la, below->la), hi = std::max(above->la, below->la);
        next = above->la - above->lc * (below->la - above->la) / (below->lc - above->lc);
        next = std::clamp(next, lo + 0.1 * (hi - lo), hi - 0.1 * (hi - lo));
      } else {
        double move = lc > 0 ? 2.0 : -1.0;
        if (path.size() >= 2) {
          const Point& p0 = path[path.size() - 2];
          const double slope = (lc - p0.lc) / (la - p0.la);
          if (la != p0.la && slope < 0)
            move = lc > 0 ? std::clamp(-lc / slope, 0.25, 8.0) : std::clamp(-lc / slope, -2.0, -0.1);
        }
        next = la + move;
      }
      alpha1 = std::clamp(std::min(std::exp(next), alpha1 + 2 * gentle()), kAlphaLow, kAlphaHigh);
    }
  } catch (const alglib::ap_error&) {
    state_ = nullptr;
    return 0;
  }
  if (stop_) return 0;
  Evaluate(x.getcontent(), nullptr);
  if (report) {
    CString t;
    t.Format("Time = %.2f", (double)(GetTickCount64() - t0) * 0.001);
    report->Message(t);
  }
  return WriteResultMap(workFolder + "MME_NU_I.exm", m_.lpMatrix(), N, range_, cols_, freq, report) &&
         WriteResultMap(workFolder + "MME_NU_RES.exm", I_.lpMatrix(), N, range_, cols_, freq, report);
}

// ---- the worker ----

int RunMME(const AMMEJob& job, AMMEReport& report) {
  AUVXFile file;
  if (!job.par || !file.Open(job.zidPath, 0)) {
    report.Message("Can1t open ZID-file: " + job.zidPath);
    return 1;
  }
  ASEFDTable table;
  ASEFDTable* sefd = nullptr;
  if (job.useSEFD) {
    std::ifstream in((const char*)job.sefdPath);
    if (!in) {
      report.Message("Error open SEFD-file: " + job.sefdPath);
      return 1;
    }
    const int antennas = table.Load(in);
    if (antennas < 0) {
      report.Message(table.error);
      return 1;
    }
    if (antennas < 1) {
      report.Message("Can`t create SEFD object");
      return 1;
    }
    if (table.MatchAntennas(file) < 1) {
      report.Message("Error correct in SEFD object");
      return 1;
    }
    sefd = &table;
  }
  AMMEPoints pts;
  if (!ReadMMEPoints(file, *job.par, job.fqId, sefd, report, pts)) return 1;
  if (pts.count() > 0 && !SetMMENoise(pts)) {
    report.Message("No noise figure: no baseline has three records at equal steps");
    return 1;
  }
  CString t;
  t.Format("%d", pts.count());
  report.PointsText(t);
  AMatrix<float> prior = MakeGaussPrior(job.range, job.rows, job.columns, job.flux);
  Entromap_NU mme;
  mme.alpha1 = job.alpha1;
  mme.alpha2 = job.alpha2;
  mme.workFolder = job.workFolder;
  mme.report = &report;
  mme.freq = pts.meanFreq();
  const int set = mme.SetData(prior, job.range, pts.V.data(), pts.u.data(), pts.v.data(), pts.sigma.data(),
                              pts.count());
  if (set <= 0) {
    report.Message(set < 0 ? mme.Error() : CString("Error init in MME"));
    return 1;
  }
  return mme.Run() ? 0 : 1;
}

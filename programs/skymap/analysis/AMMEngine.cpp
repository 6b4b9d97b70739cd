#include "analysis/AMMEngine.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <fstream>
#include <optimization.h>
#include <tbb/parallel_for.h>

#include <foundation/FilePath.h>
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
constexpr int kBlock = 128;                          // points per block of the objective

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
      out.freqSum += f;
      product.push_back(prod);
    }
  }
  const double tau = sefd && realStep(sefd->dt) ? sefd->dt : step;
  if (sefd && B > 0 && tau > 0)
    for (size_t i = 0; i < product.size(); ++i)
      if (product[i] > 0) out.sigma[i] = (float)(std::sqrt(product[i] / (B * tau)) * kNoiseFactor);
  return 1;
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

Entromap_NU::~Entromap_NU() = default;

int Entromap_NU::SetData(const AMatrix<float>& prior, const TMinMax& range, const std::complex<float>* V,
                         const float* u, const float* v, const float* sigma, int M) {
  A_.reset();
  M_ = 0;
  rows_ = (int)prior.rows();
  cols_ = (int)prior.columns();
  if (M < 1 || rows_ < 1 || cols_ < 2 || !prior.lpMatrix()) return 0;
  const uint64_t n = (uint64_t)rows_ * cols_;
  A_.reset(new (std::nothrow) std::complex<float>[(uint64_t)M * n]);
  m_ = prior;
  if (!A_ || !m_.lpMatrix() || !I_.reSize((unsigned)rows_, (unsigned)cols_) ||
      !scratch_.reSize((unsigned)rows_, (unsigned)cols_)) {
    A_.reset();
    return 0;
  }
  try {
    residuals_.assign((size_t)M, {});
    gradSum_.assign((size_t)n * ((M + kBlock - 1) / kBlock), 0.0f);
  } catch (const std::bad_alloc&) {
    A_.reset();
    return 0;
  }
  V_ = V;
  u_ = u;
  v_ = v;
  sigma_ = sigma;
  M_ = M;
  range_ = range;
  delta_ = (range.x.max - range.x.min) / (cols_ - 1) * kArcsecRad;
  return 1;
}

void Entromap_NU::Init() {
  const int N = this->N();
  const double x0 = range_.x.min * kArcsecRad, y0 = range_.y.min * kArcsecRad;
  auto F = [&](double b) {
    if (b == 0) return 1.0;
    const double h = b * delta_ / 2, s = std::sin(h) / h;
    return s * s;
  };
  for (int i = 0; i < M_; ++i) {
    const double u = u_[i], v = v_[i];
    const double g = F(2 * kPi * u) * F(2 * kPi * v);
    std::complex<float>* a = A_.get() + (uint64_t)i * N;
    for (int r = 0; r < rows_; ++r) {
      const double pv = v * (r * delta_ + y0);
      for (int c = 0; c < cols_; ++c) {
        const double phi = 2 * kPi * (u * (c * delta_ + x0) + pv);
        a[r * cols_ + c] = {(float)(g * std::cos(phi)), (float)(g * std::sin(phi))};
      }
    }
  }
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
  float* I = I_.lpMatrix();
  const float* m = m_.lpMatrix();
  for (int j = 0; j < N; ++j) I[j] = (float)std::exp(x[j]);
  // Blocks of points in parallel, each with its own share of the gradient's sum; the blocks depend on M only,
  // so the result does not depend on the number of threads.
  const int blocks = (M_ + kBlock - 1) / kBlock;
  std::vector<double> chi2(blocks, 0.0);
  tbb::parallel_for(0, blocks, [&](int b) {
    float* G = gradSum_.data() + (uint64_t)b * N;
    std::fill(G, G + N, 0.0f);
    double part = 0;
    for (int i = b * kBlock, e = std::min(M_, (b + 1) * kBlock); i < e; ++i) {
      const float* a = reinterpret_cast<const float*>(A_.get() + (uint64_t)i * N);
      // The model value, summed in double.
      double mr = 0, mi = 0;
#pragma omp simd reduction(+ : mr, mi)
      for (int j = 0; j < N; ++j) {
        mr += (double)I[j] * a[2 * j];
        mi += (double)I[j] * a[2 * j + 1];
      }
      const double dr = V_[i].real() - mr, di = V_[i].imag() - mi;
      const double w = 1.0 / ((double)sigma_[i] * sigma_[i]);
      part += (dr * dr + di * di) * w;
      const float rr = (float)(dr * w), ri = (float)(di * w);
      residuals_[(size_t)i] = {dr * w, di * w};
      // The row is still in the cache: the gradient's sum over the points.
#pragma omp simd
      for (int j = 0; j < N; ++j) G[j] += rr * a[2 * j] + ri * a[2 * j + 1];
    }
    chi2[(size_t)b] = part;
  });
  double chi2Sum = 0;
  for (double c : chi2) chi2Sum += c;
  std::vector<double> Gsum(gradSum_.begin(), gradSum_.begin() + N);
  double* G = Gsum.data();
  for (int b = 1; b < blocks; ++b) {
    const float* Gb = gradSum_.data() + (uint64_t)b * N;
    for (int j = 0; j < N; ++j) G[j] += Gb[j];
  }
  double S = 0;
  for (int j = 0; j < N; ++j) S += I[j] * std::log((double)I[j] / m[j]) - I[j] + m[j];
  const double f = alpha1 * (chi2Sum / (2.0 * M_) - 1) + alpha2 * S;
  if (grad)
    for (int j = 0; j < N; ++j)
      grad[j] = I[j] * (alpha2 * std::log(I[j] / m[j]) - alpha1 / M_ * G[j]);
  return f;
}

int Entromap_NU::Run() {
  if (!A_ || M_ < 1) return 0;
  Init();
  const int N = this->N();
  float* m = m_.lpMatrix();
  alglib::real_1d_array x0, scale;
  x0.setlength(N);
  scale.setlength(N);
  for (int j = 0; j < N; ++j) {
    if (!(m[j] > 0)) m[j] = 1e-20f;
    x0[j] = std::log((double)m[j]);
    scale[j] = 1;
  }
  alglib::minlbfgsstate state;
  alglib::minlbfgsreport rep;
  alglib::real_1d_array x;
  try {
    alglib::minlbfgscreate(7, x0, state);
    alglib::minlbfgssetcond(state, 1e-8, 1e-8, 0, 200);
    alglib::minlbfgssetscale(state, scale);
    if (report) report->IterationText("begin");
    evals_ = 0;
    const ULONGLONG t0 = GetTickCount64();
    state_ = &state;
    alglib::minlbfgsoptimize(
        state,
        [](const alglib::real_1d_array& xx, double& f, alglib::real_1d_array& g, void* self) {
          f = static_cast<Entromap_NU*>(self)->Evaluate(xx.getcontent(), g.getcontent());
        },
        nullptr, this);
    state_ = nullptr;
    if (report) {
      CString t;
      t.Format("Time = %.2f", (double)(GetTickCount64() - t0) * 0.001);
      report->Message(t);
    }
    alglib::minlbfgsresults(state, x, rep);
  } catch (const alglib::ap_error&) {
    state_ = nullptr;
    return 0;
  }
  if (stop_) return 0;
  for (int j = 0; j < N; ++j) I_.lpMatrix()[j] = (float)std::exp(x[j]);
  return WriteResultMap(workFolder + "MME_NU_I.exm", m, N, range_, cols_, freq, report) &&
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
  if (!mme.SetData(prior, job.range, pts.V.data(), pts.u.data(), pts.v.data(), pts.sigma.data(), pts.count())) {
    report.Message("Error init in MME");
    return 1;
  }
  return mme.Run() ? 0 : 1;
}

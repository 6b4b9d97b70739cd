#include "imaging/AMakeWork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <platcore/CProgressCtrl.h>
#include <platcore/CWnd.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "foundation/ABitArray.h"
#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AGridFFT.h"
#include "imaging/AStopFlag.h"
#include "maps/ACMapFile.h"
#include "maps/AMapFile.h"
#include "windows/AProgress.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kArcsec = ABMakeParameters::kArcsecPerRadian;
const double kLn2 = 0.6931471805599453;

// 2^floor(log2 n) for n >= 1.
int floorPow2(int n) {
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// trunc(x) kept inside [lo, hi], also for values no int can hold.
int clampTrunc(double x, int lo, int hi) {
  if (!(x > lo)) return lo;
  if (!(x < hi)) return hi;
  return (int)std::trunc(x);
}

}  // namespace

// The gridding state of one Gridding call.
struct AMakeWork::Grids {
  enum Mode { kEveryCell, kProduct, kSquares };

  AMatrix<cfloat>* beam = nullptr;
  AMatrix<cfloat>* vis = nullptr;
  AMatrix<float> ksum;
  AB3DFunc* kernel = nullptr;
  int half = 0, ny = 0, sx = 0, sy = 0;
  double du = 0, dv = 0, U = 0, V = 0;
  // How the kernel is evaluated: at every cell through the kernel object, as a product of
  // one factor per column and per row (Gaussian, Hat, pill box), or from the squared scaled
  // offsets of each column and row (Lorentz).
  Mode mode = kEveryCell;
  int type = 0;
  double scaleX = 1, scaleY = 1;
  std::vector<double> fx, fy;

  void Prepare(int kernelType, int tables) {
    type = kernelType;
    mode = kEveryCell;
    fx.assign((size_t)(2 * sx + 1), 0.0);
    fy.assign((size_t)(2 * sy + 1), 0.0);
    if (!tables) return;
    if (auto* g = dynamic_cast<AGauss3DFunc*>(kernel); g && g->theta == 0) {
      mode = kProduct;
      scaleX = g->sigma1;
      scaleY = g->sigma2;
    } else if (auto* h = dynamic_cast<AHat3DFunc*>(kernel); h && h->theta == 0) {
      mode = kProduct;
      scaleX = h->a;
      scaleY = h->b;
    } else if (dynamic_cast<APillBox3DFunc*>(kernel)) {
      mode = kProduct;
    } else if (auto* z = dynamic_cast<ALorentz3DFunc*>(kernel); z && z->theta == 0) {
      mode = kSquares;
      scaleX = z->gamma1;
      scaleY = z->gamma2;
    }
  }

  static double ratio(double x, double s) {
    if (s != 0) return x / s;
    return x == 0 ? 0 : std::numeric_limits<double>::infinity();
  }

  // The factor of one axis (kProduct) or its squared scaled offset (kSquares).
  double Axis(double x, double scale, int isY) const {
    if (mode == kSquares) {
      double p = ratio(x, scale);
      return p * p;
    }
    switch (type) {
      case AGridPar::kGaussian: {
        double p = ratio(x, scale);
        return std::exp(std::max(-600.0, -0.5 * p * p));
      }
      case AGridPar::kHat: {
        if (std::fabs(x) >= 0.78147 * scale) return 0;
        double x2 = x * x, e = isY ? -x2 / (0.6107 * scale * scale - x2) : x2 / (x2 - 0.6107 * scale * scale);
        return std::exp(std::max(-600.0, e));
      }
    }
    return 1;
  }

  // Spreads value Vp of weight w at (u, v) over the kernel's support inside the half plane.
  void Point(double u, double v, cfloat Vp, double w) {
    double xc = std::trunc((u + U) / du + 0.5) - half, yc = std::trunc((v + V) / dv + 0.5);
    if (!(xc + sx >= 0 && xc - sx <= half && yc + sy >= 0 && yc - sy <= ny - 1)) return;
    int k0 = std::max(0, (int)xc - sx), k1 = std::min(half, (int)xc + sx);
    int l0 = std::max(0, (int)yc - sy), l1 = std::min(ny - 1, (int)yc + sy);
    if (mode != kEveryCell) {
      for (int k = k0; k <= k1; ++k) fx[(size_t)(k - k0)] = Axis(k * du - u, scaleX, 0);
      for (int l = l0; l <= l1; ++l) fy[(size_t)(l - l0)] = Axis(l * dv - V - v, scaleY, 1);
    }
    for (int l = l0; l <= l1; ++l) {
      cfloat* b = beam->row((unsigned)l);
      cfloat* g = vis->row((unsigned)l);
      float* s = ksum.row((unsigned)l);
      const double y = l * dv - V - v, ly = fy[(size_t)(l - l0)];
      const double* lx = fx.data() - k0;
      for (int k = k0; k <= k1; ++k) {
        double kv;
        if (mode == kProduct) kv = lx[k] * ly;
        else if (mode == kSquares) {
          double t = 2 + lx[k] + ly;
          kv = 2.828427 / (t * std::sqrt(t));
        }
        else kv = kernel->GetValue(k * du - u, y);
        float W = (float)(w * kv);
        b[k] += W;
        g[k] += W * Vp;
        s[k] += (float)kv;
      }
    }
  }
};

AMakeWork::AMakeWork() : workFolder(getExePath()) {}

AMakeWork::~AMakeWork() { DiscardMaps(); }

void AMakeWork::SetParameters(ABMakeParameters* p, int setup, AStokesMix m, ABitMatrix* chanMask, ABaseLine* bl,
                              ABitArray* setupMask) {
  params = p;
  freqSelID = setup;
  mix = m;
  ifChanMask = chanMask;
  baselines = bl;
  freqSelMask = setupMask;
}

int AMakeWork::Stopped() const { return IsStopRaised(cancel); }

void AMakeWork::Status(const char* text) {
  if (statusWnd) statusWnd->SetWindowText(text);
}

void AMakeWork::Progress(int percent) {
  if (progress) progress->SetPos(percent);
}

int AMakeWork::Step(int done, int total, int& last) {
  int percent = (int)std::lround((done + 1) * 100.0 / total);
  if (percent != last) Progress(last = percent);
  return Stopped() ? 0 : 1;
}

AB3DFunc* AMakeWork::NewKernel(const ABMakeParameters& p, double du, double dv) {
  switch (p.kernel.type) {
    case AGridPar::kAveraging: return new APillBox3DFunc(du, dv);
    case AGridPar::kGaussian: return new AGauss3DFunc(du * p.kernel.widthU, dv * p.kernel.widthV, 0);
    case AGridPar::kLorentz: return new ALorentz3DFunc(du * p.kernel.widthU, dv * p.kernel.widthV, 0);
    case AGridPar::kHat: return new AHat3DFunc(du * p.kernel.widthU, dv * p.kernel.widthV, 0);
  }
  return nullptr;
}

AB3DFunc* AMakeWork::NewTaper(const ABMakeParameters& p) {
  const ATaperPar& t = p.taper;
  switch (t.type) {
    case ATaperPar::kUniform: return new APillBox3DFunc(1, 1);
    case ATaperPar::kGaussian: return new AGauss3DFunc(t.width1, t.width0, kPi / 2 - t.angle);
    case ATaperPar::kLorentz: return new ALorentz3DFunc(t.width1, t.width0, kPi / 2 - t.angle);
    case ATaperPar::kHyperTangent: return new ATH3DFunc(t.width0, t.width1, t.width2, t.width3);
  }
  return nullptr;
}

int AMakeWork::SetupIndex(const AUVXGroup& group) const {
  int k = fq.GetFreqSelNum(group.freqSel());
  return k < 0 ? 0 : k;
}

int AMakeWork::IsChannelSelected(int IF, int channel) const {
  if (!ifChanMask) return 1;
  if (IF >= ifChanMask->Rows() || channel >= ifChanMask->Columns()) return 0;
  return (*ifChanMask)(IF, channel);
}

int AMakeWork::IsSetupSelected(int index) const {
  if (index < 0 || index >= fq.GetFreqSels()) return 0;
  if (!freqSelMask) return fq.GetFreqSelID(index) == freqSelID;
  return index < freqSelMask->count() && (*freqSelMask)(index);
}

int AMakeWork::FrequencySpan(double& lowest, double& highest) const {
  lowest = highest = 0;
  int any = 0;
  for (int s = 0; s < fq.GetFreqSels(); ++s) {
    if (!IsSetupSelected(s)) continue;
    for (int i = 0; i < fq.GetIFs(); ++i)
      for (int c = 0; c < fq.GetChannels(); ++c) {
        if (!IsChannelSelected(i, c)) continue;
        double f = fq.GetFreq(c, i, s);
        if (!any || f < lowest) lowest = f;
        if (!any || f > highest) highest = f;
        any = 1;
      }
  }
  return any;
}

int AMakeWork::IsDropUVG(AUVXGroup& g) {
  if (!params || g.isFlagged() || g.sourceNo() != params->srcID) return 1;
  if (baselines) {
    int index = -1;
    if (!baselines->hasBase(ABaseLineItem(g.tlsc1(), g.tlsc2(), false), index)) return 1;
    if ((*baselines)(index).flag != 0) return 1;
  }
  if (freqSelMask) {
    int k = SetupIndex(g);
    if (k >= freqSelMask->count() || !(*freqSelMask)(k)) return 1;
  }
  return 0;
}

// Parameters, file and Stokes choice a pass over the records can work with.
int AMakeWork::CheckFile() const {
  if (!params || !params->zidFile || !params->IsValid()) return 0;
  return params->uMax * params->ovrX > 0 && params->vMax * params->ovrY > 0;
}

int AMakeWork::CheckInputs() const {
  if (!CheckFile()) return 0;
  int stokes = params->zidFile->stokes();
  auto inside = [stokes](const AStokesItem& s) { return s.pos >= 0 && s.pos < stokes; };
  if (mix.code == 0) return inside(mix.A.pos >= 0 ? mix.A : mix.B);
  if (mix.code < -4 || mix.code > 4) return 0;
  return inside(mix.A) && inside(mix.B);
}

int AMakeWork::Gridding(AMatrix<cfloat>& beamGrid, AMatrix<cfloat>& visGrid, ABMakeParameters* p,
                        AUVBeamMoments& moments) {
  if (p) params = p;
  if (!CheckInputs()) return 0;
  AUVXFile& file = *params->zidFile;
  fq.Init(file, params->srcID);
  if (fq.GetFreqSels() < 1) return 0;

  Grids g;
  int nx = params->mapNX;
  g.ny = params->mapNY;
  g.half = nx / 2;
  g.U = params->uMax * params->ovrX;
  g.V = params->vMax * params->ovrY;
  g.du = 2 * g.U / (2 * g.half);
  g.dv = 2 * g.V / g.ny;
  if (!beamGrid.reSize((unsigned)g.ny, (unsigned)g.half + 1) || !visGrid.reSize((unsigned)g.ny, (unsigned)g.half + 1) ||
      !g.ksum.reSize((unsigned)g.ny, (unsigned)g.half + 1))
    return 0;
  beamGrid.Zero();
  visGrid.Zero();
  g.ksum.Zero();
  g.beam = &beamGrid;
  g.vis = &visGrid;

  std::unique_ptr<AB3DFunc> taper(NewTaper(*params));
  std::unique_ptr<AB3DFunc> kernel(NewKernel(*params, g.du, g.dv));
  if (!taper || !kernel) return 0;
  g.kernel = kernel.get();
  g.sx = clampTrunc(kernel->ValidXWorld() / g.du + 0.7, 0, g.half + 1);
  g.sy = clampTrunc(kernel->ValidYWorld() / g.dv + 0.7, 0, g.ny);
  g.Prepare(params->kernel.type, kernelTables);

  const double ax = params->shiftX * 2 * kPi / kArcsec, ay = params->shiftY * 2 * kPi / kArcsec;
  ARegular3DFunc reg(params->beamReg);
  const int snr = params->snrWeight, useReg = params->useBeamReg;
  const int IFs = std::max(file.IFs(), 1), channels = file.channels();

  sumWV2 = 0;
  nGridded = 0;
  badBlocks = 0;
  Status("Gridding.  Working...");
  Progress(0);

  int ok = ForEachRecord([&](AUVXGroup& group, AUVXVisibility& vis, int) {
    int si = SetupIndex(group);
    for (int i = 0; i < IFs; ++i)
      for (int c = 0; c < channels; ++c) {
        if (!IsChannelSelected(i, c)) continue;
        AUVXComplex V = mix.GetVisible(&vis(c, i, 0), 0);
        if (!(V.weight > 0) || !std::isfinite(V.re) || !std::isfinite(V.im)) continue;
        double f = fq.GetFreq(c, i, si);
        if (!(f > 0) || !std::isfinite(f)) continue;
        double u = group.u() * f, v = group.v() * f;
        if (!std::isfinite(u) || !std::isfinite(v)) continue;
        double w = taper->GetValue(u, v);
        if (snr) w *= V.weight;
        if (useReg) w = reg.GetValue(u, v, w);
        if (!std::isfinite(w)) continue;
        double mu = -u, mv = -v;
        moments.Add(&u, &v, &w);
        moments.Add(&mu, &mv, &w);
        std::complex<double> shifted = std::complex<double>(V.re, V.im) * std::polar(1.0, -(ax * u + ay * v));
        cfloat Vp((float)shifted.real(), (float)shifted.imag());
        sumWV2 += w * (double)std::norm(Vp);
        ++nGridded;
        g.Point(u, v, Vp, w);
        g.Point(-u, -v, std::conj(Vp), w);
      }
    return 1;
  });
  if (!ok) return 0;
  if (params->weighting.type == AWeightPar::kUniformGridded) AverageBlocks(g);
  Status("");
  Progress(0);
  return 1;
}

// "Uniform gridded": every block of cells takes the averages of its sums over its kernel sum.
// Blocks whose averages are not finite are reported in one message for the whole grid.
void AMakeWork::AverageBlocks(Grids& g) {
  const AWeightPar& wp = params->weighting;
  const int rows = g.ny, cols = g.half + 1;
  int by = wp.fovDEC > 0 ? clampTrunc(1 / wp.fovDEC + 0.5, 1, rows) : rows;
  int bx = wp.fovRA > 0 ? clampTrunc(1 / wp.fovRA + 0.5, 1, cols) : cols;
  CString first;
  for (int r0 = 0; r0 < rows; r0 += by)
    for (int c0 = 0; c0 < cols; c0 += bx) {
      int r1 = std::min(rows, r0 + by), c1 = std::min(cols, c0 + bx);
      double S = 0, B = 0, R = 0, I = 0;
      for (int l = r0; l < r1; ++l)
        for (int k = c0; k < c1; ++k) {
          S += g.ksum((unsigned)l, (unsigned)k);
          B += (*g.beam)((unsigned)l, (unsigned)k).real();
          R += (*g.vis)((unsigned)l, (unsigned)k).real();
          I += (*g.vis)((unsigned)l, (unsigned)k).imag();
        }
      if (!(S > 0)) continue;
      double b = B / S, re = R / S, im = I / S;
      cfloat beamValue((float)b, 0), visValue((float)re, (float)im);
      if (!std::isfinite(beamValue.real()) || !std::isfinite(visValue.real()) || !std::isfinite(visValue.imag())) {
        // The block is left empty rather than spreading non-finite values over the map.
        if (badBlocks++ == 0) first.Format("%d %d %.5E %.5E %.5E", r0, c0, S, re, im);
        beamValue = visValue = cfloat(0, 0);
      }
      for (int l = r0; l < r1; ++l)
        for (int k = c0; k < c1; ++k) {
          (*g.beam)((unsigned)l, (unsigned)k) = beamValue;
          (*g.vis)((unsigned)l, (unsigned)k) = visValue;
        }
    }
  if (badBlocks > 0) {
    CString text = first;
    if (badBlocks > 1) {
      CString more;
      more.Format("\nFurther blocks with non-finite averages: %d", badBlocks - 1);
      text += more;
    }
    AfxMessageBox(text, MB_OK);
  }
}

AMatrix<float>* AMakeWork::MapFFT(AMatrix<cfloat>& grid, int sign, double, double) {
  AFFTMonitor monitor;
  monitor.cancel = cancel;
  monitor.status = [this](const char* text) { Status(text); };
  CProgressCtrl* bar = progress;
  auto steps = std::make_shared<AProgress>();
  monitor.progress = [bar, steps](int done, int total) {
    if (!bar) return;
    if (done == 0) {
      bar->SetPos(0);
      *steps = AProgress(bar, total);
    } else {
      steps->SetPos(done);
    }
  };
  return AGridFFT::MapFFT(grid, sign, &monitor);
}

void AMakeWork::SwapMatr(AMatrix<cfloat>& grid) { AGridFFT::SwapMatr(grid); }

int AMakeWork::HFFT3D(AMatrix<cfloat>& grid, int sign, double, double) { return AGridFFT::HFFT3D(grid, sign); }

void AMakeWork::SwapFMatr(AMatrix<float>& map, int rows, int columns) { AGridFFT::SwapFMatr(map, rows, columns); }

namespace {

// The kernel's transform along one axis at n positions spread over [lo, hi] arcseconds.
int correctorFT(AArray<double>& out, int n, double halfSupport, double width, double lo, double hi,
                double (*value)(AB3DFunc*, double), AB3DFunc* kernel, const std::function<int(int)>& step) {
  const int K = 1024;
  double d = halfSupport / K;
  if (d == 0) d = width / 2 / K;
  std::vector<double> T(K + 1);
  double sum = value(kernel, 0);
  for (int i = 1; i <= K; ++i) sum += 2 * value(kernel, i * d);
  if (!(sum != 0) || !std::isfinite(sum)) return 0;
  for (int j = 0; j <= K; ++j) T[j] = value(kernel, j * d) / sum;
  out.Free();
  out.GrowBy(n);
  if (out.count() != n) return 0;
  for (int j = 0; j < n; ++j) {
    if (!step(j)) return 0;
    double x = (lo + j * (hi - lo) / (n - 1)) / kArcsec;
    double a = d * 2 * kPi * x, s = T[0];
    for (int k = 1; k <= K; ++k) s += 2 * T[k] * std::cos(k * a);
    out(j) = s;
  }
  return 1;
}

double alongX(AB3DFunc* f, double x) { return f->GetValue(x, 0); }
double alongY(AB3DFunc* f, double y) { return f->GetValue(0, y); }

}  // namespace

int AMakeWork::GridCorrectorFT(AArray<double>& out, AB3DFunc* kernel, TMinMax& range, int axis) {
  if (!kernel || !params) return 0;
  const int n = axis ? params->mapNY : params->mapNX;
  Status(axis ? "Y Corrector..." : "X Corrector...");
  Progress(0);
  int last = 0;
  auto step = [&](int j) { return Step(j, n, last); };
  auto* box = dynamic_cast<APillBox3DFunc*>(kernel);
  int ok = axis ? correctorFT(out, n, kernel->ValidYWorld(), box ? box->b : params->CellV(), range.y.min, range.y.max,
                              alongY, kernel, step)
                : correctorFT(out, n, kernel->ValidXWorld(), box ? box->a : params->CellU(), range.x.min, range.x.max,
                              alongX, kernel, step);
  if (!ok) return 0;
  Status("");
  Progress(0);
  return 1;
}

int AMakeWork::XGridCorrectorFT(AArray<double>& X, AB3DFunc* kernel, TMinMax& range) {
  return GridCorrectorFT(X, kernel, range, 0);
}

int AMakeWork::YGridCorrectorFT(AArray<double>& Y, AB3DFunc* kernel, TMinMax& range) {
  return GridCorrectorFT(Y, kernel, range, 1);
}

int AMakeWork::UseGridCorrector(AMatrix<float>& map, TMinMax& range, ARegPar&, int) {
  if (!params || !params->useGridCorrector) return 1;
  std::unique_ptr<AB3DFunc> kernel(NewKernel(*params, params->CellU(), params->CellV()));
  AArray<double> X, Y;
  if (!kernel || !XGridCorrectorFT(X, kernel.get(), range) || !YGridCorrectorFT(Y, kernel.get(), range)) return 0;
  int ny = std::min((int)map.rows(), params->mapNY), nx = std::min((int)map.columns(), params->mapNX);
  for (int l = 0; l < ny; ++l) {
    float* p = map.row((unsigned)l);
    for (int k = 0; k < nx; ++k) {
      double d = Y(l) * X(k);
      p[k] = d != 0 && std::isfinite(d) ? (float)(p[k] / d) : 0.0f;
    }
  }
  return 1;
}

void AMakeWork::FillHeader(AMapHeader& h) {
  h = AMapHeader();
  AUVXFile& file = *params->zidFile;
  AUVXHeader zh(file);
  std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
  if (su) {
    AUVXSources sources(*su);
    int k = sources.IndexForID(params->srcID);
    if (k >= 0) {
      AUVXSourceItem& s = sources(k);
      CString name = s.Name();
      h.SetSource(name.Left(15));
      h.ra = s.RAApp;
      h.dec = s.DECApp;
    }
  }
  h.epoch = std::isfinite(zh.info.epoch) && std::fabs(zh.info.epoch) < 2e9 ? (int32_t)std::trunc(zh.info.epoch) : 0;
  CString unit(zh.info.bunit, (int)strnlen(zh.info.bunit, sizeof(zh.info.bunit)));
  unit.MakeUpper();
  if (unit.Find("JY") >= 0) h.SetUnit("Jy/Beam");
  h.mix = mix;
  double lo = 0, hi = 0;
  if (FrequencySpan(lo, hi)) h.freq = (lo + hi) / 2;
  h.obsDate = zh.info.obsDate;
}

void AMakeWork::EstimateBeam(AMatrix<cfloat>& grid) {
  beam.Init();
  const int nx = params->mapNX, ny = params->mapNY;
  const double V = params->vMax * params->ovrY, dv = 2 * V / ny, du = 2 * params->uMax * params->ovrX / nx;
  AUVBeamMoments m;
  for (int l = 0; l < (int)grid.rows(); ++l)
    for (int k = 0; k < (int)grid.columns(); ++k) {
      double t = grid((unsigned)l, (unsigned)k).real();
      if (t == 0) continue;
      double u = k * du, v = l * dv - V;
      m.Add(&u, &v, &t);
      if (k > 0) {
        double mu = -u, mv = -v;
        m.Add(&mu, &mv, &t);
      }
    }
  if (!m.Calc()) return;
  beam.bmaj = m.major;
  beam.bmin = m.minor;
  beam.bpa = m.angle;
  double px = params->PixelSizeX(), py = params->PixelSizeY();
  beam.area = kPi * m.major * m.minor / (4 * kLn2 * px * py);
}

int AMakeWork::OpenOutput(const CString& target, AFile& file) {
  CString scratch;
  if (!OpenScratchFile(target, file, scratch)) return 0;
  pending_.push_back(Pending{scratch, target});
  return 1;
}

int AMakeWork::SaveGrid(const CString& name, AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid) {
  if (name.IsEmpty()) return 1;
  Status("Save grid map...");
  ACMapFile f;
  int half = params->mapNX / 2, ny = params->mapNY;
  if (!OpenOutput(name, f)) return 0;
  int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(grid, AMatrixRect(1, 0, ny - 1, half - 1));
  return f.Close() && ok;
}

int AMakeWork::SaveMap(const CString& name, const char* status, AMapHeader& header, TMinMax& range,
                       AMatrix<float>& map) {
  if (name.IsEmpty()) return 1;
  Status(status);
  AMapFile f;
  int rows = floorPow2(std::min((int)map.rows(), params->mapNY));
  int cols = floorPow2(std::min((int)map.columns(), params->mapNX));
  if (!OpenOutput(name, f)) return 0;
  int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(map, AMatrixRect(0, 0, rows - 1, cols - 1));
  return f.Close() && ok;
}

int AMakeWork::SaveGridBeam(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) { return SaveGrid(gridBeamName, h, r, g); }

int AMakeWork::SaveGridMap(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) { return SaveGrid(gridMapName, h, r, g); }

int AMakeWork::SaveBeamMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) {
  return SaveMap(beamMapName, "Save beam map...", h, r, m);
}

int AMakeWork::SaveDirtyMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) {
  return SaveMap(dirtyMapName, "Save dirty map...", h, r, m);
}

int AMakeWork::CommitMaps() {
  int ok = 1;
  for (Pending& p : pending_) {
    if (ok && plat::renameFile(p.scratch, p.target) != 0) ok = 0;
    if (!ok) plat::removeFile(p.scratch);
  }
  pending_.clear();
  return ok;
}

void AMakeWork::DiscardMaps() {
  for (Pending& p : pending_) plat::removeFile(p.scratch);
  pending_.clear();
}

int AMakeWork::Run(int* stop, CWnd* status, CProgressCtrl* bar) {
  cancel = stop;
  statusWnd = status;
  progress = bar;
  beamPeak = 0;
  beam.Init();
  DiscardMaps();

  auto fail = [this] {
    DiscardMaps();
    Status("");
    Progress(0);
    return 0;
  };

  AMatrix<cfloat> beamGrid, visGrid;
  AUVBeamMoments moments;
  if (!Gridding(beamGrid, visGrid, params, moments) || nGridded == 0) return fail();

  AMapHeader header;
  FillHeader(header);
  EstimateBeam(beamGrid);

  const int nx = params->mapNX, ny = params->mapNY;
  const double du = params->CellU(), dv = params->CellV();
  const double px = params->PixelSizeX(), py = params->PixelSizeY();
  auto gridRange = [&] {
    TMinMax r;
    r.x = TMnMx(0, (nx / 2 - 1) * du);
    r.y = TMnMx((1 - ny / 2) * dv, (ny / 2 - 1) * dv);
    return r;
  };
  auto mapRange = [&] {
    TMinMax r;
    r.x = TMnMx(-(nx / 2) * px, (nx / 2 - 1) * px);
    r.y = TMnMx(-(ny / 2) * py, (ny / 2 - 1) * py);
    return r;
  };

  TMinMax range = gridRange();
  if (!SaveGridBeam(header, range, beamGrid)) return fail();
  std::unique_ptr<AMatrix<float>> beamMap(MapFFT(beamGrid, -1, 1.0, 1.0));
  if (!beamMap) return fail();
  range = mapRange();
  if (!UseGridCorrector(*beamMap, range, params->beamReg, 1)) return fail();

  const int rows = floorPow2(std::min((int)beamMap->rows(), ny)), cols = floorPow2(std::min((int)beamMap->columns(), nx));
  double peak = -1e38;
  for (int l = 0; l < rows; ++l) {
    const float* p = beamMap->row((unsigned)l);
    for (int k = 0; k < cols; ++k) peak = std::max(peak, (double)p[k]);
  }
  if (!(peak > 0) || !std::isfinite(peak)) return fail();
  beamPeak = peak;
  // Divided, not multiplied by a reciprocal, so that the peak becomes exactly 1.
  for (int l = 0; l < (int)beamMap->rows(); ++l) {
    float* p = beamMap->row((unsigned)l);
    for (int k = 0; k < (int)beamMap->columns(); ++k) p[k] = (float)(p[k] / beamPeak);
  }

  header.beam = beam;
  range = mapRange();
  if (!SaveBeamMap(header, range, *beamMap)) return fail();
  beamMap.reset();

  range = gridRange();
  header.beam.Init();
  if (!SaveGridMap(header, range, visGrid)) return fail();
  header.beam = beam;
  std::unique_ptr<AMatrix<float>> dirty(MapFFT(visGrid, -1, 1.0, 1.0));
  if (!dirty) return fail();
  for (int l = 0; l < (int)dirty->rows(); ++l) {
    float* p = dirty->row((unsigned)l);
    for (int k = 0; k < (int)dirty->columns(); ++k) p[k] = (float)(p[k] / beamPeak);
  }
  range = mapRange();
  if (!UseGridCorrector(*dirty, range, params->beamReg, 0)) return fail();
  range.x.min += params->shiftX;
  range.x.max += params->shiftX;
  range.y.min += params->shiftY;
  range.y.max += params->shiftY;
  if (!SaveDirtyMap(header, range, *dirty) || Stopped() || !CommitMaps()) return fail();
  Status("");
  return 1;
}

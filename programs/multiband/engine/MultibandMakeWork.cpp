/*
 * Turns visibilities from several files into the dirty maps and beams of a spectral expansion
 * around a reference frequency. Run drives the work: CheckInputs fixes the grid geometry, Gridding
 * calls GridPass for each selected setup and IF, and the summed grids go through MapFFT and are
 * saved. The grids hold the half plane with u from 0 upwards, as NX_ + 1 columns by 2 NY_ rows.
 * Beams and dirty maps share one normalisation, the centre of the first beam, so that beam has to
 * be made first. Failures travel back as 0 with error_ set, while a stop leaves error_ empty.
 */
#include "engine/MultibandMakeWork.h"

#include "maps/AMapSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <platcore/CProgressCtrl.h>
#include <platcore/CWnd.h>

#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "imaging/AStopFlag.h"
#include "numerics/AUVBeamMoments.h"
#include "numerics/FFT1D.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kLn2 = 0.6931471805599453;
// 2 pi times the radians of an arcsecond.
const double kShiftFactor = 3.0461741978670858e-05;
// Columns transformed together.
const int kColumnBlock = 16;

void setPos(CProgressCtrl* bar, int percent) {
  if (bar) bar->SetPos(percent);
}

int percentOf(long long done, long long total) {
  return total > 0 ? (int)std::lround(100.0 * (double)done / (double)total) : 0;
}

// trunc(x), or 0 in `ok` when x lies beyond any cell.
int cellOf(double x, int& ok) {
  // A NaN fails both comparisons. The range also keeps the cast defined, as converting a double
  // beyond int is undefined.
  ok = x > -1e9 && x < 1e9;
  return ok ? (int)x : 0;
}

}  // namespace

// Three terms need 3 dirty maps and 5 beams. The max keeps a term count of 0 or less from turning
// into a huge unsigned size.
MultibandMakeWork::MultibandMakeWork(int terms)
    : dirtyNames((size_t)std::max(terms, 0)), beamNames((size_t)std::max(2 * terms - 1, 0)), terms_(terms) {}

MultibandMakeWork::~MultibandMakeWork() = default;

// The index i means the same file in all five arrays; CheckInputs later refuses unequal lengths.
// params is kept as a pointer and read during Run, so it must live until then.
void MultibandMakeWork::SetParameters(ABMakeParameters* params, const AObjArray<CString>& paths,
                                      const AObjArray<AUVXFqTbl>& tables, const AObjArray<ABitArray>& selections,
                                      const AObjArray<AStokesMix>& mixes, const AArray<int>& sources) {
  params_ = params;
  paths_.clear();
  tables_.clear();
  selections_.clear();
  mixes_.clear();
  sources_.clear();
  for (int i = 0; i < paths.count(); ++i) paths_.push_back(paths(i));
  for (int i = 0; i < tables.count(); ++i) tables_.push_back(tables(i));
  for (int i = 0; i < selections.count(); ++i) selections_.push_back(selections(i));
  for (int i = 0; i < mixes.count(); ++i) mixes_.push_back(mixes(i));
  for (int i = 0; i < sources.count(); ++i) sources_.push_back(sources(i));
}

int MultibandMakeWork::Stopped() const { return IsStopRaised(cancel_); }

void MultibandMakeWork::Status(const char* text) {
  if (status_) status_->SetWindowText(text);
}

// A group with any flag bit set is left out of the grids.
int MultibandMakeWork::IsDropUVG(const AUVXGroup& group) { return group.flags != 0; }

int MultibandMakeWork::CheckInputs() {
  const size_t n = paths_.size();
  // The products are tested as !(x > 0) so that NaN is refused along with zero and negative
  // extents; du_ and dv_ divide later on and must not be zero.
  if (terms_ < 1 || !params_ || !params_->IsValid() || !(params_->uMax * params_->ovrX > 0) ||
      !(params_->vMax * params_->ovrY > 0) || !std::isfinite(params_->uMax * params_->ovrX) ||
      !std::isfinite(params_->vMax * params_->ovrY)) {
    error_ = "Invalid make parameters.";
    return 0;
  }
  if (n == 0 || tables_.size() != n || selections_.size() != n || mixes_.size() != n || sources_.size() != n) {
    error_ = "No ZID files to image.";
    return 0;
  }
  // A single term never divides by refFreq, so it may be unset in that case.
  if (terms_ > 1 && !(refFreq > 0 && std::isfinite(refFreq))) {
    error_ = "The reference frequency must be above 0.";
    return 0;
  }
  NX_ = params_->mapNX;
  NY_ = params_->mapNY;
  U_ = params_->uMax * params_->ovrX;
  V_ = params_->vMax * params_->ovrY;
  // Column c stands for u = c * du_ and row r for v = r * dv_ - V_, so v = 0 lies in row NY_.
  du_ = U_ / NX_;
  dv_ = V_ / NY_;
  return 1;
}

// Grids one setup and IF of one file. The pass first sums into W_, K_ and Vg_ without any spectral
// factor; since one e holds for the whole pass, each cell is then multiplied by its powers just
// once per term. Returns 0 on a stop or a read error.
int MultibandMakeWork::GridPass(AUVXFile& zid, int file, int setup, int IF, AB3DFunc& kernel, AB3DFunc& taper) {
  const AUVXFqTbl& fq = tables_[(size_t)file];
  const AStokesMix& mix = mixes_[(size_t)file];
  const double freq = fq.GetFreq(0, IF, setup);
  // The relative distance from the reference frequency: 8.8 GHz against 8 GHz gives 0.1. The
  // frequency of channel 0 stands for the whole IF.
  const double e = terms_ > 1 ? freq / refFreq - 1 : 0;
  const int rows = 2 * NY_, cols = NX_ + 1;
  // Half supports in cells, never wider than the grid.
  auto halfCells = [](double extent, double cell, int most) {
    // A kernel reaching 2.5 cells gives 3.2, so 3 cells to each side; a NaN extent ends up as 0.
    const double h = extent / cell + 0.7;
    return h > 0 && h < most ? (int)h : h >= most ? most : 0;
  };
  const int hu = halfCells(kernel.ValidXWorld(), du_, cols), hv = halfCells(kernel.ValidYWorld(), dv_, rows);
  const int snr = params_->snrWeight;
  const double sx = params_->shiftX * kShiftFactor, sy = params_->shiftY * kShiftFactor;
  W_.Zero();
  K_.Zero();
  Vg_.Zero();

  auto put = [&](double pu, double pv, double H, double re, double im) {
    int okc, okr;
    // U_ is added before truncating so that rounding to the nearest cell also works for negative
    // u. With NX_ = 4, du_ = 1 and pu = -1.3 it gives 3 - 4 = -1, where truncating -1.3 + 0.5
    // would give 0. A negative c0 is fine: the part of the kernel that reaches column 0 and beyond
    // is still added.
    const int c0 = cellOf((pu + U_) / du_ + 0.5, okc) - NX_, r0 = cellOf((pv + V_) / dv_ + 0.5, okr);
    if (!okc || !okr) return;
    const int c1 = std::min(NX_, c0 + hu), r1 = std::min(rows - 1, r0 + hv);
    for (int r = std::max(0, r0 - hv); r <= r1; ++r) {
      double* w = W_.row((unsigned)r);
      double* k = K_.row((unsigned)r);
      cdouble* v = Vg_.row((unsigned)r);
      for (int c = std::max(0, c0 - hu); c <= c1; ++c) {
        const double P = kernel.GetValue(c * du_ - pu, r * dv_ - V_ - pv);
        w[c] += P * H;
        v[c] += cdouble(P * H * re, P * H * im);
        // The kernel sum carries no weight H; UniformWeighting divides by it.
        k[c] += P;
      }
    }
  };

  const int channels = zid.channels();
  AUVXRead_FqS reader(&zid, sources_[(size_t)file], fq.GetFreqSelID(setup), records_);
  AUVXGroup g;
  AUVXVisibility vis(zid);
  int record = 0;
  while (reader.GetUVGVis(g, vis, record)) {
    if (Stopped()) return 0;
    if (IsDropUVG(g)) continue;
    float sr = 0, si = 0, sw = 0;
    int n = 0;
    for (int c = 0; c < channels; ++c) {
      const AUVXComplex x = mix.GetVisible(vis(channels * IF + c), 0);
      // A bad channel is skipped by itself, and the group survives as long as one channel is
      // usable.
      if (!std::isfinite(x.re) || !std::isfinite(x.im) || !std::isfinite(x.weight) || !(x.weight > 0)) continue;
      sr += x.re;
      si += x.im;
      sw += x.weight;
      ++n;
    }
    if (n == 0) continue;
    // Plain means: the weights decide whether a channel counts, but do not weight the average.
    // Weights 2 and 4 give mw = 3.
    const float re = sr / n, im = si / n, mw = sw / n;
    const double u = g.u() * freq, v = g.v() * freq;
    if (!std::isfinite(u) || !std::isfinite(v)) continue;
    double H = taper.GetValue(u, v);
    if (snr) H *= mw;
    if (!std::isfinite(H)) continue;
    // Multiplies the visibility by exp(-i phi), which brings the shifted position to the map
    // centre; Run adds the same shift to the axis ranges of the dirty maps.
    const double phi = (u * sx + v * sy), cp = std::cos(phi), sp = std::sin(phi);
    const double sre = re * cp + im * sp, sim = im * cp - re * sp;
    put(u, v, H, sre, sim);
    // The sky is real, so the point at (-u, -v) holds the conjugate. Adding it fills the stored
    // half plane for groups with negative u and completes the cells around u = 0.
    put(-u, -v, H, sre, -sim);
    ++gridded_;
  }
  // The loop ends the same way at the end of the data and on a read error, so the two are told
  // apart here.
  if (reader.Failed()) {
    error_ = "Can`t read file: " + paths_[(size_t)file];
    return 0;
  }
  for (int r = 0; r < rows; ++r) {
    const double* k = K_.row((unsigned)r);
    const double* w = W_.row((unsigned)r);
    const cdouble* v = Vg_.row((unsigned)r);
    double* ks = kernelSums.row((unsigned)r);
    for (int c = 0; c < cols; ++c) {
      if (k[c] == 0) continue;
      double et = 1;
      // With two terms and e = 0.1, the beam grids receive w times 1, 0.1 and 0.01, and the
      // visibility grids v times 1 and 0.1. The factor et must start again at 1 in each cell.
      for (int t = 0; t < Beams(); ++t, et *= e) {
        beamGrids[(size_t)t](r, c) += et * w[c];
        if (t < terms_) visGrids[(size_t)t](r, c) += et * v[c];
      }
      ks[c] += k[c];
    }
  }
  return 1;
}

// Walks files, selected setups and IFs. Weighting has to wait until the last file is in, because
// it needs the kernel sums of the complete grid.
int MultibandMakeWork::Gridding() {
  Status("Gridding.  Working...");
  setPos(records_, 0);
  std::unique_ptr<AB3DFunc> kernel(AMakeWork::NewKernel(*params_, du_, dv_)), taper(AMakeWork::NewTaper(*params_));
  if (!kernel || !taper) {
    error_ = "Invalid make parameters.";
    return 0;
  }
  const int files = (int)paths_.size();
  for (int f = 0; f < files; ++f) {
    setPos(files_, percentOf(f + 1, files));
    AUVXFile zid;
    // Files that do not open, or hold no channels, give no records.
    if (!zid.Open(paths_[(size_t)f], 0) || zid.channels() < 1) continue;
    const AStokesMix& mix = mixes_[(size_t)f];
    auto inside = [&zid](const AStokesItem& s) { return s.pos >= 0 && s.pos < zid.stokes(); };
    // Code 0 uses a single product, A if it has a position and otherwise B; the other codes need
    // both A and B among the file's products.
    if (mix.code < -4 || mix.code > 4 || !(mix.code == 0 ? inside(mix.A.pos >= 0 ? mix.A : mix.B)
                                                         : inside(mix.A) && inside(mix.B))) {
      error_ = "The Stokes products are not in file: " + paths_[(size_t)f];
      return 0;
    }
    const AUVXFqTbl& fq = tables_[(size_t)f];
    const ABitArray& sel = selections_[(size_t)f];
    // A file that reports no IFs is treated as having one; the table's own count remains the upper
    // limit.
    const int IFs = std::min(fq.GetIFs(), std::max(zid.IFs(), 1));
    const long long passes = (long long)fq.GetFreqSels() * fq.GetIFs();
    long long pass = 0;
    setPos(passes_, 0);
    for (int j = 0; j < fq.GetFreqSels(); ++j) {
      // Setups beyond the end of the selection count as not selected.
      if (j >= sel.count() || !sel(j)) continue;
      for (int k = 0; k < IFs; ++k) {
        if (!GridPass(zid, f, j, k, *kernel, *taper)) return 0;
        setPos(passes_, percentOf(++pass, passes));
      }
    }
  }
  if (params_->weighting.type == AWeightPar::kUniformGridded)
    UniformWeighting(beamGrids, visGrids, kernelSums, params_->weighting.fovRA, params_->weighting.fovDEC);
  Status("");
  setPos(records_, 0);
  setPos(passes_, 0);
  setPos(files_, 0);
  return 1;
}

// Divides the grid into boxes and sets each cell of a box to the box's sum over its kernel sum.
// Two cells with 3 and 1 and kernel sums of 1 each both become 2. Beams and visibilities use the
// same divisor, which keeps the terms in proportion.
void MultibandMakeWork::UniformWeighting(std::vector<AMatrix<double>>& beams, std::vector<AMatrix<cdouble>>& vis,
                                         const AMatrix<double>& ksum, double fovRA, double fovDEC) {
  const int rows = (int)ksum.rows(), cols = (int)ksum.columns();
  auto boxOf = [](double fov, int all) {
    // A field of 0.25 gives a box of 4 cells. Zero, a negative value or NaN gives one box along
    // the entire axis.
    if (!(fov > 0)) return all;
    const double n = 1 / fov + 0.5;
    return n < 1 ? 1 : n > all ? all : (int)n;
  };
  const int by = boxOf(fovDEC, rows), bx = boxOf(fovRA, cols);
  for (int r0 = 0; r0 < rows; r0 += by)
    for (int c0 = 0; c0 < cols; c0 += bx) {
      const int r1 = std::min(rows, r0 + by), c1 = std::min(cols, c0 + bx);
      double S = 0;
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) S += ksum((unsigned)r, (unsigned)c);
      // A box without a positive kernel sum keeps its values, which avoids dividing by zero.
      if (!(S > 0)) continue;
      for (AMatrix<double>& g : beams) {
        double sum = 0;
        for (int r = r0; r < r1; ++r)
          for (int c = c0; c < c1; ++c) sum += g((unsigned)r, (unsigned)c);
        for (int r = r0; r < r1; ++r)
          for (int c = c0; c < c1; ++c) g((unsigned)r, (unsigned)c) = sum / S;
      }
      for (AMatrix<cdouble>& g : vis) {
        cdouble sum = 0;
        for (int r = r0; r < r1; ++r)
          for (int c = c0; c < c1; ++c) sum += g((unsigned)r, (unsigned)c);
        for (int r = r0; r < r1; ++r)
          for (int c = c0; c < c1; ++c) g((unsigned)r, (unsigned)c) = sum / S;
      }
    }
}

// Transforms a half plane of N + 1 complex columns into 2N real pixel columns, in the same memory.
// The grid gives up its storage to the map, so it cannot be used again. Needs an even number of
// rows. Returns 0 on a stop or a failed transform, without setting error_.
int MultibandMakeWork::MapFFT(AMatrix<cdouble>& grid, AMatrix<double>& map, int direction, double, double) {
  const int rows = (int)grid.rows(), cols = (int)grid.columns(), N = cols - 1;
  if (rows < 2 || cols < 3) return 0;
  Status("Fast Fourier Transform...");
  const int half = rows / 2;
  // Brings v = 0 from the middle row to row 0, where the transform expects its origin; with 8
  // rows, row 4 trades places with row 0.
  for (int r = 0; r < half; ++r) std::swap_ranges(grid.row((unsigned)r), grid.row((unsigned)r) + cols, grid.row((unsigned)(r + half)));
  const long long total = (long long)cols + rows;
  long long done = 0;
  int last = 0;
  auto step = [&](int lines) {
    done += lines;
    const int p = percentOf(done, total);
    if (p != last) setPos(records_, last = p);
  };
  for (int c0 = 0; c0 < cols; c0 += kColumnBlock) {
    if (Stopped()) return 0;
    // The last block may be narrower: 257 columns make 16 blocks of 16 and one of 1.
    const int w = std::min(kColumnBlock, cols - c0);
    if (!FFT1DColumns(grid.lpMatrix(), rows, cols, c0, w, direction, 1.0)) return 0;
    step(w);
  }
  for (int r = 0; r < rows; ++r) {
    if (Stopped()) return 0;
    cdouble* x = grid.row((unsigned)r);
    // Has to precede the N-point transform: it prepares the N + 1 half-plane values so that the N
    // complex results can be read as 2N real pixels.
    RealFFTStep(x, N, direction);
    if (!FFT1D(x, N, direction, 1.0)) return 0;
    step(1);
  }
  // The rows stay 2N + 2 doubles wide, and the last two columns are padding, not pixels.
  map.Attach(reinterpret_cast<double*>(grid.Detach()), (unsigned)rows, (unsigned)(2 * cols));
  // Quadrants of the rows x 2N pixels: the first with the fourth, the second with the third.
  for (int r = 0; r < half; ++r) {
    double* top = map.row((unsigned)r);
    double* bottom = map.row((unsigned)(r + half));
    // Afterwards the map's origin is at row half, column N, which is where Run reads the peak.
    for (int c = 0; c < N; ++c) {
      std::swap(top[c], bottom[c + N]);
      std::swap(bottom[c], top[c + N]);
    }
  }
  setPos(records_, 0);
  Status("");
  return 1;
}

// Source, epoch, date and unit come from the first file; if it does not open, they keep their
// defaults and just the mix and frequency are set.
void MultibandMakeWork::FillHeader() {
  header_ = AMapHeader();
  AUVXFile zid;
  if (zid.Open(paths_[0], 0)) {
    AUVXHeader zh(zid);
    std::unique_ptr<AUVXTable> su(zid.GetTable("SU"));
    if (su) {
      AUVXSources sources(*su);
      const int k = sources.IndexForID(sources_[0]);
      if (k >= 0) {
        header_.SetSource(sources(k).Name());
        header_.ra = sources(k).RAApp;
        header_.dec = sources(k).DECApp;
      }
    }
    const double epoch = zh.info.epoch;
    // The limit keeps the cast within the range of int32_t; a non-finite or larger epoch becomes
    // 0.
    header_.epoch = std::isfinite(epoch) && std::fabs(epoch) < 2e9 ? (int32_t)std::trunc(epoch) : 0;
    header_.obsDate = zh.info.obsDate;
    // strnlen stops at the field's size, so a unit that fills it without a terminator is still
    // read correctly.
    CString unit(zh.info.bunit, (int)strnlen(zh.info.bunit, sizeof(zh.info.bunit)));
    unit.MakeUpper();
    if (unit.Find("JY") >= 0) header_.SetUnit("Jy/Beam");
  }
  header_.mix = mixes_[0];
  header_.freq = refFreq;
}

// Must run before Run starts on the beams, since their loop frees beamGrids[0]. If the moments
// give no result, the beam stays as Init left it.
void MultibandMakeWork::EstimateBeam() {
  beam_.Init();
  AUVBeamMoments m;
  const AMatrix<double>& g = beamGrids[0];
  for (int r = 0; r < (int)g.rows(); ++r)
    for (int c = 0; c < (int)g.columns(); ++c) {
      double w = g((unsigned)r, (unsigned)c);
      if (w == 0) continue;
      double u = c * du_, v = r * dv_ - V_;
      m.Add(&u, &v, &w);
      // Column 0 already holds both signs of v, because GridPass adds each conjugate; the other
      // columns need their mirrored point added here.
      if (c != 0) {
        double mu = -u, mv = -v;
        m.Add(&mu, &mv, &w);
      }
    }
  if (!m.Calc()) return;
  beam_.bmaj = m.major;
  beam_.bmin = m.minor;
  beam_.bpa = m.angle;
}

int MultibandMakeWork::SaveMap(const CString& name, const char* what, AMapHeader& header, TMinMax& range,
                               AMatrix<double>& map, int isBeam) {
  // An empty name means the map is not wanted, which counts as success.
  if (name.IsEmpty()) return 1;
  // A dirty map keeps the central half of each axis, a beam its full extent: with NX_ = 256,
  // columns 128 to 383 against 0 to 511. A beam centred on any map pixel therefore still covers
  // the whole map.
  const int r0 = isBeam ? 0 : NY_ / 2, c0 = isBeam ? 0 : NX_ / 2;
  const int rows = isBeam ? 2 * NY_ : NY_, cols = isBeam ? 2 * NX_ : NX_;
  AMatrix<float> pixels((unsigned)rows, (unsigned)cols);
  if (!pixels.lpMatrix()) {
    error_ = "Can`t write file: " + name;
    return 0;
  }
  for (int r = 0; r < rows; ++r) {
    const double* src = map.row((unsigned)(r0 + r)) + c0;
    float* dst = pixels.row((unsigned)r);
    for (int c = 0; c < cols; ++c) dst[c] = (float)src[c];
  }
  Status(CString(what) + name + " ...");
  // Maps go to the given map set if there is one, otherwise to writer_, where they wait for the
  // Commit at the end of Run.
  if (maps) {
    if (!maps->Write(name, header, range, pixels)) {
      error_ = maps->Error();
      return 0;
    }
    return 1;
  }
  if (!writer_.Write(name, header, range, pixels)) {
    error_ = writer_.Error();
    return 0;
  }
  return 1;
}

int MultibandMakeWork::SaveBeamMap(AMapHeader& header, TMinMax& range, AMatrix<double>& map, const CString& name) {
  return SaveMap(name, "Save Beam map in file ", header, range, map, 1);
}

int MultibandMakeWork::SaveDirtyMap(AMapHeader& header, TMinMax& range, AMatrix<double>& map, const CString& name) {
  return SaveMap(name, "Save dirty map in file ", header, range, map, 0);
}

int MultibandMakeWork::Run(int* cancel, CWnd* status, CProgressCtrl* records, CProgressCtrl* passes,
                           CProgressCtrl* files) {
  cancel_ = cancel;
  status_ = status;
  records_ = records;
  passes_ = passes;
  files_ = files;
  error_.Empty();
  writer_.Discard();
  gridded_ = 0;
  beam_.Init();
  auto release = [this] {
    beamGrids.clear();
    visGrids.clear();
    kernelSums = AMatrix<double>();
    W_ = AMatrix<double>();
    K_ = AMatrix<double>();
    Vg_ = AMatrix<cdouble>();
  };
  // The common way out: drops the waiting maps, frees the grids and resets the display. A raised
  // stop without a text clears error_, so the caller can tell a stop from a failure.
  auto fail = [&](const char* text = nullptr) {
    if (text) error_ = text;
    if (Stopped() && !text) error_.Empty();
    writer_.Discard();
    release();
    Status("");
    setPos(records_, 0);
    setPos(passes_, 0);
    setPos(files_, 0);
    return 0;
  };
  if (!CheckInputs()) return fail();

  const unsigned rows = 2 * (unsigned)NY_, cols = (unsigned)NX_ + 1;
  beamGrids.assign((size_t)Beams(), AMatrix<double>());
  visGrids.assign((size_t)terms_, AMatrix<cdouble>());
  int ok = kernelSums.reSize(rows, cols) && W_.reSize(rows, cols) && K_.reSize(rows, cols) && Vg_.reSize(rows, cols);
  for (auto& g : beamGrids) ok = ok && g.reSize(rows, cols);
  for (auto& g : visGrids) ok = ok && g.reSize(rows, cols);
  if (!ok) return fail("Not enough memory for the grids.");
  kernelSums.Zero();
  for (auto& g : beamGrids) g.Zero();
  for (auto& g : visGrids) g.Zero();

  if (!Gridding()) return fail();
  // The work grids are not needed after gridding; freeing them makes room for the transforms.
  W_ = AMatrix<double>();
  K_ = AMatrix<double>();
  Vg_ = AMatrix<cdouble>();
  if (gridded_ == 0) return fail("No visibilities in the selection.");

  FillHeader();
  EstimateBeam();
  header_.beam = beam_;
  // The pixel size follows from the grid's extent: a U_ of 100000 wavelengths gives about 1.03
  // arcseconds.
  const double px = ABMakeParameters::kArcsecPerRadian / (2 * U_), py = ABMakeParameters::kArcsecPerRadian / (2 * V_);
  TMinMax beamRange;
  beamRange.x = TMnMx(-NX_ * px, (NX_ - 1) * px);
  beamRange.y = TMnMx(-NY_ * py, (NY_ - 1) * py);
  TMinMax dirtyRange;
  // With NX_ = 4 the pixels run from -2 to 1 around the shifted centre, matching the part that
  // SaveMap cuts out.
  dirtyRange.x = TMnMx(-(NX_ / 2) * px + params_->shiftX, (NX_ / 2 - 1) * px + params_->shiftX);
  dirtyRange.y = TMnMx(-(NY_ / 2) * py + params_->shiftY, (NY_ / 2 - 1) * py + params_->shiftY);

  double peak = 0;
  auto divide = [&peak](AMatrix<double>& map) {
    for (unsigned r = 0; r < map.rows(); ++r) {
      double* p = map.row(r);
      for (unsigned c = 0; c < map.columns(); ++c) p[c] /= peak;
    }
  };
  for (int t = 0; t < Beams(); ++t) {
    AMatrix<cdouble> grid(rows, cols);
    if (!grid.lpMatrix()) return fail("Not enough memory for the grids.");
    for (unsigned r = 0; r < rows; ++r) {
      const double* b = beamGrids[(size_t)t].row(r);
      cdouble* g = grid.row(r);
      for (unsigned c = 0; c < cols; ++c) g[c] = cdouble(b[c], 0);
    }
    beamGrids[(size_t)t] = AMatrix<double>();
    AMatrix<double> map;
    if (!MapFFT(grid, map, -1, 1.0, 1.0)) return fail();
    if (t == 0) {
      // The centre of the first beam becomes the divisor for every later map. The test also
      // catches visibilities that were counted but fell outside the grid.
      peak = map((unsigned)NY_, (unsigned)NX_);
      if (!(peak > 0) || !std::isfinite(peak)) return fail("No visibilities in the selection.");
      // The area of a Gaussian beam in pixels: 4 by 4 pixels at half maximum give about 18.1. It
      // has to enter the header before the first map is saved.
      beam_.area = kPi * beam_.bmaj * beam_.bmin / (4 * kLn2 * px * py);
      header_.beam = beam_;
    }
    divide(map);
    // Each map gets its own copy, as the range is passed by non-const reference.
    TMinMax range = beamRange;
    if (!SaveBeamMap(header_, range, map, beamNames[(size_t)t])) return fail();
  }
  for (int t = 0; t < terms_; ++t) {
    AMatrix<double> map;
    if (!MapFFT(visGrids[(size_t)t], map, -1, 1.0, 1.0)) return fail();
    divide(map);
    TMinMax range = dirtyRange;
    if (!SaveDirtyMap(header_, range, map, dirtyNames[(size_t)t])) return fail();
  }
  release();
  // A stop raised during the last save still discards the waiting maps, because nothing is
  // committed before this point.
  if (Stopped()) return fail();
  if (!maps && !writer_.Commit()) return fail(writer_.Error());
  Status("");
  return 1;
}

#include "clean/MultiClean.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "clean/FftConvolver.h"
#include "clean/ScaleBiasFitAlglib.h"

namespace {

const char* const kAutoWithoutKernel = "auto parameters without back beam is not supported";
const char* const kNoKernel = "null rec.back is not implemented";
const char* const kKernelTooLarge = "get_scale_matrix incorrect size";
const char* const kSizesDiffer = "map sizes do not match";
const char* const kNoBeamPeak = "the dirty beam has no positive maximum";
const char* const kBadScales = "scales must be non-negative numbers";
const char* const kBadBeta = "beta must be positive";
const char* const kTooManyScales = "too many scales for the bias search";
const char* const kNoMemory = "not enough memory for the multi-scale images";

const double kPi = 3.14159265358979323846;

// 1 at the centre, falling to 0 at half the scale: the kernel's edge.
double taper(double x) {
  x = std::fabs(x);
  if (x > 0.5) return 0;
  double c = std::cos(kPi * x);
  return c * c;
}

// Where a cut of at most n of m places around a centre starts (one wrap inside the matrix), and
// where the centre lies in the cut.
void cutAxis(int m, int centre, int n, int& start, int& length, int& centreInCut) {
  if (m <= n) {
    start = 0;
    length = m;
    centreInCut = centre;
  } else {
    start = centre - n / 2;
    length = n;
    centreInCut = n / 2;
  }
}

// A view of the matrix on the canvas with the given element on the canvas origin. A matrix
// larger than the canvas is cut to it around that element: folding it would add its far parts
// in several times.
MatrixView centredView(const AMatrix<float>& m, int centreRow, int centreCol, int R, int C) {
  int r0, nr, cr, c0, nc, cc;
  cutAxis((int)m.rows(), centreRow, R, r0, nr, cr);
  cutAxis((int)m.columns(), centreCol, C, c0, nc, cc);
  if (nr == (int)m.rows() && nc == (int)m.columns()) return MatrixView(m, (uint64_t)R, (uint64_t)C, -cr, -cc);
  AMatrix<float> cut((unsigned)nr, (unsigned)nc);
  if (!cut.lpMatrix()) return MatrixView();
  const int64_t MR = m.rows(), MC = m.columns();
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j)
      cut((unsigned)i, (unsigned)j) = m((unsigned)CanvasWrap(r0 + i, (uint64_t)MR), (unsigned)CanvasWrap(c0 + j, (uint64_t)MC));
  return MatrixView(cut, (uint64_t)R, (uint64_t)C, -cr, -cc);
}

}  // namespace

MultiClean::MultiClean(int threads) : pool(threads) {}

MultiClean::~MultiClean() { pool.Stop(); }

int MultiClean::fail(const char* text) {
  error = text;
  usable_ = 0;
  return 0;
}

void MultiClean::clearImages() {
  scaleItems.clear();
  crossBeams.clear();
  scaleBeams.clear();
  scaleKernels.clear();
  scaleResiduals.clear();
  scaleWindows.clear();
  beamNorm.clear();
  selfCross.clear();
  scales.clear();
  found.clear();
  applied = 0;
}

int MultiClean::AutoScales(const AMatrix<float>* kernel, uint32_t flags, int rows, std::vector<double>& out) {
  out.clear();
  if (flags & (kLinearBias | kFitBias)) {
    out = DefaultScales();
    return 1;
  }
  if (!kernel || kernel->size() == 0) return 0;
  const unsigned KR = kernel->rows(), KC = kernel->columns();
  unsigned r0 = 0, c0 = 0;
  for (unsigned r = 0; r < KR; ++r)
    for (unsigned c = 0; c < KC; ++c)
      if ((*kernel)(r, c) > (*kernel)(r0, c0)) {
        r0 = r;
        c0 = c;
      }
  double sw = 0, sr = 0, sc = 0;
  for (unsigned r = 0; r < KR; ++r)
    for (unsigned c = 0; c < KC; ++c) {
      double a = std::fabs((double)(*kernel)(r, c)), dr = (double)r - r0, dc = (double)c - c0;
      sw += a;
      sr += a * dr * dr;
      sc += a * dc * dc;
    }
  out.push_back(0);
  if (!(sw > 0)) return 1;
  // A kernel of one pixel has no width: the list is scale 0 alone.
  const double f = 9.42 * std::max(std::sqrt(sr / sw), std::sqrt(sc / sw));
  if (!(f > 0) || !std::isfinite(f)) return 1;
  for (double v = f; v < rows * 0.5; v *= 2) out.push_back(v);
  return 1;
}

MatrixView MultiClean::ScaleKernel(double s) const {
  if (!(s >= 0) || rows <= 0 || cols <= 0) return MatrixView();
  s = std::min(s, (double)std::min(rows, cols));
  const float sf = (float)s;
  const int whole = (int)std::floor(sf);
  std::shared_ptr<MatrixMemory<float>> img;
  const uint64_t CR = CanvasOf(rows), CC = CanvasOf(cols);
  if (whole == 0) {
    img = std::make_shared<MatrixMemory<float>>(1, 1, CR, CC, 0, 0);
    if (!img->IsValid()) return MatrixView();
    (*img)(0, 0) = 1;
  } else if (flags & kParaboloid) {
    const int h = whole / 2, n = 2 * h + 1;
    if (n > rows || n > cols) return MatrixView();
    img = std::make_shared<MatrixMemory<float>>(n, n, CR, CC, -h, -h);
    if (!img->IsValid()) return MatrixView();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        float r = std::sqrt((float)((i - h) * (i - h) + (j - h) * (j - h)));
        double v = 1 - (double)r * r / ((double)sf * sf);
        v = (flags & kTaperedKernel) ? v * taper(r / sf) : std::max(v, 0.0);
        (*img)(i, j) = (float)v;
      }
  } else {
    const double sigma = 0.1875 * sf;
    const int d = (int)std::floor(6 * sigma + 1);
    const int KR = std::min(rows, d), KC = std::min(cols, d);
    // Centred on the element that the offsets put on the origin, for odd sizes too.
    const int hr = KR / 2, hc = KC / 2;
    img = std::make_shared<MatrixMemory<float>>(KR, KC, CR, CC, -hr, -hc);
    if (!img->IsValid()) return MatrixView();
    for (int i = 0; i < KR; ++i)
      for (int j = 0; j < KC; ++j) {
        double q = (double)(i - hr) * (i - hr) + (double)(j - hc) * (j - hc);
        double v = std::exp(-q / (2 * sigma * sigma));
        if (flags & kTaperedKernel) v *= taper(std::sqrt(q) / sf);
        (*img)(i, j) = (float)v;
      }
  }
  MatrixView k(img);
  float sum = k.Sum();
  if (!(sum > 0)) return MatrixView();
  k.scale = 1.0f / sum;
  return k;
}

int MultiClean::makeScaleItems(const std::vector<double>& list) {
  if (list.empty()) return fail(kBadScales);
  for (double s : list)
    if (!(s >= 0) || !std::isfinite(s)) return fail(kBadScales);
  if ((flags & kFitBias) && (int)list.size() > kMaxBiasScales) return fail(kTooManyScales);
  std::vector<double> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  const double top = (double)std::min(rows, cols);
  for (double s : sorted) {
    double clipped = std::min(s, top);
    ScaleItem item;
    item.scale = clipped;
    item.bias = 1;
    item.kernel = ScaleKernel(clipped);
    if (!item.kernel.IsValid()) return fail((flags & kParaboloid) ? kKernelTooLarge : kNoMemory);
    scales.push_back(clipped);
    scaleItems.push_back(item);
  }
  return 1;
}

// A scale's smoothed residual is exact only where its kernel lies wholly on the map: nearer the
// edges it is smoothed over residual that the map does not hold, and the cross beams subtracted
// there take away what was never added. Each scale searches the window less that border.
int MultiClean::makeScaleWindows() {
  scaleWindows.clear();
  for (const ScaleItem& it : scaleItems) {
    const MatrixMemory<float>& k = *it.kernel.image;
    const int top = -k.offsetRow, bottom = (int)k.rows - 1 + k.offsetRow;
    const int left = -k.offsetCol, right = (int)k.cols - 1 + k.offsetCol;
    ABitMatrix w((int)canvasRows, (int)canvasCols);
    if (!w.lpArray()) return fail(kNoMemory);
    w = 0;
    for (int r = top; r < rows - bottom; ++r)
      for (int c = left; c < cols - right; ++c)
        if ((*window)(r, c)) w(r, c, 1);
    scaleWindows.emplace_back(w);
    if (!scaleWindows.back().IsValid()) return fail(kNoMemory);
  }
  return 1;
}

namespace {
int convolverCount(uint64_t tasks, int threads) {
  return (int)std::max<uint64_t>(1, std::min<uint64_t>({10, tasks, (uint64_t)std::max(threads, 1)}));
}
}  // namespace

int MultiClean::scalePass() {
  const size_t n = scaleItems.size();
  scaleBeams.assign(n, MatrixView());
  scaleKernels.assign(n, MatrixView());
  scaleResiduals.clear();
  scaleResiduals.resize(n);
  beamNorm.assign(n, 1.0);
  FftConvolverPool convs(canvasRows, canvasCols, convolverCount(n, pool.MaxThreads()));
  if (convs.Size() == 0) return fail(kNoMemory);
  const bool withKernel = restoringKernel && (flags & kKeepRestored);
  TaskBatch batch(pool);
  for (size_t k = 0; k < n; ++k)
    batch.Run([this, k, &convs, withKernel] {
      const MatrixView& K = scaleItems[k].kernel;
      scaleBeams[k] = convs.Convolve(beamView, K);
      if (!(flags & kNoBeamNorm) && scaleBeams[k].IsValid()) {
        float m = scaleBeams[k].Max();
        beamNorm[k] = m > 0 && std::isfinite(m) ? (double)beamMax_ / m : 1.0;
      }
      if (withKernel) scaleKernels[k] = convs.Convolve(kernelView, K);
      scaleResiduals[k] = convs.ConvolveWithMap(K, residualMap);
    });
  if (!batch.Wait()) return fail(kNoMemory);
  for (size_t k = 0; k < n; ++k)
    if (!scaleBeams[k].IsValid() || !scaleResiduals[k].IsValid() || (withKernel && !scaleKernels[k].IsValid()))
      return fail(kNoMemory);
  return 1;
}

int MultiClean::pairPass() {
  const size_t n = scaleItems.size();
  crossBeams.assign(n, std::vector<MatrixView>(n));
  FftConvolverPool convs(canvasRows, canvasCols, convolverCount(n * (n + 1) / 2, pool.MaxThreads()));
  if (convs.Size() == 0) return fail(kNoMemory);
  TaskBatch batch(pool);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i; j < n; ++j)
      batch.Run([this, i, j, &convs] { crossBeams[i][j] = convs.Convolve(scaleBeams[i], scaleItems[j].kernel); });
  if (!batch.Wait()) return fail(kNoMemory);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i; j < n; ++j) {
      if (!crossBeams[i][j].IsValid()) return fail(kNoMemory);
      crossBeams[j][i] = crossBeams[i][j];
    }
  return 1;
}

int MultiClean::setBiases() {
  const int n = (int)scaleItems.size();
  selfCross.assign((size_t)n, 1.0);
  if (!(flags & kNoBeamNorm))
    for (int k = 0; k < n; ++k) {
      // What a component of unit flux adds to its own smoothed residual, at its own place.
      const double c = crossBeams[k][k].ValueAtOrigin() / beamMax_;
      selfCross[(size_t)k] = c > 0 && std::isfinite(c) ? c : 1.0;
    }
  if (flags & kFitBias) {
    CrossPeakMatrix M(n);
    {
      TaskBatch batch(pool);
      for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) batch.Run([this, i, j, &M] { M(i, j) = crossBeams[i][j].Max(); });
      batch.Wait();
    }
    // What scale j's normalised search sees of a source shaped like scale i's kernel.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < i; ++j) M(i, j) = M(j, i);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) M(i, j) *= beamNorm[(size_t)j];
    BiasResult r = SearchScaleBiases(M, beta, pool);
    if (r.feasible)
      for (int k = 0; k < n; ++k) scaleItems[k].bias = ((r.selected >> k) & 1) ? r.biases[(size_t)k] : 0.0;
    return 1;
  }
  if (flags & kLinearBias) {
    double top = scaleItems.back().scale;
    if (top == 0) top = 1;
    for (ScaleItem& it : scaleItems) it.bias = 1 - beta * it.scale / top;
    return 1;
  }
  if (!(beta > 0)) return fail(kBadBeta);
  // Each scale's own beam tells how much a point loses to its smoothing: rho = (smoothed beam
  // peak) / sqrt(cross beam at its centre), at most 1, and 1 for scale 0. A point scores
  // rho^beta on a scale, so it stays on scale 0 for every beta; extended emission scores more
  // on the scales that match it, the more so the smaller beta.
  for (size_t k = 0; k < scaleItems.size(); ++k) {
    const double rho = std::min(1.0, (1.0 / beamNorm[k]) / std::sqrt(selfCross[k]));
    scaleItems[k].bias = scaleItems[k].scale == 0 || !(rho > 0) ? 1.0 : std::pow(rho, beta - 1);
  }
  return 1;
}

int MultiClean::SetMultiParameters(AMultiCleanEngineRec& rec) {
  error.Empty();
  usable_ = 0;
  // The restored matrix carries the components of the run so far; a new set-up keeps it.
  AMatrix<float>* kept = restored;
  restored = nullptr;
  if ((flags & kOwnWindow) && window) delete window;
  window = nullptr;
  flags &= ~(uint32_t)kOwnWindow;
  clearImages();
  int r = setUp(rec);
  if (kept && (!restored) && (int)kept->rows() == rows && (int)kept->columns() == cols) restored = kept;
  else delete kept;
  return r;
}

int MultiClean::setUp(AMultiCleanEngineRec& rec) {
  std::vector<double> list = rec.scales;
  if (list.size() == 1 && list[0] < 0 &&
      !AutoScales(rec.restoringKernel, (uint32_t)rec.flags, rec.residual ? (int)rec.residual->rows() : 0, list))
    return fail(kAutoWithoutKernel);

  AClean::SetParameters(rec);
  if (!residual || rows <= 0 || cols <= 0 || !beam || beamRows <= 0 || beamCols <= 0) return fail(kSizesDiffer);
  if (components && ((int)components->rows() != rows || (int)components->columns() != cols)) return fail(kSizesDiffer);
  if (window && (window->Rows() != rows || window->Columns() != cols)) return fail(kSizesDiffer);
  if (!window) {
    window = new ABitMatrix(rows, cols);
    *window = 1;
    flags |= kOwnWindow;
  }
  canvasRows = CanvasOf(rows);
  canvasCols = CanvasOf(cols);
  {
    // The window on the canvas: the map's corner, nothing beyond.
    ABitMatrix onCanvas((int)canvasRows, (int)canvasCols);
    if ((int)canvasRows > 0 && !onCanvas.lpArray()) return fail(kNoMemory);
    onCanvas = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        if ((*window)(r, c)) onCanvas(r, c, 1);
    packedWindow = ABitMatrixWrapper(onCanvas);
  }
  if (!packedWindow.IsValid()) return fail(kNoMemory);

  float top = FLT_MIN;
  int found_ = 0;
  for (int32_t r = 0; r < beamRows; ++r)
    for (int32_t c = 0; c < beamCols; ++c)
      if ((*beam)(r, c) > top) {
        top = (*beam)(r, c);
        beamPeakRow = r;
        beamPeakCol = c;
        found_ = 1;
      }
  if (!found_) return fail(kNoBeamPeak);
  beamMax_ = top;
  beta = rec.beta;

  residualMap = ArgmaxMatrixTemplate<float>(*residual, canvasRows, canvasCols, 0, 0);
  beamView = centredView(*beam, beamPeakRow, beamPeakCol, (int)canvasRows, (int)canvasCols);
  if (!residualMap.IsValid() || !beamView.IsValid()) return fail(kNoMemory);
  if (!restoringKernel || kernelRows <= 0 || kernelCols <= 0 || !(flags & kKeepRestored)) return fail(kNoKernel);
  kernelView = centredView(*restoringKernel, kernelRows / 2, kernelCols / 2, (int)canvasRows, (int)canvasCols);
  if (!kernelView.IsValid()) return fail(kNoMemory);

  if (flags & kRelativeThreshold) threshold *= std::fabs((double)residualMap.ArgmaxAbsIn(packedWindow).value);
  nextPeak = peak = std::fabs(threshold) * 1.0000000000000002 + 2.2250738585072014e-308;

  if (!makeScaleItems(list) || !makeScaleWindows() || !scalePass() || !pairPass() || !setBiases()) return 0;
  usable_ = 1;
  return 1;
}

void MultiClean::SetParameters(ACleanEngineRec& rec) {
  AMultiCleanEngineRec m;
  static_cast<ACleanEngineRec&>(m) = rec;
  m.scales = {-1};
  m.beta = 0.6;
  SetMultiParameters(m);
}

double MultiClean::Start() {
  if (usable_ && (flags & kKeepRestored) && restoringKernel && !restored) {
    restored = new AMatrix<float>((unsigned)rows, (unsigned)cols);
    restored->Zero();
  }
  return 0;
}

void MultiClean::SubtractBeam() {
  const size_t n = scaleItems.size();
  nextPeak = 0;
  if (!usable_ || n == 0) return;
  const bool hasLast = applied < found.size();
  const Component last = hasLast ? found.back() : Component();
  // The first step applies nothing, so the flux counted for it is taken back.
  if (!hasLast) totalFlux -= gain * peak;
  const int pos = (flags & kPositiveOnly) != 0;
  std::vector<CanvasPeak> peaks(n);
  {
    TaskBatch batch(pool);
    for (size_t k = 0; k < n; ++k)
      batch.Run([this, k, &peaks, &last, hasLast, pos] {
        const uint64_t R = (uint64_t)rows, C = (uint64_t)cols;
        if (hasLast)
          peaks[k] = scaleResiduals[k].SubtractAndSearch(crossBeams[k][last.scaleIndex].Shifted(last.row, last.col),
                                                         last.flux, scaleWindows[k], pos, R, C);
        else
          peaks[k] = scaleResiduals[k].Search(scaleWindows[k], pos, R, C);
      });
    if (hasLast) {
      const size_t s = last.scaleIndex;
      batch.Run([this, s, &last] {
        residualMap.Subtract(scaleBeams[s].Shifted(last.row, last.col), last.flux, (uint64_t)rows, (uint64_t)cols);
        if (components) scaleItems[s].kernel.Shifted(last.row, last.col).AddToCorner(*components, last.flux);
      });
      batch.Run([this, s, &last] {
        scaleBeams[s].Shifted(last.row, last.col).SubtractFromCorner(*residual, last.flux);
        if (restored) scaleKernels[s].Shifted(last.row, last.col).AddToCorner(*restored, last.flux);
      });
    }
    if (!batch.Wait()) {
      fail(kNoMemory);  // the images no longer agree: the run ends
      return;
    }
  }
  if (hasLast) ++applied;

  // The best scale in scale order, so that equal values always pick the same one. A scale's
  // peak d scores d / sqrt(c) times its bias, c its cross beam with itself at the centre: the
  // fall of the residual's energy that the component d / c would bring about. Without biases a
  // point scores most on scale 0, extended emission on the scale that fits it best, whatever
  // the sidelobes of the beam.
  float b = 0;
  int best = -1;
  for (size_t k = 0; k < n; ++k) {
    if (!peaks[k].found) continue;
    float cand = peaks[k].value * (float)(scaleItems[k].bias / std::sqrt(selfCross[k]));
    if (std::fabs(cand) > std::fabs(b)) {
      b = cand;
      best = (int)k;
    }
  }
  if (best < 0) {
    // Nothing left to find: the run ends.
    usable_ = 0;
    return;
  }
  const CanvasPeak& p = peaks[(size_t)best];
  nextPeak = (double)p.value / selfCross[(size_t)best];
  nextRow = (int32_t)p.row;
  nextCol = (int32_t)p.col;
  found.push_back(Component{(uint64_t)best, nextRow, nextCol, nextPeak * gain});
}

std::vector<double> MultiClean::FluxByScale() const {
  std::vector<double> f(scaleItems.size(), 0.0);
  for (uint64_t i = 0; i < applied && i < found.size(); ++i)
    if (found[i].scaleIndex < f.size()) f[found[i].scaleIndex] += found[i].flux;
  return f;
}

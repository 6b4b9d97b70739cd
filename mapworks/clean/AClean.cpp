#include "clean/AClean.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include <tbb/parallel_for.h>

#include "clean/ACleanRow.h"
#include "clean/AQelClean.h"
#include "imaging/AStopFlag.h"

AClean::~AClean() {
  if ((flags & kOwnWindow) && window) delete window;
  delete restored;
}

void AClean::SetParameters(ACleanEngineRec& rec) {
  beam = rec.dirtyBeam;
  residual = rec.residual;
  rows = residual ? (int32_t)residual->rows() : 0;
  cols = residual ? (int32_t)residual->columns() : 0;
  beamRows = beam ? (int32_t)beam->rows() : 0;
  beamCols = beam ? (int32_t)beam->columns() : 0;
  maxIterations = rec.maxIterations;
  components = rec.components;
  restored = nullptr;
  restoringKernel = rec.restoringKernel;
  kernelRows = restoringKernel ? (int32_t)restoringKernel->rows() : 0;
  kernelCols = restoringKernel ? (int32_t)restoringKernel->columns() : 0;
  window = rec.window;
  threshold = rec.threshold;
  flags = (uint32_t)rec.flags;
  iteration = 0;
  gain = rec.gain;
  totalFlux = 0;
}

double AClean::Start() {
  peak = 0;
  // Inputs that do not fit together would be read or written out of bounds: the run then
  // does nothing.
  usable_ = residual && beam && (rows == 0 || (beamRows > 0 && beamCols > 0)) &&
            (!components || ((int32_t)components->rows() == rows && (int32_t)components->columns() == cols)) &&
            (!window || (window->Rows() == rows && window->Columns() == cols));
  if (!usable_) return peak;

  if (restoringKernel && kernelRows > 0 && kernelCols > 0 && (flags & kKeepRestored) && rows > 0 && cols > 0) {
    restored = new AMatrix<float>(rows, cols);
    restored->Zero();
  } else {
    flags &= ~(uint32_t)kKeepRestored;
  }
  if (!window) {
    window = new ABitMatrix(rows, cols);
    *window = 1;
    flags |= kOwnWindow;
  }

  double top = -1e38;
  for (int32_t r = 0; r < beamRows; ++r)
    for (int32_t c = 0; c < beamCols; ++c)
      if ((*beam)(r, c) > top) {
        top = (*beam)(r, c);
        beamPeakRow = r;
        beamPeakCol = c;
      }

  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      if (!(*window)(r, c)) continue;
      double v = (*residual)(r, c);
      if (IsSkipped(&v)) continue;
      if (std::fabs(v) > std::fabs(peak)) {
        peak = v;
        peakRow = r;
        peakCol = c;
      }
    }
  if (flags & kRelativeThreshold) threshold *= std::fabs(peak);
  return peak;
}

int AClean::IsSkipped(double* value) { return (flags & kPositiveOnly) && *value < 0; }

int AClean::IsStop() {
  if ((flags & kStopAtNegative) && peak < 0) return 1;
  return threshold >= std::fabs(peak) || iteration >= maxIterations;
}

int AClean::Iterate() {
  if (!usable_ || IsStop()) return 0;
  totalFlux += gain * peak;
  SubtractBeam();
  iteration += 1;
  AddComponent();
  OnIteration();
  peakRow = nextRow;
  peakCol = nextCol;
  peak = nextPeak;
  return 1;
}

int AClean::Run(int* stop) {
  do {
    if (!Iterate()) return 1;
  } while (!IsStopRaised(stop));
  return 0;
}

int AClean::beamRowOf(int r, int dr) const {
  int br = r + dr;
  if (br < 0) br += beamRows;
  if (br >= beamRows) br -= beamRows;
  return br >= 0 && br < beamRows ? br : -1;
}

// Whether this object's IsSkipped is AClean's own: then no override needs to see each pixel.
int AClean::KeepsBaseSkipHook() {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  typedef int (*Hook)(AClean*, double*);
  return (Hook)(this->*(&AClean::IsSkipped)) == (Hook)(&AClean::IsSkipped);
#pragma GCC diagnostic pop
#else
  return typeid(*this) == typeid(AClean) || typeid(*this) == typeid(AQelClean);
#endif
}

void AClean::SubtractBeam() {
  if (KeepsBaseSkipHook()) SubtractBeamFast();
  else SubtractBeamPixelwise();
}

void AClean::SubtractBeamPixelwise() {
  double f = peak * gain;
  int dr = beamPeakRow - peakRow, dc = beamPeakCol - peakCol;
  nextPeak = 0;
  for (int32_t r = 0; r < rows; ++r) {
    int br = beamRowOf(r, dr);
    for (int32_t c = 0; c < cols; ++c) {
      int bc = c + dc;
      if (bc < 0) bc += beamCols;
      if (bc >= beamCols) bc -= beamCols;
      double v = (*residual)(r, c);
      if (br >= 0 && bc >= 0 && bc < beamCols) {
        v = (float)(v - (double)(*beam)(br, bc) * f);
        (*residual)(r, c) = (float)v;
      }
      if ((*window)(r, c) && !IsSkipped(&v) && std::fabs(v) > std::fabs(nextPeak)) {
        nextPeak = v;
        nextRow = r;
        nextCol = c;
      }
    }
  }
}

namespace {
// Maps of at least this many pixels are cleaned in bands of rows on every core.
const int64_t kBandedFrom = 1 << 18;
const int kBands = 64;
}  // namespace

// Row by row: the subtraction and the largest candidate of the row in one pass, and only
// when the row beats the best so far a second look for the first pixel that reaches it.
void AClean::SubtractBeamFast() {
  const double f = peak * gain;
  const int dr = beamPeakRow - peakRow, dc = beamPeakCol - peakCol;
  const int pos = (flags & kPositiveOnly) != 0;
  const cleanrow::SegmentFn segment = cleanrow::Segment();
  auto clamp = [this](int c) { return c < 0 ? 0 : c > cols ? cols : c; };
  // Column stretches with one beam offset each (one wrap-around each way); the beam does not
  // reach the stretches flagged off.
  struct Stretch {
    int c0, c1, off, hasBeam;
  } st[5];
  int a = clamp(-dc), b = clamp(beamCols - dc);
  if (b < a) b = a;
  int a0 = clamp(-(dc + beamCols)), c2 = clamp(2 * beamCols - dc);
  if (a0 > a) a0 = a;
  if (c2 < b) c2 = b;
  st[0] = {0, a0, 0, 0};
  st[1] = {a0, a, dc + beamCols, 1};
  st[2] = {a, b, dc, 1};
  st[3] = {b, c2, dc - beamCols, 1};
  st[4] = {c2, cols, 0, 0};

  // Each band of rows finds the first pixel of its largest candidate; the bands are taken in their
  // order, so that the peak is the first of the largest in the whole map on any number of threads.
  struct Best {
    float best = 0;
    double peak = 0;
    int row = -1, col = -1;
  };
  const int rowBytes = window->BytesPerRow();
  auto band = [&](int r0, int r1, Best& out) {
    for (int32_t r = r0; r < r1; ++r) {
      float* res = residual->row(r);
      const unsigned char* w = (const unsigned char*)window->lpArray() + (int64_t)r * rowBytes;
      int br = beamRowOf(r, dr);
      const float* beamRow = br >= 0 ? beam->row(br) : nullptr;
      float rowBest = 0;
      for (const Stretch& s : st)
        if (s.c1 > s.c0) rowBest = segment(res, s.hasBeam ? beamRow : nullptr, s.off, s.c0, s.c1, f, w, pos, rowBest);
      if (rowBest > out.best) {
        for (int32_t c = 0; c < cols; ++c)
          if (((w[c >> 3] >> (c & 7)) & 1) && cleanrow::Candidate(res[c], pos) == rowBest) {
            out.best = rowBest;
            out.peak = res[c];
            out.row = r;
            out.col = c;
            break;
          }
      }
    }
  };
  const int bands = (int64_t)rows * cols >= kBandedFrom ? std::min(rows, kBands) : 1;
  std::vector<Best> found((size_t)bands);
  if (bands == 1)
    band(0, rows, found[0]);
  else
    tbb::parallel_for(0, bands, [&](int k) {
      band((int)((int64_t)rows * k / bands), (int)((int64_t)rows * (k + 1) / bands), found[(size_t)k]);
    });
  float best = 0;
  nextPeak = 0;
  for (const Best& k : found)
    if (k.row >= 0 && k.best > best) {
      best = k.best;
      nextPeak = k.peak;
      nextRow = k.row;
      nextCol = k.col;
    }
}

void AClean::AddComponent() {
  double a = peak * gain;
  if ((flags & kPositiveOnly) && a < 0) return;
  if (components) (*components)(peakRow, peakCol) = (float)((*components)(peakRow, peakCol) + a);
  if (!(flags & kKeepRestored) || !restored) return;
  int hr = kernelRows / 2, hc = kernelCols / 2;
  for (int32_t i = 0; i < kernelRows; ++i) {
    int tr = peakRow - hr + i;
    if (tr < 0 || tr >= rows) continue;
    for (int32_t j = 0; j < kernelCols; ++j) {
      int tc = peakCol - hc + j;
      if (tc < 0 || tc >= cols) continue;
      (*restored)(tr, tc) = (float)((*restored)(tr, tc) + (double)(*restoringKernel)(i, j) * a);
    }
  }
}

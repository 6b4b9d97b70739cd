/*
 * Adds or subtracts a scaled image on a canvas whose edges wrap around, and finds the strongest
 * pixel that a window admits. A view carries only a scale and a shift beside the shared image, so
 * Scaled and Shifted copy no pixels. The adding and subtracting methods end in ApplyToRegion,
 * which subtracts; adding passes a negated factor. SubtractAndSearch joins subtraction and search
 * in one pass over the canvas rows, unless the image is larger than its canvas.
 */
#include "clean/MatrixView.h"

#include <algorithm>
#include <vector>

#include "clean/ACleanRow.h"

namespace {

// The stretches of one canvas row an image row covers, each with the image column of canvas
// column c at c + off; the stretches between are not covered.
struct Stretch {
  int c0, c1, off, covered;
};

// Needs imgCols <= C, otherwise the covered stretches would overlap. With C = 10, 4 image columns
// and offset 8, canvas columns 0-1 take image columns 2-3, columns 2-7 none, and columns 8-9 image
// columns 0-1.
int columnStretches(uint64_t C, uint64_t imgCols, int64_t colOffset, Stretch st[3]) {
  int s = (int)CanvasWrap(colOffset, C), L = (int)imgCols, n = (int)C;
  if (s + L <= n) {
    st[0] = {0, s, 0, 0};
    st[1] = {s, s + L, -s, 1};
    st[2] = {s + L, n, 0, 0};
  } else {
    st[0] = {0, s + L - n, n - s, 1};
    st[1] = {s + L - n, s, 0, 0};
    st[2] = {s, n, -s, 1};
  }
  return 3;
}

// The stretches cut to the region's first n columns.
void clip(const Stretch in[3], Stretch out[3], int n) {
  for (int k = 0; k < 3; ++k) {
    out[k] = in[k];
    // A stretch wholly past n ends up with c0 == c1, which rowPass skips.
    out[k].c0 = std::min(out[k].c0, n);
    out[k].c1 = std::min(out[k].c1, n);
  }
}

// The region's extent: the whole canvas for 0.
uint64_t extent(uint64_t region, uint64_t canvas) { return region == 0 || region > canvas ? canvas : region; }

// The first pixel of a row whose candidate equals the row's best.
int locate(const float* row, int cols, const unsigned char* w, int positiveOnly, float best) {
  // Bit c & 7 of byte c >> 3 admits column c: column 10 is bit 2 of byte 1. The scan from the left
  // settles ties within a row.
  for (int c = 0; c < cols; ++c)
    if (((w[c >> 3] >> (c & 7)) & 1) && cleanrow::Candidate(row[c], positiveOnly) == best) return c;
  return -1;
}

// One canvas row: subtract f x the image row (null: none) and return the row's best candidate.
float rowPass(float* t, const float* img, const Stretch* st, double f, const unsigned char* w, int positiveOnly,
              float best, cleanrow::SegmentFn segment) {
  // Uncovered stretches go through the segment too, without an image, because their pixels still
  // take part in the search.
  for (int k = 0; k < 3; ++k)
    if (st[k].c1 > st[k].c0) best = segment(t, st[k].covered ? img : nullptr, st[k].off, st[k].c0, st[k].c1, f, w,
                                            positiveOnly, best);
  return best;
}

}  // namespace

MatrixView::MatrixView(const AMatrix<float>& m, uint64_t canvasRows, uint64_t canvasCols, int32_t offsetRow,
                       int32_t offsetCol)
    : image(std::make_shared<MatrixMemory<float>>(m, canvasRows, canvasCols, offsetRow, offsetCol)) {}

MatrixView MatrixView::Scaled(float factor) const {
  MatrixView v = *this;
  v.scale *= factor;
  return v;
}

MatrixView MatrixView::Shifted(int32_t rows, int32_t cols) const {
  MatrixView v = *this;
  v.shiftRow += rows;
  v.shiftCol += cols;
  return v;
}

float MatrixView::Sum() const {
  if (!IsValid()) return 0;
  double s = 0;
  const uint64_t n = image->rows * image->cols;
  for (uint64_t i = 0; i < n; ++i) s += (double)image->data[i];
  return (float)(s * scale);
}

float MatrixView::Max() const {
  if (!IsValid()) return 0;
  float m = image->data[0];
  const uint64_t n = image->rows * image->cols;
  for (uint64_t i = 1; i < n; ++i)
    if (image->data[i] > m) m = image->data[i];
  return m;
}

float MatrixView::ValueAtOrigin() const {
  if (!IsValid() || image->canvasRows == 0 || image->canvasCols == 0) return 0;
  // The image element on canvas position 0 is minus the offset, wrapped: offset -2 gives element
  // 2, and offset 3 on a canvas of 8 gives element 5, which a smaller image does not have.
  const uint64_t i = CanvasWrap(-RowOffset(), image->canvasRows), j = CanvasWrap(-ColOffset(), image->canvasCols);
  return i < image->rows && j < image->cols ? scale * (*image)(i, j) : 0.0f;
}

void MatrixView::ApplyTo(float* target, double factor) const {
  if (!IsValid()) return;
  ApplyToRegion(target, image->canvasCols, image->canvasRows, image->canvasCols, factor);
}

void MatrixView::ApplyToRegion(float* target, uint64_t stride, uint64_t regionRows, uint64_t regionCols,
                               double factor) const {
  if (!IsValid() || !target) return;
  const MatrixMemory<float>& m = *image;
  const uint64_t R = m.canvasRows, C = m.canvasCols;
  if (R == 0 || C == 0) return;
  const uint64_t RR = extent(regionRows, R), RC = extent(regionCols, C);
  const double f = factor * scale;
  if (m.FitsCanvas()) {
    // Every canvas pixel gets at most one image pixel: stretches of rows with fixed offsets.
    std::vector<unsigned char> none((C + 7) / 8, 0);
    Stretch full[3], st[3];
    columnStretches(C, m.cols, ColOffset(), full);
    clip(full, st, (int)RC);
    const cleanrow::SegmentFn segment = cleanrow::Segment();
    const uint64_t r0 = CanvasWrap(RowOffset(), R);
    for (uint64_t i = 0; i < m.rows; ++i) {
      uint64_t r = r0 + i;
      // Both r0 and i are below R, so one subtraction wraps the row: with R = 8 and r0 = 6, image
      // row 3 lands on canvas row 1.
      if (r >= R) r -= R;
      // Later image rows may wrap back into the region, so the loop goes on instead of ending
      // here.
      if (r >= RR) continue;
      // The all-zero window admits no pixel, and the returned best is not used.
      rowPass(target + r * stride, m.row(i), st, f, none.data(), 0, 0, segment);
    }
    return;
  }
  // An image larger than its canvas folds onto it.
  for (uint64_t i = 0; i < m.rows; ++i) {
    const uint64_t r = CanvasWrap(RowOffset() + (int64_t)i, R);
    if (r >= RR) continue;
    float* t = target + r * stride;
    const float* s = m.row(i);
    uint64_t j = 0, c = CanvasWrap(ColOffset(), C);
    while (j < m.cols) {
      // Each run ends at the canvas's right edge or the image's last column. With C = 4, 10 image
      // columns and a start at column 3, the runs are 1, 4, 4 and 1 long, and canvas column 3
      // takes image columns 0, 4 and 8 in turn.
      uint64_t len = std::min(m.cols - j, C - c);
      for (uint64_t k = 0; k < len; ++k)
        if (c + k < RC) t[c + k] = (float)((double)t[c + k] - (double)s[j + k] * f);
      j += len;
      c = 0;
    }
  }
}

int MatrixView::AddTo(AMatrix<float>& target, double factor) const {
  // The sizes must match exactly, because ApplyTo steps through the target by the canvas's
  // dimensions alone.
  if (!IsValid() || target.rows() != image->canvasRows || target.columns() != image->canvasCols) return 0;
  ApplyTo(target.lpMatrix(), -factor);
  return 1;
}

int MatrixView::SubtractFrom(AMatrix<float>& target, double factor) const {
  if (!IsValid() || target.rows() != image->canvasRows || target.columns() != image->canvasCols) return 0;
  ApplyTo(target.lpMatrix(), factor);
  return 1;
}

int MatrixView::AddToCorner(AMatrix<float>& target, double factor) const { return SubtractFromCorner(target, -factor); }

int MatrixView::SubtractFromCorner(AMatrix<float>& target, double factor) const {
  if (!IsValid() || target.rows() > image->canvasRows || target.columns() > image->canvasCols) return 0;
  // An empty target must stop here: ApplyToRegion takes a region of 0 as the whole canvas.
  if (target.size() == 0) return 1;
  ApplyToRegion(target.lpMatrix(), target.columns(), target.rows(), target.columns(), factor);
  return 1;
}

CanvasPeak SearchCanvas(const float* target, uint64_t rows, uint64_t cols, const ABitMatrixWrapper& window,
                        int positiveOnly, uint64_t regionRows, uint64_t regionCols) {
  CanvasPeak p;
  if (!target || (uint64_t)window.Rows() != rows || (uint64_t)window.Columns() != cols) return p;
  const uint64_t RR = extent(regionRows, rows), RC = extent(regionCols, cols);
  const cleanrow::SegmentFn segment = cleanrow::Segment();
  float best = 0;
  for (uint64_t r = 0; r < RR; ++r) {
    float* t = const_cast<float*>(target) + r * cols;  // read only: no image row is given
    const unsigned char* w = window.Row((int)r);
    float rowBest = segment(t, nullptr, 0, 0, (int)RC, 0, w, positiveOnly, 0);
    // The strict comparison keeps the earliest row among equals, and starting from 0 means that a
    // region of zeros gives no peak.
    if (rowBest > best) {
      int c = locate(t, (int)RC, w, positiveOnly, rowBest);
      if (c < 0) continue;
      best = rowBest;
      p.found = 1;
      p.row = r;
      p.col = (uint64_t)c;
      // The pixel itself is returned, with its sign: of 3 and -5 the result is -5, or 3 with
      // positiveOnly.
      p.value = t[c];
    }
  }
  return p;
}

CanvasPeak MatrixView::SubtractAndSearch(float* target, double factor, const ABitMatrixWrapper& window,
                                         int positiveOnly, uint64_t regionRows, uint64_t regionCols) const {
  CanvasPeak p;
  if (!IsValid() || !target) return p;
  const MatrixMemory<float>& m = *image;
  const uint64_t R = m.canvasRows, C = m.canvasCols;
  // With a window of another size nothing is subtracted either, and the result looks the same as
  // when no pixel qualified.
  if ((uint64_t)window.Rows() != R || (uint64_t)window.Columns() != C) return p;
  const uint64_t RR = extent(regionRows, R), RC = extent(regionCols, C);
  // A folded image can change one canvas row several times, so a row's peak is final only after
  // the whole subtraction; the search then needs its own pass.
  if (!m.FitsCanvas()) {
    ApplyToRegion(target, C, RR, RC, factor);
    return SearchCanvas(target, R, C, window, positiveOnly, RR, RC);
  }
  const double f = factor * scale;
  Stretch full[3], st[3], bare[3] = {{0, (int)RC, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  columnStretches(C, m.cols, ColOffset(), full);
  clip(full, st, (int)RC);
  const cleanrow::SegmentFn segment = cleanrow::Segment();
  const uint64_t r0 = CanvasWrap(RowOffset(), R);
  float best = 0;
  for (uint64_t r = 0; r < RR; ++r) {
    // Going by canvas rows searches each row just after its update and keeps row-major order among
    // equals. With R = 8 and r0 = 6, canvas row 0 takes image row 2; an index of m.rows or more
    // means no image on this row.
    uint64_t i = r >= r0 ? r - r0 : r + R - r0;  // image row on this canvas row
    float* t = target + r * C;
    const unsigned char* w = window.Row((int)r);
    float rowBest = i < m.rows ? rowPass(t, m.row(i), st, f, w, positiveOnly, 0, segment)
                               : rowPass(t, nullptr, bare, 0, w, positiveOnly, 0, segment);
    if (rowBest > best) {
      int c = locate(t, (int)RC, w, positiveOnly, rowBest);
      if (c < 0) continue;
      best = rowBest;
      p.found = 1;
      p.row = r;
      p.col = (uint64_t)c;
      p.value = t[c];
    }
  }
  return p;
}

CString MatrixView::ToText() const {
  if (!IsValid()) return "0 0\n";
  CString s;
  s.Format("%llu %llu\n", (unsigned long long)image->rows, (unsigned long long)image->cols);
  // Rows and columns are written in stored order; offsets and shift play no part.
  for (uint64_t i = 0; i < image->rows; ++i) {
    for (uint64_t j = 0; j < image->cols; ++j) s.AppendFormat("%g ", (double)(scale * (*image)(i, j)));
    s += "\n";
  }
  return s;
}

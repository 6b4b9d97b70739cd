// A canvas-sized image that owns its storage, with the peak searches multi-scale CLEAN runs
// over it. Positions come back as row = index / cols, col = index % cols.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>

#include "clean/ABitMatrixWrapper.h"
#include "clean/MatrixMemory.h"
#include "clean/MatrixView.h"
#include "foundation/AMatrix.h"

template <class T>
class ArgmaxMatrixTemplate {
public:
  ArgmaxMatrixTemplate() = default;
  // A canvas of zeros.
  ArgmaxMatrixTemplate(uint64_t canvasRows, uint64_t canvasCols)
      : memory(std::make_unique<MatrixMemory<T>>(canvasRows, canvasCols)) {}
  // A canvas of zeros with the matrix copied in so that its (0, 0) lands at the offset,
  // wrapping around.
  ArgmaxMatrixTemplate(const AMatrix<T>& m, uint64_t canvasRows, uint64_t canvasCols, int32_t offsetRow,
                       int32_t offsetCol)
      : ArgmaxMatrixTemplate(canvasRows, canvasCols) {
    if (!IsValid()) return;
    for (uint64_t i = 0; i < m.rows(); ++i) {
      T* t = memory->row(CanvasWrap((int64_t)offsetRow + (int64_t)i, canvasRows));
      const T* s = m.row((unsigned)i);
      uint64_t c = CanvasWrap(offsetCol, canvasCols);
      for (uint64_t j = 0; j < m.columns(); ++j) {
        t[c] = s[j];
        if (++c == canvasCols) c = 0;
      }
    }
  }
  virtual ~ArgmaxMatrixTemplate() = default;
  ArgmaxMatrixTemplate(ArgmaxMatrixTemplate&&) noexcept = default;
  ArgmaxMatrixTemplate& operator=(ArgmaxMatrixTemplate&&) noexcept = default;

  bool IsValid() const { return memory && memory->IsValid(); }
  uint64_t rows() const { return memory ? memory->rows : 0; }
  uint64_t cols() const { return memory ? memory->cols : 0; }
  T* data() const { return memory ? memory->data : nullptr; }
  T& operator()(uint64_t r, uint64_t c) { return (*memory)(r, c); }
  const T& operator()(uint64_t r, uint64_t c) const { return (*memory)(r, c); }

  // Position of the largest value; the first in row-major order among equals.
  void Argmax(uint64_t& row, uint64_t& col) const {
    row = col = 0;
    if (!IsValid()) return;
    const uint64_t n = rows() * cols();
    uint64_t best = 0;
    for (uint64_t i = 1; i < n; ++i)
      if (memory->data[i] > memory->data[best]) best = i;
    row = best / cols();
    col = best % cols();
  }

  // Among the window's pixels, the value of largest magnitude (returned signed); a strictly
  // larger magnitude replaces, starting from 0.
  CanvasPeak ArgmaxAbsIn(const ABitMatrixWrapper& window) const {
    CanvasPeak p;
    if (!fits(window)) return p;
    T best = 0;
    for (uint64_t r = 0; r < rows(); ++r)
      for (uint64_t c = 0; c < cols(); ++c) {
        T v = (*memory)(r, c);
        if (window((int)r, (int)c) && std::fabs(v) > std::fabs(best)) {
          best = v;
          p = {1, r, c, (float)v};
        }
      }
    return p;
  }

  // Among the window's pixels, the largest value; a strictly larger value replaces, starting
  // from -3.4028235e38.
  CanvasPeak ArgmaxIn(const ABitMatrixWrapper& window) const {
    CanvasPeak p;
    if (!fits(window)) return p;
    T best = (T)-3.4028235e38;
    for (uint64_t r = 0; r < rows(); ++r)
      for (uint64_t c = 0; c < cols(); ++c) {
        T v = (*memory)(r, c);
        if (window((int)r, (int)c) && v > best) {
          best = v;
          p = {1, r, c, (float)v};
        }
      }
    return p;
  }

  // this -= factor x the view (on the top-left region of that size alone, if one is given); 0
  // when the view is not of this canvas.
  int Subtract(const MatrixView& v, double factor = 1, uint64_t regionRows = 0, uint64_t regionCols = 0) {
    if (!IsValid() || !v.IsValid() || v.image->canvasRows != rows() || v.image->canvasCols != cols()) return 0;
    v.ApplyToRegion(memory->data, cols(), regionRows, regionCols, factor);
    return 1;
  }

  // The subtraction and the windowed search of MatrixView::SubtractAndSearch in one pass.
  CanvasPeak SubtractAndSearch(const MatrixView& v, double factor, const ABitMatrixWrapper& window,
                               int positiveOnly, uint64_t regionRows = 0, uint64_t regionCols = 0) {
    if (!IsValid() || !v.IsValid() || v.image->canvasRows != rows() || v.image->canvasCols != cols())
      return CanvasPeak();
    return v.SubtractAndSearch(memory->data, factor, window, positiveOnly, regionRows, regionCols);
  }

  // The windowed search of SubtractAndSearch without a subtraction.
  CanvasPeak Search(const ABitMatrixWrapper& window, int positiveOnly, uint64_t regionRows = 0,
                    uint64_t regionCols = 0) const {
    if (!IsValid()) return CanvasPeak();
    return SearchCanvas(memory->data, rows(), cols(), window, positiveOnly, regionRows, regionCols);
  }

  std::unique_ptr<MatrixMemory<T>> memory;

private:
  bool fits(const ABitMatrixWrapper& w) const {
    return IsValid() && (uint64_t)w.Rows() == rows() && (uint64_t)w.Columns() == cols();
  }
};

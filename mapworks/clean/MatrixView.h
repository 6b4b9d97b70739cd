// A light reference to an image on a canvas: the shared image, a factor applied to its values
// and a shift added to its offsets. Copies share the image.
#pragma once
#include <cstdint>
#include <memory>

#include "clean/ABitMatrixWrapper.h"
#include "clean/MatrixMemory.h"
#include "foundation/AMatrix.h"
#include "platcore/CString.h"

class MatrixView {
public:
  MatrixView() = default;
  explicit MatrixView(std::shared_ptr<MatrixMemory<float>> img) : image(std::move(img)) {}
  // A new image holding a copy of the matrix, at the offsets of the canvas; scale 1, no shift.
  MatrixView(const AMatrix<float>& m, uint64_t canvasRows, uint64_t canvasCols, int32_t offsetRow, int32_t offsetCol);

  bool IsValid() const { return image && image->IsValid(); }
  MatrixView Scaled(float factor) const;
  MatrixView Shifted(int32_t rows, int32_t cols) const;
  // Where the image's element (0, 0) lies on the canvas, before wrapping.
  int64_t RowOffset() const { return (int64_t)image->offsetRow + shiftRow; }
  int64_t ColOffset() const { return (int64_t)image->offsetCol + shiftCol; }

  float Sum() const;  // scale x values, summed in double
  float Max() const;  // the largest stored value, without the scale
  float ValueAtOrigin() const;  // scale x the value on the canvas's (0, 0); 0 where the image is not

  // target +=/-= factor x scale x image, on a canvas-sized row-major target, wrapping around
  // the canvas. 0 (nothing done) when the view is empty or the target is not of its canvas.
  int AddTo(AMatrix<float>& target, double factor = 1) const;
  int SubtractFrom(AMatrix<float>& target, double factor = 1) const;
  // The same on a target no larger than the canvas that stands for its top-left corner: what
  // falls outside the corner is dropped.
  int AddToCorner(AMatrix<float>& target, double factor = 1) const;
  int SubtractFromCorner(AMatrix<float>& target, double factor = 1) const;
  void ApplyTo(float* target, double factor) const;  // target -= factor x scale x image
  // target -= factor x scale x image on the canvas's top-left regionRows x regionCols only,
  // the target's rows `stride` floats apart.
  void ApplyToRegion(float* target, uint64_t stride, uint64_t regionRows, uint64_t regionCols, double factor) const;
  // The subtraction and, in the same pass, the windowed peak of the target: the value of
  // largest magnitude, or with positiveOnly the largest value above 0 (first in row-major
  // order among equals). The window is of the canvas's size. With a region (rows, columns not
  // 0), the canvas's top-left corner of that size alone is updated and searched.
  CanvasPeak SubtractAndSearch(float* target, double factor, const ABitMatrixWrapper& window, int positiveOnly,
                               uint64_t regionRows = 0, uint64_t regionCols = 0) const;

  // The row and column counts, then one line per row of scaled values each followed by a blank.
  CString ToText() const;

  std::shared_ptr<MatrixMemory<float>> image;
  float scale = 1;
  int32_t shiftRow = 0, shiftCol = 0;
};

// The windowed peak of a canvas-sized image alone, by the same rule, over the region.
CanvasPeak SearchCanvas(const float* target, uint64_t rows, uint64_t cols, const ABitMatrixWrapper& window,
                        int positiveOnly, uint64_t regionRows = 0, uint64_t regionCols = 0);

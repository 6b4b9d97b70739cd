// Storage of one image on a canvas: a rows x columns block (32-byte aligned, row-major) whose
// element (0, 0) lies at an offset on a fixed canvas; positions on the canvas wrap around.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/AMatrix.h"

template <class T>
class MatrixMemory {
public:
  // An image of the canvas's own size at offset 0, every value 0.
  MatrixMemory(uint64_t canvasRows_, uint64_t canvasCols_)
      : MatrixMemory(canvasRows_, canvasCols_, canvasRows_, canvasCols_, 0, 0) {}
  // An image of its own size at an offset of the canvas, every value 0.
  MatrixMemory(uint64_t rows_, uint64_t cols_, uint64_t canvasRows_, uint64_t canvasCols_, int32_t offsetRow_,
               int32_t offsetCol_)
      : canvasRows(canvasRows_), canvasCols(canvasCols_), offsetRow(offsetRow_), offsetCol(offsetCol_) {
    allocate(rows_, cols_);
    if (data) std::memset((void*)data, 0, (size_t)(rows * cols * sizeof(T)));
  }
  // A copy of the matrix's values.
  MatrixMemory(const AMatrix<T>& m, uint64_t canvasRows_, uint64_t canvasCols_, int32_t offsetRow_,
               int32_t offsetCol_)
      : canvasRows(canvasRows_), canvasCols(canvasCols_), offsetRow(offsetRow_), offsetCol(offsetCol_) {
    allocate(m.rows(), m.columns());
    if (data) std::memcpy((void*)data, (const void*)m.lpMatrix(), (size_t)(rows * cols * sizeof(T)));
  }
  virtual ~MatrixMemory() { std::free(data); }
  MatrixMemory(const MatrixMemory&) = delete;
  MatrixMemory& operator=(const MatrixMemory&) = delete;

  // False when the storage could not be had (the image is then 0 x 0).
  bool IsValid() const { return data != nullptr; }
  T* row(uint64_t i) const { return data + i * cols; }
  T& operator()(uint64_t i, uint64_t j) { return data[i * cols + j]; }
  const T& operator()(uint64_t i, uint64_t j) const { return data[i * cols + j]; }
  bool FitsCanvas() const { return rows <= canvasRows && cols <= canvasCols; }

  T* data = nullptr;
  uint64_t rows = 0, cols = 0;
  uint64_t canvasRows = 0, canvasCols = 0;
  int32_t offsetRow = 0, offsetCol = 0;

private:
  void allocate(uint64_t r, uint64_t c) {
    if (r == 0 || c == 0 || r > UINT32_MAX || c > UINT32_MAX) return;
    data = matrixdetail::alignedNew<T>(r * c);
    if (!data) return;
    rows = r;
    cols = c;
  }
};

// Non-negative remainder of a canvas position.
inline uint64_t CanvasWrap(int64_t v, uint64_t n) {
  int64_t r = v % (int64_t)n;
  return (uint64_t)(r < 0 ? r + (int64_t)n : r);
}

// A position and value found on a canvas; found = 0 when no pixel qualified.
struct CanvasPeak {
  int found = 0;
  uint64_t row = 0, col = 0;
  float value = 0;
};

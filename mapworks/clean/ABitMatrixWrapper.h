// A window mask in packed form: one run of (cols + 7) / 8 bytes per row, bit c % 8 of byte
// c / 8 of row r set when pixel (r, c) belongs to the window.
#pragma once
#include <cstdint>

#include "foundation/ABitArray.h"

class ABitMatrixWrapper {
public:
  ABitMatrixWrapper() = default;
  // A copy of the matrix's bits; the bits past the last column of a row are cleared.
  explicit ABitMatrixWrapper(const ABitMatrix& m);
  // A view of bytes laid out as above, which stay the caller's.
  ABitMatrixWrapper(const unsigned char* bits, int rows, int cols);
  virtual ~ABitMatrixWrapper();
  ABitMatrixWrapper(ABitMatrixWrapper&& o) noexcept;
  ABitMatrixWrapper& operator=(ABitMatrixWrapper&& o) noexcept;
  ABitMatrixWrapper(const ABitMatrixWrapper&) = delete;
  ABitMatrixWrapper& operator=(const ABitMatrixWrapper&) = delete;

  int operator()(int r, int c) const { return (bits[(int64_t)r * rowBytes_ + (c >> 3)] >> (c & 7)) & 1; }
  const unsigned char* Row(int r) const { return bits + (int64_t)r * rowBytes_; }
  int Rows() const { return rows_; }
  int Columns() const { return cols_; }
  int BytesPerRow() const { return rowBytes_; }
  bool IsValid() const { return bits != nullptr || rows_ == 0 || cols_ == 0; }

  unsigned char* bits = nullptr;
  bool owns = false;

private:
  void release();
  int rows_ = 0, cols_ = 0, rowBytes_ = 0;
};

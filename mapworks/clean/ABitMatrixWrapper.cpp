/*
 * Packs a bit matrix into rows of whole bytes without padding, or views bytes the caller already
 * holds in that layout. The owns flag alone decides whether release frees the buffer, so whatever
 * hands the buffer on must hand on the flag with it.
 */
#include "clean/ABitMatrixWrapper.h"

#include <cstring>
#include <new>
#include <utility>

ABitMatrixWrapper::ABitMatrixWrapper(const ABitMatrix& m) {
  int rows = m.Rows(), cols = m.Columns();
  if (rows <= 0 || cols <= 0) return;
  int rb = (cols + 7) / 8;
  bits = new (std::nothrow) unsigned char[(size_t)rows * rb];
  if (!bits) return;
  owns = true;
  rows_ = rows;
  cols_ = cols;
  rowBytes_ = rb;
  // Mask of the used bits in a row's last byte: 10 columns take 2 bytes and give (1 << 2) - 1 = 3,
  // while a multiple of 8 keeps all bits.
  const unsigned char last = (unsigned char)(cols % 8 ? (1u << (cols % 8)) - 1 : 0xFF);
  for (int r = 0; r < rows; ++r) {
    unsigned char* dst = bits + (size_t)r * rb;
    std::memcpy(dst, m.lpArray() + (int64_t)r * m.BytesPerRow(), (size_t)rb);
    dst[rb - 1] &= last;
  }
}

ABitMatrixWrapper::ABitMatrixWrapper(const unsigned char* b, int rows, int cols)
    : bits(const_cast<unsigned char*>(b)), rows_(rows > 0 ? rows : 0), cols_(cols > 0 ? cols : 0),
      rowBytes_((cols_ + 7) / 8) {}

ABitMatrixWrapper::~ABitMatrixWrapper() { release(); }

void ABitMatrixWrapper::release() {
  if (owns) delete[] bits;
  bits = nullptr;
  owns = false;
  rows_ = cols_ = rowBytes_ = 0;
}

ABitMatrixWrapper::ABitMatrixWrapper(ABitMatrixWrapper&& o) noexcept
    : bits(o.bits), owns(o.owns), rows_(o.rows_), cols_(o.cols_), rowBytes_(o.rowBytes_) {
  o.bits = nullptr;
  o.owns = false;
  o.rows_ = o.cols_ = o.rowBytes_ = 0;
}

ABitMatrixWrapper& ABitMatrixWrapper::operator=(ABitMatrixWrapper&& o) noexcept {
  if (this != &o) {
    // Leaves this object empty, so the swaps below leave o empty too.
    release();
    std::swap(bits, o.bits);
    std::swap(owns, o.owns);
    std::swap(rows_, o.rows_);
    std::swap(cols_, o.cols_);
    std::swap(rowBytes_, o.rowBytes_);
  }
  return *this;
}

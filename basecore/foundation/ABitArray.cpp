/*
 * Keeps bits packed eight to a byte, as a row (ABitArray) or as a matrix whose rows each start on
 * a new byte. Files hold the counts followed by the raw bytes. Both Load methods drop the old
 * contents first, compare the size with what is left of the file before allocating, and set the
 * counts last, so a failed read leaves an empty object.
 */
#include "foundation/ABitArray.h"

#include <cstring>
#include <new>

// Rounds up: 9 bits take (9 + 7) / 8 = 2 bytes. The sum is made in long long because adding 7 to a
// count near the int limit would overflow.
static int bytesFor(int bits) { return bits > 0 ? (int)(((long long)bits + 7) / 8) : 0; }

ABitArray::ABitArray(int n) { reSize(n); }

ABitArray::ABitArray(ABFile& f) { Load(f); }

ABitArray::ABitArray(const ABitArray& o) : n_(o.n_), nbytes_(o.nbytes_) {
  if (nbytes_ > 0) {
    bytes_ = new char[(size_t)nbytes_];
    std::memcpy(bytes_, o.bytes_, (size_t)nbytes_);
  }
}

ABitArray::~ABitArray() { release(); }

// Leaves the counts alone; the callers set them to match the new state.
void ABitArray::release() {
  delete[] bytes_;
  bytes_ = nullptr;
}

ABitArray& ABitArray::reSize(int n) {
  if (n < 0) n = 0;
  int nb = bytesFor(n);
  // The block is kept when the byte count stays the same, as from 10 to 16 bits, both 2 bytes. The
  // bits are cleared below in either case.
  if (nb != nbytes_ || (!bytes_ && nb > 0)) {
    release();
    nbytes_ = nb;
    if (nb > 0) bytes_ = new char[(size_t)nb];
  }
  n_ = n;
  if (bytes_) std::memset(bytes_, 0, (size_t)nbytes_);
  return *this;
}

ABitArray& ABitArray::operator=(const ABitArray& o) {
  if (this == &o) return *this;
  if (o.nbytes_ != nbytes_) {
    release();
    nbytes_ = o.nbytes_;
    if (nbytes_ > 0) bytes_ = new char[(size_t)nbytes_];
  }
  n_ = o.n_;
  if (nbytes_ > 0) std::memcpy(bytes_, o.bytes_, (size_t)nbytes_);
  return *this;
}

ABitArray& ABitArray::operator=(int v) {
  // The lowest bit of v decides: 1 and 3 set all bits, 0 and 2 clear them. The unused bits of the
  // last byte are set too.
  if (bytes_) std::memset(bytes_, (v & 1) ? 0xFF : 0, (size_t)nbytes_);
  return *this;
}

int ABitArray::GetMarks() const {
  int m = 0;
  // Counted bit by bit up to n_, because the unused bits of the last byte may be set after a fill.
  for (int i = 0; i < n_; ++i) m += (*this)(i);
  return m;
}

int ABitArray::Store(ABFile& f) const {
  int n = n_;
  if (!f.Write(&n, 4)) return 0;
  // An empty array is complete with its count and reports success, unlike an empty ABitMatrix.
  if (nbytes_ == 0) return 1;
  return f.Write(bytes_, nbytes_) ? 1 : 0;
}

int ABitArray::Load(ABFile& f) {
  release();
  n_ = nbytes_ = 0;
  int n = 0;
  if (!f.ReadL(&n, 4)) return 0;
  if (n < 0) return 0;
  int nb = bytesFor(n);
  if (nb == 0) return 1;
  if ((long long)nb > f.Remaining()) return 0;
  bytes_ = new (std::nothrow) char[(size_t)nb];
  if (!bytes_) return 0;
  if (!f.ReadL(bytes_, nb)) {
    release();
    return 0;
  }
  n_ = n;
  nbytes_ = nb;
  return 1;
}

ABitMatrix::ABitMatrix(int rows, int cols) {
  rows_ = rows > 0 ? rows : 0;
  cols_ = cols > 0 ? cols : 0;
  rowBytes_ = bytesFor(cols_);
  long long n = (long long)rows_ * rowBytes_;
  // The trailing () clears the new bytes.
  if (n > 0) bytes_ = new char[(size_t)n]();
}

ABitMatrix::ABitMatrix(ABFile& f) { Load(f); }

ABitMatrix::ABitMatrix(const ABitMatrix& o) : rows_(o.rows_), cols_(o.cols_), rowBytes_(o.rowBytes_) {
  long long n = (long long)rows_ * rowBytes_;
  if (n > 0) {
    bytes_ = new char[(size_t)n];
    std::memcpy(bytes_, o.bytes_, (size_t)n);
  }
}

ABitMatrix::~ABitMatrix() { release(); }

void ABitMatrix::release() {
  delete[] bytes_;
  bytes_ = nullptr;
}

ABitMatrix& ABitMatrix::reSize(int rows, int cols) {
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  if (rows == rows_ && cols == cols_ && (bytes_ || rows * bytesFor(cols) == 0)) {
    *this = 0;  // the same shape keeps its bytes, cleared like a new one
    return *this;
  }
  release();
  rows_ = rows;
  cols_ = cols;
  rowBytes_ = bytesFor(cols);
  long long n = (long long)rows_ * rowBytes_;
  if (n > 0) bytes_ = new char[(size_t)n]();
  return *this;
}

ABitMatrix& ABitMatrix::operator=(const ABitMatrix& o) {
  if (this == &o) return *this;
  // The old block is always dropped, whatever its size, so the self-assignment test above is
  // needed to keep the source alive.
  release();
  rows_ = o.rows_;
  cols_ = o.cols_;
  rowBytes_ = o.rowBytes_;
  long long n = (long long)rows_ * rowBytes_;
  if (n > 0) {
    bytes_ = new char[(size_t)n];
    std::memcpy(bytes_, o.bytes_, (size_t)n);
  }
  return *this;
}

ABitMatrix& ABitMatrix::operator=(int v) {
  long long n = (long long)rows_ * rowBytes_;
  if (bytes_ && n > 0) std::memset(bytes_, (v & 1) ? 0xFF : 0, (size_t)n);
  return *this;
}

// An empty matrix writes its two counts and reports 0: a write of no bytes is a failure.
int ABitMatrix::Store(ABFile& f) const {
  int r = rows_, c = cols_;
  if (!f.Write(&r, 4) || !f.Write(&c, 4)) return 0;
  long long n = (long long)rows_ * rowBytes_;
  // The length goes to Write as an int, so n must fit in one.
  if (n <= 0 || n > 0x7fffffff) return 0;
  return f.Write(bytes_, (int)n) ? 1 : 0;
}

int ABitMatrix::Load(ABFile& f) {
  release();
  rows_ = cols_ = rowBytes_ = 0;
  int r = 0, c = 0;
  if (!f.ReadL(&r, 4) || !f.ReadL(&c, 4)) return 0;
  if (r < 0 || c < 0) return 0;
  int rb = bytesFor(c);
  long long n = (long long)r * rb;
  // Must come before the allocation: a damaged pair of counts could ask for far more memory than
  // the file could fill.
  if (n > f.Remaining()) return 0;
  if (n > 0) {
    bytes_ = new (std::nothrow) char[(size_t)n];
    if (!bytes_) return 0;
    if (!f.ReadL(bytes_, n)) {
      release();
      return 0;
    }
  }
  rows_ = r;
  cols_ = c;
  rowBytes_ = rb;
  // A matrix without bytes, such as 0 by 5, keeps the counts it read but returns 0, as Store does.
  // The result alone does not tell it from a failed read.
  return n > 0 ? 1 : 0;
}

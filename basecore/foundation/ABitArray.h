// Bit sets: selections of items (ABitArray) and of cells (ABitMatrix), storable in files.
#pragma once
#include "foundation/AFile.h"

// Bit i lies in byte i >> 3 at position i & 7, lowest first: bit 10 is in byte 1 under mask 4. The
// access operators do not check i, which must be from 0 to count() - 1.
class ABitArray {
public:
  explicit ABitArray(int n = 0);
  explicit ABitArray(ABFile& f);
  ABitArray(const ABitArray& o);
  virtual ~ABitArray();

  int count() const { return n_; }
  char* lpArray() const { return bytes_; }
  int byteCount() const { return nbytes_; }

  ABitArray& reSize(int n);
  // Does not keep the old marks: reSize clears all bits.
  ABitArray& GrowBy(int n) { return reSize(n); }
  ABitArray& operator=(const ABitArray& o);
  ABitArray& operator=(int v);
  int operator()(int i, int v) {
    if (v) bytes_[i >> 3] |= (char)(1 << (i & 7));
    else bytes_[i >> 3] &= (char)~(1 << (i & 7));
    return 1;
  }
  // The & 1 also drops the sign bits that shifting a negative char brings in.
  int operator()(int i) const { return (bytes_[i >> 3] >> (i & 7)) & 1; }
  int GetMarks() const;

  int Store(ABFile& f) const;
  int Load(ABFile& f);

private:
  void release();
  int n_ = 0;
  int nbytes_ = 0;
  char* bytes_ = nullptr;
};

// Rows are padded to whole bytes, so 10 columns take 2 bytes and cell (3, 9) lies in byte 3 * 2 +
// 1 = 7, bit 1. Row and column must be within the matrix; the access operators do not check them.
class ABitMatrix {
public:
  explicit ABitMatrix(int rows = 0, int cols = 0);
  explicit ABitMatrix(ABFile& f);
  ABitMatrix(const ABitMatrix& o);
  virtual ~ABitMatrix();

  int Rows() const { return rows_; }
  int Columns() const { return cols_; }
  int BytesPerRow() const { return rowBytes_; }
  char* lpArray() const { return bytes_; }

  ABitMatrix& reSize(int rows, int cols);
  ABitMatrix& GrowBy(int rows, int cols) { return reSize(rows, cols); }
  ABitMatrix& operator=(const ABitMatrix& o);
  ABitMatrix& operator=(int v);
  int operator()(int r, int c, int v) {
    char& b = bytes_[r * rowBytes_ + (c >> 3)];
    if (v) b |= (char)(1 << (c & 7));
    else b &= (char)~(1 << (c & 7));
    return 1;
  }
  int operator()(int r, int c) const { return (bytes_[r * rowBytes_ + (c >> 3)] >> (c & 7)) & 1; }

  int Store(ABFile& f) const;
  int Load(ABFile& f);

private:
  void release();
  int rows_ = 0;
  int cols_ = 0;
  // Follows from cols_ and has to change with it, since the access operators find the row by it.
  int rowBytes_ = 0;
  char* bytes_ = nullptr;
};

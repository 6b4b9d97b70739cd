/*
 * Reads and writes the dimensions, ranges and pixels of EXM map files, as whole maps, single rows
 * or rectangles. The public methods of both map classes forward to templates over the pixel type,
 * so float and complex maps share one implementation and differ in pixel size and in what counts
 * for the value range. Reads and single-row writes take the rows and columns from the file on each
 * call, so the dimensions must be stored before a row can be put. All methods move the one file
 * position they share, which makes the order of steps matter when a matrix is written.
 */
#include "maps/AMapFile.h"

#include <climits>
#include <cmath>
#include <complex>
#include <cstring>
#include <new>

#include "maps/ACMapFile.h"

namespace {

// The overload chosen by pixel type lets widen() serve both kinds of map.
double rangeValue(float v) { return v; }
double rangeValue(const std::complex<float>& v) { return v.real(); }

// The arguments are 64-bit so that the product does not overflow int for large maps.
int64_t pixelOffset(int64_t r, int64_t c, int64_t columns, int64_t w) { return exm::kOfsPixels + w * (r * columns + c); }

// NaN and infinite values are skipped; without a finite pixel the range stays as the caller
// initialised it.
template <class T>
void widen(TMnMx& range, const T* p, int64_t n) {
  for (int64_t k = 0; k < n; ++k) {
    double v = rangeValue(p[k]);
    if (std::isfinite(v)) range.check(v);
  }
}

// 1 when rows x columns pixels of w bytes fit between offset 168 and the end of the file.
int pixelsFit(AMapFile& f, int rows, int columns, int64_t w) {
  int64_t avail = f.GetFileSize() - exm::kOfsPixels;
  if (avail < 0) return 0;
  // An empty map fits in any file that reaches offset 168; leaving here also keeps columns == 0
  // out of the division below.
  if (rows == 0 || columns == 0) return 1;
  // Division avoids the overflow that rows * columns * w could reach with dimensions taken from a
  // file. With 100 bytes available, 4-byte pixels and 10 columns, 100 / 4 / 10 = 2 rows fit.
  return (int64_t)rows <= avail / w / (int64_t)columns;
}

// Nothing follows the pixels, also when a smaller map replaces a larger one.
int cutTail(AMapFile& f, int64_t end) {
  int64_t size = f.GetFileSize();
  if (size < 0) return 0;
  if (size <= end) return 1;
  return f.Seek(end) && f.Trunc();
}

// The buffer must have room for one full row of the map in the file, C pixels.
template <class T>
int getLine(AMapFile& f, int row, T* buffer) {
  int R = 0, C = 0;
  if (!f.GetDims(R, C) || row < 0 || row >= R) return 0;
  if (!f.Seek(pixelOffset(row, 0, C, sizeof(T)))) return 0;
  return f.ReadL(buffer, (int64_t)C * (int64_t)sizeof(T));
}

// Storage is had only for a map whose pixels are all in the file.
template <class T>
AArray<T>* getLine(AMapFile& f, int row) {
  int R = 0, C = 0;
  if (!f.GetDims(R, C) || row < 0 || row >= R || !pixelsFit(f, R, C, sizeof(T))) return nullptr;
  auto* a = new (std::nothrow) AArray<T>(C, C, 256);
  if (!a) return nullptr;
  // A count other than C is taken as storage that could not be had, and is tested before anything
  // is read into the array.
  if (a->count() != C || !getLine(f, row, a->lpArray())) {
    delete a;
    return nullptr;
  }
  return a;
}

// Overwrites one row in place. The value range at 112 is not updated, so a caller that needs it to
// match the new pixels must store it with PutMinMax.
template <class T>
int putLine(AMapFile& f, int row, const T* buffer) {
  int R = 0, C = 0;
  if (!f.GetDims(R, C) || row < 0 || row >= R) return 0;
  if (!f.Seek(pixelOffset(row, 0, C, sizeof(T)))) return 0;
  return f.WriteL(buffer, (int64_t)C * (int64_t)sizeof(T));
}

template <class T>
int putLine(AMapFile& f, int row, AArray<T>& line) {
  CSize s = f.GetMatrixSize();
  if (line.count() != s.cx) return 0;
  return putLine(f, row, (const T*)line.lpArray());
}

// A matrix of the given shape, null when its storage cannot be had.
template <class T>
AMatrix<T>* newMatrix(int rows, int columns) {
  auto* m = new (std::nothrow) AMatrix<T>((unsigned)rows, (unsigned)columns);
  if (m && m->size() != (uint64_t)rows * (uint64_t)columns) {
    delete m;
    return nullptr;
  }
  // The pointer is tested only when there are cells, so a map with no rows or no columns still
  // gives a valid empty matrix.
  if (m && m->size() > 0 && !m->lpMatrix()) {
    delete m;
    return nullptr;
  }
  return m;
}

// Checking the fit first keeps a short file with large dimensions from causing a huge allocation.
template <class T>
AMatrix<T>* getMatrix(AMapFile& f) {
  int R = 0, C = 0;
  if (!f.GetDims(R, C) || !pixelsFit(f, R, C, sizeof(T))) return nullptr;
  AMatrix<T>* m = newMatrix<T>(R, C);
  if (!m) return nullptr;
  if (!f.Seek(exm::kOfsPixels) || !f.ReadL(m->lpMatrix(), (int64_t)(m->size() * sizeof(T)))) {
    delete m;
    return nullptr;
  }
  return m;
}

// The rectangle refers to the map in the file and becomes a matrix of its own, starting at (0, 0).
// For rows 2 to 4 and columns 1 to 3 of a float map with 10 columns, the first read starts at 168
// + 4 * (2 * 10 + 1) = 252 and puts 12 bytes into row 0.
template <class T>
AMatrix<T>* getMatrix(AMapFile& f, const AMatrixRect& rect) {
  int R = 0, C = 0;
  if (!f.GetDims(R, C) || !rect.isInside(R, C) || !pixelsFit(f, R, C, sizeof(T))) return nullptr;
  AMatrix<T>* m = newMatrix<T>(rect.isize(), rect.jsize());
  if (!m) return nullptr;
  int64_t rowBytes = (int64_t)rect.jsize() * (int64_t)sizeof(T);
  for (int r = rect.i0; r <= rect.i1; ++r) {
    if (!f.Seek(pixelOffset(r, rect.j0, C, sizeof(T))) || !f.ReadL(m->row((unsigned)(r - rect.i0)), rowBytes)) {
      delete m;
      return nullptr;
    }
  }
  return m;
}

// Leaves the file position at 160 + 8 = 168, the first pixel, so both putMatrix forms go on
// writing without a Seek. No other file access may come between.
int putDims(AMapFile& f, int64_t rows, int64_t columns) {
  if (rows > INT_MAX || columns > INT_MAX) return 0;
  int32_t d[2] = {(int32_t)rows, (int32_t)columns};
  return f.Seek(exm::kOfsDims) && f.WriteL(d, sizeof(d));
}

template <class T>
int putMatrix(AMapFile& f, AMatrix<T>& m) {
  // The old ranges are fetched before putDims because reading them moves the file position. They
  // supply the axis ranges that are stored again at the end.
  TMinMax range = f.GetMinMax();
  int64_t bytes = (int64_t)(m.size() * sizeof(T));
  if (!putDims(f, m.rows(), m.columns())) return 0;
  if (bytes > 0 && !f.WriteL(m.lpMatrix(), bytes)) return 0;
  if (!cutTail(f, exm::kOfsPixels + bytes)) return 0;
  range.z.init();
  widen(range.z, m.lpMatrix(), (int64_t)m.size());
  return f.PutMinMax(range);
}

// Here the rectangle selects cells of the matrix in memory; the file becomes a map of just that
// size, its rows written one after another from offset 168.
template <class T>
int putMatrix(AMapFile& f, AMatrix<T>& m, const AMatrixRect& rect) {
  if (!rect.isInside(m.rows(), m.columns())) return 0;
  TMinMax range = f.GetMinMax();
  if (!putDims(f, rect.isize(), rect.jsize())) return 0;
  int64_t rowBytes = (int64_t)rect.jsize() * (int64_t)sizeof(T);
  range.z.init();
  for (int r = rect.i0; r <= rect.i1; ++r) {
    const T* p = m.row((unsigned)r) + rect.j0;
    if (!f.WriteL(p, rowBytes)) return 0;
    // Only the cells written count, so the value range describes the rectangle and not the whole
    // matrix.
    widen(range.z, p, rect.jsize());
  }
  if (!cutTail(f, exm::kOfsPixels + rowBytes * rect.isize())) return 0;
  return f.PutMinMax(range);
}

}  // namespace

int AMapFile::Open(const char* name, int create) {
  // Lets one object be used for several files in turn.
  if (IsOpen()) Close();
  return AFile::Open(name, create ? 0x8101 : 0x8001);
}

int AMapFile::GetDims(int& rows, int& columns) {
  int32_t d[2] = {0, 0};
  if (!Seek(exm::kOfsDims) || !ReadL(d, sizeof(d)) || d[0] < 0 || d[1] < 0) return 0;
  rows = d[0];
  columns = d[1];
  return 1;
}

CSize AMapFile::GetMatrixSize() {
  int R = 0, C = 0;
  if (!GetDims(R, C)) return CSize(0, 0);
  return CSize(C, R);
}

TMinMax AMapFile::GetMinMax() {
  // Reading into a second object keeps a partly filled record from being returned: range is
  // replaced only after a complete read.
  TMinMax range, read;
  if (Seek(exm::kOfsRanges) && ReadL(&read, sizeof(read))) range = read;
  return range;
}

int AMapFile::PutMinMax(const TMinMax& range) { return Seek(exm::kOfsRanges) && WriteL(&range, sizeof(range)); }

int AMapFile::GetLine(int row, float* buffer) { return getLine(*this, row, buffer); }
AArray<float>* AMapFile::GetLine(int row) { return getLine<float>(*this, row); }
int AMapFile::PutLine(int row, const float* buffer) { return putLine(*this, row, buffer); }
int AMapFile::PutLine(int row, AArray<float>& line) { return putLine(*this, row, line); }
AMatrix<float>* AMapFile::GetMatrix() { return getMatrix<float>(*this); }
AMatrix<float>* AMapFile::GetMatrix(const AMatrixRect& rect) { return getMatrix<float>(*this, rect); }
int AMapFile::PutMatrix(AMatrix<float>& matrix) { return putMatrix(*this, matrix); }
int AMapFile::PutMatrix(AMatrix<float>& matrix, const AMatrixRect& rect) { return putMatrix(*this, matrix, rect); }

using cfloat = std::complex<float>;

int ACMapFile::GetLine(int row, cfloat* buffer) { return getLine(*this, row, buffer); }
AArray<cfloat>* ACMapFile::GetLine(int row) { return getLine<cfloat>(*this, row); }
int ACMapFile::PutLine(int row, const cfloat* buffer) { return putLine(*this, row, buffer); }
int ACMapFile::PutLine(int row, AArray<cfloat>& line) { return putLine(*this, row, line); }
AMatrix<cfloat>* ACMapFile::GetMatrix() { return getMatrix<cfloat>(*this); }
AMatrix<cfloat>* ACMapFile::GetMatrix(const AMatrixRect& rect) { return getMatrix<cfloat>(*this, rect); }
int ACMapFile::PutMatrix(AMatrix<cfloat>& matrix) { return putMatrix(*this, matrix); }
int ACMapFile::PutMatrix(AMatrix<cfloat>& matrix, const AMatrixRect& rect) { return putMatrix(*this, matrix, rect); }

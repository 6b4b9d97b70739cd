/*
 * Coordinates are converted between matrix cells, real values and window pixels, and a matrix is
 * read by cell with bounds checks. AMatrixAccess works out its steps once in SetParameters and
 * uses them for every conversion, while the two transforms compute from their current fields on
 * each call. Conversions to cells and pixels round through truncCell, and ratio turns an unusable
 * divisor into 0, so a degenerate range still gives a defined result. The matrix is normally
 * borrowed; only a copy-constructed access owns one.
 */
#include "axes/AMatrixAccess.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace {

// trunc(v) within the int range (NaN gives 0).
int truncCell(double v) {
  // NaN is the one value unequal to itself. These tests come before the cast because converting a
  // double outside the int range is undefined in C++.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return (int)v;
}

double ratio(double a, double b) { return b != 0 && std::isfinite(b) ? a / b : 0.0; }

// The cell span [first, last] of a pair of cell numbers, ordered and limited to n cells.
void limitSpan(int a, int b, int n, int32_t& first, int32_t& last) {
  // A reversed range is put in order first. Cells 12 to 15 of a matrix with 10 become 12 to 9, and
  // first > last tells the caller that the span is empty.
  if (a > b) std::swap(a, b);
  first = a < 0 ? 0 : a;
  last = b > n - 1 ? n - 1 : b;
}

}  // namespace

// ---- AMatrixAccess

AMatrixAccess::AMatrixAccess() { range.init(); }

AMatrixAccess::AMatrixAccess(AMatrix<float>* m, TMinMax& r) {
  range.init();
  SetParameters(m, r);
}

// The steps are copied along with the range, so they need no recomputing. If the matrix cannot be
// copied, the new object has none and IsValidWork returns 0.
AMatrixAccess::AMatrixAccess(const AMatrixAccess& o)
    : range(o.range), dx(o.dx), invDx(o.invDx), dy(o.dy), invDy(o.invDy) {
  if (o.matrix) {
    ownCopy = new (std::nothrow) AMatrix<float>(*o.matrix);
    if (ownCopy && ownCopy->rows() != o.matrix->rows()) releaseCopy();  // no room for it: no matrix
    matrix = ownCopy;
  }
}

AMatrixAccess& AMatrixAccess::operator=(const AMatrixAccess& o) {
  if (this == &o) return *this;
  AMatrix<float>* m = o.matrix;
  // The matrix of o may be this object's own copy, which must then survive. Otherwise the pointer
  // is borrowed, and its owner must outlive the use made of it here.
  if (m != ownCopy) releaseCopy();
  range = o.range;
  matrix = m;
  dx = o.dx;
  invDx = o.invDx;
  dy = o.dy;
  invDy = o.invDy;
  return *this;
}

AMatrixAccess::~AMatrixAccess() { releaseCopy(); }

void AMatrixAccess::releaseCopy() {
  // Compared before the delete, so matrix is never left pointing at the freed copy; a borrowed
  // matrix stays in place.
  if (matrix == ownCopy) matrix = nullptr;
  delete ownCopy;
  ownCopy = nullptr;
}

// The caller owns the result. A derived class must override this to keep its type.
AMatrixAccess* AMatrixAccess::Duplicate() { return new AMatrixAccess(*this); }

int AMatrixAccess::IsValidWork() { return matrix ? 1 : 0; }

int AMatrixAccess::rows() { return matrix ? (int)matrix->rows() : 0; }

int AMatrixAccess::columns() { return matrix ? (int)matrix->columns() : 0; }

void AMatrixAccess::GetMinMax(TMinMax& r) { r = range; }

void AMatrixAccess::SetParameters(AMatrix<float>* m, TMinMax& r) {
  if (m != ownCopy) releaseCopy();
  matrix = m;
  range = r;
  // Read after matrix is set, because both counts come from it. Changing the range through
  // minmax() does not update the steps computed below.
  const int n = columns(), k = rows();
  const double xs = range.x.max - range.x.min, ys = range.y.max - range.y.min;
  // The range runs between the outer cell centres, so n cells make n - 1 steps: 5 columns over 0
  // to 10 give dx = 2.5 and invDx = 0.4. With a single column invDx is 0 and every x maps to cell
  // 0.
  dx = n < 2 ? xs / 2 : xs / (n - 1);
  dy = k < 2 ? ys / 2 : ys / (k - 1);
  invDx = n < 2 ? 0 : ratio(n - 1, xs);
  invDy = k < 2 ? 0 : ratio(k - 1, ys);
}

// Rounds to the nearest centre without limiting to the matrix. With 5 columns over 0 to 10, x = 6
// gives 2.9 and so cell 2, whose centre is 5.
int AMatrixAccess::RPXtoMPX(const double& x) const { return truncCell((x - range.x.min) * invDx + 0.5); }

int AMatrixAccess::RPYtoMPY(const double& y) const { return truncCell((y - range.y.min) * invDy + 0.5); }

AMatrixRect AMatrixAccess::GetMatrixRect(TMinMax& r) {
  AMatrixRect m;
  // y selects rows and x selects columns. The end cells are those nearest the ends of the range,
  // so a centre may lie slightly outside it.
  limitSpan(RPYtoMPY(r.y.min), RPYtoMPY(r.y.max), rows(), m.i0, m.i1);
  limitSpan(RPXtoMPX(r.x.min), RPXtoMPX(r.x.max), columns(), m.j0, m.j1);
  return m;
}

double AMatrixAccess::ReturnZ(int x, int y) {
  // As unsigned, a negative index becomes huge, so one comparison covers both bounds.
  if (!matrix || (unsigned)x >= matrix->columns() || (unsigned)y >= matrix->rows()) return NAN;
  return (*matrix)((unsigned)y, (unsigned)x);
}

const float* AMatrixAccess::RowCells(int y) {
  if (!matrix || (unsigned)y >= matrix->rows()) return nullptr;
  // Points into the matrix itself, so it is valid only while the matrix lives.
  return matrix->row((unsigned)y);
}

void AMatrixAccess::SetRect(AMatrixRect&) {}

// The hooks around a drawing do nothing here, so a plain access shows its matrix as it stands.
void AMatrixAccess::Assign(TMinMax&) {}

void AMatrixAccess::Close() {}

CString AMatrixAccess::GetHeaderStr(AGraph*) { return CString(); }

CString AMatrixAccess::GetOXName() { return CString(); }

CString AMatrixAccess::GetOYName() { return CString(); }

CString AMatrixAccess::GetOZName() { return CString(); }

// ---- AMnMxMCTransform

void AMnMxMCTransform::Init(TMinMax& r, int nRows, int nColumns) {
  range = r;
  rows = nRows;
  columns = nColumns;
}

double AMnMxMCTransform::MPXtoRPX(const double& i) const {
  // Cell 2 of 5 columns over 0 to 10 gives 5. With one column the ratio is 0 and the result is
  // range.x.min.
  return (range.x.max - range.x.min) * ratio(i, columns - 1) + range.x.min;
}

double AMnMxMCTransform::MPYtoRPY(const double& j) const {
  return (range.y.max - range.y.min) * ratio(j, rows - 1) + range.y.min;
}

int AMnMxMCTransform::RPXtoMPX(const double& x) const {
  return truncCell((columns - 1) * ratio(x - range.x.min, range.x.max - range.x.min) + 0.5);
}

int AMnMxMCTransform::RPYtoMPY(const double& y) const {
  return truncCell((rows - 1) * ratio(y - range.y.min, range.y.max - range.y.min) + 0.5);
}

void AMnMxMCTransform::GetRect(TMinMax& r, AMatrixRect& m) const {
  limitSpan(RPYtoMPY(r.y.min), RPYtoMPY(r.y.max), rows, m.i0, m.i1);
  limitSpan(RPXtoMPX(r.x.min), RPXtoMPX(r.x.max), columns, m.j0, m.j1);
}

// ---- RectMinMaxTransform

// Differences of pixels in 64 bits: a stored plot rectangle or tracker may lie anywhere in 32.
double RectMinMaxTransform::GPXtoWPX(int p) const {
  const int64_t w = (int64_t)rect.right - rect.left;
  // Returns the fraction of the width: pixel 150 in a rectangle from 100 to 300 gives 0.25, or
  // 0.75 when reversed.
  return ratio((double)(xDirection < 0 ? (int64_t)rect.right - p : (int64_t)p - rect.left), (double)w);
}

double RectMinMaxTransform::GPYtoWPY(int p) const {
  const int64_t h = (int64_t)rect.bottom - rect.top;
  // Pixel rows grow downwards, so the normal direction measures up from the bottom.
  return ratio((double)(yDirection < 0 ? (int64_t)p - rect.top : (int64_t)rect.bottom - p), (double)h);
}

double RectMinMaxTransform::RPXtoWPX(const double& x) const {
  return ratio(x - range.x.min, range.x.max - range.x.min);
}

double RectMinMaxTransform::RPYtoWPY(const double& y) const {
  return ratio(y - range.y.min, range.y.max - range.y.min);
}

int RectMinMaxTransform::RPXtoGPX(const double& x) const {
  // For x = 2.5 in a range of 0 to 10 and a rectangle from 100 to 300, d is 50 and the pixel 150,
  // or 250 when reversed.
  const int d = truncCell(RPXtoWPX(x) * (rect.right - rect.left) + 0.5);
  return xDirection < 0 ? rect.right - d : rect.left + d;
}

int RectMinMaxTransform::RPYtoGPY(const double& y) const {
  const int d = truncCell(RPYtoWPY(y) * (rect.bottom - rect.top) + 0.5);
  return yDirection < 0 ? rect.top + d : rect.bottom - d;
}

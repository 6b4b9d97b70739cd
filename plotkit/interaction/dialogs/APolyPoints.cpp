/*
 * Owns a heap array of points, copied deeply on construction and assignment, and reads or writes
 * it as a 4-byte count followed by the raw points.
 */
#include "interaction/dialogs/APolyPoints.h"

#include <cstring>
#include <new>

APolyPoints::APolyPoints(CPoint* pts, int n) { assign(pts, n); }

APolyPoints::APolyPoints(const APolyPoints& o) { assign(o.points_, o.n_); }

// When Load fails, the member defaults remain and the polygon is empty.
APolyPoints::APolyPoints(ABFile& f) { Load(f); }

APolyPoints& APolyPoints::operator=(const APolyPoints& o) {
  if (this != &o) assign(o.points_, o.n_);
  return *this;
}

APolyPoints::~APolyPoints() { delete[] points_; }

void APolyPoints::assign(const CPoint* pts, int n) {
  // The copy is made before the old array is freed, so pts may point into this polygon. A failed
  // allocation leaves it empty.
  CPoint* copy = nullptr;
  if (pts && n >= 1) {
    copy = new (std::nothrow) CPoint[(size_t)n];
    if (copy) std::memcpy((void*)copy, (const void*)pts, (size_t)n * sizeof(CPoint));
  }
  delete[] points_;
  points_ = copy;
  n_ = copy ? n : 0;
}

int APolyPoints::Load(ABFile& f) {
  int32_t n = 0;
  if (!f.ReadL(&n, 4)) return 0;
  // Checks the count before allocating; dividing avoids overflow. With 100 bytes left and 8-byte
  // points, at most 12 pass.
  if (n < 0 || (int64_t)n > f.Remaining() / (int64_t)sizeof(POINT)) return 0;
  CPoint* pts = nullptr;
  if (n >= 1) {
    pts = new (std::nothrow) CPoint[(size_t)n];
    if (!pts || !f.ReadL(pts, (int64_t)n * (int64_t)sizeof(POINT))) {
      delete[] pts;
      return 0;
    }
  }
  delete[] points_;
  points_ = pts;
  n_ = n;
  return 1;
}

int APolyPoints::Store(ABFile& f) {
  const int32_t n = n_;
  if (!f.WriteL(&n, 4)) return 0;
  if (n < 1) return 1;
  return f.WriteL(points_, (int64_t)n * (int64_t)sizeof(POINT)) ? 1 : 0;
}

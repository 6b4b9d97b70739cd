// A polygon of integer points (x the map column, y its row), stored as a count and the points.
#pragma once
#include <foundation/AFile.h>
#include <platcore/geometry.h>

class APolyPoints {
public:
  APolyPoints() = default;
  APolyPoints(CPoint* pts, int n);
  APolyPoints(const APolyPoints& o);
  explicit APolyPoints(ABFile& f);
  APolyPoints& operator=(const APolyPoints& o);
  virtual ~APolyPoints();

  int count() const { return n_; }
  CPoint* lpArray() const { return points_; }
  CPoint& operator()(int i) { return points_[i]; }

  // A count of 0 gives an empty polygon; a count the file cannot hold, a negative one or a short read fails
  // and leaves the polygon as it was.
  int Load(ABFile& f);
  int Store(ABFile& f);

private:
  void assign(const CPoint* pts, int n);
  int32_t n_ = 0;
  CPoint* points_ = nullptr;
};

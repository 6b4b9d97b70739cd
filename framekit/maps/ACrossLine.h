// Sampling of a map along a broken line: the cells of the digital line of each segment (both ends included)
// with their distance along the line and their value.
#pragma once
#include <axes/AMatrixAccess.h>
#include <foundation/Geometry.h>

#include "maps/ACrossMapItem.h"

// The cells of one segment into an item: distance from the segment's first cell plus a start distance.
class ACrossLine : public ALine {
public:
  ACrossLine(AMatrixAccess& access, ACrossMapItem& item, double startDistance, double x0, double y0)
      : access(access), item(item), start(startDistance), x0(x0), y0(y0) {}

protected:
  void Point(int column, int row) override;

private:
  AMatrixAccess& access;
  ACrossMapItem& item;
  double start, x0, y0;
};

// Kinds of a sampled line.
enum { kCrossAlong = 0, kCrossColumn = 1, kCrossRow = 2 };

// Samples the loaded map of access along the n vertices (world coordinates) into n - 1 items and returns the
// kind: 1 for two vertices in one column (abscissa = y), 2 for two in one row (abscissa = x), else 0 (abscissa =
// distance from the first vertex's cell). The access is neither assigned nor closed here.
int SampleCrossLine(AMatrixAccess& access, const double* xs, const double* ys, int n, ACrossItems& items);

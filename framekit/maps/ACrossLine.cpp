/*
 * Turns a polyline over a map into profile samples. SampleCrossLine walks each segment with
 * ACrossLine, whose Point adds a distance and a value per cell, and finally converts the distances
 * to coordinates when the line is straight along an axis.
 */
#include "maps/ACrossLine.h"

#include <cmath>

void ACrossLine::Point(int column, int row) {
  const double dx = access.MPXtoRPX(column) - x0, dy = access.MPYtoRPY(row) - y0;
  item.xs.Add(std::sqrt(dx * dx + dy * dy) + start);
  item.ys.Add(access.ReturnZ(column, row));
}

int SampleCrossLine(AMatrixAccess& access, const double* xs, const double* ys, int n, ACrossItems& items) {
  items.Free();
  if (n < 2) return kCrossAlong;
  items.GrowBy(n - 1, 0);
  int kind = kCrossAlong;
  double sign = 1, offset = 0;
  if (n == 2) {
    const int c0 = access.RPXtoMPX(xs[0]), c1 = access.RPXtoMPX(xs[1]);
    const int r0 = access.RPYtoMPY(ys[0]), r1 = access.RPYtoMPY(ys[1]);
    if (c0 == c1) {
      kind = kCrossColumn;
      // Going down from y 10 to 7, the distances 0 to 3 with sign -1 and offset 10 become 10 to 7.
      offset = access.MPYtoRPY(r0);
      sign = ys[1] >= ys[0] ? 1 : -1;
    }
    if (r0 == r1) {
      kind = kCrossRow;
      offset = access.MPXtoRPX(c0);
      if (xs[1] < xs[0]) sign = -1;
    }
  }
  double distance = 0;
  for (int i = 0; i + 1 < n; ++i) {
    ACrossMapItem& item = items(i);
    item.x1 = xs[i];
    item.y1 = ys[i];
    item.x2 = xs[i + 1];
    item.y2 = ys[i + 1];
    item.xs.Free();
    item.ys.Free();
    const int c0 = access.RPXtoMPX(xs[i]), r0 = access.RPYtoMPY(ys[i]);
    const int c1 = access.RPXtoMPX(xs[i + 1]), r1 = access.RPYtoMPY(ys[i + 1]);
    ACrossLine line(access, item, distance, access.MPXtoRPX(c0), access.MPYtoRPY(r0));
    line.Draw(c0, r0, c1, r1);
    // The next segment starts at the distance reached, so the shared vertex has the same abscissa
    // in both items.
    if (item.xs.count() > 0) distance = item.xs(item.xs.count() - 1);
  }
  for (int i = 0; i < items.count(); ++i) {
    ACrossMapItem& item = items(i);
    for (int k = 0; k < item.xs.count(); ++k) item.xs(k) = sign * item.xs(k) + offset;
  }
  return kind;
}

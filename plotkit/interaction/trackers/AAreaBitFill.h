// Fills the inside of a polygon of matrix cells (x the column, y the row, closed from the last vertex to the
// first) into a bit matrix by the even-odd rule, scan line by scan line; bits are only ever set. Cells outside
// the matrix are never written, whatever the vertices.
#pragma once
#include <cstdint>

#include <foundation/ABitArray.h>
#include <foundation/AMatrix.h>
#include <platcore/geometry.h>

class AAreaBitFill {
public:
  AAreaBitFill() = default;
  AAreaBitFill(const AAreaBitFill&) = default;
  AAreaBitFill(AAreaBitFill&&) = default;
  AAreaBitFill& operator=(const AAreaBitFill&) = default;
  AAreaBitFill& operator=(AAreaBitFill&&) = default;
  virtual ~AAreaBitFill() = default;

  // At most 50 crossings a row are kept; "Many Area fill point" tells once a fill that more were dropped.
  void FillMatrix(ABitMatrix& mask, CPoint* points, int n);

  // Working state of a fill: the current edge, the polygon's rows, the row of the nearest earlier vertex off
  // the start vertex's row.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t yMin = 0, yMax = 0;
  int32_t yPrev = 0;

protected:
  // The fill with room for maxCrossings crossings a row.
  void Fill(ABitMatrix& mask, const POINT* points, int n, int maxCrossings);
  void SearchYMinMax(const POINT* points, int n);
  // The crossing of the current edge with row y.
  void Cross(AMatrix<short>& table, int y);
  void Insert(AMatrix<short>& table, int x, int y);
  // Sets the cells from x1 to x2 of row y that lie in the mask.
  void FillLine(ABitMatrix& mask, int xa, int xb, int y);

private:
  int rowFirst_ = 0;             // the mask row of the table's first row
  int xLow_ = 0, xHigh_ = 0;     // crossings are held in [xLow, xHigh]: outside the mask, but in 16 bits
  bool overflow_ = false;
};

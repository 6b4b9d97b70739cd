// The vertex table of a cross-section line: X, Y, the cell indices I and J, and the direction of the segment
// arriving at each vertex. Each cell can be typed into; a vertex that would leave the map is refused with a
// beep. The table also samples the map along the line.
#pragma once
#include <axes/AMatrixAccess.h>
#include <foundation/AArray.h>
#include <tables/ATableWnd.h>

#include "maps/ACrossMapItem.h"

class Framekit_BaseMapWnd;

class AMapCrossSecTbl : public ATableWnd {
public:
  enum { colX = 1, colY, colI, colJ, colAngle };

  AMapCrossSecTbl();
  ~AMapCrossSecTbl() override;
  AMapCrossSecTbl(const AMapCrossSecTbl&) = delete;
  AMapCrossSecTbl& operator=(const AMapCrossSecTbl&) = delete;

  // All n vertices when n changed or index < 0, else only vertex index.
  void SetParameters(double* xs, double* ys, int n, int index);
  // Takes the access (a duplicate of the map window's; deleted with the table).
  void SetAccess(AMatrixAccess* a);
  AMatrixAccess* GetAccess() const { return access; }
  void SetOwner(Framekit_BaseMapWnd* w) { owner = w; }

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int isEnableAutoEdit(int row, int col) override;
  int setCellStr(int row, int col, const CString& text) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }

  // Each vertex as the cell it falls in (x = column, y = row).
  void GetMatrixPoints(AArray<CPoint>& out);
  // Samples the whole map along the line; the kind of the line (0, 1 or 2).
  int GetPoints(ACrossItems& items);

  int count() const { return xs.count(); }
  double X(int i) const { return xs(i); }
  double Y(int i) const { return ys(i); }

protected:
  AArray<double> xs{0, 0, 256};
  AArray<double> ys{0, 0, 256};
  AMatrixAccess* access = nullptr;
  Framekit_BaseMapWnd* owner = nullptr;
};

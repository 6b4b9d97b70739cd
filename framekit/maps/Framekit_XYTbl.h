// A read-only table of (x, y) pairs: a row number column and two centred value columns under their names,
// with the drawing kit's table menu. Derived tables say how many pairs there are and what they hold.
#pragma once
#include <tables/ATableWnd.h>

class Framekit_XYTbl : public ATableWnd {
public:
  Framekit_XYTbl();

  int GetMenuID() override { return 10005; }
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

  // Pair row (1-based).
  virtual double xAt(int row) = 0;
  virtual double yAt(int row) = 0;

protected:
  // Columns and options for n pairs; the selection starts at the first cell.
  void setPairs(int n);

  CString xName = "X";
  CString yName = "Y";
};

// A small demonstration grid: headers "J<column>" and "I<row>", cells "<row> - <column>".
#pragma once
#include "tables/ATableWnd.h"

class ATestTable : public ATableWnd {
public:
  // rows rows; descriptions column descriptions (the first for the row headers, 6 characters wide, the others
  // 10), so one body column fewer; the option bits switched on; the selection on the cell (1, 1).
  void SetParameters(int rows, int descriptions, int optionBits);

  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
};

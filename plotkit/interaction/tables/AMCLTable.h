// A flat list of items as a newspaper grid: the items run down the first column, then down the next, with as
// many rows as the window holds. Cells past the last item stay blank and cannot be selected.
#pragma once
#include <cstdint>

#include "interaction/tables/AMarkTable.h"

class AMCLTable : public AMarkTable {
public:
  AMCLTable();

  void SetParameters(int itemCount, int colWidth);
  // The item of a cell, or minus the index it would have when the cell lies past the last item.
  int RowCol_Index(int row, int col) const;
  // The cell of an item: x the column, y the row.
  CPoint Index_RowCol(int index) const;
  int ItemCount() const { return itemCount; }

  void SetUpWindow() override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  // Every selection (keys, Ctrl+End, a drag past the end) keeps to the items: a cell past the last item
  // moves up to the row of the last item.
  int SelChanged(ASelectRect& old, ASelectRect& proposed) override;
  void kbRight(int count, int extend) override;
  void kbDown(int count, int extend) override;

protected:
  // The cell under a point, (0, 0) outside the data cells.
  CPoint CellAt(CPoint p);
  // A cell past the last item moves up to the row of the last item.
  void ToItem(int& row, int col) const;

  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  DECLARE_MESSAGE_MAP()

  int32_t colWidth = 10;
  int32_t itemCount = 0;
};

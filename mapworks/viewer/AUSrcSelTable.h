// The sources of the viewed file: row number, name and number; the owner hears of a new current row.
#pragma once
#include <functional>

#include "tables/ATableWnd.h"

class AUSrcSelect;

class AUSrcSelTable : public ATableWnd {
public:
  void SetParameters(AUSrcSelect* list);
  std::function<void(int row)> onRow;  // 0-based source index

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

protected:
  AUSrcSelect* list = nullptr;
};

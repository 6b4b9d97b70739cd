// The table of the task kinds at the left of the main dialog: one row per kind, greyed while its page does
// not accept the input. The owner learns of the selected row through onSelect.
#pragma once
#include <functional>

#include <tables/ATableWnd.h>

#include "ATaskItem.h"

class AmpfixTaskTbl : public ATableWnd {
public:
  // Shows the array (not owned); the first cell selected.
  void SetParameters(ATaskArray* kinds);

  std::function<void(int row)> onSelect;  // 1-based

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  COLORREF GetWindowBkColor() override;

  ATaskArray* m_kinds = nullptr;
};

// The SEFDs of the "Sensitivity modeling" page: one row per telescope, one typed column per IF.
#pragma once
#include <interaction/tables/AMarkTable.h>

#include "model/AMTlscErrors.h"

class AMTlscSfdTbl : public AMarkTable {
public:
  void SetParameters(AMTlscSfd* sefds);
  double* Value(int row, int col) const;

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }
  int setCellStr(int row, int col, const CString& text) override;
  int isEnableAutoEdit(int, int) override { return 1; }
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

  AMTlscSfd* sefds = nullptr;
};

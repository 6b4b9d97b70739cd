// The telescope errors of the "Errors" page, one row per telescope and one typed column per value; the columns
// of a switched-off error kind are greyed and take no common value.
#pragma once
#include <interaction/tables/AMarkTable.h>

#include "model/AMTlscErrors.h"

class AMTlscErrTbl : public AMarkTable {
public:
  void SetParameters(AMTlscErrors* errors);
  // The value of body cell (row, col), nullptr outside the list.
  double* Value(int row, int col) const;
  // Columns 1 and 2 only while their switch is on; the others always.
  bool IsEnabled(int col) const;
  // Enabled cells of the selection, rows top to bottom, columns left to right.
  int EnabledInSelection(int& firstRow, int& firstCol) const;
  // Every enabled cell of the selection takes v.
  void SetSelected(double v);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }
  int setCellStr(int row, int col, const CString& text) override;
  int isEnableAutoEdit(int, int) override { return 1; }
  void changeHeader(int, int) override {}
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  COLORREF GetCellBkColor(int row, int col, int state) override;
  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;

  AMTlscErrors* errors = nullptr;

protected:
  afx_msg void OnSetValue();
  DECLARE_MESSAGE_MAP()
};

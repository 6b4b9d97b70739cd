// The seven orbital elements of an orbiting telescope, typed straight into the telescope's parameters.
#pragma once
#include <cstdint>

#include <tables/ATableWnd.h>

class AMOrbParTbl : public ATableWnd {
public:
  void SetParameters(double* elements, int32_t* modifiedFlag = nullptr);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }
  int setCellStr(int row, int col, const CString& text) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

  double* par = nullptr;
  int32_t* modified = nullptr;
};

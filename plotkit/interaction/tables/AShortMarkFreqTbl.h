// The channel grid of a frequency table as narrow check-box cells without frequencies.
#pragma once
#include "interaction/tables/ABMarkFreqTable.h"

class AUVXFqTbl;

class AShortMarkFreqTbl : public ABMarkFreqTable {
public:
  void SetParameters(AUVXFqTbl* table, ABitArray* marks);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  AUVXFqTbl* fqTbl = nullptr;
};

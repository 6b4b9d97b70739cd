// The frequency setups of a frequency table, one row each with the start frequency of its first IF, with a
// mark per setup in the caller's bit array (one bit per setup, set = marked). A single setup cannot be
// unmarked.
#pragma once
#include "interaction/tables/AMarkTable.h"

class ABitArray;
class AUVXFqTbl;

class AMarkFreqIDTable : public AMarkTable {
public:
  void SetParameters(AUVXFqTbl* table, ABitArray* marks);
  int nSelected() const;

  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  int IsMarked(int row) const;
  void SetMark(int row, int mark);

  AUVXFqTbl* fqTbl = nullptr;
  ABitArray* marks = nullptr;
};

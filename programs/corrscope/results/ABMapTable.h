// The table of a map region: the row number, the cell's row and column, its y and x and its value.
#pragma once
#include "results/ACRBaseTable.h"

class AMatrixAccess;

class ABMapTable : public ACRBaseTable {
public:
  ~ABMapTable() override;
  // Rows i0..i1 and columns j0..j1 of the map behind access, which the table keeps and closes.
  void SetParameters(AMatrixAccess* access, int i0, int i1, int j0, int j1, const CString& xName,
                     const CString& yName, const CString& valueName);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  // The cell (I, J) of table row k (from 1).
  void Cell(int k, int& I, int& J) const;

private:
  AMatrixAccess* access_ = nullptr;
  int i0_ = 0, i1_ = -1, j0_ = 0, j1_ = -1;
  CString names_[3];
};

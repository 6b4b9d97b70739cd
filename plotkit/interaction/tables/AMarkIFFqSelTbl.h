// The IFs of every frequency setup: one column per setup, one row per IF, each cell the IF's centre
// frequency with a tick in the caller's bit matrix (element (setup index, IF index), set = ticked).
#pragma once
#include <cstdint>

#include "interaction/tables/AMarkTable.h"

class ABitMatrix;
class AUVXFqTbl;

class AMarkIFFqSelTbl : public AMarkTable {
public:
  void SetParameters(AUVXFqTbl* table, ABitMatrix* mask, int editable);
  int nSelected() const;

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  // The tick of a cell; cells outside the mask read unticked and are not written.
  int IsTicked(int row, int col) const;
  void SetTick(int row, int col, int on);
  void TickCells(int r0, int r1, int c0, int c1, int on);

  AUVXFqTbl* fqTable = nullptr;
  ABitMatrix* mask = nullptr;
  int32_t editable = 0;
};

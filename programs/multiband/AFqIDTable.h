// The frequency setups of every listed ZID file, one row per (file, setup) pair with a mark per setup in
// the main dialog's selections (one bit array per file, one bit per setup). A click toggles a row's mark
// and the main dialog recomputes its ranges; a single row cannot be toggled.
#pragma once
#include <interaction/tables/AMarkTable.h>

#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <zid/AUVXFqTbl.h>

class AFqIDTable : public AMarkTable {
public:
  // Keeps both arrays (owned by the caller) and rebuilds the rows.
  void SetData(AObjArray<AUVXFqTbl>* tables, AObjArray<ABitArray>* selections);
  // The (file, setup) of body row index (from 0); 0 when there is no such row.
  int RowToItem(int index, int& file, int& setup) const;
  // The number of body rows: the bits of all selections.
  int BodyRows() const;

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

private:
  void Changed();

  AObjArray<AUVXFqTbl>* tables = nullptr;
  AObjArray<ABitArray>* selections = nullptr;
};

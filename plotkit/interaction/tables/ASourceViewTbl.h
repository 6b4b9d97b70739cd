// The sources of a data set with a tick each. The table keeps no data: the owner's table answers the name,
// identifier, tick and validity of each row (0-based index = row - 1).
#pragma once
#include <cstdint>

#include "interaction/tables/AMarkTable.h"

class ASourceViewTbl : public AMarkTable {
public:
  // Bits of columnFlags.
  enum { colNumber = 1, colName = 2, colID = 4, optExtendable = 16 };

  // Columns: the row numbers (or a hidden column), then the name and the identifier columns present.
  void SetParameters(int rows, int columnFlags, int markable);

  virtual int nSelected();
  virtual CString GetName(int index);
  virtual int GetID(int index);
  virtual int GetCheck(int index);
  virtual void SetCheck(int index, int on);
  virtual int IsValidSource(int index);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  enum Kind { kNone, kName, kID };
  Kind KindOf(int col) const;
  int CanMark() const { return markable && (columnFlags & colName); }

  int32_t markable = 0;
  int32_t columnFlags = 0;
};

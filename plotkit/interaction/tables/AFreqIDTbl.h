// The frequency setups of a frequency table with a mark each (one bit per setup of the caller's bit array,
// set = the setup takes part), as a vertical list or one horizontal row. The owner hears which setup is
// current and whether it is marked through SendChangeFreqID and SendChangeState.
#pragma once
#include <cstdint>

#include "interaction/tables/AMarkTable.h"

class ABitArray;
class AUVXFqTbl;

class AFreqIDTbl : public AMarkTable {
public:
  void SetParameters(AUVXFqTbl* table, ABitArray* marks);
  // 0: one row per setup; non-zero: one column per setup in a single row. The owner rebuilds the window.
  void SetDirect(int horizontal);
  int IsHorizontal() const { return horizontal; }
  ABitArray* GetCheckMark() const { return marks; }
  int GetNSelected() const;

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  void SetUpWindow() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& now) override;
  int cmMarkAll(int mark) override;
  // The setup with that index became the current one; its mark (1 or 0). The base does nothing.
  virtual void SendChangeFreqID(int index);
  virtual void SendChangeState(int marked);

protected:
  int EntryOf(int row, int col) const { return horizontal ? col - 1 : row - 1; }
  int Setups() const;
  int IsMarked(int entry) const;

  AUVXFqTbl* fqTbl = nullptr;
  ABitArray* marks = nullptr;
  int32_t horizontal = 0;
};

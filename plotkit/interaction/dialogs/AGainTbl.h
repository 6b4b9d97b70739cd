// The two tables of the gain view: the gain items of an array, and the parameters of one item for every IF and
// Stokes product, as real and imaginary parts or as amplitude and phase, editable in place.
#pragma once
#include <cstdint>

#include "tables/ATableWnd.h"

class AGainArray;
class AGainValsTbl;

// One row per item in array order: start, interval and the five keys.
class AGainItemTbl : public ATableWnd {
public:
  void SetGains(AGainArray* gains);
  void SetValsTable(AGainValsTbl* table) { vals = table; }

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  int GetMenuID() override;

protected:
  AGainArray* gains = nullptr;
  AGainValsTbl* vals = nullptr;
};

// 14 rows (T0, Freq0 and the six complex terms as two rows each), one column per IF and Stokes product.
class AGainValsTbl : public ATableWnd {
public:
  enum { kRows = 14 };
  void SetGains(AGainArray* gains);
  // The item shown (0-based); repaints when it changed.
  void SetItem(int item);
  int GetItem() const { return item; }
  // 0 real and imaginary parts, 1 amplitude and phase.
  void SetMode(int mode);
  int GetMode() const { return mode; }
  // The label of a row (1 to 14) in a mode.
  static CString RowLabel(int row, int mode);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  int setCellStr(int row, int col, const CString& text) override;
  CString strCell(int row, int col) override;
  int isEnableAutoEdit(int row, int col) override;
  int GetMenuID() override;

protected:
  // The pair a cell of rows 3 to 14 shows, or null.
  float* Pair(int row, int col);

  AGainArray* gains = nullptr;
  int32_t item = 0;
  int32_t mode = 0;
};

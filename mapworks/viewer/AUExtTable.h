// The grids of the stored-tables page: the cells of a ZID table (menu 11002: copying and "Print...") and its
// keywords.
#pragma once
#include <vector>

#include "tables/ATableWnd.h"

class AUVXTable;

class AUExtTable : public ATableWnd {
public:
  // One grid column per element of a number or logical column, one per text column; the table stays the caller's.
  void SetParameters(AUVXTable* table);
  AUVXTable* Table() const { return table; }

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  afx_msg void OnCopyCell();
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

  struct Cell {
    int column;   // of the table
    int element;  // within the column, from 0
  };
  AUVXTable* table = nullptr;
  std::vector<Cell> cells;  // per grid column, from grid column 1
};

class AUKeywordTable : public ATableWnd {
public:
  void SetParameters(AUVXTable* table);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  AUVXTable* table = nullptr;
};

namespace viewer {
// The viewer's form of the import's table menu: "All cells" before "Current cell", a separator before "Print...".
void AddAllCells(CMenu* popup);
// Prints a grid through the kit's printer.
void PrintTable(ATableWnd* table);
// The text of the grid's current cell to the clipboard.
void CopyCurrentCell(ATableWnd* table);
}  // namespace viewer

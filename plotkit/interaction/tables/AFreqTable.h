// The channel frequencies of one setup (borrowed) as a grid with one selected cell; the menu only copies.
#pragma once
#include "tables/ATableWnd.h"

class AUVXFreqs;

class AFreqTable : public ATableWnd {
public:
  // selected: the flat index channel + channels x IF of the cell to select.
  void SetParameters(AUVXFreqs* freqs, long selected, int highlight);
  // The flat index of the selected cell.
  long Selection() const;

  int GetMenuID() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  AUVXFreqs* freqs = nullptr;
};

// What the frequency grids without marks share: the layout over a list of frequencies, the selection of a
// flat index and the text of a cell.
namespace freqgrid {
void Layout(ATableWnd& table, const AUVXFreqs* freqs, int columnChars, int headerChars);
ASelectRect CellOf(const AUVXFreqs* freqs, long flat);
long FlatOf(const AUVXFreqs* freqs, const ASelectRect& sel);
CString CellText(const AUVXFreqs* freqs, int row, int col);
}  // namespace freqgrid

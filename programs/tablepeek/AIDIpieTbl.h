// The grid of one table: row numbers, one column per display field, cell texts read row by row on demand, and
// the context menu that copies the selection or all cells as text.
#pragma once
#include <memory>

#include <tables/ATableWnd.h>

#include "AIDIpieRows.h"

class ABFile;
class AIDIpie;

class AIDIpieTbl : public ATableWnd {
public:
  AIDIpieTbl();
  ~AIDIpieTbl() override;

  // Binds the grid to one unit of the file: its fields as columns, its rows, cell (1, 1) selected.
  void SetHDU(ABFile& file, const AIDIpie& hdu);

  int GetMenuID() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

private:
  std::unique_ptr<AIDIpieRows> rows_;
};

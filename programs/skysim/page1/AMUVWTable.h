// The (u, v, w) points of a UV scratch file, one row per record, read from the file as rows are drawn.
#pragma once
#include <foundation/AFile.h>
#include <tables/ATableWnd.h>

#include "uv/AMUVScratch.h"

class AMUVWTable : public ATableWnd {
public:
  // Opens the file; 0 when it does not open or its header does not read (the table is then empty).
  int SetParameters(const CString& scratchPath);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int GetMenuID() override { return 10005; }

  // Record r (from 1); false past the end or when it does not read.
  bool Record(int r, AMUVScratchRecord& rec);

private:
  AFile file;
  int records = 0;
};

// The sources of "Sources.dat": both names of each; activating a cell posts IDOK to the dialog.
#pragma once
#include <tables/ATableWnd.h>

#include "model/AMTlscArray.h"

class AMSrcInfoTbl : public ATableWnd {
public:
  void SetParameters(AObjArray<AMSourceInfoItem>* list);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;

  AObjArray<AMSourceInfoItem>* sources = nullptr;
};

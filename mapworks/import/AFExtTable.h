// The rows of a FITS extension as text (menu 11002: the current cell to the clipboard, printing).
#pragma once
#include "tables/ATableWnd.h"

class AFITSxtbl;

class AFExtTable : public ATableWnd {
public:
  void SetParameters(AFITSxtbl* extension);
  AFITSxtbl* Extension() const { return ext; }

  int GetMenuID() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  afx_msg void OnCopyCell();
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

  AFITSxtbl* ext = nullptr;
};

// The spectral-index map: one row per (frequency setup, IF), setup outer, one typed column per component. The
// first row is the reference and takes no typing; the rows of a setup share one of four shades.
#pragma once
#include <interaction/tables/AMarkTable.h>
#include <zid/AUVXFqTbl.h>

#include "model/AMSIMap.h"

class AMSIMapTbl : public ATableWnd {
public:
  void SetParameters(AMSIMap* map, AUVXFqTbl* fq);
  float* Value(int row, int col) const;
  // Every selected cell from row 2 on takes v.
  void SetSelected(float v);
  void Initialize();

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }
  int setCellStr(int row, int col, const CString& text) override;
  int isEnableAutoEdit(int row, int col) override { return row >= 2 && Value(row, col) != nullptr; }
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  COLORREF GetCellBkColor(int row, int col, int state) override;
  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;

  AMSIMap* map = nullptr;
  AUVXFqTbl* fq = nullptr;

protected:
  int IFs() const;
  afx_msg void OnSetIndex();
  afx_msg void OnInitialize();
  DECLARE_MESSAGE_MAP()
};

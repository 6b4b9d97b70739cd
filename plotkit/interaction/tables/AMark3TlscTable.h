// Telescope triangles (closure phases) with a tick each; the ticks are the triangles' exclusion bytes
// (0 = selected), written in the caller's list.
#pragma once
#include "interaction/tables/AMarkTable.h"

class A3Tlscs;

class AMark3TlscTable : public AMarkTable {
public:
  void SetParameters(A3Tlscs* triangles);
  int nSelected() const;

  int GetMenuID() override;
  COLORREF GetCellBkColor(int row, int col, int state) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  afx_msg void OnEnable(BOOL enable);
  DECLARE_MESSAGE_MAP()

  A3Tlscs* triangles = nullptr;
};

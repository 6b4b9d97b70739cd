// The list of the frequency groups of the group editor: a colour swatch, the group's number and its IF range.
#pragma once
#include "tables/ATableWnd.h"

class AFreqGroupArray;
class AFreqGroupTbl;

class AFreqGroupInfoTbl : public ATableWnd {
public:
  void SetParameters(AFreqGroupArray* groups);

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& now) override;

protected:
  AFreqGroupTbl* GroupTable() const;
  int CanDelete() const;

  afx_msg void OnDeleteGroup();
  afx_msg void OnDeleteAllGroup();
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT keyFlags);
  DECLARE_MESSAGE_MAP()

  AFreqGroupArray* groups = nullptr;
};

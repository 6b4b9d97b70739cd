// The setup ids of the frequency dialog: "#id" per setup row; its menu inserts, adds and deletes setups.
#pragma once
#include <functional>

#include <tables/ATableWnd.h>

#include "model/AMFreqSetup.h"

class AMFreqIDTable : public ATableWnd {
public:
  void SetParameters(AMFreqSetup* s);
  void Refresh(int row);
  std::function<void(int row)> onSelect;  // 1-based
  std::function<void(UINT id)> onCommand;

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

  AMFreqSetup* setup = nullptr;

protected:
  afx_msg void OnMenu(UINT id);
  DECLARE_MESSAGE_MAP()
};

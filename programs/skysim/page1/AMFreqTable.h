// The channel frequencies of the frequency dialog's current setup: one column per IF, one row per channel, MHz.
#pragma once
#include <functional>

#include <tables/ATableWnd.h>

#include "model/AMFreqSetup.h"

class AMFreqTable : public ATableWnd {
public:
  void SetParameters(AMFreqSetup* s, int row);
  void Refresh(int col);
  std::function<void(int col)> onSelect;       // 1-based IF column
  std::function<void(int row, int col)> onActivate;
  std::function<void(UINT id)> onCommand;

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  void changeCell(int row, int col) override;

  AMFreqSetup* setup = nullptr;
  int setupRow = 0;

protected:
  afx_msg void OnMenu(UINT id);
  DECLARE_MESSAGE_MAP()
};

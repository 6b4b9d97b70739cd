// The observation's telescopes, one row each with its dish or satellite picture; Insert and Delete (menu or
// keys) send the page's add and delete commands.
#pragma once
#include <functional>

#include <platgui/CImageList.h>
#include <tables/ATableWnd.h>

#include "model/AMTlscArray.h"

class AMTlscTable : public ATableWnd {
public:
  AMTlscTable();
  void SetParameters(AMTlscArray* tlscs);
  // Row count from the list, then row min(count, row) selected (the current row when row is below 1).
  void Refresh(int row);

  std::function<void(int row)> onSelect;  // 1-based, -1 none

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;

  AMTlscArray* tlscs = nullptr;

protected:
  void SendToParent(UINT id);
  afx_msg void OnInsert();
  afx_msg void OnDelete();
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
  CImageList pictures;
};

// The catalogue telescopes to pick, in columns of 25: the mark, the dish or satellite picture, "name (ID)".
// Activating a cell toggles its mark; marked entries outside the selection have a light yellow ground.
#pragma once
#include <platgui/CImageList.h>
#include <interaction/tables/AMCLTable.h>

#include "model/AMTlscArray.h"

class AMTlscSelTbl : public AMCLTable {
public:
  enum { kRowsPerColumn = 25 };
  AMTlscSelTbl();
  void SetCatalogue(AMTlscInfoArray* list);
  // The entry of the selected cell, -1 when the cell holds none.
  int SelectedIndex() const;
  void SelectIndex(int index);

  void SetUpWindow() override;
  int GetMenuID() override { return 0; }
  CString cellAsStr(int row, int col, void* spare) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  COLORREF GetCellBkColor(int row, int col, int state) override;

  AMTlscInfoArray* catalogue = nullptr;

protected:
  CImageList pictures;
};

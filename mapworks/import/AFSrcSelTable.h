// The sources of the import with their selection marks (menu 11001); the owner hears of a new current row.
#pragma once
#include <functional>

#include "interaction/tables/AMarkTable.h"

class AFSrcSelect;

class AFSrcSelTable : public AMarkTable {
public:
  void SetParameters(AFSrcSelect* list);
  std::function<void(int row)> onRow;  // 0-based source index

  int GetMenuID() override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  int cmMarkAll(int mark) override;
  // The picture of a row: toggled only with more than one source and records.
  int Image(int row) const;

protected:
  AFSrcSelect* list = nullptr;
};

// The telescopes of a list with a check box each; the marks are the items' flags (0 = marked), written in
// the caller's list.
#pragma once
#include "interaction/tables/AMarkTable.h"

class ATelescopes;

class AMarkTlscTable : public AMarkTable {
public:
  void SetParameters(ATelescopes* list);
  int nSelected() const;

  int GetMenuID() override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  ATelescopes* telescopes = nullptr;
};

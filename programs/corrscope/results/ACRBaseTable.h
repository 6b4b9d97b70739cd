// What the viewer's number tables share: header texts centred on one line (row headers right-aligned with a
// blank behind), body texts centred, and the context menu 174 of the grid table's copy commands.
#pragma once
#include <tables/ATableWnd.h>

class ACRBaseTable : public ATableWnd {
public:
  enum { IDR_MENU = 174 };
  int GetMenuID() override { return IDR_MENU; }
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  // Widths of the columns in quarter characters or characters, and the row count; the selection at the first
  // cell.
  void layout(const ATableColumn* cols, int n, int rows, int options);
};

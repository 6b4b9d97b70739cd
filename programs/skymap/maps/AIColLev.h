// "Select color & contour map": the two map items of a colour-with-contour window in a table (file, graph type,
// colour or grey scale, contour colour) and the coordinate mode.
#pragma once
#include <axes/AAxisColorOP.h>
#include <axes/AAxisLevelOP.h>
#include <foundation/AArray.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>

#include "maps/AIMapWnd.h"
#include "maps/MapWndIds.h"

class AIColLevTbl : public ATableWnd {
public:
  enum { colFile = 1, colBrowse, colGraphType, colColor };
  AIColLevTbl();
  void SetParameters(AIColLevParam* par);

  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }
  CString hdrCellAsStr(int row, int col, void* spare) override;
  int setCellStr(int row, int col, const CString& text) override;
  int isEnableAutoEdit(int, int col) override { return col == colFile; }
  void changeCell(int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;

  // The commands of the menus on the row of the current cell; 1 when the id is one of them.
  int ApplyCommand(UINT id);
  AIColLevItem* CurrentItem();

  AIColLevParam* par = nullptr;  // not owned
  AArray<unsigned long> workColors;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class AIColLevDlg : public CDialog {
public:
  enum { IDD = 186, IDC_TABLE = 1081, IDC_COORD_MODE = 1065 };
  explicit AIColLevDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  // The dialog edits par in place; the operators are the frame's (the dialog keeps them for the window).
  void SetParameters(AIColLevParam* p, AAxisColorOP*, AAxisLevelOP*) {
    par = p;
    table.SetParameters(p);
  }

  AIColLevTbl table;
  AIColLevParam* par = nullptr;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  CComboBox mode;
};

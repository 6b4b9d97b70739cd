// "Select maps" of the polarisation map: the I, Q and U map files with the display of the I map in a table, the
// vector colour and the largest result size.
#pragma once
#include <tables/AColorComboBox.h>
#include <interaction/tables/ABMarkTable.h>
#include <platgui/CDialog.h>

#include "analysis/APolMap.h"

class AIPolMapTbl : public ABMarkTable {
public:
  enum { cmColor = 32858, cmContour = 32859, cmColorMap = 32860, cmGreyMap = 32861, cmWorkColor = 2001 };
  AIPolMapTbl();

  // The choice edited and the dialog whose OK follows the Stokes codes.
  void SetParameters(AIPolMapPar* p, CDialog* owner);
  // The Stokes code of each row's file (0 when it does not open) read again; OK enabled when they are 1, 2, 3.
  void CheckFiles();
  int Code(int row) const { return codes[row]; }
  // The file of a row (1-based) set, as the browse column and typing do.
  void SetFile(int row, const CString& path);

  CString cellAsStr(int row, int col, void* spare) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  COLORREF GetCellBkColor(int row, int col, int state) override;
  void changeCell(int row, int col) override;
  int isEnableAutoEdit(int, int col) override { return col == 1; }
  int setCellStr(int row, int col, const CString& text) override;

  AArray<unsigned long> colours;  // the ten work colours

private:
  // A popup of the items at the cell; the command chosen or 0.
  UINT PopupAt(int row, int col, const std::vector<std::pair<UINT, CString>>& items);
  AIPolMapPar* par = nullptr;
  CDialog* dlg = nullptr;
  int codes[3] = {0, 0, 0};
  ATableColumn cols[5];
};

class AIPolMapDlg : public CDialog {
public:
  enum { IDD = 1010, IDC_TABLE = 1081, IDC_VECTOR_COLOR = 1066, IDC_SIZE_X = 1042, IDC_SIZE_Y = 1043 };
  explicit AIPolMapDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  AIPolMapPar par;  // the copy edited
  AIPolMapTbl table;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  AColorComboBox vectorColor;
};

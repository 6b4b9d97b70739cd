// "Enter mean intervals": the averaging plan of a gain array, one row per source and frequency setup, with the
// averaging interval editable.
#pragma once
#include <foundation/AArray.h>
#include <platgui/CDialog.h>

#include "interaction/tables/ABMarkTable.h"

struct AGainMeanInfo;
class AGainArray;

class AGainMeanInfoTbl : public ABMarkTable {
public:
  void SetInfo(AArray<AGainMeanInfo>* list);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int setCellStr(int row, int col, const CString& text) override;
  CString strCell(int row, int col) override;
  void changeCell(int row, int col) override;
  int GetMenuID() override;

protected:
  AArray<AGainMeanInfo>* info = nullptr;
};

class AGainMeanInfoDlg : public CDialog {
public:
  enum { IDD = 10020, IDC_TABLE = 1003, IDC_KIND = 1032 };
  explicit AGainMeanInfoDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  // Neither is owned.
  void SetParameters(AArray<AGainMeanInfo>* list, AGainArray* gains);
  AGainMeanInfoTbl& Table() { return table; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

  AGainMeanInfoTbl table;
  AArray<AGainMeanInfo>* info = nullptr;
  AGainArray* gains = nullptr;
};

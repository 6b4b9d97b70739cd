// "UVWTable": the points of the UV scratch file as a table, with printing.
#pragma once
#include <platgui/CDialog.h>

#include "page1/AMUVWTable.h"

class AMUVTableDlg : public CDialog {
public:
  enum { IDD = 157 };
  AMUVTableDlg(const CString& scratchPath, CWnd* parent = nullptr) : CDialog(IDD, parent), path(scratchPath) {}
  CString path;
  AMUVWTable table;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};

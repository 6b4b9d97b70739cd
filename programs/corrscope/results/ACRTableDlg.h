// "Table" of a correlation-result rectangle, with the time format chosen in "Time as: ".
#pragma once
#include <platgui/CDialog.h>

#include "results/ACRWndTbl.h"

class ACRTableDlg : public CDialog {
public:
  enum { IDD = 143, IDC_PLACE = 1002, IDC_TIME_AS = 1010 };
  explicit ACRTableDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  ~ACRTableDlg() override;

  ACRWndTbl table;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnTimeAs();
  DECLARE_MESSAGE_MAP()
};

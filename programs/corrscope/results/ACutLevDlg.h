// "Min max change": new cut levels and whether to use them.
#pragma once
#include <platgui/CDialog.h>

class ACutLevDlg : public CDialog {
public:
  enum { IDD = 142, IDC_MIN = 1009, IDC_MAX = 1010, IDC_USE = 1012 };
  explicit ACutLevDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  double min = 0;
  double max = 0;
  int use = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

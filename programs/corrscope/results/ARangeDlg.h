// "Range": a lowest and a highest value.
#pragma once
#include <platgui/CDialog.h>

class ARangeDlg : public CDialog {
public:
  enum { IDD = 137, IDC_MIN = 1009, IDC_MAX = 1010 };
  explicit ARangeDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  double min = 0;
  double max = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

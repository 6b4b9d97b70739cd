// "Spectral Index": one index, -200 to 200.
#pragma once
#include <platgui/CDialog.h>

// Modal prompt for one number; AMSIMapTbl uses value only after DoModal returns IDOK.
class AMSIDlg : public CDialog {
public:
  enum { IDD = 146 };
  explicit AMSIDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  double value = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

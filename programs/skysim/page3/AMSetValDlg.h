// "Enter value": one value for every selected cell, without a range check.
#pragma once
#include <platgui/CDialog.h>

class AMSetValDlg : public CDialog {
public:
  enum { IDD = 150 };
  explicit AMSetValDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  double value = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

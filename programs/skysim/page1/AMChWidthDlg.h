// "Channel width": a width in MHz from 5e-6 to 1e12.
#pragma once
#include <platgui/CDialog.h>

class AMChWidthDlg : public CDialog {
public:
  enum { IDD = 135 };
  explicit AMChWidthDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  double value = 0.5;  // MHz

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

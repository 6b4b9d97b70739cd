// "Number of IFs": an integer from 1 to 1024.
#pragma once
#include <platgui/CDialog.h>

class AMNumIFsDlg : public CDialog {
public:
  enum { IDD = 132 };
  explicit AMNumIFsDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  int value = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

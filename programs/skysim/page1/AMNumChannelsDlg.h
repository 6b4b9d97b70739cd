// "Number of channels": an integer from 1 to 1024.
#pragma once
#include <platgui/CDialog.h>

class AMNumChannelsDlg : public CDialog {
public:
  enum { IDD = 133 };
  explicit AMNumChannelsDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  int value = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

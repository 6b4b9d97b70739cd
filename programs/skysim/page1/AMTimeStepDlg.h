// "Time step": the schedule's step in seconds, 1 to 3600.
#pragma once
#include <platgui/CDialog.h>

class AMTimeStepDlg : public CDialog {
public:
  enum { IDD = 137 };
  explicit AMTimeStepDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  double step = 20;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

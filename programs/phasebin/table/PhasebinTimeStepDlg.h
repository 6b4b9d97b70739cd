// "Time step": the length of the intervals of "Fixed step...", 1 to 360000 s.
#pragma once
#include <platgui/CDialog.h>

class PhasebinTimeStepDlg : public CDialog {
public:
  enum { IDD = 131, IDC_TIME_STEP = 1009 };
  explicit PhasebinTimeStepDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  double timeStep = 600.0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

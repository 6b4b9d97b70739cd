// "Groupping with fixed step": the number of IFs per group, 1 to maxStep.
#pragma once
#include <cstdint>

#include <platgui/CDialog.h>
#include <platgui/CSpinButtonCtrl.h>

class AFreqGroupFixedStepDlg : public CDialog {
public:
  enum { IDD = 10015, IDC_STEP = 1019, IDC_STEP_SPIN = 1020 };
  explicit AFreqGroupFixedStepDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  CSpinButtonCtrl spin;
  int32_t step = 0;
  int32_t maxStep = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};

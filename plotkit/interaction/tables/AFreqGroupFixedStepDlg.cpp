/*
 * Moves the step between the edit field and the step member, with field and spin button both held
 * to 1..maxStep.
 */
#include "interaction/tables/AFreqGroupFixedStepDlg.h"

void AFreqGroupFixedStepDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STEP_SPIN, spin);
  int value = step;
  DDX_Text(pDX, IDC_STEP, value);
  DDV_MinMaxInt(pDX, value, 1, maxStep);
  step = value;
}

BOOL AFreqGroupFixedStepDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  spin.SetRange32(1, maxStep);
  return TRUE;
}

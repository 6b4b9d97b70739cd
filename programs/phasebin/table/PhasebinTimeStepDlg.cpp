/*
 * Moves the step between the edit field and timeStep first, so that the range check sees the typed
 * value.
 */
#include "table/PhasebinTimeStepDlg.h"

void PhasebinTimeStepDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TIME_STEP, timeStep);
  DDV_MinMaxDouble(pDX, timeStep, 1.0, 360000.0);
}

// The work of task 4 on "Progress": the calibrator's gains, one solution over each setup's span, the mean gain
// amplitudes and the scale factors from its model flux density, then the copy that applies them.
#pragma once
#include "tasks/AmpfixProgressDlg.h"

class AUVXFile;

class AmpfixFluxCalibWorkDlg : public AmpfixProgressDlg {
public:
  using AmpfixProgressDlg::AmpfixProgressDlg;

  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  int srcId = -1;

protected:
  BOOL OnInitDialog() override;
  int Working() override;
};

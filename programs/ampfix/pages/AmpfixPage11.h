// The page of task kind 11, "Bandpass (Qel)" (template 149): the calibrator, the solution interval and the
// sources whose phases are corrected channel by channel.
#pragma once
#include "pages/AmpfixCalibratorPage.h"

class AmpfixPage11 : public AmpfixCalibratorPage {
public:
  enum { IDC_METHOD = 1026 };
  AmpfixPage11();

  // The interval and the calibrator; 0, without a message, when the interval does not read.
  int Check(int) { return ReadCalibrator(false); }
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

protected:
  BOOL OnInitDialog() override;
};

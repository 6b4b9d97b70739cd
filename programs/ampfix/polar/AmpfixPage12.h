// The page of task kind 12, "Polarization calib" (template 150): the calibrator, the solution interval and the
// sources whose cross hands lose the leakage terms.
#pragma once
#include "pages/AmpfixCalibratorPage.h"

class AmpfixPage12 : public AmpfixCalibratorPage {
public:
  AmpfixPage12();

  // The interval and the calibrator; 0, without a message, when the interval does not read or is not above 0.
  int Check() { return ReadCalibrator(true); }
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }
};

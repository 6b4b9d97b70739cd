// Moves a progress bar by percentages of a total, sending only when the percentage changes.
#pragma once
#include <platcore/CProgressCtrl.h>

class AProgress {
public:
  AProgress() = default;
  AProgress(CProgressCtrl* ctrl, double total);

  void SetPos(double value);

private:
  CProgressCtrl* ctrl_ = nullptr;
  double total_ = 100.0;
  int lastPercent_ = -1;
};
